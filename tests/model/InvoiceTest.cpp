/*
 * Checks invoices with their lines and payments: the figures derived from them, the questions
 * asked of their status, their JSON form and the validation of lines. Amounts are doubles, mostly
 * compared as whole cents through centsOf; exact comparison is kept for showing whether a figure
 * was rounded. The JSON tests grow from minimalInvoice, which holds just the required keys.
 * Control over bad lines is split: decoding accepts a negative quantity as stored, and a separate
 * call to validateLines has to refuse it.
 */
#include "model/Invoice.h"

#include "kit/JsonCoding.h"
#include "kit/Money.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// Turning both sides into whole cents avoids false differences between doubles: 0.1 + 0.2 is not
// exactly 0.3, yet both are 30 cents.
std::int64_t centsOf(double amount) { return toCents(amount).value(); }

// Kept in upper case because one test compares the text of the decoded id with this constant as it
// stands.
const char* kInvoiceRecordId = "0E9D7C7A-5F0B-4A43-8D5B-6A9E3C21F001";
const char* kLineId = "0E9D7C7A-5F0B-4A43-8D5B-6A9E3C21F002";
const char* kPaymentId = "0E9D7C7A-5F0B-4A43-8D5B-6A9E3C21F003";

// These nine keys are all required, and leaving out any one makes decoding fail. The status is
// passed as raw text, so "partially_paid" is valid and "partiallyPaid" is not. The due date lies
// 1.2 million seconds, nearly 14 days, after the issue date.
Json minimalInvoice(const char* status = "sent") {
    return Json{{"id", kInvoiceRecordId}, {"number", "INV-0007"},   {"clientName", "Acme Pty Ltd"},
                {"item", "Website"},      {"total", 1100},          {"isTaxIncluded", true},
                {"issueDate", 7e8},       {"dueDate", 7e8 + 1.2e6}, {"status", status}};
}

Json lineJson() { return Json{{"id", kLineId}, {"itemDescription", "Design"}, {"quantity", 2}, {"unitPrice", 150}}; }

// The fallback depends on the status: with no paidAmount, a paid invoice of 1100 reads as 110000
// cents paid. The other statuses read as 0, including partially_paid, where the real figure cannot
// be known.
TEST(Invoice, MissingPaidAmountIsTheTotalOnlyForAPaidInvoice) {
    const std::vector<std::pair<const char*, std::int64_t>> cases = {
        {"paid", 110000}, {"sent", 0}, {"draft", 0}, {"partially_paid", 0}, {"overdue", 0}, {"void", 0},
    };
    for (const auto& [status, expectedCents] : cases) {
        auto invoice = json::decode<Invoice>(minimalInvoice(status));
        ASSERT_TRUE(invoice.ok()) << status << ": " << invoice.error().description();
        EXPECT_EQ(centsOf(invoice->paidAmount), expectedCents) << status;
        EXPECT_EQ(rawValue(invoice->status), status);
    }
    // A stored paid amount wins over the fallback, even on a paid invoice.
    Json input = minimalInvoice("paid");
    // 300 against a total of 1100 disagrees with the paid status on purpose, so a fallback that
    // overrode the stored figure would show up.
    input["paidAmount"] = 300;
    auto invoice = json::decode<Invoice>(input);
    ASSERT_TRUE(invoice.ok());
    EXPECT_EQ(centsOf(invoice->paidAmount), 30000);
}

// Missing lists read as empty, missing optionals as absent, and a missing credit as 0, so an
// invoice written without these keys still loads.
TEST(Invoice, OlderInvoiceReadsWithItsFallbacks) {
    auto invoice = json::decode<Invoice>(minimalInvoice());
    ASSERT_TRUE(invoice.ok()) << invoice.error().description();
    EXPECT_EQ(invoice->id.text(), kInvoiceRecordId);
    EXPECT_EQ(invoice->number, "INV-0007");
    EXPECT_TRUE(invoice->lineItems.empty());
    EXPECT_TRUE(invoice->payments.empty());
    // One check for four optionals: the expression turns true as soon as any of them holds a
    // value.
    EXPECT_FALSE(invoice->clientPersonId || invoice->taxRate || invoice->notes || invoice->journalEntryId);
    EXPECT_EQ(centsOf(invoice->creditedAmount), 0);
    EXPECT_FALSE(invoice->archived);
}

