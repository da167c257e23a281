// The Reports page's index: the kinds narrowed by the search, the saved reports, opening and
// removing them, and the reports the assistant asks for.
#include "app/reports/ReportsAppFixture.h"

#include "reports/ReportsIndexModel.h"
#include "store/settings/SettingsOperations.h"

namespace vorstel::testing {
namespace {

// Drives a ReportsIndexModel directly, with no window, over the fixture's in-memory store, shell
// and coordinator. Changes reach the index by two routes: SettingsOperations writes to the store,
// after which a test runs processEvents() before reading the index, and the coordinator hands over
// a requested report, which the index takes up without that step. What is checked is the index's
// lists and the single page it holds, which is null until a report is opened and null again after
// back(). Kinds travel as plain strings, so a saved or requested report can name one the index
// doesn't know.
class ReportsIndexModelTest : public ReportsAppFixture {
protected:
    QStringList titles(const ReportsIndexModel& index) const {
        QStringList shown;
        for (const QVariantMap& row : const_cast<ReportsIndexModel&>(index).kindList()->rows())
            shown << row.value("title").toString();
        return shown;
    }
    SavedReport saved(std::string name, std::string kind, ReportPeriod period = ReportPeriod::thisMonth) {
        SavedReport report;
        report.name = std::move(name);
        report.kind = std::move(kind);
        report.period = period;
        return report;
    }
};

TEST_F(ReportsIndexModelTest, TheSearchNarrowsTheKindsAndTheirGroups) {
    ReportsIndexModel index(services, shell.get());
    // The lists are compared whole, so the order of the rows and groups is checked along with
    // their names.
    EXPECT_EQ(titles(index), (QStringList{"Profit & Loss", "Balance Sheet", "Cash Flow", "Cash Summary", "Sales",
                                          "Expenses", "Aged Receivables", "Aged Payables", "Trial Balance",
                                          "General Ledger", "GST", "Bank Reconciliation", "Account Transactions"}));
    EXPECT_EQ(index.shownGroups(), (QStringList{"Financial statements", "Sales & spending", "Accounting & tax"}));

    struct Case {
        QString search;
        QStringList kinds;
        QStringList groups;
    };
    // "owe" stands in none of the three titles it finds, so the search has to look beyond the
    // title. A group goes once none of its kinds match: "owe" leaves out "Accounting & tax", and
    // "zzz" leaves no group at all.
    const std::vector<Case> cases{
        {"owe", {"Balance Sheet", "Aged Receivables", "Aged Payables"}, {"Financial statements", "Sales & spending"}},
        {"gst", {"GST"}, {"Accounting & tax"}},
        {"zzz", {}, {}},
    };
    // One index runs through the searches in turn, so each must start from the full list: "gst"
    // would find nothing among the rows "owe" left.
    for (const Case& c : cases) {
        index.setSearch(c.search);
        EXPECT_EQ(titles(index), c.kinds) << c.search.toStdString();
        EXPECT_EQ(index.shownGroups(), c.groups) << c.search.toStdString();
    }
    // Every description holds a space.
    index.setSearch(" ");
    EXPECT_EQ(titles(index).size(), 13);
}

// In VAT books the tax report is listed as the book's tax, as its page is titled, found by that
// word, and still opens from its row; switching the country back renames it at once.
TEST_F(ReportsIndexModelTest, TheTaxReportIsListedByTheBooksOwnTax) {
    // Made before the country changes, so the rows must follow the store while the index lives.
    ReportsIndexModel index(services, shell.get());
    Business business = store().currentBusiness();
    business.country = "United Kingdom";
    ASSERT_TRUE(SettingsOperations(store()).updateBusiness(business).ok());
    processEvents();
    const QStringList shown = titles(index);
    EXPECT_TRUE(shown.contains("VAT")) << shown.join(", ").toStdString();
    EXPECT_FALSE(shown.contains("GST")) << shown.join(", ").toStdString();
    for (const QVariantMap& row : index.kindList()->rows()) {
        EXPECT_FALSE(row.value("blurb").toString().contains("GST")) << row.value("title").toString().toStdString();
        if (row.value("title") == "VAT") {
            EXPECT_EQ(row.value("blurb").toString(), "VAT collected, credits and net, with the transactions.");
            // Only the wording changes with the country. The row's kind stays "GST", and that is
            // the key openKind() takes below.
            EXPECT_EQ(row.value("kind").toString(), "GST");
        }
    }
    index.setSearch("vat");
    EXPECT_EQ(titles(index), QStringList{"VAT"});
    shell->selectSection("Reports");
    index.openKind("GST");
    ASSERT_NE(index.page(), nullptr);
    EXPECT_EQ(index.page()->title(), "VAT") << "the page it opens has the same name";

    business.country = "Australia";
    ASSERT_TRUE(SettingsOperations(store()).updateBusiness(business).ok());
    processEvents();
    // The search has to change as well, since "vat" is still set from above.
    index.setSearch("gst");
    EXPECT_EQ(titles(index), QStringList{"GST"}) << "the row follows the country";
}

TEST_F(ReportsIndexModelTest, SavedReportsAreListedOpenedAndRemoved) {
    ReportsIndexModel index(services, shell.get());
    EXPECT_FALSE(index.hasSaved());
    SavedReport sales = saved("Quarter sales", "Sales", ReportPeriod::thisQuarter);
    sales.group = "Customer";
    ASSERT_TRUE(SettingsOperations(store()).saveReport(sales).ok());
    // The kind is spelled "Profit and Loss", not the listed "Profit & Loss", so it matches
    // nothing: the report is stored and listed, but its row has "opens" false.
    ASSERT_TRUE(SettingsOperations(store()).saveReport(saved("Old one", "Profit and Loss")).ok());
    processEvents();
    ASSERT_TRUE(index.hasSaved());
    ASSERT_EQ(index.savedList()->count(), 2);
    EXPECT_EQ(index.savedList()->value(0, "detail").toString(), QString::fromUtf8("Sales \u00b7 This quarter"));
    EXPECT_TRUE(index.savedList()->value(0, "opens").toBool());
    EXPECT_FALSE(index.savedList()->value(1, "opens").toBool());
    // A search that matches no kind leaves the saved reports listed.
    index.setSearch("zzz");
    EXPECT_EQ(index.savedList()->count(), 2);

    // An unknown kind opens nothing but can be removed.
    index.openSaved(index.savedList()->value(1, "reportId").toString());
    EXPECT_EQ(index.page(), nullptr);
    // Removal goes by the report's id, not its row. The sales report is then the only one left,
    // still at row 0.
    index.removeSaved(index.savedList()->value(1, "reportId").toString());
    processEvents();
    EXPECT_EQ(index.savedList()->count(), 1);

    index.openSaved(index.savedList()->value(0, "reportId").toString());
    ASSERT_NE(index.page(), nullptr);
    EXPECT_EQ(index.page()->reportKind(), ReportKind::sales);
    EXPECT_EQ(index.page()->periodText(), "This quarter");
    EXPECT_EQ(index.page()->groupName(), "Customer");

    index.back();
    EXPECT_EQ(index.page(), nullptr);
    index.removeSaved(index.savedList()->value(0, "reportId").toString());
    processEvents();
    EXPECT_FALSE(index.hasSaved());
    // The store is checked too, so a report can't merely vanish from the list.
    EXPECT_TRUE(store().currentBusiness().savedReports.empty());
}

TEST_F(ReportsIndexModelTest, AReportRequestOpensOnArrivalAndWhenThePageAppears) {
    AppIntentCoordinator& coordinator = session->coordinator();
    // Waiting before the page is made.
    SavedReport first = saved("Cash Flow", "Cash Flow", ReportPeriod::lastMonth);
    coordinator.setRequestedReport(first);
    ReportsIndexModel index(services, shell.get());
    ASSERT_NE(index.page(), nullptr);
    EXPECT_EQ(index.page()->reportKind(), ReportKind::cashFlow);
    EXPECT_EQ(index.page()->periodText(), "Last month");
    // Taking the request clears it, so it isn't left to open a second time.
    EXPECT_FALSE(coordinator.requestedReport().has_value());

    // Another request for the same kind rebuilds the page with its own choices.
    ReportPageModel* before = index.page();
    // Moves the open page off the requested period, so a page that was merely kept would show
    // "Financial year" below.
    before->setPeriod("Financial year");
    coordinator.setRequestedReport(saved("Cash Flow", "Cash Flow", ReportPeriod::thisMonth));
    ASSERT_NE(index.page(), nullptr);
    // The old pointer is only compared here, not followed, because the request has replaced its
    // page.
    EXPECT_NE(index.page(), before);
    EXPECT_EQ(index.page()->periodText(), "This month");

    // An unknown kind is ignored and left waiting.
    coordinator.setRequestedReport(saved("Profits", "Profits"));
    EXPECT_EQ(index.page()->reportKind(), ReportKind::cashFlow);
    ASSERT_TRUE(coordinator.requestedReport().has_value());
    EXPECT_EQ(coordinator.requestedReport()->kind, "Profits");
}

TEST_F(ReportsIndexModelTest, GoingBackClosesTheDrillPanel) {
    addTwoMonths();
    ReportsIndexModel index(services, shell.get());
    shell->selectSection("Reports");
    index.openKind("Profit & Loss");
    ASSERT_NE(index.page(), nullptr);
    const ReportData& data = index.page()->data();
    const ReportRow* revenue = data.row("t-rev");
    ASSERT_NE(revenue, nullptr);
    // drillCell() takes a row number, not an id. Subtracting works because row() points into
    // data.rows itself; a pointer to a copy would give a meaningless number. Both data and revenue
    // belong to the page, so they are used only before back().
    const int row = int(revenue - data.rows.data());
    index.page()->drillCell(row, 0);
    // Open panel confirmed first; otherwise the checks after back() would pass even if the drill
    // had never opened.
    EXPECT_FALSE(shell->drill().isEmpty());
    EXPECT_TRUE(shell->hasDetail());
    index.back();
    EXPECT_TRUE(shell->drill().isEmpty());
    EXPECT_FALSE(shell->hasDetail());
}

}  // namespace
}  // namespace vorstel::testing
