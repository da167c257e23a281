// The first run and backup files in the real window, as a new or returning person meets them:
// "Start locally", the first-run sheet to "Go to Home"; a backup file handed over by a second start,
// its recovery-key prompt and its confirmation; the start screen's offer of the newest backup.
#include "BackupFiles.h"
#include "DesktopAppFixture.h"
#include "finance/FinancialTools.h"
#include "kit/JsonCoding.h"
#include "store/WidgetDataManager.h"
#include "store/WidgetSnapshot.h"
#include "store/transactions/TransactionOperations.h"

#include "shell/SingleInstance.h"

#include <QFile>
#include <QUuid>
#include <QWheelEvent>

#include <fstream>
#include <sstream>

namespace vorstel::testing {
namespace {

class FirstRunWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    // Sealed backups need a device key: the secret file beside the books holds it.
    FirstRunWindowTest() { qputenv("VORSTEL_SECRET_STORE", "file"); }
    ~FirstRunWindowTest() override { qunsetenv("VORSTEL_SECRET_STORE"); }

    QString shot(const char* what) const { return QStringLiteral("%1-%2").arg(what, sizeName(GetParam()).c_str()); }
    QString textOf(const QString& name) const {
        QQuickItem* found = anywhere(name);
        return found ? found->property("text").toString() : QString();
    }
    bool enabled(const QString& name) const {
        QQuickItem* found = anywhere(name);
        return found && found->isEnabled();
    }
    // The title of the step the first-run sheet shows whole (not one fading in or out).
    QString stepTitle() const {
        for (QQuickItem* title : visibleNamed("firstRunTitle")) {
            bool whole = true;
            for (QQuickItem* at = title; at && whole; at = at->parentItem()) whole = at->opacity() == 1;
            if (whole) return title->property("text").toString();
        }
        return {};
    }
    bool showsStep(const QString& title) const {
        return waitUntil([&] { return stepTitle() == title; });
    }
    // A page step's heading and content sit in the middle of the sheet: the flexible space above
    // them and the one below share what is left.
    void expectCentred(const char* step) const {
        QQuickItem* page = anywhere(QString::fromLatin1(step));
        ASSERT_NE(page, nullptr) << step;
        const QList<QQuickItem*> parts = page->childItems();
        ASSERT_GE(parts.size(), 3) << step;
        EXPECT_GT(parts.back()->height(), 40) << step;
        EXPECT_NEAR(parts.front()->height(), parts.back()->height(), 1) << step;
    }

    // The first two steps: the business's name, then the statement file `file` of the home folder
    // chosen in the import sheet, until its review shows.
    void nameAndChooseStatement(const QString& name, const QString& file) {
        ASSERT_TRUE(waitUntil([&] { return anywhere("businessNameField") != nullptr; })) << logText();
        type(name);
        clickAnywhere("firstRunNameContinue");
        ASSERT_TRUE(showsStep("Show me where your money goes.")) << stepTitle().toStdString();
        clickAnywhere("firstRunChooseFile");
        ASSERT_TRUE(waitUntil([&] { return anywhere("importSheet") != nullptr; })) << logText();
        settle();
        clickAnywhere("chooseStatementButton");
        QObject* dialog = openedFileDialog("fileChooserLoader");
        ASSERT_NE(dialog, nullptr);
        ASSERT_NO_FATAL_FAILURE(chooseFile(dialog, home.path(), file));
        ASSERT_TRUE(waitUntil([&] { return anywhere("importReview") != nullptr; })) << logText();
        settle();
    }

