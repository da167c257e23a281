// The transactions page with the transaction drawer open, in the whole window at its smallest size
// (1180 × 700, sidebar expanded) and at its first size (1360 × 820): nothing is hidden under the
// drawer or cut into a wrong figure. Screenshots of both go beside the others.
#include "app/AppFixture.h"
#include "app/QuickItems.h"
#include "store/transactions/TransactionOperations.h"

#include "money/TransactionsPageModel.h"
#include "shell/RootModel.h"
#include "shell/WindowLoader.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

namespace vorstel::testing {
namespace {

struct PageSize {
    int width;
    int height;
};

// Runs the same checks once for each PageSize. The constructor loads the window,
// openTransactionsWithTheDrawer() brings it to the state to be measured, and the test body then
// only reads geometry through find(), all() and inWindow().
class TransactionsLayoutWindowTest : public AppFixture, public ::testing::WithParamInterface<PageSize> {
protected:
    // The root gets its session before the loader is built on it. A constructor can't use ASSERT,
    // so a window that failed to load is caught at the start of openTransactionsWithTheDrawer().
    TransactionsLayoutWindowTest() {
        WindowLoader::prepareProcess();
        root.attach(*session);
        loader = std::make_unique<WindowLoader>(root);
        window = loader->load();
    }

    // Books whose rows test the room: an entry with an attention note ("Usually $55.00"), one of a
    // very large amount and GST, one with a long title and notes, and an income.
    void addRoomyBooks() {
        // This earlier entry at 55 gives the later coffee at 80 something to differ from; without
        // it the note "Usually $55.00" that the test looks for would have no source.
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(
            entry("Coffee beans", 55, TransactionType::expense, "Supplies", sydney(2))));
        Transaction coffee = entry("Coffee beans", 80, TransactionType::expense, "Supplies", sydney(12));
        // Kept so that the drawer can be opened on this very row once the books are filled.
        coffeeId = QString::fromStdString(coffee.id.text());
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(coffee));
        Transaction lease = entry("Equipment lease settlement", 12'345'678.90, TransactionType::expense,
                                  "Equipment hire and leasing", sydney(11));
        // One eleventh of the amount, as for a 10% tax already included: 12,345,678.90 / 11 =
        // 1,122,334.445…, rounded to 1,122,334.45. It makes the GST figure nearly as wide as the
        // amount.
        lease.taxAmount = 1'122'334.45;
        lease.taxRate = 0.1;
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(lease));
        Transaction wordy = entry("Quarterly subscription to the professional association of independent bookkeepers",
                                  90, TransactionType::expense, "Subscriptions", sydney(10));
        wordy.notes = "renewed early this year to keep the member discount";
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(wordy));
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(
            entry("Acme retainer", 120, TransactionType::income, "Client", sydney(9))));
        processEvents();
    }

    // The order matters: the books must be open before rows are added, and the rows must exist
    // before one is selected, since addRoomyBooks() is what sets coffeeId.
    void openTransactionsWithTheDrawer(PageSize size) {
        ASSERT_NE(window, nullptr);
        window->show();
        window->resize(size.width, size.height);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        root.onboarding()->startLocallyPressed();
        // The first-run sheet is its own tests\' (FirstRunWindowTest).
        session->settings().setBool(OnboardingModel::kFirstRunPendingKey, false);
        EXPECT_TRUE(eventsUntil([&] { return !session->store().isOpeningBooks(); }));
        processEvents();
        addRoomyBooks();
        // The expanded sidebar leaves the page the least width, so a collapsed one would make the
        // measurements too easy to pass.
        ASSERT_FALSE(root.shell()->collapsed());
        root.shell()->selectSection("Transactions");
        processEvents();
        root.shell()->setSelectedTx(coffeeId);
        // Gives the drawer and the layout it squeezes time to settle, as the positions are read
        // straight afterwards.
        QTest::qWait(200);
        processEvents();
        // A platform or a minimum size may override the requested size; the checks mean something
        // only at the exact size named by the parameter.
        ASSERT_EQ(window->width(), size.width);
        ASSERT_EQ(window->height(), size.height);
    }

    QQuickItem* find(const QString& name) const { return findQuickItem(window->contentItem(), name); }
    // Collects in depth-first order, a parent before its children. Hidden items are left out of
    // the result, so an empty list means that nothing of that name is on show. The lambda is held
    // in a std::function because it calls itself.
    QList<QQuickItem*> all(const QString& name) const {
        QList<QQuickItem*> found;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name && item->isVisible()) found << item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(window->contentItem());
        return found;
    }
    // Scene coordinates let items with different parents be compared, such as a cell in a row with
    // the drawer.
    QRectF inWindow(QQuickItem* item) const {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    void screenshot(PageSize size) {
        // The offscreen platform writes under "H" and others under "X-H", so neither overwrites
        // the other: offscreen at the smallest size gives
        // screenshot-H-transactions-drawer-1180x700.png.
        const QString name = QStringLiteral("screenshot-%1-transactions-drawer-%2x%3.png")
                                 .arg(QGuiApplication::platformName() == QLatin1String("offscreen") ? "H" : "X-H")
                                 .arg(size.width)
                                 .arg(size.height);
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QDir(VORSTEL_SCREENSHOT_DIR).filePath(name)));
    }

    // Members are destroyed in reverse order, so the loader goes before the root it was built on.
    // Keep root declared first.
    RootModel root;
    std::unique_ptr<WindowLoader> loader;
    QQuickWindow* window = nullptr;
    QString coffeeId;
};

