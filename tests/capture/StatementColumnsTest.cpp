// Statement delimiters, fields and columns: splitting lines, reading header words, finding columns
// from the look of the data, and laying blank-aligned text out under its header.
#include "StatementTestSupport.h"

#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

using Delimiter = BankStatementParser::Delimiter;
using Span = BankStatementParser::Span;
using Rows = std::vector<std::vector<std::string>>;

// As most maps have no direction column, that index comes last and defaults to -1.
StatementColumnMap columns(int date, int description, int amount, int debit, int credit, int direction = -1) {
    StatementColumnMap map;
    map.date = date;
    map.description = description;
    map.amount = amount;
    map.debit = debit;
    map.credit = credit;
    map.direction = direction;
    return map;
}

// The delimiter is chosen over all the lines together. In the Dutch header example the semicolon
// gives three fields on every line, while the comma gives one field for the header and two for
// each row, so the semicolon wins.
TEST(StatementColumnsTest, ChoosesTheDelimiterThatGivesMostLinesOneFieldCount) {
    struct Case {
        const char* name;
        std::vector<std::string_view> lines;
        Delimiter delimiter;
    };
    // More pieces alone don't decide. The quoted, padded line splits into four pieces at its blank
    // runs and three at its commas, yet comma must win. Comma is also the answer when no delimiter
    // gives more than two fields, and when comma and semicolon each split one line into three.
    const Case cases[] = {
        {"comma", {"Date,Description,Amount", "01/02/2025,Coffee,4.50"}, Delimiter::comma},
        {"semicolon with decimal commas",
         {"Datum;Omschrijving;Bedrag", "01-02-2025;Koffie;12,50", "02-02-2025;Brood;3,10"},
         Delimiter::semicolon},
        {"tab", {"Date\tParticulars\tWithdraw\tDeposit", "2081/01/15\tTea\t50.00\t"}, Delimiter::tab},
        {"blank-aligned",
         {"01/02/2025   COFFEE SHOP    -4.50", "02/02/2025   BAKERY         -3.10"},
         Delimiter::spaces},
        // Every line splits into three pieces at its decimal commas too; the semicolons give four.
        {"semicolon without a header, decimal commas",
         {"20240402;TULP KOFFIEBAR;-3,40;1.196,60", "20240403;SALARIS;2.450,00;3.646,60"},
         Delimiter::semicolon},
        {"tab with grouped figures", {"01/02/2025\tRent\t1,200.00\t3,400.00"}, Delimiter::tab},
        {"pipe",
         {"Date|Description|Withdrawals|Deposits", "03/04/2024|CHECK 1047|250.00|",
          "03/06/2024|PAYROLL, ACME||1,876.30"},
         Delimiter::pipe},
        {"padded descriptions in a comma file", {"01/02/2025,\"COFFEE   SHOP   SYDNEY   AU\",-4.50"}, Delimiter::comma},
        {"two fields at most", {"a,b", "c;d", "e\tf"}, Delimiter::comma},
        {"a tie keeps the earlier", {"a,b,c", "a;b;c"}, Delimiter::comma},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BankStatementParser::detectDelimiter(c.lines), c.delimiter);
    }
}

