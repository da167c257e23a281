// Money owed and coming up in the real window's assistant drawer, driven with the mouse and keys
// as a new user drives them (offscreen, and in the Xvfb run on a real display with Qt's default
// render loop): ask who owes money, follow the link, mark one invoice paid, add money owed and a
// recurring entry, quit and start again; the keyboard's way through the lists and sheets; and both
// screens at the window's smallest and first sizes.
#include "app/DesktopAppFixture.h"

#include "assistant/AskVorstelModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "store/invoices/InvoiceOperations.h"

#include <QColor>

namespace vorstel::testing {
namespace {

// Drives the real window while checking the store behind it. A test starts the app and a local
// session first, since the helpers reach through app, window and session; then it lays in
// invoices, opens the drawer and moves between pages. The helpers assert inside themselves, which
// ends only the helper, so later steps in a test still run after such a failure.
class ScheduleWindowTest : public DesktopAppFixture {
protected:
    // Looked up through app on each call and not kept, so a test that quits and starts again reads
    // the store of the session then running.
    AccountingStore& store() const { return app->session()->store(); }
    // Null without a window or when no such child is found. The helpers below dereference it
    // unchecked, so the window has to be up before they run.
    AskVorstelModel* chat() const { return window ? window->findChild<AskVorstelModel*>("askVorstelModel") : nullptr; }

    // Two sent invoices, issued on the 1st and due on the 20th and the 24th.
    void addTwoInvoices() {
        const Calendar& calendar = store().calendar();
        const Date now = app->session()->clock().now();
        // Both tuples must deduce to one type for the braced list to compile, which is why the
        // second total is 480.0 and not 480.
        for (auto [number, client, item, total, days] :
             {std::tuple{"INV-0001", "Acme Studio", "Website project", 1234.56, 7},
              std::tuple{"INV-0002", "Blue Door Cafe", "", 480.0, 11}}) {
            Invoice invoice;
            invoice.id = Uuid::random();
            invoice.number = number;
            invoice.clientName = client;
            invoice.item = item;
            invoice.total = total;
            // The clock stands at the 13th, so -12 gives the 1st, and 7 and 11 days on give the
            // 20th and the 24th.
            invoice.issueDate = calendar.addingDays(now, -12);
            invoice.dueDate = calendar.addingDays(now, days);
            invoice.status = InvoiceStatus::sent;
            // The store keeps the newest first, so after the loop INV-0002 is at the front and
            // INV-0001 behind it.
            ASSERT_TRUE(InvoiceOperations(store()).addInvoice(invoice).ok());
        }
    }
    void openDrawer() {
        app->root().shell()->setShowAI(true);
        ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
        settle();
    }
    // Asks in the composer and follows the answer's link.
    void askAndFollow(const QString& question, const QString& page) {
        // Taken before the question is sent: a finished exchange adds two rows, the question at
        // index rows and the answer at rows + 1.
        const int rows = chat()->rowList()->count();
        typeInto("chatComposer", question);
        key(Qt::Key_Return);
        // Waits for both conditions, as the row count alone could be reached while the answer is
        // still being made.
        ASSERT_TRUE(waitUntil([&] { return !chat()->busy() && chat()->rowList()->count() == rows + 2; })) << logText();
        settle();
        ASSERT_FALSE(visibleNamed("answerLink").isEmpty())
            << chat()->rowList()->value(rows + 1, "text").toString().toStdString();
        // Earlier answers in the same chat may show links too; the last one belongs to the newest
        // answer.
        click(visibleNamed("answerLink").last());
        ASSERT_TRUE(waitUntil([&] { return shown(page); }));
        settle();
    }
    // Opens the page as an answer's "vorstel:" link does.
    void openPage(const char* target, const QString& page) {
        chat()->openTextLink(QStringLiteral("vorstel://") + target);
        ASSERT_TRUE(waitUntil([&] { return shown(page); }));
        settle();
    }
    int cards(const char* name) const { return int(visibleNamed(name).size()); }
    // Accepts null because value(i) on a list that is too short gives a null pointer; the
    // comparison then fails on an empty text instead of crashing the run.
    QString textOf(QQuickItem* at) const { return at ? at->property("text").toString() : QString(); }
};

TEST_F(ScheduleWindowTest, AskWhoOwesMarkOnePaidAddOneOfEachAndFindThemAfterARestart) {
    start();
    startLocally();
    addTwoInvoices();
    openDrawer();

    askAndFollow("Who owes me money?", "moneyOwedView");
    EXPECT_EQ(text("chatPageTitle"), "Money Owed to Me");
    EXPECT_TRUE(shown("chatPageDone"));
    ASSERT_TRUE(waitUntil([this] { return cards("moneyOwedCard") == 2; }));
    const QList<QQuickItem*> clients = visibleNamed("moneyOwedClient");
    EXPECT_EQ(textOf(clients.value(0)), "Blue Door Cafe") << "the store's order, the newest first";
    // The second card is Acme Studio's: 1234.56 is shown rounded to whole dollars, with no
    // thousands separator.
    EXPECT_EQ(textOf(visibleNamed("moneyOwedAmount").value(1)), "$1235");

    // Mark Paid on the first card: the whole balance, dated now.
    ASSERT_EQ(cards("markPaid"), 2);
    click(visibleNamed("markPaid").first());
    // A paid invoice keeps its card and loses only its button, so the button count drops from two
    // to one.
    ASSERT_TRUE(waitUntil([this] { return cards("markPaid") == 1; }));
    EXPECT_EQ(textOf(visibleNamed("moneyOwedState").value(0)), "Paid");
    EXPECT_EQ(store().invoices().front().status, InvoiceStatus::paid);
    // Nothing was paid on this invoice before, so the balance is its full total of 480.
    EXPECT_DOUBLE_EQ(store().invoices().front().payments.back().amount, 480);

    // Add Money Owed: the keys start in the name; Return in a field does not save.
    click("addMoneyOwed");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addMoneyOwedSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "owedNameField");
    EXPECT_FALSE(anywhere("addMoneyOwedSheetConfirm")->isEnabled());
    type("Harbour Traders");
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "amountInput");
    type("12a");
    EXPECT_TRUE(waitUntil([this] { return anywhere("amountProblem") != nullptr; }));
    EXPECT_EQ(textOf(anywhere("amountProblem")), "Enter an amount from $0.01 to $10,000,000.");
    EXPECT_FALSE(anywhere("addMoneyOwedSheetConfirm")->isEnabled());
    // Removes only the "a". The field keeps "12", so typing "50.5" next makes 1250.5, the total
    // checked once the sheet is saved.
    key(Qt::Key_Backspace);
    type("50.5");
    EXPECT_EQ(anywhere("amountProblem"), nullptr);
    key(Qt::Key_Return);
    settle();
    EXPECT_NE(anywhere("addMoneyOwedSheet"), nullptr) << "Return in a field does not save";
    platformShot("money-owed-sheet");
    EXPECT_EQ(store().invoices().size(), 2u);
    clickAnywhere("addMoneyOwedSheetConfirm");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addMoneyOwedSheet") == nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return cards("moneyOwedCard") == 3; }));
    EXPECT_EQ(textOf(visibleNamed("moneyOwedClient").value(0)), "Harbour Traders");
    // The sheet asks for no number; the invoice takes the next one after INV-0002.
    EXPECT_EQ(store().invoices().front().number, "INV-0003");
    EXPECT_DOUBLE_EQ(store().invoices().front().total, 1250.5);

