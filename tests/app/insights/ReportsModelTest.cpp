// The reports screen's rules over the books: the window's figures, the breakdown and rankings, the
// exports (made only when asked, the package off the GUI thread), and what a failed save or copy says.
#include "app/insights/InsightsFixture.h"

#include "capture/ReceiptStorageService.h"
#include "insights/BookLedger.h"
#include "insights/ReportsModel.h"
#include "reports/RecordsCsv.h"

#include "support/HeldSaveQueue.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// These tests drive the reports model as the page does: fill the books, pick a window, ask for an
// export, answer the file chooser and read the texts. Exports finish on workers and report back
// later, so a test waits with packaged() or ledgerDone() before it looks at a notice, an alert,
// the clipboard or a file. A chosen window governs the figures, lists and package, while the
// ledger covers every active transaction whatever the window.
class ReportsModelTest : public InsightsFixture {
protected:
    // Waits for the package being made to be done.
    static bool packaged(ReportsModel& reports) {
        // Gives up after 500 rounds, each sleeping 10 ms, so a stuck worker fails the test after
        // some five seconds instead of hanging it. Events are processed in every round because
        // results queued for this thread are delivered only while its event loop runs.
        for (int i = 0; i < 500 && reports.packaging(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        // One last pass delivers whatever the final step queued. The return value is false on a
        // time-out, so callers assert on it.
        processEvents();
        return !reports.packaging();
    }
};

TEST_F(ReportsModelTest, EmptyBooksShowZerosAndTheirEmptyTextsAndTheLedgerIsItsHeader) {
    ReportsModel reports(services);
    EXPECT_EQ(reports.periods(), QStringList({"Day", "Week", "Fortnight", "Month", "Year"}));
    // The period is an index into periods(), so 3 is "Month".
    EXPECT_EQ(reports.period(), 3) << "Month first";
    EXPECT_EQ(reports.moneyIn(), "$0");
    EXPECT_EQ(reports.moneyOut(), "$0");
    EXPECT_EQ(reports.net(), "+$0");
    EXPECT_EQ(reports.comparison(), "No expenses recorded across either period.");
    EXPECT_TRUE(reports.categories().isEmpty());
    EXPECT_TRUE(reports.clients().isEmpty());
    EXPECT_TRUE(reports.suppliers().isEmpty());

    reports.copyLedger();
    ASSERT_TRUE(ledgerDone(reports));
    ASSERT_EQ(clipboard.copied.size(), 1);
    // Trimming removes the line end, leaving the header alone to compare.
    EXPECT_EQ(clipboard.copied.front().trimmed().toStdString(), kTransactionsCsvHeader);
    EXPECT_EQ(reports.notice(), "The ledger is on the clipboard.");
}

TEST_F(ReportsModelTest, TheWindowsFiguresBreakdownAndRankings) {
    // The expenses add up to 112.60. Shares are worked out from exact amounts, not from the
    // rounded texts: 32.60 / 112.60 gives 29.0%, whereas 33 / 113 would give 29.2%.
    std::vector<Transaction> list{out("Landlord", 50, "Rent"), out("Fuel Co", 30, "Fuel"), out("Cafe", 32.60, "Food")};
    // Seven clients, "Acme" and "acme" among them, of 1…7 dollars.
    const char* clients[] = {"Acme", "acme", "Bell", "Cole", "Dunn", "Eton", "Fay"};
    for (int i = 0; i < 7; ++i) list.push_back(in(clients[i], i + 1));
    books(list);
    ReportsModel reports(services);
    EXPECT_EQ(reports.moneyIn(), "$28");
    EXPECT_EQ(reports.moneyOut(), "$113");
    EXPECT_EQ(reports.net(), "-$85");
    EXPECT_EQ(column(reports.categories(), "category"), QStringList({"Rent", "Food", "Fuel"}));
    EXPECT_EQ(column(reports.categories(), "amount"), QStringList({"$50", "$33", "$30"}));
    EXPECT_EQ(column(reports.categories(), "share"),
              QStringList({"44.4% of expenses", "29.0% of expenses", "26.6% of expenses"}));
    // Five clients are kept, so the 1 of "Acme" and the 2 of "acme" both drop out. Merged they
    // would reach 3, tie with Bell and, having appeared first, take its place.
    EXPECT_EQ(column(reports.clients(), "name"), QStringList({"Fay", "Eton", "Dunn", "Cole", "Bell"}));
    EXPECT_EQ(column(reports.clients(), "amount"), QStringList({"+$7", "+$6", "+$5", "+$4", "+$3"}));
    // Suppliers carry a minus and clients a plus, while the category amounts above have no sign.
    EXPECT_EQ(column(reports.suppliers(), "amount"), QStringList({"-$50", "-$33", "-$30"}));
}

TEST_F(ReportsModelTest, ShareTextsAndTheNetSign) {
    books({out("a", 50, "Rent"), out("b", 30, "Fuel"), out("c", 20, "Food"), in("d", 87.40)});
    ReportsModel reports(services);
    EXPECT_EQ(column(reports.categories(), "share"),
              QStringList({"50.0% of expenses", "30.0% of expenses", "20.0% of expenses"}));
    EXPECT_EQ(reports.net(), "-$13") << "a net of -12.60";
    // The books are replaced under a living model, which must follow them without being built
    // again. Equal sums in and out give a plain zero with a plus.
    books({in("a", 12.60), out("b", 12.60, "Rent")});
    EXPECT_EQ(reports.net(), "+$0");
}

TEST_F(ReportsModelTest, AnotherWindowChangesAllButTheComparisonAndTheLedger) {
    // The year window takes in the two March records, making 1000 + 250 in and 800 + 300 out. The
    // 2024 record lies outside every window and shows up only in the ledger.
    books({out("Landlord", 800, "Rent"), in("Acme", 1000), out("Printer", 300, "Office", sydney(20, 9, 3)),
           in("Bell", 250, "Sales", sydney(2, 9, 3)), out("Old year", 99, "Rent", sydney(2, 9, 6, 2024))});
    ReportsModel reports(services);
    // The spy is attached before the first copy, so the count of one below also shows that copying
    // the ledger does not announce changed figures.
    QSignalSpy changed(&reports, &ReportsModel::changed);
    const QString comparison = reports.comparison();
    // This copy, made with the month showing, is the baseline for the one made with the year
    // showing.
    reports.copyLedger();
    ASSERT_TRUE(ledgerDone(reports));
    EXPECT_EQ(reports.moneyOut(), "$800");
    EXPECT_EQ(column(reports.categories(), "category"), QStringList({"Rent"}));
    EXPECT_EQ(reports.packageName(), "Vorstel_Month_Accountant_Package.zip");

    reports.setPeriod(4);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reports.moneyIn(), "$1250");
    EXPECT_EQ(reports.moneyOut(), "$1100");
    EXPECT_EQ(reports.net(), "+$150");
    EXPECT_EQ(column(reports.categories(), "category"), QStringList({"Rent", "Office"}));
    EXPECT_EQ(column(reports.clients(), "name"), QStringList({"Acme", "Bell"}));
    EXPECT_EQ(column(reports.suppliers(), "name"), QStringList({"Landlord", "Printer"}));
    EXPECT_EQ(reports.packageName(), "Vorstel_Year_Accountant_Package.zip");
    EXPECT_EQ(reports.comparison(), comparison);
    reports.copyLedger();
    ASSERT_TRUE(ledgerDone(reports));
    ASSERT_EQ(clipboard.copied.size(), 2);
    EXPECT_EQ(clipboard.copied[1], clipboard.copied[0]);
    EXPECT_TRUE(clipboard.copied[0].contains("Old year")) << "the ledger is every active transaction";

    // Valid indexes run from 0 to 4. Anything outside is ignored and the current window stays.
    reports.setPeriod(7);
    reports.setPeriod(-1);
    EXPECT_EQ(reports.period(), 4) << "no such window";
}

TEST_F(ReportsModelTest, ACategoryRowOpensItsEntriesOfTheWindow) {
    books({out("Landlord", 800, "Rent", sydney(1)), out("Storage", 50, "Rent", sydney(8)), out("Fuel Co", 30, "Fuel"),
           out("Last month", 700, "Rent", sydney(3, 9, 11))});
    ReportsModel reports(services);
    // The same call opens and closes a row: a first call with a name opens it, and a second call
    // with that name closes it.
    reports.toggleCategory("Rent");
    EXPECT_EQ(reports.openCategory(), "Rent");
    // Entries come newest first, not largest first: Storage's 50 on the 8th stands above
    // Landlord's 800 on the 1st. The November rent belongs to the category but not to the window.
    EXPECT_EQ(column(reports.openEntries(), "title"), QStringList({"Storage", "Landlord"}));
    EXPECT_EQ(column(reports.openEntries(), "date"), QStringList({"8 Dec", "1 Dec"}));
    EXPECT_EQ(column(reports.openEntries(), "amount"), QStringList({"$50", "$800"}));
    reports.toggleCategory("Rent");
    EXPECT_TRUE(reports.openEntries().isEmpty());
    reports.toggleCategory("Fuel");
    reports.setPeriod(4);
    EXPECT_EQ(reports.openCategory(), "") << "another window closes the row";
}

TEST_F(ReportsModelTest, ThePackageIsMadeOnlyWhenAskedOffTheGuiThreadIntoTheChosenFile) {
    books({out("Landlord", 800, "Rent"), in("Acme", 1000)});
    ReportsModel reports(services);
    // Showing the screen (every property read, the window changed) makes nothing anywhere.
    (void)reports.categories();
    reports.setPeriod(4);
    reports.setPeriod(3);
    EXPECT_TRUE(savedNames().empty());
    EXPECT_TRUE(reports.packageLine().contains("profit-and-loss statement as a PDF"));
    EXPECT_TRUE(reports.packageLine().contains("CSV ledger"));

    // Asking only opens the chooser. The work starts once a file has been answered.
    reports.savePackage();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().mode(), FileChooser::SaveFile);
    EXPECT_EQ(services.files().suggestedName(), "Vorstel_Month_Accountant_Package.zip");
    // Attached before the answer so that it sees both the start and the end of the work, hence at
    // least two signals.
    QSignalSpy busy(&reports, &ReportsModel::packagingChanged);
    services.files().answer(fileIn("For the accountant.zip"));
    EXPECT_TRUE(reports.packaging()) << "the package is made on a worker; the call returns at once";
    EXPECT_EQ(reports.packageProgress(), QString::fromUtf8("Making the package\u2026"));
    // Asked before any event is processed, so the first package is still under way and the chooser
    // must stay shut.
    reports.savePackage();
    EXPECT_FALSE(services.files().asking()) << "one package at a time";
    ASSERT_TRUE(packaged(reports));
    EXPECT_GE(busy.count(), 2);
    EXPECT_EQ(reports.alertTitle(), "");
    // Comparing the whole folder listing also catches any temporary file left beside the package.
    EXPECT_EQ(savedNames(), std::vector<std::string>{"For the accountant.zip"}) << "no staging left behind";
    const std::string zip = contents(folder() / "For the accountant.zip");
    // Zip files begin with the letters PK, and they store entry names uncompressed. That is why
    // the names can be searched for in the raw bytes although the contents may be packed.
    EXPECT_EQ(zip.substr(0, 2), "PK");
    EXPECT_NE(zip.find("01_Itemized_Ledger_Month.csv"), std::string::npos);
    EXPECT_NE(zip.find("02_Profit_and_Loss_Month.pdf"), std::string::npos) << "the window's statement, printed";
    EXPECT_EQ(reports.notice(), "Saved to " + QString::fromStdString((folder() / "For the accountant.zip").string()));
}