    // "Acme": the Paper, Ink and Cable expenses, saved at 12 Dec 2025 9:00.
    static AccountingSyncPayload acme() {
        const Date saved = Date::fromReferenceSeconds(787'183'200);
        std::vector<Transaction> expenses;
        for (const auto& [title, amount] : {std::pair{"Paper", 12.5}, {"Ink", 30.0}, {"Cable", 5.0}}) {
            Transaction t;
            t.id = Uuid::random();
            t.title = title;
            t.amount = amount;
            t.type = TransactionType::expense;
            t.category = "Supplies";
            t.date = saved;
            expenses.push_back(t);
        }
        return backupOf(std::move(expenses), {}, "Acme", saved);
    }
};

TEST_P(FirstRunWindowTest, ANewUserGoesThroughTheFirstRunToHomeAndItStaysDone) {
    ASSERT_NO_FATAL_FAILURE(start());
    window->resize(GetParam().width, GetParam().height);
    settle();
    ASSERT_NO_FATAL_FAILURE(startLocallyIntoFirstRun());
    ASSERT_TRUE(waitUntil([&] { return anywhere("firstRunSheet") != nullptr; })) << logText();
    EXPECT_EQ(anywhere("firstRunSheet")->width(), 520);
    EXPECT_EQ(anywhere("firstRunSheet")->height(), 680);

    // The name: "Continue" waits for one; Return in the field does not move on; Escape never closes.
    EXPECT_EQ(stepTitle(), "What's your business called?");
    EXPECT_EQ(focusedName(), "businessNameField");
    EXPECT_EQ(anywhere("businessNameField")->property("placeholderText").toString(), "Business name");
    EXPECT_FALSE(enabled("firstRunNameContinue"));
    type("  ");
    EXPECT_FALSE(enabled("firstRunNameContinue"));
    type("Acme Co  ");
    EXPECT_TRUE(enabled("firstRunNameContinue"));
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    settle();
    EXPECT_EQ(stepTitle(), "What's your business called?");
    ASSERT_NE(anywhere("firstRunSheet"), nullptr);
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("first-run-name")));
    expectCentred("firstRunNameStep");
    EXPECT_EQ(tabWalk(1), QStringList({"firstRunNameContinue"}));
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(app->session()->store().currentBusiness().name, "Acme Co");
    EXPECT_EQ(app->session()->settings().textValue("vorstel_biz_name"), "Acme Co");

    // The statement: the import sheet opens over the first run; closing it after entries came in
    // shows the books so far.
    EXPECT_TRUE(showsStep("Show me where your money goes.")) << stepTitle().toStdString();
    EXPECT_EQ(focusedName(), "firstRunChooseFile");
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("first-run-numbers")));
    expectCentred("firstRunNumbersStep");
    EXPECT_EQ(tabWalk(1), QStringList({"firstRunSkip"}));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return anywhere("importSheet") != nullptr; })) << logText();
    addExpense("Officeworks paper", 50);
    Transaction sale;
    sale.id = Uuid::random();
    sale.title = "Harbour Cafe";
    sale.amount = 1234.56;
    sale.type = TransactionType::income;
    sale.category = "Sales";
    sale.date = app->session()->clock().now();
    ASSERT_TRUE(TransactionOperations(app->session()->store()).addTransaction(sale));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return anywhere("importSheet") == nullptr; })) << logText();
    settle();
    EXPECT_TRUE(showsStep("Here's Acme Co so far.")) << stepTitle().toStdString();
    QStringList amounts;
    for (QQuickItem* amount : visibleNamed("figureAmount")) amounts << amount->property("text").toString();
    EXPECT_EQ(amounts, QStringList({"$1,235", "$50"}));
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("first-run-payoff")));
    clickAnywhere("firstRunPayoffContinue");

    // The warning: nine still orbs appear one after another; only "Go to Home" leaves.
    settle(1600);
    EXPECT_EQ(textOf("firstRunWarningTitle"), "Your money lives on this computer.");
    // Logging out writes a safety copy the start screen offers back: the warning says so.
    EXPECT_EQ(textOf("firstRunWarningText"),
              "Before you ever <b>log out</b>, export a backup from Settings. Logging out clears the books from this "
              "computer but first saves a safety copy, which the start screen offers to restore.");
    const QList<QQuickItem*> orbs = visibleNamed("firstRunOrb");
    ASSERT_EQ(orbs.size(), 9);
    EXPECT_EQ(orbs.front()->childItems().front()->property("state").toString(), "working");
    EXPECT_EQ(orbs.back()->childItems().front()->property("state").toString(), "shaping");
    for (QQuickItem* orb : orbs) {
        EXPECT_EQ(orb->childItems().front()->property("breathing").toBool(), false);
        EXPECT_DOUBLE_EQ(orb->childItems().front()->opacity(), 1);
    }
    EXPECT_EQ(focusedName(), "firstRunGoHome");
    key(Qt::Key_Escape);
    ASSERT_NE(anywhere("firstRunSheet"), nullptr);
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("first-run-warning")));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return anywhere("firstRunSheet") == nullptr; })) << logText();
    EXPECT_FALSE(app->session()->settings().boolValue("vorstel_first_run_pending").value_or(true));

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    settle();
    EXPECT_EQ(anywhere("firstRunSheet"), nullptr);
    ASSERT_TRUE(app->session()->auth().currentBusiness());
    EXPECT_EQ(app->session()->auth().currentBusiness()->name, "Acme Co");
}

