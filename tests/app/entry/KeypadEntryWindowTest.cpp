// The keypad entry sheet in the real window, as a person reaches it: a money-out link from a later
// launch, the amount typed on the pad and the keyboard, a chip, Save, the entry on the
// transactions page and after a restart; the scan link with a receipt picture drawn here; the
// layout at the window's smallest and first sizes; the keyboard's way through the sheet.
#include "app/DesktopAppFixture.h"

#include "shell/SingleInstance.h"
#include "store/transactions/TransactionOperations.h"

#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUuid>

namespace vorstel::testing {
namespace {

// Runs the whole application in its window and works it through links, clicks and keys. A test
// starts the app, makes it follow later launches, hands it a link with launchWith() and finds
// controls by object name through anywhere(). Results are read from the running app's own store,
// and since the window answers in its own time, changes are awaited with waitUntil(). Receipt
// pictures are drawn by the fixture and go in through the file dialog.
class KeypadEntryWindowTest : public DesktopAppFixture {
protected:
    // Starts the window, signed in, following later launches.
    void startFollowing() {
        // A failed ASSERT leaves only the function it stands in. The wrapper passes the failure
        // on, so the steps after it do not run against a window that never opened.
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(startLocally());
        follow();
    }
    void follow() {
        running = std::make_unique<SingleInstance>(instanceKey);
        // The first claim on the key succeeds and makes this the running instance. It has to
        // happen before any later launch, or that launch would win the claim itself.
        ASSERT_TRUE(running->claim({}));
        app->follow(*running);
    }
    // A later launch `vorstel <link>`, as the running window receives it.
    void launchWith(const char* link) {
        // The count is taken first because a test may launch several times; waiting for the line
        // merely to exist would pass at once on the second launch.
        const int before = logCount("a later launch handed over: ");
        SingleInstance later(instanceKey);
        // The key is already held, so claim() returns false and the link goes to the running
        // instance. True would mean that there was nobody to hand it to.
        ASSERT_FALSE(later.claim({QString::fromLatin1(link)}));
        ASSERT_TRUE(waitUntil([&] { return logCount("a later launch handed over: ") > before; })) << link;
        ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") != nullptr; })) << logText();
        settle(200);
    }
    // Brings the named control into view as the keyboard does (the form scrolls to it), then clicks it.
    void tapInForm(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return anywhere(name) != nullptr; })) << name.toStdString();
        // Focus is given as if by Tab, which makes the form scroll to the control. A click on a
        // control outside the visible part would miss it.
        anywhere(name)->forceActiveFocus(Qt::TabFocusReason);
        settle(150);
        click(anywhere(name));
    }
    QString textOf(const QString& name) const {
        // A control that is not there gives the same empty text as one that is empty. Use
        // anywhere() where the difference matters.
        QQuickItem* found = anywhere(name);
        return found ? found->property("text").toString() : QString();
    }
    void pad(const char* keys) {
        // Pad keys are named after their character, so "1" is found as "key 1". These are real
        // clicks on the pad; type() and key() go through the keyboard.
        for (const char* k = keys; *k; ++k) clickAnywhere(QStringLiteral("key ") + QChar(*k));
    }
    // A receipt as a shop prints it, drawn in large type: the shop, the date and the total.
    QString drawnReceipt(const QStringList& lines) {
        // The height grows with the text: four lines give 120 + 110 * 4 = 560 pixels, with
        // baselines at 120, 230, 340 and 450, so the last line keeps room below it.
        QImage picture(900, 120 + 110 * int(lines.size()), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(52);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < lines.size(); ++i) painter.drawText(60, 120 + 110 * i, lines[i]);
        // Painting has to end before the picture is saved, so that everything drawn is in it.
        painter.end();
        // The counter gives each picture a name of its own, so a second receipt does not overwrite
        // the first within one test.
        const QString path = home.filePath(QStringLiteral("receipt-%1.png").arg(++pictures));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // Scans `picture` through the scan button: the scanner sheet, "Choose a file", the dialog.
    void scan(const QString& picture) {
        clickAnywhere("scanButton");
        ASSERT_TRUE(waitUntil([&] { return anywhere("scannerChooseButton") != nullptr; }));
        // Lets the scanner sheet come to rest, so that the click lands on the button and not where
        // it was a moment before.
        settle(200);
        clickAnywhere("scannerChooseButton");
        chooseFile(openedFileDialog("fileChooserLoader"), QFileInfo(picture).path(), QFileInfo(picture).fileName());
    }

    // A new random key for each test keeps its links away from other tests running at the same
    // time and from an installed copy of the app.
    const QString instanceKey = QStringLiteral("vorstel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    // Held by the fixture because the claim must last for the whole test; a local object would
    // give it up when follow() returned.
    std::unique_ptr<SingleInstance> running;
    int pictures = 0;
};

TEST_F(KeypadEntryWindowTest, AMoneyOutLinkTypedOnThePadAndKeyboardSavesAndSurvivesARestart) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    // Comes after the restart, since follow() ties the instance to the app that is running at that
    // moment.
    follow();
    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://money-out"));

    EXPECT_EQ(textOf("keypadEntryTitle"), "Money Out");
    EXPECT_EQ(textOf("amountText"), "0.00");
    // The 0.00 is a placeholder for an empty amount and is drawn in grey, so the text alone does
    // not tell it from a typed zero.
    EXPECT_EQ(anywhere("amountText")->property("color").value<QColor>(), QColor("#C7C7CC"));
    EXPECT_TRUE(anywhere("amountCursor") != nullptr);
    EXPECT_EQ(textOf("keypadSaveText"), "Save $0.00");
    EXPECT_FALSE(anywhere("keypadSaveButton")->isEnabled());
    EXPECT_EQ(textOf("dateLabel"), "Today");
    EXPECT_TRUE(anywhere("deductibleSwitch")->property("checked").toBool());
    EXPECT_NE(anywhere("chip Expenses"), nullptr);

    // "1" and "2" on the pad, the point and "50" on the keyboard.
    pad("12");
    // Pad and keyboard feed the same text: "12" from the pad, then the point, 5 and 0 from the
    // keyboard, give 12.50.
    key(Qt::Key_Period);
    type("5");
    type("0");
    EXPECT_EQ(textOf("amountText"), "12.50");
    EXPECT_EQ(textOf("keypadSaveText"), "Save $12.50");
    clickAnywhere("chip Other");
    // The click moves the keys from the amount to the field. Otherwise the letters typed next
    // would go to the amount.
    clickAnywhere("customCategoryField");
    EXPECT_EQ(anywhere("keypad"), nullptr) << "the pad hides while a field has the keys";
    type("car rego");
    // Gives the keys back to the amount, which brings the pad back as well.
    clickAnywhere("amountBlock");
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypad") != nullptr; })) << "and comes back";
    clickAnywhere("keypadSaveButton");
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") == nullptr; })) << logText();

    ASSERT_EQ(app->session()->store().transactions().size(), 1u);
    const Transaction saved = app->session()->store().transactions().front();
    EXPECT_DOUBLE_EQ(saved.amount, 12.5);
    EXPECT_EQ(saved.category, "Car Rego");
    // No note was typed, so the category serves as the title, and that is the text looked for on
    // the transactions page.
    EXPECT_EQ(saved.title, "Car Rego");
    app->root().shell()->selectSection("Transactions");
    EXPECT_TRUE(waitUntil([&] { return findQuickItemByText(window->contentItem(), "Car Rego") != nullptr; }));

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    // The session is fetched again after the restart, so this entry was read back from disk and is
    // not the one held in memory before.
    ASSERT_EQ(app->session()->store().transactions().size(), 1u);
    EXPECT_DOUBLE_EQ(app->session()->store().transactions().front().amount, 12.5);
}

