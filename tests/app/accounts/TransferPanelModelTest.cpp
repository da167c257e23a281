// Moving money between two of the person's own accounts, in the workbench's panel and in the
// accounts page's form: what is offered, what reads as an amount, and why a transfer is refused.
#include "app/accounts/AccountsFixture.h"

#include "accounts/TransferPanelModel.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Checks one model in its two uses. Built with the services alone it is the panel, where both
// sides can be chosen; built with an account's id as well it is the form, whose source is fixed.
// The tests choose the accounts, type an amount, call transfer and then compare the balances in
// the store. A refused transfer returns false, leaves its reason in error and moves no money.
class TransferPanelModelTest : public AccountsFixture {
protected:
    void SetUp() override {
        everyday = account("Everyday", 1000);
        savings = account("Savings", 50);
    }
    // Reads the store by id, because the accounts kept in the fixture are copies from SetUp and
    // still hold the balances of that moment.
    double balanceOf(const FinancialAccount& a) { return stored(a.id)->balance; }

    FinancialAccount everyday;
    FinancialAccount savings;
};

TEST_F(TransferPanelModelTest, TwoAccountsInUseAreNeeded) {
    TransferPanelModel panel(services);
    EXPECT_FALSE(panel.tooFew());
    // The panel built above is kept while accounts are added and archived, so the last check shows
    // that it follows the books. Of three accounts, only Everyday is then in use.
    archiveAccount(savings);
    account("Old", 0);
    archiveAccount(store().financialAccounts().back());
    EXPECT_TRUE(panel.tooFew()) << "one account in use, whatever the archived ones";
    EXPECT_EQ(panel.tooFewText(), "Add at least two accounts on the Accounts page to move money between them.");
}

TEST_F(TransferPanelModelTest, APanelTransferMovesTheBalancesAndBooksNoIncomeOrExpense) {
    TransferPanelModel panel(services);
    EXPECT_EQ(panel.note(), "A transfer is not income or an expense.");
    EXPECT_EQ(panel.fromTitles(), QStringList({"Choose an account", "Everyday", "Savings"}));
    EXPECT_EQ(panel.fromOptions(), panel.toOptions());
    EXPECT_FALSE(panel.canTransfer());
    panel.setFromId(idOf(everyday));
    panel.setToId(idOf(savings));
    // More than the 1000 in the source. That is allowed: Everyday ends at 1000 - 1250.5 = -250.5
    // and Savings at 50 + 1250.5 = 1300.5.
    panel.setAmount("1,250.50");
    ASSERT_EQ(panel.value(), 1250.5);
    ASSERT_TRUE(panel.canTransfer());
    panel.setToId("");  // "Choose an account" again
    EXPECT_FALSE(panel.canTransfer());
    panel.setToId(idOf(savings));

    const auto entries = store().transactions().size();
    // The spy has to exist before the transfer, since it records only signals sent after it was
    // made.
    QSignalSpy done(&panel, &TransferPanelModel::transferred);
    ASSERT_TRUE(panel.transfer());
    processEvents();
    EXPECT_EQ(done.count(), 1);
    EXPECT_DOUBLE_EQ(balanceOf(everyday), 1000 - 1250.5);
    EXPECT_DOUBLE_EQ(balanceOf(savings), 50 + 1250.5);
    EXPECT_EQ(store().transactions().size(), entries) << "a transfer is neither income nor an expense";
    EXPECT_TRUE(notices.posted.empty());
}

TEST_F(TransferPanelModelTest, AmountsThatDoNotCountKeepTransferOff) {
    struct Case {
        const char* typed;
        bool problem;  // the range sentence shows
    };
    // Nothing, zero and a negative amount just keep the button off, without a sentence. The
    // sentence appears for text that is not read as a finite number, such as " 5" with its leading
    // space, and for one cent over the limit of 10,000,000.
    const Case cases[] = {
        {"", false},   {"0", false},  {"-20", false},  {" 5", true},
        {"inf", true}, {"nan", true}, {"1e309", true}, {"10000000.01", true},
    };
    TransferPanelModel panel(services);
    panel.setFromId(idOf(everyday));
    panel.setToId(idOf(savings));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        panel.setAmount(QString::fromUtf8(c.typed));
        EXPECT_FALSE(panel.canTransfer());
        EXPECT_EQ(panel.amountProblem(),
                  c.problem ? QString("Enter an amount between -10,000,000 and 10,000,000.") : QString());
        // The method refuses by itself as well, so the rule does not hang on the button being off.
        EXPECT_FALSE(panel.transfer());
    }
    EXPECT_EQ(balanceOf(everyday), 1000);
}