// A new business's first statement through the first-run sheet: its running balance starts the
// books' cash, so the cash the books show is the cash the bank shows; its rows read as a person
// would name and file them, and the first day has no spending "higher than usual".
TEST_P(FirstRunWindowTest, TheFirstStatementStartsTheCashWhereTheBankHasIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    window->resize(GetParam().width, GetParam().height);
    settle();
    ASSERT_NO_FATAL_FAILURE(writeHomeFile("december.csv",
                                          "Date,Description,Debit,Credit,Balance\n"
                                          "02/12/2025,\"BUNNINGS 123 SYDNEY\",84.50,,1915.50\n"
                                          "03/12/2025,\"Transfer from J SMITH inv 1001\",,1200.00,3115.50\n"
                                          "05/12/2025,\"SHELL COLES EXPRESS\",62.10,,3053.40\n"
                                          "09/12/2025,\"TELSTRA BILL\",89.00,,2964.40\n"
                                          "11/12/2025,\"REECE PLUMBING SUPPLIES\",412.35,,2552.05\n"
                                          "12/12/2025,\"ATO PAYMENT\",1500.00,,1052.05\n"));

    ASSERT_NO_FATAL_FAILURE(startLocallyIntoFirstRun());
    ASSERT_NO_FATAL_FAILURE(nameAndChooseStatement("Harbour Plumbing", "december.csv"));

    // The rows scroll by the mouse wheel, though the import sheet lies over the first-run sheet.
    QQuickItem* rows = anywhere("importRows");
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->property("contentHeight").toDouble(), rows->height()) << "the rows must overflow here";
    const double topAt = rows->property("contentY").toDouble();
    const QPointF over = rows->mapToScene(QPointF(rows->width() / 2, rows->height() / 2));
    QWheelEvent wheel(over, window->mapToGlobal(over.toPoint()), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    EXPECT_TRUE(waitUntil([&] { return rows->property("contentY").toDouble() > topAt + 40; }))
        << rows->property("contentY").toDouble();
    rows->setProperty("contentY", topAt);
    settle();

    // The review offers the balance before the first row, chosen.
    EXPECT_EQ(textOf("importOpeningBalanceText"),
              "Start my cash at $2,000.00, the balance before this statement's first row");
    ASSERT_NE(anywhere("importOpeningBalanceBox"), nullptr);
    EXPECT_TRUE(anywhere("importOpeningBalanceBox")->property("checked").toBool());
    QStringList titles;
    for (QQuickItem* title : visibleNamed("importRowTitle")) titles << title->property("text").toString();
    EXPECT_TRUE(titles.contains("ATO Payment")) << titles.join(", ").toStdString();
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("first-statement-review")));
    EXPECT_EQ(textOf("importAllButton"), "Import 6 Transactions");
    clickAnywhere("importAllButton");
    ASSERT_TRUE(waitUntil([&] { return anywhere("importSheet") == nullptr; })) << logText();
    settle();

    AccountingStore& store = app->session()->store();
    EXPECT_EQ(store.currentBusiness().openingBalance, 2000.0);
    QStringList filed;
    for (const Transaction& t : store.activeTransactions())
        filed << QString::fromStdString(t.title.str() + ": " + t.category.str());
    EXPECT_TRUE(filed.contains("Shell Coles Express: Fuel")) << filed.join(", ").toStdString();
    // One figure everywhere: the store's cash position, the assistant's calculation, safe to spend.
    FinancialTools tools(store, FinancialTools::Environment{.clock = store.clock(),
                                                            .calendar = store.calendar(),
                                                            .localeId = store.localeId(),
                                                            .auditLog = nullptr});
    EXPECT_DOUBLE_EQ(tools.getCurrentCash().totalCash, 1052.05);
    EXPECT_FALSE(tools.getCurrentCash().isEstimated);
    const SafeToSpendBreakdown safe = tools.getSafeToSpend(30);
    EXPECT_DOUBLE_EQ(safe.businessCashAvailable, 1052.05);
    EXPECT_GT(safe.estimatedSafeToSpend, 0);
    // The widget's snapshot, written with the books, carries the same safe to spend.
    const std::filesystem::path snapshotFile =
        app->session()->paths()->applicationSupport / std::string(WidgetDataManager::snapshotFileName);
    std::optional<double> widgetFigure;
    EXPECT_TRUE(waitUntil([&] {
        std::ifstream in(snapshotFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto shown = json::decodeText<WidgetSnapshot>(text.str());
        if (shown.ok()) widgetFigure = shown->safeToSpend;
        return widgetFigure == safe.estimatedSafeToSpend;
    })) << widgetFigure.value_or(-1);

    // The books so far, then home.
    EXPECT_TRUE(showsStep("Here's Harbour Plumbing so far.")) << stepTitle().toStdString();
    QStringList amounts;
    for (QQuickItem* amount : visibleNamed("figureAmount")) amounts << amount->property("text").toString();
    EXPECT_EQ(amounts, QStringList({"$1,200", "$2,148"}));
    clickAnywhere("firstRunPayoffContinue");
    settle(1600);
    clickAnywhere("firstRunGoHome");
    ASSERT_TRUE(waitUntil([&] { return anywhere("firstRunSheet") == nullptr; })) << logText();
    settle();

    // Overview: the cash the bank shows, and no card about a usual the books have never seen.
    const QList<QQuickItem*> values = visibleNamed("statValue");
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.front()->property("text").toString(), "$1,052.05");
    QQuickItem* forYou = item("forYouCard");
    const QString headline = forYou && forYou->isVisible() ? textOf("forYouHeadline") : QString();
    EXPECT_FALSE(headline.contains("higher than usual")) << headline.toStdString();
}

