// The bill drawer in the real window (offscreen, and in the Xvfb run on a real display):
// a row click opens it beside the page, "Record payment" books a part
// payment through the payment form, the file's name opens it; quit, start again, and the payment
// is there. Then a part-paid bill with its PDF previewed, the payment form over it and a draft's
// edit form, at the window's smallest and first sizes, with screenshots; and the drawer with the
// keyboard.
#include "app/DesktopAppFixture.h"

#include "app/NotingOpener.h"
#include "shell/RootModel.h"
#include "shell/ScreenServices.h"
#include "store/bills/BillOperations.h"

#include <QFile>

#include <filesystem>

namespace vorstel::testing {
namespace {

class BillDetailWindowTest : public DesktopAppFixture {
protected:
    void shot(const QString& name) { platformShot("B-bill-drawer-" + name); }

    // A posted bill of 1,000 + GST from Acme, paid `paid`, with the three-page PDF attached.
    Bill addBill(const std::string& number, double paid = 0, BillLifecycle lifecycle = BillLifecycle::posted) {
        AccountingStore& store = app->session()->store();
        const Date now = app->session()->clock().now();
        Bill bill(number, "Acme Pty Ltd", store.calendar().addingDays(now, -3), store.calendar().addingDays(now, 11),
                  {BillLine("Printer paper", 10, 45.5, 0, "Supplies"), BillLine("Toner", 1, 545, 0, "Supplies")});
        EXPECT_TRUE(BillOperations(store).saveBillDraft(bill).ok());
        if (lifecycle == BillLifecycle::posted) {
            EXPECT_TRUE(BillOperations(store).postBill(bill.id).ok());
        }
        if (paid > 0) {
            EXPECT_TRUE(BillOperations(store).recordBillPayment(bill.id, paid, now, "", "", "").ok());
        }
        const std::filesystem::path receipts = paths().receipts;
        std::filesystem::create_directories(receipts);
        const std::string name = bill.id.text() + ".pdf";
        std::filesystem::copy_file(std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture/mixed-3-pages.pdf",
                                   receipts / name, std::filesystem::copy_options::overwrite_existing);
        BillOperations(store).attachToBill(bill.id, name);
        return bill;
    }
    void openBills() {
        click("sidebarRow_Bills");
        ASSERT_TRUE(waitUntil([this] { return shown("billsTitle"); }));
        settle();
    }
    QQuickItem* rowOf(const std::string& number) {
        for (QQuickItem* row : visibleNamed("billRow"))
            if (findQuickItem(row, "billNumber")->property("text").toString().toStdString() == number) return row;
        return nullptr;
    }
    void openDrawer(const std::string& number) {
        ASSERT_TRUE(waitUntil([&] { return rowOf(number) != nullptr; }));
        click(rowOf(number));
        ASSERT_TRUE(waitUntil([this] { return shown("billDetailTitle"); })) << logText();
        settle();
    }

    std::string storedSupplier(const Uuid& id) {
        for (const Bill& bill : app->session()->store().bills())
            if (bill.id == id) return bill.supplier;
        return {};
    }

    NotingOpener opener;
};

TEST_F(BillDetailWindowTest, APaymentRecordedInTheDrawerSurvivesARestart) {
    start();
    startLocally();
    app->root().services()->setOpener(&opener);
    const Bill bill = addBill("B-1");
    openBills();
    openDrawer("B-1");
    EXPECT_TRUE(shown("detailPanel"));
    EXPECT_EQ(text("billDetailTitle"), "B-1");
    EXPECT_EQ(item("billDetailStatus")->property("text").toString(), "Unpaid");
    EXPECT_FALSE(shown("billEditButton"));
    EXPECT_TRUE(shown("billPayInFullButton"));
    EXPECT_EQ(text("billDetailAmount_Total"), "$1,100.00");
    EXPECT_FALSE(shown("billDetailAmount_Paid"));

    // The file's name opens the stored file in the desktop's application.
    click("billFileName");
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened.front().toLocalFile().endsWith(".pdf"));