TEST_F(TransferPanelModelTest, RefusalsSayWhyAndTellTheCompanion) {
    const FinancialAccount vanishing = account("Vanishing", 0);
    struct Case {
        const char* name;
        std::function<void(TransferPanelModel&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"same account",
         [&](TransferPanelModel& p) {
             p.setFromId(idOf(everyday));
             p.setToId(idOf(everyday));
         },
         "Choose two different accounts."},
        {"closed date",
         [&](TransferPanelModel& p) {
             // The books are closed through 30 November and the transfer is dated 15 November, so
             // it falls inside. The closing stays in the store for the next case, which sets no
             // date and is refused for another reason.
             closeThrough(sydney(30, 12, 11));
             p.setFromId(idOf(everyday));
             p.setToId(idOf(savings));
             p.setDate(toDateTime(sydney(15, 12, 11)));
         },
         "That date is in a closed period."},
        {"vanished account",
         [&](TransferPanelModel& p) {
             p.setFromId(idOf(everyday));
             p.setToId(idOf(vanishing));
             // The panel has already chosen the account when the store loses it. The choice still
             // counts as complete, so the refusal comes only from transfer itself.
             StoreTestAccess{store()}.setFinancialAccounts({*stored(everyday.id), *stored(savings.id)});
             processEvents();
         },
         "The transfer couldn't be recorded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one list of notices; without clearing it, the count of one below would
        // fail from the second case on.
        notices.posted.clear();
        TransferPanelModel panel(services);
        c.arrange(panel);
        panel.setAmount("20");
        ASSERT_TRUE(panel.canTransfer()) << "the same account twice leaves Transfer on";
        EXPECT_FALSE(panel.transfer());
        EXPECT_EQ(panel.error(), c.message);
        ASSERT_EQ(notices.posted.size(), 1u);
        EXPECT_EQ(notices.posted[0].first, "vorstel.companion.warn");
        // The companion gets the same sentence that the panel shows, so the two cannot tell the
        // person different things.
        EXPECT_EQ(notices.posted[0].second.at("line"), c.message);
        EXPECT_EQ(balanceOf(everyday), 1000);
    }
}

// The form refused silently: it now says why, as the panel does.
TEST_F(TransferPanelModelTest, TheFormFixesTheSourceAndSaysWhyItRefuses) {
    const FinancialAccount cash = account("Cash", 0);
    archiveAccount(account("Archived", 0));
    TransferPanelModel form(services, idOf(everyday));
    EXPECT_EQ(form.sourceName(), "Everyday");
    EXPECT_EQ(form.fromId(), idOf(everyday));
    // The archived account is missing as well, so the list holds the placeholder and the accounts
    // in use other than the source.
    EXPECT_EQ(form.toTitles(), QStringList({"Choose an account", "Savings", "Cash"})) << "never the source";
    // Choosing the source as the destination is ignored and leaves the choice empty. The panel
    // accepts the same pair and refuses it only on transfer.
    form.setToId(idOf(everyday));
    EXPECT_EQ(form.toId(), "");
    form.setFromId(idOf(savings));
    EXPECT_EQ(form.fromId(), idOf(everyday)) << "the source is fixed";

    form.setToId(idOf(cash));
    form.setAmount("20");
    closeThrough(sydney(13));  // the form's transfers are dated now, inside the closed period
    EXPECT_FALSE(form.transfer());
    EXPECT_EQ(form.error(), "That date is in a closed period.");
    EXPECT_EQ(balanceOf(everyday), 1000);
}

}  // namespace
}  // namespace vorstel::testing
