// The pages of new, empty books in the real window (offscreen, and in the Xvfb run):
// the overview's recent transactions, Accounts, Customers and Invoices each
// say that nothing is there yet and offer the first step, which opens what it names, the line and
// the step on the middle of the page's column; once something is there the line goes.
#include "DesktopAppFixture.h"

#include "shell/RootModel.h"
#include "shell/ShellModel.h"

namespace vorstel::testing {
namespace {

class EmptyPagesWindowTest : public DesktopAppFixture {
protected:
    ShellModel& shell() { return *app->root().shell(); }
    void showsEmpty(const char* empty, const char* line, const char* expected) {
        ASSERT_TRUE(waitUntil([&] { return shown(empty); })) << empty;
        EXPECT_EQ(text(line), expected);
    }
    // The empty state's line and first step lie, as drawn, on the middle of the column that holds
    // the page: in each one's band of the window, the marks differing from the page's colour are
    // as far from the column's left edge as from its right.
    void centredOnThePage(const char* empty, std::initializer_list<const char*> parts) {
        settle();
        QQuickItem* state = item(empty);
        ASSERT_TRUE(state && state->parentItem()) << empty;
        const QRectF column = inWindow(state->parentItem());
        const QImage image = window->grabWindow();
        const double scale = double(image.width()) / window->width();
        for (const char* part : parts) {
            QQuickItem* shownPart = item(part);
            ASSERT_NE(shownPart, nullptr) << part;
            const QRectF band = inWindow(shownPart);
            const int y = int((band.center().y()) * scale);
            const int from = int(column.left() * scale) + 1;
            const int to = int(column.right() * scale) - 2;
            const QRgb page = image.pixel(from, y);
            int first = -1;
            int last = -1;
            for (int row = int(band.top() * scale); row < int(band.bottom() * scale); ++row)
                for (int x = from; x <= to; ++x)
                    if (image.pixel(x, row) != page) {
                        if (first < 0 || x < first) first = x;
                        last = std::max(last, x);
                    }
            ASSERT_GE(first, 0) << part << " draws nothing";
            EXPECT_NEAR((first + last) / 2.0 / scale, column.center().x(), 3)
                << part << " is drawn from " << first / scale << " to " << last / scale << " in a column from "
                << column.left() << " to " << column.right();
        }
    }
};

TEST_F(EmptyPagesWindowTest, EachEmptyPageSaysSoAndItsFirstStepOpensWhatItNames) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    AccountingStore& books = app->session()->store();
    ASSERT_TRUE(books.transactions().empty());
    ASSERT_TRUE(books.financialAccounts().empty());
    ASSERT_TRUE(books.people().empty());
    ASSERT_TRUE(books.invoices().empty());

    ASSERT_NO_FATAL_FAILURE(showsEmpty("recentEmpty", "recentEmptyText", "No transactions yet."));
    platformShot("P-empty-overview");
    // Below the fold at this size: reached with the keys, as Tab would.
    item("recentEmptyAdd")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return shell().addingTx(); }));
    shell().setAddingTx(false);
    settle();

    shell().selectSection("Accounts");
    ASSERT_NO_FATAL_FAILURE(
        showsEmpty("accountsEmpty", "accountsEmptyText",
                   "No accounts yet. Add your bank account, card or cash to see their balances here."));
    EXPECT_FALSE(shown("accountsTable"));
    centredOnThePage("accountsEmpty", {"accountsEmptyText", "accountsEmptyAdd"});
    platformShot("P-empty-accounts");
    click("accountsEmptyAdd");
    ASSERT_TRUE(
        waitUntil([&] { return anywhere("accountFormLoader")->property("item").value<QObject*>() != nullptr; }));
    key(Qt::Key_Escape);
    settle();

    shell().selectSection("Customers");
    ASSERT_NO_FATAL_FAILURE(showsEmpty("customersNone", "customersNoneText",
                                       "No customers yet. Add the people and businesses you invoice."));
    EXPECT_FALSE(shown("customersEmpty")) << "not the no-match line";
    centredOnThePage("customersNone", {"customersNoneText", "customersNoneAdd"});
    platformShot("P-empty-customers");
    click("customersNoneAdd");
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* page = anywhere("customersPage");
        QObject* rules = page ? page->property("rules").value<QObject*>() : nullptr;
        return rules && rules->property("adding").toBool();
    })) << "the new-customer form opens";

    shell().selectSection("Invoices");
    ASSERT_NO_FATAL_FAILURE(
        showsEmpty("invoicesNone", "invoicesNoneText", "No invoices yet. Click New invoice to send your first."));
    EXPECT_FALSE(shown("invoicesEmpty")) << "not the no-match line";
    centredOnThePage("invoicesNone", {"invoicesNoneText", "invoicesNoneNew"});
    platformShot("P-empty-invoices");
    click("invoicesNoneNew");
    ASSERT_TRUE(waitUntil([&] { return shell().addingInvoice(); }));
    shell().setAddingInvoice(false);
    settle();

    // Something recorded: the overview's line goes.
    Transaction coffee;
    coffee.id = Uuid::random();
    coffee.title = "Coffee";
    coffee.amount = 4.5;
    coffee.type = TransactionType::expense;
    coffee.category = "Meals";
    coffee.date = app->session()->clock().now();
    ASSERT_TRUE(TransactionOperations(books).addTransaction(coffee).ok());
    shell().selectSection("Overview");
    ASSERT_TRUE(waitUntil([&] { return anywhere("recentRows") && !shown("recentEmpty"); }));
}

}  // namespace
}  // namespace vorstel::testing
