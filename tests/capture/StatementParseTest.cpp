// The statement parse from text to entries: headers and preambles, signed and unsigned files,
// debit and credit columns, skip reasons, duplicates, refunds, own transfers, collapsed PDF rows.
#include "StatementTestSupport.h"
#include "capture/StatementText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

namespace vorstel::testing {
namespace {

using Type = TransactionType;

// GoogleTest builds a new fixture for each test, so categories added and questions recorded in one
// test do not reach the next.
class StatementParseTest : public ::testing::Test {
protected:
    // Without an order the parser infers it from the dates, and without a map it finds the columns
    // itself. The text is a view, and several tests pass a temporary string that is gone once the
    // call's statement ends, so the result has to own the strings it returns.
    StatementParseResult parse(std::string_view text, const std::vector<Transaction>& existing = {},
                               const std::vector<std::string>& accounts = {},
                               std::optional<StatementDateOrder> order = std::nullopt,
                               std::optional<StatementColumnMap> columns = std::nullopt) {
        return harness.parser->parse(text, existing, accounts, order, columns);
    }

    // One reason per skipped row, in the order of the result. Comparing the whole list checks the
    // number, order and wording of the skips at once.
    static std::vector<std::string> reasons(const StatementParseResult& result) {
        std::vector<std::string> out;
        for (const auto& row : result.skipped) out.push_back(row.reason);
        return out;
    }

