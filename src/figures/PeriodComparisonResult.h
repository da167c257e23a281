#pragma once
// PeriodComparisonResult: this calendar month against the one before it, with the expense
// categories that moved and one sentence on how spending changed. ExpenseCategoryDriver is one
// category's change inside it. Both are plain values compared field by field; only the driver has
// a JSON form, {"category": text, "change": number}, both keys required.
//
// Money fields are amounts in the book's currency, rounded to cents by the store when it fills
// them. Thread-safe as values.

#include "kit/JsonCoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct ExpenseCategoryDriver {
    static constexpr std::string_view codingName = "ExpenseCategoryDriver";

    std::string category;  // as written on the transactions, letter case kept
    double change = 0;     // this month's spending in the category minus last month's

    ExpenseCategoryDriver() = default;
    // Stores the change rounded to cents. Decoding does not pass through here and keeps the
    // stored value as it is.
    ExpenseCategoryDriver(std::string category, double change);

    template <class Fields>
    void coding(Fields& f) {
        f.required("category", category);
        f.required("change", change);
    }

    bool operator==(const ExpenseCategoryDriver&) const = default;
};

// The drivers ordered by the size of their change, largest first, whichever way it went (a fall
// of 80 comes before a rise of 50); equal sizes keep their order in `drivers`.
std::vector<ExpenseCategoryDriver> orderedBySizeOfChange(std::vector<ExpenseCategoryDriver> drivers);

struct PeriodComparisonResult {
    static constexpr std::string_view kCurrentPeriodName = "This Month";
    static constexpr std::string_view kPreviousPeriodName = "Last Month";

    std::string currentPeriodName = std::string(kCurrentPeriodName);
    std::string previousPeriodName = std::string(kPreviousPeriodName);
    double currentIncome = 0;  // refunds left out
    double previousIncome = 0;
    double incomeChange = 0;
    double currentExpenses = 0;  // less the month's refunds
    double previousExpenses = 0;
    double expensesChange = 0;
    double currentNet = 0;
    double previousNet = 0;
    double netChange = 0;
    std::vector<ExpenseCategoryDriver> topExpenseDrivers;  // largest change first
    std::string summaryExplanation;

    bool operator==(const PeriodComparisonResult&) const = default;
};

}  // namespace vorstel