TEST(Invoice, ReadingFailsOnMissingRequiredKeysWrongTypesAndUnknownStatuses) {
    Json full = minimalInvoice();
    // Merges the remaining nine keys into the minimal invoice, giving an object with all 18 keys
    // from which single ones can be dropped or spoiled.
    full.update(Json{{"clientPersonId", kLineId},
                     {"lineItems", Json::array({lineJson(), lineJson()})},
                     {"taxRate", 0.1},
                     {"notes", "Thanks"},
                     {"paidAmount", 10},
                     {"payments", Json::array({Json{{"id", kPaymentId},
                                                    {"amount", 5},
                                                    {"date", 7e8},
                                                    {"transactionId", kLineId},
                                                    {"note", "Deposit"}}})},
                     {"journalEntryId", kPaymentId},
                     {"creditedAmount", 0},
                     {"archived", false}});
    // Two lines in the array let the paths name index 1, so the entries reach past the first
    // element. The wrong values include near misses: "paid " with a trailing space, the number 0
    // for a flag, and a flag for an amount.
    testing::expectRecordCoding<Invoice>(
        full,
        {.required = {"id", "number", "clientName", "item", "total", "isTaxIncluded", "issueDate", "dueDate", "status",
                      "lineItems[1].id", "lineItems[1].itemDescription", "lineItems[1].quantity",
                      "lineItems[1].unitPrice", "payments[0].id", "payments[0].amount", "payments[0].date"},
         .optional = {"clientPersonId", "lineItems", "taxRate", "notes", "paidAmount", "payments", "journalEntryId",
                      "creditedAmount", "archived", "payments[0].transactionId", "payments[0].note"},
         .wrong = {{"status", "partiallyPaid"},
                   {"status", "Paid"},
                   {"status", "paid "},
                   {"total", "1100"},
                   {"paidAmount", "10"},
                   {"archived", 0},
                   {"creditedAmount", false},
                   {"taxRate", "10%"},
                   {"clientPersonId", "acme"},
                   {"lineItems", Json::object()}}});
}

// An inclusive total is divided by 1 + rate, and the tax is what is left: 50 / 1.13 = 44.25 before
// tax and 5.75 tax. An exclusive total is itself the amount before tax, and 13% of 50 adds 6.50. A
// rate that is missing, zero, negative or not a number means no tax, and the whole total stands as
// the subtotal.
TEST(Invoice, TaxFiguresComeFromTotalInclusionAndRate) {
    struct Case {
        const char* name;
        double total;
        bool included;
        std::optional<double> rate;
        std::int64_t subtotalCents;
        std::int64_t taxCents;
    };
    const std::vector<Case> cases = {
        {"50 inclusive at 13%", 50.00, true, 0.13, 4425, 575},
        {"50 exclusive at 13%", 50.00, false, 0.13, 5000, 650},
        {"99.99 inclusive at 15%", 99.99, true, 0.15, 8695, 1304},
        {"110 inclusive at 10%", 110.00, true, 0.1, 10000, 1000},
        {"100 exclusive at 10%", 100.00, false, 0.1, 10000, 1000},
        {"rate of zero", 100.00, true, 0.0, 10000, 0},
        {"negative rate", 100.00, true, -0.1, 10000, 0},
        {"no rate", 100.00, true, std::nullopt, 10000, 0},
        {"no rate, exclusive", 100.00, false, std::nullopt, 10000, 0},
        {"rate that is not a number", 100.00, true, std::nan(""), 10000, 0},
    };
    for (const auto& c : cases) {
        Invoice invoice;
        invoice.total = c.total;
        invoice.isTaxIncluded = c.included;
        invoice.taxRate = c.rate;
        EXPECT_EQ(centsOf(invoice.calculatedSubtotal()), c.subtotalCents) << c.name;
        EXPECT_EQ(centsOf(invoice.calculatedTaxAmount()), c.taxCents) << c.name;
    }
}

// Rounding both parts separately can gain a cent. 15 cents at 20% splits into 12.5 and 2.5;
// rounding each half upward gives 13 + 3 = 16. This test demands that the two parts still add up
// to 15.
TEST(Invoice, IncludedTaxAndAmountBeforeTaxAddUpToAWholeCentTotal) {
    for (double rate : {0.1, 0.13, 0.15, 0.2, 0.175}) {
        // Steps of 7 keep the run short, and as 7 shares no factor with 100, the totals still pass
        // through every cent ending.
        for (std::int64_t totalCents = 1; totalCents <= 50'000; totalCents += 7) {
            Invoice invoice;
            invoice.total = fromCents(totalCents);
            invoice.taxRate = rate;
            invoice.isTaxIncluded = true;
            // An assertion stops at the first bad total; expecting instead could print thousands
            // of failures.
            ASSERT_EQ(centsOf(invoice.calculatedSubtotal()) + centsOf(invoice.calculatedTaxAmount()), totalCents)
                << "rate " << rate << " total " << totalCents;
        }
    }
}

