// One report on the Reports page: its dates, sentence, empty states and table; the drill panel it
// opens; saving its choices; and its CSV, PDF and printed forms, with failed writes said.
#include "app/reports/ReportsAppFixture.h"

#include "reports/ReportEngine.h"
#include "reports/ReportPageModel.h"
#include "store/transactions/TransactionOperations.h"
#include "support/HeldSaveQueue.h"

#include <QPrinter>

namespace vorstel::testing {
namespace {

// Drives a ReportPageModel as the page would: set choices, then read back the sentence, columns
// and cells it has rebuilt. The page's calls take row numbers while the tests know rows by id or
// by figures, so small helpers translate. A clicked figure is held in two places, the shell's
// drill and the page's drill model, and the tests check that both open and close together. Exports
// and prints are started on the window's thread, finished on the shared export worker, and awaited
// through exporting() or printing() before the file or the error is read.
class ReportPageModelTest : public ReportsAppFixture {
protected:
    // The print dialog hook is shared by the whole program and may hold a lambda that uses this
    // fixture, so it is cleared before the fixture goes.
    ~ReportPageModelTest() override { ReportOutput::setPrintDialog(nullptr); }
    // The print dialog answers with a PDF printer writing `file`, counting the times it is asked.
    void printTo(const QUrl& file) {
        // Returning true stands for the user accepting the dialog. The file name is captured by
        // value because the lambda runs after printTo has returned.
        ReportOutput::setPrintDialog([this, file](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file.toLocalFile());
            return true;
        });
    }
    int asked = 0;
    std::unique_ptr<ReportPageModel> page(ReportKind kind, const std::optional<SavedReport>& saved = std::nullopt) {
        return std::make_unique<ReportPageModel>(services, shell.get(), kind, saved);
    }
    // row() points into data().rows, so its distance from the first element is the index that
    // drillCell and the row list expect. An id the report lacks gives -1.
    static int rowIndex(const ReportPageModel& page, std::string_view id) {
        const ReportRow* row = page.data().row(id);
        return row ? int(row - page.data().rows.data()) : -1;
    }
    static QVariantMap cell(ReportPageModel& page, std::string_view id, int at) {
        const int row = rowIndex(page, id);
        // A missing row gives an empty map, so the caller's comparison fails with a readable text
        // instead of asking the list for row -1.
        if (row < 0) return {};
        return page.rowList()->value(row, "cells").toList().value(at).toMap();
    }
    // The profit-and-loss account the rent is booked to ("Rent & Facilities").
    AccountName rentAccount() {
        // The account is looked up by name because its id belongs to the engine. If none matches,
        // the failure is recorded and an empty account returned, so the test runs on.
        for (const AccountName& a : ReportEngine(store(), "en_AU").profitAndLossAccounts())
            if (a.name.find("Rent") != std::string::npos) return a;
        ADD_FAILURE() << "no rent account";
        return {};
    }
    std::string accountId(std::string_view) { return rentAccount().id; }
    QString rentOnly() { return QString::fromStdString(" \u00b7 " + rentAccount().name + " only"); }
    // The first line row with these two figures.
    static std::string rowWith(const ReportPageModel& page, double period, double comparison) {
        // The size check keeps reports without a comparison from reading a second cell, and the
        // kind check skips totals with the same figures. Comparing doubles exactly works for the
        // whole amounts used here.
        for (const ReportRow& row : page.data().rows)
            if (row.kind == ReportRowKind::line && row.cells.size() >= 2 && row.cells[0].value == period &&
                row.cells[1].value == comparison)
                return row.id;
        return {};
    }
};

TEST_F(ReportPageModelTest, EmptyBooksThenAQuietPeriodThenTheTable) {
    auto report = page(ReportKind::profitAndLoss);
    // Two empty states differ: "none" is a book without entries, "nothing" is a book with entries
    // but none in the chosen period.
    EXPECT_EQ(report->content(), "none");
    report->addTransaction();
    EXPECT_TRUE(shell->addingTx());

    // The arguments are day, hour and month, so this is 10 November, outside the page's opening
    // period of December.
    add("Consulting", 1000, TransactionType::income, "Sales", sydney(10, 9, 11));
    EXPECT_EQ(report->content(), "nothing");  // nothing in December
    // The button of the quiet period widens the dates to the financial year, July to June, which
    // takes in 10 November.
    report->changeDates();
    EXPECT_EQ(report->periodText(), "Financial year");
    EXPECT_EQ(report->content(), "table");
    EXPECT_EQ(report->summary(), QString::fromUtf8("1 Jul 2025 \u2013 30 Jun 2026"));
}

TEST_F(ReportPageModelTest, CustomDatesEndingBeforeTheStartGiveTheStartDay) {
    addTwoMonths();
    auto report = page(ReportKind::profitAndLoss);
    report->setPeriod("Custom");
    EXPECT_TRUE(report->showCustom());
    // The end is brought up to the start and the two are not swapped: 5 to 1 December becomes the
    // 5th alone, not the 1st to the 5th.
    report->setCustomDates(sydney(5), sydney(1));
    EXPECT_EQ(report->summary(), QString::fromUtf8("5 Dec 2025 \u2013 5 Dec 2025"));
    // The one-day range covers the whole of the 5th, so that day's sale of 1,250 is still counted.
    EXPECT_EQ(report->data().row("t-rev")->cells[0].value, 1250);
    // Far in the past and the future: a report all the same.
    report->setCustomDates(Date::fromReferenceSeconds(-60'000'000'000.0), Date::fromReferenceSeconds(9'000'000'000.0));
    EXPECT_FALSE(report->summary().isEmpty());
    EXPECT_EQ(report->content(), "table");
}

TEST_F(ReportPageModelTest, ChoicesCloseTheDrillPanelAndCustomDatesKeepIt) {
    addTwoMonths();
    shell->selectSection("Reports");
    auto report = page(ReportKind::profitAndLoss);
    report->setPeriod("Custom");
    report->setCustomDates(sydney(1), sydney(31));
    // True just when the shell and the page's own drill model both hold the figure, so a
    // half-opened panel fails as well.
    const auto drillRevenue = [&] {
        report->drillCell(rowIndex(*report, "t-rev"), 0);
        return !shell->drill().isEmpty() && report->drillModel()->active();
    };
    ASSERT_TRUE(drillRevenue());
    EXPECT_EQ(report->drillModel()->total(), "$1,250");
    EXPECT_EQ(report->drillModel()->countText(), "1 line");
    // The start moves by one day while the panel is open. Dates are the choice that leaves the
    // panel up; the four changes below close it.
    report->setCustomDates(sydney(2), sydney(31));
    EXPECT_FALSE(shell->drill().isEmpty());
    EXPECT_TRUE(report->drillModel()->active());

    // Kept as functions so that the panel can be opened afresh before each one; otherwise the
    // first change would close it and the rest would prove nothing.
    const std::vector<std::function<void()>> changes{
        [&] { report->setCompare("Previous period"); },
        [&] { report->setPeriod("This month"); },
        [&] { report->setAccount(QString::fromStdString(accountId("Rent"))); },
        [&] { report->setAccount({}); },
    };
    // Net profit has a figure whatever the filter.
    const auto drillProfit = [&] {
        // Before the fourth change the rent filter is still on. Revenue may then have no figure,
        // and a figure of 0 opens nothing, so the loop drills into net profit instead.
        report->drillCell(rowIndex(*report, "np"), 0);
        return !shell->drill().isEmpty() && report->drillModel()->active();
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        ASSERT_TRUE(drillProfit()) << i;
        changes[i]();
        EXPECT_TRUE(shell->drill().isEmpty()) << i;
        EXPECT_FALSE(report->drillModel()->active()) << i;
    }
    // The shell closing the panel (Escape) forgets the figure too.
    ASSERT_TRUE(drillRevenue());
    // Here the shell is cleared first and the page has to follow, the opposite direction from the
    // changes above.
    shell->setDrill({});
    EXPECT_FALSE(report->drillModel()->active());
}

TEST_F(ReportPageModelTest, FiguresChangesAndClicks) {
    addTwoMonths();
    // A December expense with no counterpart in November, to give a row compared against 0.
    add("Paper", 30, TransactionType::expense, "Stationery", sydney(7));
    auto report = page(ReportKind::profitAndLoss);
    report->setCompare("Previous period");
    EXPECT_EQ(report->summary(), QString::fromUtf8("1 Dec 2025 \u2013 31 Dec 2025, compared with 1 Nov 2025 \u2013 "
                                                   "30 Nov 2025"));
    // Two periods, then the change and the change in per cent; the last two are narrower than the
    // figures.
    ASSERT_EQ(report->columns().size(), 4);
    QStringList widths;
    for (const QVariant& column : report->columns()) widths << column.toMap().value("width").toString();
    EXPECT_EQ(widths, (QStringList{"190", "190", "110", "80"}));

    const QVariantMap revenue = cell(*report, "t-rev", 0);
    EXPECT_EQ(revenue.value("text").toString(), "$1,250");
    EXPECT_TRUE(revenue.value("clickable").toBool());
    // December's 1,250 against November's 1,000: a change of 250, which is 25.0% of 1,000.
    EXPECT_EQ(cell(*report, "t-rev", 2).value("text").toString(), "$250");
    EXPECT_EQ(cell(*report, "t-rev", 3).value("text").toString(), "25.0%");
    // A percentage has no ledger lines behind it, so there is nothing to open.
    EXPECT_FALSE(cell(*report, "t-rev", 3).value("clickable").toBool());

    const std::string paper = rowWith(*report, 30, 0);
    ASSERT_FALSE(paper.empty());
    // Nothing in November: "–", not clickable, and no percentage against 0.
    EXPECT_EQ(cell(*report, paper, 1).value("text").toString(), QString::fromUtf8("\u2013"));
    EXPECT_FALSE(cell(*report, paper, 1).value("clickable").toBool());
    EXPECT_EQ(cell(*report, paper, 3).value("text").toString(), QString::fromUtf8("\u2013"));
    // Calls the page directly, past the clickable flag: the model itself must ignore a cell with
    // no figure.
    report->drillCell(rowIndex(*report, paper), 1);
    EXPECT_TRUE(shell->drill().isEmpty());
    // Net profit fell from 600 to 820: rent unchanged.
    EXPECT_EQ(cell(*report, "np", 0).value("text").toString(), "$820");
    EXPECT_EQ(cell(*report, "np", 2).value("text").toString(), "$220");
}

TEST_F(ReportPageModelTest, SentencesOfAgedBalanceSheetAndFilteredReports) {
    addTwoMonths();
    auto aged = page(ReportKind::agedReceivables);
    // This report has no dates of its own to choose, so the period and compare controls are
    // hidden.
    EXPECT_EQ(aged->summary(), "As at today. Balances are today's, aged from each due date.");
    EXPECT_FALSE(aged->showPeriod());
    EXPECT_FALSE(aged->showCompare());
    // Six age columns: 90 wide.
    EXPECT_EQ(aged->columns().size(), 6);
    EXPECT_EQ(aged->columns().value(0).toMap().value("width").toInt(), 90);

    auto ledger = page(ReportKind::generalLedger);
    ASSERT_EQ(ledger->columns().size(), 4);
    // Four columns again, but 130 wide, where the compared profit and loss has 190, 190, 110 and
    // 80: the widths depend on more than the number of columns.
    EXPECT_EQ(ledger->columns().value(0).toMap().value("width").toInt(), 130);

    auto balance = page(ReportKind::balanceSheet);
    balance->setPeriod("Custom");
    // The third argument is the month, so this is 1 to 30 June. A balance sheet stands at a day,
    // so the sentence and the column titles use the end and leave the start out.
    balance->setCustomDates(sydney(1, 9, 6), sydney(30, 9, 6));
    balance->setCompare("Previous year");
    EXPECT_EQ(balance->summary(), "As at 30 Jun 2025, compared with 30 Jun 2024");
    EXPECT_EQ(balance->columns().value(0).toMap().value("title").toString(), "30 Jun 2025");
    EXPECT_EQ(balance->columns().value(1).toMap().value("title").toString(), "30 Jun 2024");

    auto profit = page(ReportKind::profitAndLoss);
    profit->setAccount(QString::fromStdString(accountId("Rent")));
    EXPECT_EQ(profit->accountLabel(), QString::fromStdString("Account: " + rentAccount().name));
    EXPECT_TRUE(profit->summary().endsWith(rentOnly())) << profit->summary().toStdString();
    // An id that matches no account stays set as the filter, but there is no name to show: the
    // label goes back to the plain word and the sentence drops its ending.
    profit->setAccount("no-such-account");
    EXPECT_EQ(profit->accountLabel(), "Account");
    EXPECT_TRUE(profit->accountSet());
    EXPECT_FALSE(profit->summary().contains("only"));

    // Grouped by month: no comparison shown or built, though the sentence names it.
    auto sales = page(ReportKind::sales);
    // The comparison is chosen before the grouping, to show that grouping by month puts it aside
    // without erasing the choice.
    sales->setCompare("Previous period");
    EXPECT_TRUE(sales->showCompare());
    sales->setGroup("Month");
    EXPECT_FALSE(sales->showCompare());
    EXPECT_EQ(sales->data().ranges.size(), 1u);
    EXPECT_TRUE(sales->summary().contains(", compared with "));
}

TEST_F(ReportPageModelTest, EntriesInAnotherCurrencyAreSaidToBeLeftOut) {
    addTwoMonths();
    auto report = page(ReportKind::profitAndLoss);
    EXPECT_EQ(report->summary(), QString::fromUtf8("1 Dec 2025 \u2013 31 Dec 2025"));
    // Builds the entry by hand because add() would leave it in the book's currency. The currency
    // is overwritten before the entry is stored, and the events then let the open report rebuild.
    const auto abroad = [&](const char* title, const char* currency) {
        Transaction t = entry(title, 80, TransactionType::expense, "Software", sydney(8));
        t.currencyCode = currency;
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
        processEvents();
    };
    abroad("Hosting", "USD");
    EXPECT_TRUE(report->summary().endsWith(" 1 entry in another currency is not included."))
        << report->summary().toStdString();
    // A second currency, so the wording changes twice: two entries, and "currencies" in the
    // plural. The count runs across currencies and is not kept for each.
    abroad("Domain", "NZD");
    EXPECT_EQ(report->summary(),
              QString::fromUtf8("1 Dec 2025 \u2013 31 Dec 2025 2 entries in other currencies are not "
                                "included."));
}

TEST_F(ReportPageModelTest, SavingKeepsTheChoicesUnderATrimmedName) {
    addTwoMonths();
    auto profit = page(ReportKind::profitAndLoss);
    profit->setAccount(QString::fromStdString(accountId("Rent")));
    profit->openSave();
    EXPECT_TRUE(profit->showSave());
    EXPECT_EQ(profit->saveName(), profit->title());
    // Trimmed, this name is empty, so save() refuses: the box stays open and the store keeps
    // nothing.
    profit->setSaveName(" \t ");
    EXPECT_FALSE(profit->save());
    EXPECT_TRUE(profit->showSave());
    EXPECT_TRUE(store().currentBusiness().savedReports.empty());
    profit->setSaveName("  Rent check\t");
    ASSERT_TRUE(profit->save());
    EXPECT_FALSE(profit->showSave());

    auto sales = page(ReportKind::sales);
    sales->openSave();
    sales->setSaveName("Sales");
    ASSERT_TRUE(sales->save());
    // A report without a profit and loss filter but with a ledger account, saved under a name
    // already taken by a report of another kind.
    auto transactions = page(ReportKind::accountTransactions);
    transactions->setLedgerAccount("gone");  // falls back to the first account
    transactions->openSave();
    transactions->setSaveName("RENT CHECK");
    ASSERT_TRUE(transactions->save());
    processEvents();

    const auto& saved = store().currentBusiness().savedReports;
    // Three saves leave two reports: RENT CHECK matches Rent check whatever the case and replaces
    // it. The replacement goes to the end, so Sales moves up to the front.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, "Sales");
    EXPECT_EQ(saved[0].kind, "Sales");
    EXPECT_EQ(saved[0].group, "Category");
    // A field that the kind of report does not use stays unset: Sales has a group but no account,
    // and Account Transactions has a ledger account but no group.
    EXPECT_EQ(saved[0].account, std::nullopt);
    // The dates are saved even though Custom was never chosen.
    EXPECT_TRUE(saved[0].customStart.has_value());
    EXPECT_EQ(saved[1].name, "RENT CHECK");
    EXPECT_EQ(saved[1].kind, "Account Transactions");
    ASSERT_TRUE(saved[1].ledgerAccount.has_value());
    EXPECT_EQ(*saved[1].ledgerAccount, transactions->ledgerAccount().toStdString());
    EXPECT_FALSE(saved[1].ledgerAccount->empty());
    EXPECT_EQ(saved[1].group, std::nullopt);

    // The profit and loss keeps its account filter.
    const SavedReport kept = profit->savedReport("P");
    EXPECT_EQ(kept.account, accountId("Rent"));
    auto reopened = page(ReportKind::profitAndLoss, kept);
    EXPECT_EQ(reopened->accountLabel(), QString::fromStdString("Account: " + rentAccount().name));
}

TEST_F(ReportPageModelTest, TheCsvWritesPlainAmountsAndGuardsLabels) {
    // The data is built by hand, with no book behind it, so the expected text depends on the
    // writer alone.
    const ReportRange december = ReportRange::make(sydney(1), sydney(31), calendar());
    const ReportRange november = ReportRange::make(sydney(1, 9, 11), sydney(30, 9, 11), calendar());
    ReportData data;
    data.title = "Refunds";
    data.ranges = {december};
    // The labels start with = and -, which a spreadsheet could take for formulas, and one also
    // holds a comma. The section row has no cells and so writes its label alone.
    data.rows = {{"s", ReportRowKind::section, "=Odd, section", {}},
                 {"a", ReportRowKind::line, "-x", {{-1234.50}}},
                 {"b", ReportRowKind::total, "Total", {{0}}}};
    const ReportTexts texts{"Vorstel Test", "1 Dec 2025 \u2013 31 Dec 2025", calendar(), "en_AU"};
    // Labels get a leading apostrophe, and the one with a comma is then quoted around it. The
    // amount -1234.50 stays bare so that it is still a number. The business name in the texts does
    // not appear in the file.
    EXPECT_EQ(ReportOutput::csv(data, texts),
              "Refunds\n1 Dec 2025 \u2013 31 Dec 2025\n\n,1 Dec 2025 \u2013 31 Dec 2025\n"
              "\"'=Odd, section\"\n'-x,-1234.50\nTotal,0.00\n");

    // Compared: the change columns, and no percentage against 0.
    data.ranges = {december, november};
    // Each row needs one cell for each range, hence two now. Sales of 150 against 0 gives a change
    // of 150.00 and an empty percentage, where the screen shows a dash; 50 against 100 gives
    // -50.00 and -50.0%.
    data.rows = {{"a", ReportRowKind::line, "Sales", {{150}, {0}}}, {"b", ReportRowKind::line, "Rent", {{50}, {100}}}};
    const std::string compared = ReportOutput::csv(data, texts);
    EXPECT_NE(compared.find(",Change,Change %\n"), std::string::npos) << compared;
    EXPECT_NE(compared.find("\nSales,150.00,0.00,150.00,\n"), std::string::npos) << compared;
    EXPECT_NE(compared.find("\nRent,50.00,100.00,-50.00,-50.0%\n"), std::string::npos) << compared;
}

TEST_F(ReportPageModelTest, ExportsAreWrittenWhereChosenAndFailuresAreSaid) {
    addTwoMonths();
    auto report = page(ReportKind::profitAndLoss);
    // The comparison adds the percentage column that the PDF's text is searched for.
    report->setCompare("Previous period");

    report->exportPdf();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().suggestedName(), "Profit & Loss.pdf");
    const QUrl pdf = fileIn("report.pdf");
    services.files().answer(pdf);
    // The answer merely starts the write; reading the file before exporting() turns false could
    // find it absent or incomplete.
    ASSERT_TRUE(eventsUntil([&] { return !report->exporting(); }));
    EXPECT_TRUE(report->error().isEmpty()) << report->error().toStdString();
    const std::string text = pdfText(pdf);
    // The face joins "fi" into one glyph.
    EXPECT_NE(text.find("& Loss"), std::string::npos) << text;
    EXPECT_NE(text.find("1 Dec 2025"), std::string::npos) << text;
    EXPECT_NE(text.find("$1,250"), std::string::npos) << text;
    EXPECT_NE(text.find("$850"), std::string::npos) << text;
    // Net profit of 850 against 600 is a rise of 250, and 250 / 600 is 41.7%.
    EXPECT_NE(text.find("41.7%"), std::string::npos) << text;

