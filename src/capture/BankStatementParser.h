#pragma once
// BankStatementParser: reads the text of a bank statement into candidate entries for the person to
// review. It takes comma and semicolon exports, tab-separated text, text laid out in columns with
// blanks (as copied out of a PDF) and PDF text whose columns collapsed into single blank-separated
// lines, with dates in either day order or in the Bikram Sambat calendar, and amounts with minus
// signs, parentheses, Dr/Cr marks, currency marks, thousands separators or decimal commas.
//
// The stages run in this order (parse):
//   lines → delimiter → fields → columns (header words, the shape of the data, or a forced map)
//   → realignment of blank-aligned text under its header → day order and calendar
//   → the collapsed-row rebuild when no columns were found → one entry per data row (merchant
//   name, date, amount and direction, own-transfer and category checks) → duplicates against the
//   books → the whole-file check (money in and out against the printed totals, the running
//   balance row by row).
// The text is held once, by the caller: the lines are pieces of it, the rows that find the columns
// are split once and kept (StatementRows), and the data rows are split again on each of the two
// passes over them (what is judged from all rows, then the entries) rather than held split. An
// entry keeps its own copy of its line.
// An amount's direction comes from its column (debit or credit), its own mark, the marks of the
// rest of its column, or a running balance beside it; the words of a description decide only in a
// file with none of these, and elsewhere may only flag a row.
// Nothing here reports an error: a line that cannot be read becomes a skipped row with a reason,
// and an entry the person should look at carries one review sentence. All sentences for the person
// are made here, in plain English.
//
// Nothing is written to the books. Money is compared in whole cents after the one rounding rule
// (halves away from zero).
//
// Thread-safety: a parser has no shared state. Its regular expressions are compiled once per
// process and shared read-only; its date formatters are its own, built on the first date written
// with a month name. Use one parser from one thread at a time (the import sheet makes its own and
// runs it on a worker); the category suggester is called on that thread.

#include "capture/CategorySuggester.h"
#include "capture/StatementColumnMap.h"
#include "capture/StatementParseResult.h"
#include "capture/StatementRows.h"
#include "engines/CountryTaxSystem.h"
#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/NewestFirstView.h"
#include "model/Transaction.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class NamedDateFormatters;

class BankStatementParser {
public:
    // How a line is split into fields; also the order in which they are tried.
    enum class Delimiter { comma, semicolon, tab, spaces, pipe };

    // One piece of a blank-aligned line. Positions count UTF-16 code units from the start of the
    // line, as the columns of copied PDF text line up; `end` is `start` plus the characters of
    // `text` (user-perceived characters).
    struct Span {
        std::string text;  // double quotes removed, trimmed; never empty
        int start = 0;
        int end = 0;
        bool operator==(const Span&) const = default;
    };

    // The reading of one amount cell.
    struct Money {
        double value = 0;         // negative for money out as far as the cell says so
        bool isExplicit = false;  // the cell carried its own direction mark
        bool operator==(const Money&) const = default;
    };

    // The three numbers of a numeric date in the order written. All zero (and not year-first) is the
    // marker of a date written with a month name.
    struct DateParts {
        int a = 0;
        int b = 0;
        int c = 0;
        bool yearFirst = false;
        bool isNamedDate() const { return a == 0 && b == 0; }
        bool operator==(const DateParts&) const = default;
    };

    struct DateOrderInference {
        StatementDateOrder order = StatementDateOrder::dayFirst;
        bool ambiguous = false;
        StatementCalendar calendar = StatementCalendar::gregorian;
        bool operator==(const DateOrderInference&) const = default;
    };

    struct ShapeColumns {
        StatementColumnMap map;
        int firstDataRow = 0;  // the row that shaped the map is itself data
        int balance = -1;      // the running balance the money columns were checked against
    };

    // Collapsed PDF rows rebuilt into a tab-separated table "Date", "Description", "Amount".
    struct RebuiltStatement {
        std::string text;
        std::map<std::string, std::string> unsure;  // table line → the sentence to show for it
        std::vector<std::string> unreadable;        // dated lines that could not be turned into rows
    };

