// The statement reader's delimiters, fields and columns: how lines become rows of fields, and
// which field holds the date, the description and the money.
#include "capture/BankStatementParser.h"

#include "capture/StatementText.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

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

bool columnHas(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }
bool columnEndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string cleanField(std::string_view field) { return text::trimmed(statementtext::withoutDoubleQuotes(field)); }

// A header cell's words, lower case, without the currency it names at its end ("In (£)" is "in",
// "Amount AUD" is "amount"); "(Dr)" and "(Cr)" stay.
std::string headerWords(std::string_view cell) {
    static constexpr std::array<std::string_view, 14> kCurrencies{"£",   "$",   "€",   "₹",   "rs",  "rs.", "npr",
                                                                  "gbp", "aud", "usd", "eur", "inr", "nzd", "cad"};
    auto isCurrency = [](std::string_view word) {
        return std::find(kCurrencies.begin(), kCurrencies.end(), word) != kCurrencies.end();
    };
    std::string c = text::lowercased(text::trimmed(cell));
    while (!c.empty()) {
        if (c.back() == ')' || c.back() == ']') {
            const auto open = c.find_last_of(c.back() == ')' ? '(' : '[');
            if (open == std::string::npos ||
                !isCurrency(text::trimmed(std::string_view(c).substr(open + 1, c.size() - open - 2))))
                break;
            c = text::trimmed(std::string_view(c).substr(0, open));
            continue;
        }
        const auto blank = c.find_last_of(' ');
        if (blank == std::string::npos || !isCurrency(std::string_view(c).substr(blank + 1))) break;
        c = text::trimmed(std::string_view(c).substr(0, blank));
    }
    return c;
}

bool isDateHeader(std::string_view c) {
    return columnHas(c, "date") || columnHas(c, "when") || c == "day" || c == "time" || columnHas(c, "posted");
}

bool isDebitHeader(std::string_view c) {
    // "withdraw" also takes the "Withdraw" column of Nepali exports, not only "Withdrawals".
    return columnHas(c, "debit") || columnHas(c, "withdraw") || columnHas(c, "outflow") || c == "dr" ||
           columnHas(c, "(dr)") || columnHas(c, "minus") || c == "out" || columnEndsWith(c, " out") ||
           columnHas(c, "paid out") || columnHas(c, "spent") || columnHas(c, "money out");
}

bool isCreditHeader(std::string_view c) {
    return columnHas(c, "credit") || columnHas(c, "deposit") || columnHas(c, "inflow") || c == "cr" ||
           columnHas(c, "(cr)") || columnHas(c, "plus") || c == "in" || columnEndsWith(c, " in") ||
           columnHas(c, "paid in") || columnHas(c, "received") || columnHas(c, "money in");
}

// One column naming both directions ("Debit/Credit", "Dr/Cr"): figures or direction words below.
bool isBothDirectionsHeader(std::string_view c) {
    return (isDebitHeader(c) && isCreditHeader(c)) || c == "dr/cr" || c == "cr/dr";
}

bool isAmountHeader(std::string_view c) {
    return c == "amount" || c == "total" || c == "net" || c == "value" || columnHas(c, "amount") || c == "amt";
}

// How well a header names the description: 1 for words that name the merchant or narrative, 2 for
// words that often name something else (a "Details" column of DEBIT/CREDIT, a reference number),
// 0 for a cell that is no description header.
int descriptionRank(std::string_view c) {
    for (auto word : {"desc", "narrat", "particular", "remark", "payee", "merchant"})
        if (columnHas(c, word)) return 1;
    for (auto word : {"details", "reference", "memo", "title"})
        if (columnHas(c, word)) return 2;
    return 0;
}

int distance(const BankStatementParser::Span& a, const BankStatementParser::Span& b) {
    if (a.start < b.end && b.start < a.end) return 0;
    const int starts = std::abs(a.start - b.start);
    const int ends = std::abs(a.end - b.end);
    const int middles = std::abs((a.start + a.end) - (b.start + b.end)) / 2;
    return std::min({starts, ends, middles});
}

// A figure with decimals: a point or comma and one or two digits, then at most marks ("12.50 Cr").
const Regex& decimalsAtEnd() {
    static const Regex regex = Regex::make("[.,]\\d{1,2}[^\\d]*$").value();
    return regex;
}

bool isPlaceholder(std::string_view cell) { return text::isBlank(cell) || cell == "-" || cell == "\u2014"; }

