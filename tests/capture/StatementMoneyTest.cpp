// Statement amounts, direction by wording, merchant names and own transfers.
#include "StatementTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vorstel::testing {
namespace {

using Money = BankStatementParser::Money;

// The flag in Money tells whether the text itself states a direction. "+12.00" and "12.00" both
// have the value 12, but the first gives true and the second false, so an unmarked amount can
// still get its direction by other means.
TEST(StatementMoneyTest, ReadsSignsMarksCurrenciesAndSeparators) {
    struct Case {
        const char* text;
        std::optional<Money> money;
    };
    // A lone comma before three digits groups thousands, so "1,234" is 1234, while "12,5" is 12.5.
    // A lone point is a decimal point even before three digits, so "1.234" stays 1.234. With both
    // present the last one is the decimal mark: "1.234,56" is 1234.56. An empty cell or a bare
    // dash gives no value, which is not the same as "0.00", a real zero.
    const Case cases[] = {
        {"(1,234.50)", Money{-1234.5, true}},
        {"1,234.50 Dr", Money{-1234.5, true}},
        {"Dr 1,234.50", Money{-1234.5, true}},
        {"Cr 45.00", Money{45, true}},
        {"45.00CR", Money{45, true}},
        {"(45.00 CR)", Money{45, true}},  // a marker inside the parentheses wins over them
        {"(45.00) CR", std::nullopt},
        {"Cr (45.00)", std::nullopt},
        {"-12.00", Money{-12, true}},
        {"\u221212.00", Money{-12, true}},
        {"12.00-", Money{-12, true}},
        {"$-12", Money{-12, true}},
        {"+12.00", Money{12, true}},
        {"12.00", Money{12, false}},
        {"1.234,56", Money{1234.56, false}},
        {"12,5", Money{12.5, false}},
        {"1,234", Money{1234, false}},
        {"1.234", Money{1.234, false}},
        {"1,00,000.00", Money{100000, false}},
        {"NPR 1,500", Money{1500, false}},
        {"Rs. 1,500", Money{1500, false}},
        {"रू 1500", Money{1500, false}},
        {"US$1,500.00", Money{1500, false}},
        {"A$ 1 500", Money{1500, false}},
        {"£1,234.56", Money{1234.56, false}},
        {"1\u00A0500,25 €", Money{1500.25, false}},
        {"0.00", Money{0, false}},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"—", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"1e5", std::nullopt},
        {"12 apples", std::nullopt},
        {"0.00 / 0.00", std::nullopt},
    };
    // EXPECT lets the remaining rows run after a failure, and the trace names the text that
    // failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BankStatementParser::parseMoney(c.text), c.money);
    }
}

// A decimal comma without thousands points read as a thousands separator made 1234,56 into 123456.
TEST(StatementMoneyTest, DecimalCommaWithoutGroupingIsNotAHundredTimesTooLarge) {
    EXPECT_EQ(BankStatementParser::parseMoney("1234,56"), (Money{1234.56, false}));
    EXPECT_EQ(BankStatementParser::parseMoney("-1234,50"), (Money{-1234.5, true}));
    // The point groups and the comma is the decimal mark, though a single digit follows it.
    EXPECT_EQ(BankStatementParser::parseMoney("12.345,6"), (Money{12345.6, false}));
    EXPECT_EQ(BankStatementParser::parseMoney("12,345"), (Money{12345, false}));  // three digits: grouping
}

TEST(StatementMoneyTest, FiguresBeyondWholeCentsAreNotMoney) {
    // 400 nines exceed the range of a double. The next figure, 10^20, fits a double, but its 10^22
    // cents do not fit a 64-bit integer, which ends near 9.2 x 10^18.
    EXPECT_FALSE(BankStatementParser::parseMoney(std::string(400, '9')));
    EXPECT_FALSE(BankStatementParser::parseMoney("1" + std::string(20, '0') + ".00"));
    // This is about 1.2 x 10^12 cents, well inside that range, so the limit must not catch large
    // but real figures.
    const auto large = BankStatementParser::parseMoney("12,345,678,901.23");
    ASSERT_TRUE(large);
    EXPECT_TRUE(std::isfinite(large->value));
}

TEST(StatementMoneyTest, DirectionFromWording) {
    struct Case {
        const char* text;
        std::optional<TransactionType> type;
    };
    // Words also match inside longer ones. A text that fits both directions, or neither, gives no
    // answer instead of a guess.
    const Case cases[] = {
        {"SALARY ACME PTY", TransactionType::income},
        {"COFFEE SHOP", TransactionType::expense},  // "fee"
        {"Refund of purchase", std::nullopt},       // both lists
        {"Visa 1234", std::nullopt},
        {"Interest paid", TransactionType::income},
        {"EFTPOS Greengrocer", TransactionType::expense},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BankStatementParser::directionFromWording(c.text), c.type);
    }
}

