// The statement reader's totals check: the parsed rows against the money in, money out and the
// opening and closing balances printed in the summary block above the first dated line.
#include "capture/BankStatementParser.h"

#include "capture/StatementText.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace vorstel {
namespace {

// A printed figure may stand at most this many characters after its label.
constexpr std::size_t kLabelReach = 60;

enum class TotalKind { opening, closing, moneyIn, moneyOut };

struct LabelPattern {
    TotalKind kind;
    const char* pattern;
};

constexpr std::array<LabelPattern, 4> kLabels{{
    {TotalKind::opening, "opening balance|balance brought forward|balance b/f"},
    {TotalKind::closing, "closing balance|balance carried forward|balance c/f"},
    {TotalKind::moneyIn, "total (?:money |funds )?(?:in|credits?|deposits?)\\b"},
    {TotalKind::moneyOut, "total (?:money |funds )?(?:out|debits?|withdrawals?|payments?)\\b"},
}};

const std::array<Regex, 4>& labelRegexes() {
    static const std::array<Regex, 4> regexes = [] {
        std::array<Regex, 4> compiled{Regex::make(kLabels[0].pattern, {.caseInsensitive = true}).value(),
                                      Regex::make(kLabels[1].pattern, {.caseInsensitive = true}).value(),
                                      Regex::make(kLabels[2].pattern, {.caseInsensitive = true}).value(),
                                      Regex::make(kLabels[3].pattern, {.caseInsensitive = true}).value()};
        return compiled;
    }();
    return regexes;
}

// A figure with two decimals: a digit, digits and commas, a point and two digits. A run of digits
// is matched whole and kept only when it ends in the point and two decimals: a match can never
// start inside a run whose end did not fit, so this finds what "\d[\d,]*\.\d{2}" finds, in time
// that grows with the text rather than with the square of a long run of digits.
const Regex& figureRun() {
    static const Regex regex = Regex::make("\\d[\\d,]*+(?:\\.\\d{2})?").value();
    return regex;
}

struct Label {
    TotalKind kind;
    std::size_t end;  // UTF-16 position just after the label
};

struct PrintedFigure {
    std::size_t start;  // UTF-16 position
    long long cents;
};

// "1,234.56" read exactly; nothing for a figure beyond whole cents a double holds.
std::optional<long long> printedCents(std::string_view figure) {
    std::string digits;
    for (char c : figure)
        if (c != ',') digits.push_back(c);
    const std::size_t point = digits.find('.');
    if (point == std::string::npos || digits.size() - point != 3) return std::nullopt;
    const std::string whole = digits.substr(0, point);
    if (!statementtext::allAsciiDigits(whole) || !statementtext::allAsciiDigits(digits.substr(point + 1)))
        return std::nullopt;
    long long cents = 0;
    for (char c : whole) {
        cents = cents * 10 + (c - '0');
        if (cents > kLargestExactCents / 100) return std::nullopt;
    }
    return cents * 100 + std::stoll(digits.substr(point + 1));
}

// "Money in is 1950.00 here but the statement says 2000.00".
std::string mismatch(std::string_view subject, double here, long long printed) {
    return std::string(subject) + " is " + numbertext::fixed(roundMoney(here), 2) + " here but the statement says " +
           statementtext::centsText(printed);
}

// The figures the summary text pairs with its labels.
std::map<TotalKind, long long> printedInSummary(const std::string& summary) {
    std::map<TotalKind, long long> printed;
    std::vector<Label> labels;
    for (std::size_t p = 0; p < kLabels.size(); ++p) {
        statementtext::Utf16Cursor position(summary);
        for (const auto& match : labelRegexes()[p].allMatches(summary))
            labels.push_back({kLabels[p].kind, position.unitsAt(match.offset + match.length)});
    }
    if (labels.empty()) return printed;
    std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.end < b.end; });

    std::vector<PrintedFigure> figures;
    statementtext::Utf16Cursor position(summary);
    for (const auto& match : figureRun().allMatches(summary)) {
        const std::size_t point = match.text.find('.');
        if (point == std::string::npos) continue;  // a run without its two decimals
        if (auto cents = printedCents(match.text)) figures.push_back({position.unitsAt(match.offset), *cents});
    }

    if (figures.size() == labels.size()) {
        for (std::size_t i = 0; i < labels.size(); ++i) printed[labels[i].kind] = figures[i].cents;
    } else {
        for (const auto& label : labels) {
            const auto taken = std::find_if(figures.begin(), figures.end(), [&](const PrintedFigure& figure) {
                return figure.start >= label.end && figure.start - label.end <= kLabelReach;
            });
            if (taken != figures.end()) printed[label.kind] = taken->cents;
        }
    }
    return printed;
}

// A totals row of a table: "Total" or "Totals" before any other word.
const Regex& totalsWord() {
    static const Regex regex = Regex::make("(?i)^\\s*(?:grand )?totals?\\b").value();
    return regex;
}

