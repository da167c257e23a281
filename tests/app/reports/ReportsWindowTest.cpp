// The Reports and GST & Tax pages in the real window, driven as a new user drives them (offscreen,
// and in the Xvfb run on a real display): the index searched, a
// profit and loss opened, compared, drilled, saved, exported as PDF and CSV and printed to a PDF
// printer; the GST page's BAS exported. Screenshots at the window's two first sizes; then the
// pages with the keyboard alone.
#include "app/DesktopAppFixture.h"

#include "figures/BookFigures.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPageModel.h"
#include "shell/FileChooser.h"
#include "shell/RootModel.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/HeldSaveQueue.h"

#include <QPrinter>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <fstream>
#include <sstream>

namespace vorstel::testing {
namespace {

class ReportsWindowTest : public DesktopAppFixture {
protected:
    ~ReportsWindowTest() override { ReportOutput::setPrintDialog(nullptr); }

    AccountingStore& books() { return app->session()->store(); }
    FileChooser& files() { return app->root().services()->files(); }
    Date sydney(int day, int month) const {
        return Calendar::make("Australia/Sydney").value().date({2025, month, day, 9, 0, 0}).value();
    }
    void add(const char* title, double amount, TransactionType type, const char* category, Date date) {
        Transaction t;
        t.id = Uuid::random();
        t.title = title;
        t.amount = amount;
        t.type = type;
        t.category = category;
        t.date = date;
        if (type == TransactionType::income) {
            t.taxAmount = amount / 11;
            t.taxRate = 0.1;
            t.taxInclusive = true;
        }
        ASSERT_TRUE(TransactionOperations(books()).addTransaction(t));
    }
    // Sales and rent in November and December 2025.
    void addBooks() {
        add("Consulting", 1000, TransactionType::income, "Sales", sydney(10, 11));
        add("Rent", 400, TransactionType::expense, "Rent", sydney(12, 11));
        add("Consulting", 1250, TransactionType::income, "Sales", sydney(5, 12));
        add("Rent", 400, TransactionType::expense, "Rent", sydney(6, 12));
        add("Paper", 30, TransactionType::expense, "Stationery", sydney(7, 12));
        settle();
    }
    void savedReports() {
        SavedReport monthly;
        monthly.name = "Monthly profit";
        monthly.kind = "Profit & Loss";
        monthly.compare = ReportCompare::previousPeriod;
        ASSERT_TRUE(SettingsOperations(books()).saveReport(monthly).ok());
        SavedReport sales;
        sales.name = "Sales by customer";
        sales.kind = "Sales";
        sales.period = ReportPeriod::thisQuarter;
        sales.group = "Customer";
        ASSERT_TRUE(SettingsOperations(books()).saveReport(sales).ok());
        settle();
    }
    void openReports() {
        click("sidebarRow_Reports");
        ASSERT_TRUE(waitUntil([this] { return shown("reportsTitle"); }));
        settle();
    }
    // A new user's books with sales and rent, and their profit and loss open.
    void openProfitAndLoss() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(startLocally());
        ASSERT_NO_FATAL_FAILURE(addBooks());
        ASSERT_NO_FATAL_FAILURE(openReports());
        click("reportKind_Profit & Loss");
        ASSERT_TRUE(waitUntil([this] { return shown("reportTitle"); }));
    }
    // Answers the open save request in the window's own dialog: the folder, then the name.
    void saveAs(const QString& name) {
        QObject* dialog = openedFileDialog("fileChooserLoader");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(anywhere("fileChooserAccept")->property("text").toString(), "Save");
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(home.path()));
        settle();
        typeInto("fileChooserName", name);
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([this] { return !files().asking(); }));
        // An export is written off the window's thread; its button comes back once it is.
        ASSERT_TRUE(waitUntil([this] {
            for (const char* name : {"exportReportButton", "exportBasButton"}) {
                QQuickItem* button = anywhere(QString::fromLatin1(name));
                if (button && !button->property("enabled").toBool()) return false;
            }
            return true;
        }));
        settle();
    }
    std::string fileText(const QString& name) const {
        std::ifstream in(home.filePath(name).toStdString(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::string pdfText(const QString& name) const {
        std::unique_ptr<poppler::document> document(
            poppler::document::load_from_file(home.filePath(name).toStdString()));
        if (!document) return {};
        std::string text;
        for (int i = 0; i < document->pages(); ++i) {
            std::unique_ptr<poppler::page> page(document->create_page(i));
            const auto bytes = page ? page->text().to_utf8() : poppler::byte_array{};
            text.append(bytes.begin(), bytes.end());
        }
        return text;
    }
};

// A custom period years back: the calendar's title opens a picker of months and years, so January
// 2014 is a few clicks away instead of one click per month.
TEST_F(ReportsWindowTest, ACustomStartYearsBackIsPickedByMonthAndYear) {
    ASSERT_NO_FATAL_FAILURE(openProfitAndLoss());
    click("periodSelect");
    settle();
    clickAnywhere("option Custom");
    ASSERT_TRUE(waitUntil([this] { return shown("customStartField"); }));
    settle();
    click("customStartField");
    ASSERT_TRUE(waitUntil([this] { return anywhere("monthTitleButton") != nullptr; }));
    EXPECT_EQ(anywhere("monthTitle")->property("text").toString(), "December 2025");
    clickAnywhere("monthTitleButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("year2016") && anywhere("year2016")->isVisible(); }));
    EXPECT_EQ(anywhere("monthTitle")->property("text").toString(), "2025");
    clickAnywhere("previousMonth");  // twelve years earlier
    ASSERT_TRUE(waitUntil([this] { return anywhere("year2014") != nullptr; }));
    clickAnywhere("year2014");
    settle();
    EXPECT_EQ(anywhere("monthTitle")->property("text").toString(), "2014");
    EXPECT_EQ(anywhere("month1")->property("contentItem").value<QQuickItem*>()->property("text").toString(), "Jan");
    clickAnywhere("month1");
    ASSERT_TRUE(waitUntil([this] { return anywhere("day1") && anywhere("day1")->isVisible(); }));
    EXPECT_EQ(anywhere("monthTitle")->property("text").toString(), "January 2014");
    clickAnywhere("day1");
    ASSERT_TRUE(waitUntil([this] { return text("reportSummary").startsWith("1 Jan 2014"); }))
        << text("reportSummary").toStdString();
}

TEST_F(ReportsWindowTest, AProfitAndLossIsComparedDrilledSavedExportedAndPrinted) {
    start();
    startLocally();
    addBooks();
    openReports();
    EXPECT_TRUE(shown("savedReportsHint"));

    typeInto("reportsSearch", "owe");
    settle();
    EXPECT_TRUE(shown("reportKind_Balance Sheet"));
    EXPECT_TRUE(shown("reportKind_Aged Payables"));
    EXPECT_FALSE(shown("reportKind_Profit & Loss"));
    EXPECT_FALSE(shown("reportGroup_Accounting & tax"));
    click("reportsSearch");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(shown("reportKind_Profit & Loss"));

    click("reportKind_Profit & Loss");
    ASSERT_TRUE(waitUntil([this] { return shown("reportTitle"); }));
    EXPECT_EQ(text("reportTitle"), "Profit & Loss");
    EXPECT_EQ(text("reportSummary"), QString::fromUtf8("1 Dec 2025 \u2013 31 Dec 2025"));

    click("compareSelect");
    settle();
    clickAnywhere("option Previous period");
    settle();
    EXPECT_TRUE(text("reportSummary").contains("compared with 1 Nov 2025"));
    // Revenue is the sales without their GST.
    EXPECT_EQ(item("figure_t-rev_0")->property("text").toString(), "$1,136.36");
    EXPECT_EQ(item("figure_t-rev_3")->property("text").toString(), "25.0%");

    click("figure_t-rev_0");
    ASSERT_TRUE(waitUntil([this] { return shown("drillTitle"); }));
    EXPECT_TRUE(shown("detailPanel"));
    EXPECT_EQ(text("drillTotal"), "$1,136.36");
    EXPECT_EQ(text("drillCount"), "1 line");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("detailPanel"); }));

    click("saveReportButton");
    ASSERT_TRUE(waitUntil([this] { return shown("saveReportName"); }));
    EXPECT_EQ(anywhere("saveReportName")->property("text").toString(), "Profit & Loss");
    EXPECT_EQ(anywhere("saveReportSheet")->width(), 400);
    typeInto("saveReportName", "  Monthly P&L ");
    platformShot("R-save-sheet");
    clickAnywhere("saveReportConfirm");
    ASSERT_TRUE(waitUntil([this] { return !shown("saveReportName"); }));
    ASSERT_EQ(books().currentBusiness().savedReports.size(), 1u);
    EXPECT_EQ(books().currentBusiness().savedReports[0].name, "Monthly P&L");
    EXPECT_EQ(books().currentBusiness().savedReports[0].compare, ReportCompare::previousPeriod);

    click("exportReportButton");
    settle();
    clickAnywhere("exportPdf");
    EXPECT_EQ(files().suggestedName(), "Profit & Loss.pdf");
    ASSERT_NO_FATAL_FAILURE(saveAs("december.pdf"));
    const std::string pdf = pdfText("december.pdf");
    EXPECT_NE(pdf.find("& Loss"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("compared with"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("$1,136.36"), std::string::npos) << pdf;

    click("exportReportButton");
    settle();
    clickAnywhere("exportCsv");
    ASSERT_NO_FATAL_FAILURE(saveAs("december.csv"));
    const std::string csv = fileText("december.csv");
    EXPECT_EQ(csv.rfind("Profit & Loss\n\"1 Dec 2025", 0), 0u) << csv;
    EXPECT_NE(csv.find("\n\"Net profit (invoiced and billed, excl. GST)\",706.36,509.09,197.27,38.7%\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",Change,Change %\n"), std::string::npos) << csv;

    const QString printed = home.filePath("printed.pdf");
    ReportOutput::setPrintDialog([printed](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    click("printReportButton");
    // Painted off the window's thread; the button comes back once the printer has the pages.
    ASSERT_TRUE(waitUntil([this] { return item("printReportButton")->property("enabled").toBool(); }));
    settle();
    EXPECT_FALSE(shown("reportError"));
    EXPECT_NE(pdfText("printed.pdf").find("Revenue"), std::string::npos) << pdfText("printed.pdf");

    // Back: the index with the saved report.
    click("reportBack");
    ASSERT_TRUE(waitUntil([this] { return shown("reportsTitle"); }));
    EXPECT_TRUE(shown("savedReport_Monthly P&L"));
    EXPECT_FALSE(shown("savedReportsHint"));
}

// Printing holds nothing up: while the worker that paints the pages is held, the window's timers
// run, the button says "Printing…" and takes no second click; once let go the pages are printed
// and the button is back.
TEST_F(ReportsWindowTest, PrintingLeavesTheWindowFreeWhileThePagesArePainted) {
    ASSERT_NO_FATAL_FAILURE(openProfitAndLoss());
    settle();
    const QString printed = home.filePath("held.pdf");
    int asked = 0;
    ReportOutput::setPrintDialog([printed, &asked](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    HeldSaveQueue held(ReportPageModel::exportWork());
    ASSERT_TRUE(clickWithoutWaiting("printReportButton", [&held] { held.letGo(); }));

    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    EXPECT_EQ(text("printReportButton"), QString::fromUtf8("Printing\u2026"));
    EXPECT_FALSE(item("printReportButton")->property("enabled").toBool());
    click("printReportButton");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(printed));
    platformShot("R-printing");

    held.letGo();
    ASSERT_TRUE(waitUntil([this] { return item("printReportButton")->property("enabled").toBool(); }));
    EXPECT_EQ(text("printReportButton"), "Print");
    EXPECT_FALSE(shown("reportError"));
    EXPECT_NE(pdfText("held.pdf").find("Revenue"), std::string::npos);
}

// A new book switched to the United Kingdom in Settings: every page shows pounds, never "$", the tax
// page and its sidebar entry speak of VAT and the return's boxes, and the report's PDF and the tax
// page's export carry the same words.
TEST_F(ReportsWindowTest, ABookSwitchedToTheUnitedKingdomShowsNoDollarAnywhere) {
    start();
    startLocally();
    ASSERT_NO_FATAL_FAILURE(chooseCountry("United Kingdom", "GBP"));
    // The sales and costs are recorded in pounds, with 1/11 of each sale as tax.
    addBooks();

    // Every visible text of the window that holds a "$".
    const auto dollars = [this] { return visibleTextsHolding(QLatin1Char('$'), window->contentItem()); };
    QStringList pounds;
    const auto visit = [&](const QString& row, const char* ready) {
        click("sidebarRow_" + row);
        ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(ready)); })) << row.toStdString();
        settle();
        EXPECT_EQ(dollars(), QStringList{}) << row.toStdString();
    };
    for (const char* page : {"Overview", "Transactions", "Accounts", "Invoices", "Customers", "Bills"}) {
        click(QStringLiteral("sidebarRow_") + QString::fromLatin1(page));
        settle(300);
        EXPECT_EQ(dollars(), QStringList{}) << page;
    }

    // The tax page and its entry: VAT, the return's boxes, pounds.
    ASSERT_NE(item("sidebarRow_GST & Tax"), nullptr);
    EXPECT_EQ(item("sidebarRow_GST & Tax")->property("label").toString(), "VAT & Tax");
    ASSERT_NO_FATAL_FAILURE(visit("GST & Tax", "gstTitle"));
    EXPECT_EQ(text("gstTitle"), "VAT & Tax");
    EXPECT_EQ(text("gstDue"), "Due 7 Feb 2026");
    EXPECT_TRUE(text("gstCollected").startsWith(QString::fromUtf8("\u00a3"))) << text("gstCollected").toStdString();
    EXPECT_EQ(text("gstCollectedLabel"), "VAT due on sales (box 1)");
    click("pill_VAT return");
    ASSERT_TRUE(waitUntil([this] { return shown("exportBasButton"); }));
    settle();
    EXPECT_EQ(dollars(), QStringList{});
    EXPECT_TRUE(shown("basRow_Box 6"));
    EXPECT_FALSE(text("gstReturnNote").contains("ATO"));
    platformShot("R-gst-uk-return");
    click("exportBasButton");
    EXPECT_EQ(files().suggestedName(), QString::fromUtf8("VAT return Oct\u2013Dec 2025.csv"));
    ASSERT_NO_FATAL_FAILURE(saveAs("vat.csv"));
    const std::string vat = fileText("vat.csv");
    EXPECT_NE(vat.find("\nBox 1 VAT due on sales,"), std::string::npos) << vat;
    EXPECT_EQ(vat.find("BAS"), std::string::npos) << vat;
    for (const char* tab : {"pill_Transactions", "pill_Settings", "pill_History"}) {
        click(QString::fromLatin1(tab));
        settle();
        EXPECT_EQ(dollars(), QStringList{}) << tab;
    }

    // A report on screen and in its PDF.
    ASSERT_NO_FATAL_FAILURE(openReports());
    click("reportKind_Profit & Loss");
    ASSERT_TRUE(waitUntil([this] { return shown("reportTitle"); }));
    settle();
    EXPECT_EQ(dollars(), QStringList{});
    EXPECT_TRUE(item("figure_t-rev_0")->property("text").toString().startsWith(QString::fromUtf8("\u00a3")));
    click("exportReportButton");
    settle();
    clickAnywhere("exportPdf");
    ASSERT_NO_FATAL_FAILURE(saveAs("uk.pdf"));
    const std::string pdf = pdfText("uk.pdf");
    EXPECT_EQ(pdf.find('$'), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("\u00a3"), std::string::npos) << pdf;
}

// What the assistant's report tool publishes: the page and the report, which opens and is cleared.
TEST_F(ReportsWindowTest, AReportTheAssistantAsksForOpens) {
    start();
    startLocally();
    addBooks();
    AppIntentCoordinator& coordinator = app->session()->coordinator();
    SavedReport asked;
    asked.name = "Cash Summary";
    asked.kind = "Cash Summary";
    asked.period = ReportPeriod::lastMonth;
    coordinator.setRequestedReport(asked);
    coordinator.setRequestedPage("Reports");
    ASSERT_TRUE(waitUntil([this] { return shown("reportTitle"); }));
    EXPECT_EQ(text("reportTitle"), "Cash Summary");
    EXPECT_EQ(text("reportSummary"), QString::fromUtf8("1 Nov 2025 \u2013 30 Nov 2025"));
    EXPECT_FALSE(coordinator.requestedReport().has_value());
}

TEST_F(ReportsWindowTest, TheGstPageExportsTheBas) {
    start();
    startLocally();
    addBooks();
    click("sidebarRow_GST & Tax");
    ASSERT_TRUE(waitUntil([this] { return shown("gstTitle"); }));
    EXPECT_EQ(text("gstStatus"), "In progress");
    // The December quarter's BAS is due on 28 February.
    EXPECT_EQ(text("gstDue"), "Due 28 Feb 2026");
    EXPECT_EQ(text("gstCollected"), "$204.55");
    click("pill_Transactions");
    ASSERT_TRUE(waitUntil([this] { return shown("gstResults"); }));
    EXPECT_EQ(text("gstResults"), "5 results");
    platformShot("R-gst-transactions");
    click("prepareBasButton");
    ASSERT_TRUE(waitUntil([this] { return shown("exportBasButton"); }));
    platformShot("R-gst-bas");
    click("exportBasButton");
    EXPECT_EQ(files().suggestedName(), QString::fromUtf8("BAS Oct\u2013Dec 2025.csv"));
    ASSERT_NO_FATAL_FAILURE(saveAs("bas.csv"));
    const std::string bas = fileText("bas.csv");
    EXPECT_EQ(std::count(bas.begin(), bas.end(), '\n'), 5) << bas;
    EXPECT_EQ(bas.rfind("Period,Oct\u2013Dec 2025\nG1 Total sales,2250.0\n", 0), 0u) << bas;
}

// GST paid to the ATO through the tax page's own "Record payment": the owed figure beside it drops
// by the payment, the money leaves the cash, the payment is in the transaction list and no profit
// figure counts it as a cost.
TEST_F(ReportsWindowTest, GstPaidToTheAtoFromTheTaxPageLowersWhatIsOwedAndTheCashButNotTheProfit) {
    start();
    startLocally();
    addBooks();
    const BookFigures before(books());
    // 1,000 + 1,250 of sales hold 204.55 of GST; the rent and paper hold none.
    ASSERT_DOUBLE_EQ(before.salesTaxOwed(), 204.55);
    const double cashBefore = before.currentBusinessCashPosition().cash;
    const double profitBefore = before.totals().netProfit();

    click("sidebarRow_GST & Tax");
    ASSERT_TRUE(waitUntil([this] { return shown("gstOwed"); }));
    EXPECT_EQ(text("gstOwedLabel"), "GST owed to the ATO now");
    EXPECT_EQ(text("gstOwed"), "$204.55");
    EXPECT_EQ(text("gstQuarterHeading"),
              QString::fromUtf8("The BAS for Oct\u2013Dec 2025: the GST on the sales and purchases dated in that "
                                "quarter."));
    click("gstRecordPayment");
    ASSERT_TRUE(waitUntil([this] { return anywhere("taxPaymentSave") != nullptr; }));
    EXPECT_EQ(anywhere("taxPaymentTitle")->property("text").toString(), "Record payment");
    EXPECT_EQ(anywhere("taxPaymentAmount")->property("text").toString(), "204.55") << "what is owed, proposed";
    ASSERT_NO_FATAL_FAILURE(typeInto("taxPaymentAmount", "200"));
    platformShot("R-gst-record-payment");
    clickAnywhere("taxPaymentSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("taxPaymentSave") == nullptr; }));
    settle();

    EXPECT_EQ(text("gstOwed"), "$4.55") << "the owed figure beside the button";
    platformShot("R-gst-after-payment");
    const BookFigures after(books());
    EXPECT_DOUBLE_EQ(after.salesTaxOwed(), 4.55);
    EXPECT_DOUBLE_EQ(after.currentBusinessCashPosition().cash, cashBefore - 200) << "the money left the cash";
    EXPECT_DOUBLE_EQ(after.totals().netProfit(), profitBefore) << "not a cost";
    EXPECT_DOUBLE_EQ(after.safeToSpendBreakdown(30).salesTaxOwedAmount, 4.55);
    const Transaction& paid = books().activeTransactions()[0];
    EXPECT_EQ(paid.source, TransactionSource::taxPayment);
    EXPECT_EQ(paid.title.str(), "GST paid to the ATO");
    EXPECT_DOUBLE_EQ(paid.amount, 200);

    click("sidebarRow_Transactions");
    ASSERT_TRUE(waitUntil([this] {
        return findQuickItemByText(window->contentItem(), "GST paid to the ATO") != nullptr;
    })) << "the payment is in the transaction list";
    platformShot("R-gst-payment-in-transactions");
}

TEST_F(ReportsWindowTest, ThePagesWorkWithTheKeyboard) {
    start();
    startLocally();
    addBooks();
    savedReports();
    openReports();
    click("reportsSearch");
    // Rows show the table row's ring, the other controls the controls' ring.
    const auto step = [this] {
        key(Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        QQuickItem* rowRing = focused ? findQuickItem(focused, "rowFocusRing") : nullptr;
        EXPECT_TRUE(ringOnFocus() || (rowRing && rowRing->isVisible())) << "no ring on " << focusedName().toStdString();
        return focusedName();
    };
    EXPECT_EQ(step(), "reportKind_Profit & Loss");
    EXPECT_EQ(step(), "reportKind_Balance Sheet");
    QStringList walked;
    for (int i = 0; i < 20 && focusedName() != "savedReport_Monthly profit"; ++i) walked << step();
    ASSERT_EQ(focusedName(), "savedReport_Monthly profit") << walked.join(", ").toStdString();
    EXPECT_EQ(step(), "removeSavedReport");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("reportTitle"); }));
    EXPECT_EQ(text("reportTitle"), "Profit & Loss");

    // Tab reaches the buttons, the choices and the figures; Return on a figure drills it.
    QStringList reached;
    for (int i = 0; i < 40 && focusedName() != "figure_t-rev_0"; ++i) reached << step();
    ASSERT_EQ(focusedName(), "figure_t-rev_0") << reached.join(", ").toStdString();
    EXPECT_TRUE(reached.contains("saveReportButton"));
    EXPECT_TRUE(reached.contains("exportReportButton"));
    EXPECT_TRUE(reached.contains("printReportButton"));
    EXPECT_TRUE(reached.contains("periodSelect") || reached.contains("value")) << reached.join(", ").toStdString();
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("drillTitle"); }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("detailPanel"); }));

    // Escape closes the save sheet and stores nothing.
    click("saveReportButton");
    ASSERT_TRUE(waitUntil([this] { return shown("saveReportName"); }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("saveReportName"); }));
    EXPECT_EQ(books().currentBusiness().savedReports.size(), 2u);
}