// Payments and credit are both taken off the total, and the result is held at zero: 100 - 80 - 30
// would be -10 but must read 0.
TEST(Invoice, BalanceRemainingNeverGoesBelowZero) {
    struct Case {
        double total, paid, credited;
        std::int64_t expectedCents;
    };
    // Two rows aim at tiny negatives. 0.3 - 0.1 - 0.2 comes out just below zero in doubles, and
    // 100 - 100.001 is a tenth of a cent below it.
    const std::vector<Case> cases = {
        {100, 80, 30, 0},   {100, 40, 10, 5000}, {100, 0, 0, 10000},   {100, 100, 0, 0},
        {100, 99.99, 0, 1}, {0.3, 0.1, 0.2, 0},  {100, 100.001, 0, 0}, {59.97, 20, 0.97, 3900},
    };
    for (const auto& c : cases) {
        Invoice invoice;
        invoice.total = c.total;
        invoice.paidAmount = c.paid;
        invoice.creditedAmount = c.credited;
        const double balance = invoice.balanceRemaining();
        EXPECT_EQ(centsOf(balance), c.expectedCents) << c.total << " " << c.paid << " " << c.credited;
        // The sign is tested separately because -0.0 equals 0.0 and whole cents have no negative
        // zero, so the check above cannot see it.
        EXPECT_FALSE(std::signbit(balance)) << "a settled invoice shows 0, never -0";
    }
}

// The product is rounded, not its factors: 0.333 x 30 is 9.99, while a quantity first rounded to
// 0.33 would give 9.90. A negative price gives a negative amount, here -500 cents.
TEST(Invoice, LineAmountIsQuantityTimesPriceInCents) {
    struct Case {
        double quantity, unitPrice;
        std::int64_t expectedCents;
    };
    const std::vector<Case> cases = {{3, 19.99, 5997}, {0.333, 30, 999}, {2.5, 10, 2500}, {0, 99, 0}, {1, -5, -500}};
    for (const auto& c : cases) {
        InvoiceLineItem line{Uuid::random(), "Hours", c.quantity, c.unitPrice};
        EXPECT_EQ(centsOf(line.amount()), c.expectedCents) << c.quantity << " x " << c.unitPrice;
    }
    // The line keeps what it was given; only the derived value is rounded.
    InvoiceLineItem line{Uuid::random(), "Hours", 1.5, 33.333};
    EXPECT_EQ(line.unitPrice, 33.333);
}

// The constructors settle money to cents once, at creation; the decoder must not change figures
// already stored, even when they hold fractions of a cent.
TEST(Invoice, CreatingRoundsTotalAndPaidAmountButDecodingKeepsThem) {
    const Uuid id = Uuid::random();
    // 19.999 must be held as 20.00, and 5.125, an exact tie at 512.5 cents, as 5.13.
    Invoice invoice(id, "INV-1", "Acme", std::nullopt, "Work", {}, 19.999, false, 0.1, Date::fromReferenceSeconds(1),
                    Date::fromReferenceSeconds(2), InvoiceStatus::sent, std::nullopt, 5.125, {}, std::nullopt);
    EXPECT_EQ(centsOf(invoice.total), 2000);
    // Compares the field itself, which shows that the rounded figure is what the invoice holds and
    // not just what centsOf makes of it.
    EXPECT_EQ(invoice.total, 20.0);
    EXPECT_EQ(centsOf(invoice.paidAmount), 513);
    EXPECT_EQ(invoice.creditedAmount, 0.0);
    EXPECT_FALSE(invoice.archived);
    EXPECT_EQ(invoice.taxRate, 0.1);

    InvoicePaymentRecord payment(Uuid::random(), 10.125, Date::fromReferenceSeconds(3), std::nullopt, "cash");
    EXPECT_EQ(centsOf(payment.amount), 1013);

    // Feeds similar unrounded figures through JSON, including one inside a payment, and the exact
    // comparisons below expect each back untouched.
    Json input = minimalInvoice();
    input["total"] = 19.999;
    input["paidAmount"] = 0.005;
    input["payments"] = Json::array({Json{{"id", kPaymentId}, {"amount", 1.234}, {"date", 7e8}}});
    auto decoded = json::decode<Invoice>(input);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->total, 19.999);
    EXPECT_EQ(decoded->paidAmount, 0.005);
    EXPECT_EQ(decoded->payments.at(0).amount, 1.234);
}

