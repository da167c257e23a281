// The pages of new, empty books in the real window (offscreen, and in the Xvfb run with Qt's
// default render loop): the overview's recent transactions, Accounts, Customers and Invoices each
// say that nothing is there yet and offer the first step, which opens what it names; once
// something is there the line goes.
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
