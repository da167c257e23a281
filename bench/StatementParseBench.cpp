// The statement reader on a 10,000-line statement against books of 10,000 and 100,000 active
// entries (synthetic books over five years). Half the statement's lines repeat entries of the
// books, so duplicate marking finds work to do; the rest are new merchants. The category memory
// is a table fake, so the figures measure the reader, not the language service.
//   - Csv: a signed comma export with a header;
//   - PastedColumns: the same lines laid out in blank-aligned columns under a header, as text
//     copied out of a PDF;
//   - CollapsedRows: the same lines as collapsed PDF rows with a running balance, rebuilt first.
#include "books/BenchStore.h"
#include "books/SyntheticBooks.h"
#include "capture/BankStatementParser.h"
#include "kit/Calendar.h"
#include "kit/DateCoding.h"
#include "kit/Text.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorstel {
namespace {

// Half of these lines, the even-numbered ones, are drawn from the books; if the books hold nothing
// from the last year, all of them become new merchants.
constexpr int kStatementLines = 10000;

using bench::benchNow;

// The statement's dates are written and parsed in this one zone, so a day reads back as the day
// written. Each call makes a new calendar.
Calendar benchCalendar() { return Calendar::make("Australia/Sydney").value(); }

// Matches whole texts only, ignoring case. The look-up trims its text but add() does not, so
// titles must be added without outer blanks. Text missing from the table gets a fallback chosen by
// type, so the parser receives a suggestion for whatever it asks.
class TableCategories final : public CategorySuggester {
public:
    CategorySuggestion suggestCategory(std::string_view text, TransactionType type,
                                       const NewestFirstView<Transaction>&) override {
        const auto found = table_.find(text::lowercased(text::trimmed(text)));
        if (found != table_.end()) return found->second;
        return type == TransactionType::expense ? CategorySuggestion{"Other", true, false}
                                                : CategorySuggestion{"Sales", false, false};
    }
    void add(const std::string& title, const std::string& category) {
        table_[text::lowercased(title)] = CategorySuggestion{category, true};
    }

private:
    std::unordered_map<std::string, CategorySuggestion> table_;
};

struct StatementLine {
    Date date;
    std::string description;
    // Whole cents let the running balance add up without rounding drift.
    long long signedCents;  // negative: money out
};

// The active entries of the books (the store's view), newest first as the store keeps them.
const NewestFirstView<Transaction>& books(int size) {
    // The library may call a benchmark several times while it settles the iteration count, so each
    // size is generated once and kept. Adding another size to a std::map leaves earlier references
    // valid, which the returned reference relies on.
    static std::map<int, NewestFirstView<Transaction>> cache;
    auto& view = cache[size];
    if (view.empty()) {
        bench::SyntheticBooksOptions options;
        options.transactions = size;
        std::vector<Transaction> entries;
        for (auto& entry : bench::generateSyntheticBooks(options, benchNow()).snapshot.transactions)
            if (!entry.isDeleted) entries.push_back(std::move(entry));
        view = NewestFirstView<Transaction>(std::move(entries));
    }
    return view;
}

// Statement lines over the last year of the books: every other line repeats a recorded entry.
std::vector<StatementLine> statementLines(const NewestFirstView<Transaction>& recorded) {
    const Calendar calendar = benchCalendar();
    const Date yearAgo = calendar.addingYears(benchNow(), -1);
    // These point into the recorded entries, which must stay unchanged until the lines are built.
    std::vector<const Transaction*> lastYear;
    for (const auto& entry : recorded)
        if (entry.date >= yearAgo) lastYear.push_back(&entry);

    // The fixed seed gives repeated runs of one build the same draws.
    std::mt19937 random(20240315);
    const char* merchants[] = {"WATTLE GREENGROCER",   "BLUE GUM COFFEE",   "IRONBARK FUEL",     "MALLEE WATER",
                               "SPOTTED GUM PHARMACY", "BOOKWORM EMPORIUM", "LORIKEET CATERING", "QUANDONG CAFE"};
    std::vector<StatementLine> lines;
    lines.reserve(kStatementLines);
    for (int i = 0; i < kStatementLines; ++i) {
        if (i % 2 == 0 && !lastYear.empty()) {
            // Drawn with replacement, so several lines can repeat the same entry.
            const Transaction& entry = *lastYear[random() % lastYear.size()];
            // Rounded, not cut off: 0.29 * 100 is slightly under 29 in binary and a plain cast
            // would give 28.
            const auto cents = static_cast<long long>(std::llround(entry.amount * 100));
            // The bank-style wording differs from the recorded title, so comparing the texts for
            // equality would not pair the two.
            lines.push_back({entry.date, text::uppercased(entry.title) + " SYDNEY NSW",
                             entry.type == TransactionType::expense ? -cents : cents});
        } else {
            const Date date = calendar.addingDays(yearAgo, static_cast<int>(random() % 365));
            // Gives 1.00 to 500.99; about one new line in five is money in.
            const long long cents = 100 + static_cast<long long>(random() % 50000);
            lines.push_back({date, fmt::format("{} {:04}", merchants[random() % 8], random() % 10000),
                             random() % 5 == 0 ? cents : -cents});
        }
    }
    // Oldest first, because the collapsed layout carries its balance from line to line in this
    // order. Lines with equal dates stay as drawn.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    return lines;
}

// Day first, to suit the en_AU parser: 5 March is written 05/03.
std::string dateText(Date date) {
    const auto parts = benchCalendar().components(date);
    return fmt::format("{:02}/{:02}/{:04}", parts.day, parts.month, parts.year);
}

// Drops the sign, which each layout shows in its own way. The padding keeps small cents right:
// -1205 gives 12.05, not 12.5.
std::string figure(long long cents) {
    const long long size = cents < 0 ? -cents : cents;
    return fmt::format("{}.{:02}", size / 100, size % 100);
}

// The layouts differ in what tells money in from money out: a sign, the column used, or the change
// in the balance.
enum class Layout { csv, pastedColumns, collapsedRows };

std::string statementText(const std::vector<StatementLine>& lines, Layout layout) {
    std::string text;
    // In cents, so 10,000.00; only the collapsed layout uses it.
    long long balance = 1000000;
    switch (layout) {
        case Layout::csv:
            text = "Date,Description,Amount\n";
            for (const auto& line : lines)
                text += fmt::format("{},\"{}\",{}{}\n", dateText(line.date), line.description,
                                    line.signedCents < 0 ? "-" : "+", figure(line.signedCents));
            break;
        case Layout::pastedColumns:
            // Widths are minimums: a description over 40 characters pushes its row's figures to
            // the right of their headings.
            text = fmt::format("{:<14}{:<40}{:>12}{:>14}\n", "Date", "Description", "Debit", "Credit");
            for (const auto& line : lines)
                text += fmt::format("{:<14}{:<40}{:>12}{:>14}\n", dateText(line.date), line.description,
                                    line.signedCents < 0 ? figure(line.signedCents) : "",
                                    line.signedCents < 0 ? "" : figure(line.signedCents));
            break;
        case Layout::collapsedRows:
            text = "Opening balance " + figure(balance) + "\n";
            for (const auto& line : lines) {
                // Updated before the row is written, since the amount carries no sign and only the
                // balance shows its direction: after 10000.00, a row ending "12.05 9987.95" is
                // money out.
                balance += line.signedCents;
                text += fmt::format("{} {} {} {}{}\n", dateText(line.date), line.description, figure(line.signedCents),
                                    balance < 0 ? "-" : "", figure(balance));
            }
            break;
    }
    return text;
}

// Books and statement text are prepared before the loop and stay out of the timing. The parser is
// made afresh in each pass, so its construction and the calendar's count towards the figure.
void parseStatement(benchmark::State& state, Layout layout) {
    const auto& recorded = books(static_cast<int>(state.range(0)));
    const std::string text = statementText(statementLines(recorded), layout);
    TableCategories categories;
    categories.add("Blue Gum Coffee", "Meals");
    categories.add("Ironbark Fuel", "Fuel");
    std::size_t entries = 0;
    std::size_t duplicates = 0;
    for (auto _ : state) {
        BankStatementParser parser(categories, benchCalendar(), "en_AU");
        const auto result = parser.parse(text, recorded, {"Everyday Saver"});
        entries = result.transactions.size();
        // Reset in each pass so that the counter describes one parse, not the sum of them all.
        duplicates = 0;
        for (const auto& entry : result.transactions) duplicates += entry.isDuplicate ? 1 : 0;
        benchmark::DoNotOptimize(result);
    }
    // Compare this with the 10,000 lines given to see whether the layout was read whole.
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["duplicates"] = static_cast<double>(duplicates);
    // Counts active entries, so it can be below the size asked for when the generated books
    // contain deleted ones.
    state.counters["books"] = static_cast<double>(recorded.size());
}

void BM_StatementParse_Csv(benchmark::State& state) { parseStatement(state, Layout::csv); }
void BM_StatementParse_PastedColumns(benchmark::State& state) { parseStatement(state, Layout::pastedColumns); }
void BM_StatementParse_CollapsedRows(benchmark::State& state) { parseStatement(state, Layout::collapsedRows); }

// The argument is the number of transactions generated. Real time makes the wall clock, not the
// main thread's CPU time, decide how many iterations run.
BENCHMARK(BM_StatementParse_Csv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatementParse_PastedColumns)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatementParse_CollapsedRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorstel
