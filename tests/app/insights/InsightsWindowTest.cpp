// The report and insight screens in the real window (offscreen, and in the Xvfb run on a real
// display), as a new user reaches them: the chat's links to the
// reports, the tax summary and where money went, with "Done" back to the chat; the exports saved
// where the person chooses and the ledger copied; the business hub's rows on the compact view's
// Profile tab; the keyboard's way
// through chips, rows and buttons; and the reports page in the drawer at the window's smallest and
// first sizes.
#include "app/NotingClipboard.h"
#include "app/compact/CompactWindowFixture.h"
#include "store/transactions/TransactionOperations.h"

#include "assistant/AskVorstelModel.h"
#include "insights/BookLedger.h"
#include "platform/AtomicFile.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <filesystem>
#include <memory>

#include "support/HeldSaveQueue.h"

namespace vorstel::testing {
namespace {

class InsightsWindowTest : public CompactWindowFixture {
protected:
    AccountingStore& books() const { return app->session()->store(); }
    AskVorstelModel* chat() const { return window ? window->findChild<AskVorstelModel*>("askVorstelModel") : nullptr; }
    FileChooser& files() const { return app->root().services()->files(); }

    // Rent and coffee this month, a client's payment, and printer paper in March.
    void addBooks() {
        const Date now = app->session()->clock().now();
        const Calendar& calendar = books().calendar();
        const auto add = [&](const char* title, double amount, TransactionType type, const char* category, Date date) {
            Transaction t;
            t.id = Uuid::random();
            t.title = title;
            t.amount = amount;
            t.type = type;
            t.category = category;
            t.date = date;
            ASSERT_TRUE(TransactionOperations(books()).addTransaction(t));
        };
        add("Landlord", 850.40, TransactionType::expense, "Rent", calendar.addingDays(now, -2));
        add("Coffee Hut", 4.5, TransactionType::expense, "Coffee", calendar.addingDays(now, -1));
        add("Coffee Hut", 5, TransactionType::expense, "Coffee", now);
        add("Acme Studio", 1200, TransactionType::income, "Sales", calendar.addingDays(now, -3));
        add("Printer paper", 300, TransactionType::expense, "Office", calendar.addingDays(now, -270));
    }
    void openDrawer() {
        app->root().shell()->setShowAI(true);
        ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
        settle();
    }
    // Opens the page as an answer's link does.
    void openPage(const char* target, const QString& page) {
        chat()->openTextLink(QStringLiteral("vorstel://") + target);
        ASSERT_TRUE(waitUntil([&] { return shown(page); })) << target;
        settle();
    }
    void leavePage() {
        click("chatPageDone");
        ASSERT_TRUE(waitUntil([this] { return shown("chatComposer"); }));
        EXPECT_FALSE(shown("chatReports") || shown("chatTaxSummary") || shown("chatWhereMoneyWent"));
    }
    // Answers the save dialog with a file in the test's home folder.
    std::filesystem::path saveAs(const char* name) {
        EXPECT_TRUE(waitUntil([this] { return files().asking(); }));
        EXPECT_EQ(files().mode(), FileChooser::SaveFile);
        const std::filesystem::path target = std::filesystem::path(home.path().toStdString()) / name;
        files().answer(QUrl::fromLocalFile(QString::fromStdString(target.string())));
        return target;
    }
    // Brings the control into view as the keyboard would (the page scrolls to it), then clicks it.
    void tap(QQuickItem* at) {
        ASSERT_NE(at, nullptr);
        at->forceActiveFocus(Qt::TabFocusReason);
        settle(150);
        click(at);
    }
    void tap(const char* name) { tap(item(QString::fromLatin1(name))); }
    // Across, every text of the page fits the drawer and none is cut short; down, the page scrolls.
    void expectFits(const char* page, const char* content) {
        const QRectF bounds = inWindow(item(QString::fromLatin1(page)));
        expectTextsWhole(item(QString::fromLatin1(content)), QRectF(bounds.left(), -1e9, bounds.width(), 2e9),
                         QString::fromLatin1(content));
    }
    QStringList texts(const char* name) const {
        QStringList found;
        for (QQuickItem* at : visibleNamed(QString::fromLatin1(name))) found << at->property("text").toString();
        return found;
    }
};

TEST_F(InsightsWindowTest, FollowEachLinkSaveTheExportsAndFindTheMonthAgainAfterARestart) {
    start();
    startLocally();
    addBooks();
    openDrawer();

    openPage("reports", "reportsView");
    EXPECT_EQ(text("chatPageTitle"), "Reports");
    EXPECT_TRUE(shown("chatPageDone"));
    EXPECT_EQ(text("reportsMoneyIn"), "$1200");
    EXPECT_EQ(text("reportsMoneyOut"), "$860");
    EXPECT_EQ(text("reportsNet"), "+$340");
    EXPECT_EQ(texts("categoryName"), QStringList({"Rent", "Coffee"}));
    EXPECT_EQ(texts("categoryShare"), QStringList({"98.9% of expenses", "1.1% of expenses"}));
    EXPECT_TRUE(shown("topClients"));
    EXPECT_EQ(findQuickItemByText(window->contentItem(), "P&L (.PDF)"), nullptr);

    // A category row opens its entries; the year brings March's paper in.
    tap(visibleNamed("categoryRow").value(1));
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("categoryEntry").size() == 2; }));
    platformShot("insights-reports-category-open");
    tap("periodChip_Year");
    ASSERT_TRUE(waitUntil([this] { return text("reportsMoneyOut") == "$1160"; }));
    EXPECT_EQ(texts("categoryName"), QStringList({"Rent", "Office", "Coffee"}));
    EXPECT_TRUE(visibleNamed("categoryEntry").isEmpty());

    // The ledger and the package, each where the person chose.
    tap("saveLedger");
    EXPECT_EQ(files().suggestedName(), "Vorstel-Ledger-Export.csv");
    const auto ledger = saveAs("My ledger.csv");
    // Written on the ledger worker; the page says so once its answer is back.
    ASSERT_TRUE(waitUntil([&] { return text("reportsNotice").startsWith("Saved to "); })) << logText();
    EXPECT_TRUE(std::filesystem::exists(ledger));
    tap("savePackage");
    EXPECT_EQ(files().suggestedName(), "Vorstel_Year_Accountant_Package.zip");
    const auto package = saveAs("Year package.zip");
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(package) && item("savePackage")->isEnabled(); }, 15000))
        << logText();
    EXPECT_GT(std::filesystem::file_size(package), 0u);
    leavePage();
    openPage("reports", "reportsView");
    EXPECT_EQ(text("reportsMoneyOut"), "$860") << "pushed again, the page opens on the month";
    leavePage();

    openPage("tax_summary", "taxSummaryView");
    EXPECT_EQ(text("chatPageTitle"), "Tax summary");
    EXPECT_EQ(text("taxTotal"), "$240") << "income tax of 240 on 1200 with nothing deductible; no GST recorded";
    EXPECT_EQ(texts("amountRowName").first(), "Business Income");
    leavePage();

    openPage("where_money_went", "whereMoneyWentView");
    EXPECT_EQ(text("chatPageTitle"), "Where money went");
    EXPECT_EQ(text("monthTotal"), "$860");
    EXPECT_EQ(text("monthObservationText"), "Rent is your largest expense category this month ($850).");
    leavePage();

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openDrawer();
    openPage("reports", "reportsView");
    EXPECT_EQ(text("reportsMoneyOut"), "$860") << "the screen opens on the month again";
}