// Mended: money in from the keypad sheet posted no GST, whatever the business's registration.
TEST_F(KeypadEntryWindowTest, MoneyInSaysTheGstItIncludesAndPostsIt) {
    ASSERT_NO_FATAL_FAILURE(startFollowing());
    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://money-in"));
    type("550");
    // The amount typed is the total with GST in it: 550 - 550 / 1.1 = 50. The text is awaited
    // because it follows the typing.
    ASSERT_TRUE(waitUntil([&] { return textOf("gstText") == "includes $50.00 GST"; }))
        << textOf("gstText").toStdString();
    ASSERT_NE(anywhere("gstFreeSwitch"), nullptr);
    ASSERT_NO_FATAL_FAILURE(platformShot("keypad-entry-gst"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") == nullptr; }));
    const auto& books = app->session()->store().transactions();
    ASSERT_EQ(books.size(), 1u);
    // The saved entry must carry the same 50 that the sheet announced, together with its rate, so
    // that a later correction can work the tax out again.
    EXPECT_EQ(books.front().taxAmount, std::optional<double>(50));
    EXPECT_EQ(books.front().taxRate, std::optional<double>(0.1));
}

TEST_F(KeypadEntryWindowTest, CancelAndEscapeWriteNothingAndReturnSavesOnlyWhenAllowed) {
    ASSERT_NO_FATAL_FAILURE(startFollowing());
    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://money-in"));
    EXPECT_EQ(textOf("keypadEntryTitle"), "Money In");
    // Income has no deductible row, so the switch must be absent and not merely turned off.
    EXPECT_EQ(anywhere("deductibleSwitch"), nullptr);
    EXPECT_NE(anywhere("chip Sales"), nullptr);
    // Above the limit of 10,000,000, so Save is grey and Return must not find a way round it.
    type("99999999");
    key(Qt::Key_Return);
    EXPECT_NE(anywhere("keypadEntryTitle"), nullptr) << "Return does nothing while Save is grey";
    EXPECT_EQ(textOf("amountProblem"), "Enter an amount above 0 and no more than 10,000,000.");
    clickAnywhere("keypadEntryCancel");
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") == nullptr; }));
    // The shell keeps its own flag for the open sheet. If it stayed set after Cancel, the shell
    // would still take the sheet to be showing.
    EXPECT_FALSE(app->root().showingAddIncome());

    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://money-out"));
    type("7");
    // The amount of 7 is valid here, so it is Escape alone, and not a refused amount, that keeps
    // the entry from being written.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") == nullptr; }));
    EXPECT_TRUE(app->session()->store().transactions().empty());

    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://money-out"));
    type("7");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") == nullptr; }));
    ASSERT_EQ(app->session()->store().transactions().size(), 1u);
    // Exactly one entry, from this third sheet: neither the cancelled nor the escaped one left
    // anything behind.
    EXPECT_DOUBLE_EQ(app->session()->store().transactions().front().amount, 7);
}

TEST_F(KeypadEntryWindowTest, TabWalksAmountChipsDateRepeatGstNoteScanAndSaveWithARing) {
    ASSERT_NO_FATAL_FAILURE(startFollowing());
    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://money-out"));
    // An amount is typed first because Save is disabled without one, and a disabled control cannot
    // take the focus, so the walk would pass it by.
    type("5");
    const QStringList names = tabWalk(15);
    const auto at = [&](const QString& name) { return names.indexOf(name); };
    // indexOf() gives -1 for a name that is absent. With the date button known to be in the walk,
    // each later control has to come after it and so has to be present too.
    ASSERT_GE(at("dateButton"), 0) << names.join(" ").toStdString();
    EXPECT_LT(at("chip Other"), at("dateButton"));
    EXPECT_LT(at("dateButton"), at("repeatPicker"));
    EXPECT_LT(at("repeatPicker"), at("deductibleSwitch"));
    EXPECT_LT(at("deductibleSwitch"), at("gstFreeSwitch"));
    EXPECT_LT(at("gstFreeSwitch"), at("addNoteButton"));
    EXPECT_LT(at("addNoteButton"), at("scanButton"));
    EXPECT_LT(at("scanButton"), at("keypadSaveButton"));
    EXPECT_TRUE(names.contains("amountBlock")) << "the walk comes round to the amount";
}

TEST_F(KeypadEntryWindowTest, TheScanLinkOpensTheChooserAndADrawnReceiptFillsTheSheet) {
    ASSERT_NO_FATAL_FAILURE(startFollowing());
    // The date is read with the day first, so 11/12/2025 must come out as "Dec 11". The 5.50 for
    // one item is there so that the total of 23.50 has to be told apart from another price.
    const QString receipt = drawnReceipt({"CORNER CAFE", "11/12/2025", "FLAT WHITE 5.50", "TOTAL $23.50"});
    // Marks with no shop, date or total among them: a proper picture that gives the scan nothing
    // to use.
    const QString blank = drawnReceipt({"~ ~ ~"});

    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://scan"));
    EXPECT_EQ(textOf("keypadEntryTitle"), "Money Out");
    ASSERT_TRUE(waitUntil([&] { return anywhere("scannerChooseButton") != nullptr; })) << "the scanner opens by itself";
    EXPECT_EQ(textOf("scannerTitle"), "Scan Document");
    // "Cancel" in the scanner asks for nothing and changes nothing.
    clickAnywhere("scannerCancel");
    ASSERT_TRUE(waitUntil([&] { return anywhere("scannerChooseButton") == nullptr; }));
    // Closing the scanner must not leave a file request open behind it, as the scan below needs to
    // open one of its own.
    EXPECT_FALSE(app->root().services()->files().asking());
    EXPECT_EQ(textOf("amountText"), "0.00");

    QQuickItem* scanButton = anywhere("scanButton");
    ASSERT_NE(scanButton, nullptr);
    EXPECT_EQ(scanButton->width(), 44);
    EXPECT_EQ(scanButton->height(), 44);
    // The rules object is not drawn, so anywhere(), which looks for visual items, is not used; it
    // is searched for below the button's parent.
    QObject* scanRules = scanButton->parentItem()->findChild<QObject*>("receiptScanRules");
    ASSERT_NE(scanRules, nullptr);
    EXPECT_EQ(scanRules->property("accessibleName").toString(), "Scan expense receipt");
    ASSERT_NO_FATAL_FAILURE(scan(receipt));
    QQuickItem* orb = nullptr;
    // The item is kept inside the condition, because the indicator shows only while the reading
    // lasts and a second lookup might come too late.
    ASSERT_TRUE(waitUntil([&] { return (orb = anywhere("scanOrb")) != nullptr; })) << "no reading indicator";
    EXPECT_EQ(orb->property("state").toString(), "searching");
    EXPECT_EQ(orb->property("size").toReal(), 20);
    EXPECT_NE(findQuickItemByText(orb->parentItem(), QString::fromUtf8("Reading\u2026")), nullptr);
    // Reading the text in a picture can be slow, so this wait gets a full minute. On failure the
    // sheet's message and the log are printed.
    ASSERT_TRUE(waitUntil([&] { return textOf("amountText") == "23.50"; }, 60000))
        << "the receipt was not read: " << textOf("scanMessage").toStdString() << "\n"
        << logText();
    EXPECT_TRUE(textOf("noteField").contains("CORNER", Qt::CaseInsensitive)) << textOf("noteField").toStdString();
    EXPECT_EQ(textOf("dateLabel"), "Dec 11");
    EXPECT_EQ(textOf("scanMessage"), "");
    ASSERT_NO_FATAL_FAILURE(platformShot("keypad-entry-scanned"));

    // The second scan runs on a sheet that is already filled, which shows that a failed reading
    // leaves the earlier result alone and only adds its message.
    ASSERT_NO_FATAL_FAILURE(scan(blank));
    ASSERT_TRUE(waitUntil([&] { return textOf("scanMessage") == "Couldn't read enough. Enter manually."; }, 60000))
        << logText();
    EXPECT_EQ(textOf("amountText"), "23.50") << "nothing read, nothing changed";
    EXPECT_TRUE(app->session()->store().transactions().empty()) << "a scan writes nothing";
}

TEST_F(KeypadEntryWindowTest, TheChooserWaitDiesWithTheSheet) {
    ASSERT_NO_FATAL_FAILURE(startFollowing());
    const int before = logCount("a later launch handed over: ");
    SingleInstance later(instanceKey);
    // The launch is made by hand, because launchWith() lets the sheet settle afterwards, and by
    // then the scanner could have opened.
    ASSERT_FALSE(later.claim({QStringLiteral("vorstel://scan")}));
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") != nullptr; }, 5000)) << before;
    key(Qt::Key_Escape);  // closed before the scanner's wait is over
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") == nullptr; }, 300));
    // Waits past the moment when the scanner would have opened, so that a wait outliving its sheet
    // would show up in the checks below.
    settle(800);
    EXPECT_EQ(anywhere("scannerChooseButton"), nullptr);
    EXPECT_FALSE(app->root().services()->files().asking());
}

// The correcting form, as the activity list opens it: the description and the note apart, and
// "Delete transaction" asks first.
TEST_F(KeypadEntryWindowTest, TheCorrectingFormAsksBeforeDeleting) {
    ASSERT_NO_FATAL_FAILURE(startFollowing());
    Transaction t;
    t.id = Uuid::random();
    t.title = "Officeworks";
    t.notes = "for the Smith job";
    t.amount = 42;
    t.type = TransactionType::expense;
    t.category = "Supplies";
    // The date comes from the app's own clock, so the entry agrees with what the app takes as now.
    t.date = app->session()->clock().now();
    ASSERT_TRUE(TransactionOperations(app->session()->store()).addTransaction(t).ok());

    // The window's own engine is used, so the sheet is made in the same QML environment as the
    // rest of the app.
    QQmlComponent component(qmlEngine(window));
    component.setData("import Vorstel.Entry\nKeypadEntrySheet {}", QUrl());
    // The values are set before creation completes, so the sheet starts out as a correcting form
    // and not as a new entry. The window's content item as parent makes it visible and lets
    // anywhere() find it.
    std::unique_ptr<QObject> sheet(
        component.createWithInitialProperties({{"services", QVariant::fromValue(app->root().services())},
                                               {"parent", QVariant::fromValue(window->contentItem())},
                                               {"editingId", QString::fromStdString(t.id.text())}}));
    ASSERT_NE(sheet, nullptr) << component.errorString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return anywhere("deleteTransactionButton") != nullptr; }));
    EXPECT_EQ(textOf("amountText"), "42.00");
    EXPECT_EQ(textOf("descriptionField"), "Officeworks");
    EXPECT_EQ(textOf("noteField"), "for the Smith job");
    EXPECT_EQ(textOf("keypadSaveText"), "Save changes");

    // The button stands in the scrolling form and may lie out of view, so it is brought into view
    // before the click.
    tapInForm("deleteTransactionButton");
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadDeleteAlertCancel") != nullptr; }));
    EXPECT_EQ(textOf("alertTitle"), "Delete this transaction?");
    EXPECT_EQ(textOf("keypadDeleteAlertCancel"), "Keep it");
    EXPECT_EQ(textOf("keypadDeleteAlertPrimary"), "Delete");
    EXPECT_FALSE(app->session()->store().transactions().front().isDeleted) << "nothing is voided before the answer";
    clickAnywhere("keypadDeleteAlertCancel");
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadDeleteAlertCancel") == nullptr; }));
    EXPECT_FALSE(app->session()->store().transactions().front().isDeleted);
    // Keeping the entry closes only the question. The form stays open, so the same button can be
    // pressed again below.
    ASSERT_NE(anywhere("keypadEntryTitle"), nullptr) << "the sheet stays";

    tapInForm("deleteTransactionButton");
    clickAnywhere("keypadDeleteAlertPrimary");
    ASSERT_TRUE(waitUntil([&] { return anywhere("keypadEntryTitle") == nullptr; }));
    // The entry is still in the store, marked as deleted, so it can be read here after the sheet
    // has closed.
    EXPECT_TRUE(app->session()->store().transactions().front().isDeleted);
}