    report->exportCsv();
    EXPECT_EQ(services.files().suggestedName(), "Profit & Loss.csv");
    const QUrl csv = fileIn("report.csv");
    services.files().answer(csv);
    ASSERT_TRUE(eventsUntil([&] { return !report->exporting(); }));
    EXPECT_EQ(read(csv), ReportOutput::csv(report->data(), report->texts()));

    // A place that cannot take the file (a folder of that name is there): the reason with the path,
    // and no half-written file left beside it.
    const std::filesystem::path scratch = std::filesystem::path(folder.path().toStdString()) / "scratch";
    std::filesystem::create_directories(scratch / "taken.csv");
    // Something inside the folder makes it non-empty, and lets the test see that the failed export
    // did not clear it away.
    std::ofstream(scratch / "taken.csv" / "inside") << "kept";
    // The second argument picks the form: false writes the CSV, true the PDF.
    report->writeExport(QUrl::fromLocalFile(QString::fromStdString((scratch / "taken.csv").string())), false);
    ASSERT_TRUE(eventsUntil([&] { return !report->exporting(); }));
    EXPECT_TRUE(report->error().startsWith("Couldn't save the file: ")) << report->error().toStdString();
    EXPECT_TRUE(report->error().contains(QString::fromStdString((scratch / "taken.csv").string())))
        << report->error().toStdString();
    // One entry is taken.csv itself; a temporary file left behind would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch / "taken.csv" / "inside"));
    report->dismissError();
    EXPECT_TRUE(report->error().isEmpty());
    // A folder that is not there.
    report->writeExport(fileIn("missing/report.pdf"), true);
    ASSERT_TRUE(eventsUntil([&] { return !report->exporting(); }));
    EXPECT_TRUE(report->error().contains(fileIn("missing").toLocalFile())) << report->error().toStdString();
}