// The ledger is built and written on the ledger worker: while the test holds it, the window's
// timers run, the button says so and takes no second click, and no file is there; once let go the
// file is whole and the page says where it went.
TEST_F(InsightsWindowTest, TheLedgerIsSavedWhileTheWindowGoesOn) {
    start();
    startLocally();
    addBooks();
    openDrawer();
    openPage("reports", "reportsView");

    HeldSaveQueue held(bookLedgerWork());
    tap("saveLedger");
    const auto ledger = saveAs("Held ledger.csv");
    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    ASSERT_TRUE(waitUntil([this] { return !item("saveLedger")->isEnabled(); }));
    EXPECT_EQ(item("saveLedger")->property("text").toString(), "Saving…");
    click("saveLedger");
    settle();
    EXPECT_FALSE(files().asking()) << "a second save while the first is under way";
    EXPECT_FALSE(std::filesystem::exists(ledger));
    platformShot("insights-ledger-saving");

    held.letGo();
    ASSERT_TRUE(waitUntil([this] { return item("saveLedger")->isEnabled(); })) << logText();
    EXPECT_EQ(text("reportsNotice"), "Saved to " + QString::fromStdString(ledger.string()));
    const auto written = readFile(ledger);
    ASSERT_TRUE(written.ok());
    EXPECT_NE(written.value().find("Acme Studio"), std::string::npos) << written.value();
    EXPECT_NE(written.value().find("Printer paper"), std::string::npos) << "every active transaction";
    platformShot("insights-ledger-saved");
}