TEST_F(ReportsModelTest, ThePackageCountsTheReceiptsItReadsAndHoldsThem) {
    QTemporaryDir receiptsFolder;
    ReceiptStorageService receipts(receiptsFolder.path().toStdString());
    // A separate set of services is built here to hand the model a receipt store of its own, kept
    // in a temporary folder.
    ScreenServices withReceipts(bridge, session->clock(), calendar(), "en_AU", session->settings(),
                                session->learningMemory(), &receipts);
    std::vector<Transaction> list;
    for (int i = 0; i < 3; ++i) {
        Transaction paid = out("Receipt " + std::to_string(i), 10 + i, "Supplies");
        paid.documentAttachmentUrl = receipts.saveReceiptData("picture " + std::to_string(i), Uuid::random());
        // The attachment must really have been stored; otherwise the count of three below would
        // fail for the wrong reason.
        ASSERT_TRUE(paid.documentAttachmentUrl);
        list.push_back(paid);
    }
    // Four transactions but three receipts: the progress must count attachments, not records.
    list.push_back(out("No receipt", 5, "Supplies"));
    books(list);

    ReportsModel reports(withReceipts);
    QStringList seen;
    // The progress text is short-lived, so it is noted at every signal. Only the first, the full
    // count and the final empty text are checked, which leaves the steps between them free.
    QObject::connect(&reports, &ReportsModel::packagingChanged, &reports, [&] { seen << reports.packageProgress(); });
    // Goes straight to building with a given file and skips the chooser.
    reports.buildPackage(fileIn("Package.zip"));
    ASSERT_TRUE(packaged(reports));
    EXPECT_EQ(seen.first(), "Reading receipts: 0 of 3");
    EXPECT_TRUE(seen.contains("Reading receipts: 3 of 3")) << seen.join(" | ").toStdString();
    EXPECT_EQ(seen.last(), "") << "done";
    const std::string zip = contents(folder() / "Package.zip");
    EXPECT_NE(zip.find("Receipts/"), std::string::npos);
    EXPECT_NE(zip.find("Receipt_2"), std::string::npos);
}

