#pragma once
// ToolName: the seventeen named deterministic calculations the assistant may run, and the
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

enum class ToolName {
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
struct EnumRaw<ToolName> {
    static constexpr std::array<EnumCase<ToolName>, 17> cases{{
        {ToolName::getSafeToSpend, "getSafeToSpend"},
        {ToolName::getCurrentCash, "getCurrentCash"},
        {ToolName::getTaxReserve, "getTaxReserve"},
        {ToolName::getUpcomingBills, "getUpcomingBills"},
        {ToolName::getMoneyOwed, "getMoneyOwed"},
        {ToolName::getRevenue, "getRevenue"},
        {ToolName::getExpenses, "getExpenses"},
        {ToolName::compareSpending, "compareSpending"},
        {ToolName::getLargestExpenseChanges, "getLargestExpenseChanges"},
        {ToolName::getLargestExpenses, "getLargestExpenses"},
        {ToolName::getRecurringSubscriptions, "getRecurringSubscriptions"},
        {ToolName::findTransactions, "findTransactions"},
        {ToolName::addTransaction, "addTransaction"},
        {ToolName::correctTransactionCategory, "correctTransactionCategory"},
        {ToolName::simulateScenario, "simulateScenario"},
        {ToolName::diagnoseCashTightness, "diagnoseCashTightness"},
        {ToolName::getRunway, "getRunway"},
    }};
};

namespace toolname {

// The tool's raw text.
constexpr std::string_view rawValue(ToolName tool) { return vorstel::rawValue(tool); }
// The tool whose raw text is exactly `raw`, or nothing.
constexpr std::optional<ToolName> fromRaw(std::string_view raw) { return enumFromRaw<ToolName>(raw); }
// The seventeen tools in declaration order.
constexpr std::array<ToolName, 17> allCases() {
    std::array<ToolName, 17> tools{};
    for (std::size_t i = 0; i < tools.size(); ++i) tools[i] = EnumRaw<ToolName>::cases[i].value;
    return tools;
}
// True for the two calculations that change the books (after the person confirms).
constexpr bool changesBooks(ToolName tool) {
    return tool == ToolName::addTransaction || tool == ToolName::correctTransactionCategory;
}

}  // namespace toolname

}  // namespace vorstel

template <>
struct std::hash<vorstel::ToolName> {
    // Hashes by raw text, so the hash is stable across builds.
    std::size_t operator()(vorstel::ToolName tool) const noexcept {
        return std::hash<std::string_view>{}(vorstel::rawValue(tool));
    }
};