// The export is laid out and written on its worker: while the worker is held the window's thread
// goes on, the page says it is exporting, and the file and the outcome come once it is let go.
TEST_F(ReportPageModelTest, AnExportIsWrittenOffTheWindowsThread) {
    addTwoMonths();
    auto report = page(ReportKind::profitAndLoss);
    const QUrl csv = fileIn("held.csv");
    std::optional<HeldSaveQueue> held;
    // The worker is held before the export is asked for; held afterwards, it might already have
    // written the file.
    held.emplace(ReportPageModel::exportWork());
    report->writeExport(csv, false);
    EXPECT_TRUE(report->exporting());
    processEvents();
    // Still exporting after the events have run, so the page is waiting for the worker and not
    // just for its own event loop.
    EXPECT_TRUE(report->exporting());
    EXPECT_FALSE(std::filesystem::exists(csv.toLocalFile().toStdString()));
    // Taken while the write is still held, as the text the worker's file must match later.
    const std::string expected = ReportOutput::csv(report->data(), report->texts());

    held->letGo();
    ASSERT_TRUE(eventsUntil([&] { return !report->exporting(); }));
    EXPECT_TRUE(report->error().isEmpty()) << report->error().toStdString();
    EXPECT_EQ(read(csv), expected);
}

TEST_F(ReportPageModelTest, PrintingPaintsTheReportOnThePrinterTheDialogGives) {
    addTwoMonths();
    auto report = page(ReportKind::profitAndLoss);
    const QUrl printed = fileIn("printed.pdf");
    printTo(printed);
    report->print();
    // The dialog is asked within print() itself, so the count is right before any waiting; the
    // painting comes afterwards.
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(eventsUntil([&] { return !report->printing(); }));
    EXPECT_TRUE(report->error().isEmpty()) << report->error().toStdString();
    const std::string text = pdfText(printed);
    EXPECT_NE(text.find("Revenue"), std::string::npos) << text;
    EXPECT_NE(text.find("$1,250"), std::string::npos) << text;

    // Cancelled: nothing printed, nothing said.
    ReportOutput::setPrintDialog([](QPrinter&) { return false; });
    report->print();
    // Checked without waiting: a cancelled dialog never sets the page printing.
    EXPECT_FALSE(report->printing());
    EXPECT_TRUE(report->error().isEmpty());

    // A printer that cannot start: its reason.
    ReportOutput::setPrintDialog([&](QPrinter& printer) {
        // The dialog accepts but names a file in a folder that does not exist, so the failure
        // arises when painting starts. It therefore arrives later and has to be awaited.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.path() + "/no/such/folder/out.pdf");
        return true;
    });
    report->print();
    ASSERT_TRUE(eventsUntil([&] { return !report->printing(); }));
    EXPECT_TRUE(report->error().startsWith("Couldn't print: ")) << report->error().toStdString();
}

