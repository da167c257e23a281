// The quotes and recurring pages and the credit and statement sheets in the real window, driven
// with the mouse and keys (offscreen, and in the Xvfb run on a real display with Qt's default
// render loop): a quote written, converted; a recurring invoice saved, its first invoice raised
// and said, paused; quit, start again, and everything is still there, with the invoices that came
// due raised as the shell came on screen. Then the credit and statement sheets over the shell, the
// sheets with the keyboard alone, and every page and sheet at the window's smallest and first
// sizes, with screenshots.
#include "app/AppFixture.h"
#include "app/DesktopAppFixture.h"
#include "store/receivables/ReceivablesOperations.h"

#include "store/invoices/InvoiceOperations.h"
#include "store/quotes/QuoteOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Runs the whole app: a test starts it, opens a page through the sidebar or a sheet through the
// shell object, acts with clicks and keys, and checks both the screen and the store. The interface
// changes over several frames, so steps wait for a condition and then settle before positions,
// focus or text are read. The helpers reach the books, clock and calendar through the running
// app's session. The layout tests at the end reuse these helpers on seeded books, and measure
// geometry instead of behaviour.
class ReceivablesWindowTest : public DesktopAppFixture {
protected:
    void shot(const QString& name) { platformShot("I-receivables-" + name); }
    // Asks the app for its session at each call, so the same helper serves before stop() and after
    // the next start(). Do not hold the reference across a restart.
    AccountingStore& books() { return app->session()->store(); }
    Date now() { return app->session()->clock().now(); }
    const Calendar& calendar() { return app->session()->calendar(); }
    // Noon is far from both midnights, so an hour's shift cannot move the date to a neighbouring
    // day. The result is dereferenced unchecked: pass only dates that exist.
    Date sydneyDay(int year, int month, int day) { return *calendar().date({year, month, day, 12, 0, 0}); }
    // The pill's caption serves twice, as the end of its object name and as the title the page
    // must show, so the two have to agree. The pills exist only once the Invoices page is up,
    // hence the first wait. A fatal failure here leaves this helper only, not the calling test.
    void openPage(const char* pill) {
        click("sidebarRow_Invoices");
        ASSERT_TRUE(waitUntil([this] { return shown("invoicePills"); }));
        click(QStringLiteral("pill_") + QString::fromLatin1(pill));
        ASSERT_TRUE(waitUntil([this, pill] { return text("booksPageTitle") == QString::fromLatin1(pill); }));
        settle();
    }
    // Gives an empty string when there is no such item, so a missing item and an empty text look
    // alike; check anywhere() itself where the difference matters.
    QString anywhereText(const char* name) {
        QQuickItem* found = anywhere(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }
    // The button is looked up inside the row because each row has one of the same name. The menu's
    // items are not: Qt Quick shows a popup in the window's overlay, outside the row, so they are
    // found from the window.
    void chooseFromMenu(QQuickItem* row, const char* button, const QString& itemName) {
        QQuickItem* opener = findQuickItem(row, QString::fromLatin1(button));
        ASSERT_NE(opener, nullptr);
        click(opener);
        clickAnywhere(itemName);
        settle(100);
    }
    // Adds the invoice through the store's normal operation, not test access, so that payments and
    // credit notes can follow it as in real use. The check is non-fatal because a fatal one cannot
    // be used in a function that returns a value.
    Uuid issue(const char* number, double total, const char* client, Date issued) {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = number;
        invoice.clientName = client;
        invoice.item = "Design work";
        invoice.total = total;
        invoice.taxRate = 0.1;
        invoice.issueDate = issued;
        // Fourteen days of elapsed time, 1,209,600 seconds, and not calendar days.
        invoice.dueDate = issued.addingSeconds(14 * 86'400.0);
        invoice.status = InvoiceStatus::sent;
        EXPECT_TRUE(InvoiceOperations(books()).addInvoice(invoice).ok());
        return invoice.id;
    }
};

TEST_F(ReceivablesWindowTest, QuotesAndRecurringInvoicesSurviveARestart) {
    start();
    startLocally();
    openPage("Quotes");
    EXPECT_EQ(text("booksPageSubtitle"), "Estimates for customers. An accepted quote becomes an invoice in one click.");
    EXPECT_EQ(text("booksPageNewButton"), "New quote");
    // An empty start makes the single row seen later certain to be the saved quote.
    EXPECT_TRUE(visibleNamed("quoteRow").isEmpty());

    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("quoteSheet") != nullptr; }));
    settle();
    typeInto("quoteClientField", "Acme");
    typeInto("quoteTotalField", "15,00");
    EXPECT_FALSE(anywhere("sheetActionButton")->isEnabled()) << "a decimal comma is never read as thousands";
    // Three digits follow the comma, so this one is a thousands separator and the total is 1500.
    typeInto("quoteTotalField", "1,500");
    ASSERT_TRUE(anywhere("sheetActionButton")->isEnabled());
    clickAnywhere("sheetActionButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("quoteSheet") == nullptr; })) << logText();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("quoteRow").size() == 1; }));
    EXPECT_EQ(text("quoteNumber"), "QUO-0001");
    EXPECT_EQ(text("quoteStatus"), "Draft");
    EXPECT_EQ(text("quoteTotal"), "$1,500.00");
    // Thirty days from 13 Dec 2025: 18 to the end of December and 12 into January.
    EXPECT_EQ(text("quoteValidTo"), "Valid to 12 Jan 2026");

    // Converted: a sent invoice, the row green with nothing left in its menu.
    chooseFromMenu(visibleNamed("quoteRow").front(), "quoteMenuButton", "quoteMenu_Convert to invoice");
    ASSERT_TRUE(waitUntil([this] { return text("quoteStatus") == "Converted"; }));
    EXPECT_FALSE(item("quoteMenuButton")->isEnabled());
    // The start of a running count of invoices: one here, two after the recurring invoice is
    // saved, three after the restart.
    ASSERT_EQ(books().invoices().size(), 1u);
    EXPECT_EQ(books().invoices().front().status, InvoiceStatus::sent);

    openPage("Recurring");
    EXPECT_EQ(text("booksPageSubtitle"), "Invoices raised for you on a schedule, each time Vorstel opens.");
    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("recurringSheet") != nullptr; }));
    settle();
    // The spaces must be gone from the saved name; the row is compared with plain "Globex" below.
    typeInto("recurringClientField", " Globex ");
    typeInto("recurringTotalField", "$100");
    EXPECT_FALSE(anywhere("sheetActionButton")->isEnabled());
    typeInto("recurringTotalField", "100.5");
    clickAnywhere("recurringEverySelect");
    clickAnywhere("option Weekly");
    ASSERT_TRUE(anywhere("sheetActionButton")->isEnabled());
    clickAnywhere("sheetActionButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("recurringSheet") == nullptr; })) << logText();
    // The run after saving raised the first invoice, and the page says so.
    ASSERT_TRUE(waitUntil([this] { return shown("recurringNotice"); }));
    settle();
    EXPECT_EQ(anywhereText("alertMessage"), "1 invoice was raised.");
    clickAnywhere("recurringNoticePrimary");
    ASSERT_TRUE(waitUntil([this] { return !shown("recurringNotice"); }));
    EXPECT_EQ(books().invoices().size(), 2u);
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("recurringRow").size() == 1; }));
    EXPECT_EQ(text("recurringClient"), "Globex");
    // The first invoice was due today, 13 Dec, and has been raised, so the next is a week later.
    EXPECT_EQ(text("recurringSchedule"), "Weekly · next 20 Dec 2025");
    EXPECT_EQ(text("recurringTotal"), "$100.50");
    // Not paused yet, so the badge awaited below can only come from the menu item.
    EXPECT_FALSE(shown("recurringPaused"));
    settle();  // the notice's card has faded
    chooseFromMenu(visibleNamed("recurringRow").front(), "recurringMenuButton", "recurringMenu_Pause");
    ASSERT_TRUE(waitUntil([this] { return shown("recurringPaused"); }));

    // A template that has come due since (as the clock would have it): raised when the shell comes
    // on screen next.
    RecurringInvoice due;
    due.id = Uuid::random();
    due.clientName = "Initech";
    due.item = "Support";
    due.total = 80;
    // Due at this moment, so the next run has to pick it up.
    due.nextDate = now();
    QuoteOperations(books()).saveRecurringInvoice(due);
    // Saving the template through the operation raises nothing by itself, so the third invoice can
    // only come from the restart.
    ASSERT_EQ(books().invoices().size(), 2u);

    // Quits as a user would, and waits until the app reports that it is leaving before the fixture
    // takes it down.
    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return app->leaving(); }));
    stop();

    start();
    // startLocally() is not called this time: the app must find the existing books and reach the
    // shell by itself.
    ASSERT_EQ(app->root().route(), "shell") << logText();
    settle();
    // Only Initech's template adds an invoice. Globex is paused, and its next date is not until
    // the 20th.
    EXPECT_EQ(books().invoices().size(), 3u);
    EXPECT_EQ(books().invoices().front().clientName, "Initech");
    openPage("Recurring");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("recurringRow").size() == 2; }));
    // One badge among two rows: the pause was saved with the template and did not spread to the
    // other.
    EXPECT_EQ(visibleNamed("recurringPaused").size(), 1);
    openPage("Quotes");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("quoteRow").size() == 1; }));
    EXPECT_EQ(text("quoteStatus"), "Converted");
}

