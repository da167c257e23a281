/*
 * Turns ids into indexes of one list, through two maps split by id length. `numberOf` adds an id
 * it does not find; `find` changes nothing.
 */
#include "model/JournalAccounts.h"

namespace vorstel {

JournalAccounts::JournalAccounts() {
    // `chartAccount` uses a number as an index into the chart, so the chart's ids must go in first
    // and be distinct.
    for (const Account& account : CanonicalCOA::allAccounts()) numberOf(account.id);
    chartSize_ = static_cast<std::uint32_t>(ids_.size());
}

std::optional<std::uint64_t> JournalAccounts::shortKey(std::string_view id) {
    if (id.size() > 7) return std::nullopt;
    // The length keeps "A" apart from "A" followed by a zero byte. "1010" packs to
    // 0x0400000030313031, its first character in the lowest byte.
    std::uint64_t key = static_cast<std::uint64_t>(id.size()) << 56;
    for (std::size_t i = 0; i < id.size(); ++i)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(id[i])) << (8 * i);
    return key;
}

std::uint32_t JournalAccounts::numberOf(std::string_view id) {
    const auto next = static_cast<std::uint32_t>(ids_.size());
    bool added = false;
    std::uint32_t number = next;
    if (const auto key = shortKey(id)) {
        const auto [at, fresh] = shortIds_.try_emplace(*key, next);
        number = at->second;
        added = fresh;
    } else {
        const auto [at, fresh] = longIds_.try_emplace(std::string(id), next);
        number = at->second;
        added = fresh;
    }
    // Only an added id joins the list, so each number stays the index of its text.
    if (added) ids_.emplace_back(id);
    return number;
}

std::optional<std::uint32_t> JournalAccounts::find(std::string_view id) const {
    if (const auto key = shortKey(id)) {
        const auto found = shortIds_.find(*key);
        if (found != shortIds_.end()) return found->second;
        return std::nullopt;
    }
    const auto found = longIds_.find(std::string(id));
    if (found != longIds_.end()) return found->second;
    return std::nullopt;
}

}  // namespace vorstel
