// The GST & Tax page: a quarter's figures, checklist, BAS rows and file, lines with filters and
// search, and the tax settings.
#include "app/reports/ReportsAppFixture.h"

#include "reports/GstPageModel.h"
#include "reports/ReportPageModel.h"
#include "support/HeldSaveQueue.h"

namespace vorstel::testing {
namespace {

// Puts entries into the fixture's book, builds a GstPageModel over the same services and compares
// the texts the page would show. The fixture's entries are dated in December 2025, so the model
// opens on the October to December quarter without being given a period. A country is changed in
// the store before the model is built, so its words, rows and due date come from that country; the
// settings test instead changes the business under a live model and lets events run. An export
// passes through three stages: the page asks for a place, services.files() gives the answer, and a
// worker writes while exporting() stays true.
class GstPageModelTest : public ReportsAppFixture {
protected:
    // Gathers one role from the rows in their order, so a single list comparison covers the texts,
    // their order and the number of rows.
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
    // The status follows the clock as well as the quarter: the fixture's today lies inside October
    // to December, while the quarter chosen below has already ended.
    EXPECT_EQ(gst.status(), "In progress");
    // The December quarter is due on 28 February; the others on the 28th of the month after.
    EXPECT_EQ(gst.due(), "Due 28 Feb 2026");
    // April to June, two quarters back (en_AU writes its month "Jun" or "June" as ICU has it).
    const QString april = gst.periods().value(2);
    EXPECT_TRUE(april.startsWith(QString::fromUtf8("Apr\u2013Jun"))) << april.toStdString();
    // A period is chosen by its label, so the text read from periods() is handed back instead of a
    // literal, which could differ from ICU's month name and match nothing.
    gst.setPeriodLabel(april);
    EXPECT_EQ(gst.periodLabel(), april);
    EXPECT_EQ(gst.status(), "Period ended");
    EXPECT_EQ(gst.due(), "Due 28 Jul 2025");