    click("billRecordPaymentButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billPaymentSave") && anywhere("billPaymentSave")->isVisible(); }));
    settle();
    QQuickItem* amount = anywhere("billPaymentAmount");
    EXPECT_EQ(amount->property("text").toString(), "1100.00");
    EXPECT_EQ(anywhere("billPaymentOwed")->property("text").toString(), "Acme Pty Ltd \u00b7 $1,100.00 still owed");
    EXPECT_TRUE(amount->hasActiveFocus());
    // Over-typed with a decimal comma: disabled; a plain number: enabled.
    key(Qt::Key_A, Qt::ControlModifier);
    type("10,50");
    EXPECT_FALSE(anywhere("billPaymentSave")->isEnabled());
    key(Qt::Key_A, Qt::ControlModifier);
    type("100");
    ASSERT_TRUE(anywhere("billPaymentSave")->isEnabled());
    clickAnywhere("billPaymentSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billPaymentSave") == nullptr; })) << logText();
    ASSERT_TRUE(waitUntil([this] { return shown("billDetailAmount_Paid"); }));
    EXPECT_EQ(text("billDetailAmount_Paid"), "$100.00");
    EXPECT_EQ(text("billDetailAmount_Still owed"), "$1,000.00");
    EXPECT_EQ(item("billDetailStatus")->property("text").toString(), "Part paid");
    EXPECT_EQ(visibleNamed("billPayment").size(), 1);

    // The close button clears the selection.
    click("billDetailClose");
    ASSERT_TRUE(waitUntil([this] { return !shown("detailPanel"); }));
    EXPECT_EQ(app->root().shell()->selectedBill(), "");

    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return app->leaving(); }));
    stop();

    start();
    ASSERT_EQ(app->root().route(), "shell") << logText();
    settle();
    openBills();
    openDrawer("B-1");
    EXPECT_EQ(text("billDetailAmount_Paid"), "$100.00");
    EXPECT_EQ(item("billDetailStatus")->property("text").toString(), "Part paid");
    EXPECT_EQ(app->session()->store().bills().front().id, bill.id);
}

class BillDetailLayoutWindowTest : public BillDetailWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
};

