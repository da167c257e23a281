// The statement reader's delimiters, fields and columns: how lines become rows of fields, and
// which field holds the date, the description and the money.
#include "capture/BankStatementParser.h"

#include "capture/StatementText.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

namespace vorstel {
namespace {

constexpr std::size_t kDelimiterSampleLines = 30;
constexpr std::size_t kShapeRows = 20;
constexpr std::size_t kDirectionSampleRows = 20;

// The gaps between the columns of blank-aligned text.
const Regex& spaceRun() {
    static const Regex regex = Regex::make("\\s{2,}").value();
    return regex;
}

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string cleanField(std::string_view field) { return text::trimmed(statementtext::withoutDoubleQuotes(field)); }

bool isDateHeader(std::string_view c) {
    return contains(c, "date") || contains(c, "when") || c == "day" || c == "time" || contains(c, "posted");
}

bool isDebitHeader(std::string_view c) {
    // "withdraw" also takes the "Withdraw" column of Nepali exports, not only "Withdrawals".
    return contains(c, "debit") || contains(c, "withdraw") || contains(c, "outflow") || c == "dr" ||
           contains(c, "(dr)") || contains(c, "minus") || c == "out" || endsWith(c, " out") ||
           contains(c, "paid out") || contains(c, "spent") || contains(c, "money out");
}

bool isCreditHeader(std::string_view c) {
    return contains(c, "credit") || contains(c, "deposit") || contains(c, "inflow") || c == "cr" ||
           contains(c, "(cr)") || contains(c, "plus") || c == "in" || endsWith(c, " in") || contains(c, "paid in") ||
           contains(c, "received") || contains(c, "money in");
}

// One column naming both directions ("Debit/Credit", "Dr/Cr"): figures or direction words below.
bool isBothDirectionsHeader(std::string_view c) {
    return (isDebitHeader(c) && isCreditHeader(c)) || c == "dr/cr" || c == "cr/dr";
}

bool isAmountHeader(std::string_view c) {
    return c == "amount" || c == "total" || c == "net" || c == "value" || contains(c, "amount") || c == "amt";
}

// How well a header names the description: 1 for words that name the merchant or narrative, 2 for
// words that often name something else (a "Details" column of DEBIT/CREDIT, a reference number),
// 0 for a cell that is no description header.
int descriptionRank(std::string_view c) {
    for (auto word : {"desc", "narrat", "particular", "remark", "payee", "merchant"})
        if (contains(c, word)) return 1;
    for (auto word : {"details", "reference", "memo", "title"})
        if (contains(c, word)) return 2;
    return 0;
}

int distance(const BankStatementParser::Span& a, const BankStatementParser::Span& b) {
    if (a.start < b.end && b.start < a.end) return 0;
    const int starts = std::abs(a.start - b.start);
    const int ends = std::abs(a.end - b.end);
    const int middles = std::abs((a.start + a.end) - (b.start + b.end)) / 2;
    return std::min({starts, ends, middles});
}

}  // namespace

std::optional<TransactionType> BankStatementParser::directionWord(std::string_view cell) {
    const std::string word = statementtext::asciiLowercased(text::trimmed(cell));
    if (word == "debit" || word == "dr") return TransactionType::expense;
    if (word == "credit" || word == "cr") return TransactionType::income;
    return std::nullopt;
}

BankStatementParser::Delimiter BankStatementParser::detectDelimiter(const std::vector<std::string>& lines) {
    const std::size_t sample = std::min(lines.size(), kDelimiterSampleLines);
    // The size of the largest group of lines with one field count, then that field count. Runs of
    // blanks win on more lines only: padded descriptions in a comma file give more fields at them.
    auto score = [&](Delimiter delimiter) {
        std::map<std::size_t, int> linesByFieldCount;
        for (std::size_t i = 0; i < sample; ++i) {
            const std::size_t fields = tokenize(lines[i], delimiter).size();
            if (fields > 2) ++linesByFieldCount[fields];
        }
        std::pair<int, std::size_t> best{0, 0};
        for (const auto& [fields, count] : linesByFieldCount)
            best = std::max(best, std::pair{count, delimiter == Delimiter::spaces ? 0 : fields});
        return best;
    };
    Delimiter best = Delimiter::comma;
    auto bestScore = score(best);
    for (Delimiter candidate : {Delimiter::semicolon, Delimiter::tab, Delimiter::spaces, Delimiter::pipe}) {
        const auto candidateScore = score(candidate);
        if (candidateScore > bestScore) {
            best = candidate;
            bestScore = candidateScore;
        }
    }
    return best;
}

std::vector<std::string> BankStatementParser::tokenize(std::string_view line, Delimiter delimiter) {
    std::vector<std::string> fields;
    switch (delimiter) {
        case Delimiter::comma:
        case Delimiter::semicolon:
        case Delimiter::pipe: {
            const char separator = delimiter == Delimiter::comma ? ',' : delimiter == Delimiter::semicolon ? ';' : '|';
            bool quoted = false;
            std::string field;
            for (char c : line) {
                if (c == '"') {
                    quoted = !quoted;
                } else if (c == separator && !quoted) {
                    fields.push_back(text::trimmed(field));
                    field.clear();
                } else {
                    field.push_back(c);
                }
            }
            fields.push_back(text::trimmed(field));
            break;
        }
        case Delimiter::tab: {
            std::size_t start = 0;
            while (true) {
                const std::size_t end = line.find('\t', start);
                fields.push_back(cleanField(line.substr(start, end == std::string_view::npos ? end : end - start)));
                if (end == std::string_view::npos) break;
                start = end + 1;
            }
            break;
        }
        case Delimiter::spaces: {
            std::size_t start = 0;
            for (const auto& gap : spaceRun().allMatches(line)) {
                if (auto field = cleanField(line.substr(start, gap.offset - start)); !field.empty())
                    fields.push_back(std::move(field));
                start = gap.offset + gap.length;
            }
            if (auto field = cleanField(line.substr(start)); !field.empty()) fields.push_back(std::move(field));
            break;
        }
    }
    return fields;
}

StatementColumnMap BankStatementParser::columnsFromHeader(const std::vector<std::string>& row) {
    StatementColumnMap map;
    int descriptionCandidateRank = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string c = text::lowercased(text::trimmed(row[i]));
        if (contains(c, "balance") || contains(c, "bal.")) continue;  // a running balance is never read
        if (map.date < 0 && isDateHeader(c)) {
            map.date = index;
        } else if (map.direction < 0 && isBothDirectionsHeader(c)) {
            map.direction = index;
        } else if (map.debit < 0 && isDebitHeader(c)) {
            map.debit = index;
        } else if (map.credit < 0 && isCreditHeader(c)) {
            map.credit = index;
        } else if (map.amount < 0 && isAmountHeader(c)) {
            map.amount = index;
        } else if (const int rank = descriptionRank(c);
                   rank > 0 && (descriptionCandidateRank == 0 || rank < descriptionCandidateRank)) {
            // The best-ranked description word wins; of equal ones, the leftmost.
            map.description = index;
            descriptionCandidateRank = rank;
        }
    }
    return map;
}