// What the rows of a statement without a header hold in one column.
struct ShapeColumnFigures {
    int filled = 0;   // cells that are not blank or a dash
    int figures = 0;  // of them, cells that read as money
    int withDecimals = 0;
    bool wholeOnly = true;                        // every filled cell plain digits: a number, a code or money
    std::vector<std::optional<long long>> cents;  // per row; absent for a blank or unread cell
};

// A column of whole numbers that stay the same (a transaction mode) or count up or down by one (a
// cheque or sequence number) counts things rather than money.
bool countsThings(const ShapeColumnFigures& column) {
    std::vector<long long> values;
    for (const auto& c : column.cents)
        if (c) values.push_back(*c);
    if (values.size() < 3) return false;
    bool constant = true;
    bool up = true;
    bool down = true;
    for (std::size_t i = 1; i < values.size(); ++i) {
        constant = constant && values[i] == values[0];
        up = up && values[i] == values[i - 1] + 100;
        down = down && values[i] == values[i - 1] - 100;
    }
    return constant || up || down;
}

// One reading of the money columns, tried against the running balance.
struct ShapeMoneyReading {
    int amount = -1;  // a signed amount
    int debit = -1;
    int credit = -1;
    bool unsignedAmount = false;  // the amount's size agrees, whichever way
};

long long sizeOf(long long cents) { return cents < 0 ? -cents : cents; }

// Rows whose balance follows from the one before (or, listed newest first, after) by this reading.
int balanceAgreements(const ShapeMoneyReading& reading, const std::vector<ShapeColumnFigures>& columns, int balance,
                      int& testable) {
    const auto& balances = columns[static_cast<std::size_t>(balance)].cents;
    auto at = [&](int column, std::size_t row) -> long long {
        return column < 0 ? 0 : columns[static_cast<std::size_t>(column)].cents[row].value_or(0);
    };
    auto agrees = [&](std::size_t row, long long change) {
        if (reading.amount >= 0) {
            const long long amount = at(reading.amount, row);
            return reading.unsignedAmount ? sizeOf(change) == sizeOf(amount) && amount != 0 : change == amount;
        }
        return change == sizeOf(at(reading.credit, row)) - sizeOf(at(reading.debit, row));
    };
    int forward = 0;
    int backward = 0;
    testable = 0;
    for (std::size_t r = 1; r < balances.size(); ++r) {
        if (!balances[r] || !balances[r - 1]) continue;
        ++testable;
        if (agrees(r, *balances[r] - *balances[r - 1])) ++forward;
        if (agrees(r - 1, *balances[r - 1] - *balances[r])) ++backward;
    }
    return std::max(forward, backward);
}

// The columns of figures in rows without a header, and which of them are the amount, the debit and
// credit, and the running balance.
struct ShapeMoneyRoles {
    StatementColumnMap map;  // only amount, debit and credit are set
    int balance = -1;
    std::set<int> figureColumns;  // every column of figures, counters included
    bool undecided = false;       // a balance to test against, and no reading agrees with it
};

