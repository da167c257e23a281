/*
 * Pins the fixed chart of accounts and the lookups built on it by comparing literal codes, names
 * and raw texts with what CanonicalCOA, the enum tables and the JSON coding return. The tests
 * share no state, so they can run in any order. Category text is followed along three routes, for
 * money going out, money coming in and refunds, and each ends at an account code or, for refunds,
 * possibly at nothing. Because expected values are spelled out as literals, renaming an account,
 * reordering the chart or changing a raw text fails here.
 */
#include "model/ChartOfAccounts.h"

#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// Rows are matched to the chart by index, so their order is under test as well as their content. A
// new account needs a row at the same position and both counts raised.
TEST(ChartOfAccounts, HoldsTheTwentyOneAccountsInChartOrder) {
    struct Row {
        const Account& account;
        const char* code;
        const char* name;
        AccountType type;
        const char* description;
    };
    const std::vector<Row> rows{
        {CanonicalCOA::cash(), "1010", "Cash & Bank", AccountType::asset, "Operating bank accounts and cash on hand"},
        {CanonicalCOA::accountsReceivable(), "1020", "Accounts Receivable", AccountType::asset,
         "Money owed by customers on issued invoices"},
        {CanonicalCOA::taxReceivable(), "1030", "Tax Receivable", AccountType::asset,
         "GST/VAT credits paid on business expenses"},
        {CanonicalCOA::inventoryAsset(), "1040", "Inventory Asset", AccountType::asset,
         "Physical stock on hand valuation"},
        {CanonicalCOA::accountsPayable(), "2010", "Accounts Payable", AccountType::liability,
         "Money owed to suppliers on bills"},
        {CanonicalCOA::taxPayable(), "2020", "Tax Payable", AccountType::liability, "GST/VAT collected on sales"},
        {CanonicalCOA::accruedExpenses(), "2030", "Accrued Expenses", AccountType::liability,
         "Upcoming recurring commitments and obligations"},
        {CanonicalCOA::ownersEquity(), "3010", "Owner's Equity", AccountType::equity, "Owner capital contribution"},
        {CanonicalCOA::retainedEarnings(), "3020", "Retained Earnings", AccountType::equity,
         "Accumulated business profits"},
        {CanonicalCOA::salesRevenue(), "4010", "Sales Revenue", AccountType::revenue,
         "Direct product and coffee/retail sales"},
        {CanonicalCOA::clientRevenue(), "4020", "Client Services Revenue", AccountType::revenue,
         "Consulting, design, and service income"},
        {CanonicalCOA::otherIncome(), "4090", "Other Income", AccountType::revenue,
         "Miscellaneous income and refunds received"},
        {CanonicalCOA::cogs(), "5010", "Cost of Goods Sold", AccountType::expense,
         "Direct materials, ingredients, coffee beans"},
        {CanonicalCOA::supplies(), "6010", "Supplies & Stationery", AccountType::expense,
         "Office supplies, tools, packaging"},
        {CanonicalCOA::software(), "6020", "Software & Subscriptions", AccountType::expense,
         "SaaS, cloud hosting, tools"},
        {CanonicalCOA::meals(), "6030", "Meals & Entertainment", AccountType::expense,
         "Business meals and hospitality"},
        {CanonicalCOA::travel(), "6040", "Travel & Transport", AccountType::expense,
         "Rideshare, flights, fuel, parking"},
        {CanonicalCOA::rent(), "6050", "Rent & Facilities", AccountType::expense,
         "Commercial lease and premises costs"},
        {CanonicalCOA::utilities(), "6060", "Utilities & Telco", AccountType::expense, "Electricity, internet, phone"},
        {CanonicalCOA::badDebts(), "6100", "Bad Debts", AccountType::expense,
         "Customer invoices written off as uncollectable"},
        {CanonicalCOA::generalOperating(), "6090", "Operating Expenses", AccountType::expense,
         "General business expenses"},
    };
    const auto& all = CanonicalCOA::allAccounts();
    // The sizes are asserted, not just expected, because the loop below reads all[i] up to
    // rows.size(); a shorter chart would be read past its end.
    ASSERT_EQ(all.size(), 21u);
    ASSERT_EQ(rows.size(), 21u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Compares the whole account at this position, which catches a reordering. The field
        // checks after it then show which text or type differs.
        EXPECT_EQ(all[i], row.account) << i;
        // The id and the code carry the same text, "1010" for cash in both, although they are
        // separate fields.
        EXPECT_EQ(row.account.id, row.code);
        EXPECT_EQ(row.account.code, row.code);
        EXPECT_EQ(row.account.name, row.name);
        EXPECT_EQ(row.account.type, row.type) << row.code;
        EXPECT_EQ(row.account.description, row.description);
    }
    // Chart order is not code order: 6100 stands at index 19, ahead of 6090 at index 20. Sorting
    // the accounts by code would swap these two.
    EXPECT_EQ(all[19].code, "6100");
    EXPECT_EQ(all[20].code, "6090");
    // The trailing space belongs to the prefix. The refund cases further down rely on it:
    // "Refund:Software", without the space, is not taken as a refund.
    EXPECT_EQ(CanonicalCOA::refundPrefix, "Refund: ");
}