TEST(StatementColumnsTest, SplitsFieldsByEachDelimiter) {
    struct Case {
        const char* line;
        Delimiter delimiter;
        std::vector<std::string> fields;
    };
    // Quotes hide a delimiter and are themselves removed, doubled ones included. Separators next
    // to each other or at the end of a line give empty fields, so "a,,b," has four and later
    // columns keep their index. For blank-aligned text a single blank stays inside a cell, as in
    // "COFFEE SHOP", and a tab doesn't split at all.
    const Case cases[] = {
        {"\"Smith, J\",12.00", Delimiter::comma, {"Smith, J", "12.00"}},
        {"\"a \"\"quoted\"\" word\"", Delimiter::comma, {"a quoted word"}},
        {"a,,b,", Delimiter::comma, {"a", "", "b", ""}},
        {" a ; \"b;c\" ;", Delimiter::semicolon, {"a", "b;c", ""}},
        {"a|\"b|c\"||4.50|", Delimiter::pipe, {"a", "b|c", "", "4.50", ""}},
        {"01/02\t\t\"x\" \t4.50", Delimiter::tab, {"01/02", "", "x", "4.50"}},
        {"01/02/2025   COFFEE SHOP    -4.50", Delimiter::spaces, {"01/02/2025", "COFFEE SHOP", "-4.50"}},
        {"01/02/2025\tCOFFEE SHOP", Delimiter::spaces, {"01/02/2025\tCOFFEE SHOP"}},
        {"no separators", Delimiter::comma, {"no separators"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(BankStatementParser::tokenize(c.line, c.delimiter), c.fields);
    }
}

TEST(StatementColumnsTest, ReadsHeaderWords) {
    struct Case {
        std::vector<std::string> header;
        StatementColumnMap map;
    };
    // Roles follow the words and not the positions: "Paid in GBP" before "Withdrawn [£]" gives
    // credit 2 and debit 3. With two date headings the leftmost is taken, "Amount (Dr)" counts as
    // a debit column, and a balance heading gets no role in the map. "Debit/Credit" names both
    // sides, so it is recorded as the direction column until its cells are seen.
    const Case cases[] = {
        {{"Date", "Transaction Details", "Withdrawals", "Deposits", "Balance"}, columns(0, 1, -1, 2, 3)},
        {{"Value Date", "Date", "Narrative", "Amount"}, columns(0, 2, 3, -1, -1)},
        {{"Date", "Money Out", "Paid In"}, columns(0, -1, -1, 1, 2)},
        {{"Date", "Amount (AUD)"}, columns(0, -1, 1, -1, -1)},
        {{"DATE", "AMT"}, columns(0, -1, 1, -1, -1)},
        {{"Date", "Net"}, columns(0, -1, 1, -1, -1)},
        {{"Date", "Total Amount", "Bal."}, columns(0, -1, 1, -1, -1)},
        {{"Date", "Description"}, columns(0, 1, -1, -1, -1)},
        {{"Date", "Particulars", "Withdraw", "Deposit", "Balance"}, columns(0, 1, -1, 2, 3)},
        {{"Date", "Description", "Debit/Credit"}, columns(0, 1, -1, -1, -1, 2)},
        {{"Date", "Description", "Out (£)", "In (£)", "Balance (£)"}, columns(0, 1, -1, 2, 3)},
        {{"Date", "Description", "Paid in GBP", "Withdrawn [£]"}, columns(0, 1, -1, 3, 2)},
        {{"Date", "Amount (Dr)"}, columns(0, -1, -1, 1, -1)},
        {{}, columns(-1, -1, -1, -1, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.header));
        EXPECT_EQ(BankStatementParser::columnsFromHeader(c.header), c.map);
    }
}

// "Details" (a DEBIT/CREDIT column of a common export) or "Reference" left of "Description" made
// every title "Debit", "Credit" or a reference number.
TEST(StatementColumnsTest, DescriptionWordsOutrankDetailsAndReference) {
    struct Case {
        std::vector<std::string> header;
        int description;
    };
    // "Memo" ranks below "Payee" as well: it stands further left in the third header and is still
    // passed over.
    const Case cases[] = {
        {{"Details", "Posting Date", "Description", "Amount", "Type", "Balance"}, 2},
        {{"Date", "Reference", "Description", "Amount"}, 2},
        {{"Date", "Memo", "Payee", "Amount"}, 2},
        {{"Date", "Payee", "Description", "Amount"}, 1},  // equal rank: the leftmost
        {{"Date", "Details", "Reference", "Amount"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.header));
        EXPECT_EQ(BankStatementParser::columnsFromHeader(c.header).description, c.description);
    }
}

// A "Withdraw" column (Nepali exports) failed the debit test, so every withdrawal was skipped.
TEST(StatementColumnsTest, WithdrawIsTheDebitColumn) {
    EXPECT_EQ(BankStatementParser::columnsFromHeader({"Date", "Particulars", "Withdraw", "Deposit"}).debit, 2);
}

// The header alone can't tell whether a "Debit/Credit" column holds signed figures or words, so
// columnsFromHeader marks it as direction and settleDirectionColumn corrects the map from the
// cells. It has to run second, on the map the first call made.
TEST(StatementColumnsTest, DebitCreditColumnIsSettledByWhatItHolds) {
    ParserHarness harness;
    // The cells are figures, so index 2 moves from direction to amount and direction goes back to
    // -1. Row 0 is the header, and the 1 passed below is where the data starts.
    const Rows figures{{"Date", "Description", "Debit/Credit"},
                       {"01/02/2024", "Coffee", "-4.50"},
                       {"02/02/2024", "Salary", "2000.00"}};
    // The cells are words, in either letter case, so direction stays at 3 beside the separate
    // amount column at 2.
    const Rows words{{"Date", "Description", "Amount", "Debit/Credit"},
                     {"01/02/2024", "Coffee", "4.50", "DEBIT"},
                     {"02/02/2024", "Salary", "2000.00", "Credit"}};
    const auto figureMap = BankStatementParser::columnsFromHeader(figures[0]);
    EXPECT_EQ(harness.parser->settleDirectionColumn(figureMap, figures, 1), columns(0, 1, 2, -1, -1));
    const auto wordMap = BankStatementParser::columnsFromHeader(words[0]);
    EXPECT_EQ(harness.parser->settleDirectionColumn(wordMap, words, 1), columns(0, 1, 2, -1, -1, 3));
}

TEST(StatementColumnsTest, ColumnsFromTheShapeOfTheData) {
    ParserHarness harness;
    struct Case {
        const char* name;
        Rows rows;
        StatementColumnMap map;
        // This is 0 when no columns were found too, so it means something only together with a map
        // that has columns in it.
        int firstDataRow;
    };
    // One row is enough when its figures can be told apart by place: of two money cells the last
    // is the balance, and of three the first two are debit and credit. In the third case the rows
    // above have no date, so data starts at row 2, and the indexes start at 1 because "x" stands
    // before the date.
    const Case cases[] = {
        {"balance beside the amount",
         {{"01/02/2025", "COFFEE SHOP SYDNEY", "-4.50", "1,234.56"}},
         columns(0, 1, 2, -1, -1),
         0},
        {"debit and credit with a balance",
         {{"01/02/2025", "RENT", "1,200.00", "0.00", "5,000.00"}},
         columns(0, 1, -1, 2, 3),
         0},
        {"titles above the data",
         {{"Account statement"}, {"Opening balance", "1,000.00", ""}, {"x", "01/02/2025", "Tea", "4.50"}},
         columns(1, 2, 3, -1, -1),
         2},
        {"two cells never qualify", {{"01/02/2025", "4.50"}}, columns(-1, -1, -1, -1, -1), 0},
        {"no money", {{"01/02/2025", "Tea", "Cake"}}, columns(-1, -1, -1, -1, -1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shape = harness.parser->columnsByShape(c.rows);
        EXPECT_EQ(shape.map, c.map);
        EXPECT_EQ(shape.firstDataRow, c.firstDataRow);
    }
}

// With several rows, columnsByShape can test a reading of the money columns by arithmetic: a
// balance must change from row to row by the amount moved. That settles which column is debit and
// which is credit, and it exposes figures that are not money.
TEST(StatementColumnsTest, MoneyColumnsAreJudgedOverTheRowsAndAgainstTheBalance) {
    ParserHarness harness;
    struct Case {
        const char* name;
        Rows rows;
        // A map with a date and a description but no money column means that the reading stayed
        // undecided, so callers must not take a found date for a complete map.
        StatementColumnMap map;
        // The balance index is kept outside the map, and is -1 when no column behaves like a
        // running balance.
        int balance;
    };
    // All rows share one date, so the dates say nothing about the direction of the list. In the
    // newest-first case only the figures show it: 195.00 less 7.00 gives the 188.00 above it.
    const char* d = "01/02/2025";
    // Where paid in comes first, 3350.00 less 950.00 is 2400.00 and less 142.00 is 2258.00, so
    // column 3 is the debit. Unsigned amounts work too: 1000.50 plus 200 is 1200.50, and less 300
    // is 900.50. A column stuck at 4 is no amount, and one stuck at 0.00 is no balance, since the
    // amounts beside it would have moved it. From 100.00 to 999.00 neither 20.00 nor 3.00 fits, so
    // no money column is named.
    const Case cases[] = {
        {"check numbers beside figures with cents",
         {{d, "101", "CHECK 101", "125.00", ""},
          {d, "", "DEPOSIT", "", "1500.00"},
          {d, "102", "CHECK 102", "82.50", ""}},
         columns(0, 2, -1, 3, 4),
         -1},
        {"a mode that is 4 on every row",
         {{d, "Load", "4", "", "5000.00", "5000.00"},
          {d, "QR Payment", "4", "650.00", "", "4350.00"},
          {d, "Cashback", "4", "", "25.00", "4375.00"}},
         columns(0, 1, -1, 3, 4),
         5},
        {"paid in before paid out, told by the balance",
         {{d, "SALARY", "2150.00", "", "3350.00"},
          {d, "RENT", "", "950.00", "2400.00"},
          {d, "TAX", "", "142.00", "2258.00"}},
         columns(0, 1, -1, 3, 2),
         4},
        {"whole amounts the balance agrees with",
         {{d, "Tea", "-5", "95"}, {d, "Pay", "100", "195"}, {d, "Cake", "-7", "188"}},
         columns(0, 1, 2, -1, -1),
         3},
        {"whole amounts beside a balance with cents that agrees with them",
         {{d, "Tea", "500", "1000.50"}, {d, "Pay", "200", "1200.50"}, {d, "Cake", "300", "900.50"}},
         columns(0, 1, 2, -1, -1),
         3},
        {"a fee column that never moves is no balance",
         {{d, "Tea", "-4.50", "0.00"}, {d, "Cake", "-3.00", "0.00"}, {d, "Pay", "100.00", "0.00"}},
         columns(0, 1, 2, -1, -1),
         -1},
        {"listed newest first",
         {{d, "Cake", "-7.00", "188.00"}, {d, "Pay", "100.00", "195.00"}, {d, "Tea", "-5.00", "95.00"}},
         columns(0, 1, 2, -1, -1),
         3},
        {"no reading agrees with the balance: asked, not guessed",
         {{d, "A", "10.00", "5.00", "100.00"}, {d, "B", "20.00", "3.00", "999.00"}, {d, "C", "1.00", "1.00", "7.00"}},
         columns(0, 1, -1, -1, -1),
         -1},
        {"money in and out without a balance, in the order their words say",
         {{d, "SALARY ACME", "2000.00", ""}, {d, "COFFEE", "", "4.50"}, {d, "ATM WITHDRAWAL", "", "50.00"}},
         columns(0, 1, -1, 3, 2),
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shape = harness.parser->columnsByShape(c.rows);
        EXPECT_EQ(shape.map, c.map);
        EXPECT_EQ(shape.balance, c.balance);
        EXPECT_EQ(shape.firstDataRow, 0);
    }
}

TEST(StatementColumnsTest, SpansCountUtf16UnitsNotBytes) {
    // A span has an inclusive start and an exclusive end: "Description" begins at 14 after four
    // letters and ten blanks, and its eleven letters end at 25.
    EXPECT_EQ(BankStatementParser::spans("Date          Description    Amount"),
              (std::vector<Span>{{"Date", 0, 4}, {"Description", 14, 25}, {"Amount", 29, 35}}));
    // "Café" is four UTF-16 units (five bytes), the Devanagari word five units (fifteen bytes).
    EXPECT_EQ(BankStatementParser::spans("Café  बिवरण  \"12.00\""),
              (std::vector<Span>{{"Café", 0, 4}, {"बिवरण", 6, 10}, {"12.00", 13, 18}}));
    EXPECT_TRUE(BankStatementParser::spans("").empty());
}

// Several pieces can belong to one column. "COFFEE" at 14 to 20 and "SHOP" at 23 to 27 both lie
// within "Description" at 14 to 25, so they are joined with one blank. A column with no piece gets
// an empty cell, which keeps the row as wide as the header.
TEST(StatementColumnsTest, AlignsPiecesUnderTheNearestHeaderColumn) {
    const std::vector<Span> header{{"Date", 0, 4}, {"Description", 14, 25}, {"Amount", 40, 46}};
    EXPECT_EQ(BankStatementParser::alignToHeader(
                  {{"01/02/2025", 0, 10}, {"COFFEE", 14, 20}, {"SHOP", 23, 27}, {"-4.50", 41, 46}}, header),
              (std::vector<std::string>{"01/02/2025", "COFFEE SHOP", "-4.50"}));
    EXPECT_EQ(BankStatementParser::alignToHeader({{"01/02/2025", 0, 10}, {"-4.50", 41, 46}}, header),
              (std::vector<std::string>{"01/02/2025", "", "-4.50"}));
}

// Recognised text puts a fixed run of blanks between cells wherever they stand on the page, so a
// row's cells are matched to the header by order and by their look, not by character position.
TEST(StatementColumnsTest, CellsGoUnderTheHeaderByOrderThenPositionThenLook) {
    ParserHarness harness;
    BankStatementParser& parser = *harness.parser;
    const std::string header = "Date   Description   Amount   Balance";
    const auto headerSpans = BankStatementParser::spans(header);
    // The map and the spans come from the same header line, so an index in one names the same
    // column in the other. The map is what tells cellsUnderHeader which columns expect figures.
    const auto map = BankStatementParser::columnsFromHeader(BankStatementParser::tokenize(header, Delimiter::spaces));
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // In the first line the description runs from 13 to 41 and "-110.00" starts at 44, beyond
    // "Balance" at 30 to 37, so position would put both figures in the last column. The second
    // line has five pieces for four columns: the two closing figures fill the money columns and
    // the pieces between them and the date are joined.
    const Case cases[] = {
        // As many cells as header columns: by order, though the long description stands under
        // every header word and both figures nearest "Balance".
        {"03/03/2024   PAYMENT TO HARBOUR TIMBER CO   -110.00   1,124.50",
         {"03/03/2024", "PAYMENT TO HARBOUR TIMBER CO", "-110.00", "1,124.50"}},
        // A description the recognition cut in two: the figures ending the line are the money.
        {"03/03/2024   PAYMENT TO   HARBOUR TIMBER CO   -110.00   1,124.50",
         {"03/03/2024", "PAYMENT TO HARBOUR TIMBER CO", "-110.00", "1,124.50"}},
        // Text copied from a PDF, a cell short: by position.
        {"03/03/2024            -4.50  1,120.00", {"03/03/2024", "", "-4.50", "1,120.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parser.cellsUnderHeader(c.line, headerSpans, map), c.fields);
    }
}

TEST(StatementColumnsTest, ColumnMapJsonTakesMinusOneForMissingKeys) {
    const auto decoded = json::decodeText<StatementColumnMap>(R"({"date": 0, "amount": 3})");
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_EQ(*decoded, columns(0, -1, 3, -1, -1));
    // A date and one money column are enough; the description may be missing.
    EXPECT_TRUE(decoded->isUsable());
    EXPECT_EQ(decoded->maxIndex(), 3);
    const auto encoded = json::encode(columns(1, 2, -1, 3, 4));
    ASSERT_TRUE(encoded);
    // Every key is written, -1 included, and in this order. As the text is compared whole,
    // reordering or renaming a key fails here.
    EXPECT_EQ(encoded->dump(), R"({"date":1,"description":2,"amount":-1,"debit":3,"credit":4,"direction":-1})");
    // A value of the wrong type fails the whole decoding. Only a missing key is read as -1.
    EXPECT_FALSE(json::decodeText<StatementColumnMap>(R"({"date": "first"})"));
}

}  // namespace
}  // namespace vorstel::testing
