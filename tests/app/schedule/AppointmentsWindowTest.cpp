// The appointments, recurring and schedule pages in the real window, as a new user drives them
// with the mouse and keys (offscreen, and in the Xvfb run on a real display with Qt's default
// render loop). No screen of the window opens these pages yet, so a host made for the tests lays a
// page stack over the window's right side, as a second small window would, and pushes the pages;
// their sheets open over the whole window. Book, edit, complete and convert an appointment, add a
// subscription, delete a schedule row, quit and start again; the keyboard's way through the pages
// and sheets; and the pages at the window's smallest and first sizes.
#include "app/DesktopAppFixture.h"
#include "app/schedule/ScheduleBooks.h"
#include "store/transactions/TransactionOperations.h"

#include "shell/RootModel.h"
#include "store/appointments/AppointmentOperations.h"
#include "store/contacts/ContactOperations.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace vorstel::testing {
namespace {

// The test host: a page stack 440 wide at the window's right edge; `push(name)` shows the
// "appointments", "recurring" or "schedule" page, whose "Done" pops it.
constexpr const char* kHost = R"(
import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Schedule

Rectangle {
    id: host
    objectName: "pageHost"
    property var services
    anchors.right: parent ? parent.right : undefined
    width: 440
    height: parent ? parent.height : 0
    color: "white"
    border.width: 1
    border.color: "#E5E5EA"
    function push(name) {
        stack.push(name === "appointments" ? appointmentsPage : name === "recurring" ? recurringPage : schedulePage)
    }
    Basic.StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        anchors.leftMargin: 1
        initialItem: Item {}
    }
    Component {
        id: appointmentsPage
        AppointmentsView {
            objectName: "appointmentsView"
            services: host.services
            onDone: stack.pop()
        }
    }
    Component {
        id: recurringPage
        RecurringView {
            objectName: "recurringView"
            services: host.services
            onDone: stack.pop()
        }
    }
    Component {
        id: schedulePage
        ScheduleView {
            objectName: "scheduleView"
            services: host.services
            onDone: stack.pop()
        }
    }
}
)";

// Runs the whole app in its window and checks most steps twice, on the screen and in the session's
// store. A test starts the app, lays the page host over the window with openHost(), shows a page
// with push() and takes the host down with closeHost() before it restarts or ends. Sheets, menus
// and questions open outside the page, so their parts are looked up with anywhere(), where null
// means that the part is gone. Since they appear and leave over time, the tests wait for that
// change before they go on.
class AppointmentsWindowTest : public DesktopAppFixture {
protected:
    // Looked up through the app on each call and not kept, so after a restart inside a test it
    // gives the books of the new session.
    AccountingStore& store() const { return app->session()->store(); }
    Date now() const { return app->session()->clock().now(); }

    // A failed ASSERT returns from this function alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The same holds for push().
    void openHost() {
        QQmlEngine* engine = qmlEngine(window);
        ASSERT_NE(engine, nullptr);
        QQmlComponent component(engine);
        // The component is compiled from the text. The URL loads nothing: it is the base for
        // relative names and the place that error messages report.
        component.setData(kHost, QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Schedule/TestPageHost.qml")));
        // Creation is split in two so that the parent and the services can be set before
        // completeCreate() finishes the bindings. If the text does not compile, the result is null
        // and the assertion below prints the reason.
        host.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine->rootContext())));
        ASSERT_NE(host, nullptr) << component.errorString().toStdString();
        // Sets the visual parent only. Ownership stays with the unique_ptr, so the window does not
        // delete the host.
        host->setParentItem(window->contentItem());
        host->setProperty("services", QVariant::fromValue(app->root().services()));
        component.completeCreate();
        settle();
    }
    // `page` is the key that the host's push() understands, while `name` is the object name of the
    // view to wait for, such as "recurring" and "recurringView".
    void push(const char* page, const QString& name) {
        // Functions declared in QML take their arguments as QVariant, so the page name has to be
        // wrapped for the call to find its target.
        QMetaObject::invokeMethod(host.get(), "push", Q_ARG(QVariant, QString::fromLatin1(page)));
        ASSERT_TRUE(waitUntil([&] { return shown(name); }));
        // The push slides the page in; clicks land once it stands still.
        ASSERT_TRUE(waitUntil([&] { return !item("pageStack")->property("busy").toBool(); }));
        settle(500);
    }
    // Destroys the host and its pages while the window and the QML engine that made them still
    // exist, so it has to come before the app quits.
    void closeHost() { host.reset(); }

    int count(const char* name) const { return int(visibleNamed(name).size()); }
    // A missing item reads as an empty text, so a comparison fails with a message instead of
    // crashing on null.
    QString textOf(QQuickItem* at) const { return at ? at->property("text").toString() : QString(); }
    QStringList texts(const char* name) const {
        QStringList all;
        for (QQuickItem* at : visibleNamed(name)) all << textOf(at);
        return all;
    }

    // Four appointments (today, tomorrow, next week, one done) and five recurring items.
    void seedBooks() {
        ASSERT_NO_FATAL_FAILURE(seedAppointmentsAndRecurring(store()));
        settle();
    }

    std::unique_ptr<QQuickItem> host;
};

