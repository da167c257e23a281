/*
 * Defines the fixed ledger accounts and maps free-text category names onto them. Each account is
 * built on first use and handed out by reference. A category is trimmed and lower-cased, then
 * compared whole with the keywords of an expense or a revenue table, each with its own fallback
 * account. The refund lookup at the end rests on the same tables, but gives no account for a name
 * that has neither the refund prefix nor an expense keyword.
 */
#include "model/ChartOfAccounts.h"

#include "kit/Text.h"

#include <algorithm>
#include <vector>

namespace vorstel {

BalanceDirection normalBalance(AccountType type) {
    switch (type) {
        case AccountType::asset:
        case AccountType::expense: return BalanceDirection::debit;
        case AccountType::liability:
        case AccountType::equity:
        case AccountType::revenue: return BalanceDirection::credit;
    }
    // Reached only by a value outside the enumerators. With no default label above, a compiler can
    // warn when a new account type is left out.
    return BalanceDirection::debit;
}

namespace {

// The code is passed twice, as the first two values of the account, so those two cannot drift
// apart.
Account chartAccount(const char* code, const char* name, AccountType type, const char* description) {
    return Account{code, code, name, type, description};
}

}  // namespace

// A function-local static is initialised once, even when threads race to the first call, and does
// not depend on the initialisation order of other source files. The returned reference stays valid
// for the rest of normal execution.
#define VORSTEL_CHART_ACCOUNT(member, code, name, type, description)                \
    const Account& CanonicalCOA::member() {                                         \
        static const Account account = chartAccount(code, name, type, description); \
        return account;                                                             \
    }

// The first digit of a code follows the type: 1 asset, 2 liability, 3 equity, 4 revenue, 5 and 6
// expense. A new account also needs its row in allAccounts, or the lookup by id will not find it.
VORSTEL_CHART_ACCOUNT(cash, "1010", "Cash & Bank", AccountType::asset, "Operating bank accounts and cash on hand")
VORSTEL_CHART_ACCOUNT(accountsReceivable, "1020", "Accounts Receivable", AccountType::asset,
                      "Money owed by customers on issued invoices")
VORSTEL_CHART_ACCOUNT(taxReceivable, "1030", "Tax Receivable", AccountType::asset,
                      "GST/VAT credits paid on business expenses")
VORSTEL_CHART_ACCOUNT(inventoryAsset, "1040", "Inventory Asset", AccountType::asset, "Physical stock on hand valuation")
VORSTEL_CHART_ACCOUNT(accountsPayable, "2010", "Accounts Payable", AccountType::liability,
                      "Money owed to suppliers on bills")
VORSTEL_CHART_ACCOUNT(taxPayable, "2020", "Tax Payable", AccountType::liability, "GST/VAT collected on sales")
VORSTEL_CHART_ACCOUNT(accruedExpenses, "2030", "Accrued Expenses", AccountType::liability,
                      "Upcoming recurring commitments and obligations")
VORSTEL_CHART_ACCOUNT(ownersEquity, "3010", "Owner's Equity", AccountType::equity, "Owner capital contribution")
VORSTEL_CHART_ACCOUNT(retainedEarnings, "3020", "Retained Earnings", AccountType::equity,
                      "Accumulated business profits")
VORSTEL_CHART_ACCOUNT(salesRevenue, "4010", "Sales Revenue", AccountType::revenue,
                      "Direct product and coffee/retail sales")
VORSTEL_CHART_ACCOUNT(clientRevenue, "4020", "Client Services Revenue", AccountType::revenue,
                      "Consulting, design, and service income")
VORSTEL_CHART_ACCOUNT(otherIncome, "4090", "Other Income", AccountType::revenue,
                      "Miscellaneous income and refunds received")
VORSTEL_CHART_ACCOUNT(cogs, "5010", "Cost of Goods Sold", AccountType::expense,
                      "Direct materials, ingredients, coffee beans")
VORSTEL_CHART_ACCOUNT(supplies, "6010", "Supplies & Stationery", AccountType::expense,
                      "Office supplies, tools, packaging")
VORSTEL_CHART_ACCOUNT(software, "6020", "Software & Subscriptions", AccountType::expense, "SaaS, cloud hosting, tools")
VORSTEL_CHART_ACCOUNT(meals, "6030", "Meals & Entertainment", AccountType::expense, "Business meals and hospitality")
VORSTEL_CHART_ACCOUNT(travel, "6040", "Travel & Transport", AccountType::expense, "Rideshare, flights, fuel, parking")
VORSTEL_CHART_ACCOUNT(rent, "6050", "Rent & Facilities", AccountType::expense, "Commercial lease and premises costs")
VORSTEL_CHART_ACCOUNT(utilities, "6060", "Utilities & Telco", AccountType::expense, "Electricity, internet, phone")
VORSTEL_CHART_ACCOUNT(generalOperating, "6090", "Operating Expenses", AccountType::expense, "General business expenses")
VORSTEL_CHART_ACCOUNT(badDebts, "6100", "Bad Debts", AccountType::expense,
                      "Customer invoices written off as uncollectable")

#undef VORSTEL_CHART_ACCOUNT

const std::vector<Account>& CanonicalCOA::allAccounts() {
    // The vector holds copies, so an element has a different address from the account its accessor
    // returns; compare ids, not pointers. The rows are not strictly in code order: 6100 stands
    // before 6090.
    static const std::vector<Account> accounts{
        cash(),
        accountsReceivable(),
        taxReceivable(),
        inventoryAsset(),
        accountsPayable(),
        taxPayable(),
        accruedExpenses(),
        ownersEquity(),
        retainedEarnings(),
        salesRevenue(),
        clientRevenue(),
        otherIncome(),
        cogs(),
        supplies(),
        software(),
        meals(),
        travel(),
        rent(),
        utilities(),
        badDebts(),
        generalOperating(),
    };
    return accounts;
}

// The id must match exactly, with no trimming or case folding. The caller gets a copy, and an
// unknown id gives an empty result.
std::optional<Account> CanonicalCOA::account(std::string_view id) {
    for (const auto& account : allAccounts())
        if (account.id == id) return account;
    return std::nullopt;
}

namespace {

// Keywords must be written in lower case without outer spaces, because only the category is
// normalised before the comparison. The views do not own their text; string literals last long
// enough.
struct KeywordRule {
    std::vector<std::string_view> keywords;
    // A pointer to the accessor, so building the table does not build the accounts.
    const Account& (*account)();
};

// Only the ends are trimmed; spaces between words still count when the name is compared.
std::string normalisedCategory(std::string_view category) { return text::lowercased(text::trimmed(category)); }

// First rule with a keyword equal to the whole normalised category wins.
const Account& firstMatch(std::string_view category, const std::vector<KeywordRule>& rules,
                          const Account& (*fallback)()) {
    // " Coffee Beans " becomes "coffee beans" and gives 5010, while "coffee mugs" equals no
    // keyword and gets the fallback, although it contains "coffee".
    const std::string key = normalisedCategory(category);
    for (const auto& rule : rules)
        if (std::find(rule.keywords.begin(), rule.keywords.end(), key) != rule.keywords.end()) return rule.account();
    return fallback();
}

}  // namespace

namespace {

// Each rule's keywords and the account it maps to, first match wins. "coffee beans" is stock
// bought to sell, so it is tested before the meals rule that takes "coffee" on its own.
const std::vector<KeywordRule>& expenseRules() {
    // Since whole names are compared, the order of the rules decides only for a word listed in
    // more than one of them.
    static const std::vector<KeywordRule> rules{
        {{"software", "subscriptions", "cloud", "saas"}, &CanonicalCOA::software},
        {{"supplies", "stationery", "packaging", "materials", "hardware"}, &CanonicalCOA::supplies},
        {{"coffee beans", "ingredients", "cogs", "inventory", "food costs"}, &CanonicalCOA::cogs},
        {{"meals", "coffee", "lunch", "dinner", "catering"}, &CanonicalCOA::meals},
        {{"travel", "fuel", "gas", "petrol", "uber", "transport", "flights"}, &CanonicalCOA::travel},
        {{"rent", "lease", "wework"}, &CanonicalCOA::rent},
        {{"utilities", "electricity", "internet", "phone"}, &CanonicalCOA::utilities},
    };
    return rules;
}

const std::vector<KeywordRule>& revenueRules() {
    static const std::vector<KeywordRule> rules{
        {{"sales", "store", "pos", "coffee sales", "food sales", "ecommerce"}, &CanonicalCOA::salesRevenue},
        {{"client", "consulting", "services", "retainer", "project"}, &CanonicalCOA::clientRevenue},
    };
    return rules;
}

// Unlike firstMatch, this tells a listed word from one that would merely get the fallback account.
// The key must already be normalised.
bool anyRuleTakes(const std::string& key, const std::vector<KeywordRule>& rules) {
    for (const auto& rule : rules)
        if (std::find(rule.keywords.begin(), rule.keywords.end(), key) != rule.keywords.end()) return true;
    return false;
}

}  // namespace

// There is an answer for any name: an empty or unlisted one goes to 6090.
const Account& CanonicalCOA::mapCategoryToExpenseAccount(std::string_view category) {
    return firstMatch(category, expenseRules(), &CanonicalCOA::generalOperating);
}

// Expense keywords are not consulted here, so "fuel" gives 4090, just as an unlisted name does.
const Account& CanonicalCOA::mapCategoryToRevenueAccount(std::string_view category) {
    return firstMatch(category, revenueRules(), &CanonicalCOA::otherIncome);
}

bool CanonicalCOA::isExpenseCategory(std::string_view category) {
    // Every keyword is plain ASCII: a category of other letters is none of them, and lower-casing
    // it is skipped (this is asked of every income the books hold as they load).
    const bool ascii = std::all_of(category.begin(), category.end(), [](char c) { return (c & 0x80) == 0; });
    // A name of spaces alone passes this test but becomes an empty key, which no keyword equals,
    // so the answer is still false.
    if (!ascii || category.empty()) return false;
    const std::string key = normalisedCategory(category);
    // A word listed in both tables counts as revenue here, so ordinary income is not taken for a
    // refunded expense.
    return anyRuleTakes(key, expenseRules()) && !anyRuleTakes(key, revenueRules());
}

std::optional<Account> CanonicalCOA::refundedExpenseAccount(std::string_view category) {
    // The prefix is matched exactly, case included. It settles that this is a refund, so the rest
    // may be unlisted or empty and still gets an account, 6090.
    if (category.starts_with(refundPrefix)) return mapCategoryToExpenseAccount(category.substr(refundPrefix.size()));
    // Without the prefix only a listed expense word will do: "fuel" gives 6040, while "sales" and
    // an unlisted "gifts" give no account. Calling the mapping without this test would turn both
    // into 6090.
    if (isExpenseCategory(category)) return mapCategoryToExpenseAccount(category);
    return std::nullopt;
}

}  // namespace vorstel
