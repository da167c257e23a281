/*
 * Sorts category texts into the meanings the figures rely on. The text tests run once per distinct
 * category, and CategoryKinds remembers the resulting flags, so the transaction tests at the end
 * cost a lookup plus the income or expense side.
 */
#include "figures/FinancialStatements.h"

#include "kit/Text.h"
#include "model/ChartOfAccounts.h"
#include "model/TaxOfficeCategory.h"
#include "model/Transaction.h"

#include <array>

namespace vorstel {

namespace {

// Matches the whole text, so the caller must pass it lowercased and the names must be written in
// lower case.
template <std::size_t N>
bool isOneOf(const std::string& lowered, const std::array<std::string_view, N>& names) {
    for (auto name : names)
        if (lowered == name) return true;
    return false;
}

}  // namespace

bool isSalesRevenueCategory(std::string_view category) {
    static constexpr std::array<std::string_view, 3> sales{"sales", "products", "coffee sales"};
    if (isOneOf(text::lowercased(category), sales)) return true;
    // As the journal books it: money from clients is sales, never "other income".
    const Account& account = CanonicalCOA::mapCategoryToRevenueAccount(category);
    // Accounts are compared by id, so a category outside the list above still counts as sales when
    // it maps to either account.
    return account.id == CanonicalCOA::salesRevenue().id || account.id == CanonicalCOA::clientRevenue().id;
}

bool isCostOfGoodsCategory(std::string_view category) {
    static constexpr std::array<std::string_view, 4> costOfGoods{"coffee beans", "ingredients", "cogs",
                                                                 "cost of goods sold"};
    return isOneOf(text::lowercased(category), costOfGoods);
}

const CategoryKind& CategoryKinds::of(std::string_view category) {
    if (const CategoryKind* found = known_.find(category)) return *found;
    // Ask the transaction's own keyword tests, so the two can never drift apart.
    Transaction probe;
    probe.category = std::string(category);
    CategoryKind kind;
    // The type is set before each owner test because each flag has meaning on one side only:
    // contributions on incomes, draws on expenses.
    probe.type = TransactionType::income;
    kind.ownerContribution = probe.isOwnerContribution();
    probe.type = TransactionType::expense;
    kind.ownerDraw = probe.isOwnerDraw();
    kind.sales = isSalesRevenueCategory(category);
    kind.costOfGoods = isCostOfGoodsCategory(category);
    kind.taxOffice = isTaxOfficeCategory(category);
    kind.customerRefund = text::equalsIgnoringCase(category, CanonicalCOA::customerRefundCategory);
    // Stored under the text exactly as given, after the lookup above missed.
    return *known_.tryEmplace(category, kind).first;
}

// The customerRefund flag plays no part in this answer; a caller that must keep such expenses out
// of spending asks takesBackIncome as well.
bool CategoryKinds::isTrading(const Transaction& transaction) {
    return of(transaction.category).isTrading(transaction.type == TransactionType::income);
}

// Not simply the opposite of isTrading: a tax office category gives false for both.
bool CategoryKinds::isOwnerMoney(const Transaction& transaction) {
    return of(transaction.category).isOwnerMoney(transaction.type == TransactionType::income);
}

}  // namespace vorstel