TEST_F(InsightsWindowTest, TheKeyboardReachesChipsRowsAndButtonsAndEscapeGivesTheKeysBack) {
    start();
    startLocally();
    addBooks();
    openDrawer();
    openPage("reports", "reportsView");
    NotingClipboard clipboard;
    clipboard.refuses = true;
    app->root().services()->setClipboard(&clipboard);

    item("chatBack")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabWalk(11), QStringList({"chatPageDone", "periodChip_Day", "periodChip_Week", "periodChip_Fortnight",
                                        "periodChip_Month", "periodChip_Year", "savePackage", "saveLedger",
                                        "copyLedger", "categoryRow", "categoryRow"}));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("categoryEntry").size() == 2; })) << "Return opens the row";

    // A refused copy says why in an alert; Escape closes it and the keys go back to the button.
    item("copyLedger")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("insightsAlert") != nullptr; }));
    settle();
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Couldn't Copy");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("insightsAlert") == nullptr; }));
    EXPECT_EQ(focusedName(), "copyLedger");

    item("periodChip_Day")->forceActiveFocus(Qt::TabFocusReason);
    tabWalk(4);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return text("reportsMoneyOut") == "$1160"; })) << "Return picks the year";

    item("chatPageDone")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("chatComposer"); })) << "Done pops the page";
    app->root().services()->setClipboard(nullptr);
}

TEST_F(InsightsWindowTest, TheHubsRowsOpenReportsTaxAndPatterns) {
    start();
    startLocally();
    addBooks();
    ASSERT_NO_FATAL_FAILURE(openBusinessHub());
    const auto open = [this](const char* row, const char* page) {
        QQuickItem* at = anywhere(QString::fromLatin1(row));
        ASSERT_NE(at, nullptr) << row;
        at->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return anywhere(QString::fromLatin1(page)) != nullptr; })) << page;
        settle();
    };
    const auto back = [this] {
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return anywhere("businessHubPage") != nullptr; }));
        settle();
    };
    open("hubRow_Reports", "reportsView");
    EXPECT_EQ(anywhere("profileTitle")->property("text").toString(), "Reports");
    EXPECT_EQ(anywhere("reportsMoneyIn")->property("text").toString(), "$1200");
    back();
    open("hubRow_Tax", "taxSummaryView");
    EXPECT_EQ(anywhere("profileTitle")->property("text").toString(), "Tax summary");
    back();
    open("hubRow_Insights", "patternsView");
    EXPECT_EQ(anywhere("profileTitle")->property("text").toString(), "Patterns");
    QStringList titles;
    for (QQuickItem* at : visibleNamed("patternTitle")) titles << at->property("text").toString();
    EXPECT_EQ(titles, QStringList({"Most frequent", "Rent spending"}));
    platformShot("insights-patterns-in-hub");
}

// Nothing in the window opens "Where money came from" yet: it is a page for a page stack, made here
// over the window's services as an opener would push it.
TEST_F(InsightsWindowTest, WhereMoneyCameFromIsAPageThatSaysWhenItIsDone) {
    start();
    startLocally();
    addBooks();
    QQmlEngine* engine = qmlEngine(window);
    ASSERT_NE(engine, nullptr);
    QQmlComponent component(engine,
                            QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Insights/WhereMoneyCameFromScreen.qml")));
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("services"), QVariant::fromValue(app->root().services())}}));
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* page = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(page, nullptr);
    page->setParentItem(window->contentItem());
    page->setZ(100);
    page->setSize(QSizeF(480, window->height()));
    settle();
    const auto inPage = [page](const char* name) {
        QQuickItem* found = page->findChild<QQuickItem*>(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    };
    EXPECT_EQ(inPage("insightsPageTitle"), "Where money came from");
    EXPECT_EQ(inPage("monthTotal"), "$1200");
    EXPECT_NE(findQuickItemByText(page, "TOP SOURCES"), nullptr);
    EXPECT_EQ(findQuickItemByText(page, "No income recorded this month."), nullptr);
    platformShot("insights-came-from");

    QSignalSpy done(page, SIGNAL(done()));
    tap(page->findChild<QQuickItem*>(QStringLiteral("insightsPageDone")));
    EXPECT_EQ(done.count(), 1);
}

class InsightsLayoutWindowTest : public InsightsWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(InsightsLayoutWindowTest, TheReportsPageInTheDrawer) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    const std::string size = sizeName(GetParam());
    addBooks();
    openDrawer();
    openPage("reports", "reportsView");
    expectFits("chatReports", "reportsView");
    platformShot(QString::fromStdString("insights-reports-" + size));
    openPage("tax_summary", "taxSummaryView");
    expectFits("chatTaxSummary", "taxSummaryView");
    platformShot(QString::fromStdString("insights-tax-" + size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, InsightsLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