TEST_P(BillDetailLayoutWindowTest, TheDrawerThePaymentFormAndTheEditFormFitTheWindow) {
    start();
    window->resize(GetParam().width, GetParam().height);
    settle();
    startLocally();
    addBill("INV-2044", 300.5);
    addBill("D-7", 0, BillLifecycle::draft);
    openBills();
    openDrawer("INV-2044");

    // Beside the drawer the page gives way: no row reaches under the panel.
    const QRectF panel = inWindow(item("detailPanel"));
    EXPECT_NEAR(panel.width(), 360, 0.5);
    for (QQuickItem* row : visibleNamed("billRow")) EXPECT_LE(inWindow(row).right(), panel.left() + 0.5);
    EXPECT_LE(inWindow(item("billsSearch")).right(), panel.left() + 0.5);
    EXPECT_LE(inWindow(item("newBillButton")).right(), panel.left() + 0.5);
    expectTextsWhole(item("billsTable"), QRectF(0, 0, panel.left(), window->height()), "page", {"billSupplier"});

    // The PDF preview: 280 high, every page in one column, the first drawn.
    click("billFilePreview");
    ASSERT_TRUE(waitUntil([this] { return shown("filePreviewFrame"); }));
    QQuickItem* frame = item("filePreviewFrame");
    EXPECT_NEAR(frame->height(), 280, 0.5);
    EXPECT_EQ(frame->property("radius").toReal(), 10);
    QQuickItem* pages = item("filePreviewPages");
    ASSERT_TRUE(waitUntil([&] { return pages->property("count").toInt() == 3; })) << logText();
    ASSERT_TRUE(waitUntil([&] {
        const auto drawn = visibleNamed("filePreviewPage");
        return !drawn.isEmpty() && drawn.front()->property("drawn").toBool();
    }));
    // The preview scrolls to the last page.
    QMetaObject::invokeMethod(pages, "positionViewAtEnd");
    ASSERT_TRUE(waitUntil([&] {
        for (QQuickItem* page : visibleNamed("filePreviewPage"))
            if (page->property("page").toInt() == 2 && page->property("drawn").toBool()) return true;
        return false;
    }));
    QMetaObject::invokeMethod(pages, "positionViewAtBeginning");
    settle();
    const QRectF drawerBox = inWindow(item("billDetailColumn"));
    EXPECT_GE(drawerBox.left(), panel.left() - 0.5);
    EXPECT_LE(drawerBox.right(), panel.right() + 0.5);
    // The drawer scrolls: below the fold is out of sight, not cut; across, everything fits.
    expectTextsWhole(item("billDetailColumn"), QRectF(panel.left(), 0, panel.width(), 1e6), "drawer",
                     {"billFileNameText"});
    shot("drawer-" + sizeName());

    click("billRecordPaymentButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billPaymentSave") && anywhere("billPaymentSave")->isVisible(); }));
    settle();
    const QRectF card = inWindow(anywhere("billPaymentSheet"));
    EXPECT_GE(card.top(), -0.5);
    EXPECT_LE(card.bottom(), window->height() + 0.5);
    EXPECT_LE(card.right(), window->width() + 0.5);
    EXPECT_LE(inWindow(anywhere("billPaymentSave")).right(), card.right() + 0.5);
    shot("payment-" + sizeName());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billPaymentSave") == nullptr; }));

    openDrawer("D-7");
    click("billEditButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billEditForm") && anywhere("billEditForm")->isVisible(); }));
    settle();
    const QRectF form = inWindow(anywhere("billEditForm"));
    EXPECT_GE(form.top(), -0.5);
    EXPECT_LE(form.bottom(), window->height() + 0.5);
    EXPECT_EQ(anywhere("billSupplierField")->property("text").toString(), "Acme Pty Ltd");
    shot("edit-" + sizeName());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billEditForm") == nullptr; }));
    EXPECT_TRUE(shown("billDetailTitle"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BillDetailLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

// The drawer with the keyboard alone: its buttons, the menu, the file's controls and a payment's
// "Reverse" in reading order, each with its focus ring; Space presses them.
TEST_F(BillDetailWindowTest, TheDrawerWorksWithTheKeyboard) {
    start();
    startLocally();
    app->root().services()->setOpener(&opener);
    addBill("K-1", 50);
    openBills();
    openDrawer("K-1");
    item("billPayInFullButton")->forceActiveFocus(Qt::TabFocusReason);
    const auto tabTo = [&](const char* name) {
        for (int i = 0; i < 3 && focusedName() != QString::fromLatin1(name); ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QString::fromLatin1(name));
        EXPECT_TRUE(ringOnFocus()) << name;
    };
    EXPECT_TRUE(ringOnFocus());
    tabTo("billRecordPaymentButton");
    tabTo("billDetailMenuButton");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billDetailMenu_Archive") != nullptr; }));
    settle();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billDetailMenu_Archive") == nullptr; }));
    item("billDetailMenuButton")->forceActiveFocus(Qt::TabFocusReason);
    tabTo("billFileName");
    key(Qt::Key_Space);
    EXPECT_EQ(opener.opened.size(), 1);
    tabTo("billFilePreview");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return shown("filePreviewFrame"); }));
    tabTo("billFileRemove");
    tabTo("billAttachButton");
    tabTo("billPaymentReverse");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return shown("billPaymentReversed"); }));
    EXPECT_EQ(item("billDetailStatus")->property("text").toString(), "Unpaid");
}