TEST_F(ReportsModelTest, AFailedSaveOrCopySaysWhyAndChangesNothing) {
    books({out("Landlord", 800, "Rent")});
    const auto before = store().transactions().size();
    ReportsModel reports(services);
    // The folder "missing" is never created, so writing there has to fail.
    const QUrl nowhere = fileIn("missing/Ledger.csv");

    reports.saveLedger();
    EXPECT_EQ(services.files().suggestedName(), "Vorstel-Ledger-Export.csv");
    services.files().answer(nowhere);
    ASSERT_TRUE(ledgerDone(reports));
    EXPECT_EQ(reports.alertTitle(), "Couldn't Save");
    EXPECT_TRUE(reports.alertMessage().endsWith("Your books are unchanged.")) << reports.alertMessage().toStdString();
    reports.closeAlert();
    EXPECT_EQ(reports.alertTitle(), "");

    // This failure is known at once: the alert is up and packaging is already over without any
    // wait, unlike the ledger's, which comes back from its worker.
    reports.buildPackage(fileIn("missing/Package.zip"));
    EXPECT_FALSE(reports.packaging());
    EXPECT_EQ(reports.alertTitle(), "Couldn't Save");
    reports.closeAlert();

    clipboard.refuses = true;
    reports.copyLedger();
    ASSERT_TRUE(ledgerDone(reports));
    EXPECT_EQ(reports.alertTitle(), "Couldn't Copy");
    EXPECT_EQ(reports.alertMessage(), "The ledger could not be put on the clipboard. Your books are unchanged.");
    // Neither the two failed saves nor the refused copy may leave anything in the folder.
    EXPECT_TRUE(savedNames().empty());
    EXPECT_EQ(store().transactions().size(), before);

    // A good save after the failures shows that the model is not left busy by them. The clipboard
    // still refuses, which has no bearing on a file.
    reports.saveLedger();
    services.files().answer(fileIn("Ledger.csv"));
    ASSERT_TRUE(ledgerDone(reports));
    EXPECT_EQ(reports.notice(), "Saved to " + fileIn("Ledger.csv").toLocalFile());
    EXPECT_EQ(contents(folder() / "Ledger.csv").substr(0, kTransactionsCsvHeader.size()), kTransactionsCsvHeader);
    EXPECT_NE(contents(folder() / "Ledger.csv").find("Landlord"), std::string::npos);
}