    // Sentences of skipped rows and review flags, exactly as the person reads them.
    static constexpr std::string_view kNoColumnsReason = "Couldn't tell which columns hold the date and amount";
    static constexpr std::string_view kRebuildUnreadReason =
        "Couldn't read the amount and balance on this line. Add it by hand.";
    static constexpr std::string_view kNoAmountReason = "No amount on this row";
    static constexpr std::string_view kZeroAmountReason = "Amount is zero";
    static constexpr std::string_view kNoSignReason = "No sign in the file — check whether this is money in or out";
    static constexpr std::string_view kOwnTransferReason =
        "Looks like a transfer between your own accounts, not income or spending";
    static constexpr std::string_view kUnknownCategoryReason = "Couldn't tell the category. Pick one.";
    static constexpr std::string_view kUnplacedMoneyInReason =
        "Couldn't tell what this money in is: a sale, a refund or money from another of your accounts. Pick a "
        "category.";
    static constexpr std::string_view kRefundCategoryReason =
        "Looks like money back for something bought. Pick the category it refunds.";
    // The category of a row read as money between the person's own accounts: imported as a
    // transfer, never as income or spending.
    static constexpr std::string_view kTransferCategory = "Transfer";
    // The categories of the owner's own money in and out: equity, never revenue or a cost.
    static constexpr std::string_view kOwnerInCategory = "Owner Contribution";
    static constexpr std::string_view kOwnerOutCategory = "Owner Draw";
    static constexpr std::string_view kDirectionFromNextBalanceNote =
        "Money in or out was worked out from the balance after it. Check it.";
    static constexpr std::string_view kAmountFromBalancesNote = "The amount was rebuilt from the balances. Check it.";
    static constexpr std::string_view kUndecidedDirectionNote =
        "Nothing in the file says if this is money in or out. Check it.";
    static constexpr std::string_view kReadsLikeMoneyOutNote =
        "The words say money out, but the amount has no minus like the others, so it was read as money in. "
        "Check it.";
    static constexpr std::string_view kReadsLikeMoneyInNote =
        "The words say money in, but the amount has no mark like the other money in, so it was read as money "
        "out. Check it.";
    static constexpr std::string_view kBalanceBreaksNote =
        "The balance after this row doesn't follow from the one before. Check the amount, or whether a row is "
        "missing.";
    static constexpr std::string_view kChecksOutMessage = "Matches the totals printed on your statement.";
    static constexpr std::string_view kBalanceChecksOutMessage = "Every row's balance follows from the one before.";
    // Stands for the description of a row when the statement has no description column.
    static constexpr std::string_view kUntitledDescription = "Bank Transaction";

    // `calendar` gives the days (its time zone is the person's); `localeId` (such as "en_US") gives
    // the day order of ambiguous dates: month first in the United States, day first elsewhere.
    BankStatementParser(CategorySuggester& categories, Calendar calendar, std::string localeId);
    ~BankStatementParser();
    // The books' country as the business names it ("United States", "Australia", ...): where a
    // statement's dates leave the day order open, its banks' order counts, not the person's locale.
    // The country's tax office names rows that settle its GST/VAT (taxOfficeWording).
    void setBooksCountry(std::string_view country);
    // Whether the statement is of a credit card account: money in on a card is its repayment or a
    // refund, never a sale. Unset, the statement's own words above its rows decide.
    void setCardAccount(std::optional<bool> card) { cardAccount_ = card; }
    BankStatementParser(const BankStatementParser&) = delete;
    BankStatementParser& operator=(const BankStatementParser&) = delete;

    // ---- The parse ---------------------------------------------------------------------------
    // `existing`: the books' active entries, for duplicates and as the category history.
    // `accountNames`: the person's own accounts, to recognise transfers between them.
    // `dateOrder`, `columns`: a day order and a column map the caller forces. A forced map that is
    // not usable reads no entries: its first three lines are skipped as in a statement whose
    // columns cannot be told, and no rebuild is tried.
    StatementParseResult parse(std::string_view text, const NewestFirstView<Transaction>& existing,
                               const std::vector<std::string>& accountNames,
                               std::optional<StatementDateOrder> dateOrder = std::nullopt,
                               std::optional<StatementColumnMap> columns = std::nullopt);
    // `parse` with no account names and nothing forced; only the entries.
    std::vector<ParsedBankTransaction> parseCSV(std::string_view text, const NewestFirstView<Transaction>& existing);

