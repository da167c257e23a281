// The bills page and the bill form in the real window, driven with the mouse and keys as a person
// drives them (offscreen, and in the Xvfb run on a real display): a
// bill written in the form, created, paid from its row menu; quit, start again, and it is still
// there. Then the page with bills of every status and the form with two lines and "More options"
// open, at the window's smallest and first sizes, with screenshots; and the form with the keyboard.
#include "app/DesktopAppFixture.h"

#include "design/ThemeTokens.h"
#include "shell/FileChooser.h"
#include "shell/RootModel.h"
#include "store/bills/BillOperations.h"
#include "support/StoreTestAccess.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace vorstel::testing {
namespace {

class BillsWindowTest : public DesktopAppFixture {
protected:
    void shot(const QString& name) { platformShot("B-bills-" + name); }
    void openBills() {
        click("sidebarRow_Bills");
        ASSERT_TRUE(waitUntil([this] { return shown("billsTitle"); }));
        settle();
    }
    // "New bill", and the form slid in.
    void openForm() {
        click("newBillButton");
        ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
        settle();
    }
    // Opens the row's menu and picks the item.
    void menuItem(QQuickItem* row, const QString& itemText) {
        openMenu(row);
        clickAnywhere("billMenu_" + itemText);
        settle();
    }
    void openMenu(QQuickItem* row) {
        QQuickItem* button = findQuickItem(row, "billMenuButton");
        ASSERT_NE(button, nullptr);
        const QPointF middle = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseMove(window, middle.toPoint());
        settle(100);
        click(button);
        settle();
    }
};

TEST_F(BillsWindowTest, ABillCreatedInTheFormAndPaidSurvivesARestart) {
    start();
    startLocally();
    openBills();
    // No bills: what to do, with its two buttons; no table and no "No bills match.".
    EXPECT_EQ(text("billsTitle"), "Bills");
    EXPECT_FALSE(shown("billsTable"));
    EXPECT_FALSE(shown("billsEmpty"));
    ASSERT_TRUE(shown("billsNone"));
    EXPECT_EQ(findQuickItem(item("billsNone"), "emptyStateTitle")->property("text").toString(), "No bills yet.");
    EXPECT_EQ(findQuickItem(item("billsNone"), "emptyStateMessage")->property("text").toString(),
              "Add one or import a bill file.");
    EXPECT_TRUE(item("importPdfButton")->isEnabled());
    EXPECT_TRUE(shown("emptyImportButton"));

    click("emptyNewBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
    settle();
    EXPECT_FALSE(item("createBillButton")->isEnabled());
    EXPECT_TRUE(shown("billFormHint"));
    EXPECT_EQ(text("billTotal_Total"), "$0.00");
    typeInto("billSupplierField", "Acme Pty Ltd");
    typeInto("linePrice0", "100");
    EXPECT_EQ(text("billTotal_Total"), "$110.00");
    ASSERT_TRUE(item("createBillButton")->isEnabled());
    // Posting needs the supplier's number, under "More options": the refusal opens them.
    click("createBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billFormError"); }));
    EXPECT_EQ(text("billFormError"), "Add the supplier\u2019s bill number.");
    ASSERT_TRUE(waitUntil([this] { return shown("billNumberField"); }));
    typeInto("billNumberField", "A-1");
    click("createBillButton");
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); })) << logText();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 1; }));
    EXPECT_EQ(app->session()->store().bills().size(), 1u);  // the retry went on with the same draft
    EXPECT_EQ(text("billNumber"), "A-1");
    EXPECT_EQ(text("billAmount"), "$110.00");
    EXPECT_EQ(text("billsResults"), "1 result");
    EXPECT_EQ(item("billStatus")->property("text").toString(), "Unpaid");

    // A posted bill still owed: its four items, one under the other, "Void" in red.
    openMenu(visibleNamed("billRow").first());
    double below = -1;
    for (const char* entry : {"Pay in full", "Duplicate", "Void", "Archive"}) {
        QQuickItem* shownItem = anywhere(QStringLiteral("billMenu_") + entry);
        ASSERT_NE(shownItem, nullptr) << entry;
        EXPECT_GT(shownItem->height(), 0) << entry;
        EXPECT_GE(inWindow(shownItem).top(), below - 0.5) << entry;
        below = inWindow(shownItem).bottom();
        EXPECT_EQ(shownItem->property("destructive").toBool(), QString(entry) == "Void") << entry;
    }
    EXPECT_EQ(anywhere("billMenu_Create bill"), nullptr);
    key(Qt::Key_Escape);
    settle();
    menuItem(visibleNamed("billRow").first(), "Pay in full");
    ASSERT_TRUE(waitUntil([this] { return item("billStatus")->property("text").toString() == "Paid"; }));
    // Voiding a paid bill is refused in the alert.
    menuItem(visibleNamed("billRow").first(), "Void");
    ASSERT_TRUE(waitUntil([this] { return shown("billsAlert"); }));
    settle();
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Couldn't do that");
    EXPECT_EQ(anywhere("alertMessage")->property("text").toString(), "Reverse the payments first.");
    EXPECT_EQ(anywhere("billsAlertCancel"), nullptr);  // "OK" alone
    clickAnywhere("billsAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return !shown("billsAlert"); }));

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openBills();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 1; }));
    EXPECT_EQ(text("billNumber"), "A-1");
    EXPECT_EQ(text("billSupplier"), "Acme Pty Ltd");
    EXPECT_EQ(item("billStatus")->property("text").toString(), "Paid");
}

