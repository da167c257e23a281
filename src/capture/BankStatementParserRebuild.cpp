// The statement reader's rebuild of collapsed PDF rows. Text taken from a PDF statement often loses
// its columns: each line is a date, the description and a run of figures, with debit and credit
// merged. The rebuild reads the figures from the end of each line, decides whether the statement
// prints a running balance, and works out directions (and amounts it could not read) from it.
//
// Every figure here has exactly two decimals, so the walk works in whole cents: two amounts agree
// when they differ by at most one cent, and a balance moved when it changed by a cent or more.
#include "capture/BankStatementParser.h"

#include "capture/StatementText.h"
#include "kit/Regex.h"

#include <cstdlib>

namespace vorstel {
namespace {

constexpr std::size_t kMaxFigures = 3;
constexpr long long kAgreementCents = 1;

// A figure with a few stray characters glued to it ("12.5O", "1,234.56*"): a figure the PDF text
// damaged, with no value.
const Regex& brokenFigure() {
    static const Regex regex = Regex::make("^[\\(\\-]?[\\d,]+\\.\\d{0,2}[^\\d\\s,.)]{1,3}\\)?$").value();
    return regex;
}

const Regex& openingBalance() {
    static const Regex regex = Regex::make("(?i)opening balance[^\\d]{0,80}[\\d,]+\\.\\d{2}").value();
    return regex;
}

struct Figure {
    std::string raw;
    std::optional<long long> cents;   // absent for a broken figure
    std::optional<bool> explicitOut;  // true out, false in, absent unmarked
};

struct DatedLine {
    std::string date;
    std::vector<std::string> words;
    std::vector<Figure> figures;  // left to right, at most three
};

struct Row {
    std::string date;
    std::string description;
    std::optional<long long> amount;  // cents, never negative
    std::optional<bool> out;          // absent while undecided
    std::optional<long long> balance;
    std::optional<std::string_view> note;
};

bool agrees(long long a, long long b) { return std::llabs(a - b) <= kAgreementCents; }

std::optional<long long> plus(long long a, long long b) {
    long long sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) {
        if (!text.empty()) text.push_back(' ');
        text += word;
    }
    return text;
}

std::optional<long long> readOpeningBalance(const std::vector<std::string_view>& lines) {
    std::string all;
    for (const auto& line : lines) {
        if (!all.empty()) all.push_back(' ');
        all += line;
    }
    const auto match = openingBalance().firstMatch(all);
    if (!match) return std::nullopt;
    // The last run of digits, commas and points in the match is the figure.
    const std::string& text = match->text;
    std::size_t end = text.size();
    auto isFigureCharacter = [](char c) { return statementtext::isAsciiDigit(c) || c == ',' || c == '.'; };
    while (end > 0 && !isFigureCharacter(text[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && isFigureCharacter(text[begin - 1])) --begin;
    std::string figure = text.substr(begin, end - begin);
    std::erase(figure, ',');
    const std::size_t point = figure.find('.');
    if (point == std::string::npos || figure.size() - point != 3 ||
        !statementtext::allAsciiDigits(figure.substr(0, point)) ||
        !statementtext::allAsciiDigits(figure.substr(point + 1)) || point > 13)
        return std::nullopt;
    return std::stoll(figure.substr(0, point)) * 100 + std::stoll(figure.substr(point + 1));
}

}  // namespace

std::optional<BankStatementParser::RebuiltStatement> BankStatementParser::tabulateCollapsedRows(
    const std::vector<std::string_view>& lines) {
    RebuiltStatement rebuilt;
    std::vector<std::string> unreadWithoutFigures;  // step order: these come first in `unreadable`
    std::vector<DatedLine> dated;

    for (const auto& line : lines) {
        const auto pieces = statementtext::splitAtSpaces(line);
        std::vector<std::string> words(pieces.begin(), pieces.end());
        if (words.empty()) continue;

        DatedLine entry;
        std::size_t first = 0;
        if (parseDateParts(words[0])) {
            entry.date = words[0];
            first = 1;
        } else if (words.size() >= 4 && parseDateParts(words[0] + " " + words[1] + " " + words[2])) {
            entry.date = words[0] + " " + words[1] + " " + words[2];
            first = 3;
        } else {
            continue;  // headings, footers and other undated lines
        }

        std::size_t last = words.size();
        std::vector<Figure> figures;
        while (last > first && figures.size() < kMaxFigures) {
            const std::string& word = words[last - 1];
            if (auto reading = moneyValue(word)) {
                figures.insert(figures.begin(), Figure{word, reading->cents, reading->explicitOut});
            } else if (brokenFigure().matches(word)) {
                figures.insert(figures.begin(), Figure{word, std::nullopt, std::nullopt});
            } else {
                break;
            }
            --last;
        }
        entry.words.assign(words.begin() + static_cast<std::ptrdiff_t>(first),
                           words.begin() + static_cast<std::ptrdiff_t>(last));
        entry.figures = std::move(figures);
        if (entry.words.empty() || entry.figures.empty()) {
            unreadWithoutFigures.emplace_back(line);
            continue;
        }
        dated.push_back(std::move(entry));
    }
    if (dated.size() < 2) return std::nullopt;

    std::size_t withTwoFigures = 0;
    for (const auto& line : dated)
        if (line.figures.size() >= 2) ++withTwoFigures;
    const bool balanceMode = withTwoFigures * 10 >= dated.size() * 6;
    const std::size_t needed = balanceMode ? 2 : 1;

    std::vector<std::string> unreadShort;
    std::vector<Row> rows;
    for (auto& line : dated) {
        if (line.figures.size() < needed) {
            unreadShort.push_back(line.date + " " + joined(line.words));
            continue;
        }
        while (line.figures.size() > needed) {
            const Figure dropped = line.figures.front();
            line.figures.erase(line.figures.begin());
            if (!dropped.cents) line.words.push_back(dropped.raw);  // damaged text stays with the words
        }
        Row row;
        row.date = line.date;
        row.description = joined(line.words);
        row.amount = line.figures[0].cents;
        if (row.amount) row.out = line.figures[0].explicitOut;
        if (balanceMode) {
            // An overdrawn balance ("-14.50", "(14.50)", "14.50DR") is below zero: read without
            // its sign, every movement below zero would seem to go the other way.
            const Figure& balance = line.figures[1];
            row.balance = balance.cents;
            if (row.balance && balance.explicitOut == true) row.balance = -*row.balance;
        }
        rows.push_back(std::move(row));
    }
    if (rows.size() < 2) return std::nullopt;

    const auto opening = readOpeningBalance(lines);
    bool someMarkedOut = false;
    for (const auto& row : rows)
        if (row.out == true) someMarkedOut = true;

    if (balanceMode) {
        // Statements listed newest first agree with the balances read backwards.
        int forward = 0;
        int backward = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            if (!row.amount || !row.balance) continue;
            if (i > 0 && rows[i - 1].balance && agrees(std::llabs(*row.balance - *rows[i - 1].balance), *row.amount))
                ++forward;
            if (i + 1 < rows.size() && rows[i + 1].balance &&
                agrees(std::llabs(*row.balance - *rows[i + 1].balance), *row.amount))
                ++backward;
        }
        std::vector<std::size_t> order(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) order[i] = forward >= backward ? i : rows.size() - 1 - i;

        std::optional<long long> previous = opening;
        for (std::size_t k = 0; k < order.size(); ++k) {
            Row& row = rows[order[k]];
            if (row.amount) {
                if (!row.out && row.balance && previous && agrees(std::llabs(*row.balance - *previous), *row.amount)) {
                    row.out = *row.balance < *previous;
                } else if (!row.balance && previous) {
                    if (row.out) {
                        row.balance = plus(*previous, *row.out ? -*row.amount : *row.amount);
                    } else if (k + 1 < order.size()) {
                        const Row& next = rows[order[k + 1]];
                        if (next.amount && next.balance) {
                            const auto ifOut = plus(*previous, -*row.amount);
                            const auto ifIn = plus(*previous, *row.amount);
                            const bool outFits = ifOut && agrees(std::llabs(*next.balance - *ifOut), *next.amount);
                            const bool inFits = ifIn && agrees(std::llabs(*next.balance - *ifIn), *next.amount);
                            if (outFits != inFits) {
                                row.out = outFits;
                                row.note = kDirectionFromNextBalanceNote;
                                row.balance = outFits ? ifOut : ifIn;
                            }
                        }
                    }
                }
            } else if (row.balance && previous && *row.balance != *previous) {
                row.amount = std::llabs(*row.balance - *previous);
                row.out = *row.balance < *previous;
                row.note = kAmountFromBalancesNote;
            }
            previous = row.balance;
        }
    }

    std::vector<std::string> unreadWithoutAmount;
    std::vector<Row> kept;
    for (auto& row : rows) {
        if (!row.amount) {
            unreadWithoutAmount.push_back(row.date + " " + row.description);
        } else {
            kept.push_back(std::move(row));
        }
    }
    if (kept.empty()) return std::nullopt;

    rebuilt.text = "Date\tDescription\tAmount";
    for (auto& row : kept) {
        if (someMarkedOut && !row.out) row.out = false;
        const bool in = row.out == false;
        std::string tableLine =
            row.date + "\t" + row.description + "\t" + (in ? "+" : "-") + statementtext::centsText(*row.amount);
        if (!row.out) {
            rebuilt.unsure[tableLine] = std::string(kUndecidedDirectionNote);
        } else if (row.note) {
            rebuilt.unsure[tableLine] = std::string(*row.note);
        }
        rebuilt.text += "\n" + tableLine;
    }
    rebuilt.unreadable = std::move(unreadWithoutFigures);
    rebuilt.unreadable.insert(rebuilt.unreadable.end(), unreadShort.begin(), unreadShort.end());
    rebuilt.unreadable.insert(rebuilt.unreadable.end(), unreadWithoutAmount.begin(), unreadWithoutAmount.end());
    return rebuilt;
}

}  // namespace vorstel
