#pragma once
// The store's four quick statements: profit and loss and cash flow for a reporting window, the
// balance sheet as of a moment, and one account's line of the trial balance. Plain values made by
// AccountingStore (AccountingStoreStatements.cpp); only CategoryExpenseBreakdown has a JSON form.
//
// Profit and loss and cash flow classify transactions by their category text; the trial balance
// is the only one read from the journal. Money owners put in or take out is not trading: an owner
// contribution is not revenue and an owner draw is not an expense in any of them.

#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/TextTable.h"
#include "model/CompactTransactions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct Transaction;

// The category texts the profit and loss statement reads as sales: "sales", "products", "coffee
// sales", and every category the journal books to a sales or client-services revenue account
// ("Client", the category of an invoice's payment; "Consulting"). As cost of goods sold ("coffee beans", "ingredients", "cogs", "cost of goods sold"):
// the whole category, compared in lower case.
bool isSalesRevenueCategory(std::string_view category);
bool isCostOfGoodsCategory(std::string_view category);

// What a category text means to the figures: owner money (the keyword tests of Transaction) and
// the statement's sales and cost-of-goods sets. A book has few distinct categories and many
// transactions, so one walk asks each distinct text once and remembers the answer.
struct CategoryKind {
    bool ownerContribution = false;  // when on an income
    bool ownerDraw = false;          // when on an expense
    bool sales = false;
    bool costOfGoods = false;
    // GST/VAT paid to the tax office or received back from it (isTaxOfficeCategory): it settles
    // what the journal's tax accounts hold, so it is neither trading nor owner money.
    bool taxOffice = false;
    // When on an expense: customer credit given back (CanonicalCOA::customerRefundCategory). It
    // takes back income received from that customer, so every figure counts it against income,
    // less its share of the credit's GST/VAT (InvoicePaymentTax::forEachRefund), never as spending.
    bool customerRefund = false;

    // What every income, spending and cost figure counts: an income that is not an owner
    // contribution, an expense that is not an owner drawing, neither settling tax with the tax
    // office. Money the owner puts in or takes out moves cash and equity, never revenue, spending
    // or profit; tax settled moves cash and the tax owed.
    bool isTrading(bool isIncome) const { return !taxOffice && (isIncome ? !ownerContribution : !ownerDraw); }
    // Owner contributions and drawings, the figures that count what is not trading.
    bool isOwnerMoney(bool isIncome) const { return !taxOffice && !isTrading(isIncome); }
    // An expense that takes back income (customerRefund), which no spending figure counts.
    bool takesBackIncome(bool isIncome) const { return !isIncome && customerRefund; }
};

class CategoryKinds {
public:
    const CategoryKind& of(std::string_view category);
    bool isTrading(const Transaction& transaction);
    bool isOwnerMoney(const Transaction& transaction);

private:
    TextTable<CategoryKind> known_;
};

// CategoryKinds for a walk over compact records: a category is asked by its number in the
// records' table, each number worked out once.
class CategoryKindsByNumber {
public:
    explicit CategoryKindsByNumber(const CompactTransactions& records) : records_(records) {}
    const CategoryKind& of(std::uint32_t category) {
        if (category >= known_.size()) known_.resize(records_.categories().size());
        auto& kind = known_[category];
        if (!kind) kind = byText_.of(records_.categories()[category]);
        return *kind;
    }
    bool isTrading(const CompactTransaction& record) { return of(record.category).isTrading(record.isIncome()); }

private:
    const CompactTransactions& records_;
    CategoryKinds byText_;
    std::vector<std::optional<CategoryKind>> known_;
};

// One operating-expense category of a profit and loss statement. JSON keys "category", "amount"
// and "percentageOfTotal", all required.
struct CategoryExpenseBreakdown {
    static constexpr std::string_view codingName = "CategoryExpenseBreakdown";

    std::string category{};  // exactly as written on the transactions; unique within a statement
    double amount = 0;
    double percentageOfTotal = 0;  // per cent of the statement's operating expenses, one decimal

    const std::string& id() const { return category; }

    template <class Fields>
    void coding(Fields& f) {
        f.required("category", category);
        f.required("amount", amount);
        f.required("percentageOfTotal", percentageOfTotal);
    }
    bool operator==(const CategoryExpenseBreakdown&) const = default;
};

struct ProfitAndLossStatement {
    std::string periodName{};  // the window's raw value: "Day", "Week", "Fortnight", "Month", "Year"
    double salesRevenue = 0;
    double otherRevenue = 0;
    double totalRevenue = 0;
    double cogs = 0;
    double grossProfit = 0;
    double grossMarginPercentage = 0;                           // one decimal; 0 without revenue
    std::vector<CategoryExpenseBreakdown> operatingExpenses{};  // largest first
    double totalOperatingExpenses = 0;
    double netProfit = 0;

    // netProfit as per cent of revenue, not rounded; 0 without revenue.
    double netMarginPercentage() const { return totalRevenue > 0 ? netProfit / totalRevenue * 100 : 0; }
    const std::vector<CategoryExpenseBreakdown>& operatingExpensesBreakdown() const { return operatingExpenses; }

    bool operator==(const ProfitAndLossStatement&) const = default;
};

// The whole book at one moment, assembled from the store's figures: cash from the transactions
// and the opening balance, the GST lines from the journal's tax accounts (GST paid; the income-tax
// reserve plus the GST collected). Equity is what the assets leave over the liabilities
// (retainedEarnings, ownersEquity 0), so the two sides agree by construction; isBalanced says
// whether the journal's debits and credits agree in whole cents.
struct BalanceSheetStatement {
    Date asOfDate{};
    double cashAndBank = 0;  // may be negative: an overdrawn book shows as such
    double accountsReceivable = 0;
    double inventoryAsset = 0;
    double taxReceivable = 0;
    double totalAssets = 0;
    double accountsPayable = 0;
    double taxPayable = 0;
    double accruedExpenses = 0;
    double totalLiabilities = 0;
    double ownersEquity = 0;      // opening balance + owner money in − owner draws
    double retainedEarnings = 0;  // net profit of the whole book
    double totalEquity = 0;
    double totalLiabilitiesAndEquity = 0;
    bool isBalanced = false;

    bool operator==(const BalanceSheetStatement&) const = default;
};

struct CashFlowStatement {
    std::string periodName{};
    double cashFromOperations = 0;
    double cashPaidForInventory = 0;
    double cashPaidForExpenses = 0;
    double netCashChange = 0;

    bool operator==(const CashFlowStatement&) const = default;
};

// One account over every journal entry the store holds, reversals included.
struct TrialBalanceAccountSummary {
    std::string accountId{};    // the chart's account code; also the key of the trial balance
    std::string accountName{};  // as the last posting to the account, in journal order, named it
    double totalDebits = 0;
    double totalCredits = 0;
    double netBalance = 0;  // debits − credits whatever the account's kind

    bool operator==(const TrialBalanceAccountSummary&) const = default;
};

}  // namespace vorstel