TEST_F(ReceivablesWindowTest, TheCreditSheetShowsRefusalsAndClosesOnSuccess) {
    start();
    startLocally();
    const Uuid invoice = issue("INV-0007", 1100, "Acme", now());
    // The last argument picks the kind of sheet: false issues a credit note, true writes off what
    // is still owed.
    app->root().shell()->openCreditSheet(QString::fromStdString(invoice.text()), false);
    ASSERT_TRUE(waitUntil([this] { return anywhere("creditSheet") != nullptr; }));
    settle();
    EXPECT_EQ(anywhereText("creditSheetTitle"), "Issue credit note");
    // Filled in with the amount still owed, with neither sign nor thousands separator.
    EXPECT_EQ(anywhereText("creditAmountField"), "1100.00");
    typeInto("creditAmountField", "12,50");
    EXPECT_FALSE(anywhere("sheetActionButton")->isEnabled());
    // Unlike "12,50", this reads as a number, so the button is enabled and the refusal comes only
    // after the press, as a message in the sheet.
    typeInto("creditAmountField", "-5");
    clickAnywhere("sheetActionButton");
    ASSERT_TRUE(waitUntil([this] {
        return anywhereText("creditSheetProblem") ==
               "Enter an amount above zero; each line is a debit or a credit, not both.";
    }));
    // The refused entry stays in the field to be corrected.
    EXPECT_EQ(anywhereText("creditAmountField"), "-5");
    typeInto("creditAmountField", "100");
    clickAnywhere("sheetActionButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("creditSheet") == nullptr; })) << logText();
    EXPECT_EQ(books().extras().creditNotes.size(), 1u);
    // An empty id is how the shell says that no credit sheet is open, so closing after a success
    // has to clear it.
    EXPECT_EQ(app->root().shell()->creditInvoice(), "");

    // The write-off, cancelled: nothing changes.
    app->root().shell()->openCreditSheet(QString::fromStdString(invoice.text()), true);
    ASSERT_TRUE(waitUntil([this] { return anywhere("creditSheet") != nullptr; }));
    settle();
    // What is left after the credit note above: 1,100 less 100.
    EXPECT_EQ(anywhereText("creditSheetSubtitle"), "INV-0007 · $1,000.00 will be written off and its tax given back.");
    // A write-off takes the whole remainder, so there is no amount to enter.
    EXPECT_EQ(anywhere("creditAmountField"), nullptr);
    clickAnywhere("sheetCancelButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("creditSheet") == nullptr; }));
    EXPECT_EQ(books().extras().creditNotes.size(), 1u);
}

TEST_F(ReceivablesWindowTest, TheStatementAppliesAndRefundsCredit) {
    start();
    startLocally();
    const Uuid first = issue("INV-0001", 100, "Acme", sydneyDay(2025, 12, 1));
    // Of the 100 invoiced, 60 is paid, leaving 40 owed. The credit note of 100 below uses 40 to
    // settle that and keeps 60 as unused credit.
    ASSERT_TRUE(InvoiceOperations(books()).recordInvoicePayment(first, 60, sydneyDay(2025, 12, 2), std::nullopt).ok());
    ASSERT_TRUE(ReceivablesOperations(books()).issueCreditNote(first, 100, "Returned", sydneyDay(2025, 12, 3)).ok());
    issue("INV-0002", 500, "Acme", sydneyDay(2025, 12, 4));
    app->root().shell()->openStatement("Acme");
    ASSERT_TRUE(waitUntil([this] { return anywhere("statementSheet") != nullptr; }));
    settle();
    EXPECT_EQ(anywhereText("statementTitle"), "Statement · Acme");
    // Two invoices, one payment and one credit note.
    EXPECT_EQ(visibleNamed("statementLine").size(), 4);
    // 100 - 60 - 100 + 500 = 440.
    EXPECT_EQ(anywhereText("statementClosing"), "$440.00");
    ASSERT_EQ(visibleNamed("creditRow").size(), 1);
    EXPECT_EQ(anywhereText("creditLabel"), "CN-0001 · $60.00");
    // The button names the invoice that is still open; INV-0001 is settled and cannot take the
    // credit.
    EXPECT_EQ(anywhereText("applyCreditButton"), "Apply to INV-0002");
    EXPECT_TRUE(anywhere("refundCreditButton") != nullptr);
    clickAnywhere("applyCreditButton");
    // INV-0002 owes 500, so it takes the whole 60; with no credit left the row goes.
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("creditRow").isEmpty(); }));
    EXPECT_EQ(anywhereText("statementClosing"), "$440.00");  // applying moves credit, not the balance
    clickAnywhere("statementCloseButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("statementSheet") == nullptr; }));
    EXPECT_EQ(app->root().shell()->statementClient(), "");
}