// A person whose computer is set to the United Kingdom starts new books: the workspace is a UK
// one, so its VAT at 20 % is what the first statement's rows and the overview show, in pounds;
// the books' own profile takes the workspace's country rather than the placeholder the empty file
// was made with.
TEST_P(FirstRunWindowTest, ABritishStartGetsVatAtTheUkRateFromTheFirstStatement) {
    adjustSession = [](DesktopSession::Options& options) { options.localeId = "en_GB"; };
    ASSERT_NO_FATAL_FAILURE(start());
    window->resize(GetParam().width, GetParam().height);
    settle();
    ASSERT_NO_FATAL_FAILURE(writeHomeFile("november.csv",
                                          "Date,Description,Debit,Credit,Balance\n"
                                          "03/12/2025,\"Transfer from J SMITH inv 1001\",,1440.00,3440.00\n"
                                          "05/12/2025,\"SHELL GLASGOW RD\",62.18,,3377.82\n"));
    ASSERT_NO_FATAL_FAILURE(startLocallyIntoFirstRun());
    AccountingStore& store = app->session()->store();
    EXPECT_EQ(store.currentBusiness().country, "United Kingdom");
    ASSERT_TRUE(app->session()->auth().currentBusiness());
    EXPECT_EQ(store.currentBusiness().id, app->session()->auth().currentBusiness()->id);
    EXPECT_DOUBLE_EQ(store.billRate(), 0.2);

    ASSERT_NO_FATAL_FAILURE(nameAndChooseStatement("Thistle Joinery", "november.csv"));
    QStringList taxes;
    for (QQuickItem* tax : visibleNamed("importRowTax")) taxes << tax->property("text").toString();
    EXPECT_TRUE(taxes.contains("includes \u00a3240.00 VAT")) << taxes.join(" | ").toStdString();
    EXPECT_TRUE(taxes.contains("includes \u00a310.36 VAT")) << taxes.join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("uk-first-statement-review")));
    clickAnywhere("importAllButton");
    ASSERT_TRUE(waitUntil([&] { return anywhere("importSheet") == nullptr; })) << logText();
    settle();
    EXPECT_EQ(store.currentBusiness().name, "Thistle Joinery");
    EXPECT_EQ(store.currentBusiness().country, "United Kingdom");
    EXPECT_TRUE(showsStep("Here's Thistle Joinery so far.")) << stepTitle().toStdString();
    QStringList amounts;
    for (QQuickItem* amount : visibleNamed("figureAmount")) amounts << amount->property("text").toString();
    EXPECT_EQ(amounts, QStringList({QString::fromUtf8("\u00a31,440"), QString::fromUtf8("\u00a362")}));
    clickAnywhere("firstRunPayoffContinue");
    settle(1600);
    clickAnywhere("firstRunGoHome");
    ASSERT_TRUE(waitUntil([&] { return anywhere("firstRunSheet") == nullptr; })) << logText();
    settle();

    QStringList titles;
    for (QQuickItem* title : visibleNamed("statTitle")) titles << title->property("text").toString();
    EXPECT_TRUE(titles.contains("Revenue received, incl. VAT")) << titles.join(" | ").toStdString();
    const QList<QQuickItem*> values = visibleNamed("statValue");
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.front()->property("text").toString(), QString::fromUtf8("\u00a33,377.82"));
}

