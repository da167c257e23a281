#pragma once
// The fixed chart of accounts: 21 accounts with four-digit codes, the same for every business and
// country. The chart is not user data: it is never stored, extended or changed. Journal postings
// carry an account's id and name as plain text; the builders pick accounts from here and screens
// look them up again by id.
//
// Thread-safe: the accounts are constants built once on first use (function-local statics), so
// they may be read from any thread.

#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// The two sides of a posting. These texts are also how a posting's direction is stored.
enum class BalanceDirection { debit, credit };

template <>
struct EnumRaw<BalanceDirection> {
    static constexpr std::array<EnumCase<BalanceDirection>, 2> cases{{
        {BalanceDirection::debit, "debit"},
        {BalanceDirection::credit, "credit"},
    }};
};

enum class AccountType { asset, liability, equity, revenue, expense };

template <>
struct EnumRaw<AccountType> {
    static constexpr std::array<EnumCase<AccountType>, 5> cases{{
        {AccountType::asset, "Asset"},
        {AccountType::liability, "Liability"},
        {AccountType::equity, "Equity"},
        {AccountType::revenue, "Revenue"},
        {AccountType::expense, "Expense"},
    }};
};

// The side on which a balance of the class normally stands: debit for assets and expenses,
// credit for the rest.
BalanceDirection normalBalance(AccountType type);

// One ledger account. In the fixed chart `id` always equals `code`. Every key is required.
struct Account {
    static constexpr std::string_view codingName = "Account";

    std::string id;
    std::string code;  // four digits, e.g. "1010"
    std::string name;
    AccountType type = AccountType::asset;
    std::string description;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("code", code);
        f.required("name", name);
        f.required("type", type);
        f.required("description", description);
    }

    bool operator==(const Account&) const = default;
};

// The chart itself. Never instantiated.
struct CanonicalCOA {
    CanonicalCOA() = delete;

    static const Account& cash();                // 1010 Cash & Bank
    static const Account& accountsReceivable();  // 1020
    static const Account& taxReceivable();       // 1030
    static const Account& inventoryAsset();      // 1040
    static const Account& accountsPayable();     // 2010
    static const Account& taxPayable();          // 2020
    static const Account& accruedExpenses();     // 2030
    static const Account& ownersEquity();        // 3010
    static const Account& retainedEarnings();    // 3020
    static const Account& salesRevenue();        // 4010
    static const Account& clientRevenue();       // 4020
    static const Account& otherIncome();         // 4090
    static const Account& cogs();                // 5010
    static const Account& supplies();            // 6010
    static const Account& software();            // 6020
    static const Account& meals();               // 6030
    static const Account& travel();              // 6040
    static const Account& rent();                // 6050
    static const Account& utilities();           // 6060
    static const Account& generalOperating();    // 6090
    static const Account& badDebts();            // 6100

    // All 21 in chart order, which ends with 6100 Bad Debts before 6090 Operating Expenses.
    static const std::vector<Account>& allAccounts();

    // An income category starting with this text refunds the expense category that follows it.
    static constexpr std::string_view refundPrefix = "Refund: ";
    // The category of an expense that gives a customer's credit back to them: it takes back income
    // received from them, so the figures count it as neither spending nor cost.
    static constexpr std::string_view customerRefundCategory = "Refund";

    // The account whose id is exactly `id` (case-sensitive, untrimmed), or nothing.
    static std::optional<Account> account(std::string_view id);

    // Categories are trimmed and lower-cased (full Unicode, locale-independent), then compared with
    // whole keywords: "software" maps, "software tools" does not. Unmatched text falls back to
    // 6090 for expenses and 4090 for income.
    static const Account& mapCategoryToExpenseAccount(std::string_view category);
    static const Account& mapCategoryToRevenueAccount(std::string_view category);

    // Whether money in under this category is money back for spending: the category names one of
    // the expense rules above (trimmed and lower-cased, as the maps read it) and none of the
    // revenue rules. "Supplies" and "Meals" do; "Services", "Coffee sales" and "Other" do not.
    static bool isExpenseCategory(std::string_view category);

    // The expense account an income under this category gives money back to: for a category
    // starting with "Refund: " exactly (no trimming first), the expense account of the rest; for
    // an expense category (isExpenseCategory), its own expense account; nothing for any other text.
    static std::optional<Account> refundedExpenseAccount(std::string_view category);
};

}  // namespace vorstel