// Every field and button of the quote sheet in reading order with Tab, each with its focus ring;
// the quote is saved with keys alone, and the row's menu button is reached the same way.
TEST_F(ReceivablesWindowTest, TheQuoteSheetWorksWithTheKeyboard) {
    // One Tab and one expected stop, so the calls below spell out the order. A fatal failure ends
    // the lambda only.
    const auto tabTo = [&](const char* name) {
        key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QString::fromLatin1(name));
        EXPECT_TRUE(ringOnFocus()) << name;
    };
    start();
    startLocally();
    openPage("Quotes");
    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("quoteSheet") != nullptr; }));
    settle();
    // The sheet opens with the customer field focused, so typing can start with no click.
    ASSERT_EQ(focusedName(), "quoteClientField");
    type("Acme");
    tabTo("quoteItemField");
    tabTo("quoteTotalField");
    type("250");
    tabTo("quoteValidField");
    tabTo("sheetCancelButton");
    // A disabled button is passed over by Tab, so this stop also shows that the customer and total
    // were accepted.
    tabTo("sheetActionButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("quoteSheet") == nullptr; })) << logText();
    ASSERT_EQ(books().extras().quotes.size(), 1u);
    EXPECT_DOUBLE_EQ(books().extras().quotes.front().total, 250);

    // The limit keeps the loop from running for ever if Tab never reaches the button; the
    // assertion after it then reports the failure.
    for (int i = 0; i < 40 && focusedName() != "quoteMenuButton"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "quoteMenuButton");
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("quoteMenu_Delete") != nullptr; }));
    settle(100);
    // Finds the item afresh at each call, and dereferences it unchecked, so the menu has to be
    // open first, as awaited above.
    const auto deleteHighlighted = [this] { return anywhere("quoteMenu_Delete")->property("highlighted").toBool(); };
    // A draft's menu has five items with Delete last, so six presses are enough.
    for (int i = 0; i < 6 && !deleteHighlighted(); ++i) key(Qt::Key_Down);
    ASSERT_TRUE(deleteHighlighted());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return books().extras().quotes.empty(); }));
}

