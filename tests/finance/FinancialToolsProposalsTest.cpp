#include "FinancialToolsFixture.h"
#include "figures/BookFigures.h"
#include "model/AccountingLedger.h"
#include "store/proposals/ProposalOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

#include <variant>

namespace vorstel::testing {
namespace {

using Type = TransactionType;

class FinancialToolsProposalsTest : public FinancialToolsFixture {
protected:
    // Safe to spend 1,000: confirmed opening cash and nothing owed.
    void thousandSafe() {
        editBusiness([](Business& b) { b.openingBalance = 1000; });
        ASSERT_DOUBLE_EQ(BookFigures(*store).safeToSpend(), 1000);
    }

    LedgerMutationProposal propose(const std::string& title, double amount, Type type, const std::string& category,
                                   std::optional<bool> deductible = false) {
        return tools().proposeAddTransaction(title, amount, type, category, daysFromNow(-1), deductible, std::nullopt,
                                             std::nullopt, ProposalOrigin::conversationalAI, "spent 12.50 on X");
    }

    static const AddTransactionMutation& added(const LedgerMutationProposal& p) {
        return std::get<AddTransactionMutation>(p.mutation.value);
    }

    std::optional<ProposalAuditRecord> auditRow(const Uuid& id) { return database->fetchProposalAudit(id).value(); }
};

TEST_F(FinancialToolsProposalsTest, AddProposalIsExplainedAuditedAndChangesNothing) {
    thousandSafe();
    const auto proposal = propose("  X \n", 12.5, Type::expense, "Y");
    EXPECT_EQ(proposal.explanation, "Proposed expense of $12.50 for X (Y). Runway impact: -$12.50 safe-to-spend.");
    EXPECT_EQ(proposal.merchantOrCounterparty, "X");
    // The accounts the commit's journal entry posts, as the chart names them.
    EXPECT_EQ(proposal.sourceAccount, "1010 - Cash & Bank");
    EXPECT_EQ(proposal.destinationAccount, "6090 - Operating Expenses");
    EXPECT_DOUBLE_EQ(proposal.currentSafeToSpend, 1000);
    EXPECT_DOUBLE_EQ(proposal.projectedSafeToSpend, 987.5);
    EXPECT_DOUBLE_EQ(proposal.safeToSpendDelta, -12.5);
    EXPECT_EQ(proposal.createdAt, clock->now());
    EXPECT_EQ(proposal.rawUtterance, "spent 12.50 on X");
    EXPECT_EQ(added(proposal).title, "X");
    EXPECT_EQ(added(proposal).date, daysFromNow(-1));

    const auto row = auditRow(proposal.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, "proposed");
    EXPECT_EQ(row->proposalType, "add_transaction");
    EXPECT_EQ(row->origin, "conversational_ai");
    EXPECT_EQ(row->safeToSpendDeltaCents, -1250);
    EXPECT_TRUE(store->transactions().empty());
}

TEST_F(FinancialToolsProposalsTest, BlankTitlesAndEmptyCategoriesTakeDefaults) {
    const struct {
        Type type;
        const char* title;
        const char* category;
        const char* expectedTitle;
        const char* expectedCategory;
        const char* account;
    } cases[] = {
        {Type::expense, " \n\t", "", "Expense", "Other", "6090 - Operating Expenses"},
        {Type::income, "\n", "", "Client", "Sales", "4010 - Sales Revenue"},
        {Type::expense, "Bunnings", "  ", "Bunnings", "  ", "6090 - Operating Expenses"},
    };
    for (const auto& c : cases) {
        const auto proposal = propose(c.title, 10, c.type, c.category);
        EXPECT_EQ(added(proposal).title, c.expectedTitle);
        EXPECT_EQ(added(proposal).category, c.expectedCategory);
        // The account the category books to: where money out goes, where money in comes from.
        EXPECT_EQ(c.type == Type::expense ? proposal.destinationAccount : proposal.sourceAccount, c.account);
        EXPECT_EQ(c.type == Type::expense ? proposal.sourceAccount : proposal.destinationAccount, "1010 - Cash & Bank");
    }
}

TEST_F(FinancialToolsProposalsTest, SafeToSpendEffectBySignAndFloor) {
    thousandSafe();
    const struct {
        Type type;
        double amount;
        double projected;
        const char* sentence;
    } cases[] = {
        {Type::expense, 1500, 0,
         "Proposed expense of $1500.00 for Laptop (Equipment). Runway impact: -$1500.00 safe-to-spend."},
        {Type::expense, 0, 1000,
         "Proposed expense of $0.00 for Laptop (Equipment). Runway impact: +$0.00 safe-to-spend."},
        // Income of 250 holds 22.73 of GST, which is owed, and raises the tax set aside by 20 % of
        // the 227.27 left (45.45), as well as the cash.
        {Type::income, 250, 1181.82,
         "Proposed income of $250.00 for Laptop (Equipment). Runway impact: +$181.82 safe-to-spend."},
    };
    for (const auto& c : cases) {
        const auto proposal = propose("Laptop", c.amount, c.type, "Equipment");
        EXPECT_DOUBLE_EQ(proposal.projectedSafeToSpend, c.projected);
        EXPECT_EQ(proposal.explanation, c.sentence);
    }
    EXPECT_DOUBLE_EQ(propose("Laptop", 1500, Type::expense, "Equipment").safeToSpendDelta, -1500);
    // A deductible expense lowers the tax set aside for the income already earned, by 20 % of its
    // 90.91 before GST; its 9.09 of GST is a credit, but with none owed it is no cash yet.
    add("Sale", 500, Type::income, "Sales", daysFromNow(-3));
    EXPECT_DOUBLE_EQ(propose("Laptop", 100, Type::expense, "Equipment", true).safeToSpendDelta, -81.82);
}

TEST_F(FinancialToolsProposalsTest, DeductibilityDefaultsFromTheCategoryAndNeverInPersonalUse) {
    add("Officeworks", 40, Type::expense, "Supplies", daysFromNow(-10), /*deductible=*/true);
    add("Gift", 20, Type::expense, "Gifts", daysFromNow(-10), false);
    add("Old gift", 20, Type::expense, "gifts", daysFromNow(-40), true);  // older: does not decide
    EXPECT_TRUE(added(propose("Paper", 10, Type::expense, "SUPPLIES", std::nullopt)).isTaxDeductible);
    EXPECT_FALSE(added(propose("Flowers", 10, Type::expense, "Gifts", std::nullopt)).isTaxDeductible);
    EXPECT_FALSE(added(propose("Boat", 10, Type::expense, "Toys", std::nullopt)).isTaxDeductible);
    EXPECT_FALSE(added(propose("Client", 10, Type::income, "Supplies", std::nullopt)).isTaxDeductible);
    EXPECT_FALSE(added(propose("Paper", 10, Type::expense, "Supplies", false)).isTaxDeductible);
    EXPECT_TRUE(added(propose("Boat", 10, Type::expense, "Toys", true)).isTaxDeductible);

    editBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    EXPECT_FALSE(added(propose("Paper", 10, Type::expense, "Supplies", std::nullopt)).isTaxDeductible);
}

// The default and safe to spend come from one walk: the default reads the category's expenses in
// every currency, safe to spend only the book's own, and an explicit flag changes neither figure.
TEST_F(FinancialToolsProposalsTest, DeductibilityDefaultReadsEveryCurrencyWhileSafeToSpendReadsTheBooksOwn) {
    thousandSafe();
    auto home = entry("Officeworks", 40, Type::expense, "Supplies", daysFromNow(-10));
    auto abroad = entry("Tokyo Hands", 300, Type::expense, "supplies", daysFromNow(-5));
    abroad.currencyCode = "USD";
    abroad.isTaxDeductible = true;
    StoreTestAccess{*store}.setTransactions({abroad, home});
    const double safe = BookFigures(*store).safeToSpend();
    ASSERT_DOUBLE_EQ(safe, 960);  // the foreign expense leaves the book's cash alone

    const auto asked = propose("Paper", 10, Type::expense, "Supplies", std::nullopt);
    EXPECT_TRUE(added(asked).isTaxDeductible);  // the latest in the category is the foreign one
    EXPECT_DOUBLE_EQ(asked.currentSafeToSpend, safe);
    EXPECT_DOUBLE_EQ(asked.projectedSafeToSpend, 950);
    const auto told = propose("Paper", 10, Type::expense, "Supplies", false);
    EXPECT_FALSE(added(told).isTaxDeductible);
    EXPECT_DOUBLE_EQ(told.currentSafeToSpend, safe);
}

TEST_F(FinancialToolsProposalsTest, CorrectionProposalsUseTheTransactionsOwnSide) {
    const auto sale = add("Market stall", 80, Type::income, "Sales", daysFromNow(-2));
    auto proposal = tools().proposeCorrectCategory(sale.id, "Markets", true, ProposalOrigin::voice, std::nullopt);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->sourceAccount, "4010 - Sales Revenue");
    EXPECT_EQ(proposal->destinationAccount, "4090 - Other Income");
    EXPECT_EQ(proposal->explanation,
              "Reclassify 'Market stall' from Sales to Markets. No runway impact ($0.00 delta).");
    EXPECT_DOUBLE_EQ(proposal->safeToSpendDelta, 0);
    EXPECT_DOUBLE_EQ(proposal->amount, 80);
    EXPECT_EQ(proposal->mutation, ProposedMutation(CorrectCategoryMutation{sale.id, "Markets", true}));
    EXPECT_EQ(auditRow(proposal->id)->proposalType, "correct_category");