    EXPECT_EQ(gst.collected(), "$0");
    EXPECT_EQ(gst.credits(), "$0");
    // A net of exactly 0 is worded as payable; the refund title needs credits above what was
    // collected, as in the next test.
    EXPECT_EQ(gst.netTitle(), "Estimated GST payable");
    EXPECT_EQ(gst.netAmount(), "$0");
    // The first three checks are counted from the entries, so with nothing outstanding they read
    // Done. The last two carry no count here.
    EXPECT_EQ(column(gst.checklist(), "badge"),
              (QStringList{"Done", "Done", "Done", "Not tracked yet", "Not tracked yet"}));
    EXPECT_EQ(gst.resultsText(), "0 results");
    EXPECT_EQ(column(gst.basRows(), "meaning").last(), QString::fromUtf8("GST payable (1A \u2212 1B)"));
    // The file writes bare numbers with at least one decimal, 0.0, where the page shows $0. The
    // period line reuses the label read above because its month name may vary.
    EXPECT_EQ(gst.basCsv(), "Period," + april.toStdString() +
                                "\nG1 Total sales,0.0\n1A GST on sales,0.0\n1B GST on purchases,0.0\nNet GST,0.0\n");
    // Nothing to review: the row does nothing.
    gst.openCheck(0);
    // With something outstanding, openCheck moves to the Transactions tab, so still being on
    // Overview shows that the call did nothing.
    EXPECT_EQ(gst.tabText(), "Overview");
}

TEST_F(GstPageModelTest, ARefundQuarterItsChecklistAndItsLines) {
    // The last argument is the GST inside the amount: 1,100 holds 100 and 1,650 holds 150. Mystery
    // gets neither GST nor a category, which makes it the uncategorised line below.
    add("Design job", 1100, TransactionType::income, "Sales", sydney(2), 100);
    add("Laptop", 1650, TransactionType::expense, "Equipment", sydney(3), 150);
    add("Mystery", 20, TransactionType::expense, "", sydney(4));
    GstPageModel gst(services);
    EXPECT_EQ(gst.collected(), "$100");
    EXPECT_EQ(gst.credits(), "$150");
    // 100 collected less 150 in credits is -50. The title carries the direction, so the amount
    // beside it drops its sign, while the Net row of the BAS and the CSV keep the minus.
    EXPECT_EQ(gst.netTitle(), "Estimated GST refund");
    EXPECT_EQ(gst.netAmount(), "$50");
    EXPECT_EQ(column(gst.basRows(), "label"), (QStringList{"G1", "1A", "1B", "Net"}));
    // G1 is the sale with its GST, 1,100, unlike box 6 of the VAT return further down, which
    // leaves the tax out.
    EXPECT_EQ(column(gst.basRows(), "value"), (QStringList{"$1,100", "$100", "$150", "-$50"}));
    EXPECT_EQ(column(gst.basRows(), "meaning").last(), QString::fromUtf8("GST refundable (1A \u2212 1B)"));
    const std::string csv = gst.basCsv();
    // Five line ends: the period, G1, 1A, 1B and the net, with the last line ended too.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
    EXPECT_TRUE(csv.ends_with("\nNet GST,-50.0\n")) << csv;
    EXPECT_EQ(gst.basFileName(), QString::fromUtf8("BAS Oct\u2013Dec 2025.csv"));

    EXPECT_EQ(column(gst.checklist(), "badge").mid(0, 3), (QStringList{"1 to review", "1 to review", "2 to review"}));
    EXPECT_EQ(gst.resultsText(), "3 results");
    // The lines come newest first, 4, 3 and 2 December, the reverse of the order they were added
    // in.
    EXPECT_EQ(column(gst.lines(), "title"), (QStringList{"Mystery", "Laptop", "Design job"}));
    EXPECT_EQ(column(gst.lines(), "status"), (QStringList{"Uncategorised", "No receipt", "OK"}));
    EXPECT_EQ(column(gst.lines(), "type"), (QStringList{"Purchase", "Purchase", "Sale"}));

    // Row 1 counts a single entry, yet opening it sets the wider Needs attention filter, which
    // lists both Mystery and Laptop.
    gst.openCheck(1);
    EXPECT_EQ(gst.tabText(), "Transactions");
    EXPECT_EQ(gst.filterText(), "Needs attention");
    EXPECT_EQ(column(gst.lines(), "title"), (QStringList{"Mystery", "Laptop"}));
    gst.setFilterText("Sales");
    EXPECT_EQ(column(gst.lines(), "title"), (QStringList{"Design job"}));
    gst.setFilterText("All");
    // The filter went back to All first, so the search alone narrows the list. LAP finds Laptop,
    // so case does not matter.
    gst.setSearch("LAP");
    EXPECT_EQ(column(gst.lines(), "title"), (QStringList{"Laptop"}));
    EXPECT_EQ(gst.resultsText(), "1 result");
    gst.setSearch("Manual");  // the source is not searched
    EXPECT_EQ(gst.resultsText(), "0 results");
}

TEST_F(GstPageModelTest, AUnitedKingdomBookSeesItsVatReturnInPounds) {
    Business business = store().currentBusiness();
    business.country = "United Kingdom";
    // The country has to be in the store before the entries are added, because an entry takes the
    // book's currency when it is recorded and the return counts pounds alone.
    StoreTestAccess{store()}.setCurrentBusiness(business);
    // Recorded in pounds, the book's currency.
    add("Design job", 1200, TransactionType::income, "Sales", sydney(2), 200);
    add("Laptop", 600, TransactionType::expense, "Equipment", sydney(3), 100);
    GstPageModel gst(services);
    EXPECT_EQ(gst.tabs(), (QStringList{"Overview", "VAT return", "Transactions", "History", "Settings"}));
    const QVariantMap words = gst.words();
    EXPECT_EQ(words.value("title").toString(), "VAT & Tax");
    EXPECT_EQ(words.value("prepare").toString(), "Prepare VAT return");
    EXPECT_EQ(words.value("collectedLabel").toString(), "VAT due on sales (box 1)");
    // Goes through the whole map, so an Australian term in any of its texts fails and the message
    // names the key. The match is case-sensitive.
    for (const auto& [key, value] : words.toStdMap())
        for (const char* word : {"BAS", "ATO", "GST", "Lodged"})
            EXPECT_FALSE(value.toString().contains(QLatin1String(word))) << key.toStdString() << ": " << word;
    // 200 due, 100 reclaimed, 100 to pay; one month and seven days after December: 7 February.
    EXPECT_EQ(gst.collected(), QString::fromUtf8("\u00a3200"));
    EXPECT_EQ(gst.netTitle(), "Estimated VAT payable");
    EXPECT_EQ(gst.netAmount(), QString::fromUtf8("\u00a3100"));
    EXPECT_EQ(gst.due(), "Due 7 Feb 2026");
    EXPECT_EQ(column(gst.basRows(), "label"),
              (QStringList{"Box 1", "Box 2", "Box 3", "Box 4", "Box 5", "Box 6", "Box 7", "Box 8", "Box 9"}));
    // Index 5 is box 6: the sale of 1,200 less its 200 of VAT. Index 6 is box 7: 600 less 100.
    EXPECT_EQ(column(gst.basRows(), "value").value(5), QString::fromUtf8("\u00a31,000"));
    EXPECT_EQ(column(gst.basRows(), "value").value(6), QString::fromUtf8("\u00a3500")) << "the bill, less its VAT";
    EXPECT_EQ(column(gst.checklist(), "title").value(1), "Expenses with VAT but no receipt");
    EXPECT_EQ(column(gst.settingRows(), "label").mid(0, 2), (QStringList{"CRN / VAT", "VAT rate"}));
    // The same call serves both countries; the tab it opens carries the country's own name for the
    // return.
    gst.prepareBas();
    EXPECT_EQ(gst.tabText(), "VAT return");
    EXPECT_EQ(gst.basFileName(), QString::fromUtf8("VAT return Oct\u2013Dec 2025.csv"));
    // Boxes 5 to 7 are searched for as one block, which checks their order and that nothing stands
    // between them.
    EXPECT_TRUE(gst.basCsv().find("\nBox 5 Net VAT to pay (box 3 \u2212 box 4),100.0\n"
                                  "Box 6 Total value of sales excluding VAT,1000.0\n"
                                  "Box 7 Total value of purchases excluding VAT,500.0\n") != std::string::npos)
        << gst.basCsv();
}

// Nepal's VAT and a state's sales tax fall due on dates the quarter does not give: the page says who
// sets them rather than showing one.
TEST_F(GstPageModelTest, AQuarterWhoseDueDateIsNotTheBooksToKnowSaysWhoSetsIt) {
    // Australia comes last to show that a dated quarter returns once the country does, so the
    // texts are chosen by country and not left over from the case before.
    const struct {
        const char* country;
        const char* due;
    } cases[] = {
        {"United States", "Due date set by your state"},
        {"Nepal", "Due date set by the IRD for your VAT filing period"},
        {"Australia", "Due 28 Feb 2026"},
    };
    for (const auto& c : cases) {
        Business business = store().currentBusiness();
        business.country = c.country;
        StoreTestAccess{store()}.setCurrentBusiness(business);
        // A new model for each country, so the test does not lean on a live page noticing the
        // change.
        GstPageModel gst(services);
        EXPECT_EQ(gst.due(), c.due) << c.country;
    }
}

TEST_F(GstPageModelTest, TaxSettingsAreShownAsTheyStand) {
    GstPageModel gst(services);
    // The business starts with no number and no rate of its own, so the rate shown is the
    // country's 10%.
    EXPECT_EQ(column(gst.settingRows(), "value").mid(0, 4),
              (QStringList{"Not set", "10%", "Accrual (estimate)", "Quarterly"}));
    Business business = store().currentBusiness();
    business.abn = "51 824 753 556";
    // The rate is stored as a fraction: 0.125 reads 12.5%, and rounding to a whole per cent would
    // lose the half.
    business.customTaxRate = 0.125;
    StoreTestAccess{store()}.setCurrentBusiness(business);
    // The model was built before this change, so the events must run before its rows are read
    // again.
    processEvents();
    EXPECT_EQ(column(gst.settingRows(), "value").mid(0, 2), (QStringList{"51 824 753 556", "12.5%"}))
        << "the rate as it stands, not rounded to a whole per cent";
}

TEST_F(GstPageModelTest, TheBasFileIsWrittenWhereChosenOrItsFailureSaid) {
    GstPageModel gst(services);
    // This call just asks for a place; the writing starts with the answer given below.
    gst.exportBas();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().suggestedName(), QString::fromUtf8("BAS Oct\u2013Dec 2025.csv"));
    const QUrl file = fileIn("bas.csv");
    services.files().answer(file);
    ASSERT_TRUE(eventsUntil([&] { return !gst.exporting(); }));
    EXPECT_EQ(read(file), gst.basCsv());
    EXPECT_TRUE(gst.error().isEmpty());

