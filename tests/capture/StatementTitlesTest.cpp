// A row's title is its payee or merchant: descriptions as Australian, British, American and Nepali
// banks write them, with the titles a person would give the payee.
#include "capture/BankStatementParser.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

// Two tables pin down how a row's wording is read: first the title made from a description, then
// what kind of money the words point to. Both functions are called on the class itself, with no
// parser, so no category memory, zone or locale is handed in. Titles are compared exactly,
// including capitals and punctuation. A new bank's wording is covered by adding a row to the table
// it concerns.
TEST(StatementTitlesTest, ThePayeeKeepsItsWholeNameAndLosesTheChannelWordsInFrontOfIt) {
    struct Case {
        const char* description;
        const char* title;
    };
    // Channel words, card numbers and dates go, and so do store numbers and many trailing region
    // codes: "EFTPOS PURCHASE, WATTLE GREENGROCER 4417 MARRICKVILLE NSW" loses its first two
    // words, 4417 and NSW. Digits survive when nothing else would be left, as after "ESEWA LOAD",
    // and UK stays in "Staples UK". The rows pull against each other, so a rule widened for one
    // can break another: DIRECT goes before DEBIT, yet DIRECTOR must stay whole.
    const Case cases[] = {
        // Australia
        {"VISA DEBIT PURCHASE CARD 1234 Cathryn Isaac", "Cathryn Isaac"},
        {"VISA DEBIT PURCHASE CARD 4417 Tommy Kerry Prakash Louis Werner", "Tommy Kerry Prakash Louis Werner"},
        {"EFTPOS PURCHASE, WATTLE GREENGROCER 4417 MARRICKVILLE NSW", "Wattle Greengrocer Marrickville"},
        {"EFTPOS Ironbark Fuel Dubbo", "Ironbark Fuel Dubbo"},
        {"Woolworths 1234 Sydney AUS Card xx1234 Value Date: 12/03/2024", "Woolworths Sydney"},
        {"DIRECT DEBIT Bushfire Insurance 998877", "Bushfire Insurance"},
        {"Direct Credit Saltbush Vet Clinic", "Saltbush Vet Clinic"},
        {"POS 12/03 BUNNINGS WAREHOUSE 3341 ALEXANDRIA", "Bunnings Warehouse Alexandria"},
        {"SQ *BLUE GUM COFFEE NEWTOWN NSW", "Blue Gum Coffee Newtown"},
        {"VISA PURCHASE 13MAR Quandong Café", "Quandong Café"},
        {"PAYMENT RECEIVED, THANK YOU", "Payment Received, Thank You"},
        // United Kingdom
        {"CARD PAYMENT TO TESCO STORES 3297 ON 12 MAR", "Tesco Stores"},
        {"DD BRITISH GAS SERVICES", "British Gas Services"},
        {"STANDING ORDER Kestrel Lettings Ltd", "Kestrel Lettings Ltd"},
        {"FASTER PAYMENT Wren & Finch Ltd Salary", "Wren & Finch Ltd Salary"},
        {"CONTACTLESS PRET A MANGER LONDON", "Pret A Manger London"},
        {"BGC HOLLYOAK DESIGN LIMITED", "Hollyoak Design Limited"},
        {"PAYPAL *SPOTIFY", "Spotify"},
        {"DIRECT DEBIT PAYMENT - THANK YOU", "Thank You"},
        // United States
        {"PURCHASE AUTHORIZED ON 03/12 WHOLEFDS MKT 10234 AUSTIN TX S123456 CARD 1234", "Wholefds Mkt Austin"},
        {"BLUE HERON HARDWARE #0412 OMAHA NE", "Blue Heron Hardware Omaha"},
        {"POS DEBIT STARBUCKS STORE 10234 SEATTLE WA", "Starbucks Store Seattle"},
        {"DEBIT CARD PURCHASE - XXXXX1234 AMAZON.COM", "Amazon.com"},
        {"CHECKCARD 0312 SHELL OIL 57442", "Shell Oil"},
        {"ACH DEBIT COMCAST CABLE", "Comcast Cable"},
        {"RECURRING PAYMENT NETFLIX.COM", "Netflix.com"},
        {"ZELLE PAYMENT TO MARIA LOPEZ", "Maria Lopez"},
        {"AUTOPAY PYMT", "Autopay Pymt"},
        // Nepal
        {"FONEPAY QR - Hill Fresh Supermarket", "Hill Fresh Supermarket"},
        {"IPS TRANSFER - Ram Bahadur Thapa", "Ram Bahadur Thapa"},
        {"ESEWA LOAD - 9841234567", "9841234567"},
        {"POS PURCHASE - Bhatbhateni Super Market KTM", "Bhatbhateni Super Market"},
        {"CONNECTIPS - Nepal Telecom", "Nepal Telecom"},
        {"१२३४५ किराना पसल", "किराना पसल"},
        // Tax offices, banks and payment schemes keep their capitals; other short words in capitals
        // do not.
        {"ATO PAYMENT", "ATO Payment"},
        {"HMRC VAT PAYMENT", "HMRC VAT Payment"},
        {"ATM WITHDRAWAL KINGS CROSS", "ATM Withdrawal Kings Cross"},
        {"TAX OFFICE PAYMENTS (GST)", "Tax Office Payments (GST)"},
        {"IRS USATAXPYMT", "IRS Usataxpymt"},
        {"TELSTRA BILL", "Telstra Bill"},
        {"CAT AND DOG GROOMING", "Cat And Dog Grooming"},
        {"JBS MEATS", "Jbs Meats"},
        {"NAB ATM CASH OUT", "NAB ATM Cash Out"},
        {"CARD PAYMENT TO STAPLES UK", "Staples UK"},
        {"NORTHWIND DESIGN LLC", "Northwind Design LLC"},
        // Nothing but channel words keeps its text.
        {"DIRECT DEBIT", "Direct Debit"},
        {"VISA DEBIT PURCHASE CARD 1234", "Visa Debit Purchase Card 1234"},
        // A name that only starts like a channel word keeps it.
        {"DIRECTOR FEES PTY", "Director Fees Pty"},
    };
    for (const auto& c : cases) {
        // The trace puts the description in the failure message, which would otherwise show only
        // the two titles.
        SCOPED_TRACE(c.description);
        // A mismatch does not stop the loop, so one run lists every description that a changed
        // rule affects.
        EXPECT_EQ(BankStatementParser::sanitizeMerchantName(c.description), c.title);
    }
}