// Takes over the helpers of the window fixture and adds the window size as a parameter, so the
// test below runs once for each size.
class KeypadEntryLayoutTest : public KeypadEntryWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(KeypadEntryLayoutTest, TheSheetAndTheScannerShowWhole) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    follow();
    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://money-out"));
    pad("12.50");
    EXPECT_EQ(textOf("amountText"), "12.50");
    QQuickItem* card = anywhere("keypadEntrySheet");
    ASSERT_NE(card, nullptr);
    // Bounds are taken in window coordinates, as are those of the parts below, so that they can be
    // compared directly.
    const QRectF bounds = inWindow(card);
    EXPECT_GE(bounds.top(), 0);
    EXPECT_LE(bounds.bottom(), window->height());
    expectTextsWhole(card->parentItem(), bounds, "keypad sheet");
    // These controls are spread over the card, from a chip to the pad's keys and Save, so a card
    // cut off or overflowing at the small size leaves at least one of them outside.
    for (const char* name : {"chip Expenses", "keypadSaveButton", "key 0", "key backspace", "scanButton"}) {
        QQuickItem* part = anywhere(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_TRUE(bounds.contains(inWindow(part))) << name;
    }
    ASSERT_NO_FATAL_FAILURE(
        platformShot(QStringLiteral("keypad-entry-%1").arg(QString::fromStdString(sizeName(GetParam())))));

    clickAnywhere("scanButton");
    ASSERT_TRUE(waitUntil([&] { return anywhere("scannerChooseButton") != nullptr; }));
    QQuickItem* scanner = anywhere("scannerSheet");
    ASSERT_NE(scanner, nullptr);
    expectTextsWhole(scanner->parentItem(), inWindow(scanner), "scanner");
    ASSERT_NO_FATAL_FAILURE(
        platformShot(QStringLiteral("scanner-sheet-%1").arg(QString::fromStdString(sizeName(GetParam())))));
}