ShapeMoneyRoles shapeMoneyRoles(const std::vector<const std::vector<std::string>*>& data,
                                const std::vector<bool>& skip) {
    ShapeMoneyRoles roles;
    const std::size_t width = skip.size();
    std::vector<ShapeColumnFigures> columns(width);
    for (std::size_t i = 0; i < width; ++i) {
        auto& column = columns[i];
        column.cents.resize(data.size());
        if (skip[i]) continue;
        for (std::size_t r = 0; r < data.size(); ++r) {
            const std::string& cell = (*data[r])[i];
            if (isPlaceholder(cell)) continue;
            ++column.filled;
            column.wholeOnly = column.wholeOnly && statementtext::allAsciiDigits(text::trimmed(cell));
            const auto money = BankStatementParser::parseMoney(cell);
            if (!money) continue;
            ++column.figures;
            if (decimalsAtEnd().firstMatch(cell)) ++column.withDecimals;
            column.cents[r] = std::llround(money->value * 100.0);
        }
    }
    std::vector<int> figures;
    bool anyDecimals = false;
    for (std::size_t i = 0; i < width; ++i) {
        if (columns[i].figures == 0 || columns[i].figures < columns[i].filled) continue;
        figures.push_back(static_cast<int>(i));
        roles.figureColumns.insert(static_cast<int>(i));
        anyDecimals = anyDecimals || columns[i].withDecimals > 0;
    }
    // Numbers that only count are no money.
    std::erase_if(figures, [&](int i) {
        const auto& column = columns[static_cast<std::size_t>(i)];
        return column.wholeOnly && countsThings(column);
    });
    if (figures.empty()) return roles;

    // A column filled on every row may be the running balance: the reading of the others that
    // agrees with it on most rows wins.
    std::optional<ShapeMoneyReading> best;
    int bestAgreements = 0;
    int bestTestable = 0;
    bool tested = false;
    for (auto b = figures.rbegin(); b != figures.rend(); ++b) {
        const auto& balance = columns[static_cast<std::size_t>(*b)];
        if (balance.filled != static_cast<int>(data.size()) ||
            std::adjacent_find(balance.cents.begin(), balance.cents.end(), std::not_equal_to<>()) ==
                balance.cents.end())
            continue;  // a balance is on every row, and moves
        // The money of a reading: the other columns that hold something other than zeros.
        std::vector<int> money;
        for (int i : figures) {
            const auto& cents = columns[static_cast<std::size_t>(i)].cents;
            if (i != *b && std::any_of(cents.begin(), cents.end(), [](const auto& c) { return c.value_or(0) != 0; }))
                money.push_back(i);
        }
        std::vector<ShapeMoneyReading> readings;
        for (int d : money)
            for (int c : money)
                if (c != d) readings.push_back({-1, d, c, false});
        for (int a : money) readings.push_back({a, -1, -1, false});
        for (int a : money) readings.push_back({a, -1, -1, true});
        for (const auto& reading : readings) {
            int testable = 0;
            const int agreements = balanceAgreements(reading, columns, *b, testable);
            if (testable == 0) continue;
            tested = true;
            if (agreements > bestAgreements) {
                best = reading;
                bestAgreements = agreements;
                bestTestable = testable;
                roles.balance = *b;
            }
        }
    }
    if (tested) {
        if (!best || bestAgreements * 2 <= bestTestable) {
            roles.undecided = true;
            roles.balance = -1;
            return roles;
        }
        roles.map.amount = best->amount;
        roles.map.debit = best->debit;
        roles.map.credit = best->credit;
        return roles;
    }

    // Without a balance to agree with, whole numbers beside figures with decimals are no money.
    std::erase_if(figures, [&](int i) { return anyDecimals && columns[static_cast<std::size_t>(i)].wholeOnly; });
    if (figures.empty()) return roles;
    if (figures.size() >= 2) {
        // Two columns never filled on one row are money out and money in, in the order the words
        // beside them suggest (out first when they say nothing).
        const auto& first = columns[static_cast<std::size_t>(figures[0])];
        const auto& second = columns[static_cast<std::size_t>(figures[1])];
        bool apart = true;
        int firstRows = 0;
        int secondRows = 0;
        int firstIsOut = 0;
        for (std::size_t r = 0; r < data.size(); ++r) {
            const bool inFirst = first.cents[r].value_or(0) != 0;
            const bool inSecond = second.cents[r].value_or(0) != 0;
            apart = apart && !(inFirst && inSecond);
            firstRows += inFirst ? 1 : 0;
            secondRows += inSecond ? 1 : 0;
            if (!inFirst && !inSecond) continue;
            std::string words;
            for (std::size_t i = 0; i < width; ++i)
                if (!skip[i] && !roles.figureColumns.contains(static_cast<int>(i))) words += " " + (*data[r])[i];
            const auto wording = BankStatementParser::directionFromWording(words);
            if (!wording) continue;
            firstIsOut += (*wording == TransactionType::expense) == inFirst ? 1 : -1;
        }
        if (apart && firstRows > 0 && secondRows > 0) {
            roles.map.debit = firstIsOut >= 0 ? figures[0] : figures[1];
            roles.map.credit = firstIsOut >= 0 ? figures[1] : figures[0];
            return roles;
        }
        if (figures.size() >= 3) {
            roles.map.debit = figures[0];
            roles.map.credit = figures[1];
            return roles;
        }
    }
    roles.map.amount = figures[0];  // a second figure is taken to be the running balance
    return roles;
}

}  // namespace

std::optional<TransactionType> BankStatementParser::directionWord(std::string_view cell) {
    const std::string word = statementtext::asciiLowercased(text::trimmed(cell));
    if (word == "debit" || word == "dr") return TransactionType::expense;
    if (word == "credit" || word == "cr") return TransactionType::income;
    return std::nullopt;
}

BankStatementParser::Delimiter BankStatementParser::detectDelimiter(const std::vector<std::string_view>& lines) {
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
        const std::string c = headerWords(row[i]);
        if (columnHas(c, "balance") || columnHas(c, "bal.")) continue;  // a running balance is never read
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

int BankStatementParser::balanceColumnOfHeader(const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        const std::string c = headerWords(row[i]);
        if ((columnHas(c, "balance") || columnHas(c, "bal.")) && !columnHas(c, "available")) return static_cast<int>(i);
    }
    return -1;
}

