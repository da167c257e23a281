// Tabbing through the window's long forms keeps the focused control on screen, in the real window
// (offscreen, and in the Xvfb run on a real display) at its smallest
// and first sizes: the new-entry workbench with "More details" open, the bill form with several
// lines and "More options" open, and the statement import's review of a long statement. After
// every Tab and Shift+Tab the control with the keyboard lies inside each scrolling area that holds
// it and inside the window.
#include "app/DesktopAppFixture.h"

#include <QSet>

#include <functional>

namespace vorstel::testing {
namespace {

class FocusInViewWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
    void shot(const QString& what) { platformShot("F-focus-" + what + "-" + sizeName()); }

    void startAtSize() {
        start();
        window->resize(GetParam().width, GetParam().height);
        settle();
        startLocally();
        ASSERT_EQ(window->width(), GetParam().width);
        ASSERT_EQ(window->height(), GetParam().height);
    }

    static bool holds(QQuickItem* area, QQuickItem* item) {
        for (QQuickItem* at = item; at; at = at->parentItem())
            if (at == area) return true;
        return false;
    }

    // The focused control lies inside every scrolling area that holds it and inside the window.
    void expectFocusInSight(const QString& step) {
        QQuickItem* focused = window->activeFocusItem();
        ASSERT_NE(focused, nullptr) << step.toStdString();
        const QRectF box = inWindow(focused);
        const std::string where = step.toStdString() + " on " + focusedName().toStdString();
        int areas = 0;
        for (QQuickItem* at = focused->parentItem(); at; at = at->parentItem()) {
            if (!at->inherits("QQuickFlickable")) continue;
            ++areas;
            const QRectF view = inWindow(at);
            EXPECT_GE(box.top(), view.top() - 0.5) << where << " is above its scrolling area";
            EXPECT_LE(box.bottom(), view.bottom() + 0.5) << where << " is below its scrolling area";
        }
        EXPECT_GE(box.top(), -0.5) << where;
        EXPECT_LE(box.bottom(), window->height() + 0.5) << where;
        EXPECT_GE(box.left(), -0.5) << where;
        EXPECT_LE(box.right(), window->width() + 0.5) << where;
        scrolledAreas = std::max(scrolledAreas, areas);
    }

    // Presses `press` until the keyboard, having been inside `area`, leaves it (at most `limit`
    // presses), checking the focus after each; gives what `name` calls each place reached inside
    // (the focused control's name unless told), in order.
    QStringList walk(QQuickItem* area, Qt::Key press, int limit, const QString& what,
                     const std::function<QString()>& name = {}) {
        QStringList names;
        bool inside = holds(area, window->activeFocusItem());
        for (int i = 0; i < limit; ++i) {
            key(press, press == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            const bool now = holds(area, window->activeFocusItem());
            if (inside && !now) break;
            inside = now;
            if (!now) continue;
            names << (name ? name() : focusedName());
            expectFocusInSight(QStringLiteral("%1, press %2").arg(what).arg(i + 1));
            if (::testing::Test::HasFailure()) break;  // one report per step is enough
        }
        return names;
    }

    // The bills page's "New bill" form at the test's size, its supplier typed in.
    void openNewBill(const QString& supplier) {
        startAtSize();
        click("sidebarRow_Bills");
        ASSERT_TRUE(waitUntil([this] { return shown("billsTitle"); }));
        settle();
        click("newBillButton");
        ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
        settle();
        typeInto("billSupplierField", supplier);
    }

    int scrolledAreas = 0;
};

TEST_P(FocusInViewWindowTest, TheWorkbenchWithMoreDetailsOpen) {
    startAtSize();
    click("newButton");
    ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
    settle();
    click("moreDetails");
    ASSERT_TRUE(waitUntil([this] { return shown("notesField"); }));
    settle();
    QQuickItem* panel = item("moneyOutPanel");
    QQuickItem* scroller = item("panelScroller");
    ASSERT_GT(scroller->property("contentHeight").toDouble(), scroller->height()) << "the form fits: nothing to test";
    ASSERT_EQ(focusedName(), "descriptionField");

    const QStringList down = walk(panel, Qt::Key_Tab, 40, "Tab");
    for (const char* name : {"amountField", "moreDetails", "supplierField", "referenceField", "notesField",
                             "splitToggle", "billsLink", "cancelButton"})
        EXPECT_TRUE(down.contains(QString::fromLatin1(name)))
            << name << " was not reached: " << down.join(", ").toStdString();
    EXPECT_GE(scrolledAreas, 1);
    EXPECT_GT(scroller->property("contentY").toDouble(), 0);

    // Back up to the last field of "More details", then to the top.
    for (int i = 0; i < 10 && focusedName() != "splitToggle"; ++i) key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focusedName(), "splitToggle");
    expectFocusInSight("back to the split toggle");
    shot("workbench-last-detail");
    const QStringList up = walk(panel, Qt::Key_Backtab, 40, "Shift+Tab");
    EXPECT_TRUE(up.contains("descriptionField")) << up.join(", ").toStdString();
    EXPECT_DOUBLE_EQ(scroller->property("contentY").toDouble(), 0);
}

TEST_P(FocusInViewWindowTest, TheBillFormWithLinesAndMoreOptions) {
    ASSERT_NO_FATAL_FAILURE(openNewBill("Acme Pty Ltd"));
    // Four lines filled in, the last with its details open, and "More options" open, set through the form's
    // rules (the buttons that add them soon lie below the fold).
    QQuickItem* scroller = item("billFormScroller");
    QObject* rules = nullptr;
    for (QQuickItem* at = scroller; at && !rules; at = at->parentItem())
        rules = at->property("rules").value<QObject*>();
    ASSERT_NE(rules, nullptr);
    for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(rules, "addLine");
    for (int i = 0; i < 4; ++i) {
        QMetaObject::invokeMethod(rules, "setDescription", Q_ARG(int, i), Q_ARG(QString, "Paper"));
        QMetaObject::invokeMethod(rules, "setPrice", Q_ARG(int, i), Q_ARG(QString, "10"));
    }
    QMetaObject::invokeMethod(rules, "toggleDetails", Q_ARG(int, 3));
    rules->setProperty("showMore", true);
    ASSERT_TRUE(waitUntil([this] { return shown("billNotesField") && shown("lineDiscount3"); }));
    settle();
    ASSERT_GT(scroller->property("contentHeight").toDouble(), scroller->height()) << "the form fits: nothing to test";
    // From the supplier, as the form starts.
    click("billSupplierField");
    scroller->setProperty("contentY", 0);
    QQuickItem* form = scroller->parentItem();

    const QStringList down = walk(form, Qt::Key_Tab, 60, "Tab");
    for (const char* name : {"linePrice3", "lineDiscount3", "moreOptionsToggle", "billNumberField", "billNotesField",
                             "attachBillFileButton", "createBillButton"})
        EXPECT_TRUE(down.contains(QString::fromLatin1(name)))
            << name << " was not reached: " << down.join(", ").toStdString();
    EXPECT_GE(scrolledAreas, 1);

    for (int i = 0; i < 20 && focusedName() != "billNotesField"; ++i) key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focusedName(), "billNotesField");
    shot("bill-form-notes");
    const QStringList up = walk(form, Qt::Key_Backtab, 60, "Shift+Tab");
    EXPECT_TRUE(up.contains("billSupplierField")) << up.join(", ").toStdString();
}

