// The new-entry workbench: its tabs, the texts of the Transfer and Import tabs, and the column as
// the window builds it (fresh forms per tab, closing, saving from it, reading a receipt into it).
#include "app/AppFixture.h"
#include "app/QuickItems.h"

#include "money/AddTransactionPanelModel.h"
#include "money/WorkbenchModel.h"
#include "shell/OverviewModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"
#include "shell/StoreBridge.h"
#include "shell/WindowLoader.h"
#include "store/banking/BankingOperations.h"
#include "support/StoreTestAccess.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <filesystem>

namespace vorstel::testing {
namespace {

// Checks the new-entry workbench at three levels: the caption parser by itself, the model without
// a window, and the QML column inside a QQuickWindow. The window tests click items found by object
// name, sometimes set values straight on a form's model, then read the outcome from item
// properties, the shell and the store. The shell's addingTx flag ties them together: setting it
// makes the Loader build the column, and clearing it removes the column along with its tab and
// forms. Items and forms are therefore looked up again after a tab change, and events are
// processed before results are checked.
TEST(WorkbenchTab, IsMadeOnlyFromItsFourCaptions) {
    struct Case {
        const char* text;
        std::optional<Workbench::Tab> tab;
    };
    // Matching is exact: another letter case, a trailing space or a shortened caption gives no
    // tab, not the nearest one.
    const Case cases[] = {
        {"Money out", Workbench::Tab::out},
        {"Money in", Workbench::Tab::income},
        {"Transfer", Workbench::Tab::transfer},
        {"Import", Workbench::Tab::importFile},
        {"money out", std::nullopt},
        {"Money out ", std::nullopt},
        {"out", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Workbench::tabFromText(c.text), c.tab);
    }
}

class WorkbenchModelTest : public AppFixture {
protected:
    // services is built from bridge, so bridge has to be declared first: members are constructed
    // in the order of their declaration, whatever the initialiser list says.
    WorkbenchModelTest() : bridge(store()), services(bridge, *session) {}
    StoreBridge bridge;
    ScreenServices services;
};

TEST_F(WorkbenchModelTest, StartsOnMoneyOutAndHostsOneFormPerTab) {
    WorkbenchModel bench(services);
    EXPECT_EQ(bench.tabs(), (QStringList{"Money out", "Money in", "Transfer", "Import"}));
    EXPECT_EQ(bench.tab(), "Money out");
    struct Case {
        const char* tab;
        const char* formKey;
        bool hostsEntryForm;
        const char* entryType;
        bool hasBills;
    };
    // One model walks through the rows in order. Money out comes last although it is the starting
    // tab, so choosing it is a real change from Import.
    const Case cases[] = {
        {"Money in", "in", true, "income", false},
        {"Transfer", "transfer", false, "expense", false},
        {"Import", "import", false, "expense", false},
        {"Money out", "out", true, "expense", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        bench.setTab(c.tab);
        EXPECT_EQ(bench.tab(), c.tab);
        EXPECT_EQ(bench.formKey(), c.formKey);
        EXPECT_EQ(bench.hostsEntryForm(), c.hostsEntryForm);
        // Transfer and Import host no entry form, so the "expense" in their rows is a filler that
        // is not compared.
        if (c.hostsEntryForm) {
            EXPECT_EQ(bench.entryType(), c.entryType);
        }
        EXPECT_EQ(bench.entryHasBills(), c.hasBills);
    }
    // "Bills" is no tab caption, so the call is ignored and the tab stays where the loop's last
    // row left it.
    bench.setTab("Bills");
    EXPECT_EQ(bench.tab(), "Money out");
}

// ---- The column in the window ---------------------------------------------------------------------

class WorkbenchWindowTest : public AppFixture {
protected:
    // The workbench alone in a window, as the shell hosts it: made while the shell's new-entry
    // flag is on, removed when it goes off.
    WorkbenchWindowTest()
        : bridge(store()),
          services(bridge, *session),
          shell(bridge, session->settings(), session->coordinator()),
          overview(bridge, session->learningMemory(), "en_AU") {
        WindowLoader::prepareProcess();
        engine.addImportPath(QStringLiteral("qrc:/vorstel/imports"));
        // Both names must be in the context before create() runs, because the bindings in the QML
        // below look them up then. The context does not take ownership: the fixture's members have
        // to outlive the QML objects.
        engine.rootContext()->setContextProperty(QStringLiteral("testServices"), &services);
        engine.rootContext()->setContextProperty(QStringLiteral("testShell"), &shell);
        QQmlComponent component(&engine);
        // In the 900 wide window the 440 wide column covers x from 460 to 900. The Loader's active
        // binding is what builds and removes it. The URL passed along with this text is the base
        // for its relative references.
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            import Vorstel.Money
            Window {
                width: 900
                height: 820
                Loader {
                    objectName: "workbenchLoader"
                    anchors.right: parent.right
                    width: 440
                    height: parent.height
                    active: testShell.addingTx
                    sourceComponent: Workbench {
                        services: testServices
                        shell: testShell
                    }
                }
            }
        )",
                          QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Money/WorkbenchHost.qml")));
        // An ASSERT cannot be used in a constructor, so a failed load is recorded with ADD_FAILURE
        // and window stays null. That is why the window tests begin by asserting that window is
        // not null.
        holder.reset(component.create());
        if (!holder) ADD_FAILURE() << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(holder.get());
        processEvents();
    }
    QQuickItem* find(const QString& name) { return window ? findQuickItem(window->contentItem(), name) : nullptr; }
    bool shown(const QString& name) { return window && quickItemShown(window->contentItem(), name); }
    void open() {
        shell.setAddingTx(true);
        processEvents();
    }
    // The form of the entry panel shown now, if any.
    AddTransactionPanelModel* form(const QString& panelName) {
        // Reads the form the panel holds at this moment. Call it again after a tab change or a
        // save instead of keeping the pointer, since a new form may have taken its place.
        QQuickItem* panel = find(panelName);
        return panel ? panel->property("form").value<AddTransactionPanelModel*>() : nullptr;
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        // A failed ASSERT here leaves this helper but not the calling test, which goes on with the
        // failure recorded.
        ASSERT_NE(item, nullptr) << name.toStdString();
        // The click goes to a point in the scene, not to the item itself: an item of 100 by 40 at
        // (460, 10) is clicked at (510, 30). Whatever lies on top at that point receives it.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        processEvents();
    }
    // A tab's object name is "tab " plus its caption, such as "tab Money in", so the caption must
    // match exactly.
    void showTab(const QString& caption) { click("tab " + caption); }

    StoreBridge bridge;
    ScreenServices services;
    ShellModel shell;
    OverviewModel overview;
    QQmlEngine engine;
    // Declared after the engine and the models because members are destroyed in reverse order: the
    // QML window goes first, while the objects its bindings use still exist. The window pointer
    // below borrows the same object and owns nothing.
    std::unique_ptr<QObject> holder;
    QQuickWindow* window = nullptr;
};

TEST_F(WorkbenchWindowTest, OpensOnMoneyOutAndAFormLeftBehindStartsEmptyAgain) {
    ASSERT_NE(window, nullptr);
    window->show();
    open();
    ASSERT_TRUE(shown("moneyOutPanel"));
    AddTransactionPanelModel* out = form("moneyOutPanel");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->type(), "expense");
    EXPECT_TRUE(out->showBillsLink());
    // Set on the model, without typing, to give the form something to lose when the tab changes.
    out->setTitle("Half typed");
    out->setAmount("12");