// The row click keeps the shell's selection; "New bill" clears it and closes the assistant, and
// the assistant closes the form.
TEST_F(BillsWindowTest, TheFormAndTheAssistantCloseEachOther) {
    start();
    startLocally();
    AccountingStore& store = app->session()->store();
    const Date now = app->session()->clock().now();
    const Bill bill("A-7", "Beta", now, now, {BillLine("Paper", 1, 20, 0, "Supplies")});
    ASSERT_TRUE(BillOperations(store).saveBillDraft(bill).ok());
    openBills();
    click("billRow");
    EXPECT_EQ(app->root().shell()->selectedBill(), QString::fromStdString(bill.id.text()));
    ASSERT_TRUE(waitUntil([this] { return shown("billDetailTitle"); }));  // the bill's drawer
    app->root().shell()->setShowAI(true);
    click("newBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
    EXPECT_FALSE(app->root().shell()->showAI());
    EXPECT_EQ(app->root().shell()->selectedBill(), "");
    EXPECT_FALSE(shown("detailPanel"));
    app->root().shell()->setShowAI(true);
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); }));
}

// The form's attach button opens the window's file dialog: cancelled, nothing is attached; a file
// chosen the second time is stored at once, and cancelling the form deletes it again.
TEST_F(BillsWindowTest, TheAttachButtonOpensTheFileDialogAndCancellingKeepsNothing) {
    start();
    startLocally();
    openBills();
    openForm();
    click("moreOptionsToggle");
    // Below the fold: the keyboard brings the button into sight.
    const auto pressAttach = [this] {
        item("attachBillFileButton")->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
    };
    pressAttach();
    QObject* dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Attach a PDF or image");
    FileChooser& files = app->root().services()->files();
    ASSERT_TRUE(files.asking());
    QQuickItem* cancel = findQuickItemByText(window->contentItem(), "Cancel");
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(waitUntil([&] { return !files.asking(); }));
    // The dialog is gone, not just hidden, and the form is as it was.
    ASSERT_TRUE(waitUntil([this] { return !item("fileChooserLoader")->property("active").toBool(); }));
    EXPECT_TRUE(shown("billSupplierField"));
    EXPECT_FALSE(shown("attachNote"));
    EXPECT_EQ(text("attachBillFileButton"), "Attach a PDF or image");

    const QString receipts = home.filePath("Documents/Receipts");
    const QString picked = home.filePath("bill.pdf");
    QFile pdf(picked);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    pressAttach();
    chooseFile(openedFileDialog("fileChooserLoader"), home.path(), "bill.pdf");
    ASSERT_TRUE(waitUntil([this] { return shown("attachNote"); })) << logText();
    EXPECT_EQ(text("attachBillFileButton"), "Replace attached file");
    ASSERT_EQ(QDir(receipts).entryList(QDir::Files).size(), 1);

    key(Qt::Key_Escape);  // closes the form
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); }));
    EXPECT_TRUE(QDir(receipts).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(picked));  // the person's own file stays
}