// Each run is named after its size, so a failure tells at which one the layout broke.
INSTANTIATE_TEST_SUITE_P(Sizes, KeypadEntryLayoutTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

// Space on a chip chooses it, and the chips are made anew with the chosen one first: the keys
// stay on that chip instead of falling back to "Cancel".
TEST_F(KeypadEntryWindowTest, SpaceOnAChipKeepsTheKeysOnIt) {
    ASSERT_NO_FATAL_FAILURE(startFollowing());
    ASSERT_NO_FATAL_FAILURE(launchWith("vorstel://money-out"));
    // The chips in the order the sheet lays them out.
    const auto chips = [this] {
        QStringList names;
        // "Other" is always among the chips, so it leads to the parent that holds them all. During
        // a rebuild it may be missing; the list is then empty and the caller's wait goes on.
        QQuickItem* any = anywhere("chip Other");
        if (!any || !any->parentItem()) return names;
        for (QQuickItem* child : any->parentItem()->childItems())
            if (child->objectName().startsWith("chip ") && child->isVisible()) names << child->objectName();
        return names;
    };
    const QStringList before = chips();
    ASSERT_GE(before.size(), 3) << before.join(",").toStdString();
    const QString picked = before.at(2);  // not first: choosing it moves it
    // Good only until Space is pressed. The chips are then made anew and this item may be gone, so
    // the checks below go by name.
    QQuickItem* chip = anywhere(picked);
    ASSERT_NE(chip, nullptr);
    chip->forceActiveFocus(Qt::TabFocusReason);
    settle();
    key(Qt::Key_Space);
    // value(0) gives an empty string for an empty list, where at(0) would not be allowed, so the
    // wait can safely look in the middle of a rebuild.
    ASSERT_TRUE(waitUntil([&] { return chips().value(0) == picked; })) << chips().join(",").toStdString();
    // Awaited apart from the new order, since the new chip has to exist before it can be given the
    // keys.
    ASSERT_TRUE(waitUntil([&] { return focusedName() == picked; })) << focusedName().toStdString();
    EXPECT_NE(focusedName(), "keypadEntryCancel");
}

}  // namespace
}  // namespace vorstel::testing