    showTab("Money in");
    EXPECT_FALSE(shown("moneyOutPanel"));
    ASSERT_TRUE(shown("moneyInPanel"));
    AddTransactionPanelModel* in = form("moneyInPanel");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->type(), "income");
    EXPECT_EQ(in->title(), "");
    EXPECT_FALSE(in->showBillsLink());
    EXPECT_FALSE(shown("billsLink"));

    showTab("Money out");
    ASSERT_TRUE(shown("moneyOutPanel"));
    // Leaving the tab dropped "Half typed" and 12 without asking, and the workbench itself stayed
    // open throughout. The form is fetched anew, as the earlier pointer belongs to the form left
    // behind.
    EXPECT_EQ(form("moneyOutPanel")->title(), "");
    EXPECT_EQ(form("moneyOutPanel")->amount(), "");
    EXPECT_TRUE(shown("billsLink"));
    EXPECT_TRUE(shell.addingTx());
}

TEST_F(WorkbenchWindowTest, TransferAndImportShowTheirOwnEmptyStates) {
    ASSERT_NE(window, nullptr);
    window->show();
    open();
    showTab("Transfer");
    ASSERT_TRUE(shown("transferMessage"));
    // This store has no accounts, so the tab shows the message in place of its controls. The
    // transfer test further down adds two accounts and sees the opposite.
    EXPECT_EQ(find("transferMessage")->property("text").toString(),
              "Add at least two accounts on the Accounts page to move money between them.");
    showTab("Import");
    ASSERT_TRUE(shown("importTitle"));
    EXPECT_EQ(find("importTitle")->property("text").toString(), "Bring your numbers in");
    ASSERT_TRUE(shown("chooseFileButton"));
    // The button opens the statement import sheet over the window.
    EXPECT_FALSE(shell.importingStatement());
    click("chooseFileButton");
    // The flag is as far as this test can look: the window here hosts the workbench alone, not the
    // import sheet.
    EXPECT_TRUE(shell.importingStatement());
}