    // Under a file, as if it were a folder: nothing is written, the reason names the path.
    std::ofstream(folder.path().toStdString() + "/plain") << "x";
    // writeBas takes the place directly and skips the question, which lets the test aim at a path
    // that cannot be written.
    gst.writeBas(fileIn("plain/bas.csv"));
    ASSERT_TRUE(eventsUntil([&] { return !gst.exporting(); }));
    EXPECT_TRUE(gst.error().startsWith("Couldn't save the file: ")) << gst.error().toStdString();
    // The path of plain is the beginning of plain/bas.csv, so a message naming either one passes.
    EXPECT_TRUE(gst.error().contains(fileIn("plain").toLocalFile())) << gst.error().toStdString();
    EXPECT_EQ(read(fileIn("plain")), "x");
    gst.dismissError();
    EXPECT_TRUE(gst.error().isEmpty());
}

// The summary is written on the report export worker: while it is held the page says it is
// exporting and a second export asks nothing; the file comes once it is let go.
TEST_F(GstPageModelTest, TheBasFileIsWrittenOffTheWindowsThreadOnceAtATime) {
    GstPageModel gst(services);
    const QUrl file = fileIn("held.csv");
    std::optional<HeldSaveQueue> held;
    // The GST page shares the report pages' export queue, so that is the one held. The hold must
    // come before the export, or the file could be written before the checks run.
    held.emplace(ReportPageModel::exportWork());
    gst.exportBas();
    services.files().answer(file);
    EXPECT_TRUE(gst.exporting());
    // Runs whatever is waiting on the window's thread, so that the missing file below shows the
    // write has not happened there.
    processEvents();
    gst.exportBas();
    EXPECT_FALSE(services.files().asking()) << "a second export while the first is under way";
    EXPECT_FALSE(std::filesystem::exists(file.toLocalFile().toStdString()));

    held->letGo();
    ASSERT_TRUE(eventsUntil([&] { return !gst.exporting(); }));
    EXPECT_TRUE(gst.error().isEmpty()) << gst.error().toStdString();
    EXPECT_EQ(read(file), gst.basCsv());
}

}  // namespace
}  // namespace vorstel::testing