// The recurring, credit and statement sheets with the keyboard alone: Tab walks every field and
// button in reading order and comes round inside the sheet, each with its focus ring. Neither sheet
// button is bound to a key, so Return in a field does nothing; Return or Space on a focused button
// presses it, and Escape closes the sheet with nothing changed.
TEST_F(ReceivablesWindowTest, TheRecurringSheetWorksWithTheKeyboard) {
    start();
    startLocally();
    openPage("Recurring");
    const auto sheetOpen = [this] { return anywhere("recurringSheet") != nullptr; };
    // Focus is set with the Tab reason because the focus ring is shown for keyboard focus; Space
    // then presses the button. Call it through ASSERT_NO_FATAL_FAILURE, since a fatal failure
    // inside would otherwise not stop the test.
    const auto openSheet = [&] {
        item("booksPageNewButton")->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        ASSERT_TRUE(waitUntil(sheetOpen));
        settle();
        ASSERT_EQ(focusedName(), "recurringClientField");
        EXPECT_TRUE(ringOnFocus());
    };
    ASSERT_NO_FATAL_FAILURE(openSheet());
    type("Acme");
    // "Save" is out of the way while it is disabled.
    EXPECT_EQ(tabWalk(6), (QStringList{"recurringItemField", "recurringTotalField", "recurringEverySelect",
                                       "recurringFirstField", "sheetCancelButton", "recurringClientField"}));
    // From the customer field past the item to the total.
    tabWalk(2);
    ASSERT_EQ(focusedName(), "recurringTotalField");
    type("100");
    ASSERT_TRUE(anywhere("sheetActionButton")->isEnabled());
    // With a customer and a total the action button joins the round, making seven stops. The walk
    // ends where it began, in the total field, so the Return below is pressed in a text field.
    EXPECT_EQ(tabWalk(7),
              (QStringList{"recurringEverySelect", "recurringFirstField", "sheetCancelButton", "sheetActionButton",
                           "recurringClientField", "recurringItemField", "recurringTotalField"}));
    key(Qt::Key_Return);
    // There is no change to wait for, so this gives a wrongly triggered save time to show before
    // the checks.
    settle();
    EXPECT_TRUE(sheetOpen());
    EXPECT_TRUE(books().extras().recurringInvoices.empty());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_TRUE(books().extras().recurringInvoices.empty());
    // The keys are back on the button that opened the sheet, ring and all.
    EXPECT_EQ(focusedName(), "booksPageNewButton");
    EXPECT_TRUE(ringOnFocus());

    ASSERT_NO_FATAL_FAILURE(openSheet());
    type("Acme");
    tabWalk(2);
    type("100");
    // From the total field: the interval, the first date, Cancel, then the action.
    EXPECT_EQ(tabWalk(4).back(), "sheetActionButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); })) << logText();
    ASSERT_EQ(books().extras().recurringInvoices.size(), 1u);
    EXPECT_EQ(books().extras().recurringInvoices.front().clientName, "Acme");

    // The notice of the invoice raised at once takes the keys; then the row's menu pauses it.
    ASSERT_TRUE(waitUntil([this] { return shown("recurringNotice"); }));
    settle();
    // With focus on the notice's own button, Return dismisses it without the mouse.
    ASSERT_EQ(focusedName(), "recurringNoticePrimary");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !shown("recurringNotice"); }));
    for (int i = 0; i < 40 && focusedName() != "recurringMenuButton"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "recurringMenuButton");
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("recurringMenu_Pause") != nullptr; }));
    settle(100);
    const auto pauseHighlighted = [this] { return anywhere("recurringMenu_Pause")->property("highlighted").toBool(); };
    for (int i = 0; i < 4 && !pauseHighlighted(); ++i) key(Qt::Key_Down);
    ASSERT_TRUE(pauseHighlighted());
    key(Qt::Key_Return);
    // The store is checked before the badge, so a failure tells whether the change was not saved
    // or only not shown.
    ASSERT_TRUE(waitUntil([this] { return !books().extras().recurringInvoices.front().isActive; }));
    ASSERT_TRUE(waitUntil([this] { return shown("recurringPaused"); }));
}