    // ---- Delimiters, fields and columns ------------------------------------------------------
    // The delimiter that gives the largest group of the first 30 lines one field count of three or
    // more; of equally large groups the one of more fields (a decimal comma in every line of a
    // semicolon file gives a group too; never runs of blanks), then the earlier delimiter; no such
    // line at all gives comma.
    static Delimiter detectDelimiter(const std::vector<std::string_view>& lines);
    // Comma, semicolon and pipe honour double quotes and keep empty fields; tab keeps empty fields;
    // spaces splits at runs of two or more white-space characters and drops empty pieces.
    static std::vector<std::string> tokenize(std::string_view line, Delimiter delimiter);
    // The map a row's words give when it is read as a header. A column whose header names both
    // directions ("Debit/Credit") is put in `direction`, to be settled against the data by
    // settleDirectionColumn.
    static StatementColumnMap columnsFromHeader(const std::vector<std::string>& row);
    // A "Debit/Credit" column holding figures is the amount column (when there is none yet); one
    // holding the words "Debit"/"Credit" (or "Dr"/"Cr") gives each row's direction. The 20 rows
    // from `firstBelow` (the rows under the header) are looked at.
    StatementColumnMap settleDirectionColumn(StatementColumnMap map, const StatementRows& rows, std::size_t firstBelow);
    // A map from the look of the cells of the first 20 rows, for statements without a header: the
    // first row of three or more cells with a date cell (a date, perhaps with a time of day, and
    // nothing else) and a figure starts the data. The columns are judged over up to 20 rows shaped
    // like it: whole numbers beside figures with decimals, or numbers that stay the same or count
    // by one (cheque, mode, sequence), are no money; a column filled on every row is tried as the
    // running balance, and the reading of the other figures (a signed amount, or debit and credit)
    // that agrees with it on most rows is taken. When a balance could be tested and nothing agrees,
    // the map has no money columns, so the columns are asked for. Without a balance, two columns
    // never filled on one row are debit and credit; otherwise the first figure is the amount. The
    // description is the other column with the most text.
    ShapeColumns columnsByShape(const StatementRows& rows);
    // The positioned pieces of a blank-aligned line, in line order.
    static std::vector<Span> spans(std::string_view line);
    // One field per header span: each piece goes to the nearest header span (the first of equally
    // near ones); pieces meeting in one column are joined with a blank.
    static std::vector<std::string> alignToHeader(const std::vector<Span>& cells, const std::vector<Span>& header);
    // One field per header span for a blank-separated line under a header whose columns `map`
    // gives (a "Balance" header counts as money): its cells by order when they are as many as the
    // header's and each fits its column (a date under the date column, a figure under a money
    // column), else by position (alignToHeader) when every field fits, else by their look: the first
    // date under the date column, the figures ending the line under the money columns (as many as
    // there are), the words between under the description. Lines that fit none of these keep their
    // alignment by position.
    std::vector<std::string> cellsUnderHeader(std::string_view line, const std::vector<Span>& header,
                                              const StatementColumnMap& map);

    // ---- Dates ---------------------------------------------------------------------------------
    // The three numbers of a numeric date at the start of the text (followed by a blank, "T" or the
    // end; or eight digits YYYYMMDD naming a real month and day, perhaps with hhmmss and a bracketed
    // zone, "20240315120000[0:GMT]", read year first), the named-date marker for a date written
    // with a month name, or nothing.
    std::optional<DateParts> parseDateParts(std::string_view text);
    // The day the cell names, at local midnight. Gregorian years 2000-2100 only, named dates too
    // (a date outside them is no date, never the year 9 or 1909); one- and two-digit years have
    // 2000 added ("10-Nov-9" is 2009); Bikram Sambat dates within the calendar engine's table.
    std::optional<Date> parseDate(std::string_view text, StatementDateOrder order, StatementCalendar calendar);
    // The day order and calendar of a statement from its date cells: a day or month above 12
    // decides; otherwise the one order whose reading keeps the rows in date order (oldest or newest
    // first); otherwise the region's, and the order is ambiguous.
    DateOrderInference inferDateOrder(const std::vector<std::string>& dates);