StatementColumnMap BankStatementParser::settleDirectionColumn(StatementColumnMap map,
                                                              const std::vector<std::vector<std::string>>& rows,
                                                              std::size_t firstBelow) {
    if (map.direction < 0) return map;
    const auto column = static_cast<std::size_t>(map.direction);
    int words = 0;
    int figures = 0;
    const std::size_t end = std::min(rows.size(), firstBelow + kDirectionSampleRows);
    for (std::size_t r = firstBelow; r < end; ++r) {
        if (column >= rows[r].size() || text::isBlank(rows[r][column])) continue;
        if (directionWord(rows[r][column])) {
            ++words;
        } else if (parseMoney(rows[r][column])) {
            ++figures;
        }
    }
    if (words > 0 && words >= figures) return map;
    // Figures, or nothing to tell by: a money column under a money header.
    if (map.amount < 0) map.amount = map.direction;
    map.direction = -1;
    return map;
}

BankStatementParser::ShapeColumns BankStatementParser::columnsByShape(
    const std::vector<std::vector<std::string>>& rows) {
    const std::size_t sample = std::min(rows.size(), kShapeRows);
    for (std::size_t r = 0; r < sample; ++r) {
        const auto& row = rows[r];
        if (row.size() < 3) continue;
        int dateColumn = -1;
        std::vector<bool> isDate(row.size(), false);
        for (std::size_t i = 0; i < row.size(); ++i) {
            isDate[i] = isDateCell(row[i]);
            if (isDate[i] && dateColumn < 0) dateColumn = static_cast<int>(i);
        }
        if (dateColumn < 0) continue;
        std::vector<int> moneyColumns;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (static_cast<int>(i) == dateColumn || isDate[i]) continue;
            if (parseMoney(row[i])) moneyColumns.push_back(static_cast<int>(i));
        }
        if (moneyColumns.empty()) continue;

        StatementColumnMap map;
        map.date = dateColumn;
        std::size_t longest = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int index = static_cast<int>(i);
            if (index == dateColumn || std::find(moneyColumns.begin(), moneyColumns.end(), index) != moneyColumns.end())
                continue;
            const std::size_t length = statementtext::characterCount(row[i]);
            if (length > longest) {
                longest = length;
                map.description = index;
            }
        }
        if (moneyColumns.size() <= 2) {
            map.amount = moneyColumns[0];  // a second figure is taken to be the running balance
        } else {
            map.debit = moneyColumns[0];
            map.credit = moneyColumns[1];
        }
        return {map, static_cast<int>(r)};
    }
    return {};
}

std::vector<BankStatementParser::Span> BankStatementParser::spans(std::string_view line) {
    std::vector<Span> pieces;
    statementtext::Utf16Cursor position(line);
    auto emit = [&](std::size_t begin, std::size_t end) {
        const std::string_view raw = line.substr(begin, end - begin);
        std::string text = cleanField(raw);
        if (text.empty()) return;
        const std::size_t leadingBlanks = raw.find_first_not_of(' ');
        Span span;
        span.start = static_cast<int>(position.unitsAt(begin) + leadingBlanks);
        span.end = span.start + static_cast<int>(statementtext::characterCount(text));
        span.text = std::move(text);
        pieces.push_back(std::move(span));
    };
    std::size_t start = 0;
    for (const auto& gap : spaceRun().allMatches(line)) {
        emit(start, gap.offset);
        start = gap.offset + gap.length;
    }
    emit(start, line.size());
    return pieces;
}

std::vector<std::string> BankStatementParser::alignToHeader(const std::vector<Span>& cells,
                                                            const std::vector<Span>& header) {
    std::vector<std::string> fields(header.size());
    if (header.empty()) return fields;
    for (const auto& cell : cells) {
        std::size_t nearest = 0;
        int nearestDistance = distance(cell, header[0]);
        for (std::size_t h = 1; h < header.size(); ++h) {
            const int d = distance(cell, header[h]);
            if (d < nearestDistance) {
                nearest = h;
                nearestDistance = d;
            }
        }
        if (!fields[nearest].empty()) fields[nearest].push_back(' ');
        fields[nearest] += cell.text;
    }
    return fields;
}

}  // namespace vorstel
