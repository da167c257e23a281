#pragma once
// JournalAccounts: the account ids a journal's postings name, each given a small number so that
// figures keep per-account values in plain arrays instead of maps keyed by text. The fixed chart's
// accounts hold the first numbers, in chart order; any other id a posting carries is numbered as
// it is first met. Numbers never change once given.
//
// A value; not shared between threads while it is being extended.

#include "model/ChartOfAccounts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel {

class JournalAccounts {
public:
    JournalAccounts();

    // The number of `id`, given now when the id is new.
    std::uint32_t numberOf(std::string_view id);
    // The number of `id`, or nothing when no posting has named it and it is not in the chart.
    std::optional<std::uint32_t> find(std::string_view id) const;

    std::size_t size() const { return ids_.size(); }
    const std::string& id(std::uint32_t number) const { return ids_[number]; }
    // The chart's account with this number, or nullptr for an id outside the chart.
    const Account* chartAccount(std::uint32_t number) const {
        return number < chartSize_ ? &CanonicalCOA::allAccounts()[number] : nullptr;
    }
    bool isEquity(std::uint32_t number) const {
        const Account* account = chartAccount(number);
        return account != nullptr && account->type == AccountType::equity;
    }

private:
    // Ids of up to seven bytes (every chart code) are packed into one integer with the length in
    // the top byte: a quicker key than the text.
    static std::optional<std::uint64_t> shortKey(std::string_view id);

    std::uint32_t chartSize_ = 0;
    std::vector<std::string> ids_;
    std::unordered_map<std::uint64_t, std::uint32_t> shortIds_;
    std::unordered_map<std::string, std::uint32_t> longIds_;
};

}  // namespace vorstel
