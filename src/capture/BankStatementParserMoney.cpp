// The statement reader's amount, direction and merchant-name rules.
#include "capture/BankStatementParser.h"

#include "capture/StatementText.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace vorstel {
namespace {

using statementtext::allAsciiDigits;
using statementtext::isAsciiDigit;

// Removed wherever they stand in an amount cell, in this order, ignoring case.
constexpr std::array<std::string_view, 17> kCurrencyMarks{"NPR", "NRs", "Rs.", "Rs", "रू", "AUD", "USD", "GBP", "EUR",
                                                          "INR", "A$",  "US$", "$",  "£", "€",   "₹",   "¥"};

// Looked for as plain substrings of lowercased text, so every entry must be lower case. The blanks
// around " cr " keep it from matching letters inside a word, and also mean it needs a blank on
// both sides to count.
constexpr std::array<std::string_view, 15> kMoneyInWords{
    "payout",       "deposit",       "customer payment", "client payment", "salary", "settlement", "refund", "received",
    "payment from", "transfer from", "interest paid",    "dividend",       "cr-",    " cr ",       "credit"};

constexpr std::array<std::string_view, 18> kMoneyOutWords{
    "payment to",  "purchase",   "fee",  "withdrawal", "atm", "pos ", "eftpos", "direct debit", "bpay", "transfer to",
    "qr merchant", "connectips", "bill", "charge",     "dr-", " dr ", "debit",  "subscription"};

constexpr std::array<std::string_view, 6> kOwnTransferPhrases{
    "internal transfer", "own account", "transfer to savings", "transfer from savings", "to own", "self transfer"};

constexpr std::array<std::string_view, 3> kTransferWords{"transfer", "tfr", "xfer"};

template <std::size_t N>
bool containsAny(std::string_view text, const std::array<std::string_view, N>& words) {
    for (auto word : words)
        if (text.find(word) != std::string_view::npos) return true;
    return false;
}

// A leading Dr or Cr before a figure, and a trailing one after a digit, point or parenthesis.
const Regex& leadingMarker() {
    // The lookahead demands a figure without taking it into the match, so erasing the match from
    // "Cr 500" removes "Cr " and leaves "500". A word that merely starts with these letters, such
    // as "Credit", does not match.
    static const Regex regex = Regex::make("^(?i)(dr|cr)\\s*(?=[\\d(\\-+$£€₹¥])").value();
    return regex;
}
const Regex& trailingMarker() {
    static const Regex regex = Regex::make("(?i)(?<=[\\d.)])\\s*(dr|cr)$").value();
    return regex;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool moneyEndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Every occurrence of `mark`, compared with ASCII letters in either case, taken out left to right.
// A mark that is not ASCII starts with a lead byte, so it can only match where a character starts.
std::string withoutMark(std::string_view text, std::string_view mark) {
    // Lowercasing ASCII letters keeps the byte length, so index i means the same place in `lower`
    // as in `text`, and the copied bytes keep their own case.
    const std::string lower = statementtext::asciiLowercased(text);
    const std::string lowerMark = statementtext::asciiLowercased(mark);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (lower.compare(i, lowerMark.size(), lowerMark) == 0) {
            i += lowerMark.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Blanks, tabs and the no-break spaces that group digits in some locales.
std::string withoutBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            // A no-break space is two bytes in UTF-8 and the narrow one three; skipping fewer
            // would leave stray bytes that make the figure unreadable.
            ++i;
        } else if (text.compare(i, 2, "\u00A0") == 0) {
            i += 2;
        } else if (text.compare(i, 3, "\u202F") == 0) {
            i += 3;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// A decimal comma: digits, optionally grouped by points in threes, a comma and one or two decimals
// ("1.234,56", "1234,56", "12,5"). A plain "1,234" is a thousands separator.
bool hasDecimalComma(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    if (i == 0) return false;
    // The bound i + 4 keeps the three digit tests inside the text. For "1.234,56" the first loop
    // stops at 1, this one moves to 5, and the comma there is followed by "56". In "1,234.56" what
    // follows the comma is "234.56", too long for decimals, so the comma groups thousands.
    while (i + 4 <= text.size() && text[i] == '.' && isAsciiDigit(text[i + 1]) && isAsciiDigit(text[i + 2]) &&
           isAsciiDigit(text[i + 3]))
        i += 4;
    if (i >= text.size() || text[i] != ',') return false;
    const std::string_view decimals = text.substr(i + 1);
    return (decimals.size() == 1 || decimals.size() == 2) && allAsciiDigits(decimals);
}

// Amounts beyond whole cents a double holds exactly are not money of a statement.
bool holdsAsCents(double size) {
    return std::isfinite(size) && size * 100.0 <= static_cast<double>(kLargestExactCents);
}

// "123" or "123.45…": digits with an optional point and more digits.
std::optional<double> plainFigure(std::string_view text) {
    // Without a point, substr takes the whole text. With two points, as in "15.03.24", the part
    // after the first still holds a point, so the text is refused.
    const std::size_t point = text.find('.');
    if (!allAsciiDigits(text.substr(0, point))) return std::nullopt;
    if (point != std::string_view::npos && !allAsciiDigits(text.substr(point + 1))) return std::nullopt;
    auto value = numbertext::parseDecimal(text);
    if (!value || !holdsAsCents(*value)) return std::nullopt;
    return value;
}

}  // namespace

// Peels the cell layer by layer: parentheses, Dr/Cr marker, currency marks, blanks, one sign,
// separators. Whatever is left must be a plain figure, so any other text in the cell makes it no
// money. "(1,234.50)" gives -1234.5 with isExplicit set; "1,234.50" gives 1234.5 without it.
std::optional<BankStatementParser::Money> BankStatementParser::parseMoney(std::string_view text) {
    std::string cell = text::trimmed(text);
    if (cell.empty() || cell == "-" || cell == "—") return std::nullopt;
    bool negative = false;
    bool isExplicit = false;

    if (cell.size() >= 2 && cell.front() == '(' && cell.back() == ')') {
        cell = cell.substr(1, cell.size() - 2);
        negative = true;
        isExplicit = true;
    }

    // Only a cell holding a d or a c can carry a Dr/Cr marker.
    if (cell.find_first_of("dDcC") != std::string::npos) {
        auto marker = leadingMarker().firstMatch(cell);
        if (!marker) marker = trailingMarker().firstMatch(cell);
        if (marker) {
            // Replaces what the parentheses said instead of adding to it: "(500 Cr)" comes out as
            // +500. A minus sign found further down still turns the figure negative.
            negative = statementtext::asciiLowercased(marker->text).find("dr") != std::string::npos;
            isExplicit = true;
            cell.erase(marker->offset, marker->length);
        }
    }

    // The order of the list matters: "Rs." goes before "Rs", or "Rs.500" would keep a stray point,
    // and "A$" before "$", or the letter A would stay behind.
    for (auto mark : kCurrencyMarks) cell = withoutMark(cell, mark);
    cell = withoutBlanks(cell);

    // Signs are looked for only after marks and blanks are gone, so "-$50", "$-50" and "- 50" read
    // alike. Just one sign is taken off; a second one stays and makes the figure unreadable.
    if (startsWith(cell, "-")) {
        cell.erase(0, 1);
        negative = isExplicit = true;
    } else if (startsWith(cell, "\u2212")) {
        // The minus sign U+2212 takes three bytes in UTF-8.
        cell.erase(0, 3);
        negative = isExplicit = true;
    } else if (moneyEndsWith(cell, "-")) {
        cell.pop_back();
        negative = isExplicit = true;
    } else if (startsWith(cell, "+")) {
        // A plus makes the amount explicit but leaves `negative` as it was, so "(+5)" stays -5.
        cell.erase(0, 1);
        isExplicit = true;
    }

    if (hasDecimalComma(cell)) {
        std::string plain;
        for (char c : cell) {
            if (c == '.') continue;
            plain.push_back(c == ',' ? '.' : c);
        }
        cell = std::move(plain);
    } else {
        // Commas go wherever they stand, which lets both "1,234,567" and the lakh grouping
        // "12,34,567" through.
        std::erase(cell, ',');
    }

    const auto figure = plainFigure(cell);
    if (!figure) return std::nullopt;
    return Money{negative ? -*figure : *figure, isExplicit};
}

// A stricter reading than parseMoney: blanks and currency marks other than "$" are not removed,
// and two decimals are required. The cents carry no sign; direction is in explicitOut, which stays
// empty when nothing marks it. "1,234.50CR" gives 123450 cents and explicitOut false.
std::optional<BankStatementParser::FigureReading> BankStatementParser::moneyValue(std::string_view text) {
    std::string figure(text);
    std::optional<bool> explicitOut;
    if (figure.size() >= 2) {
        const std::string marker = statementtext::asciiLowercased(figure.substr(figure.size() - 2));
        if (marker == "cr" || marker == "dr") {
            explicitOut = marker == "dr";
            figure.resize(figure.size() - 2);
        }
    }
    // Parentheses or a minus inside a marked figure override the marker, so "(5.00)CR" counts as
    // out.
    if (figure.size() >= 2 && figure.front() == '(' && figure.back() == ')') {
        figure = figure.substr(1, figure.size() - 2);
        explicitOut = true;
    }
    if (startsWith(figure, "-")) {
        figure.erase(0, 1);
        explicitOut = true;
    }
    std::erase(figure, '$');
    std::erase(figure, ',');

    // Exactly two decimals, read straight into cents.
    const std::size_t point = figure.find('.');
    // The point and two decimals make three characters: "12.50" passes, "12.5" and "12" do not.
    if (point == std::string::npos || figure.size() - point != 3) return std::nullopt;
    const std::string_view whole = std::string_view(figure).substr(0, point);
    const std::string_view decimals = std::string_view(figure).substr(point + 1);
    if (!allAsciiDigits(whole) || !allAsciiDigits(decimals)) return std::nullopt;
    long long cents = 0;
    for (char c : whole) {
        cents = cents * 10 + (c - '0');
        // Checked at each digit, so a long run of digits is refused before the multiplication can
        // overflow.
        if (cents > kLargestExactCents / 100) return std::nullopt;
    }
    cents = cents * 100 + (decimals[0] - '0') * 10 + (decimals[1] - '0');
    return FigureReading{cents, explicitOut};
}

BankStatementParser::AmountSigns BankStatementParser::amountSigns(
    const std::vector<std::pair<std::string_view, std::string_view>>& amounts, bool card) {
    AmountMarks marks;
    for (const auto& [cell, description] : amounts) marks.add(cell, description);
    return marks.signs(card);
}

// Tallies evidence on what a minus means. paymentsMarked_ grows when a minus row is worded as
// income or an unmarked row as expense; purchasesMarked_ grows in the two opposite cases. Rows
// whose wording gives no direction count only by sign, and zero or unreadable amounts not at all.
void BankStatementParser::AmountMarks::add(std::string_view cell, std::string_view description) {
    const auto money = parseMoney(cell);
    if (!money || money->value == 0) return;
    const auto wording = directionFromWording(description);
    if (money->value < 0) {
        ++minus_;
        if (wording) ++(*wording == TransactionType::income ? paymentsMarked_ : purchasesMarked_);
    } else if (money->isExplicit) {
        ++plus_;
    } else {
        ++unmarked_;
        if (wording) ++(*wording == TransactionType::expense ? paymentsMarked_ : purchasesMarked_);
    }
}

BankStatementParser::AmountSigns BankStatementParser::AmountMarks::signs(bool card) const {
    if (plus_ == 0 && minus_ == 0) return {};
    if (minus_ == 0) return {TransactionType::expense, false};
    // On a card statement without any plus, the wording decides what a minus marks. On a tie the
    // rarer sign is taken as the payments: 2 minus rows against 10 unmarked ones pass, 5 against 5
    // do not and fall through to the last return.
    if (plus_ == 0 && card &&
        (paymentsMarked_ > purchasesMarked_ || (paymentsMarked_ == purchasesMarked_ && minus_ < unmarked_)))
        return {TransactionType::expense, true};
    return {TransactionType::income, false};
}

// One matching line is enough. The \b after "no" lets "card no" match but not "card not present".
bool BankStatementParser::looksLikeCardStatement(const std::vector<std::string_view>& lines) {
    static const Regex card = Regex::make(
                                  "(?i)\\b(credit ?card|card ?(number|no\\b|holder|member)|cardholder|"
                                  "card ending|statement balance|minimum payment)")
                                  .value();
    for (const auto& line : lines)
        if (card.firstMatch(line)) return true;
    return false;
}

std::optional<TransactionType> BankStatementParser::directionFromWording(std::string_view text) {
    const std::string lower = text::lowercased(text);
    const bool in = containsAny(lower, kMoneyInWords);
    const bool out = containsAny(lower, kMoneyOutWords);
    // Words of both directions cancel out, just as no words at all do: "refund of fee" holds one
    // of each and gives nothing.
    if (in == out) return std::nullopt;
    return in ? TransactionType::income : TransactionType::expense;
}

// A phrase from kOwnTransferPhrases settles it alone. Otherwise the text needs both a transfer
// word and the name of one of the accounts, because "transfer" by itself may go to anyone.
bool BankStatementParser::looksLikeOwnTransfer(std::string_view text, const std::vector<std::string>& accountNames) {
    const std::string lower = text::lowercased(text);
    if (containsAny(lower, kOwnTransferPhrases)) return true;
    if (!containsAny(lower, kTransferWords)) return false;
    for (const auto& name : accountNames) {
        // Very short names turn up inside unrelated words, and an empty name would be found in
        // every text.
        if (statementtext::characterCount(name) < 4) continue;
        if (lower.find(text::lowercased(name)) != std::string::npos) return true;
    }
    return false;
}

}  // namespace vorstel