    const auto fuel = add("Fuel", 60, Type::expense, "Car", daysFromNow(-2));
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(fuel.id).ok());
    proposal = tools().proposeCorrectCategory(fuel.id, "Car", false, ProposalOrigin::toolCall, std::nullopt);
    ASSERT_TRUE(proposal);  // deleted, and the same category: still a proposal
    EXPECT_EQ(proposal->sourceAccount, "6090 - Operating Expenses");
    EXPECT_EQ(proposal->sourceAccount, proposal->destinationAccount);

    const auto before = database->fetchProposalAudits().value().size();
    EXPECT_FALSE(tools().proposeCorrectCategory(Uuid::random(), "X", false, ProposalOrigin::toolCall, std::nullopt));
    EXPECT_EQ(database->fetchProposalAudits().value().size(), before);
}

// Mended: the card named "1010 - Cash on Hand" and "5010 - Operating Expense (Meals)" while the
// commit posted 1010 Cash & Bank and 6030 Meals & Entertainment. Each card kind names the accounts
// its committed entry posts: where the money came from (the credit) and where it went (the debit),
// tax left aside.
TEST_F(FinancialToolsProposalsTest, EachCardNamesTheAccountsItsCommittedEntryPosts) {
    const auto posted = [&](const Uuid& transactionId) {
        std::pair<std::string, std::string> accounts;  // from, to
        for (const Transaction& t : store->transactions()) {
            if (t.id != transactionId || !t.journalEntryId) continue;
            const JournalEntry entry = *store->findJournalEntry(*t.journalEntryId);
            const Account& tax = AccountingLedger::transactionTaxAccount(t.type, t.category.str());
            for (const JournalPosting& p : entry.postings) {
                if (p.accountId() == tax.id) continue;
                const std::string named = std::string(p.accountId()) + " - " + std::string(p.accountName());
                (p.direction == BalanceDirection::credit ? accounts.first : accounts.second) = named;
            }
        }
        return accounts;
    };
    const struct {
        Type type;
        const char* category;
        const char* from;
        const char* to;
    } cases[] = {
        {Type::expense, "Meals", "1010 - Cash & Bank", "6030 - Meals & Entertainment"},
        {Type::income, "Services", "4020 - Client Services Revenue", "1010 - Cash & Bank"},
        {Type::income, "Refund: Supplies", "6010 - Supplies & Stationery", "1010 - Cash & Bank"},
        {Type::income, "Owner Contribution", "3010 - Owner's Equity", "1010 - Cash & Bank"},
        {Type::expense, "Owner Drawings", "1010 - Cash & Bank", "3010 - Owner's Equity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        const auto proposal = propose("Coffee", 45, c.type, c.category, true);
        EXPECT_EQ(proposal.sourceAccount, c.from);
        EXPECT_EQ(proposal.destinationAccount, c.to);
        ASSERT_TRUE(ProposalOperations(*store).commitProposal(proposal));
        EXPECT_EQ(posted(proposal.id), std::make_pair(proposal.sourceAccount, proposal.destinationAccount));
    }

    // A correction card names the account the entry leaves and the one it is reposted to.
    const auto lunch = add("Lunch", 30, Type::expense, "Supplies", daysFromNow(-2));
    const auto correction =
        tools().proposeCorrectCategory(lunch.id, "Meals", false, ProposalOrigin::voice, std::nullopt);
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->sourceAccount, posted(lunch.id).second);
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(*correction));
    EXPECT_EQ(correction->destinationAccount, posted(lunch.id).second);
}

}  // namespace
}  // namespace vorstel::testing