class ReportsLayoutWindowTest : public ReportsWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(ReportsLayoutWindowTest, TheIndexTheComparedReportWithItsDrillAndTheGstOverview) {
    const QString size = QString::fromStdString(sizeName(GetParam()));
    startLocallyAt(GetParam());
    addBooks();
    savedReports();
    openReports();
    EXPECT_TRUE(shown("savedReport_Monthly profit"));
    EXPECT_TRUE(shown("savedReport_Sales by customer"));
    // Scrolled to the saved reports, as a person would to reach them.
    QQuickItem* index = item("reportsIndex");
    index->setProperty("contentY", std::max(0.0, index->property("contentHeight").toDouble() - index->height()));
    settle();
    platformShot("R-reports-index-" + size);

    click("savedReport_Monthly profit");
    ASSERT_TRUE(waitUntil([this] { return shown("reportTitle"); }));
    click("figure_t-rev_0");
    ASSERT_TRUE(waitUntil([this] { return shown("drillTitle"); }));
    platformShot("R-profit-and-loss-drill-" + size);

    click("sidebarRow_GST & Tax");
    ASSERT_TRUE(waitUntil([this] { return shown("gstTitle"); }));
    platformShot("R-gst-overview-" + size);

    // The settings: each label starts on its value's line and stays inside its own column.
    click("pill_Settings");
    ASSERT_TRUE(waitUntil([this] { return shown("gstSettings"); }));
    const QList<QQuickItem*> labels = visibleNamed("gstSettingLabel");
    const QList<QQuickItem*> values = visibleNamed("gstSettingValue");
    ASSERT_EQ(labels.size(), 5);
    ASSERT_EQ(values.size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        const std::string label = labels[i]->property("text").toString().toStdString();
        EXPECT_NEAR(inWindow(labels[i]).top(), inWindow(values[i]).top(), 0.5) << label;
        EXPECT_LE(labels[i]->property("contentWidth").toDouble(), labels[i]->width() + 0.5) << label;
        EXPECT_LE(inWindow(labels[i]).right(), inWindow(values[i]).left()) << label;
    }
    expectTextsWhole(item("gstSettings"), inWindow(item("gstSettings")), "GST settings");
    platformShot("R-gst-settings-" + size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReportsLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