// The ledger is taken from the books when the place is chosen, then built and written on the ledger
// worker: while the worker is held the screen says it is saving and starts no second save, a copy
// asked meanwhile follows the save, and a change made after both were asked is in neither.
TEST_F(ReportsModelTest, TheLedgerIsTakenWhenThePlaceIsChosenAndWrittenOnTheWorker) {
    books({out("Landlord", 800, "Rent")});
    ReportsModel reports(services);
    // Holds the very queue the model uses for ledger work, so the states in between can be checked
    // without racing the worker.
    HeldSaveQueue held(bookLedgerWork());
    reports.saveLedger();
    services.files().answer(fileIn("Ledger.csv"));
    EXPECT_TRUE(reports.saving());
    reports.saveLedger();
    EXPECT_FALSE(services.files().asking()) << "a second save while the first is under way";
    reports.copyLedger();
    // Replaces the books while both jobs wait. A ledger read only when its job runs would contain
    // "Later".
    books({out("Landlord", 800, "Rent"), out("Later", 5, "Food")});
    EXPECT_FALSE(std::filesystem::exists(folder() / "Ledger.csv"));

    held.letGo();
    ASSERT_TRUE(ledgerDone(reports));
    EXPECT_EQ(reports.alertTitle(), "");
    // Save and copy each set the same notice, so the text left standing shows which one finished
    // last.
    EXPECT_EQ(reports.notice(), "The ledger is on the clipboard.") << "the copy came last";
    const std::string csv = contents(folder() / "Ledger.csv");
    EXPECT_NE(csv.find("Landlord"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("Later"), std::string::npos) << "taken before the change";
    ASSERT_EQ(clipboard.copied.size(), 1) << "the copy asked while the save was under way";
    // The file and the clipboard must hold identical text, so unlike the first test nothing is
    // trimmed here.
    EXPECT_EQ(clipboard.copied.front().toStdString(), csv);
    EXPECT_EQ(savedNames(), std::vector<std::string>({"Ledger.csv"})) << "nothing left beside it";
}

}  // namespace
}  // namespace vorstel::testing
