/*
 * Checks the journal's CSV export from single fields up to whole files. The field tests cover
 * trimming, guarding and quoting; the export test then feeds a mixed journal through the store and
 * reads the text back line by line, and the last test covers days, amounts and an empty journal.
 */
#include "ReportsFixture.h"

#include "reports/CsvWriter.h"
#include "reports/JournalLedgerCsv.h"

namespace vorstel::testing {
namespace {

class JournalLedgerCsvTest : public ReportsFixture {
protected:
    // Splits at every line feed without regard to quotes, so a quoted field that spans two lines
    // would come out as two entries. Test data read through it must keep line feeds out of memos.
    std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t from = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
            out.push_back(text.substr(from, at - from));
            from = at + 1;
        }
        EXPECT_EQ(from, text.size()) << "the text ends with a line feed";
        return out;
    }
};

TEST_F(JournalLedgerCsvTest, FieldGuard) {
    // The steps have an order: trim, then put an apostrophe before a leading formula sign, then
    // quote. So "-1,2" gains the apostrophe inside its quotes, and blanks alone become an empty
    // field.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"  =SUM(A1)  ", "'=SUM(A1)"},
        {"-5", "'-5"},
        {"+61 400", "'+61 400"},
        {"@home", "'@home"},
        {"Paper, pens", "\"Paper, pens\""},
        {"The \"good\" pens", "\"The \"\"good\"\" pens\""},
        {"two\nlines\n", "\"two\nlines\""},
        {"-1,2", "\"'-1,2\""},
        {"   ", ""},
        {"Plain", "Plain"},
    };
    for (const auto& [given, guarded] : cases) EXPECT_EQ(csv::sanitizeField(given), guarded) << given;
}

TEST_F(JournalLedgerCsvTest, HeaderOrderAmountsAndCurrencies) {
    Transaction usd;
    usd.id = Uuid::random();
    usd.currencyCode = "USD";
    usd.amount = 10;
    StoreTestAccess{*store}.setTransactions({usd});
    JournalEntry older = entry(at(2025, 7, 1, 0, 30), {debit("6010", 12.5), credit("1010", 12.5)}, "=cmd");
    JournalEntry sameDayFirst = entry(at(2025, 7, 2), {debit("1010", 3), credit("4010", 3)}, "first");
    JournalEntry sameDaySecond = entry(at(2025, 7, 2), {debit("1010", 4), credit("4010", 4)}, "second");
    JournalEntry abroad = entry(at(2025, 6, 1), {debit("6020", 10), credit("1010", 10)}, "Hosting");
    // The link to the USD transaction gives this entry its currency; entries without one show AUD.
    abroad.transactionId = usd.id;
    JournalEntry undone = reversal(older, at(2025, 8, 1));
    JournalEntry empty = entry(at(2025, 9, 1), {}, "nothing");
    setJournal({older, sameDayFirst, sameDaySecond, abroad, undone, empty});

    const auto out = lines(journalLedgerCsv(*store));
    // The header plus two postings for each of five entries; the entry without postings adds no
    // row.
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out[0], "Entry ID,Date,Memo,Account ID,Account Name,Debit,Credit,Currency,Is Reversal,Reverses Entry ID");
    EXPECT_EQ(out[1], undone.id.text() + ",2025-08-01,Reversal,6010,,0.00,12.50,AUD,Yes," + older.id.text());
    // Skips the entry id, 36 characters of UUID text and a comma.
    EXPECT_EQ(out[3].substr(37), "2025-07-02,first,1010,,3.00,0.00,AUD,No,");
    EXPECT_EQ(out[5].substr(37), "2025-07-02,second,1010,,4.00,0.00,AUD,No,");
    // 00:30 on 1 July in Sydney is still 30 June in UTC; the day is the user's.
    EXPECT_EQ(out[7].substr(37), "2025-07-01,'=cmd,6010,,12.50,0.00,AUD,No,");
    EXPECT_EQ(out[9].substr(37), "2025-06-01,Hosting,6020,,10.00,0.00,USD,No,");
}

TEST_F(JournalLedgerCsvTest, DaysAreGregorianAndAmountsFixed) {
    EXPECT_EQ(csv::day(ReportRange::earliest(calendar), calendar), "0001-01-01");
    EXPECT_EQ(csv::day(ReportRange::latest(calendar), calendar), "9999-12-31");
    EXPECT_EQ(csv::day(at(2025, 12, 31, 23, 59), calendar), "2025-12-31");
    // Amounts keep a plain minus sign, unlike text fields, where "-5" gains an apostrophe.
    EXPECT_EQ(csv::amount(-3), "-3.00");
    EXPECT_EQ(csv::amount(1234567.891), "1234567.89");
    EXPECT_EQ(journalLedgerCsv({}, "AUD", calendar),
              "Entry ID,Date,Memo,Account ID,Account Name,Debit,Credit,Currency,Is Reversal,Reverses Entry ID\n");
}

}  // namespace
}  // namespace vorstel::testing