TEST_F(AppointmentsWindowTest, BookEditCompleteConvertAddASubscriptionDeleteARowAndFindItAllAfterARestart) {
    start();
    startLocally();
    // Two contacts give the booking sheet its two person chips. The first one, Acme Studio, is the
    // client that gets picked.
    for (const char* name : {"Acme Studio", "Blue Door Cafe"}) {
        const Person person(Uuid::random(), name, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                            std::nullopt, std::nullopt, std::nullopt, now(), now());
        ASSERT_TRUE(ContactOperations(store()).addPerson(person).ok());
    }
    ASSERT_NO_FATAL_FAILURE(openHost());
    ASSERT_NO_FATAL_FAILURE(push("appointments", "appointmentsView"));
    EXPECT_TRUE(shown("appointmentsEmpty"));
    EXPECT_FALSE(shown("revenueCard"));

    // Book: the keys start in the service; a chip picks the client.
    platformShot("appointments-empty");
    click("bookAppointment");
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "serviceField");
    EXPECT_EQ(textOf(anywhere("bookAppointmentSheetTitle")), "New Appointment");
    EXPECT_EQ(textOf(anywhere("timeText")), "10:30 am") << "the next half hour after 10:00";
    // Neither a service nor a client is entered yet, so the sheet cannot be confirmed.
    EXPECT_FALSE(anywhere("bookAppointmentSheetConfirm")->isEnabled());
    type("Brand consultation");
    QList<QQuickItem*> chips = visibleNamed("personChip");
    ASSERT_EQ(chips.size(), 2);
    click(chips.first());
    EXPECT_EQ(anywhere("clientField"), nullptr) << "a chosen person needs no typed name";
    clickAnywhere("duration_1.5 hr");
    clickAnywhere("amountInput");
    // A number that parses well but lies far above the limit, so it is the range check that has to
    // refuse it and not the parsing.
    type("1e307");
    EXPECT_TRUE(waitUntil([this] { return anywhere("amountProblem") != nullptr; }));
    EXPECT_EQ(textOf(anywhere("amountProblem")), "Enter a price from $0 to $10,000,000.");
    EXPECT_FALSE(anywhere("bookAppointmentSheetConfirm")->isEnabled());
    // "1e307" has five characters, so five Backspaces empty the field before the real price is
    // typed.
    for (int i = 0; i < 5; ++i) key(Qt::Key_Backspace);
    type("79.60");
    EXPECT_EQ(anywhere("amountProblem"), nullptr);
    clickAnywhere("bookAppointmentSheetConfirm");
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") == nullptr; }));
    ASSERT_EQ(store().appointments().size(), 1u);
    // Copied by value because it is compared with the appointment read back after the restart.
    const Uuid id = store().appointments().front().id;
    EXPECT_EQ(store().appointments().front().clientName, "Acme Studio");
    EXPECT_EQ(store().appointments().front().durationMinutes, 90);
    EXPECT_DOUBLE_EQ(store().appointments().front().price, 79.6);
    ASSERT_TRUE(waitUntil([this] { return count("appointmentRow") == 1; }));
    EXPECT_EQ(texts("appointmentGroup"), QStringList({"TODAY"}));
    // The card rounds 79.6 to whole dollars, while the detail further down shows $79.60.
    EXPECT_EQ(textOf(item("expectedRevenue")), "$80");
    EXPECT_EQ(textOf(item("upcomingCount")), "1 upcoming");

    // The detail: edit the service, then mark it done and convert it.
    click(visibleNamed("appointmentRow").first());
    ASSERT_TRUE(waitUntil([this] { return anywhere("appointmentDetail") != nullptr; }));
    settle();
    EXPECT_EQ(textOf(anywhere("detailWhen")), QString::fromUtf8("Saturday, 13 Dec \u00B7 10:30\u202Fam"))
        << "as en_AU writes a day and a time";
    EXPECT_EQ(textOf(anywhere("detailPrice")), "$79.60");
    clickAnywhere("appointmentDetailEdit");
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") != nullptr; }));
    settle();
    EXPECT_EQ(textOf(anywhere("bookAppointmentSheetTitle")), "Edit Appointment");
    // Takes the label from the button's content item, which is the text drawn on the button.
    EXPECT_EQ(textOf(anywhere("bookAppointmentSheetConfirm")->property("contentItem").value<QQuickItem*>()),
              "Save Changes");
    // Moves the cursor behind the existing title, so that the typing adds to it wherever the
    // cursor stood when the sheet opened.
    key(Qt::Key_End);
    type(" and plan");
    clickAnywhere("bookAppointmentSheetConfirm");
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") == nullptr; }));
    EXPECT_EQ(textOf(anywhere("detailTitle")), "Brand consultation and plan") << "the detail reads it again";
    EXPECT_EQ(anywhere("convertToInvoice"), nullptr);

    clickAnywhere("status_Done");
    EXPECT_EQ(anywhere("statusFill_Done")->property("color").value<QColor>(), QColor("#34C759"));
    ASSERT_TRUE(waitUntil([this] { return anywhere("convertToInvoice") != nullptr; }));
    EXPECT_EQ(textOf(anywhere("convertLine")), "Pre-fill a $80 invoice for Acme Studio");
    clickAnywhere("convertToInvoice");
    ASSERT_TRUE(waitUntil([this] { return anywhere("convertQuestionPrimary") != nullptr; }));
    settle();
    EXPECT_EQ(textOf(anywhere("convertQuestionPrimary")), "Create Invoice for Acme Studio");
    EXPECT_EQ(textOf(anywhere("alertMessage")), "A draft invoice for $79.60 will be created and saved.");
    // The question leads to the new-invoice form, filled in; cancelling it makes nothing.
    const auto openForm = [this] {
        clickAnywhere("convertToInvoice");
        ASSERT_TRUE(waitUntil([this] { return anywhere("convertQuestionPrimary") != nullptr; }));
        settle();
        clickAnywhere("convertQuestionPrimary");
        ASSERT_TRUE(waitUntil([this] { return anywhere("newInvoiceForm") != nullptr; }));
        settle();
    };
    // The question opened above is still up. It has to be closed first, because openForm() begins
    // by clicking the button underneath it.
    clickAnywhere("convertQuestionCancel");
    ASSERT_TRUE(waitUntil([this] { return anywhere("convertQuestionPrimary") == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(openForm());
    EXPECT_EQ(textOf(anywhere("newInvoiceTitle")), "New invoice");
    EXPECT_EQ(textOf(anywhere("newInvoiceRecipientName")), "Acme Studio");
    EXPECT_EQ(textOf(anywhere("newInvoiceNumber")), "INV-0001");
    EXPECT_EQ(textOf(anywhere("newInvoiceScope")), "Brand consultation and plan");
    EXPECT_EQ(textOf(anywhere("newInvoiceAmount")), "79.60");
    EXPECT_EQ(textOf(anywhere("newInvoiceTaxText")), "GST (10%) included in total");
    EXPECT_EQ(textOf(anywhere("newInvoicePreview")), "Preview Invoice ($79.60)");
    EXPECT_EQ(focusedName(), "newInvoiceScope") << "the keys start in the form's first field to change";
    platformShot("appointment-invoice-form");
    clickAnywhere("newInvoiceCancel");
    ASSERT_TRUE(waitUntil([this] { return anywhere("newInvoiceForm") == nullptr; }));
    settle();
    EXPECT_TRUE(store().invoices().empty()) << "a cancelled form makes no invoice";
    // The appointment must stay unlinked as well, since a link would take the conversion away.
    EXPECT_FALSE(store().appointments().front().linkedInvoiceId);
    ASSERT_NE(anywhere("convertToInvoice"), nullptr) << "the conversion is still offered";

    // Second pass through the same form, this time saved, so a leftover of the cancelled one would
    // show up in the count or the number.
    ASSERT_NO_FATAL_FAILURE(openForm());
    clickAnywhere("newInvoiceSaveDraft");
    ASSERT_TRUE(waitUntil([this] { return store().invoices().size() == 1; }));
    ASSERT_TRUE(waitUntil([this] { return anywhere("newInvoiceForm") == nullptr; }));
    settle();
    const Invoice& made = store().invoices().front();
    EXPECT_EQ(made.status, InvoiceStatus::draft) << "saved, never marked sent";
    EXPECT_DOUBLE_EQ(made.total, 79.6);
    // The GST is contained in the price: 79.60 / 11 = 7.236, rounded to the cent as 7.24.
    EXPECT_NEAR(made.calculatedTaxAmount(), 7.24, 1e-9) << "the book's GST, included in the price";
    EXPECT_EQ(made.dueDate, app->session()->calendar().addingDays(made.issueDate, 14)) << "Net 14, the preference";
    EXPECT_EQ(store().appointments().front().linkedInvoiceId, made.id);
    EXPECT_EQ(textOf(anywhere("invoiceLine")), QString::fromUtf8("Invoice INV-0001 \u00B7 $79.60"));
    EXPECT_EQ(anywhere("convertToInvoice"), nullptr);
    platformShot("appointment-detail");
    clickAnywhere("appointmentDetailDone");
    ASSERT_TRUE(waitUntil([this] { return anywhere("appointmentDetail") == nullptr; }));
    // The appointment is done now, so its row leaves TODAY. The list is polled because it follows
    // the store in its own time.
    ASSERT_TRUE(waitUntil([this] { return texts("appointmentGroup") == QStringList({"COMPLETED"}); }));
    EXPECT_FALSE(shown("revenueCard")) << "nothing upcoming is left to bring money";

    // The recurring list's menu offers the subscription sheet.
    click("appointmentsDone");
    // Waits for the pop to take the old page off the screen before the next page is pushed on the
    // same stack.
    ASSERT_TRUE(waitUntil([this] { return !shown("appointmentsView"); }));
    ASSERT_NO_FATAL_FAILURE(push("recurring", "recurringView"));
    EXPECT_TRUE(shown("goingOutEmpty"));
    EXPECT_TRUE(shown("comingInEmpty"));
    click("recurringMore");
    ASSERT_TRUE(waitUntil([this] { return anywhere("recurringMenu_New subscription") != nullptr; }));
    settle();
    clickAnywhere("recurringMenu_New subscription");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addRecurringSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "recurringNameField");
    type("Figma");
    clickAnywhere("amountInput");
    // Above zero but less than a cent, so it tests the lower limit of $0.01. An appointment's
    // price, by contrast, may be $0.
    type("0.004");
    EXPECT_FALSE(anywhere("addRecurringSheetConfirm")->isEnabled());
    EXPECT_EQ(textOf(anywhere("amountProblem")), "Enter an amount from $0.01 to $10,000,000.");
    // "0.004" is also five characters long.
    for (int i = 0; i < 5; ++i) key(Qt::Key_Backspace);
    type("15");
    // One step up from day 1 gives day 2, the value that is looked for again after the restart.
    clickAnywhere("dayUp");
    EXPECT_EQ(textOf(anywhere("recurringDayLabel")), "Due on Day: 2 of month");
    clickAnywhere("addRecurringSheetConfirm");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addRecurringSheet") == nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return count("goingOutName") == 1; }));
    EXPECT_EQ(texts("goingOutAmount"), QStringList({"$15/mo"}));
    EXPECT_EQ(texts("goingOutTotal"), QStringList({"$15 / month"}));
    // The test never enters a category: it comes with opening the sheet through the "New
    // subscription" entry.
    EXPECT_EQ(store().recurringItems().back().category, "Software & Subscriptions");

    // The schedule: an income item added through the store; its row's trash deletes it.
    click("recurringDone");
    // Filled in field by field and added straight through the store, so the schedule has an income
    // row beside the subscription made on screen.
    RecurringItem retainer;
    retainer.id = Uuid::random();
    retainer.name = "Acme retainer";
    retainer.amount = 2000;
    retainer.type = TransactionType::income;
    retainer.dayOfMonth = 15;
    retainer.category = "Client";
    ASSERT_TRUE(TransactionOperations(store()).addRecurring(retainer).ok());
    ASSERT_NO_FATAL_FAILURE(push("schedule", "scheduleView"));
    // 2000 coming in less the 15 going out is 1985, shown with its sign and in green because it is
    // above zero.
    EXPECT_EQ(textOf(item("monthlyNet")), "+$1985 /mo");
    EXPECT_EQ(item("monthlyNet")->property("color").value<QColor>(), QColor("#34C759"));
    ASSERT_EQ(count("scheduleInDelete"), 1);
    // The trash deletes at once, with no question in between. With its last row gone the income
    // card goes too, which leaves 0 - 15 = -$15 in black.
    click(visibleNamed("scheduleInDelete").first());
    ASSERT_TRUE(waitUntil([this] { return !shown("comingInCard"); }));
    EXPECT_EQ(textOf(item("monthlyNet")), "-$15 /mo");
    EXPECT_EQ(item("monthlyNet")->property("color").value<QColor>(), QColor("black"));
    ASSERT_EQ(store().recurringItems().size(), 1u);

    // The host hangs in the window that is about to close, so it goes first.
    closeHost();
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    ASSERT_EQ(store().appointments().size(), 1u);
    // Everything from here on is read from the reopened books, so it proves that the edits, the
    // status, the link and the subscription were saved and not merely held in memory.
    const Appointment& kept = store().appointments().front();
    EXPECT_EQ(kept.id, id);
    EXPECT_EQ(kept.title, "Brand consultation and plan");
    EXPECT_EQ(kept.status, AppointmentStatus::done);
    ASSERT_EQ(store().invoices().size(), 1u);
    EXPECT_EQ(kept.linkedInvoiceId, store().invoices().front().id);
    ASSERT_EQ(store().recurringItems().size(), 1u);
    EXPECT_EQ(store().recurringItems().front().name, "Figma");
    EXPECT_EQ(store().recurringItems().front().dayOfMonth, 2);
}

TEST_F(AppointmentsWindowTest, TheKeyboardReachesChipsFieldsRowsAndButtons) {
    start();
    startLocally();
    seedBooks();
    const Person customer(Uuid::random(), "Acme Studio", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                          std::nullopt, std::nullopt, std::nullopt, now(), now());
    ASSERT_TRUE(ContactOperations(store()).addPerson(customer).ok());
    ASSERT_NO_FATAL_FAILURE(openHost());
    ASSERT_NO_FATAL_FAILURE(push("appointments", "appointmentsView"));

    // Focus given with the Tab reason counts as keyboard focus, which is what makes a control draw
    // its focus ring. It also gives the walk a fixed starting point.
    item("appointmentsDone")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringOnFocus());
    // The four seeded appointments make one stop each, and the button follows them.
    EXPECT_EQ(tabWalk(5),
              QStringList({"appointmentRow", "appointmentRow", "appointmentRow", "appointmentRow", "bookAppointment"}));
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "serviceField");
    type("Consultation");
    // The single contact added above gives one chip, and no person is chosen yet, so the field for
    // a typed name is also on the way.
    EXPECT_EQ(tabWalk(14),
              QStringList({"personChip", "otherChip", "clientField", "appointmentDay", "timeEarlier", "timeLater",
                           "duration_30 min", "duration_1 hr", "duration_1.5 hr", "duration_2 hr", "duration_Custom",
                           "amountInput", "addNote", "bookAppointmentSheetCancel"}))
        << "Book is passed by while there is no client";
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") == nullptr; }));
    EXPECT_EQ(focusedName(), "bookAppointment") << "the keys go back to the opener";
    EXPECT_EQ(store().appointments().size(), 4u) << "Escape books nothing";

    // Return on the focused confirm saves.
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") != nullptr; }));
    settle();
    type("Follow-up");
    // Three stops on from the service: the person chip, the other chip and the client field, as in
    // the walk above.
    for (int i = 0; i < 3; ++i) key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "clientField");
    type("Dana Lee");
    key(Qt::Key_Return);
    EXPECT_EQ(store().appointments().size(), 4u) << "Return in a field does not save";
    // With a service and a client entered the confirm button is enabled and takes focus. The limit
    // of 20 steps turns an unreachable button into a failed assertion instead of an endless loop.
    for (int i = 0; i < 20 && focusedName() != "bookAppointmentSheetConfirm"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "bookAppointmentSheetConfirm");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") == nullptr; }));
    EXPECT_EQ(store().appointments().size(), 5u);
    EXPECT_EQ(store().appointments().back().clientName, "Dana Lee");

    // A row opens its detail from the keys; Escape closes it.
    item("appointmentsDone")->forceActiveFocus(Qt::TabFocusReason);
    // One step from the Done button lands on the first appointment row.
    tabWalk(1);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("appointmentDetail") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "appointmentDetailDone");
    EXPECT_EQ(tabWalk(6), QStringList({"appointmentDetailEdit", "status_Upcoming", "status_Done", "status_Cancelled",
                                       "status_No Show", "deleteAppointment"}));
    // The walk ended on the delete button, so Return presses it and brings up the question.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("deleteQuestionCancel") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "deleteQuestionCancel") << "a deletion starts on Cancel";
    // Steps back from Cancel to the deleting button. Return alone would have cancelled, so a
    // deletion takes a deliberate move.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("appointmentDetail") == nullptr; }));
    // Five after the booking above, less this one.
    EXPECT_EQ(store().appointments().size(), 4u) << "Delete removes it and closes the detail";

    // The schedule's rows: each trash button is on the ring.
    click("appointmentsDone");
    ASSERT_NO_FATAL_FAILURE(push("schedule", "scheduleView"));
    item("scheduleDone")->forceActiveFocus(Qt::TabFocusReason);
    // The five seeded recurring items are four going out and one coming in, each with its own
    // trash button, and the add button comes after them.
    EXPECT_EQ(tabWalk(6), QStringList({"scheduleOutDelete", "scheduleOutDelete", "scheduleOutDelete",
                                       "scheduleOutDelete", "scheduleInDelete", "scheduleAdd"}));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addComingUpSheet") != nullptr; }));
    settle();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addComingUpSheet") == nullptr; }));
    EXPECT_EQ(focusedName(), "scheduleAdd");
    closeHost();
}

