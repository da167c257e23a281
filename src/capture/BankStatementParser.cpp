// The statement parse: the driver that runs the stages in order, turns each data row into an entry
// or a skipped line, marks duplicates against the books and checks the printed totals.
#include "capture/BankStatementParser.h"

#include "capture/StatementText.h"
#include "engines/BikramSambat.h"
#include "engines/TaxEngine.h"
#include "engines/TaxOffice.h"
#include "kit/Money.h"
#include "kit/Regex.h"
#include "kit/Text.h"
#include "model/ChartOfAccounts.h"
#include "model/TaxOfficeCategory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace vorstel {
namespace {

constexpr std::size_t kHeaderSearchRows = 20;
constexpr std::size_t kSampleRows = 5;
constexpr std::size_t kUnreadableLinesShown = 3;

// Words taken out of a refund's title before asking what it refunds.
const Regex& refundWords() {
    static const Regex regex = Regex::make("(?i)\\b(refund|reimbursement|cashback|expense)\\b").value();
    return regex;
}

// The statement's lines: split at every line break (LF, VT, FF, CR, NEL, LS, PS), each trimmed of
// white space but not of tabs (an empty first or last field of tab-separated text keeps its
// place), blank ones dropped. A byte-order mark at the very start is not part of the first line.
// Pieces of `text`.
std::vector<std::string_view> statementLines(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines = statementtext::splitAtLineBreaks(text);
    std::size_t kept = 0;
    for (const std::string_view piece : lines)
        if (!text::isBlank(piece)) lines[kept++] = statementtext::trimmedKeepingTabs(piece);
    lines.resize(kept);
    return lines;
}

// What one data row gives: an entry, or the reason it gave none.
struct RowAmount {
    double size = 0;
    TransactionType type = TransactionType::expense;
    bool unsignedInUnsignedFile = false;  // no sign, mark or wording, and no row of the file is signed
    bool wordingDisagrees = false;        // unmarked in a marked file, and its words say the other way
};

// Whether `words` stand in `line` as whole words (ASCII letters in either case): "Sq" in
// "SQ *BLUE GUM", not "Bp" in "BPAY".
bool namesWholeWords(std::string_view line, std::string_view words) {
    if (words.empty() || words.size() > line.size()) return false;
    const auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const std::string lowerLine = statementtext::asciiLowercased(line);
    const std::string lowerWords = statementtext::asciiLowercased(words);
    for (std::size_t at = lowerLine.find(lowerWords); at != std::string::npos;
         at = lowerLine.find(lowerWords, at + 1)) {
        const std::size_t end = at + lowerWords.size();
        if ((at == 0 || !isWordCharacter(lowerLine[at - 1])) &&
            (end == lowerLine.size() || !isWordCharacter(lowerLine[end])))
            return true;
    }
    return false;
}

// Existing entries grouped by direction, whole cents and day, in store order, so a statement row
// finds its possible duplicates without walking the books.
class DuplicateIndex {
public:
    DuplicateIndex(const NewestFirstView<Transaction>& existing, const Calendar& calendar, Date earliest, Date latest)
        : existing_(existing), calendar_(calendar), claimed_(existing.size(), false) {
        // Two days either side covers every zone's idea of the same day.
        const Date from = earliest.addingSeconds(-2 * 86400.0);
        const Date to = latest.addingSeconds(2 * 86400.0);
        std::size_t i = 0;
        for (auto at = existing.begin(); at != existing.end(); ++at, ++i) {
            const Transaction& entry = *at;
            if (entry.date < from || entry.date > to) continue;
            const auto cents = statementtext::wholeCents(entry.amount);
            if (!cents) continue;
            byKey_[key(entry.type, *cents, entry.date)].push_back(i);
        }
    }

    // Claims the first unclaimed entry that this row duplicates; each entry answers one row only,
    // so two real purchases of the same size on one day stay two entries against one recorded.
    bool claim(const ParsedBankTransaction& row) {
        const auto cents = statementtext::wholeCents(row.amount);
        if (!cents) return false;
        const auto found = byKey_.find(key(row.type, *cents, row.date));
        if (found == byKey_.end()) return false;
        for (std::size_t i : found->second) {
            if (claimed_[i]) continue;
            const std::string_view title = existing_[i].title;
            // An entry imported before titles were cleaned up as they are now still names words of
            // the line.
            if (!text::containsIgnoringCase(title, row.title) && !text::containsIgnoringCase(row.title, title) &&
                !namesWholeWords(row.rawLine, title))
                continue;
            claimed_[i] = true;
            return true;
        }
        return false;
    }

private:
    struct Key {
        bool income;
        long long cents;
        int day;  // year, month and day packed
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<long long>()(k.cents) * 31 + static_cast<std::size_t>(k.day) * 2 + (k.income ? 1 : 0);
        }
    };