TEST_P(TransactionsLayoutWindowTest, NothingIsHiddenUnderTheDrawerOrCutIntoAWrongFigure) {
    const PageSize size = GetParam();
    openTransactionsWithTheDrawer(size);
    screenshot(size);

    QQuickItem* drawer = find("detailPanel");
    ASSERT_TRUE(drawer && drawer->isVisible());
    const double drawerLeft = inWindow(drawer).left();
    // The title's left edge stands for the left edge of the page's content in the checks below.
    QQuickItem* page = find("transactionsTitle");
    ASSERT_NE(page, nullptr);

    // Every control of the header, the control row and the pager lies left of the drawer, inside
    // the page's 32-point margin.
    for (const char* name : {"categoriesButton", "importButton", "newButton", "kindPills", "monthMenu",
                             "transactionsSearch", "exportButton", "transactionsPager"}) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item && item->isVisible()) << name;
        // With the drawer starting at 800, a control may reach 800 - 1 - 32 + 0.5 = 767.5 at most.
        // The half point here and below allows for fractional positions.
        EXPECT_LE(inWindow(item).right(), drawerLeft - 1 - 32 + 0.5) << name;
        EXPECT_GE(inWindow(item).left(), inWindow(page).left() - 0.5) << name;
    }
    // The search field must keep its full width, not make room by shrinking.
    EXPECT_EQ(find("transactionsSearch")->width(), 240);

    // The rows: the cells follow one another without overlapping and end inside the row; the
    // figures are whole in their cells.
    const QList<QQuickItem*> rows = all("transactionRow");
    // The two coffees, the lease, the subscription and the income.
    ASSERT_EQ(rows.size(), 5);
    for (QQuickItem* row : rows) {
        auto* cells = row->findChild<QQuickItem*>(QStringLiteral("transactionCells"));
        ASSERT_NE(cells, nullptr);
        // Each cell must start no further left than where the last visible one ended; a cell
        // ending at 120 lets the next start at 119.5 or later. This relies on childItems() giving
        // the cells from left to right.
        double previousRight = inWindow(row).left();
        for (QQuickItem* cell : cells->childItems()) {
            // A column that has given way takes no room, so its position must not count.
            if (!cell->isVisible() || cell->width() <= 0) continue;
            EXPECT_GE(inWindow(cell).left(), previousRight - 0.5) << cell->objectName().toStdString();
            previousRight = inWindow(cell).right();
        }
        EXPECT_LE(previousRight, inWindow(row).right() + 0.5);
        // Rows, unlike the controls above, may run right up to the drawer.
        EXPECT_LE(inWindow(row).right(), drawerLeft + 0.5);
    }
    for (const char* figure : {"amountText", "gstText"}) {
        for (QQuickItem* text : all(QString::fromLatin1(figure))) {
            const QString shownText = text->property("text").toString();
            // Both checks are needed: text that isn't elided can paint beyond its item, which
            // contentWidth shows, while elided text fits but has lost digits, which truncated
            // shows.
            EXPECT_LE(text->property("contentWidth").toDouble(), text->width() + 0.5) << shownText.toStdString();
            EXPECT_FALSE(text->property("truncated").toBool()) << shownText.toStdString();
        }
    }
    QStringList amounts;
    for (QQuickItem* text : all("amountText")) amounts << text->property("text").toString();
    EXPECT_TRUE(amounts.contains("-$12,345,678.90")) << amounts.join(' ').toStdString();

    // The attention note is whole, or elided with "…"; either way inside its cell.
    QList<QQuickItem*> notes;
    // Rows without a note yield null, removed next; just the coffee at 80 should have one.
    for (QQuickItem* row : rows) notes << findQuickItem(row, "attentionNote");
    notes.removeAll(nullptr);
    ASSERT_EQ(notes.size(), 1);
    QQuickItem* note = notes.front();
    EXPECT_EQ(note->property("text").toString(), "Usually $55.00");
    // implicitWidth is what the full text would need. A note 70 wide that needs 90 isn't whole, so
    // it must report itself truncated.
    const bool whole = note->width() + 0.5 >= note->property("implicitWidth").toDouble();
    EXPECT_TRUE(whole || note->property("truncated").toBool());
    if (whole) {
        EXPECT_FALSE(note->property("truncated").toBool());
    }
    QQuickItem* cell = note->parentItem()->parentItem();
    // Guards the two parent steps above: if the nesting changes, the test stops here and doesn't
    // measure against the wrong item.
    ASSERT_EQ(cell->objectName(), "descriptionCell");
    EXPECT_LE(inWindow(note).right(), inWindow(cell).right() + 0.5);
    // No text of a description runs into the column beside it: a gap stays before the next cell.
    for (QQuickItem* row : rows) {
        QQuickItem* description = findQuickItem(row, "descriptionCell");
        ASSERT_NE(description, nullptr);
        for (const char* part : {"titleText", "attentionNote", "rowNotes"}) {
            QQuickItem* text = findQuickItem(description, QString::fromLatin1(part));
            if (!text || !text->isVisible() || text->width() <= 0) continue;
            // For a cell ending at 500 the text must end by 492.5, which keeps a gap of 8.
            EXPECT_LE(inWindow(text).right(), inWindow(description).right() - 8 + 0.5)
                << text->property("text").toString().toStdString();
        }
    }

    // The header's columns are the rows' columns.
    EXPECT_EQ(find("categoryHeader")->isVisible(), !all("categoryText").isEmpty());
    // A column may be missing at a narrow size, but then header and cells must go together. The
    // figure checks above simply find no GST text in that case.
    EXPECT_EQ(find("gstHeader")->isVisible(), !all("gstText").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransactionsLayoutWindowTest,
                         ::testing::Values(PageSize{1180, 700}, PageSize{1360, 820}),
                         [](const ::testing::TestParamInfo<PageSize>& info) {
                             // Test names may hold only letters, digits and underscores, hence a
                             // plain "x", as in 1180x700.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The stated order in which the table's columns give way to keep the description readable.
TEST(TransactionsTableColumns, GiveWayInTheStatedOrder) {
    using Page = TransactionsPageModel;
    // The first three numbers go into tableColumns(); the last three are the widths expected back,
    // where 0 means the column has given way. At 629 wide, keeping the GST would leave the
    // category 629 - 150 - 110 - 80 - 200 = 89, so the GST goes and the category returns to 130,
    // leaving 239 for the description.
    struct Case {
        const char* name;
        double rowWidth;
        double amountText;
        double gstText;
        double category;
        double gst;
        // At least 110, otherwise the text plus 8: a text of 140 gives 148. The GST column does
        // the same from 80, so 100 gives 108.
        double amount;
    };
    // The fixed cells take 24 + 28 + 70 + 28 = 150 besides the amount.
    const std::vector<Case> cases{
        {"room for everything", 900, 60, 40, 130, 80, 110},
        {"exactly room for everything", 150 + 110 + 80 + 130 + 200, 60, 40, 130, 80, 110},
        {"the category narrows first", 150 + 110 + 80 + 110 + 200, 60, 40, 110, 80, 110},
        {"the GST goes next (the category takes up to 130 again)", 150 + 110 + 80 + 89 + 200, 60, 40, 130, 0, 110},
        {"then the category", 150 + 110 + 89 + 200, 60, 40, 0, 0, 110},
        {"a wide amount widens its column", 900, 140, 40, 130, 80, 148},
        {"a wide GST widens its column", 900, 60, 100, 130, 108, 110},
        {"no room at all", 100, 60, 40, 0, 0, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Page::TableColumns columns = Page::tableColumns(c.rowWidth, c.amountText, c.gstText);
        EXPECT_DOUBLE_EQ(columns.category, c.category);
        EXPECT_DOUBLE_EQ(columns.gst, c.gst);
        EXPECT_DOUBLE_EQ(columns.amount, c.amount);
        // The description takes whatever is left, never below zero: a row of 100 gives 100 - 150 -
        // 110 = -160, held at 0.
        EXPECT_DOUBLE_EQ(columns.description, std::max(0.0, c.rowWidth - 150 - c.amount) - c.category - c.gst);
        // The minimum is promised only while an optional column is still shown; once both are gone
        // the description may be narrower, down to 0 in the last case.
        if (columns.category > 0 || columns.gst > 0) {
            EXPECT_GE(columns.description, Page::kDescriptionMinimum);
        }
    }
}

}  // namespace
}  // namespace vorstel::testing