TEST_P(FirstRunWindowTest, AQuitMidwayStartsTheFlowAgainAtTheNameWithTheNameKept) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocallyIntoFirstRun());
    ASSERT_TRUE(waitUntil([&] { return anywhere("businessNameField") != nullptr; })) << logText();
    type("Acme Co");
    clickAnywhere("firstRunNameContinue");
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    ASSERT_TRUE(waitUntil([&] { return anywhere("businessNameField") != nullptr; })) << logText();
    EXPECT_EQ(stepTitle(), "What's your business called?");
    EXPECT_EQ(anywhere("businessNameField")->property("text").toString(), "Acme Co");
    EXPECT_EQ(app->session()->store().currentBusiness().name, "Acme Co");
    ASSERT_TRUE(app->session()->auth().currentBusiness());
    EXPECT_EQ(app->session()->auth().currentBusiness()->name, "Acme Co");
}

TEST_P(FirstRunWindowTest, ABackupFileFromASecondStartIsAddedAndItsRowsShow) {
    ASSERT_NO_FATAL_FAILURE(start());
    window->resize(GetParam().width, GetParam().height);
    settle();
    ASSERT_NO_FATAL_FAILURE(startLocally());
    addExpense("Stamps", 4);
    const QString instanceKey = QStringLiteral("vorstel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance running(instanceKey);
    ASSERT_TRUE(running.claim({}));
    app->follow(running);
    const auto handOver = [&](const std::filesystem::path& file) {
        SingleInstance later(instanceKey);
        EXPECT_FALSE(later.claim({QString::fromStdString(file.string())}));
    };

    // From another computer: the key prompt first; "Open backup" waits for a key; Escape cancels.
    const std::filesystem::path folder = home.path().toStdString();
    writeForeignBackup(folder / "Other.vorstel", acme(), "ABCD-EFGH-JKLM-NPQR");
    handOver(folder / "Other.vorstel");
    ASSERT_TRUE(waitUntil([&] { return anywhere("recoveryKeyField") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(focusedName(), "recoveryKeyField");
    EXPECT_EQ(anywhere("recoveryKeyField")->property("echoMode").toInt(), 2);  // masked
    EXPECT_FALSE(enabled("backupKeyAlertPrimary"));
    type("abcd");
    EXPECT_TRUE(enabled("backupKeyAlertPrimary"));
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("backup-key-prompt")));
    EXPECT_EQ(tabWalk(2), QStringList({"backupKeyAlertPrimary", "backupKeyAlertCancel"}));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return anywhere("recoveryKeyField") == nullptr; })) << logText();
    EXPECT_FALSE(app->root().backupImport()->askingKey());

    // From this computer, named in capitals: the confirmation, then "Add to my data".
    writeOwnBackup(*app->session()->backupFiles(), folder / "Books.VORSTEL", acme());
    handOver(folder / "notes.txt");
    handOver(folder / "Books.VORSTEL");
    ASSERT_TRUE(waitUntil([&] { return anywhere("backupConfirmAlertPrimary") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(textOf("backupConfirmAlertPrimary"), "Add to my data");
    EXPECT_EQ(textOf("backupConfirmAlertSecondary"), "Replace my data");
    EXPECT_EQ(textOf("backupConfirmAlertCancel"), "Cancel");
    EXPECT_EQ(focusedName(), "backupConfirmAlertPrimary");
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("backup-confirmation")));
    EXPECT_EQ(tabWalk(2), QStringList({"backupConfirmAlertSecondary", "backupConfirmAlertCancel"}));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return app->root().backupImport()->outcomeShown(); }, 15000)) << logText();
    settle();
    EXPECT_EQ(app->root().backupImport()->outcomeTitle(), "Backup Added");
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("backup-added")));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !app->root().backupImport()->outcomeShown(); })) << logText();

    app->root().shell()->selectSection("Transactions");
    settle();
    for (const char* title : {"Stamps", "Paper", "Ink", "Cable"})
        EXPECT_TRUE(waitUntil([&] { return findQuickItemByText(window->contentItem(), title) != nullptr; })) << title;
}

