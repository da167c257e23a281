#pragma once
// Insights: read-only analyses of the open books for the assistant and the reports screen — this
// month against the last, the records behind a headline figure, the attention list, unscheduled
// repeating charges and possible duplicates of a new entry.
//
// Each walks the transactions once, keeps nothing between calls and never fails: missing data
// gives zeros, empty lists or nothing. Money in their texts is written in the sentence form
// (moneytext::whole: "$1200", "-$45") with "$" in dollar books (AUD, USD) and the book's currency
// symbol otherwise. Titles and categories are grouped
// and matched with canonically equivalent spellings of a letter counting as the same text.
//
// Thread-safety: as the store's accessors, on the main thread only. Holds a reference to the store
// and costs nothing to make.

#include "figures/AttentionCandidate.h"
#include "figures/CalculationEvidence.h"
#include "figures/PeriodComparisonResult.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"
#include "store/AccountingStore.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class Insights {
public:
    explicit Insights(const AccountingStore& books) : books_(books) {}

    // This calendar month against the last, over ledger transactions. A refund (income whose
    // category starts with "Refund: ") lowers its month's expenses instead of adding income.
    PeriodComparisonResult compareThisMonthVsLastMonth() const;
    // The records behind a headline figure; the name is matched ignoring letter case (not trimmed):
    // this_month_income/income/money_in, this_month_expenses/expenses/money_out,
    // this_month_net/net, money_owed/receivables. Any other name gives neutral evidence under that
    // name with no items.
    CalculationEvidence getEvidenceForMetric(std::string_view metricName) const;
    // At most five items, most urgent first: money owed, bills due within 7 days, an unusual
    // charge, a category of 300 or more this month, an unscheduled repeating charge.
    std::vector<AttentionCandidate> getAttentionCandidates() const;
    // Monthly when the trimmed, lower-cased merchant (two characters or more) is the lower-cased
    // title of two or more active transactions and no recurring item carries that name.
    std::optional<RepeatFrequency> detectRepetitivePattern(std::string_view merchant) const;
    // Active transactions, in their order, that look like the described entry: the title (trimmed,
    // lower-cased) equals, contains or is contained in theirs; the amounts differ by less than a
    // cent once the new one is rounded to cents; the dates are at most 3 calendar days apart. The
    // transaction `excludeId` (the one being edited) is left out. A blank title, on either side,
    // matches nothing.
    std::vector<Transaction> findPotentialDuplicates(std::string_view title, double amount, Date date,
                                                     std::optional<Uuid> excludeId = std::nullopt) const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
