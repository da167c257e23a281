/*
 * Pins the text of the CSV exports for transactions, invoices and reports. The cases build records
 * in memory and hand them straight to the export functions with the fixture's calendar, so no
 * journal or store has to be filled first. Most compare the complete output, which makes column
 * order, quoting and the closing line break part of what is checked. The last case changes ICU's
 * process-wide default locale and has to put it back for the tests that follow.
 */
#include "ReportsFixture.h"

#include "reports/RecordsCsv.h"

#include <unicode/locid.h>

namespace vorstel::testing {
namespace {

class RecordsCsvTest : public ReportsFixture {
protected:
    // Fills in what the cases don't vary, category Supplies and currency AUD; a case overwrites
    // the fields it is about.
    Transaction transaction(std::string title, double amount, TransactionType type, Date date) const {
        Transaction t(Uuid::random(), std::move(title), amount, type, "Supplies", date);
        t.currencyCode = "AUD";
        return t;
    }
};

TEST_F(RecordsCsvTest, TransactionsAreGuardedNewestFirstInTheirOwnCurrency) {
    // The spaces come off before the first character is judged. Otherwise the leading blanks would
    // hide the equals sign and the cell would go out without its apostrophe.
    Transaction guarded = transaction("  =SUM(A1) ", 12.5, TransactionType::expense, at(2025, 3, 14, 9));
    // Needs both treatments: the apostrophe for the leading minus, then quotes for the comma.
    guarded.category = "-5,2";
    // The inner line break survives inside the quotes and the inner quotes are doubled, while the
    // trailing break is dropped.
    guarded.notes = "Paper, \"good\" pens\nsecond line\n";
    guarded.isTaxDeductible = true;
    guarded.source = TransactionSource::scan;
    // Same instant and amount as the guarded expense, so the date can't order the two; the
    // expected text keeps them as given. The amount is positive for both, and the Type column
    // tells them apart.
    Transaction sameDayIncome = transaction("Refund", 12.5, TransactionType::income, at(2025, 3, 14, 9));
    // Notes of nothing but spaces come out as an empty field.
    sameDayIncome.notes = "   ";
    sameDayIncome.currencyCode = "";  // the books' own
    Transaction abroad = transaction("Hosting", 100, TransactionType::expense, at(2025, 3, 1));
    abroad.currencyCode = "USD";
    Transaction later = transaction("@home", 3, TransactionType::expense, at(2025, 4, 1, 0, 30));

    // The newest transaction is passed last and must come out first, so the order is the export's
    // doing.
    const std::string csv = transactionsCsv({guarded, sameDayIncome, abroad, later}, "AUD", calendar);
    EXPECT_EQ(csv,
              "Date,Type,Description,Category,Amount,Currency,Tax Deductible,Source,Notes\n"
              // 00:30 on 1 April in Sydney is still 31 March in UTC: the day is the person's own.
              "2025-04-01,Expense,'@home,Supplies,3.00,AUD,No,Manual,\n"
              "2025-03-14,Expense,'=SUM(A1),\"'-5,2\",12.50,AUD,Yes,Receipt Scan,"
              "\"Paper, \"\"good\"\" pens\nsecond line\"\n"
              "2025-03-14,Income,Refund,Supplies,12.50,AUD,No,Manual,\n"
              "2025-03-01,Expense,Hosting,Supplies,100.00,USD,No,Manual,\n");
    EXPECT_EQ(transactionsCsv({}, "AUD", calendar),
              "Date,Type,Description,Category,Amount,Currency,Tax Deductible,Source,Notes\n");
}

TEST_F(RecordsCsvTest, InvoicesNameTheirStatusCapitalised) {
    // The capital also follows the underscore, which stays: Partially_Paid. The voided status is
    // written Void.
    const std::vector<std::pair<InvoiceStatus, std::string>> statuses{
        {InvoiceStatus::draft, "Draft"},     {InvoiceStatus::sent, "Sent"},
        {InvoiceStatus::paid, "Paid"},       {InvoiceStatus::partiallyPaid, "Partially_Paid"},
        {InvoiceStatus::overdue, "Overdue"}, {InvoiceStatus::voided, "Void"},
    };
    for (const auto& [status, text] : statuses) {
        Invoice invoice;
        invoice.number = "INV-0007";
        invoice.clientName = "Smith, Jones & Co";
        invoice.issueDate = at(2025, 3, 14);
        invoice.dueDate = at(2025, 4, 13);
        invoice.total = 1100;
        invoice.status = status;
        EXPECT_EQ(invoicesCsv({invoice}, "AUD", calendar),
                  "Invoice Number,Client Name,Date,Due Date,Total,Currency,Status\n"
                  "INV-0007,\"Smith, Jones & Co\",2025-03-14,2025-04-13,1100.00,AUD," +
                      text + "\n");
    }
    EXPECT_EQ(invoicesCsv({}, "AUD", calendar), "Invoice Number,Client Name,Date,Due Date,Total,Currency,Status\n");
}

TEST_F(RecordsCsvTest, ReportHeaderAndFiguresStayInTheirColumns) {
    // The label starting with an equals sign gets an apostrophe, but the figure -5.00 keeps its
    // bare minus so that a spreadsheet can still read it as a number. The section row has one cell
    // and is not padded to the width of the others.
    const std::vector<ExportRow> rows{
        {ReportRowKind::section, {"Revenue"}},
        {ReportRowKind::line, {"=HYPERLINK(\"x\")", "1200.00", "-5.00"}},
        {ReportRowKind::total, {"Net profit", "1,234.50", "20.0%"}},
    };
    // The titles name the figure columns only, so their line starts with an empty cell above the
    // labels.
    EXPECT_EQ(reportCsv("Profit and Loss", "1 Jul 2025 – 31 Jul 2025", {"Jul 1, 2025", "Change"}, rows),
              "Profit and Loss\n"
              "1 Jul 2025 – 31 Jul 2025\n"
              "\n"
              ",\"Jul 1, 2025\",Change\n"
              "Revenue\n"
              "\"'=HYPERLINK(\"\"x\"\")\",1200.00,-5.00\n"
              "Net profit,\"1,234.50\",20.0%\n");
    // Without columns or rows, the blank line and the line holding that empty cell remain, hence
    // three line breaks in a row.
    EXPECT_EQ(reportCsv("Trial Balance", "As at 30 Jun 2025", {}, {}), "Trial Balance\nAs at 30 Jun 2025\n\n\n");
}

TEST_F(RecordsCsvTest, DaysAreGregorianUnderAnotherDefaultCalendar) {
    // A person whose locale counts years in the Buddhist era still exports 2025, not 2568.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale before = icu::Locale::getDefault();
    // The Buddhist era runs 543 years ahead, so a formatter that took its calendar from this
    // default would write 2568.
    icu::Locale::setDefault(icu::Locale("th_TH@calendar=buddhist"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    const std::string csv =
        transactionsCsv({transaction("Tea", 4, TransactionType::expense, at(2025, 3, 14))}, "AUD", calendar);
    // Put back as soon as the text is made, before the check, because the default belongs to the
    // whole process.
    icu::Locale::setDefault(before, status);
    EXPECT_NE(csv.find("\n2025-03-14,Expense,Tea,"), std::string::npos) << csv;
}

}  // namespace
}  // namespace vorstel::testing
