// Receipt and bill text: merchant or payer, total and its confidence, GST, date and category.
#include "capture/ReceiptTextParser.h"

#include "StatementTestSupport.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

// Feeds short receipt and bill texts to the parser and compares the fields of the returned
// document with literal expectations. The fixture builds a new parser for each call from one
// category table, a test calendar and a country, so a test that needs categories adds them to the
// table before it parses. Most tests are tables of cases in which the text differs by the one line
// whose effect is being pinned.
class ReceiptTextParserTest : public ::testing::Test {
protected:
    ReceiptTextParser parser(CountryTaxSystem country = CountryTaxSystem::australia) {
        return ReceiptTextParser(categories, testCalendar(), country);
    }
    // Reads the text as money out: the category test finds entries stored as expenses through it.
    // Tests that need income call parseDocumentText with the type instead.
    ParsedDocument receipt(std::string_view text) { return parser().parseReceiptText(text, {}); }

    // Besides answering, the table keeps the questions it was asked, which lets the blank-text
    // test prove that none was put.
    TableCategorySuggester categories;
};

// A keyword total with cents gives high confidence. Failing that, a dollar amount or a bare figure
// gives medium, and no figure at all gives low with an empty amount.
TEST_F(ReceiptTextParserTest, FindsTheTotalAndHowSurely) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<double> amount;
        OCRConfidence confidence;
    };
    // Position alone does not decide: 12,000,000.00 stands lowest, yet the 120.00 above it is
    // taken. Size alone does not either: among bare figures 60000.00 is over the limit, so the
    // smaller 120.00 wins. "Total 45" lacks cents, so the 45.00 comes from the "$45" line and
    // rates only medium.
    const Case cases[] = {
        {"the bottom-most keyword total", "Joe's Cafe\nSubtotal 40.00\nGST 4.00\nTotal 44.00", 44.00,
         OCRConfidence::high},
        {"a subtotal printed last is not the total", "Joe's Cafe\nTotal 44.00\nSubtotal 40.00", 44.00,
         OCRConfidence::high},
        {"a balance of 0 is passed over", "Joe's Cafe\nTOTAL 44.00\nBalance 0.00", 44.00, OCRConfidence::high},
        {"currency and thousands", "Joe's Cafe\nTotal: AUD 1,234.50", 1234.50, OCRConfidence::high},
        {"a keyword total past the ceiling", "Joe's Cafe\nTotal 120.00\nTotal 12,000,000.00", 120.00,
         OCRConfidence::high},
        {"no cents is no keyword total", "Joe's Cafe\nTotal 45\n$45", 45.00, OCRConfidence::medium},
        {"the largest dollar amount", "Joe's Cafe\nLatte $12.00\nCake $15.50", 15.50, OCRConfidence::medium},
        {"bare figures up to 50,000", "Joe's Cafe\n60000.00\n120.00", 120.00, OCRConfidence::medium},
        {"no figure", "Joe's Cafe\nThanks", std::nullopt, OCRConfidence::low},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = receipt(c.text);
        EXPECT_EQ(parsed.amount, c.amount);
        EXPECT_EQ(parsed.confidence, c.confidence);
        EXPECT_EQ(parsed.merchantOrPayer, "Joe's Cafe");
    }
}

// A bill read "Subtotal $330.00 / GST $33.00 / Total due $363.00" as a total of $330.00.
TEST_F(ReceiptTextParserTest, TheAmountDueIsTheTotalTheSubtotalTheNetAndTheGstLineTheGst) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<double> total;
        std::optional<double> gst;
        std::optional<double> net;
    };
    // Where all three figures are printed they add up, as 330.00 + 33.00 = 363.00 and 21.50 + 1.90
    // = 23.40. Where no net line is printed the net stays empty; it is not worked out as 42.90 -
    // 3.90. "Balance due 300.00" beats "Total 500.00" because it is what remains to be paid.
    const Case cases[] = {
        {"total due under a subtotal", "Coastal Traders\nSubtotal $330.00\nGST $33.00\nTotal due $363.00", 363.00,
         33.00, 330.00},
        {"amount due above the lines", "Coastal Traders\nAmount due: $363.00\nSub-total 330.00\nGST 33.00", 363.00,
         33.00, 330.00},
        {"total inc GST is no GST line", "Coastal Traders\nTotal (ex GST) 330.00\nTotal inc GST 363.00\nGST 33.00",
         363.00, 33.00, 330.00},
        {"balance due over a total paid so far", "Coastal Traders\nTotal 500.00\nPaid 200.00\nBalance due 300.00",
         300.00, std::nullopt, std::nullopt},
        {"a receipt's Incl. GST line", "Blue Wren Cafe\nFlat white 4.90\nTotal $42.90\nIncl. GST $3.90", 42.90, 3.90,
         std::nullopt},
        {"GST of and a rate", "Blue Wren Cafe\nTOTAL 42.90\nGST (10%) 3.90", 42.90, 3.90, std::nullopt},
        {"a tax line", "Sagebrush Books\nSubtotal 21.50\nTax 1.90\nTotal 23.40", 23.40, 1.90, 21.50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = receipt(c.text);
        // Compared exactly, without a tolerance, so the parser must arrive at the same double as
        // the literal.
        EXPECT_EQ(parsed.amount, c.total);
        EXPECT_EQ(parsed.gstAmount, c.gst);
        EXPECT_EQ(parsed.netAmount, c.net);
    }
}