// Assets and expenses grow on the debit side, the other three types on the credit side. The table
// also fixes the declared order of the types, as each is compared by position.
TEST(ChartOfAccounts, AccountTypesAndTheirNormalSides) {
    const struct {
        AccountType type;
        const char* raw;
        BalanceDirection normal;
    } cases[] = {
        {AccountType::asset, "Asset", BalanceDirection::debit},
        {AccountType::liability, "Liability", BalanceDirection::credit},
        {AccountType::equity, "Equity", BalanceDirection::credit},
        {AccountType::revenue, "Revenue", BalanceDirection::credit},
        {AccountType::expense, "Expense", BalanceDirection::debit},
    };
    // Must hold before the loop, which indexes allCases and the table with the same i.
    ASSERT_EQ(allCases<AccountType>().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(allCases<AccountType>()[i].value, cases[i].type);
        EXPECT_EQ(rawValue(cases[i].type), cases[i].raw);
        EXPECT_EQ(normalBalance(cases[i].type), cases[i].normal) << cases[i].raw;
    }
    EXPECT_EQ(rawValue(BalanceDirection::debit), "debit");
    EXPECT_EQ(rawValue(BalanceDirection::credit), "credit");

    // The fallback is deliberately a different type from the expected one, so a failed decode
    // would yield expense and could not pass as asset.
    EXPECT_EQ(json::decode<AccountType>(Json("Asset")).valueOr(AccountType::expense), AccountType::asset);
    // Raw texts are case-sensitive both ways round: types are capitalised, "Asset", while
    // directions are lower case, "debit".
    EXPECT_FALSE(json::decode<AccountType>(Json("asset")).ok());
    EXPECT_FALSE(json::decode<BalanceDirection>(Json("Debit")).ok());
}

// Ids are compared as they come, without the trimming that category text gets: "1010" is found,
// "1010 " and " 1010" are not.
TEST(ChartOfAccounts, LooksAccountsUpByExactId) {
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(CanonicalCOA::account("1010").has_value());
    EXPECT_EQ(CanonicalCOA::account("1010")->name, "Cash & Bank");
    EXPECT_EQ(CanonicalCOA::account("6100"), CanonicalCOA::badDebts());
    // Near misses and an account's everyday word: a lookup that trimmed, matched part of an id or
    // searched names would find one of these.
    for (std::string_view id : {"1010 ", " 1010", "9999", "", "cash"})
        EXPECT_FALSE(CanonicalCOA::account(id).has_value()) << '"' << id << '"';
}