TEST_P(FirstRunWindowTest, TheStartScreenOffersTheNewestBackupAndRestoresIt) {
    // A first start leaves the device key; a backup of "Acme" lies in the archive from 12 Dec.
    ASSERT_NO_FATAL_FAILURE(start());
    const std::filesystem::path backups = paths().backups;
    std::filesystem::create_directories(backups);
    const auto file = backups / ("Vorstel_Backup_Acme_" + Uuid::random().text() + "_2025-12-12_090000.vorstel");
    writeOwnBackup(*app->session()->backupFiles(), file, acme());
    std::filesystem::last_write_time(
        file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1'765'490'400))));
    ASSERT_NO_FATAL_FAILURE(quitWithKeys());
    ASSERT_NO_FATAL_FAILURE(start());
    window->resize(GetParam().width, GetParam().height);
    settle();

    ASSERT_TRUE(waitUntil([&] { return shown("restoreFoundButton"); })) << logText();
    EXPECT_EQ(text("restoreFoundButton"), "Restore your books from 12 Dec 2025");
    ASSERT_NO_FATAL_FAILURE(platformShot(shot("onboarding-restore")));
    click("restoreFoundButton");
    ASSERT_TRUE(waitUntil([&] { return anywhere("restoreFoundAlertPrimary") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(textOf("restoreFoundAlertPrimary"), "Restore");
    EXPECT_EQ(focusedName(), "restoreFoundAlertPrimary");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shown("sidebar"); }, 15000)) << logText();
    settle();
    EXPECT_EQ(anywhere("firstRunSheet"), nullptr) << "a restore is no first run";
    ASSERT_TRUE(app->session()->auth().currentBusiness());
    EXPECT_EQ(app->session()->auth().currentBusiness()->name, "Acme");
}

INSTANTIATE_TEST_SUITE_P(Sizes, FirstRunWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