// Direction and account kind are passed along with the text because the words alone can be
// ambiguous. "PAYMENT RECEIVED" on a card is the holder paying it off, while on a bank account
// similar words can be a customer's payment.
TEST(StatementTitlesTest, WhatTheWordsOfARowSayItsMoneyIs) {
    using Wording = BankStatementParser::MoneyWording;
    const auto in = TransactionType::income;
    const auto out = TransactionType::expense;
    struct Case {
        const char* text;
        TransactionType type;
        // True when the row comes from a card's statement, false for a bank account.
        bool card;
        Wording wording;
    };
    // "THANK YOU" after "PAYMENT RECEIVED" makes a repayment even off a card, but "INVOICE" in
    // front gives none. "PAYMENT REVERSAL" on a card is a refund, so the reversal has to outweigh
    // the word payment. Paying a card off is a repayment from the bank account's side too, as the
    // outgoing "CREDIT CARD PAYMENT" shows. The result none means only that the words settle
    // nothing.
    const Case cases[] = {
        {"PAYMENT RECEIVED, THANK YOU", in, false, Wording::repayment},
        {"AUTOPAY PYMT", in, false, Wording::repayment},
        {"DIRECT DEBIT PAYMENT", in, false, Wording::repayment},
        {"PAYMENT RECEIVED", in, true, Wording::repayment},
        {"PAYMENT CR", in, true, Wording::repayment},
        {"INVOICE PAYMENT RECEIVED", in, false, Wording::none},  // a customer's, on a bank account
        {"WOOLWORTHS 1234 SYDNEY", in, true, Wording::none},     // a card's money back, by its account
        {"SAGEBRUSH BOOKS REFUND", in, false, Wording::refund},
        {"PAYMENT REVERSAL KESTREL HARDWARE", in, true, Wording::refund},
        {"INTEREST PAID", in, false, Wording::interest},
        {"CREDIT CARD PAYMENT", out, false, Wording::repayment},
        {"BPAY ORIGIN ENERGY", out, false, Wording::none},
    };
    for (const auto& c : cases) {
        // The texts are all different, so the text alone identifies a failing row. A row that
        // repeats a text with another direction or account would need more in the trace.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BankStatementParser::moneyWording(c.text, c.type, c.card), c.wording);
    }
}

}  // namespace
}  // namespace vorstel