int BankStatementParser::balanceColumnOfRows(const StatementRows& rows, std::size_t firstData,
                                             const StatementColumnMap& map) {
    if (firstData >= rows.size() || map.date < 0) return -1;
    const std::size_t width = rows[firstData].size();
    if (static_cast<std::size_t>(map.date) >= width) return -1;
    std::vector<const std::vector<std::string>*> data;
    for (std::size_t r = firstData; r < rows.size() && data.size() < kShapeRows; ++r)
        if (rows[r].size() == width) data.push_back(&rows[r]);
    std::vector<bool> skip(width, false);
    skip[static_cast<std::size_t>(map.date)] = true;
    const int balance = shapeMoneyRoles(data, skip).balance;
    const bool inMap = balance == map.amount || balance == map.debit || balance == map.credit ||
                       balance == map.description || balance == map.direction;
    return inMap ? -1 : balance;
}

StatementColumnMap BankStatementParser::settleMissingDirection(StatementColumnMap map, const StatementRows& rows,
                                                               std::size_t firstBelow, int balanceColumn) {
    if (map.amount >= 0 || (map.debit >= 0) == (map.credit >= 0)) return map;
    const int known = map.debit >= 0 ? map.debit : map.credit;
    const std::size_t end = std::min(rows.size(), firstBelow + kDirectionSampleRows);
    auto filled = [](const std::vector<std::string>& row, int column) {
        if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return false;
        const auto money = parseMoney(row[static_cast<std::size_t>(column)]);
        return money && money->value != 0;
    };
    // Another column holding figures only on the rows where the named one is empty is the other
    // direction: the first such column, nearest the named one.
    std::vector<int> candidates;
    for (int c = 0; c < static_cast<int>(end > firstBelow ? rows[firstBelow].size() : 0); ++c)
        if (c != known && c != map.date && c != map.description && c != map.direction && c != balanceColumn)
            candidates.push_back(c);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [known](int a, int b) { return std::abs(a - known) < std::abs(b - known); });
    for (int c : candidates) {
        int figures = 0;
        bool fits = true;
        for (std::size_t r = firstBelow; r < end && fits; ++r) {
            const auto& row = rows[r];
            if (static_cast<std::size_t>(c) >= row.size()) continue;
            const std::string& cell = row[static_cast<std::size_t>(c)];
            if (isPlaceholder(cell)) continue;
            const auto money = parseMoney(cell);
            fits = money && !(money->value != 0 && filled(row, known)) &&
                   !statementtext::allAsciiDigits(text::trimmed(cell));
            if (money && money->value != 0) ++figures;
        }
        if (!fits || figures == 0) continue;
        (map.debit >= 0 ? map.credit : map.debit) = c;
        return map;
    }
    return map;
}

StatementColumnMap BankStatementParser::settleDirectionColumn(StatementColumnMap map, const StatementRows& rows,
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

BankStatementParser::ShapeColumns BankStatementParser::columnsByShape(const StatementRows& rows) {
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
        const bool anyFigure = [&] {
            for (std::size_t i = 0; i < row.size(); ++i)
                if (!isDate[i] && parseMoney(row[i])) return true;
            return false;
        }();
        if (!anyFigure) continue;

        // The rows shaped like this one: as many cells, a date in the same place.
        std::vector<const std::vector<std::string>*> data;
        for (std::size_t s = r; s < rows.size() && data.size() < kShapeRows; ++s)
            if (rows[s].size() == row.size() && isDateCell(rows[s][static_cast<std::size_t>(dateColumn)]))
                data.push_back(&rows[s]);
        std::vector<bool> skip(isDate);
        skip[static_cast<std::size_t>(dateColumn)] = true;
        auto roles = shapeMoneyRoles(data, skip);
        if (!roles.map.hasMoney() && !roles.undecided) continue;

        StatementColumnMap map = roles.map;
        map.date = dateColumn;
        // The description: of the other cells, the column with the most text over the rows.
        std::size_t longest = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int index = static_cast<int>(i);
            if (index == dateColumn || roles.figureColumns.contains(index)) continue;
            std::size_t length = 0;
            for (const auto* cells : data) length += statementtext::characterCount((*cells)[i]);
            if (length > longest) {
                longest = length;
                map.description = index;
            }
        }
        if (roles.undecided) {
            // Figures that no reading of the columns makes agree with the running balance: the
            // person or the model maps them rather than a guess.
            map.amount = map.debit = map.credit = -1;
        }
        return {map, static_cast<int>(r), roles.balance};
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