// Adds the window size as a parameter to the existing fixture. WithParamInterface is used because
// TestWithParam would bring in testing::Test a second time.
class AppointmentsLayoutWindowTest : public AppointmentsWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(AppointmentsLayoutWindowTest, TheAppointmentsListTheScheduleAndTheBookingSheet) {
    // The size is given at the start, so the pages are laid out in it from the beginning and not
    // resized later.
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    const std::string size = sizeName(GetParam());
    seedBooks();
    ASSERT_NO_FATAL_FAILURE(openHost());
    ASSERT_NO_FATAL_FAILURE(push("appointments", "appointmentsView"));
    EXPECT_EQ(texts("appointmentGroup"), QStringList({"TODAY", "TOMORROW", "THIS WEEK", "COMPLETED"}));
    // The revenue covers the three open appointments. The done one, listed under COMPLETED, is
    // left out.
    EXPECT_EQ(textOf(item("expectedRevenue")), "$560");
    expectTextsWhole(item("appointmentsView"), inWindow(item("appointmentsView")), "appointments");
    platformShot(QString::fromStdString("appointments-" + size));

    click("bookAppointment");
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") != nullptr; }));
    settle(500);
    clickAnywhere("duration_Custom");
    // Fetched anew after the sheet opened and used only while it is open, since the item goes away
    // with the sheet.
    QQuickItem* sheet = anywhere("bookAppointmentSheet");
    // inWindow() gives the rectangle in the window's coordinates, so its bottom edge can be
    // compared with the window's height.
    EXPECT_LE(inWindow(sheet).bottom(), window->height()) << "the sheet scrolls inside the window";
    const QRectF day = inWindow(anywhere("appointmentDay"));
    const QRectF time = inWindow(anywhere("appointmentTime"));
    // Two conditions together mean side by side: the time starts to the right of the day's edge,
    // and its top lies above the day's bottom. Were it wrapped onto the next line, both would
    // fail.
    EXPECT_GT(time.left(), day.right()) << "the time beside the day where the sheet has room";
    EXPECT_LT(time.top(), day.bottom());
    platformShot(QString::fromStdString("booking-sheet-" + size));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") == nullptr; }));

    click("appointmentsDone");
    ASSERT_NO_FATAL_FAILURE(push("schedule", "scheduleView"));
    EXPECT_EQ(texts("scheduleOutName"), QStringList({"Rent", "Domain names", "Coffee beans", "Figma"}));
    EXPECT_EQ(texts("scheduleOutTotal"), QStringList({"$1612 /month"}));
    // The net agrees with the total above it: $2000 coming in less $1612 going out is $388.
    EXPECT_EQ(textOf(item("monthlyNet")), "+$388 /mo");
    expectTextsWhole(item("scheduleView"), inWindow(item("scheduleView")), "schedule");
    platformShot(QString::fromStdString("schedule-" + size));

    click("scheduleDone");
    ASSERT_NO_FATAL_FAILURE(push("recurring", "recurringView"));
    platformShot(QString::fromStdString("recurring-" + size));
    closeHost();
}

// Runs the layout test once for each size. The last argument names each run after its size, so
// sizeName() has to return distinct names made of characters that GoogleTest accepts in a test
// name.
INSTANTIATE_TEST_SUITE_P(Sizes, AppointmentsLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
