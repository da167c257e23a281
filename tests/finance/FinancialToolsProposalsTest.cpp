#include "FinancialToolsFixture.h"
#include "figures/BookFigures.h"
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
    EXPECT_EQ(proposal.sourceAccount, "1010 - Cash on Hand");
    EXPECT_EQ(proposal.destinationAccount, "5010 - Operating Expense (Y)");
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
        {Type::expense, " \n\t", "", "Expense", "Other", "5010 - Operating Expense (Other)"},
        {Type::income, "\n", "", "Client", "Sales", "4010 - Operating Revenue (Sales)"},
        {Type::expense, "Bunnings", "  ", "Bunnings", "  ", "5010 - Operating Expense (  )"},
    };
    for (const auto& c : cases) {
        const auto proposal = propose(c.title, 10, c.type, c.category);
        EXPECT_EQ(added(proposal).title, c.expectedTitle);
        EXPECT_EQ(added(proposal).category, c.expectedCategory);
        EXPECT_EQ(proposal.destinationAccount, c.account);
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
        {Type::income, 250, 1250,
         "Proposed income of $250.00 for Laptop (Equipment). Runway impact: +$250.00 safe-to-spend."},
    };
    for (const auto& c : cases) {
        const auto proposal = propose("Laptop", c.amount, c.type, "Equipment");
        EXPECT_DOUBLE_EQ(proposal.projectedSafeToSpend, c.projected);
        EXPECT_EQ(proposal.explanation, c.sentence);
    }
    EXPECT_DOUBLE_EQ(propose("Laptop", 1500, Type::expense, "Equipment").safeToSpendDelta, -1500);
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
    EXPECT_EQ(proposal->sourceAccount, "4010 - Revenue (Sales)");
    EXPECT_EQ(proposal->destinationAccount, "4010 - Revenue (Markets)");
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
    EXPECT_EQ(proposal->sourceAccount, "5010 - Operating Expense (Car)");
    EXPECT_EQ(proposal->sourceAccount, proposal->destinationAccount);

    const auto before = database->fetchProposalAudits().value().size();
    EXPECT_FALSE(tools().proposeCorrectCategory(Uuid::random(), "X", false, ProposalOrigin::toolCall, std::nullopt));
    EXPECT_EQ(database->fetchProposalAudits().value().size(), before);
}

}  // namespace
}  // namespace vorstel::testing