// The page with the keyboard alone: the pills, the search field, the rows and a row's menu in
// reading order with Tab, each showing its focus ring, and a draft archived through its menu with
// the arrow keys.
TEST_F(BillsWindowTest, ThePageWorksWithTheKeyboard) {
    start();
    startLocally();
    AccountingStore& store = app->session()->store();
    const Date now = app->session()->clock().now();
    const Date yesterday = store.calendar().addingDays(now, -1);
    const Bill draft("D-1", "Draft Co", now, now, {BillLine("Paper", 1, 20, 0, "Supplies")});
    ASSERT_TRUE(BillOperations(store).saveBillDraft(draft).ok());
    Bill posted("P-1", "Posted Co", yesterday, now, {BillLine("Ink", 1, 30, 0, "Supplies")});
    ASSERT_TRUE(BillOperations(store).saveBillDraft(posted).ok());
    ASSERT_TRUE(BillOperations(store).postBill(posted.id).ok());
    app->root().shell()->selectSection("Bills");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 2; }));
    settle();

    const auto tabTo = [&](const QString& name, int most = 1) {
        for (int i = 0; i < most && focusedName() != name; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), name);
    };
    // From wherever the window starts, Tab reaches the pills, one Tab each, then the search.
    tabTo("pill_All", 30);
    EXPECT_TRUE(ringOnFocus());
    for (const char* pill : {"pill_Draft", "pill_Unpaid", "pill_Overdue", "pill_Paid"}) {
        tabTo(pill);
        EXPECT_TRUE(ringOnFocus()) << pill;
    }
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focusedName(), "pill_Draft");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 1; }));
    EXPECT_EQ(text("billNumber"), "D-1");
    tabTo("searchInput", 4);
    EXPECT_TRUE(ringOnFocus());
    type("draft");
    EXPECT_EQ(text("billsResults"), "1 result");

    // The row: its ring, and Return selects it as a click does.
    tabTo("billRow", 3);
    QQuickItem* row = window->activeFocusItem();
    ASSERT_TRUE(findQuickItem(row, "rowFocusRing")->isVisible());
    key(Qt::Key_Return);
    EXPECT_EQ(app->root().shell()->selectedBill(), QString::fromStdString(draft.id.text()));
    // Its menu button shows with its ring though the pointer is nowhere near.
    tabTo("billMenuButton", 3);
    EXPECT_TRUE(ringOnFocus());
    EXPECT_EQ(findQuickItem(row, "billMenuButton")->parentItem()->opacity(), 1);
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billMenu_Archive") != nullptr; }));
    settle();
    // Down walks the draft's items only: "Create bill", "Duplicate", "Archive".
    QStringList walked;
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Down);
        for (const char* entry : {"Create bill", "Pay in full", "Duplicate", "Void", "Archive"}) {
            QQuickItem* menuItem = anywhere(QStringLiteral("billMenu_") + entry);
            if (menuItem && menuItem->property("highlighted").toBool()) walked << entry;
        }
    }
    EXPECT_EQ(walked, (QStringList{"Create bill", "Duplicate", "Archive"}));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billMenu_Archive") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        const auto& bills = app->session()->store().bills();
        return std::any_of(bills.begin(), bills.end(), [&](const Bill& b) { return b.id == draft.id && b.archived; });
    })) << logText();
    EXPECT_FALSE(shown("billsAlert"));
    ASSERT_TRUE(waitUntil([this] { return shown("billsEmpty"); }));
    tabTo("clearFiltersButton", 30);
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 1; }));
    EXPECT_EQ(text("billNumber"), "P-1");
}