// Posting asks for the supplier's bill number, whose field lies under "More options": the refusal
// opens them and puts the keys in that field, in sight.
TEST_P(FocusInViewWindowTest, ABillRefusedForItsNumberShowsTheNumberFieldWithTheKeys) {
    ASSERT_NO_FATAL_FAILURE(openNewBill("Tradelink"));
    typeInto("linePrice0", "120");
    ASSERT_FALSE(shown("billNumberField"));
    click("createBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billNumberField"); })) << "More options stayed closed";
    settle();
    EXPECT_EQ(focusedName(), "billNumberField");
    expectFocusInSight("the refused post");
    shot("bill-number-wanted");
    type("T1");
    click("createBillButton");
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); })) << "the form stayed open";
    const auto& bills = app->session()->store().bills();
    ASSERT_EQ(bills.size(), 1u) << "the retry went on with the draft it saved";
    EXPECT_EQ(bills.front().number, "T1");
    EXPECT_EQ(bills.front().lifecycle, BillLifecycle::posted);
}

TEST_P(FocusInViewWindowTest, TheImportReviewOfALongStatement) {
    startAtSize();
    click("newButton");
    ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
    settle();  // the workbench slides in
    click("tab Import");
    click("chooseFileButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") != nullptr; })) << logText();
    settle();
    clickAnywhere("pasteStatementButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("pasteEditor") != nullptr; }));
    // Thirty lines on days that read only one way, so the review asks nothing about the order.
    QString statement;
    constexpr int kRows = 30;
    for (int i = 0; i < kRows; ++i)
        statement += QStringLiteral("%1/12/2025,Shop number %2,-%3.00\n").arg(13 + i / 2).arg(i + 1).arg(10 + i);
    anywhere("pasteEditor")->setProperty("text", statement);
    clickAnywhere("readPasteButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
    settle();
    QQuickItem* list = anywhere("importRows");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->property("contentHeight").toDouble(), list->height()) << "the review fits: nothing to test";

    // Into the list from the summary above it.
    for (int i = 0; i < 10 && !holds(list, window->activeFocusItem()); ++i) key(Qt::Key_Tab);
    ASSERT_TRUE(holds(list, window->activeFocusItem())) << focusedName().toStdString();
    expectFocusInSight("the first row");
    const auto titleOfFocus = [this] {
        for (QQuickItem* at = window->activeFocusItem(); at; at = at->parentItem())
            if (at->objectName() == "importRow") return at->property("text").toString();
        return QString();
    };
    const QString first = titleOfFocus();
    const QStringList down = walk(list, Qt::Key_Tab, 2 * kRows + 10, "Tab", titleOfFocus);
    EXPECT_FALSE(holds(list, window->activeFocusItem())) << "Tab never left the list";
    QSet<QString> rows(down.begin(), down.end());
    rows << first;
    rows.remove(QString());
    EXPECT_EQ(rows.size(), kRows) << "Tab skipped rows of the review: " << down.join(", ").toStdString();

    // Back on the last row, and up, row by row, to the first.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(holds(list, window->activeFocusItem())) << focusedName().toStdString();
    expectFocusInSight("back on the last row");
    shot("import-review-last");
    const QString last = titleOfFocus();
    const QStringList up = walk(list, Qt::Key_Backtab, 2 * kRows + 10, "Shift+Tab", titleOfFocus);
    rows = QSet<QString>(up.begin(), up.end());
    rows << last;
    rows.remove(QString());
    EXPECT_EQ(rows.size(), kRows) << "Shift+Tab skipped rows of the review: " << up.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FocusInViewWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