// The payment form and the edit form with the keyboard alone: Tab walks every field and button in
// reading order and comes round to the first inside the form, each with its focus ring; Return in a
// field books nothing, Return on a button presses it, Escape closes with nothing changed.
TEST_F(BillDetailWindowTest, ThePaymentAndEditFormsWorkWithTheKeyboard) {
    start();
    startLocally();
    const Bill posted = addBill("K-2");
    const Bill draft = addBill("D-9", 0, BillLifecycle::draft);
    AccountingStore& store = app->session()->store();
    const auto paymentsOf = [&](const Uuid& id) {
        for (const Bill& bill : store.bills())
            if (bill.id == id) return bill.payments.size();
        return std::size_t(99);
    };
    const auto paymentOpen = [this] { return anywhere("billPaymentSave") != nullptr; };
    openBills();
    openDrawer("K-2");

    item("billRecordPaymentButton")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil(paymentOpen));
    settle();
    ASSERT_EQ(focusedName(), "billPaymentAmount");
    EXPECT_TRUE(ringOnFocus());
    EXPECT_EQ(tabWalk(5), (QStringList{"billPaymentDate", "billPaymentReference", "billPaymentCancel",
                                       "billPaymentSave", "billPaymentAmount"}));
    key(Qt::Key_A, Qt::ControlModifier);
    type("40");
    key(Qt::Key_Return);
    settle();
    EXPECT_TRUE(paymentOpen());
    EXPECT_EQ(paymentsOf(posted.id), 0u);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !paymentOpen(); }));
    EXPECT_EQ(paymentsOf(posted.id), 0u);
    EXPECT_TRUE(shown("billDetailTitle"));                // the drawer stays
    EXPECT_EQ(focusedName(), "billRecordPaymentButton");  // the keys are back where they were
    EXPECT_TRUE(ringOnFocus());
    // Opened again: Return on "Save payment" books it once and closes.
    item("billRecordPaymentButton")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil(paymentOpen));
    settle();
    key(Qt::Key_A, Qt::ControlModifier);
    type("40");
    EXPECT_EQ(tabWalk(4).back(), "billPaymentSave");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !paymentOpen(); }));
    EXPECT_EQ(paymentsOf(posted.id), 1u);
    ASSERT_TRUE(waitUntil([this] { return text("billDetailAmount_Paid") == "$40.00"; }));

    openDrawer("D-9");
    const auto editOpen = [this] { return anywhere("billEditForm") != nullptr; };
    item("billEditButton")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil(editOpen));
    settle();
    ASSERT_EQ(focusedName(), "billSupplierField");
    EXPECT_TRUE(ringOnFocus());
    // Each line's details are open in a saved draft; the drawer's close button comes first in the
    // form, so the walk comes round through it.
    QStringList lines;
    for (const QString& line : {QStringLiteral("0"), QStringLiteral("1")})
        for (const char* field : {"lineDescription", "lineQuantity", "linePrice", "lineDetailsToggle", "removeLine",
                                  "lineCategory", "lineTax", "lineDiscount"})
            lines << QString::fromLatin1(field) + line;
    EXPECT_EQ(tabWalk(29),
              QStringList({"billIssueField", "billDueField"}) + lines +
                  QStringList({"addBillLine", "moreOptionsToggle", "billNumberField", "billRepeatsSelect",
                               "billReferenceField", "billNotesField", "attachBillFileButton", "saveDraftButton",
                               "createBillButton", "billEditFormClose", "billSupplierField"}));
    key(Qt::Key_A, Qt::ControlModifier);
    type("Keyboard Supplies");
    key(Qt::Key_Return);
    settle();
    EXPECT_TRUE(editOpen());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !editOpen(); }));
    EXPECT_EQ(storedSupplier(draft.id), "Acme Pty Ltd");
    EXPECT_TRUE(shown("billDetailTitle"));
    EXPECT_EQ(focusedName(), "billEditButton");
    EXPECT_TRUE(ringOnFocus());

    item("billEditButton")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil(editOpen));
    settle();
    key(Qt::Key_A, Qt::ControlModifier);
    type("Keyboard Supplies");
    for (int i = 0; i < 40 && focusedName() != "saveDraftButton"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "saveDraftButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !editOpen(); })) << logText();
    EXPECT_EQ(storedSupplier(draft.id), "Keyboard Supplies");
}

}  // namespace
}  // namespace vorstel::testing