    Key key(TransactionType type, long long cents, Date date) const {
        const auto parts = calendar_.components(date);
        return {type == TransactionType::income, cents, (parts.year * 13 + parts.month) * 32 + parts.day};
    }

    const NewestFirstView<Transaction>& existing_;
    const Calendar& calendar_;
    std::vector<bool> claimed_;
    std::unordered_map<Key, std::vector<std::size_t>, KeyHash> byKey_;
};

// Rows whose running balance does not follow are marked for a look, over the weaker doubts.
void flagBrokenBalances(StatementParseResult& result) {
    if (!result.check) return;
    for (const std::size_t at : result.check->rowsThatBreak) {
        if (at >= result.transactions.size()) continue;
        ParsedBankTransaction& entry = result.transactions[at];
        const bool weaker = !entry.needsReview || entry.reviewReason == BankStatementParser::kUnknownCategoryReason ||
                            entry.reviewReason == BankStatementParser::kNoSignReason;
        if (!weaker) continue;
        entry.needsReview = true;
        entry.reviewReason = std::string(BankStatementParser::kBalanceBreaksNote);
    }
}

// A row's amount size and running balance in whole cents, where both cells read.
using AmountAndBalance = std::optional<std::pair<long long, long long>>;

AmountAndBalance amountAndBalance(const std::vector<std::string>& row, int amountColumn, int balanceColumn) {
    if (static_cast<std::size_t>(std::max(amountColumn, balanceColumn)) >= row.size()) return std::nullopt;
    const auto amount = BankStatementParser::parseMoney(row[static_cast<std::size_t>(amountColumn)]);
    const auto balance = BankStatementParser::parseMoney(row[static_cast<std::size_t>(balanceColumn)]);
    if (!amount || !balance) return std::nullopt;
    return std::pair(std::llabs(std::llround(amount->value * 100.0)), std::llround(balance->value * 100.0));
}

// For an amount column without signs beside a running balance: each row's direction from the
// change of the balance against the row before it (or after it, listed newest first), where the
// change is the row's amount. `figures` holds each row's amountAndBalance (none above `firstData`).
// Rows the balance does not settle have no direction here.
std::vector<std::optional<TransactionType>> directionsFromBalance(const std::vector<AmountAndBalance>& figures,
                                                                  std::size_t firstData) {
    std::vector<std::optional<TransactionType>> directions(figures.size());
    auto changeFits = [&](std::size_t row, std::size_t before) {
        return std::llabs(figures[row]->second - figures[before]->second) == figures[row]->first;
    };
    int forward = 0;
    int backward = 0;
    for (std::size_t r = firstData + 1; r < figures.size(); ++r) {
        if (!figures[r] || !figures[r - 1]) continue;
        forward += changeFits(r, r - 1) ? 1 : 0;
        backward += changeFits(r - 1, r) ? 1 : 0;
    }
    if (forward == 0 && backward == 0) return directions;
    const bool newestFirst = backward > forward;
    for (std::size_t r = firstData; r < figures.size(); ++r) {
        const std::size_t before = newestFirst ? r + 1 : r - 1;
        if (!figures[r] || (newestFirst ? r + 1 >= figures.size() : r == firstData) || !figures[before]) continue;
        if (!changeFits(r, before) || figures[r]->first == 0) continue;
        directions[r] =
            figures[r]->second > figures[before]->second ? TransactionType::income : TransactionType::expense;
    }
    return directions;
}

SkippedRow skippedRow(std::string_view line, std::string reason) {
    return SkippedRow{Uuid::random(), std::string(line), std::move(reason)};
}

}  // namespace

StatementParseResult BankStatementParser::parse(std::string_view text, const NewestFirstView<Transaction>& existing,
                                                const std::vector<std::string>& accountNames,
                                                std::optional<StatementDateOrder> dateOrder,
                                                std::optional<StatementColumnMap> columns) {
    StatementParseResult result =
        parseLines(statementLines(text), existing, accountNames, dateOrder, columns, std::nullopt);
    // A statement written in blocks, one field per line, reads as nothing line by line.
    if (result.transactions.empty() && !columns) {
        if (auto records = statementtext::blockRecords(text)) {
            StatementParseResult blocks =
                parseLines(statementLines(*records), existing, accountNames, dateOrder, std::nullopt, Delimiter::tab);
            if (!blocks.transactions.empty()) return blocks;
        }
    }
    return result;
}

