#pragma once
// What the statement reader's tests share: a category memory answered from a table, a parser in a
// fixed zone and locale, and dates written as "yyyy-mm-dd" in that zone.
#include "capture/BankStatementParser.h"
#include "kit/Calendar.h"
#include "kit/Text.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {

// Answers from a table keyed by the lower-cased, trimmed text and the direction; anything else is
// "Other" (deductible) for money out and "Sales" for money in, as the real memory answers an
// unknown merchant. Every question is recorded.
class TableCategorySuggester final : public CategorySuggester {
public:
    struct Question {
        std::string text;
        TransactionType type;
        std::size_t historySize;
        bool operator==(const Question&) const = default;
    };

    void add(std::string text, TransactionType type, std::string category, bool deductible = false) {
        table_[{text::lowercased(text), type}] = CategorySuggestion{std::move(category), deductible};
    }

    CategorySuggestion suggestCategory(std::string_view text, TransactionType type,
                                       const NewestFirstView<Transaction>& history) override {
        questions.push_back({std::string(text), type, history.size()});
        const auto found = table_.find({text::lowercased(text::trimmed(text)), type});
        if (found != table_.end()) return found->second;
        return type == TransactionType::expense ? CategorySuggestion{"Other", true, false}
                                                : CategorySuggestion{"Sales", false, false};
    }

    std::vector<Question> questions;

private:
    std::map<std::pair<std::string, TransactionType>, CategorySuggestion> table_;
};

inline constexpr const char* kTestZone = "Australia/Sydney";

inline Calendar testCalendar() { return Calendar::make(kTestZone).value(); }

// "2024-03-15" for the day of `date` in the test zone.
inline std::string dayText(Date date) {
    const auto parts = testCalendar().components(date);
    return fmt::format("{:04}-{:02}-{:02}", parts.year, parts.month, parts.day);
}

inline std::string dayText(const std::optional<Date>& date) { return date ? dayText(*date) : std::string("nothing"); }

// Local midnight of a day in the test zone.
inline Date day(int year, int month, int dayOfMonth) { return testCalendar().date({year, month, dayOfMonth}).value(); }

// A parser over a table of categories, in the test zone and the given locale.
struct ParserHarness {
    explicit ParserHarness(std::string localeId = "en_AU")
        : parser(std::make_unique<BankStatementParser>(categories, testCalendar(), std::move(localeId))) {}

    TableCategorySuggester categories;
    std::unique_ptr<BankStatementParser> parser;
};

inline Transaction recorded(std::string title, double amount, TransactionType type, Date date) {
    return Transaction(Uuid::random(), std::move(title), amount, type, "Shopping", date);
}

}  // namespace vorstel::testing