    // ---- Amounts, direction and merchant names ---------------------------------------------
    // The reading of an amount, debit or credit cell; nothing when the cell is not an amount (also
    // for figures too large to hold as whole cents).
    static std::optional<Money> parseMoney(std::string_view text);
    // How the amounts of one amount column are read, from the marks its rows carry.
    struct AmountSigns {
        // The direction of an amount without a mark of its own; nothing in a file where no amount
        // is marked (then the words decide, or the row is flagged).
        std::optional<TransactionType> unmarked;
        bool minusIsIn = false;  // a card file whose few minus amounts are its payments
        bool operator==(const AmountSigns&) const = default;
    };
    // From the (amount cell, description cell) pairs of the data rows: minus marks only make the
    // unmarked amounts money in, and plus (or Cr) marks only make them money out; both kinds of
    // mark are a signed file (unmarked is in). A card statement (`card`) marked with minus only
    // reads its minus rows as the payments when their words say so, or, with no words either way,
    // when they are the fewer.
    static AmountSigns amountSigns(const std::vector<std::pair<std::string_view, std::string_view>>& amounts,
                                   bool card);
    // The marks of an amount column counted a row at a time: `signs` is what amountSigns gives for
    // the rows added.
    class AmountMarks {
    public:
        void add(std::string_view cell, std::string_view description);
        AmountSigns signs(bool card) const;

    private:
        int plus_ = 0;
        int minus_ = 0;
        int unmarked_ = 0;
        int paymentsMarked_ = 0;  // words for a card whose minus rows are its payments
        int purchasesMarked_ = 0;
    };
    // A credit card statement, by the words of its lines above the data (title, header).
    static bool looksLikeCardStatement(const std::vector<std::string_view>& lines);
    // Money in or out from the words of a description; nothing when both or neither kind is named.
    static std::optional<TransactionType> directionFromWording(std::string_view text);
    // The payee or merchant a bank description names, each word capitalised: a payment-channel
    // prefix and the card-type and channel words in front of the name (with the card numbers,
    // dates and times among them) taken off; a payment processor before a star gives way to the
    // merchant after it, any other star ends the name; references, masked card numbers, dates,
    // times and place words dropped wherever they stand; the rest of the name kept whole.
    static std::string sanitizeMerchantName(std::string_view text);
    // What a row's words say its money is beyond in or out: a repayment of a card from another of
    // the person's accounts ("PAYMENT RECEIVED, THANK YOU", "AUTOPAY", and on a card account any
    // payment in; money out that pays a card), the owner's own money put in or taken out ("DEPOSIT
    // FROM OWNER", "OWNER DRAW"), money back for something bought, or interest.
    enum class MoneyWording { none, repayment, owner, refund, interest };
    static MoneyWording moneyWording(std::string_view text, TransactionType type, bool card);
    // A transfer between the person's own accounts, by its wording or by an account name (of four
    // or more characters) beside a transfer word.
    static bool looksLikeOwnTransfer(std::string_view text, const std::vector<std::string>& accountNames);

    // ---- Collapsed PDF rows and the totals check --------------------------------------------
    // Rebuilds lines of the form "date description figures…" into a table, working out directions
    // and missing amounts from the running balance; nothing when the lines do not look like that.
    std::optional<RebuiltStatement> tabulateCollapsedRows(const std::vector<std::string_view>& lines);
    // The parsed rows compared with the totals printed above the first dated line (or below the
    // last); nothing when the statement prints no usable totals.
    std::optional<StatementCheck> statementCheck(const std::vector<std::string_view>& lines,
                                                 const std::vector<ParsedBankTransaction>& transactions);
    // Figures a statement prints about itself on lines of its table (a "Total" row under the debit
    // and credit columns, an opening or closing balance row), in whole cents; balances signed.
    struct PrintedTotals {
        std::optional<long long> opening;
        std::optional<long long> closing;
        std::optional<long long> moneyIn;
        std::optional<long long> moneyOut;
    };
    // The whole-file check: money in and out against the totals printed in the summary block or in
    // `table` (the table's win), the closing balance against the opening one and the rows, and each
    // row's running balance (`balances`, beside each transaction, absent where the row shows none)
    // against the one before it, or after it for statements listed newest first. Rows whose
    // balance does not follow are named in the check. Nothing when there is nothing to check.
    std::optional<StatementCheck> wholeFileCheck(const std::vector<std::string_view>& lines,
                                                 const std::vector<ParsedBankTransaction>& transactions,
                                                 const PrintedTotals& table,
                                                 const std::vector<std::optional<long long>>& balances);

private:
    // wholeFileCheck with the lines from the first to the last that gave an entry (`entryLines`)
    // taken as dated too, whatever their first word ("01/03/2024,Coffee" in a comma export).
    std::optional<StatementCheck> wholeFileCheck(const std::vector<std::string_view>& lines,
                                                 const std::vector<ParsedBankTransaction>& transactions,
                                                 const PrintedTotals& table,
                                                 const std::vector<std::optional<long long>>& balances,
                                                 std::optional<std::pair<std::size_t, std::size_t>> entryLines);
    struct FigureReading {
        long long cents = 0;              // never negative
        std::optional<bool> explicitOut;  // true: marked out; false: marked in; absent: unmarked
    };