std::vector<ParsedBankTransaction> BankStatementParser::parseCSV(std::string_view text,
                                                                 const NewestFirstView<Transaction>& existing) {
    return parse(text, existing, {}).transactions;
}

StatementParseResult BankStatementParser::parseLines(const std::vector<std::string_view>& lines,
                                                     const NewestFirstView<Transaction>& existing,
                                                     const std::vector<std::string>& accountNames,
                                                     std::optional<StatementDateOrder> dateOrder,
                                                     std::optional<StatementColumnMap> forcedColumns,
                                                     std::optional<Delimiter> forcedDelimiter) {
    StatementParseResult result;
    if (lines.empty()) return result;

    // The rows are split as they are needed: those that find the columns once and kept, the data
    // rows again on each pass over them (into `scratch`), so a long statement is never held split.
    const Delimiter delimiter = forcedDelimiter.value_or(detectDelimiter(lines));
    StatementRows rows(lines.size(), [&lines, delimiter](std::size_t r, StatementRows::Row& fields) {
        fields = tokenize(lines[r], delimiter);
    });
    StatementRows::Row scratch;

    // Columns, and where the data starts.
    StatementColumnMap map;
    std::size_t firstData = 0;
    int balanceColumn = -1;  // the running balance, when one is known
    if (forcedColumns) {
        map = *forcedColumns;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& row = rows.row(r, scratch);
            if (map.date >= 0 && static_cast<std::size_t>(map.date) < row.size() && parseDateParts(row[map.date])) {
                firstData = r;
                break;
            }
        }
        balanceColumn = map.isUsable() ? balanceColumnOfRows(rows, firstData, map) : -1;
    } else {
        // Blank-aligned text is cut into fields under its header's columns, not at its gaps.
        auto alignedBelow = [&](std::size_t header, std::size_t count, const StatementColumnMap& columns) {
            return StatementRows(std::min(lines.size(), header + 1 + count),
                                 [this, &lines, delimiter, header, headerSpans = spans(lines[header]), columns](
                                     std::size_t r, StatementRows::Row& fields) {
                                     fields = r <= header ? tokenize(lines[r], delimiter)
                                                          : cellsUnderHeader(lines[r], headerSpans, columns);
                                 });
        };
        std::optional<std::size_t> header;
        for (std::size_t i = 0; i < std::min(rows.size(), kHeaderSearchRows); ++i) {
            StatementColumnMap candidate = columnsFromHeader(rows[i]);
            if (candidate.direction >= 0) {
                candidate = delimiter == Delimiter::spaces
                                ? settleDirectionColumn(candidate, alignedBelow(i, kHeaderSearchRows, candidate), i + 1)
                                : settleDirectionColumn(candidate, rows, i + 1);
            }
            if (candidate.isUsable()) {
                map = candidate;
                header = i;
                break;
            }
        }
        if (header) {
            result.headerFound = true;
            result.headerRow = rows[*header];
            balanceColumn = balanceColumnOfHeader(result.headerRow);
            firstData = *header + 1;
            if (delimiter == Delimiter::spaces) rows = alignedBelow(*header, rows.size(), map);
            map = settleMissingDirection(map, rows, firstData, balanceColumn);
        } else {
            const auto shape = columnsByShape(rows);
            map = shape.map;
            firstData = static_cast<std::size_t>(shape.firstDataRow);
            balanceColumn = shape.balance;
        }
    }
    result.columns = map;
    for (std::size_t r = firstData; r < std::min(rows.size(), firstData + kSampleRows); ++r)
        result.sampleRows.push_back(rows.row(r, scratch));

    if (!map.isUsable()) {
        const bool rebuildAllowed = !forcedColumns && !forcedDelimiter;
        if (rebuildAllowed) {
            if (auto rebuilt = tabulateCollapsedRows(lines)) {
                StatementParseResult table = parseLines(statementLines(rebuilt->text), existing, accountNames,
                                                        dateOrder, std::nullopt, Delimiter::tab);
                for (auto& entry : table.transactions) {
                    if (auto note = rebuilt->unsure.find(entry.rawLine); note != rebuilt->unsure.end()) {
                        entry.needsReview = true;
                        entry.reviewReason = note->second;
                    }
                }
                for (auto& line : rebuilt->unreadable)
                    table.skipped.push_back(skippedRow(line, std::string(kRebuildUnreadReason)));
                table.check = statementCheck(lines, table.transactions);
                return table;
            }
        }
        for (std::size_t i = 0; i < std::min(lines.size(), kUnreadableLinesShown); ++i)
            result.skipped.push_back(skippedRow(lines[i], std::string(kNoColumnsReason)));
        return result;
    }

    // One pass over the data rows for what is judged from all of them: the day order and calendar
    // from the date cells, the marks of an amount column, and its directions beside a running
    // balance.
    const auto dateColumn = static_cast<std::size_t>(map.date);
    const bool amountOnly = map.amount >= 0 && map.debit < 0 && map.credit < 0;
    const bool directionsByBalance = amountOnly && map.direction < 0 && balanceColumn >= 0;
    std::vector<DateParts> numericDates;
    numericDates.reserve(rows.size() - firstData);
    AmountMarks marks;
    std::vector<AmountAndBalance> figures(directionsByBalance ? rows.size() : 0);
    for (std::size_t r = firstData; r < rows.size(); ++r) {
        const auto& row = rows.row(r, scratch);
        if (dateColumn < row.size())
            if (const auto parts = parseDateParts(row[dateColumn]); parts && !parts->isNamedDate())
                numericDates.push_back(*parts);
        if (amountOnly && static_cast<std::size_t>(map.maxIndex()) < row.size())
            marks.add(row[map.amount], map.description >= 0 ? std::string_view(row[map.description]) : "");
        if (directionsByBalance) figures[r] = amountAndBalance(row, map.amount, balanceColumn);
    }
    const DateOrderInference inference = inferDateOrderOf(numericDates);
    numericDates = {};
    result.calendar = inference.calendar;
    result.dateOrder = dateOrder.value_or(inference.order);
    result.dateOrderAmbiguous = dateOrder ? false : inference.ambiguous;

    const bool cardWords = looksLikeCardStatement(
        std::vector<std::string_view>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(firstData)));
    const bool card = cardAccount_.value_or(cardWords);
    AmountSigns signs;
    // Which way a column's marks go is read from the file itself: a card account's file may be
    // signed either way.
    if (amountOnly) signs = marks.signs(cardWords);
    // An amount column beside a running balance: the balance gives the directions of a column
    // without signs, and settles the doubts of words against a column's marks.
    const auto byBalance = directionsByBalance ? directionsFromBalance(figures, firstData)
                                               : std::vector<std::optional<TransactionType>>(rows.size());
    figures = {};

    std::vector<std::optional<long long>> balances;  // beside each entry, in whole cents
    result.transactions.reserve(rows.size() - firstData);
    balances.reserve(rows.size() - firstData);
    PrintedTotals printedTotals;  // on the data rows that gave no entry: totals lines among them

    const auto bsYears = BikramSambat::supportedYears();
    // The entry of one data row; false, with the reason among the skipped rows, when it gives none.
    auto readRow = [&](std::size_t r, const StatementRows::Row& row) {
        const std::string_view line = lines[r];
        if (static_cast<std::size_t>(map.maxIndex()) >= row.size()) {
            result.skipped.push_back(skippedRow(line, "Row has " + std::to_string(row.size()) +
                                                          " columns, the header has " +
                                                          std::to_string(map.maxIndex() + 1)));
            return false;
        }
        auto cell = [&](int column) -> const std::string& { return row[static_cast<std::size_t>(column)]; };
        const std::string_view description =
            map.description >= 0 ? std::string_view(cell(map.description)) : kUntitledDescription;

        const auto date = parseDate(cell(map.date), result.dateOrder, result.calendar);
        if (!date) {
            result.skipped.push_back(skippedRow(
                line, result.calendar == StatementCalendar::bikramSambat
                          ? "Nepali date '" + cell(map.date) + "' is outside the supported range " +
                                std::to_string(bsYears.first) + "\u2013" + std::to_string(bsYears.last) + " BS"
                          : "Couldn't read the date '" + cell(map.date) + "'"));
            return false;
        }

        RowAmount amount;
        if (!amountOnly) {
            // A cell that does not read counts as no money in it, like a zero.
            auto figure = [&](int column) {
                const auto money = column >= 0 ? parseMoney(cell(column)) : std::nullopt;
                return money ? money->value : 0.0;
            };
            const double debit = figure(map.debit);
            const double credit = figure(map.credit);
            const double signedAmount = figure(map.amount);
            if (debit != 0) {
                amount = {std::fabs(debit), TransactionType::expense};
            } else if (credit != 0) {
                amount = {std::fabs(credit), TransactionType::income};
            } else if (signedAmount != 0) {
                amount = {std::fabs(signedAmount),
                          signedAmount < 0 ? TransactionType::expense : TransactionType::income};
            } else {
                std::string cells;
                for (int column : {map.debit, map.credit, map.amount}) {
                    if (column < 0 || cell(column).empty()) continue;
                    if (!cells.empty()) cells += " / ";
                    cells += cell(column);
                }
                result.skipped.push_back(skippedRow(
                    line, cells.empty() ? std::string(kNoAmountReason) : "Couldn't read the amount '" + cells + "'"));
                return false;
            }
        } else {
            const auto money = parseMoney(cell(map.amount));
            if (!money) {
                result.skipped.push_back(skippedRow(line, "Couldn't read the amount '" + cell(map.amount) + "'"));
                return false;
            }
            if (money->value == 0) {
                result.skipped.push_back(skippedRow(line, std::string(kZeroAmountReason)));
                return false;
            }
            amount.size = std::fabs(money->value);
            const auto word = map.direction >= 0 ? directionWord(cell(map.direction)) : std::nullopt;
            if (word) {
                amount.type = *word;  // a "Debit"/"Credit" column beside the amount says which way
            } else if (money->value < 0) {
                amount.type = signs.minusIsIn ? TransactionType::income : TransactionType::expense;
            } else if (money->isExplicit) {
                amount.type = TransactionType::income;
            } else if (signs.unmarked) {
                // The file's own marks decide; words that say otherwise only ask for a look.
                amount.type = *signs.unmarked;
                const auto wording = directionFromWording(description);
                // A running balance that moves this way settles it: no doubt to raise.
                amount.wordingDisagrees = wording && *wording != amount.type && byBalance[r] != amount.type;
            } else if (byBalance[r]) {
                amount.type = *byBalance[r];
            } else if (const auto wording = directionFromWording(description)) {
                amount.type = *wording;
            } else {
                amount.type = TransactionType::expense;
                amount.unsignedInUnsignedFile = true;
            }
        }

        ParsedBankTransaction entry;
        entry.id = Uuid::random();
        entry.title = sanitizeMerchantName(description);
        entry.type = amount.type;
        entry.date = *date;
        entry.rawLine = std::string(line);
        if (amount.unsignedInUnsignedFile) {
            entry.needsReview = true;
            entry.reviewReason = std::string(kNoSignReason);
        }
        if (amount.wordingDisagrees) {
            entry.needsReview = true;
            entry.reviewReason =
                std::string(amount.type == TransactionType::income ? kReadsLikeMoneyOutNote : kReadsLikeMoneyInNote);
        }
        const MoneyWording wording = moneyWording(description, entry.type, card);
        const TaxOfficeWording office = taxOfficeWording(description);
        if (office == TaxOfficeWording::settlesTax) {
            // GST/VAT paid to the tax office, or money back from it (which it calls a repayment):
            // neither a cost nor income.
            entry.category = taxOfficeCategory(taxName(*taxSystem_), entry.type == TransactionType::income);
            entry.isTaxDeductible = false;
        } else if (looksLikeOwnTransfer(description, accountNames) || wording == MoneyWording::repayment) {
            // Money between the person's own accounts is neither income nor spending.
            entry.needsReview = true;
            entry.reviewReason = std::string(kOwnTransferReason);
            entry.category = std::string(kTransferCategory);
        } else if (wording == MoneyWording::owner) {
            // The owner's own money: equity, whatever a keyword inside the words would make of it.
            entry.category = std::string(entry.type == TransactionType::income ? kOwnerInCategory : kOwnerOutCategory);
            entry.isTaxDeductible = false;
        } else {
            placeByCategory(entry, wording, card, existing);
            if (office == TaxOfficeWording::officeOnly && entry.reviewReason == kUnknownCategoryReason)
                entry.reviewReason = officeOnlyReason();
        }
        entry.amount = roundMoney(amount.size);
        result.transactions.push_back(std::move(entry));
        std::optional<long long> balance;
        if (balanceColumn >= 0 && static_cast<std::size_t>(balanceColumn) < row.size())
            if (const auto figure = parseMoney(cell(balanceColumn))) balance = std::llround(figure->value * 100.0);
        balances.push_back(balance);
        return true;
    };
    std::optional<std::pair<std::size_t, std::size_t>> entryLines;  // the first and last line that gave one
    for (std::size_t r = firstData; r < rows.size(); ++r) {
        const auto& row = rows.row(r, scratch);
        if (!readRow(r, row)) {
            addPrintedInTable(printedTotals, row, map, balanceColumn);
            continue;
        }
        if (!entryLines) entryLines.emplace(r, r);
        entryLines->second = r;
    }

    markDuplicates(result.transactions, existing);
    result.check = wholeFileCheck(lines, result.transactions, printedTotals, balances, entryLines);
    flagBrokenBalances(result);
    return result;
}

