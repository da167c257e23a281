// The GST & Tax page: a quarter's figures, checklist, BAS rows and file, lines with filters and
// search, and the tax settings.
#include "app/reports/ReportsAppFixture.h"

#include "reports/GstPageModel.h"

namespace vorstel::testing {
namespace {

class GstPageModelTest : public ReportsAppFixture {
protected:
    static QStringList column(RowListModel* list, const char* role) {
        QStringList values;
        for (int i = 0; i < list->count(); ++i) values << list->value(i, role).toString();
        return values;
    }
};

TEST_F(GstPageModelTest, AQuarterWithNothingInIt) {
    GstPageModel gst(services);
    EXPECT_EQ(gst.tabs(), (QStringList{"Overview", "BAS", "Transactions", "History", "Settings"}));
    EXPECT_EQ(gst.periods().size(), 8);
    EXPECT_EQ(gst.periodLabel(), QString::fromUtf8("Oct\u2013Dec 2025"));
    EXPECT_EQ(gst.status(), "In progress");
    EXPECT_EQ(gst.due(), "Due 28 Jan 2026");
    // April to June, two quarters back (en_AU writes its month "Jun" or "June" as ICU has it).
    const QString april = gst.periods().value(2);
    EXPECT_TRUE(april.startsWith(QString::fromUtf8("Apr\u2013Jun"))) << april.toStdString();
    gst.setPeriodLabel(april);
    EXPECT_EQ(gst.periodLabel(), april);
    EXPECT_EQ(gst.status(), "Period ended");
    EXPECT_EQ(gst.due(), "Due 28 Jul 2025");

    EXPECT_EQ(gst.collected(), "$0");
    EXPECT_EQ(gst.credits(), "$0");
    EXPECT_EQ(gst.netTitle(), "Estimated GST payable");
    EXPECT_EQ(gst.netAmount(), "$0");
    EXPECT_EQ(column(gst.checklist(), "badge"),
              (QStringList{"Done", "Done", "Done", "Not tracked yet", "Not tracked yet"}));
    EXPECT_EQ(gst.resultsText(), "0 results");
    EXPECT_EQ(column(gst.basRows(), "meaning").last(), QString::fromUtf8("GST payable (1A \u2212 1B)"));
    EXPECT_EQ(gst.basCsv(), "Period," + april.toStdString() +
                                "\nG1 Total sales,0.0\n1A GST on sales,0.0\n1B GST on purchases,0.0\nNet GST,0.0\n");
    // Nothing to review: the row does nothing.
    gst.openCheck(0);
    EXPECT_EQ(gst.tabText(), "Overview");
}

TEST_F(GstPageModelTest, ARefundQuarterItsChecklistAndItsLines) {
    add("Design job", 1100, TransactionType::income, "Sales", sydney(2), 100);
    add("Laptop", 1650, TransactionType::expense, "Equipment", sydney(3), 150);
    add("Mystery", 20, TransactionType::expense, "", sydney(4));
    GstPageModel gst(services);
    EXPECT_EQ(gst.collected(), "$100");
    EXPECT_EQ(gst.credits(), "$150");
    EXPECT_EQ(gst.netTitle(), "Estimated GST refund");
    EXPECT_EQ(gst.netAmount(), "$50");
    EXPECT_EQ(column(gst.basRows(), "label"), (QStringList{"G1", "1A", "1B", "Net"}));
    EXPECT_EQ(column(gst.basRows(), "value"), (QStringList{"$1,100", "$100", "$150", "-$50"}));
    EXPECT_EQ(column(gst.basRows(), "meaning").last(), QString::fromUtf8("GST refundable (1A \u2212 1B)"));
    const std::string csv = gst.basCsv();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
    EXPECT_TRUE(csv.ends_with("\nNet GST,-50.0\n")) << csv;
    EXPECT_EQ(gst.basFileName(), QString::fromUtf8("BAS Oct\u2013Dec 2025.csv"));

    EXPECT_EQ(column(gst.checklist(), "badge").mid(0, 3), (QStringList{"1 to review", "1 to review", "2 to review"}));
    EXPECT_EQ(gst.resultsText(), "3 results");
    EXPECT_EQ(column(gst.lines(), "title"), (QStringList{"Mystery", "Laptop", "Design job"}));
    EXPECT_EQ(column(gst.lines(), "status"), (QStringList{"Uncategorised", "No receipt", "OK"}));
    EXPECT_EQ(column(gst.lines(), "type"), (QStringList{"Purchase", "Purchase", "Sale"}));

    gst.openCheck(1);
    EXPECT_EQ(gst.tabText(), "Transactions");
    EXPECT_EQ(gst.filterText(), "Needs attention");
    EXPECT_EQ(column(gst.lines(), "title"), (QStringList{"Mystery", "Laptop"}));
    gst.setFilterText("Sales");
    EXPECT_EQ(column(gst.lines(), "title"), (QStringList{"Design job"}));
    gst.setFilterText("All");
    gst.setSearch("LAP");
    EXPECT_EQ(column(gst.lines(), "title"), (QStringList{"Laptop"}));
    EXPECT_EQ(gst.resultsText(), "1 result");
    gst.setSearch("Manual");  // the source is not searched
    EXPECT_EQ(gst.resultsText(), "0 results");
}

TEST_F(GstPageModelTest, TaxSettingsAreShownAsTheyStand) {
    GstPageModel gst(services);
    EXPECT_EQ(column(gst.settingRows(), "value").mid(0, 4),
              (QStringList{"Not set", "10%", "Accrual (estimate)", "Quarterly"}));
    Business business = store().currentBusiness();
    business.abn = "51 824 753 556";
    business.customTaxRate = 0.125;
    StoreTestAccess{store()}.setCurrentBusiness(business);
    processEvents();
    EXPECT_EQ(column(gst.settingRows(), "value").mid(0, 2), (QStringList{"51 824 753 556", "13%"}));
}

TEST_F(GstPageModelTest, TheBasFileIsWrittenWhereChosenOrItsFailureSaid) {
    GstPageModel gst(services);
    gst.exportBas();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().suggestedName(), QString::fromUtf8("BAS Oct\u2013Dec 2025.csv"));
    const QUrl file = fileIn("bas.csv");
    services.files().answer(file);
    EXPECT_EQ(read(file), gst.basCsv());
    EXPECT_TRUE(gst.error().isEmpty());

    // Under a file, as if it were a folder: nothing is written, the reason names the path.
    std::ofstream(folder.path().toStdString() + "/plain") << "x";
    gst.writeBas(fileIn("plain/bas.csv"));
    EXPECT_TRUE(gst.error().startsWith("Couldn't save the file: ")) << gst.error().toStdString();
    EXPECT_TRUE(gst.error().contains(fileIn("plain").toLocalFile())) << gst.error().toStdString();
    EXPECT_EQ(read(fileIn("plain")), "x");
    gst.dismissError();
    EXPECT_TRUE(gst.error().isEmpty());
}

}  // namespace
}  // namespace vorstel::testing