class BillsLayoutWindowTest : public BillsWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // Eight bills of every status, one with a long supplier and a large amount.
    void startAt(WindowSize size) {
        ASSERT_NO_FATAL_FAILURE(startLocallyAt(size));
        AccountingStore& store = app->session()->store();
        const Calendar& calendar = store.calendar();
        const Date now = app->session()->clock().now();
        const auto day = [&](int days) { return calendar.addingDays(now, days); };
        std::vector<Bill> bills;
        const auto add = [&](std::string number, std::string supplier, int issued, int due, double price,
                             BillLifecycle lifecycle, double paid = 0) {
            Bill bill(std::move(number), std::move(supplier), day(issued), day(due),
                      {BillLine("Goods", 1, price, 0, "Supplies")}, lifecycle);
            if (lifecycle != BillLifecycle::draft) bill.postingRate = 0.1;
            if (paid > 0) bill.payments.push_back(BillPayment(paid, day(issued)));
            bills.push_back(std::move(bill));
        };
        add("INV-1042", "Officeworks", -1, 13, 45.5, BillLifecycle::draft);
        add("B-2231", "Acme Pty Ltd", -2, 11, 1200, BillLifecycle::posted);
        add("Q-77", "Invicta Supplies <b>and</b> Logistics of the Southern States Pty Ltd", -3, 20, 9'876'543.21,
            BillLifecycle::posted, 100);
        add("P-100", "Paper Co", -4, 9, 50, BillLifecycle::posted, 55);
        add("LATE-9", "Beta Hire", -5, -1, 300, BillLifecycle::posted);
        add("V-3", "Void Traders", -6, 8, 20, BillLifecycle::voided);
        add("DUE-0", "Today Cleaning", -7, 0, 75, BillLifecycle::posted);
        add("", "Telstra", -40, 12, 89.95, BillLifecycle::draft);  // on page 2
        StoreTestAccess{store}.setBills(std::move(bills));
        settle();
    }
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
    // In every row the shown cells stand left to right without overlapping, inside the row, and
    // the status badge has its whole width.
    void expectCellsInOrder() {
        for (QQuickItem* row : visibleNamed("billRow")) {
            const std::string number = findQuickItem(row, "billNumber")->property("text").toString().toStdString();
            double previousRight = inWindow(row).left();
            for (const char* cell : {"billNumber", "billSupplier", "billIssueDate", "billDueDate", "billAmount",
                                     "billStatus", "billMenuButton"}) {
                QQuickItem* part = findQuickItem(row, QString::fromLatin1(cell));
                ASSERT_NE(part, nullptr) << cell;
                if (!part->isVisible()) continue;
                const QRectF r = inWindow(part);
                EXPECT_GE(r.left(), previousRight - 0.5) << number << " " << cell;
                EXPECT_LE(r.right(), inWindow(row).right() + 0.5) << number << " " << cell;
                previousRight = r.right();
            }
            QQuickItem* badge = findQuickItem(row, "billStatus");
            EXPECT_NEAR(badge->width(), badge->implicitWidth(), 0.5) << number;
            // Names are shown as typed: "<b>" in a supplier's name is not made bold.
            for (const char* cell : {"billNumber", "billSupplier"})
                EXPECT_EQ(findQuickItem(row, QString::fromLatin1(cell))->property("textFormat").toInt(),
                          int(Qt::PlainText))
                    << number << " " << cell;
        }
    }
};