void BankStatementParser::setBooksCountry(std::string_view country) {
    monthFirstRegion_ = country == "United States";
    taxSystem_ = TaxEngine::currentSystem(country);
}

BankStatementParser::TaxOfficeWording BankStatementParser::taxOfficeWording(std::string_view text) const {
    if (!taxSystem_ || taxAuthority(*taxSystem_).empty()) return TaxOfficeWording::none;
    const std::string upper = text::uppercased(text);
    if (!text::containsWords(upper, taxAuthority(*taxSystem_))) return TaxOfficeWording::none;
    return text::containsWords(upper, text::uppercased(taxName(*taxSystem_))) ? TaxOfficeWording::settlesTax
                                                                              : TaxOfficeWording::officeOnly;
}

std::string BankStatementParser::officeOnlyReason() const {
    const std::string tax(taxName(*taxSystem_));
    return "Paid to " + taxOfficeInSentence(*taxSystem_) + ": pick " + taxOfficeCategory(tax, false) +
           " if it settles " + tax + ", or what else it pays.";
}

void BankStatementParser::placeByCategory(ParsedBankTransaction& entry, MoneyWording wording, bool card,
                                          const NewestFirstView<Transaction>& existing) {
    const CategorySuggestion suggestion = categories_.suggestCategory(entry.title, entry.type, existing);
    entry.category = suggestion.category;
    entry.isTaxDeductible = suggestion.isDeductible;
    if (entry.type == TransactionType::expense) {
        if (entry.category == "Other" && !entry.needsReview) {
            entry.needsReview = true;
            entry.reviewReason = std::string(kUnknownCategoryReason);
        }
        return;
    }
    // Money in on a card is money back for something bought on it; elsewhere the words or the
    // category memory say a refund.
    if (wording == MoneyWording::refund || entry.category == "Refund" || card) {
        // What was refunded: ask again for the title without the refund words, as money out.
        const std::string refunded = refundWords().replaceAll(entry.title, "");
        const CategorySuggestion original = categories_.suggestCategory(refunded, TransactionType::expense, existing);
        // The books may already hold a refund from the same shop: what it refunded is the category.
        std::string_view what = original.category;
        if (what.starts_with(CanonicalCOA::refundPrefix)) what.remove_prefix(CanonicalCOA::refundPrefix.size());
        const bool known = !what.empty() && what != "Other";
        entry.category = std::string(CanonicalCOA::refundPrefix) + (known ? std::string(what) : std::string("Other"));
        if (!known && !entry.needsReview) {
            entry.needsReview = true;
            entry.reviewReason = std::string(kRefundCategoryReason);
        }
        return;
    }
    if (!suggestion.matched) {
        if (wording == MoneyWording::interest) {
            entry.category = "Interest";
            return;
        }
        if (!entry.needsReview) {
            entry.needsReview = true;
            entry.reviewReason = std::string(kUnplacedMoneyInReason);
        }
    }
}

void BankStatementParser::markDuplicates(std::vector<ParsedBankTransaction>& entries,
                                         const NewestFirstView<Transaction>& existing) const {
    if (entries.empty() || existing.empty()) return;
    const auto [earliest, latest] = std::minmax_element(entries.begin(), entries.end(),
                                                        [](const auto& a, const auto& b) { return a.date < b.date; });
    DuplicateIndex index(existing, calendar_, earliest->date, latest->date);
    for (auto& entry : entries) entry.isDuplicate = index.claim(entry);
}

}  // namespace vorstel