    // Done leaves the list for the chat; the coming bills lead to the coming-up list.
    click("chatPageDone");
    ASSERT_TRUE(waitUntil([this] { return shown("chatComposer"); }));
    askAndFollow("What bills are coming up?", "comingUpView");
    EXPECT_EQ(text("chatPageTitle"), "Coming Up");
    EXPECT_TRUE(shown("comingUpEmpty"));
    click("addComingUp");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addComingUpSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "comingUpNameField");
    type("Rent");
    clickAnywhere("amountInput");
    type("2000");
    // The day starts at 1, so two clicks bring it to 3.
    clickAnywhere("dayUp");
    clickAnywhere("dayUp");
    EXPECT_EQ(textOf(anywhere("comingUpDueLabel")), "Due on day 3 of month");
    clickAnywhere("addComingUpSheetConfirm");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addComingUpSheet") == nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return cards("comingUpCard") == 1; }));
    EXPECT_FALSE(shown("comingUpEmpty"));
    EXPECT_EQ(textOf(visibleNamed("comingUpAmount").value(0)), "$2000");
    EXPECT_EQ(textOf(visibleNamed("comingUpArrow").value(0)), QString::fromUtf8("\u2193"));
    EXPECT_EQ(visibleNamed("comingUpArrow").value(0)->property("color").value<QColor>(), QColor("black"));
    // The 3rd is already past on the 13th, yet the card still names December and does not roll on
    // to January. Monthly was never picked here; it is the sheet's starting choice.
    EXPECT_EQ(textOf(visibleNamed("comingUpSchedule").value(0)), QString::fromUtf8("Dec 3 \u00B7 Monthly"));
    // A card does nothing when clicked.
    click(visibleNamed("comingUpCard").first());
    EXPECT_TRUE(shown("comingUpView"));
    EXPECT_EQ(anywhere("addComingUpSheet"), nullptr);

    // Wrapped so that a failed restart ends the test here, before store() reaches for a session
    // that may not be there. Item pointers taken before this point belong to the old window and
    // must not be used after it.
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    ASSERT_EQ(store().invoices().size(), 3u);
    // Harbour Traders was added last and sits at index 0, which moves the paid Blue Door Cafe
    // invoice to index 1.
    EXPECT_EQ(store().invoices()[1].status, InvoiceStatus::paid);
    ASSERT_EQ(store().recurringItems().size(), 1u);
    EXPECT_EQ(store().recurringItems().front().name, "Rent");
    EXPECT_EQ(store().recurringItems().front().dayOfMonth, 3);
    openDrawer();
    openPage("money_owed", "moneyOwedView");
    EXPECT_TRUE(waitUntil([this] { return cards("moneyOwedCard") == 3; }));
}