bool tableLabel(const Regex& label, const std::string& words) { return label.firstMatch(words).has_value(); }

long long absCents(long long cents) { return cents < 0 ? -cents : cents; }

struct RunningBalance {
    int compared = 0;                  // rows whose balance could be compared with an earlier one
    std::vector<std::size_t> breaks;   // places among the transactions
    std::optional<long long> opening;  // the balance before the oldest row, from the first balance met
};

// Each row's balance against the balance before it plus the rows since, walking from the first
// row (oldest first) or from the last (newest first); the opening balance comes before the oldest.
RunningBalance walkBalances(const std::vector<ParsedBankTransaction>& transactions,
                            const std::vector<std::optional<long long>>& balances, const long long* opening,
                            bool newestFirst) {
    RunningBalance walk;
    const std::size_t count = transactions.size();
    bool hasPrevious = opening != nullptr;
    long long previous = opening != nullptr ? *opening : 0;
    long long moved = 0;
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t i = newestFirst ? count - 1 - step : step;
        const ParsedBankTransaction& row = transactions[i];
        const long long cents = std::llround(row.amount * 100.0);
        // Amounts beyond what whole cents add up to without overflow end the walk.
        if (__builtin_add_overflow(moved, row.type == TransactionType::income ? cents : -cents, &moved)) break;
        if (!balances[i]) continue;
        if (step + 1 < count) {
            // Rows of one day that all show the day's closing balance are checked at its last row.
            const std::size_t next = newestFirst ? i - 1 : i + 1;
            if (balances[next] == balances[i] && transactions[next].date == row.date) continue;
        }
        if (long long before = 0; !hasPrevious && !__builtin_sub_overflow(*balances[i], moved, &before))
            walk.opening = before;
        if (hasPrevious) {
            ++walk.compared;
            long long expected = 0;
            if (__builtin_add_overflow(previous, moved, &expected)) break;
            if (expected != *balances[i]) walk.breaks.push_back(i);
        }
        hasPrevious = true;
        previous = *balances[i];
        moved = 0;
    }
    return walk;
}

RunningBalance runningBalance(const std::vector<ParsedBankTransaction>& transactions,
                              const std::vector<std::optional<long long>>& balances, const long long* opening) {
    if (balances.size() != transactions.size()) return {};
    RunningBalance forward = walkBalances(transactions, balances, opening, false);
    RunningBalance backward = walkBalances(transactions, balances, opening, true);
    if (backward.breaks.size() < forward.breaks.size()) {
        std::reverse(backward.breaks.begin(), backward.breaks.end());  // statement order
        return backward;
    }
    return forward;
}

}  // namespace

bool BankStatementParser::startsWithDate(const std::vector<std::string_view>& words) {
    if (words.empty()) return false;
    if (parseDateParts(words[0])) return true;
    return words.size() >= 4 &&
           parseDateParts(std::string(words[0]) + " " + std::string(words[1]) + " " + std::string(words[2]))
               .has_value();
}

std::optional<StatementCheck> BankStatementParser::statementCheck(
    const std::vector<std::string_view>& lines, const std::vector<ParsedBankTransaction>& transactions) {
    return wholeFileCheck(lines, transactions, {}, {});
}

void BankStatementParser::addPrintedInTable(PrintedTotals& printed, const std::vector<std::string>& row,
                                            const StatementColumnMap& map, int balanceColumn) {
    auto figureAt = [](const std::vector<std::string>& row, int column) -> std::optional<long long> {
        if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return std::nullopt;
        const auto money = parseMoney(row[static_cast<std::size_t>(column)]);
        if (!money) return std::nullopt;
        return std::llround(money->value * 100.0);
    };
    auto lastFigure = [](const std::vector<std::string>& row) -> std::optional<long long> {
        for (auto cell = row.rbegin(); cell != row.rend(); ++cell)
            if (const auto money = parseMoney(*cell)) return std::llround(money->value * 100.0);
        return std::nullopt;
    };
    std::string words;
    for (const auto& cell : row)
        if (!parseMoney(cell)) words += " " + text::lowercased(cell);
    if (tableLabel(labelRegexes()[2], words) || tableLabel(labelRegexes()[3], words)) {
        if (const auto figure = lastFigure(row))
            (tableLabel(labelRegexes()[2], words) ? printed.moneyIn : printed.moneyOut) = absCents(*figure);
        return;
    }
    if (tableLabel(totalsWord(), words)) {
        if (const auto out = figureAt(row, map.debit)) printed.moneyOut = absCents(*out);
        if (const auto in = figureAt(row, map.credit)) printed.moneyIn = absCents(*in);
        return;
    }
    const bool opening = tableLabel(labelRegexes()[0], words);
    const bool closing = tableLabel(labelRegexes()[1], words);
    if (opening == closing) return;
    auto figure = figureAt(row, balanceColumn);
    if (!figure) figure = lastFigure(row);
    if (figure) (opening ? printed.opening : printed.closing) = *figure;
}