// The pages are laid out and painted on the export worker: while it is held the page says it is
// printing and a second print asks nothing; the pages and the outcome come once it is let go.
TEST_F(ReportPageModelTest, PrintingPaintsOffTheWindowsThreadOnceAtATime) {
    addTwoMonths();
    auto report = page(ReportKind::profitAndLoss);
    const QUrl printed = fileIn("held.pdf");
    printTo(printed);
    std::optional<HeldSaveQueue> held;
    // Printing goes through the same queue as the exports, so holding that one stops the painting
    // too.
    held.emplace(ReportPageModel::exportWork());
    report->print();
    EXPECT_TRUE(report->printing());
    processEvents();
    report->print();
    // The count stays at 1 because the second call returns before it reaches the dialog, not
    // because the dialog was cancelled.
    EXPECT_EQ(asked, 1) << "a second print while the first is under way";
    EXPECT_FALSE(std::filesystem::exists(printed.toLocalFile().toStdString()));

    held->letGo();
    ASSERT_TRUE(eventsUntil([&] { return !report->printing(); }));
    EXPECT_TRUE(report->error().isEmpty()) << report->error().toStdString();
    // The held job still paints the whole report once released, to the printer the first dialog
    // set up.
    EXPECT_NE(pdfText(printed).find("Revenue"), std::string::npos);
}

}  // namespace
}  // namespace vorstel::testing
