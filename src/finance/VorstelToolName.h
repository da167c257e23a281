#pragma once
// VorstelToolName: the seventeen named deterministic calculations the assistant may run, and the
// small values that travel with one question to a calculation (PendingQuestion).
//
// Stored format: saved conversations keep tool names and pending questions as their raw texts, so
// the texts below (and their declaration order, which is `allCases`) must never change. Reading a
// raw text is exact: case-sensitive, untrimmed.
//
// Thread-safety: plain values and functions.

#include "kit/EnumRaw.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace vorstel {

enum class VorstelToolName {
    getSafeToSpend,
    getCurrentCash,
    getTaxReserve,
    getUpcomingBills,
    getMoneyOwed,
    getRevenue,
    getExpenses,
    compareSpending,
    getLargestExpenseChanges,
    getLargestExpenses,
    getRecurringSubscriptions,
    findTransactions,
    addTransaction,
    correctTransactionCategory,
    simulateScenario,
    diagnoseCashTightness,
    getRunway,
};

template <>
struct EnumRaw<VorstelToolName> {
    static constexpr std::array<EnumCase<VorstelToolName>, 17> cases{{
        {VorstelToolName::getSafeToSpend, "getSafeToSpend"},
        {VorstelToolName::getCurrentCash, "getCurrentCash"},
        {VorstelToolName::getTaxReserve, "getTaxReserve"},
        {VorstelToolName::getUpcomingBills, "getUpcomingBills"},
        {VorstelToolName::getMoneyOwed, "getMoneyOwed"},
        {VorstelToolName::getRevenue, "getRevenue"},
        {VorstelToolName::getExpenses, "getExpenses"},
        {VorstelToolName::compareSpending, "compareSpending"},
        {VorstelToolName::getLargestExpenseChanges, "getLargestExpenseChanges"},
        {VorstelToolName::getLargestExpenses, "getLargestExpenses"},
        {VorstelToolName::getRecurringSubscriptions, "getRecurringSubscriptions"},
        {VorstelToolName::findTransactions, "findTransactions"},
        {VorstelToolName::addTransaction, "addTransaction"},
        {VorstelToolName::correctTransactionCategory, "correctTransactionCategory"},
        {VorstelToolName::simulateScenario, "simulateScenario"},
        {VorstelToolName::diagnoseCashTightness, "diagnoseCashTightness"},
        {VorstelToolName::getRunway, "getRunway"},
    }};
};

namespace toolname {

// The tool's raw text.
constexpr std::string_view rawValue(VorstelToolName tool) { return vorstel::rawValue(tool); }
// The tool whose raw text is exactly `raw`, or nothing.
constexpr std::optional<VorstelToolName> fromRaw(std::string_view raw) { return enumFromRaw<VorstelToolName>(raw); }
// The seventeen tools in declaration order.
constexpr std::array<VorstelToolName, 17> allCases() {
    std::array<VorstelToolName, 17> tools{};
    for (std::size_t i = 0; i < tools.size(); ++i) tools[i] = EnumRaw<VorstelToolName>::cases[i].value;
    return tools;
}
// True for the two calculations that change the books (after the person confirms).
constexpr bool changesBooks(VorstelToolName tool) {
    return tool == VorstelToolName::addTransaction || tool == VorstelToolName::correctTransactionCategory;
}

}  // namespace toolname

}  // namespace vorstel

template <>
struct std::hash<vorstel::VorstelToolName> {
    // Hashes by raw text, so the hash is stable across builds.
    std::size_t operator()(vorstel::VorstelToolName tool) const noexcept {
        return std::hash<std::string_view>{}(vorstel::rawValue(tool));
    }
};