std::optional<StatementCheck> BankStatementParser::wholeFileCheck(
    const std::vector<std::string_view>& lines, const std::vector<ParsedBankTransaction>& transactions,
    const PrintedTotals& table, const std::vector<std::optional<long long>>& balances) {
    return wholeFileCheck(lines, transactions, table, balances, std::nullopt);
}

std::optional<StatementCheck> BankStatementParser::wholeFileCheck(
    const std::vector<std::string_view>& lines, const std::vector<ParsedBankTransaction>& transactions,
    const PrintedTotals& table, const std::vector<std::optional<long long>>& balances,
    std::optional<std::pair<std::size_t, std::size_t>> entryLines) {
    // The summary block above the first dated line, and the lines below the last one. Only the
    // lines outside the entries' are looked at: those between are dated or lie between dated ones.
    auto dated = [&](std::size_t i) { return startsWithDate(statementtext::splitAtSpaces(lines[i])); };
    std::optional<std::size_t> firstDated;
    std::size_t lastDated = 0;
    const std::size_t searchedTo = entryLines ? entryLines->first : lines.size();
    for (std::size_t i = 0; i < searchedTo && !firstDated; ++i)
        if (dated(i)) firstDated = i;
    if (entryLines && !firstDated) firstDated = entryLines->first;
    if (firstDated) {
        const std::size_t searchedFrom = entryLines ? entryLines->second : *firstDated;
        lastDated = searchedFrom;
        for (std::size_t i = lines.size(); i > searchedFrom + 1; --i) {
            if (dated(i - 1)) {
                lastDated = i - 1;
                break;
            }
        }
    }
    auto joined = [&](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i) {
            if (i > from) text.push_back(' ');
            text += lines[i];
        }
        return text;
    };
    std::map<TotalKind, long long> printed = printedInSummary(joined(0, firstDated.value_or(lines.size())));
    if (firstDated)
        for (const auto& [kind, cents] : printedInSummary(joined(lastDated + 1, lines.size())))
            printed.emplace(kind, cents);
    if (table.opening) printed[TotalKind::opening] = *table.opening;
    if (table.closing) printed[TotalKind::closing] = *table.closing;
    if (table.moneyIn) printed[TotalKind::moneyIn] = *table.moneyIn;
    if (table.moneyOut) printed[TotalKind::moneyOut] = *table.moneyOut;

    // Totals are compared in whole cents; a total too large to hold as cents agrees with nothing.
    double moneyIn = 0;
    double moneyOut = 0;
    for (const auto& entry : transactions) (entry.type == TransactionType::income ? moneyIn : moneyOut) += entry.amount;
    moneyIn = roundMoney(moneyIn);
    moneyOut = roundMoney(moneyOut);
    const auto inCents = statementtext::wholeCents(moneyIn);
    const auto outCents = statementtext::wholeCents(moneyOut);

    const bool hasIn = printed.contains(TotalKind::moneyIn);
    const bool hasOut = printed.contains(TotalKind::moneyOut);
    const bool hasBalances = printed.contains(TotalKind::opening) && printed.contains(TotalKind::closing);
    const auto opening = printed.find(TotalKind::opening);
    const RunningBalance running =
        runningBalance(transactions, balances, opening == printed.end() ? nullptr : &opening->second);
    if (!hasIn && !hasOut && !hasBalances && running.compared == 0) return std::nullopt;

    std::vector<std::string> mismatches;
    if (hasIn && inCents != printed[TotalKind::moneyIn])
        mismatches.push_back(mismatch("Money in", moneyIn, printed[TotalKind::moneyIn]));
    if (hasOut && outCents != printed[TotalKind::moneyOut])
        mismatches.push_back(mismatch("Money out", moneyOut, printed[TotalKind::moneyOut]));
    if (hasBalances) {
        const double expected = roundMoney(moneyIn + fromCents(printed[TotalKind::opening]) - moneyOut);
        if (statementtext::wholeCents(expected) != printed[TotalKind::closing])
            mismatches.push_back(mismatch("The closing balance", expected, printed[TotalKind::closing]));
    }
    if (!running.breaks.empty())
        mismatches.push_back("The balance doesn't follow from the amounts on " + std::to_string(running.breaks.size()) +
                             (running.breaks.size() == 1 ? " row" : " rows"));

    if (mismatches.empty()) {
        const bool printedAny = hasIn || hasOut || hasBalances;
        std::optional<double> before;
        if (running.compared > 0) {
            const std::optional<long long> cents = opening != printed.end() ? opening->second : running.opening;
            if (cents) before = fromCents(*cents);
        }
        return StatementCheck{true, std::string(printedAny ? kChecksOutMessage : kBalanceChecksOutMessage), {}, before};
    }
    std::string message;
    for (const auto& sentence : mismatches) {
        if (!message.empty()) message += ". ";
        message += sentence;
    }
    message += ". Some lines may be missing or wrong.";
    return StatementCheck{false, message, running.breaks};
}

}  // namespace vorstel