TEST_F(ReceivablesWindowTest, TheCreditSheetWorksWithTheKeyboard) {
    start();
    startLocally();
    const Uuid invoice = issue("INV-0007", 1100, "Acme", now());
    const auto sheetOpen = [this] { return anywhere("creditSheet") != nullptr; };
    // Opens the sheet through the shell object, with no button pressed first, for the same invoice
    // each time.
    const auto openSheet = [&](bool writeOff) {
        app->root().shell()->openCreditSheet(QString::fromStdString(invoice.text()), writeOff);
        ASSERT_TRUE(waitUntil(sheetOpen));
        settle();
    };
    ASSERT_NO_FATAL_FAILURE(openSheet(false));
    ASSERT_EQ(focusedName(), "creditAmountField");
    EXPECT_TRUE(ringOnFocus());
    // The action button is a stop from the start here, because the amount is already filled in
    // with what is owed.
    EXPECT_EQ(tabWalk(5), (QStringList{"creditDateField", "creditReasonField", "sheetCancelButton", "sheetActionButton",
                                       "creditAmountField"}));
    // Selects the filled-in 1100.00 so that typing replaces it instead of adding to it.
    key(Qt::Key_A, Qt::ControlModifier);
    type("100");
    key(Qt::Key_Return);
    settle();
    EXPECT_TRUE(sheetOpen());
    EXPECT_TRUE(books().extras().creditNotes.empty());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_TRUE(books().extras().creditNotes.empty());
    // Escape has to clear the shell's invoice id just as a successful save does.
    EXPECT_EQ(app->root().shell()->creditInvoice(), "");

    // The write-off starts on its reason (it has no amount); Return on the action writes it off.
    ASSERT_NO_FATAL_FAILURE(openSheet(true));
    ASSERT_EQ(focusedName(), "creditReasonField");
    // One stop fewer than the credit note, as there is no amount field. Starting from the reason,
    // the walk wraps round to the date and back.
    EXPECT_EQ(tabWalk(4),
              (QStringList{"sheetCancelButton", "sheetActionButton", "creditDateField", "creditReasonField"}));
    EXPECT_EQ(tabWalk(2).back(), "sheetActionButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); })) << logText();
    ASSERT_EQ(books().extras().creditNotes.size(), 1u);
    // The reason was left untouched, so this is the text the write-off starts with.
    EXPECT_EQ(books().extras().creditNotes.front().reason, "Uncollectable");
}

TEST_F(ReceivablesWindowTest, TheStatementSheetWorksWithTheKeyboard) {
    start();
    startLocally();
    const Uuid first = issue("INV-0001", 100, "Acme", sydneyDay(2025, 12, 1));
    // The same figures as in the mouse test: 60 of the credit note stays unused, which is what
    // puts the apply and refund buttons in the Tab order.
    ASSERT_TRUE(InvoiceOperations(books()).recordInvoicePayment(first, 60, sydneyDay(2025, 12, 2), std::nullopt).ok());
    ASSERT_TRUE(ReceivablesOperations(books()).issueCreditNote(first, 100, "Returned", sydneyDay(2025, 12, 3)).ok());
    issue("INV-0002", 500, "Acme", sydneyDay(2025, 12, 4));
    const auto sheetOpen = [this] { return anywhere("statementSheet") != nullptr; };
    app->root().shell()->openStatement("Acme");
    ASSERT_TRUE(waitUntil(sheetOpen));
    settle();
    // The statement is mainly for reading, so it starts on Close and not on a field.
    ASSERT_EQ(focusedName(), "statementCloseButton");
    EXPECT_TRUE(ringOnFocus());
    EXPECT_EQ(tabWalk(5), (QStringList{"statementFromField", "statementToField", "applyCreditButton",
                                       "refundCreditButton", "statementCloseButton"}));
    // From Close: the two dates, then the apply button.
    EXPECT_EQ(tabWalk(3).back(), "applyCreditButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("creditRow").isEmpty(); }));
    EXPECT_TRUE(sheetOpen());
    // Applying the credit removed the row that held the focused button; Escape must still reach
    // the sheet after that.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(app->root().shell()->statementClient(), "");
}

// Adds a window size as the parameter. The tests of the base class are not repeated for each size,
// because TEST_F ties them to that class.
class ReceivablesLayoutWindowTest : public ReceivablesWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // Starts the app at the given size and seeds its books through test access, so all the
    // statuses appear without walking each quote through its changes. Call it before any page is
    // measured.
    void startAt(WindowSize size) {
        ASSERT_NO_FATAL_FAILURE(startLocallyAt(size));
        // Quotes of every status, one of them lapsed, and templates active and paused.
        BookExtras extras = books().extras();
        // The order fixes the row positions used later: row 1 has the very long name and row 2 is
        // the lapsed quote.
        const std::vector<std::pair<QuoteStatus, const char*>> statuses{
            {QuoteStatus::draft, "Acme Pty Ltd"},
            {QuoteStatus::sent, "Globex Corporation of the Southern Hemisphere and the Pacific"},
            {QuoteStatus::sent, "Initech"},
            {QuoteStatus::accepted, "Umbrella"},
            {QuoteStatus::declined, "Hooli"},
            {QuoteStatus::converted, "Stark Industries"}};
        int n = 1;
        for (const auto& [status, client] : statuses) {
            Quote q;
            q.id = Uuid::random();
            q.number = "QUO-000" + std::to_string(n);
            q.clientName = client;
            q.item = "Website redesign";
            // Counting from one, the second quote gets a very wide total next to the longest name,
            // the hardest row to fit. The others are multiples of 1,500, so the fourth is 6,000.
            q.total = n == 2 ? 12'345'678.90 : 1500.0 * n;
            q.issueDate = sydneyDay(2025, 11, 1);
            // The third is stored as sent but was valid only until 12 Dec, the day before the
            // test's today, so it shows as expired.
            q.validUntil = n == 3 ? sydneyDay(2025, 12, 12) : sydneyDay(2026, 1, 12);
            q.status = status;
            extras.quotes.push_back(q);
            ++n;
        }
        RecurringInvoice active;
        active.id = Uuid::random();
        active.clientName = "Acme Pty Ltd";
        active.item = "Monthly retainer for bookkeeping and payroll across three entities";
        active.total = 1200;
        active.nextDate = sydneyDay(2026, 1, 5);
        // Starts as a copy, so whatever is not set below, such as the next date, is the same; the
        // id must be new to keep the two apart.
        RecurringInvoice paused = active;
        paused.id = Uuid::random();
        paused.clientName = "Globex";
        paused.item = "Hosting";
        paused.total = 99.5;
        paused.every = RecurringInvoice::Every::quarterly;
        paused.isActive = false;
        extras.recurringInvoices = {active, paused};
        StoreTestAccess{books()}.setExtras(extras);
        settle();
    }
    // The free function is named in full because this member has the same name and would hide it.
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
    // The rows lie inside the page's padding, and each row's cells do not overlap.
    void expectRowsFit(const char* rowName, const std::vector<const char*>& cells) {
        // Cells must be listed from left to right, since each is compared with the one before.
        // With no visible rows nothing is checked, so wait for the rows first.
        for (QQuickItem* row : visibleNamed(QString::fromLatin1(rowName))) {
            const QRectF r = inWindow(row);
            // 32 is the page's padding on the right and 0.5 allows for fractional positions: in a
            // window 1180 wide a row may end at 1148.5 at most.
            EXPECT_LE(r.right(), window->width() - 32 + 0.5);
            double previousRight = r.left();
            for (const char* cell : cells) {
                QQuickItem* part = findQuickItem(row, QString::fromLatin1(cell));
                ASSERT_NE(part, nullptr) << cell;
                // A hidden cell, such as the paused badge on an active row, takes no part, and the
                // next cell is compared with the last visible one.
                if (!part->isVisible()) continue;
                EXPECT_GE(inWindow(part).left(), previousRight - 0.5) << cell;
                EXPECT_LE(inWindow(part).right(), r.right() + 0.5) << cell;
                previousRight = inWindow(part).right();
            }
        }
    }
    // Requires the sheet to lie inside the window and its texts to be shown whole, apart from the
    // statement's line descriptions. Pass false for a sheet that has no action button, or the
    // lookup below fails.
    void expectSheetFits(const char* name, bool withButtons = true) {
        QQuickItem* sheet = anywhere(QString::fromLatin1(name));
        ASSERT_NE(sheet, nullptr);
        const QRectF s = inWindow(sheet);
        EXPECT_GE(s.top(), -0.5);
        EXPECT_LE(s.bottom(), window->height() + 0.5);
        EXPECT_GE(s.left(), -0.5);
        EXPECT_LE(s.right(), window->width() + 0.5);
        DesktopAppFixture::expectTextsWhole(sheet, s, QString::fromLatin1(name), {"lineDescription"});
        if (!withButtons) return;
        QQuickItem* action = anywhere("sheetActionButton");
        ASSERT_NE(action, nullptr);
        // The button must also keep clear of the 24 points of padding at the sheet's foot, so it
        // cannot be pushed to the edge or cut off.
        EXPECT_LE(inWindow(action).bottom(), s.bottom() - 24 + 0.5);
    }
};

TEST_P(ReceivablesLayoutWindowTest, ThePagesAndSheetsFitTheWindow) {
    startAt(GetParam());
    const QRectF whole(0, 0, window->width(), window->height());
    openPage("Quotes");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("quoteRow").size() == 6; }));
    settle();
    shot("quotes-" + sizeName());
    expectRowsFit("quoteRow",
                  {"quoteNumber", "quoteClient", "quoteValidTo", "quoteStatus", "quoteTotal", "quoteMenuButton"});
    // The customer is exempt because the long name may be shortened to fit; everything else must
    // be readable in full.
    DesktopAppFixture::expectTextsWhole(item("quotesPageLoader"), whole, "quotes", {"quoteClient"});
    EXPECT_EQ(visibleNamed("quoteStatus")[2]->property("text").toString(), "Expired");
    // A row's menu opens below its button, leaving the row's total in sight.
    QQuickItem* menuRow = visibleNamed("quoteRow")[1];
    // Row 1 has the widest total, so a menu that covered it would show here first.
    QQuickItem* opener = findQuickItem(menuRow, "quoteMenuButton");
    QTest::mouseMove(window, inWindow(opener).center().toPoint());
    click(opener);
    // The menu is a QObject child of its button but not an item in the row's visual tree, so
    // findChild is used instead of the item search.
    QObject* menu = opener->findChild<QObject*>("quoteMenu");
    ASSERT_NE(menu, nullptr);
    // A popup reports "opened" only when its opening transition has finished; measured earlier,
    // the card could still be moving.
    ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
    settle();
    shot("quotes-menu-" + sizeName());
    // The popup is not an item itself, so its background stands for its outline.
    const QRectF card = inWindow(menu->property("background").value<QQuickItem*>());
    EXPECT_FALSE(card.intersects(inWindow(findQuickItem(menuRow, "quoteTotal"))));
    EXPECT_GE(card.top(), inWindow(opener).bottom() - 0.5);
    EXPECT_LE(card.right(), window->width() + 0.5);
    EXPECT_LE(card.bottom(), window->height() + 0.5);
    key(Qt::Key_Escape);
    // "visible" turns false only after the closing transition, so the menu can no longer catch the
    // next click.
    ASSERT_TRUE(waitUntil([&] { return !menu->property("visible").toBool(); }));
    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("quoteSheet") != nullptr; }));
    settle();
    shot("quote-sheet-" + sizeName());
    expectSheetFits("quoteSheet");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("quoteSheet") == nullptr; }));

    openPage("Recurring");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("recurringRow").size() == 2; }));
    settle();
    shot("recurring-" + sizeName());
    // Covers both cases, since the badge is visible in the paused row and skipped in the active
    // one.
    expectRowsFit("recurringRow", {"recurringClient", "recurringItem", "recurringSchedule", "recurringPaused",
                                   "recurringTotal", "recurringMenuButton"});
    DesktopAppFixture::expectTextsWhole(item("recurringPageLoader"), whole, "recurring",
                                        {"recurringClient", "recurringItem"});
    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("recurringSheet") != nullptr; }));
    settle();
    shot("recurring-sheet-" + sizeName());
    expectSheetFits("recurringSheet");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("recurringSheet") == nullptr; }));

    // The credit sheet with a refusal showing, and the statement with unused credit.
    const Uuid invoice = issue("INV-0007", 1100, "Acme Pty Ltd", sydneyDay(2025, 11, 20));
    // Leaves 100 of the 1,100 owed, which decides the amounts tried below.
    ASSERT_TRUE(
        InvoiceOperations(books()).recordInvoicePayment(invoice, 1000, sydneyDay(2025, 11, 25), std::nullopt).ok());
    app->root().shell()->openCreditSheet(QString::fromStdString(invoice.text()), false);
    ASSERT_TRUE(waitUntil([this] { return anywhere("creditSheet") != nullptr; }));
    settle();
    // Far more than the sheet accepts for this invoice, so that the picture and measurements
    // include the refusal.
    typeInto("creditAmountField", "2000");
    clickAnywhere("sheetActionButton");
    // The problem label holds a single space while there is nothing to report, so the wait is for
    // anything else.
    ASSERT_TRUE(waitUntil([this] { return anywhereText("creditSheetProblem") != " "; }));
    shot("credit-sheet-" + sizeName());
    expectSheetFits("creditSheet");
    // 100 of this settles the invoice and 40 stays as unused credit, which gives the statement its
    // credit row.
    typeInto("creditAmountField", "140");
    clickAnywhere("sheetActionButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("creditSheet") == nullptr; }));

    // INV-0007 is settled by now, so the credit needs another open invoice for its apply button.
    issue("INV-0008", 450, "Acme Pty Ltd", sydneyDay(2025, 12, 2));
    // Nine more invoices, INV-0013 to INV-0021 for 30 to 110, make the statement long enough to
    // test its scrolling list. Adding 10 to the day keeps each number at four digits.
    for (int day = 3; day <= 11; ++day)
        issue(("INV-00" + std::to_string(day + 10)).c_str(), 10.0 * day, "Acme Pty Ltd", sydneyDay(2025, 12, day));
    app->root().shell()->openStatement("Acme Pty Ltd");
    ASSERT_TRUE(waitUntil([this] { return anywhere("statementSheet") != nullptr; }));
    settle();
    ASSERT_EQ(visibleNamed("creditRow").size(), 1);
    shot("statement-" + sizeName());
    // The statement has no action button, so only its outline and texts are checked.
    expectSheetFits("statementSheet", false);
    // The lines scroll within the sheet: no more than 280 points of them.
    EXPECT_LE(anywhere("statementLines")->height(), 280.5);
    // Nor may the list be squeezed below 160 points to make the sheet fit the smaller window.
    EXPECT_GE(anywhere("statementLines")->height(), 159.5);
    // The credit's buttons stay right of its label.
    EXPECT_LE(inWindow(anywhere("creditLabel")).left() + anywhere("creditLabel")->property("contentWidth").toDouble(),
              inWindow(anywhere("applyCreditButton")).left());
}

// Each size becomes a test of its own, named after the size, so a failure tells at which one the
// layout broke.
INSTANTIATE_TEST_SUITE_P(Sizes, ReceivablesLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