// Being overdue needs a due date strictly before now: one second past counts, the very moment does
// not. A stored status of overdue is not enough either, since with a due date one day ahead the
// answer is still false.
TEST(Invoice, VoidAndDraftInvoicesAreNeverOverdue) {
    const Date now = Date::fromReferenceSeconds(8e8);
    struct Case {
        InvoiceStatus status;
        double dueOffset;  // seconds from now
        bool expected;
    };
    const std::vector<Case> cases = {
        {InvoiceStatus::voided, -86'400, false},  {InvoiceStatus::draft, -86'400, false},
        {InvoiceStatus::paid, -86'400, false},    {InvoiceStatus::sent, -86'400, true},
        {InvoiceStatus::partiallyPaid, -1, true}, {InvoiceStatus::overdue, -86'400, true},
        {InvoiceStatus::sent, 0, false},          {InvoiceStatus::sent, 60, false},
        {InvoiceStatus::overdue, 86'400, false},
    };
    for (const auto& c : cases) {
        Invoice invoice;
        // A total is needed for the true rows, because an invoice with nothing left to pay is not
        // owed and so cannot be overdue.
        invoice.total = 100;
        invoice.status = c.status;
        invoice.dueDate = now.addingSeconds(c.dueOffset);
        EXPECT_EQ(invoice.isOverdue(now), c.expected) << rawValue(c.status) << " due " << c.dueOffset;
    }
}

TEST(Invoice, OwedWhenSentWithAtLeastACentLeftToPay) {
    struct Case {
        InvoiceStatus status;
        double paid, credited;
        bool owed;
    };
    // The limit is one whole cent. 99.99 paid of 100 leaves a cent and is owed; 99.999 leaves a
    // tenth of a cent, which rounds to nothing and is not. Credit counts like payment, so 60 paid
    // and 40 credited settles the invoice.
    const std::vector<Case> cases = {
        {InvoiceStatus::sent, 0, 0, true},
        {InvoiceStatus::partiallyPaid, 99.99, 0, true},
        {InvoiceStatus::overdue, 0, 0, true},
        {InvoiceStatus::draft, 0, 0, false},            // never sent
        {InvoiceStatus::voided, 0, 0, false},           // cancelled
        {InvoiceStatus::paid, 0, 0, false},             // marked paid, whatever the figures say
        {InvoiceStatus::partiallyPaid, 60, 40, false},  // paid off with credit
        {InvoiceStatus::sent, 0, 100, false},           // credited in full
        {InvoiceStatus::overdue, 99.999, 0, false},     // less than a cent left
    };
    const Date now = Date::fromReferenceSeconds(8e8);
    for (const auto& c : cases) {
        Invoice invoice;
        invoice.total = 100;
        invoice.paidAmount = c.paid;
        invoice.creditedAmount = c.credited;
        invoice.status = c.status;
        // Each invoice is due a day before now, so the date condition holds in every row and
        // isOverdue has to give the same answer as isOwed.
        invoice.dueDate = now.addingSeconds(-86'400);
        EXPECT_EQ(invoice.isOwed(), c.owed) << rawValue(c.status) << " paid " << c.paid << " credited " << c.credited;
        // Nothing is overdue that is not owed.
        EXPECT_EQ(invoice.isOverdue(now), c.owed) << rawValue(c.status) << " paid " << c.paid;
    }
}

TEST(Invoice, WritingLeavesAbsentOptionalsOutAndRoundTrips) {
    // Leaves the client person, tax rate, notes and journal entry without a value, so these four
    // keys should be missing from the output.
    Invoice invoice(*Uuid::parse(kInvoiceRecordId), "INV-9", "Acme", std::nullopt, "Consulting", {}, 250, true,
                    std::nullopt, Date::fromReferenceSeconds(7e8), Date::fromReferenceSeconds(7.01e8),
                    InvoiceStatus::draft, std::nullopt, 0, {}, std::nullopt);
    auto written = json::encode(invoice);
    ASSERT_TRUE(written.ok());
    std::vector<std::string> keys;
    for (auto it = written->begin(); it != written->end(); ++it) keys.push_back(it.key());
    // Fourteen keys in a fixed order. Empty lists, a zero credit and a false flag are still
    // written; being left out is for optionals with no value.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "number", "clientName", "item", "lineItems", "total",
                                              "isTaxIncluded", "issueDate", "dueDate", "status", "paidAmount",
                                              "payments", "creditedAmount", "archived"}));
    auto back = json::decode<Invoice>(*written);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, invoice);

    // Fills the four optionals and both lists, which brings the key count from 14 to 18 and takes
    // the round trip through nested records.
    invoice.clientPersonId = Uuid::random();
    invoice.taxRate = 0.1;
    invoice.notes = "thanks";
    invoice.journalEntryId = Uuid::random();
    invoice.status = InvoiceStatus::partiallyPaid;
    invoice.lineItems = {InvoiceLineItem{Uuid::random(), "Hours", 2.5, 100}};
    invoice.payments = {
        InvoicePaymentRecord(Uuid::random(), 100, Date::fromReferenceSeconds(7.005e8), std::nullopt, std::nullopt),
        InvoicePaymentRecord(Uuid::random(), 50, Date::fromReferenceSeconds(7.006e8), Uuid::random(), "second")};
    invoice.paidAmount = 150;
    invoice.creditedAmount = 20;
    invoice.archived = true;
    auto full = json::encode(invoice);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full->size(), 18u);
    EXPECT_EQ((*full)["status"], "partially_paid");
    // A payment writes its optional keys only when they hold a value.
    EXPECT_EQ((*full)["payments"][0].size(), 3u);
    // The first payment has just its id, amount and date; the second adds a transaction id and a
    // note, making five.
    EXPECT_EQ((*full)["payments"][1].size(), 5u);
    auto fullBack = json::decode<Invoice>(*full);
    ASSERT_TRUE(fullBack.ok()) << fullBack.error().description();
    EXPECT_EQ(*fullBack, invoice);
}