// A category must equal a keyword once trimmed and lower-cased; containing one is not enough. So
// "coffee" goes to 6030 and "coffee beans" to 5010, while "software tools" matches nothing and
// falls back to 6090. The fallback for income is 4090.
TEST(ChartOfAccounts, MapsCategoriesByWholeKeyword) {
    struct Case {
        const char* category;
        // Chooses the mapper, since the same text can mean different things: "software" is 6020 as
        // an expense but 4090 as income, and "sales" is no expense keyword at all.
        bool income;
        const char* code;
    };
    const std::vector<Case> cases{
        // Expenses: trimmed, lower-cased, whole keyword only.
        {"software", false, "6020"},
        {"SOFTWARE", false, "6020"},
        {"  Software\n", false, "6020"},
        {"software tools", false, "6090"},
        {"SaaS", false, "6020"},
        {"Stationery", false, "6010"},
        {"hardware", false, "6010"},
        {"coffee", false, "6030"},
        {"coffee beans", false, "5010"},
        {"Food Costs", false, "5010"},
        {"Gas", false, "6040"},
        {"Uber", false, "6040"},
        {"WeWork", false, "6050"},
        {"wework", false, "6050"},
        {"phone", false, "6060"},
        {"Internet", false, "6060"},
        {"", false, "6090"},
        {"   ", false, "6090"},
        {"Bad Debts", false, "6090"},
        {"sales", false, "6090"},
        // Income.
        {"coffee sales", true, "4010"},
        {"POS", true, "4010"},
        {"ecommerce", true, "4010"},
        {"services", true, "4020"},
        {"Consulting", true, "4020"},
        {" retainer ", true, "4020"},
        {"client services", true, "4090"},
        {"software", true, "4090"},
        {"", true, "4090"},
        {"\t", true, "4090"},
    };
    for (const auto& c : cases) {
        // Both mappers give an account for blank and unknown text too, so there is no missing
        // result to handle here.
        const Account& account = c.income ? CanonicalCOA::mapCategoryToRevenueAccount(c.category)
                                          : CanonicalCOA::mapCategoryToExpenseAccount(c.category);
        EXPECT_EQ(account.code, c.code) << (c.income ? "income " : "expense ") << '"' << c.category << '"';
    }
}

// Two routes lead to an expense. After the exact prefix the rest is mapped like an expense
// category, fallback included, so "Refund: Bits and bobs" gives 6090. Without the prefix the text
// must be a known expense keyword, so plain "Bits and bobs" gives nothing.
TEST(ChartOfAccounts, MapsRefundCategoriesToTheRefundedExpense) {
    const struct {
        const char* category;
        const char* code;  // nullptr: not a refund category
    } cases[] = {
        {"Refund: Software", "6020"},
        {"Refund:  software ", "6020"},
        {"Refund: Bits and bobs", "6090"},
        {"Refund: ", "6090"},
        {"refund: Software", nullptr},
        {"Refund:Software", nullptr},
        {" Refund: Software", nullptr},
        {"Bits and bobs", nullptr},
        {"Services", nullptr},
        // Money in under an expense category is money back on it.
        {"Software", "6020"},
        {" meals ", "6030"},
        {"Coffee sales", nullptr},
    };
    for (const auto& c : cases) {
        auto account = CanonicalCOA::refundedExpenseAccount(c.category);
        // A row with no code expects an empty optional and must stop here, because the checks
        // below dereference the result.
        if (!c.code) {
            EXPECT_FALSE(account.has_value()) << c.category;
            continue;
        }
        ASSERT_TRUE(account.has_value()) << c.category;
        EXPECT_EQ(account->code, c.code) << c.category;
    }
}

// All five keys of an account are required, and a decoding error names the type and the key it
// failed on.
TEST(ChartOfAccounts, AccountCodingNeedsEveryKey) {
    auto encoded = json::encode(CanonicalCOA::taxPayable());
    ASSERT_TRUE(encoded.ok());
    // Comparing the dumped text fixes the order of the keys as well as their values.
    EXPECT_EQ(encoded->dump(), R"({"id":"2020","code":"2020","name":"Tax Payable","type":"Liability",)"
                               R"("description":"GST/VAT collected on sales"})");
    auto decoded = json::decode<Account>(*encoded);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, CanonicalCOA::taxPayable());

    for (const char* key : {"id", "code", "name", "type", "description"}) {
        // Starts from a fresh copy each round, so exactly one key is missing and the reported path
        // can be pinned to it.
        Json input = *encoded;
        input.erase(key);
        auto missing = json::decode<Account>(input);
        ASSERT_FALSE(missing.ok()) << key;
        EXPECT_EQ(missing.error().path, std::string("Account.") + key);
    }
    Json lowerType = *encoded;
    // Here the key is present with a wrongly cased value, and the path is the same as for a
    // missing key.
    lowerType["type"] = "liability";
    auto wrong = json::decode<Account>(lowerType);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().path, "Account.type");
}

}  // namespace
}  // namespace vorstel