TEST_P(BillsLayoutWindowTest, ThePageAndTheFormFitTheWindow) {
    startAt(GetParam());
    openBills();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 7; }));
    settle();
    shot("page-" + sizeName());
    QStringList statuses;
    for (QQuickItem* badge : visibleNamed("billStatus")) statuses << badge->property("text").toString();
    EXPECT_EQ(statuses, (QStringList{"Draft", "Unpaid", "Part paid", "Paid", "Overdue", "Cancelled", "Unpaid"}));
    // Each badge in its status's colour.
    const auto token = [](const Color& c) {
        return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.opacity));
    };
    const std::map<QString, QColor> colours{
        {"Draft", token(Theme::textSecondary())}, {"Cancelled", token(Theme::textSecondary())},
        {"Unpaid", token(Theme::textPrimary())},  {"Part paid", token(Theme::textPrimary())},
        {"Paid", token(Theme::systemGreen())},    {"Overdue", token(Theme::warning())}};
    for (QQuickItem* badge : visibleNamed("billStatus"))
        EXPECT_EQ(badge->property("color").value<QColor>(), colours.at(badge->property("text").toString()))
            << badge->property("text").toString().toStdString();
    EXPECT_EQ(text("billsResults"), "8 results");
    const QRectF page = inWindow(item("billsLoader"));
    expectTextsWhole(item("billsTable"), page, "page", {"billSupplier"});  // a long name is cut
    for (QQuickItem* row : visibleNamed("billRow")) EXPECT_LE(inWindow(row).right(), page.right() - 32 + 0.5);
    EXPECT_LE(inWindow(item("newBillButton")).right(), page.right() - 32 + 0.5);
    EXPECT_LE(inWindow(item("billsSearch")).right(), page.right() - 32 + 0.5);
    expectCellsInOrder();

    // The last row's menu leaves the row's amount and badge in sight.
    QQuickItem* lastRow = visibleNamed("billRow").last();
    openMenu(lastRow);
    QQuickItem* first = anywhere("billMenu_Pay in full");
    QQuickItem* last = anywhere("billMenu_Archive");
    ASSERT_TRUE(first && last);
    shot("page-menu-" + sizeName());
    const QRectF menuItems = inWindow(first).united(inWindow(last));
    EXPECT_FALSE(menuItems.intersects(inWindow(findQuickItem(lastRow, "billAmount"))));
    EXPECT_FALSE(menuItems.intersects(inWindow(findQuickItem(lastRow, "billStatus"))));
    EXPECT_LE(menuItems.bottom(), window->height() + 0.5);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billMenu_Archive") == nullptr; }));

    // Beside the bill drawer the long supplier gives way, never the amount, the badge or the menu.
    QQuickItem* longRow = nullptr;
    for (QQuickItem* row : visibleNamed("billRow"))
        if (findQuickItem(row, "billNumber")->property("text").toString() == "Q-77") longRow = row;
    ASSERT_NE(longRow, nullptr);
    click(longRow);
    ASSERT_TRUE(waitUntil([this] { return shown("billDetailTitle"); }));
    settle();
    shot("page-beside-drawer-" + sizeName());
    EXPECT_TRUE(findQuickItem(longRow, "billSupplier")->property("truncated").toBool());
    expectCellsInOrder();
    EXPECT_EQ(item("billDetailSupplier")->property("textFormat").toInt(), int(Qt::PlainText));
    const QRectF beside(0, 0, inWindow(item("detailPanel")).left(), window->height());
    expectTextsWhole(item("billsTable"), beside, "beside the drawer", {"billSupplier"});
    click("billDetailClose");
    ASSERT_TRUE(waitUntil([this] { return !shown("detailPanel"); }));

    openForm();
    typeInto("billSupplierField", "Acme Pty Ltd");
    typeInto("lineDescription0", "Printer paper");
    typeInto("linePrice0", "45.50");
    click("addBillLine");
    typeInto("lineDescription1", "Toner");
    typeInto("linePrice1", "120");
    // Below the fold at these sizes: the keyboard brings the toggle and the field into sight.
    for (int i = 0; i < 6 && focusedName() != "moreOptionsToggle"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "moreOptionsToggle");
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "billNumberField");
    type("INV-2044");
    settle();
    shot("form-" + sizeName());
    const QRectF number = inWindow(item("billNumberField"));
    EXPECT_GE(number.top(), inWindow(item("billFormScroller")).top() - 0.5);
    EXPECT_LE(number.bottom(), inWindow(item("billFormScroller")).bottom() + 0.5);
    QQuickItem* form = item("billFormScroller");
    const QRectF formBox = inWindow(form);
    EXPECT_LE(formBox.right(), window->width() + 0.5);
    // The fields scroll: below the fold is out of sight, not cut; across, everything fits.
    expectTextsWhole(form->parentItem(), QRectF(formBox.left(), 0, formBox.width(), 1e6), "form");
    EXPECT_EQ(text("billTotal_Total"), "$182.05");
    // The footer's buttons sit inside the drawer, side by side.
    const QRectF save = inWindow(item("saveDraftButton"));
    const QRectF paid = inWindow(item("createPaidButton"));
    const QRectF create = inWindow(item("createBillButton"));
    EXPECT_LE(save.right(), paid.left());
    EXPECT_LE(paid.right(), create.left());
    EXPECT_LE(create.right(), window->width() + 0.5);
    EXPECT_LE(create.bottom(), window->height() + 0.5);
}