    // Holds the parser and the category table it asks. A test fills the table before it parses,
    // and can read the recorded questions afterwards.
    ParserHarness harness;
};

TEST_F(StatementParseTest, EmptyTextGivesTheDefaultResult) {
    EXPECT_EQ(parse(""), StatementParseResult{});
    // Lines of blanks, tabs and carriage returns count as empty, so they give neither entries nor
    // skipped rows.
    EXPECT_EQ(parse(" \n\r\n\t\n"), StatementParseResult{});
}

TEST_F(StatementParseTest, HeaderBelowPreambleLines) {
    const auto result = parse(
        "Account statement\nBSB 123-456\nDate,Description,Debit,Credit,Balance\n"
        "01/03/2024,Coffee,4.50,,995.50\n02/03/2024,Salary,,2000.00,2995.50\n");
    EXPECT_TRUE(result.headerFound);
    EXPECT_EQ(result.headerRow, (std::vector<std::string>{"Date", "Description", "Debit", "Credit", "Balance"}));
    // Column numbers start at zero, so Debit, the third header cell, is 2.
    EXPECT_EQ(result.columns.debit, 2);
    EXPECT_EQ(result.columns.credit, 3);
    EXPECT_EQ(result.columns.maxIndex(), 3) << "the balance column is not used";
    ASSERT_EQ(result.transactions.size(), 2u);
    // The raw line is the source text, with its empty Credit cell, and not a line put together
    // again from the parsed fields.
    EXPECT_EQ(result.transactions[0].rawLine, "01/03/2024,Coffee,4.50,,995.50");
    EXPECT_EQ(result.transactions[0].type, Type::expense);
    EXPECT_EQ(result.transactions[1].type, Type::income);
    EXPECT_TRUE(result.skipped.empty()) << "the preamble is neither an entry nor a skipped line";
    EXPECT_EQ(result.sampleRows.size(), 2u);
}

TEST_F(StatementParseTest, HeaderBelowTheTwentiethRowIsNotAHeader) {
    std::string text;
    // i % 9 + 1 stays between 1 and 9, so the "0" in front gives a valid two-digit day. The twenty
    // rows push the header line to row 21, just past the rows searched for one.
    for (int i = 1; i <= 20; ++i)
        text += "0" + std::to_string(i % 9 + 1) + "/03/2024,Coffee " + std::to_string(i) + ",-4.50\n";
    text += "Date,Description,Amount\n21/03/2024,Tea,-3.00\n";
    const auto result = parse(text);
    EXPECT_FALSE(result.headerFound);
    // The twenty rows and the Tea row are entries. The header line between them is read as data
    // and fails at its date cell. Sample rows stop at five, however many rows the file has.
    EXPECT_EQ(result.transactions.size(), 21u);
    EXPECT_EQ(reasons(result), (std::vector<std::string>{"Couldn't read the date 'Date'"}));
    EXPECT_EQ(result.sampleRows.size(), 5u);
}

TEST_F(StatementParseTest, SignedAndUnsignedFiles) {
    // The table is keyed by the cleaned title and the direction. Without this entry the salary
    // would be flagged for its category, and the check that it needs no review would fail.
    harness.categories.add("Salary Acme Pty", Type::income, "Salary");
    const std::string unsignedFile =
        "Date,Description,Amount\n03/02/2025,SALARY ACME PTY,3000.00\n03/02/2025,Visa 1234,12.00\n";
    // No amount here has a mark, so the wording decides: "SALARY" gives income, while "Visa 1234"
    // says nothing and falls back to expense with a request to check it.
    const auto plain = parse(unsignedFile);
    ASSERT_EQ(plain.transactions.size(), 2u);
    EXPECT_EQ(plain.transactions[0].type, Type::income);
    EXPECT_FALSE(plain.transactions[0].needsReview);
    EXPECT_EQ(plain.transactions[1].type, Type::expense);
    EXPECT_TRUE(plain.transactions[1].needsReview);
    EXPECT_EQ(plain.transactions[1].reviewReason, "No sign in the file — check whether this is money in or out");

    // One minus row changes how the whole column is read. Money out is now known to carry a minus,
    // so the unmarked Visa row turns from expense to income.
    const auto withSigns = parse(unsignedFile + "04/02/2025,COFFEE,-5.00\n");
    ASSERT_EQ(withSigns.transactions.size(), 3u);
    EXPECT_EQ(withSigns.transactions[1].type, Type::income);
    EXPECT_EQ(withSigns.transactions[1].reviewReason, BankStatementParser::kUnplacedMoneyInReason)
        << "no doubt of its sign, only of what the money is";
}

TEST_F(StatementParseTest, MarksOnSomeRowsDoNotFlipTheOthersAndWordsOnlyFlag) {
    const std::optional<std::string> none;
    const std::string out(BankStatementParser::kReadsLikeMoneyOutNote);
    const std::string in(BankStatementParser::kReadsLikeMoneyInNote);
    const std::string unplaced(BankStatementParser::kUnplacedMoneyInReason);
    const std::string transfer(BankStatementParser::kOwnTransferReason);
    struct Case {
        const char* name;
        std::string text;
        std::vector<Type> types;
        // May be shorter than the list of types, because the loop below leaves out rows whose
        // reason is the unknown category.
        std::vector<std::optional<std::string>> reasons;  // of the rows that are not uncategorised money out
    };
    // In the first case the -54.90 row is plain money out and is left out of the reasons. The 9.97
    // row is money in by the column's marks, and its word "PURCHASE" adds a note without turning
    // the direction. That leaves two reasons for three rows.
    const Case cases[] = {
        {"minus signs: an unmarked purchase is a refund, flagged for its words",
         "Date,Description,Amount\n02/05/2024,VISA DEBIT PURCHASE KOALA HARDWARE,-54.90\n"
         "06/05/2024,VISA DEBIT PURCHASE KOALA HARDWARE,9.97\n07/05/2024,Galah Grocer,12.00\n",
         {Type::expense, Type::income, Type::income},
         {out, unplaced}},
        {"plus on payments only: unmarked rows are money out, whatever their words",
         "Date,Description,Amount\n02/05/2024,Gumnut Books,45.20\n06/05/2024,PAYMENT - THANK YOU,\"+1,234.56\"\n"
         "08/05/2024,Salary refund,30.00\n",
         {Type::expense, Type::income, Type::expense},
         {transfer, in}},
        {"a card statement whose few minus rows are its payments",
         "Credit Card Statement\nDate,Description,Amount\n02/05/2024,Gumnut Books,45.20\n"
         "04/05/2024,Blue Wren Cafe,12.80\n06/05/2024,Thank you,-500.00\n",
         {Type::expense, Type::expense, Type::income},
         {transfer}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parse(c.text);
        std::vector<Type> types;
        std::vector<std::optional<std::string>> reasons;
        for (const auto& row : result.transactions) {
            types.push_back(row.type);
            // A row with no reason at all is still added, as an empty optional, so a flag that
            // goes missing shows up as a mismatch.
            if (row.reviewReason != BankStatementParser::kUnknownCategoryReason) reasons.push_back(row.reviewReason);
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(reasons, c.reasons);
    }
}

TEST_F(StatementParseTest, AGivenMapIsCheckedAgainstTheBalanceBesideIt) {
    const std::string text =
        "03/01/2024,101,CHECK 101,125.00,,1875.00\n03/04/2024,,DEPOSIT,,1500.00,3375.00\n"
        "03/06/2024,102,CHECK 102,82.50,,3292.50\n";
    // The map's values are date, description, amount, debit, credit and direction, with -1 for a
    // column that is not there. This one takes column 1, the check numbers 101 and 102, as the
    // amount. The month order is given because days and months here are all 12 or less.
    const auto wrong = parse(text, {}, {}, StatementDateOrder::monthFirst, StatementColumnMap{0, 2, 1, -1, -1, -1});
    ASSERT_TRUE(wrong.check);
    EXPECT_FALSE(wrong.check->matches) << "check numbers taken for the amount do not move the balance";
    // With debit in 3 and credit in 4 the balances follow: 1875.00 + 1500.00 = 3375.00, and
    // 3375.00 - 82.50 = 3292.50. The map has no place for the balance, so the parser finds that
    // column by itself.
    const auto right = parse(text, {}, {}, StatementDateOrder::monthFirst, StatementColumnMap{0, 2, -1, 3, 4, -1});
    ASSERT_TRUE(right.check);
    EXPECT_TRUE(right.check->matches) << right.check->message;
}

TEST_F(StatementParseTest, UnsignedAmountsTakeTheirDirectionFromTheRunningBalance) {
    // The balance before a row stands above it in one file and below it in the other, so both
    // orders have to give the same directions.
    for (const bool newestFirst : {false, true}) {
        SCOPED_TRACE(newestFirst ? "newest first" : "oldest first");
        // From 1245.10 to 1255.07 the balance rises by 9.97, which makes that purchase money in.
        // From 1255.07 to 1225.07 it falls by 30.00, which makes the salary refund money out. Both
        // go against their wording.
        std::vector<std::string> lines{"02/05/2024,Koala Hardware,54.90,1245.10",
                                       "06/05/2024,VISA DEBIT PURCHASE KOALA HARDWARE,9.97,1255.07",
                                       "07/05/2024,Salary refund,30.00,1225.07"};
        if (newestFirst) std::reverse(lines.begin(), lines.end());
        std::string text = "Date,Description,Amount,Balance\n";
        for (const auto& line : lines) text += line + "\n";
        const auto result = parse(text);
        ASSERT_EQ(result.transactions.size(), 3u);
        // Keyed by date so that the same checks hold whichever way the rows were listed.
        std::map<std::string, std::pair<Type, bool>> read;  // by date: direction, flagged for its sign
        for (const auto& row : result.transactions)
            read[dayText(row.date)] = {row.type, row.reviewReason == BankStatementParser::kNoSignReason};
        EXPECT_EQ(read["2024-05-06"], std::pair(Type::income, false)) << "the balance, not the words";
        EXPECT_EQ(read["2024-05-07"], std::pair(Type::expense, false));
        EXPECT_EQ(read["2024-05-02"], std::pair(Type::expense, true)) << "no balance before the oldest row";
    }
}

TEST_F(StatementParseTest, TotalsLinesAndTheRunningBalanceAreCheckedAndBreakingRowsFlagged) {
    // Gives the one money-in row a known category, so that a flag on it could come only from the
    // balance check.
    harness.categories.add("Currawong Design", Type::income, "Client");
    const auto result = parse(
        "Date,Description,Debit,Credit,Balance\n"
        "01/06/2024,Opening balance,,,\"1,500.00\"\n"
        "03/06/2024,Magpie Mobile,45.00,,\"1,455.00\"\n"
        "05/06/2024,Currawong Design,,880.00,\"2,335.00\"\n"
        "14/06/2024,Water Corp,118.25,,\"2,166.75\"\n"
        "Total,,213.25,880.00,\n"
        "Closing balance,,,,\"2,166.75\"\n");
    // The opening balance, total and closing balance lines feed the check and do not become
    // entries.
    ASSERT_EQ(result.transactions.size(), 3u);
    ASSERT_TRUE(result.check);
    // Money out adds up to 45.00 + 118.25 = 163.25. From the opening 1500.00 the balance should
    // end at 1500.00 - 163.25 + 880.00 = 2216.75. Both differ from the printed figures by 50.00,
    // the size of a missing payment.
    EXPECT_EQ(result.check->message,
              "Money out is 163.25 here but the statement says 213.25. The closing balance is 2216.75 here but the "
              "statement says 2166.75. The balance doesn't follow from the amounts on 1 row. Some lines may be "
              "missing or wrong.");
    // The index counts entries, not lines of the file. Entry 2 is Water Corp, where 2335.00 -
    // 118.25 gives 2216.75 and not the printed 2166.75.
    EXPECT_EQ(result.check->rowsThatBreak, std::vector<std::size_t>{2});
    EXPECT_EQ(result.transactions[2].reviewReason, BankStatementParser::kBalanceBreaksNote);
    EXPECT_FALSE(result.transactions[1].needsReview);

    // No opening or closing balance is printed here, so the totals line is enough for a check to
    // be made and to agree.
    const auto agreeing = parse(
        "Date,Description,Debit,Credit,Balance\n03/06/2024,Magpie Mobile,45.00,,\"1,455.00\"\n"
        "05/06/2024,Currawong Design,,880.00,\"2,335.00\"\nTotal,,45.00,880.00,\n");
    ASSERT_TRUE(agreeing.check);
    EXPECT_EQ(agreeing.check->message, "Matches the totals printed on your statement.");
}

TEST_F(StatementParseTest, SignsAndMarksOfAnAmountColumn) {
    for (const char* cell : {"-4.50", "(4.50)", "4.50 Dr", "\"4.50 DR\""}) {
        SCOPED_TRACE(cell);
        const auto result = parse(std::string("Date,Description,Amount\n03/02/2025,COFFEE,") + cell + "\n");
        ASSERT_EQ(result.transactions.size(), 1u);
        EXPECT_EQ(result.transactions[0].type, Type::expense);
        // The amount is kept without its sign. The type alone carries the direction, so code that
        // reads the amount must read the type with it.
        EXPECT_EQ(result.transactions[0].amount, 4.5);
        EXPECT_EQ(result.transactions[0].title, "Coffee");
        EXPECT_EQ(result.transactions[0].date, day(2025, 2, 3));
    }
}

TEST_F(StatementParseTest, DebitAndCreditColumnsAndTheirSkipReasons) {
    // Rows with money in one column end in an empty cell and still have four columns. The "Short"
    // row lacks those cells and is refused for its length before its amount is looked at.
    const auto result = parse(
        "Date,Description,Debit,Credit\n"
        "01/02/2025,Tea,12.34,\n"
        "01/02/2025,Pay,,100\n"
        "01/02/2025,Zero,0.00,0.00\n"
        "01/02/2025,Nothing,,\n"
        "01/02/2025,Words,abc,\n"
        "01/02/2025,Short\n"
        "32/02/2025,Bad date,1.00,\n");
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(result.transactions[0].type, Type::expense);
    EXPECT_EQ(result.transactions[0].amount, 12.34);
    EXPECT_EQ(result.transactions[1].type, Type::income);
    EXPECT_EQ(result.transactions[1].amount, 100);
    // When both columns hold a zero, the reason quotes the two joined by a slash. That differs
    // from two empty cells, which count as no amount on the row.
    EXPECT_EQ(reasons(result),
              (std::vector<std::string>{"Couldn't read the amount '0.00 / 0.00'", "No amount on this row",
                                        "Couldn't read the amount 'abc'", "Row has 2 columns, the header has 4",
                                        "Couldn't read the date '32/02/2025'"}));
    EXPECT_EQ(result.skipped[0].line, "01/02/2025,Zero,0.00,0.00");
}

TEST_F(StatementParseTest, AHeaderNamingOneDirectionFindsTheOtherInTheRows) {
    // The fourth header cell is empty, yet 2150.00 stands under it. Paid out is column 2, so the
    // parser takes column 3 as credit. The balances bear it out: 3350.00 - 142.00 = 3208.00, and
    // 3208.00 - 950.00 = 2258.00.
    const auto result = parse(
        "Date,Description,Paid out,,Balance\n01/04/2024,Salary,,2150.00,3350.00\n03/04/2024,Tax,142.00,,3208.00\n"
        "08/04/2024,Rent,950.00,,2258.00\n");
    EXPECT_EQ(result.columns, (StatementColumnMap{0, 1, -1, 2, 3, -1}));
    ASSERT_EQ(result.transactions.size(), 3u);
    EXPECT_EQ(result.transactions[0].type, Type::income);
    EXPECT_EQ(result.transactions[0].amount, 2150);
    EXPECT_EQ(result.transactions[1].type, Type::expense);
    EXPECT_TRUE(result.check->matches) << result.check->message;
}

TEST_F(StatementParseTest, AmountOnlySkipReasonsAndCents) {
    const auto result = parse(
        "Date,Description,Amount\n"
        "01/02/2025,A,-12.345\n"
        "01/02/2025,B,-0.125\n"
        "01/02/2025,C,-0.001\n"
        "01/02/2025,D,0.00\n"
        "01/02/2025,E,twelve\n");
    ASSERT_EQ(result.transactions.size(), 3u);
    EXPECT_EQ(result.transactions[0].amount, 12.35);
    // 0.125 is exact in binary, so this is a true half: it rounds away from zero to 0.13, where
    // rounding to even would give 0.12.
    EXPECT_EQ(result.transactions[1].amount, 0.13);
    // -0.001 is not zero when tested, so the row stays and then rounds to 0, while "0.00" on the
    // next row is skipped.
    EXPECT_EQ(result.transactions[2].amount, 0) << "the zero test comes before the cents";
    EXPECT_EQ(reasons(result), (std::vector<std::string>{"Amount is zero", "Couldn't read the amount 'twelve'"}));
}

TEST_F(StatementParseTest, ForcedDayOrderReplacesTheInferredOneAndClearsAmbiguity) {
    // No day or month here is above 12, so both orders fit. Day first is then the default, and the
    // result says that it is a guess.
    const std::string text = "Date,Description,Amount\n01/02/2024,Tea,-1.00\n03/04/2024,Cake,-2.00\n";
    const auto inferred = parse(text);
    EXPECT_EQ(inferred.dateOrder, StatementDateOrder::dayFirst);
    EXPECT_TRUE(inferred.dateOrderAmbiguous);
    EXPECT_EQ(inferred.transactions[0].date, day(2024, 2, 1));

    const auto forced = parse(text, {}, {}, StatementDateOrder::monthFirst);
    EXPECT_EQ(forced.dateOrder, StatementDateOrder::monthFirst);
    EXPECT_FALSE(forced.dateOrderAmbiguous);
    EXPECT_EQ(forced.transactions[0].date, day(2024, 1, 2));

    // A given order must not switch off the recognition of the calendar, which comes from the year
    // 2081.
    const auto bikramSambat =
        parse("Date,Description,Amount\n2081/01/15,Tea,-1.00\n", {}, {}, StatementDateOrder::monthFirst);
    EXPECT_EQ(bikramSambat.calendar, StatementCalendar::bikramSambat);
}

TEST_F(StatementParseTest, BikramSambatDateOutsideTheTableIsSkippedWithTheSupportedRange) {
    const auto result =
        parse("Date\tParticulars\tWithdraw\tDeposit\n2081/01/15\tTea\t50.00\t\n2069-13-40\tCake\t20.00\t\n");
    EXPECT_EQ(result.calendar, StatementCalendar::bikramSambat);
    ASSERT_EQ(result.transactions.size(), 1u);
    // The first day of 2081 in this calendar was 13 April 2024, so the fifteenth of the first
    // month is 27 April.
    EXPECT_EQ(result.transactions[0].date, day(2024, 4, 27));
    // The year 2069 lies before the table begins. The row is skipped with the range in the
    // message, and the file still counts as Bikram Sambat.
    EXPECT_EQ(reasons(result),
              (std::vector<std::string>{"Nepali date '2069-13-40' is outside the supported range 2070\u20132090 BS"}));
}

TEST_F(StatementParseTest, DuplicatesAgainstTheBooks) {
    // The second title is too long to be kept in place in the record, so it is read from its block.
    const std::vector<Transaction> books{
        recorded("Coffee Shop", 4.50, Type::expense, day(2025, 2, 3).addingSeconds(9 * 3600)),
        recorded("Officeworks Bondi Junction", 12.30, Type::expense, day(2025, 2, 3))};
    struct Case {
        const char* line;
        bool duplicate;
    };
    // Day, amount, direction and title must all agree. Titles agree when either one contains the
    // other, whatever their case, so a shared beginning such as "Officeworks Bondi" is not enough.
    const Case cases[] = {
        {"03/02/2025,COFFEE,-4.50", true},
        {"04/02/2025,COFFEE,-4.50", false},
        {"03/02/2025,COFFEE,-4.60", false},
        {"03/02/2025,COFFEE,+4.50", false},
        {"03/02/2025,COFFEE SHOP SYDNEY,-4.50", true},  // the recorded title is inside this one
        {"03/02/2025,TEA,-4.50", false},
        {"03/02/2025,OFFICEWORKS BONDI JUNCTION NSW,-12.30", true},
        {"03/02/2025,OFFICEWORKS,-12.30", true},  // this one is inside the recorded title
        {"03/02/2025,OFFICEWORKS PARRAMATTA,-12.30", false},
        {"03/02/2025,OFFICEWORKS BONDI BEACH,-12.30", false},  // only the title's first 15 bytes are in it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is parsed in a file of its own, so no case can use up the recorded entry that
        // another one needs.
        const auto result = parse(std::string("Date,Description,Amount\n") + c.line + "\n", books);
        ASSERT_EQ(result.transactions.size(), 1u);
        EXPECT_EQ(result.transactions[0].isDuplicate, c.duplicate);
    }
}

// Two genuine purchases of the same size on one day against one recorded entry were both marked
// duplicate, so skipping duplicates dropped a real purchase.
TEST_F(StatementParseTest, EachRecordedEntryAnswersOneStatementLine) {
    const std::vector<Transaction> books{recorded("Coffee", 4.50, Type::expense, day(2025, 2, 3))};
    // The first line in the file takes the recorded entry, and the second finds none left and
    // counts as new.
    const auto result = parse("Date,Description,Amount\n03/02/2025,COFFEE,-4.50\n03/02/2025,COFFEE,-4.50\n", books);
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_TRUE(result.transactions[0].isDuplicate);
    EXPECT_FALSE(result.transactions[1].isDuplicate);

    // With two recorded entries there is one for each line, so both are duplicates.
    const std::vector<Transaction> both{books[0], recorded("Coffee", 4.50, Type::expense, day(2025, 2, 3))};
    const auto twice = parse("Date,Description,Amount\n03/02/2025,COFFEE,-4.50\n03/02/2025,COFFEE,-4.50\n", both);
    EXPECT_TRUE(twice.transactions[0].isDuplicate);
    EXPECT_TRUE(twice.transactions[1].isDuplicate);
}

// Entries imported before titles kept whole names carry the old titles ("Sq", a name cut at four
// words); the same statement read again must still find them.
TEST_F(StatementParseTest, EntriesWithTitlesOfAnOlderReadingAreStillDuplicates) {
    const Date on = day(2025, 2, 3);
    struct Case {
        const char* recorded;
        const char* line;
        bool duplicate;
    };
    // The current title of the first line no longer holds "Sq", so the old title has to be looked
    // for in the line's own description. It must match whole words there: "Urch" occurs within
    // "PURCHASE" and is refused.
    const Case cases[] = {
        {"Sq", "SQ *BLUE GUM COFFEE NEWTOWN NSW", true},
        {"Visa Debit Purchase Card", "VISA DEBIT PURCHASE CARD 1234 Cathryn Isaac", true},
        {"Tommy Kerry Prakash Louis", "Tommy Kerry Prakash Louis Werner", true},
        {"Urch", "VISA DEBIT PURCHASE CARD 1234 Cathryn Isaac", false},  // inside a word of the line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<Transaction> books{recorded(c.recorded, 4.80, Type::expense, on)};
        const auto result = parse(std::string("Date,Description,Amount\n03/02/2025,") + c.line + ",-4.80\n", books);
        ASSERT_EQ(result.transactions.size(), 1u);
        EXPECT_EQ(result.transactions[0].isDuplicate, c.duplicate) << result.transactions[0].title;
    }
}

TEST_F(StatementParseTest, RefundsNameWhatTheyRefund) {
    auto& categories = harness.categories;
    // The refund is asked about twice: first as income under its full title, then as an expense
    // with the word "Refund" taken out. The second answer, "Shopping", names the category "Refund:
    // Shopping". The cafe has no expense entry, so its second question brings no answer and the
    // category falls back to "Refund: Other".
    categories.add("Bookshop Refund", Type::income, "Refund", true);
    categories.add("Bookshop", Type::expense, "Shopping");
    categories.add("Cafe Refund", Type::income, "Refund");
    const auto result =
        parse("Date,Description,Amount\n03/02/2025,BOOKSHOP REFUND,+20.00\n03/02/2025,CAFE REFUND,+5.00\n");
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(result.transactions[0].category, "Refund: Shopping");
    // The second answer supplies just the name of the category. Its own tax flag, left unset here,
    // must not overwrite the one already found.
    EXPECT_TRUE(result.transactions[0].isTaxDeductible) << "the flag of the first answer stays";
    EXPECT_EQ(result.transactions[0].title, "Bookshop Refund");
    EXPECT_EQ(result.transactions[1].category, "Refund: Other") << "money back all the same, never income";
    EXPECT_EQ(result.transactions[1].reviewReason, BankStatementParser::kRefundCategoryReason);
    // Stops the test before the index below could run past the end of the list.
    ASSERT_GE(categories.questions.size(), 2u);
    // The blank after "Bookshop" is what remains once the last word is cut off. The zero is the
    // size of the history passed along, as no books were given.
    EXPECT_EQ(categories.questions[1], (TableCategorySuggester::Question{"Bookshop ", Type::expense, 0}));
}

TEST_F(StatementParseTest, ReviewReasonsKeepTheStrongest) {
    harness.categories.add("Coffee", Type::expense, "Meals");
    // Matches no statement line. It is there so that the history has one entry, which the last
    // loop of this test looks for.
    const std::vector<Transaction> books{recorded("Rent", 1, Type::expense, day(2020, 1, 1))};
    const auto result = parse(
        "Date,Description,Amount\n"
        "03/02/2025,TFR TO EVERYDAY SAVER,50.00\n"  // unsigned and an own transfer
        "03/02/2025,Mystery,12.00\n"                // unsigned, category Other
        "03/02/2025,Gadget purchase,12.00\n"        // out by wording, category Other
        "03/02/2025,Coffee,4.50\n",
        books, {"Everyday Saver"});
    ASSERT_EQ(result.transactions.size(), 4u);
    // The first row earns two reasons, and the own transfer outranks the missing sign. In the
    // second row the missing sign outranks the unknown category. The third has its direction from
    // "purchase", so the category is all that is left to ask about.
    EXPECT_EQ(result.transactions[0].reviewReason,
              "Looks like a transfer between your own accounts, not income or spending");
    EXPECT_EQ(result.transactions[1].reviewReason, "No sign in the file — check whether this is money in or out");
    EXPECT_EQ(result.transactions[2].reviewReason, "Couldn't tell the category. Pick one.");
    EXPECT_FALSE(result.transactions[3].needsReview);
    EXPECT_EQ(result.transactions[3].category, "Meals");
    // The recorded entries must reach the category table with each question, not just with the
    // first one.
    for (const auto& question : harness.categories.questions) EXPECT_EQ(question.historySize, 1u);
}

TEST_F(StatementParseTest, NoColumnsAndNoRebuildSkipsTheFirstThreeLines) {
    // Single words offer no date or amount column. Three of the five lines are reported, so a long
    // unreadable file does not fill the list of skips.
    const auto result = parse("one\ntwo\nthree\nfour\nfive\n");
    EXPECT_TRUE(result.transactions.empty());
    EXPECT_EQ(reasons(result), std::vector<std::string>(3, "Couldn't tell which columns hold the date and amount"));
    EXPECT_EQ(result.skipped[2].line, "three");
    EXPECT_FALSE(result.check);
}

TEST_F(StatementParseTest, BlankAlignedTextFollowsItsHeaderColumns) {
    // The header words fix where the columns start, so the double blank inside "COFFEE  SHOP" does
    // not split it. The cafe row lines up when characters are counted; its two accented letters
    // take two bytes each in UTF-8, so counting bytes would shift the amount.
    const auto result = parse(
        "Date          Description              Amount\n"
        "01/02/2025    COFFEE  SHOP               -4.50\n"
        "02/02/2025    Café  Lumière              -9.00\n"
        "03/02/2025                               -1.00\n");
    EXPECT_TRUE(result.headerFound);
    ASSERT_EQ(result.transactions.size(), 3u);
    EXPECT_EQ(result.transactions[0].title, "Coffee Shop");
    EXPECT_EQ(result.transactions[1].title, "Café Lumière");
    // The empty description keeps its place. Without it, -1.00 would move into the description
    // column and the row would have no amount.
    EXPECT_EQ(result.sampleRows[2], (std::vector<std::string>{"03/02/2025", "", "-1.00"}));
}

// A "Debit/Credit" header became the debit column: signed figures all read as money out, and the
// words "Debit"/"Credit" beside an Amount all read as money in.
TEST_F(StatementParseTest, DebitCreditColumnGivesTheDirection) {
    // Figures under the joint header make it an amount column. The minus marks money out, so the
    // unmarked 2000.00 is money in.
    const auto figures = parse("Date,Description,Debit/Credit\n01/02/2024,Coffee,-4.50\n02/02/2024,Salary,2000.00\n");
    ASSERT_EQ(figures.transactions.size(), 2u);
    EXPECT_EQ(figures.columns.amount, 2);
    EXPECT_EQ(figures.transactions[0].type, Type::expense);
    EXPECT_EQ(figures.transactions[1].type, Type::income);

    // Next to an Amount column the same header holds words, which become the direction of each
    // row. The file then does state the direction, so the request to check a missing sign must not
    // appear.
    const auto words =
        parse("Date,Description,Amount,Debit/Credit\n01/02/2024,Coffee,4.50,DEBIT\n02/02/2024,Salary,2000.00,Credit\n");
    ASSERT_EQ(words.transactions.size(), 2u);
    EXPECT_EQ(words.columns.direction, 3);
    EXPECT_EQ(words.transactions[0].type, Type::expense);
    EXPECT_EQ(words.transactions[1].type, Type::income);
    EXPECT_NE(words.transactions[0].reviewReason, "No sign in the file — check whether this is money in or out");
}

// A headerless file starting with a byte-order mark lost its first row without a skipped line.
TEST_F(StatementParseTest, ByteOrderMarkDoesNotHideTheFirstRow) {
    // The mark is a literal of its own because a hex escape takes in all hex digits that follow,
    // and the "01" of the date would become part of "\xBF". With no header, the columns come from
    // the rows, where both the amount and the balance carry signs.
    const auto result = parse(
        "\xEF\xBB\xBF"
        "01/03/2024,-45.50,\"GREENGROCER, SYDNEY\",+954.50\n"
        "02/03/2024,-4.50,COFFEE,+950.00\n");
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(result.transactions[0].rawLine, "01/03/2024,-45.50,\"GREENGROCER, SYDNEY\",+954.50");
    // The comma belongs to the quoted cell, so it neither splits the row nor disappears from the
    // title.
    EXPECT_EQ(result.transactions[0].title, "Greengrocer, Sydney");
    EXPECT_TRUE(result.skipped.empty());
}

TEST_F(StatementParseTest, ForcedColumnsStartAtTheFirstDatedRow) {
    StatementColumnMap map;
    map.date = 2;
    map.description = 0;
    map.amount = 1;
    // The header words are not looked up when a map is given. Reading starts at the first row with
    // a date in column 2, so the heading line is neither an entry nor a skipped row.
    const auto result =
        parse("Thing;Money;When\nTea;-3,50;05.02.2025\nCake;-2,00;06.02.2025\n", {}, {}, std::nullopt, map);
    EXPECT_FALSE(result.headerFound);
    EXPECT_EQ(result.columns, map);
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(result.transactions[0].amount, 3.5);
    EXPECT_EQ(result.transactions[0].date, day(2025, 2, 5));
    EXPECT_TRUE(result.skipped.empty());

    // A forced map without a date column reads nothing, and collapsed rows are not rebuilt for it.
    StatementColumnMap undated;
    undated.amount = 1;
    const auto unusable =
        parse("01/03/2024 Coffee 4.50 995.50\n02/03/2024 Tea 3.00 992.50\n", {}, {}, std::nullopt, undated);
    EXPECT_TRUE(unusable.transactions.empty());
    EXPECT_EQ(reasons(unusable), std::vector<std::string>(2, "Couldn't tell which columns hold the date and amount"));
}

TEST_F(StatementParseTest, CollapsedPdfRowsAreRebuiltAndChecked) {
    // The first balance ends in the letter O. Read as 995.50 it follows from 1,000.00 - 4.50, and
    // adding 2,000.00 gives the closing 2,995.50. The figures themselves have no signs, so the
    // change in the balance supplies the direction.
    const auto result = parse(
        "Everyday Account\n"
        "Opening balance 1,000.00 Total money in 2,000.00 Total money out 4.50 Closing balance 2,995.50\n"
        "01/03/2024 Coffee 4.50 995.5O\n"
        "02/03/2024 Salary 2,000.00 2,995.50\n"
        "02/03/2024 Balance carried forward 2,995.50\n"
        "Page 1 of 1\n");
    EXPECT_TRUE(result.headerFound);
    // No such line stands in the text: the rebuild writes its own header, and its rows are
    // separated by tabs with a signed amount.
    EXPECT_EQ(result.headerRow, (std::vector<std::string>{"Date", "Description", "Amount"}));
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(result.transactions[0].rawLine, "01/03/2024\tCoffee\t-4.50");
    EXPECT_EQ(result.transactions[0].type, Type::expense);
    EXPECT_EQ(result.transactions[0].reviewReason,
              "Money in or out was worked out from the balance after it. Check it.");
    EXPECT_EQ(result.transactions[1].type, Type::income);
    EXPECT_EQ(result.transactions[1].amount, 2000);
    // The carried-forward line starts with a date but has one figure where a row needs an amount
    // and a balance. It is reported for entry by hand, while the page line and account name are
    // passed over in silence.
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].line, "02/03/2024 Balance carried forward");
    EXPECT_EQ(result.skipped[0].reason, "Couldn't read the amount and balance on this line. Add it by hand.");
    ASSERT_TRUE(result.check);
    EXPECT_TRUE(result.check->matches) << result.check->message;
}

// Trimming a line took its tabs, so a tab-separated row lost an empty first or last column and was
// skipped as too short, or read with its columns shifted.
TEST_F(StatementParseTest, TabSeparatedRowsKeepEmptyEndColumns) {
    // The first row ends with a tab, for an empty Credit, and the second starts with one, for an
    // empty Date. Both therefore have four cells, and the second fails at its date and not at its
    // length.
    const auto result = parse("Date\tDescription\tDebit\tCredit\n01/02/2025\tTea\t3.00\t\n\tNo date\t1.00\t2.00\n");
    ASSERT_EQ(result.transactions.size(), 1u);
    EXPECT_EQ(result.transactions[0].amount, 3);
    EXPECT_EQ(result.transactions[0].rawLine, "01/02/2025\tTea\t3.00\t");
    EXPECT_EQ(reasons(result), (std::vector<std::string>{"Couldn't read the date ''"}));
}

// Figures with thousands separators made collapsed PDF text look like comma-separated rows, and a
// whole line starting with a date passed for a date column, so the rebuild never ran.
TEST_F(StatementParseTest, CollapsedRowsWithGroupedFiguresAreNotReadAsCommaSeparated) {
    // The opening balance gives the first row something to be compared with: 1,000.00 - 4.50 =
    // 995.50. Without it, nothing would show whether 4.50 came in or went out.
    const auto result =
        parse("Opening balance 1,000.00\n01/03/2024 Coffee 4.50 995.50\n02/03/2024 Salary 2,000.00 2,995.50\n");
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(result.transactions[0].rawLine, "01/03/2024\tCoffee\t-4.50");
    EXPECT_EQ(result.transactions[0].type, Type::expense);
    // A rebuilt amount has an explicit plus and no thousands comma, so it reads back as 2000 with
    // a known direction.
    EXPECT_EQ(result.transactions[1].rawLine, "02/03/2024\tSalary\t+2000.00");
    EXPECT_EQ(result.transactions[1].amount, 2000);
    for (const auto& entry : result.transactions)
        EXPECT_NE(entry.reviewReason, "Nothing in the file says if this is money in or out. Check it.");
    EXPECT_TRUE(result.skipped.empty());
}

// Some banks' text exports write one field per line and a blank line between transactions.
TEST_F(StatementParseTest, BlocksOfOneFieldPerLineReadAsRecords) {
    // The single "From" line is a block by itself and not a record. The comma in "BAKERY, LONDON"
    // must stay inside the description when the lines of a block become one row. The minus on the
    // first amount makes the unmarked 1200.00 money in.
    const auto labelled = parse(
        "From: 01/02/2024 to 29/02/2024\r\n\r\n"
        "Date: 01/02/2024\r\nDescription: CARD PAYMENT TO BAKERY, LONDON\r\nAmount: -4.60\r\nBalance: 95.40\r\n\r\n"
        "Date: 05/02/2024\r\nDescription: SALARY\r\nAmount: 1200.00\r\nBalance: 1295.40\r\n");
    ASSERT_EQ(labelled.transactions.size(), 2u);
    EXPECT_TRUE(labelled.headerFound);
    EXPECT_EQ(labelled.transactions[0].amount, 4.60);
    EXPECT_EQ(labelled.transactions[0].type, Type::expense);
    EXPECT_EQ(labelled.transactions[1].amount, 1200);
    EXPECT_EQ(labelled.transactions[1].type, Type::income);
    EXPECT_EQ(labelled.transactions[1].date, day(2024, 2, 5));

    // Without labels, the place of a line within its block tells which field it is, so the blocks
    // need the same number of lines.
    const auto bare = parse("01/02/2024\nBAKERY\n-4.60\n\n05/02/2024\nSALARY\n1200.00\n");
    ASSERT_EQ(bare.transactions.size(), 2u);
    EXPECT_EQ(bare.transactions[1].amount, 1200);

    // Prose in paragraphs, or records of different lengths, are no blocks.
    EXPECT_EQ(statementtext::blockRecords("one\ntwo\nthree\n\nfour\nfive\nsix\nseven"), std::nullopt);
    // A single block without a blank line has no second record to compare it with, so it is not
    // taken for one.
    EXPECT_EQ(statementtext::blockRecords("a\nb\nc\n"), std::nullopt);
}

// Recognised text of a scan: cells a fixed run of blanks apart, not under their header words.
TEST_F(StatementParseTest, RecognisedRowsKeepTheirAmountsUnderTheHeader) {
    // "Amount" starts at offset 21 in the header, but -110.00 starts at 44. Cutting the rows at
    // the header's offsets would split the description, so here cells are paired with the header
    // by their number.
    const auto result = parse(
        "Date   Description   Amount   Balance\n"
        "03/03/2024   PAYMENT TO HARBOUR TIMBER CO   -110.00   1,124.50\n"
        "04/03/2024   COFFEE   -4.50   1,120.00\n");
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(result.transactions[0].amount, 110);
    EXPECT_EQ(result.transactions[1].amount, 4.50);
    EXPECT_TRUE(result.skipped.empty());
}

TEST_F(StatementParseTest, AMegabyteLineEndsAsASkippedRow) {
    // 2^20 letters without a separator make one cell where the header has three. The row is
    // skipped for its length, and the one after it is still read.
    const std::string huge(1 << 20, 'x');
    const auto result = parse("Date,Description,Amount\n01/02/2025,Tea,-1.00\n" + huge + "\n02/02/2025,Cake,-2.00\n");
    EXPECT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(reasons(result), (std::vector<std::string>{"Row has 1 columns, the header has 3"}));
}

// The import sheet runs its own parser on a worker: parsers on several threads at once share
// nothing that changes, and each reads as one alone does.
TEST(StatementParseThreadsTest, ParsersOnSeveralThreadsReadAlike) {
    // Mixes month names, a time of day and numeric dates, to send the threads through several ways
    // of reading a date. The last line is a balance and not an entry, which leaves three.
    const std::string text =
        "Date,Description,Amount\n15 Mar 2024,Coffee,-4.50\n16 Mar 2024 09:15,Salary,+2000.00\n"
        "17/03/2024,Visa 1234,12.00\nOpening balance 1.00\n";
    // Ids are new in each parse, so they are blanked before results are compared. The argument is
    // taken by value, which lets the lambda change its own copy.
    auto clean = [](StatementParseResult result) {
        for (auto& entry : result.transactions) entry.id = Uuid();
        for (auto& row : result.skipped) row.id = Uuid();
        return result;
    };
    ParserHarness alone;
    const auto expected = clean(alone.parser->parse(text, {}, {}));
    // Keeps the comparison below from passing on results that are all equally empty.
    ASSERT_EQ(expected.transactions.size(), 3u);

    // Sized before the first thread starts and not resized later, since each worker holds a
    // reference to its element. Workers write to different elements, so they need no lock.
    std::vector<StatementParseResult> results(4);
    std::vector<std::thread> workers;
    for (auto& result : results) {
        workers.emplace_back([&] {
            ParserHarness own;
            // Twenty rounds make it likelier that the parses overlap in time. The last round's
            // result is the one compared.
            for (int round = 0; round < 20; ++round) result = clean(own.parser->parse(text, {}, {}));
        });
    }
    // The joins must come before the comparison, as a worker may still be writing its result until
    // then.
    for (auto& worker : workers) worker.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST_F(StatementParseTest, ParseCsvGivesTheEntriesOnly) {
    // Returns the entries as a plain list, so skipped rows, the header found and the balance check
    // do not reach a caller of this method.
    const auto entries = harness.parser->parseCSV("Date,Description,Amount\n01/02/2025,Tea,-1.00\n", {});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "Tea");
}

}  // namespace
}  // namespace vorstel::testing