    StatementParseResult parseLines(const std::vector<std::string_view>& lines,
                                    const NewestFirstView<Transaction>& existing,
                                    const std::vector<std::string>& accountNames,
                                    std::optional<StatementDateOrder> dateOrder,
                                    std::optional<StatementColumnMap> forcedColumns,
                                    std::optional<Delimiter> forcedDelimiter);
    // One figure of a collapsed line: exactly two decimals, an optional trailing CR/DR, parentheses
    // or a leading minus.
    static std::optional<FigureReading> moneyValue(std::string_view text);
    // The word of a "Debit/Credit" column: "Debit"/"Dr" money out, "Credit"/"Cr" money in.
    static std::optional<TransactionType> directionWord(std::string_view cell);
    std::optional<Date> namedDate(std::string_view text);
    // A header that names only the debit or only the credit column: the other one is the column
    // whose figures stand, in the 20 rows from `firstBelow`, only where the named one is empty.
    StatementColumnMap settleMissingDirection(StatementColumnMap map, const StatementRows& rows, std::size_t firstBelow,
                                              int balanceColumn);
    // The running balance of a map given from outside: the column the look of the 20 rows from
    // `firstData` takes for one (some reading of the other figures agrees with it), when the map
    // does not use it; or -1.
    static int balanceColumnOfRows(const StatementRows& rows, std::size_t firstData, const StatementColumnMap& map);
    // The running balance column a header names, or -1.
    static int balanceColumnOfHeader(const std::vector<std::string>& row);
    // The totals and balances printed on a row that gave no entry, over those of the rows before it.
    static void addPrintedInTable(PrintedTotals& printed, const std::vector<std::string>& row,
                                  const StatementColumnMap& map, int balanceColumn);
    // The day order and calendar from the numeric dates of a statement's date cells (inferDateOrder).
    DateOrderInference inferDateOrderOf(const std::vector<DateParts>& numeric) const;
    // A cell that holds a date and nothing else but a time of day: the test of a date column when
    // the columns come from the look of the data. parseDateParts alone also takes "01/03/2024
    // Coffee 4.50", which is a whole line of PDF text, not a date column.
    bool isDateCell(std::string_view cell);
    // True when the first word, or the first three words of a line of four or more, read as a date.
    bool startsWithDate(const std::vector<std::string_view>& words);
    // The category of a row that is not a transfer, from the category memory: a refund's is the
    // category it refunds ("Refund: Meals"); a row whose category could not be told is flagged.
    void placeByCategory(ParsedBankTransaction& entry, MoneyWording wording, bool card,
                         const NewestFirstView<Transaction>& existing);
    void markDuplicates(std::vector<ParsedBankTransaction>& entries,
                        const NewestFirstView<Transaction>& existing) const;
    // Money to or from the books' tax office by its words: its name ("HMRC", "ATO", "IRD") and the
    // tax's own ("VAT", "GST") as words settle that tax; the name alone may as well be income tax
    // or wages' withholding, so such a row is asked about. None where the country's office has no
    // one name (each United States state has its own).
    enum class TaxOfficeWording { none, settlesTax, officeOnly };
    TaxOfficeWording taxOfficeWording(std::string_view text) const;
    // What a row whose words name the tax office but not the tax is flagged with.
    std::string officeOnlyReason() const;

    CategorySuggester& categories_;
    Calendar calendar_;
    bool monthFirstRegion_ = false;
    std::optional<CountryTaxSystem> taxSystem_;
    std::optional<bool> cardAccount_;
    std::unique_ptr<NamedDateFormatters> namedFormatters_;  // built on first use
};

}  // namespace vorstel