// Books without bills: the page says what to do; the empty form's three buttons are disabled and
// look it, take no click and are passed by with Tab.
TEST_P(BillsLayoutWindowTest, TheEmptyPageSaysWhatToDoAndTheEmptyFormsButtonsLookDisabled) {
    start();
    window->resize(GetParam().width, GetParam().height);
    settle();
    startLocally();
    openBills();
    ASSERT_TRUE(shown("billsNone"));
    shot("empty-" + sizeName());
    const QRectF page = inWindow(item("billsLoader"));
    expectTextsWhole(item("billsNone"), page, "empty page");
    EXPECT_LE(inWindow(item("billsNone")).right(), page.right() - 32 + 0.5);

    openForm();
    shot("empty-form-" + sizeName());
    EXPECT_TRUE(shown("billFormHint"));
    const auto textColour = [this](const char* name) {
        return item(name)->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
    };
    const auto fillColour = [this](const char* name) {
        return item(name)->property("background").value<QQuickItem*>()->property("color").value<QColor>();
    };
    const auto token = [](const Color& c) {
        return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.opacity));
    };
    for (const char* name : {"saveDraftButton", "createPaidButton"}) {
        EXPECT_FALSE(item(name)->isEnabled()) << name;
        EXPECT_EQ(textColour(name), token(Theme::textTertiary())) << name;
        EXPECT_EQ(fillColour(name), token(Theme::surfaceSecondary())) << name;
    }
    EXPECT_FALSE(item("createBillButton")->isEnabled());
    EXPECT_NEAR(fillColour("createBillButton").alphaF(), 0.3, 0.01);
    // A click on a disabled button saves nothing and leaves the form open.
    click("saveDraftButton");
    click("createPaidButton");
    EXPECT_TRUE(shown("billSupplierField"));
    EXPECT_TRUE(app->session()->store().bills().empty());
    // Tab from the last control before the footer passes the three buttons by.
    click("billSupplierField");
    for (int i = 0; i < 12 && focusedName() != "moreOptionsToggle"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "moreOptionsToggle");
    key(Qt::Key_Tab);
    for (const char* name : {"saveDraftButton", "createPaidButton", "createBillButton"})
        EXPECT_NE(focusedName(), QString::fromLatin1(name));

    // With a supplier and a price they come back to their own look.
    typeInto("billSupplierField", "Acme Pty Ltd");
    typeInto("linePrice0", "10");
    EXPECT_TRUE(item("saveDraftButton")->isEnabled());
    EXPECT_EQ(textColour("saveDraftButton"), token(Theme::textPrimary()));
    EXPECT_EQ(fillColour("saveDraftButton"), token(Theme::surface()));
    EXPECT_NEAR(fillColour("createBillButton").alphaF(), 1, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BillsLayoutWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

// The form with the keyboard alone: from the supplier through the lines to "Create bill", each
// control showing its focus ring.
TEST_F(BillsWindowTest, TheFormWorksWithTheKeyboard) {
    start();
    startLocally();
    openBills();
    openForm();
    click("billSupplierField");
    type("Keyboard Co");
    const auto tabTo = [&](const char* name) {
        for (int i = 0; i < 4 && focusedName() != QString::fromLatin1(name); ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QString::fromLatin1(name));
        EXPECT_TRUE(ringOnFocus()) << name;
    };
    tabTo("billIssueField");
    tabTo("billDueField");
    tabTo("lineDescription0");
    type("Pens");
    tabTo("lineQuantity0");
    tabTo("linePrice0");
    key(Qt::Key_A, Qt::ControlModifier);
    type("12");
    tabTo("lineDetailsToggle0");
    tabTo("addBillLine");
    tabTo("moreOptionsToggle");
    key(Qt::Key_Space);
    tabTo("billNumberField");
    type("K-1");
    tabTo("billRepeatsSelect");
    tabTo("billReferenceField");
    tabTo("billNotesField");
    tabTo("attachBillFileButton");
    tabTo("saveDraftButton");
    tabTo("createPaidButton");
    tabTo("createBillButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); })) << logText();
    ASSERT_EQ(app->session()->store().bills().size(), 1u);
    EXPECT_EQ(app->session()->store().bills().front().number, "K-1");
    EXPECT_EQ(app->session()->store().bills().front().lifecycle, BillLifecycle::posted);
}

}  // namespace
}  // namespace vorstel::testing
