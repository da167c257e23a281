#pragma once
// Inside the report engine: the result of one pass over the journal for a list of ranges (the
// columns), per account. The statements read every figure from it instead of querying the journal
// once per account and column. Amounts follow the ledger queries' rules exactly: natural amounts
// are rounded to cents line by line and summed in whole cents; side sums are raw amounts.

#include "reports/ReportEngine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorstel {

// The chart account with this id, or nothing; no copy is made.
const Account* chartAccount(std::string_view id);
// The type a posting's account counts as: its chart type, asset for ids outside the chart.
AccountType postingType(std::string_view id);

struct ReportEngine::Tally {
    struct Column {
        std::int64_t natural = 0;  // cents
        double debits = 0;         // raw posting amounts
        double credits = 0;
        std::int64_t operating = 0;  // natural cents of operating entries
        std::int64_t financing = 0;  // natural cents of financing entries
        bool touched = false;        // has a posting in this column
    };
    struct Account {
        AccountType type = AccountType::asset;
        bool inChart = false;
        std::string name;
        std::vector<Column> columns;
    };

    std::map<std::string, Account> accounts;
    std::size_t columnCount = 0;
    int foreignEntries = 0;  // entries in another currency whose day lies in some column

    // Accounts of `types` touched in any of the columns `among`, ascending id.
    std::vector<AccountName> listed(const std::set<AccountType>& types, const std::vector<std::size_t>& among) const;
    // The figure of a map (multipliers ±1) over one column, in cents.
    std::int64_t cents(const AccountMap& map, std::size_t column) const;
    std::int64_t cents(const AccountMap& map, std::size_t column, CashClass cash) const;
    double side(const std::string& account, std::size_t column, BalanceDirection side) const;
    // Appends a column holding columns `a` and `b` together: for two ranges that meet without
    // overlapping, the column of their union. Returns its index.
    std::size_t addUnion(std::size_t a, std::size_t b);
};

}  // namespace vorstel

namespace vorstel {

// A figure cell: the value from cents, with a drill over the map.
ReportCell tallyCell(std::int64_t cents, std::string title, AccountMap accounts, ReportRange range,
                     std::string subtitle, std::optional<BalanceDirection> side = std::nullopt,
                     std::optional<CashClass> cash = std::nullopt);
// The map {id: multiplier} of a list of accounts.
AccountMap accountMap(const std::vector<AccountName>& accounts, double multiplier);
// Two maps joined; on a shared key the first stands.
AccountMap joined(AccountMap first, const AccountMap& second);

}  // namespace vorstel