TEST_F(WorkbenchWindowTest, EscapeDoesNotCloseItButTheCloseButtonDoes) {
    ASSERT_NE(window, nullptr);
    window->show();
    window->requestActivate();
    // The window must be active before the key is sent. An Escape that never reached the column
    // would also leave it open, and the check would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    open();
    QTest::keyClick(window, Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(shell.addingTx());
    EXPECT_TRUE(shown("moneyOutPanel"));

    click("workbenchClose");
    EXPECT_FALSE(shell.addingTx());
    EXPECT_FALSE(shown("moneyOutPanel"));

    // Opened again, it is back on Money out.
    open();
    showTab("Import");
    // Closes through the flag while Import is showing. The column goes and takes its tab with it,
    // so the next open() builds one that starts on Money out.
    shell.setAddingTx(false);
    processEvents();
    open();
    EXPECT_TRUE(shown("moneyOutPanel"));
}

TEST_F(WorkbenchWindowTest, TheTabRowAndCloseButtonStayPutWhileTheFormScrolls) {
    ASSERT_NE(window, nullptr);
    window->resize(900, 560);  // shorter than the form
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    open();
    QQuickItem* scroller = find("panelScroller");
    ASSERT_NE(scroller, nullptr);
    // The test needs a form taller than its view; otherwise the wheel would move nothing and the
    // tab row would stay put for the wrong reason.
    ASSERT_GT(scroller->property("contentHeight").toDouble(), scroller->height());
    QQuickItem* close = find("workbenchClose");
    const QPointF closeAt = close->mapToScene(QPointF(0, 0));
    // From the top of the column down to where the form's area begins.
    const int formTop = int(find("workbenchContent")->mapToScene(QPointF(0, 0)).y());
    // The strip above the form: at a width of 900 it runs from x 460 to 900, and down to formTop.
    const QRect tabRow(int(window->width() - 440), 0, 440, formTop);
    // Gives the window time to finish drawing, because the two pictures are compared pixel by
    // pixel.
    QTest::qWait(100);
    const QImage before = window->grabWindow().copy(tabRow);

    // Three notches of the wheel over the form, as a mouse gives them.
    const QPointF over = scroller->mapToScene(QPointF(scroller->width() / 2, scroller->height() / 2));
    // A wheel notch is 120 units of angle, so three make 360, and the negative sign scrolls down
    // towards the end of the form. The pixel delta is left empty, as with an ordinary mouse wheel.
    QWheelEvent wheel(over, window->mapToGlobal(over.toPoint()), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    QTest::qWait(400);
    // Proves that the form really moved, after time for the scroll to run. Without it the
    // comparisons below could pass on a form that stood still.
    ASSERT_GT(scroller->property("contentY").toDouble(), 40.0);
    EXPECT_EQ(close->mapToScene(QPointF(0, 0)), closeAt);
    const QImage after = window->grabWindow().copy(tabRow);
    // The position check above cannot notice form content painted over the row; comparing the
    // pictures can.
    EXPECT_EQ(before, after) << "the scrolled form shows over the tab row";
}

TEST_F(WorkbenchWindowTest, SaveClosesAndTheEntryReachesTheOverviewWhileSaveAndAddStaysOpen) {
    ASSERT_NE(window, nullptr);
    window->show();
    open();
    AddTransactionPanelModel* out = form("moneyOutPanel");
    ASSERT_NE(out, nullptr);
    out->setTitle("Desk lamp");
    out->setAmount("89");
    // Index 1 needs a list of at least two categories.
    out->setCategory(out->categoryOptions().at(1));
    processEvents();
    ASSERT_TRUE(find("saveAndAddButton")->property("enabled").toBool());
    click("saveAndAddButton");
    EXPECT_TRUE(shell.addingTx());
    ASSERT_TRUE(shown("moneyOutPanel"));
    EXPECT_EQ(form("moneyOutPanel")->title(), "");
    // The new form has nothing to save yet, so pressing Save right after "save and add" cannot
    // record the desk lamp twice.
    EXPECT_FALSE(find("saveButton")->property("enabled").toBool());

    // Fetched again, since the form filled in before may have been replaced when the entry was
    // saved.
    out = form("moneyOutPanel");
    out->setTitle("Monitor");
    out->setAmount("300");
    out->setCategory(out->categoryOptions().at(1));
    processEvents();
    click("saveButton");
    EXPECT_FALSE(shell.addingTx());
    // One entry from each button: the desk lamp and the monitor.
    ASSERT_EQ(store().transactions().size(), 2u);

    // The overview shares the bridge with the shell and the services; this lets it catch up with
    // the saves before its rows are read.
    processEvents();
    QStringList recentTitles;
    for (const QVariantMap& row : overview.recent()->rows()) recentTitles << row.value("title").toString();
    EXPECT_TRUE(recentTitles.contains("Desk lamp"));
    EXPECT_TRUE(recentTitles.contains("Monitor"));
}

TEST_F(WorkbenchWindowTest, TheBillsLinkHandsOverToTheBillsPage) {
    ASSERT_NE(window, nullptr);
    window->show();
    open();
    ASSERT_TRUE(shown("billsLink"));
    click("billsLink");
    EXPECT_FALSE(shell.addingTx());
    EXPECT_EQ(shell.section(), "Bills");
}

// The button asks the window's file chooser (whose dialog the window's host shows); the file chosen
// there is read (recognition on its worker) and fills the fields the person sees, and the entry
// saves from there.
TEST_F(WorkbenchWindowTest, AReceiptChosenInTheDialogFillsTheForm) {
    ASSERT_NE(window, nullptr);
    window->show();
    open();
    ASSERT_TRUE(shown("readReceiptButton"));
    click("readReceiptButton");
    // The same chooser the panel uses, as both come from services. The test plays the window's
    // host: it checks what was asked for and answers with a file, so no system dialog opens.
    FileChooser& files = services.files();
    ASSERT_TRUE(files.asking()) << "the file dialog is asked for";
    EXPECT_EQ(files.title(), "Read a receipt");
    EXPECT_EQ(files.nameFilters(), QStringList{"PDF, JPEG or PNG (*.pdf *.jpg *.jpeg *.png)"});
    const auto receipt = std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture" / "receipt.png";
    files.answer(QUrl::fromLocalFile(QString::fromStdString(receipt.string())));
    processEvents();
    EXPECT_FALSE(files.asking());

    AddTransactionPanelModel* out = form("moneyOutPanel");
    ASSERT_NE(out, nullptr);
    // Checked before the wait below, while the reading is still under way. The button is disabled
    // meanwhile, so a second reading cannot be started from it.
    EXPECT_TRUE(shown("readingIndicator"));
    EXPECT_FALSE(find("readReceiptButton")->property("enabled").toBool());
    // Waits up to 60 seconds but returns as soon as reading ends. It keeps processing events,
    // which the result needs to get from the worker to the form.
    EXPECT_TRUE(QTest::qWaitFor([out] { return !out->reading(); }, 60'000));
    processEvents();
    EXPECT_EQ(find("descriptionField")->property("text").toString(), "Corner Bakery");
    EXPECT_EQ(find("amountField")->property("text").toString(), "119.00");
    EXPECT_FALSE(shown("readNote"));
    EXPECT_TRUE(find("readReceiptButton")->property("enabled").toBool());

    out->setCategory(out->categoryOptions().at(1));
    processEvents();
    click("saveButton");
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(store().transactions()[0].title, "Corner Bakery");
    EXPECT_EQ(store().transactions()[0].amount, 119.00);
}

// The Transfer tab is the transfer panel: with two accounts a typed transfer is recorded and the
// workbench closes; a refusal stays, saying why.
TEST_F(WorkbenchWindowTest, TheTransferTabMovesMoneyAndClosesTheWorkbench) {
    ASSERT_NE(window, nullptr);
    window->show();
    // Everyday is added first and Savings second; the balance checks at the end rely on that order
    // through front() and back().
    const FinancialAccount from(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "", 500, "AUD",
                                false);
    const FinancialAccount to(Uuid::random(), "Savings", "Bank", FinancialAccountType::bankSavings, "", 0, "AUD",
                              false);
    ASSERT_TRUE(BankingOperations(store()).addFinancialAccount(from).ok());
    ASSERT_TRUE(BankingOperations(store()).addFinancialAccount(to).ok());
    processEvents();
    open();
    showTab("Transfer");
    ASSERT_TRUE(shown("transferControls"));
    EXPECT_FALSE(shown("transferMessage"));
    EXPECT_EQ(find("transferNote")->property("text").toString(), "A transfer is not income or an expense.");
    EXPECT_FALSE(find("transferButton")->isEnabled());
    QObject* rules = find("transferPanel")->property("rules").value<QObject*>();
    ASSERT_NE(rules, nullptr);
    rules->setProperty("fromId", QString::fromStdString(from.id.text()));
    // Both sides are the same account on purpose. The button is still enabled, so this rule is
    // applied when the transfer is attempted and answered with a text.
    rules->setProperty("toId", QString::fromStdString(from.id.text()));
    // The grouping comma is accepted: "1,250.50" is read as 1250.5.
    rules->setProperty("amount", "1,250.50");
    processEvents();
    ASSERT_TRUE(find("transferButton")->isEnabled());
    click("transferButton");
    EXPECT_EQ(find("transferProblem")->property("text").toString(), "Choose two different accounts.");
    EXPECT_TRUE(shell.addingTx());

    rules->setProperty("toId", QString::fromStdString(to.id.text()));
    processEvents();
    click("transferButton");
    EXPECT_FALSE(shell.addingTx());
    // 500 - 1250.5 leaves -750.5, so a transfer may take an account below zero. The sums also show
    // that the refused attempt moved nothing: the amount was taken and added once.
    EXPECT_DOUBLE_EQ(store().financialAccounts().front().balance, 500 - 1250.5);
    EXPECT_DOUBLE_EQ(store().financialAccounts().back().balance, 1250.5);
}

}  // namespace
}  // namespace vorstel::testing