TEST_F(ScheduleWindowTest, TheKeyboardReachesEveryCardButtonAndSheetField) {
    start();
    startLocally();
    addTwoInvoices();
    openDrawer();
    openPage("money_owed", "moneyOwedView");
    ASSERT_TRUE(waitUntil([this] { return cards("markPaid") == 2; }));

    // Puts the focus on a known item, so the walk that follows does not depend on where the last
    // click left it.
    item("chatBack")->forceActiveFocus(Qt::TabFocusReason);
    // markPaid appears twice because each of the two unpaid cards has its own button. The walk
    // ends on addMoneyOwed, which is what the Space below presses.
    EXPECT_EQ(tabWalk(4), QStringList({"chatPageDone", "markPaid", "markPaid", "addMoneyOwed"}));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addMoneyOwedSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "owedNameField");
    type("Acme");
    EXPECT_EQ(tabWalk(4), QStringList({"amountInput", "owedDueField", "owedNoteField", "addMoneyOwedSheetCancel"}))
        << "Save is passed by while there is no amount";
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addMoneyOwedSheet") == nullptr; }));
    EXPECT_EQ(focusedName(), "addMoneyOwed") << "the keys go back to the opener";
    EXPECT_EQ(store().invoices().size(), 2u) << "Escape saves nothing";

    // Return on a card's Mark Paid pays it.
    item("chatBack")->forceActiveFocus(Qt::TabFocusReason);
    // Two steps from chatBack pass chatPageDone and stop on the first card's markPaid, the order
    // checked above.
    tabWalk(2);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return cards("markPaid") == 1; }));

    click("chatPageDone");
    openPage("coming_up", "comingUpView");
    item("chatBack")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabWalk(2), QStringList({"chatPageDone", "addComingUp"}));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addComingUpSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "comingUpNameField");
    type("Rent");
    key(Qt::Key_Tab);
    type("2000");
    key(Qt::Key_Return);
    EXPECT_TRUE(store().recurringItems().empty()) << "Return in a field does not save";
    // The walk starts from the amount field. Save is among the stops this time, since both a name
    // and an amount are filled in.
    EXPECT_EQ(tabWalk(8),
              QStringList({"frequency_One time", "frequency_Weekly", "frequency_Fortnightly", "frequency_Monthly",
                           "frequency_Yearly", "dayUp", "addComingUpSheetConfirm", "addComingUpSheetCancel"}))
        << "the day cannot go below 1, so its down button is passed by";
    // The walk above ended on Cancel. One step on and two back must land on Save, so Shift+Tab has
    // to retrace the order even past the sheet's last stop.
    tabWalk(1);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "addComingUpSheetConfirm");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addComingUpSheet") == nullptr; }));
    ASSERT_EQ(store().recurringItems().size(), 1u);
    // Saving hands the focus back to the opener, just as Escape does for the money owed sheet.
    EXPECT_EQ(focusedName(), "addComingUp");
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class ScheduleLayoutWindowTest : public ScheduleWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(ScheduleLayoutWindowTest, TheMoneyOwedListAndTheComingUpSheet) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    // Goes into the screenshot names, so the runs at different sizes do not overwrite each other's
    // pictures.
    const std::string size = sizeName(GetParam());
    addTwoInvoices();
    openDrawer();
    openPage("money_owed", "moneyOwedView");
    ASSERT_TRUE(waitUntil([this] { return cards("moneyOwedCard") == 2; }));
    expectTextsWhole(item("moneyOwedView"), inWindow(item("moneyOwedView")), "money owed");
    platformShot(QString::fromStdString("money-owed-" + size));

    click("chatPageDone");
    openPage("coming_up", "comingUpView");
    click("addComingUp");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addComingUpSheet") != nullptr; }));
    QQuickItem* sheet = anywhere("addComingUpSheet");
    const QRectF placed = inWindow(sheet);
    // At a width of 1180 the centre is 590, so the 480 wide sheet spans 350 to 830. The tolerance
    // of 1 allows for rounding to whole pixels.
    EXPECT_NEAR(placed.center().x(), window->width() / 2.0, 1.0) << "over the whole window, not the drawer";
    EXPECT_EQ(placed.width(), 480);
    EXPECT_LE(placed.bottom(), window->height());
    EXPECT_EQ(anywhere("addComingUpSheetConfirmFill")->property("color").value<QColor>(), QColor("#C7C7CC"))
        << "Save is grey while there is nothing to save";
    expectTextsWhole(sheet, placed, "coming-up sheet");
    platformShot(QString::fromStdString("coming-up-sheet-" + size));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addComingUpSheet") == nullptr; }));
}

// The last argument names each run after its size. googletest takes only letters, digits and
// underscores there and needs the names to differ, so sizeName has to keep to that.
INSTANTIATE_TEST_SUITE_P(Sizes, ScheduleLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