TEST(StatementMoneyTest, MerchantNames) {
    struct Case {
        const char* text;
        const char* name;
    };
    // Reference numbers and trailing state or country codes go, but digits joined to letters stay,
    // as in "5STAR". "123456" is kept whole because dropping it would leave no name. At an
    // asterisk, "SQ" gives way to the text after it, while "BOOKSHOP*ONLINE" keeps the text before
    // it.
    const Case cases[] = {
        {"FONEPAY QR - Hill Fresh Supermarket", "Hill Fresh Supermarket"},
        {"SQ *COFFEE CO SYDNEY NSW", "Coffee Co Sydney"},  // the processor gives way to its merchant
        {"BOOKSHOP*ONLINE", "Bookshop"},
        {"GREENGROCER 1234 SYDNEY NSW AU 12345", "Greengrocer Sydney"},
        {"5STAR 2041", "5star"},
        {"O'Brien's Cafe", "Obriens Cafe"},
        {"\"O'Brien's Cafe\"", "Obriens Cafe"},
        {"123456", "123456"},
        {"Transfer to Everyday Saver", "Everyday Saver"},
        {"ONE TWO THREE FOUR FIVE", "One Two Three Four Five"},
        {"Café Lumière  Paris", "Café Lumière Paris"},
        {"१२३४५ किराना पसल", "किराना पसल"},  // a reference of Devanagari digits is dropped too
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BankStatementParser::sanitizeMerchantName(c.text), c.name);
    }
}

TEST(StatementMoneyTest, OwnTransfers) {
    // An account name counts when a transfer word stands beside it and the name is long enough.
    // "Everyday Saver" can meet both conditions. "Tax" fails on length, so even "XFER Tax" is not
    // an own transfer.
    const std::vector<std::string> accounts{"Everyday Saver", "Tax"};
    struct Case {
        const char* text;
        bool own;
    };
    const Case cases[] = {
        {"Internal Transfer 123", true},
        {"TFR TO EVERYDAY SAVER", true},
        {"Everyday Saver interest", false},  // the name without a transfer word
        {"Tax payment to ATO", false},       // "Tax" is too short to be used
        {"XFER Tax", false},
        {"Payment to owner", true},  // "to own"
        {"Coffee", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BankStatementParser::looksLikeOwnTransfer(c.text, accounts), c.own);
    }
}

TEST(StatementMoneyTest, AColumnsOwnMarksDecideItsUnmarkedAmounts) {
    using Signs = BankStatementParser::AmountSigns;
    using Amounts = std::vector<std::pair<std::string_view, std::string_view>>;
    const auto in = TransactionType::income;
    const auto out = TransactionType::expense;
    struct Case {
        const char* name;
        Amounts amounts;
        bool card;
        // The first value is the direction of unmarked amounts. The second is true when a minus
        // means money in, as on a card statement whose minus rows are payments.
        Signs signs;
    };
    // The card flag changes the answer for like figures: one minus row in three reads as a payment
    // on a card, but as money out on an account. When two of three card rows have a minus, those
    // are the purchases and unmarked rows are money in, unless the minus rows are worded as
    // payments received.
    const Case cases[] = {
        {"no marks", {{"12.00", "Tea"}, {"30.00", "Cake"}}, false, Signs{}},
        {"minus only", {{"-12.00", "Tea"}, {"30.00", "Cake"}}, false, Signs{in, false}},
        {"plus only", {{"+1,234.56", "PAYMENT - THANK YOU"}, {"30.00", "Cake"}}, false, Signs{out, false}},
        {"Cr only", {{"640.00 Cr", "Osko"}, {"30.00", "Cake"}}, false, Signs{out, false}},
        {"both", {{"+5.00", "Tea"}, {"-30.00", "Cake"}, {"7.00", "Pie"}}, false, Signs{in, false}},
        {"card, a few minus payments",
         {{"45.20", "Books"}, {"12.80", "Cafe"}, {"-500.00", "THANK YOU"}},
         true,
         Signs{out, true}},
        {"card, minus purchases",
         {{"-45.20", "Books"}, {"-12.80", "Cafe"}, {"500.00", "THANK YOU"}},
         true,
         Signs{in, false}},
        {"card, minus rows say payment received",
         {{"-500.00", "PAYMENT RECEIVED"}, {"-300.00", "PAYMENT RECEIVED"}, {"45.20", "Books"}},
         true,
         Signs{out, true}},
        {"account, a few minus rows",
         {{"45.20", "Books"}, {"12.80", "Cafe"}, {"-500.00", "Rent"}},
         false,
         Signs{in, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BankStatementParser::amountSigns(c.amounts, c.card), c.signs);
    }
    // The words may stand in a later line, as in the second call, but must start at a word
    // boundary: "Scorecard number" contains "card number" and still must not match.
    EXPECT_TRUE(BankStatementParser::looksLikeCardStatement({"Wattlebird Platinum Credit Card"}));
    EXPECT_TRUE(BankStatementParser::looksLikeCardStatement({"x", "Card number,**** 4417"}));
    EXPECT_FALSE(BankStatementParser::looksLikeCardStatement({"Everyday Account", "Scorecard number 12"}));
}

}  // namespace
}  // namespace vorstel::testing