// The same bill is read twice, first as money out and then as income, so the type alone makes the
// GST disappear.
TEST_F(ReceiptTextParserTest, GstIsReadForMoneyOutOnly) {
    const char* text = "Plumbing Co\nSubtotal 40.00\nGST 4.00\nTotal 44.00";
    EXPECT_EQ(receipt(text).gstAmount, 4.00);
    EXPECT_EQ(parser().parseDocumentText(text, TransactionType::income, {}).gstAmount, std::nullopt);
    // A printed zero is a reading: 0.0 must not be confused with the empty value that means no GST
    // was found.
    EXPECT_EQ(receipt("Plumbing Co\nGST 0.00\nTotal 44.00").gstAmount, 0.0);
}

TEST_F(ReceiptTextParserTest, HeadingsGuardWordsAndNumbersAreNeverTheMerchant) {
    struct Case {
        const char* text;
        std::optional<std::string> merchant;
    };
    // Unsuitable lines are passed over until one can be a name, but not without end: in the last
    // case seven lines fail and the good name on the eighth is no longer reached.
    const Case cases[] = {
        {"ACME SYSTEMS PTY LTD\nJoe's Cafe", "Joe's Cafe"},
        {"Welcome to Joe's Cafe\nJoe's Cafe", "Joe's Cafe"},
        {"Tax Invoice\nJoe's Cafe", "Joe's Cafe"},
        {"Receipt: 0042\nJoe's Cafe", "Joe's Cafe"},
        {"12345\nJoe's Cafe", "Joe's Cafe"},
        {"Receipts R Us\nTotal 4.00", "Receipts R Us"},  // a heading word inside a longer word is no heading
        {"X\nJoe's Cafe", "Joe's Cafe"},                 // one character is too short
        {"1\n2\n3\n4\n5\n6\n7\nEighth Line Cafe", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(receipt(c.text).merchantOrPayer, c.merchant) << c.text;
}

TEST_F(ReceiptTextParserTest, ReadsDatesInTheBooksOrder) {
    struct Case {
        const char* text;
        CountryTaxSystem country;
        std::string day;
    };
    // The country matters only for the ambiguous numeric form; year-first dates and month names
    // read alike everywhere. 13/04/2024 has no thirteenth month in US order and is not retried day
    // first. 31/02/2024 does not exist, so reading goes on to the next date. Two-digit years split
    // by century: 99 becomes 1999 and 24 becomes 2024.
    const Case cases[] = {
        {"Shop\n03/04/2024", CountryTaxSystem::australia, "2024-04-03"},
        {"Shop\n03/04/2024", CountryTaxSystem::unitedKingdom, "2024-04-03"},
        {"Shop\n03/04/2024", CountryTaxSystem::unitedStates, "2024-03-04"},
        {"Shop\n13/04/2024", CountryTaxSystem::unitedStates, "nothing"},
        {"Shop\n2024-04-03", CountryTaxSystem::unitedStates, "2024-04-03"},
        {"Shop\n3 April 2024", CountryTaxSystem::australia, "2024-04-03"},
        {"Shop\nApril 3, 2024", CountryTaxSystem::australia, "2024-04-03"},
        {"Shop\n3 Sept 24", CountryTaxSystem::australia, "2024-09-03"},
        {"Shop\n03-04-99", CountryTaxSystem::australia, "1999-04-03"},
        {"Shop\n12.03.2024", CountryTaxSystem::australia, "nothing"},
        {"Shop\n31/02/2024\n01/03/2024", CountryTaxSystem::australia, "2024-03-01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dayText(parser(c.country).parseReceiptText(c.text, {}).date), c.day) << c.text;
}

TEST_F(ReceiptTextParserTest, CategoryFromTheMerchantThenFromTheWholeText) {
    categories.add("Joe's Cafe", TransactionType::expense, "Meals", false);
    const auto named = receipt("Joe's Cafe\nTotal 4.00");
    EXPECT_EQ(named.category, "Meals");
    // The flag comes from the table entry, since a receipt without any category is marked
    // deductible, as the blank-text test shows.
    EXPECT_FALSE(named.isTaxDeductible);

    // The merchant is unknown; the whole text is asked next and its answer taken.
    const std::string text = "Unknown Place\nTotal 4.00";
    categories.add(text, TransactionType::expense, "Fuel", true);
    const auto fromText = receipt(text);
    EXPECT_EQ(fromText.category, "Fuel");
    EXPECT_TRUE(fromText.isTaxDeductible);

    // No entry was added for this payer or this text, yet an income reading still comes back with
    // a category.
    const auto unknown = parser().parseDocumentText("Somebody\nPaid 10.00", TransactionType::income, {});
    EXPECT_EQ(unknown.category, "Sales");
    EXPECT_FALSE(unknown.isTaxDeductible);
}

TEST_F(ReceiptTextParserTest, BlankTextGivesALowReadingWithoutACategory) {
    const auto parsed = receipt(" \n\t\n");
    EXPECT_EQ(parsed.category, std::nullopt);
    EXPECT_TRUE(parsed.isTaxDeductible);
    EXPECT_EQ(parsed.confidence, OCRConfidence::low);
    // The text is kept exactly as it came, blanks and line breaks included.
    EXPECT_EQ(parsed.rawText, " \n\t\n");
    EXPECT_TRUE(categories.questions.empty());
    // The default without a category depends on the type: deductible for a receipt, not for
    // income.
    EXPECT_FALSE(parser().parseDocumentText("", TransactionType::income, {}).isTaxDeductible);
}

}  // namespace
}  // namespace vorstel::testing