// Not-finite figures are refused in either field, but negative ones in the quantity alone: a price
// of -15 is a legitimate discount line, and a quantity of 0 is accepted.
TEST(Invoice, LinesWithNegativeOrNonFiniteFiguresAreRefusedWithAClearError) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double quantity, unitPrice;
        // Empty when the line is expected to pass; the text beside it is then not looked at.
        std::optional<InvoiceError> expected;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"negative quantity", -1, 10, InvoiceError::negativeQuantity, "The quantity of a line cannot be negative."},
        {"quantity not a number", std::nan(""), 10, InvoiceError::quantityNotFinite,
         "The quantity of a line is not a number."},
        {"infinite quantity", inf, 10, InvoiceError::quantityNotFinite, "The quantity of a line is not a number."},
        {"infinite price", 1, -inf, InvoiceError::unitPriceNotFinite, "The unit price of a line is not a number."},
        {"zero quantity", 0, 10, std::nullopt, ""},
        {"discount line", 1, -15, std::nullopt, ""},
        {"fractional quantity", 0.25, 80, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const InvoiceLineItem line{Uuid::random(), "Item", c.quantity, c.unitPrice};
        auto checked = line.validate();
        EXPECT_EQ(checked.ok(), !c.expected.has_value()) << c.name;
        // The error may be read only where one is expected, as a passing line has none.
        if (c.expected) {
            EXPECT_EQ(checked.error(), *c.expected) << c.name;
            EXPECT_EQ(description(checked.error()), c.text) << c.name;
        }
    }

    // Two bad lines in a row show which one is reported: the quantity of -2 comes before the nan,
    // so the answer is negativeQuantity.
    std::vector<InvoiceLineItem> lines = {InvoiceLineItem{Uuid::random(), "ok", 1, 1},
                                          InvoiceLineItem{Uuid::random(), "bad", -2, 1},
                                          InvoiceLineItem{Uuid::random(), "worse", std::nan(""), 1}};
    auto checked = validateLines(lines);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), InvoiceError::negativeQuantity);
    EXPECT_TRUE(validateLines({lines[0]}).ok());

    // Reading stays as stored: the store's check, not the decoder, refuses the line.
    Json input = minimalInvoice();
    Json line = lineJson();
    // The same kind of figure the check above refuses, now arriving through stored JSON. The
    // decode must succeed, so that one bad line does not make the whole invoice unreadable.
    line["quantity"] = -3;
    input["lineItems"] = Json::array({line});
    auto decoded = json::decode<Invoice>(input);
    ASSERT_TRUE(decoded.ok());
    // Code that takes in decoded lines has to call this check itself, since a successful decode
    // says nothing about the figures.
    EXPECT_FALSE(validateLines(decoded->lineItems).ok());
}

}  // namespace
}  // namespace vorstel
