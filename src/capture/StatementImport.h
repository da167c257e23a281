#pragma once
// StatementImport: the state and rules of bringing one bank statement into the books, under the
// statement import sheet (the sheet lays it out; this decides). One object per sheet opening.
//
// - Loading: `loadFile` reads a file on the recognition worker (StatementFileReader), with
//   `isReading` and the pages done meanwhile, and ends in `load` or in `errorMessage`, leaving the
//   source and result as they were. `load` makes a text the source and parses it against the books (the active entries
//   for duplicates, the financial accounts' names for own transfers), clearing the day-order and
//   column choices. When the parse finds no usable columns the language model is asked for a map
//   (StatementColumnMapper), but only when some map could read the rows (`columnTrouble` is
//   `unmapped`: the lines split into cells, one column holds dates and another amounts); a file the
//   reader cannot split or whose dates or amounts it cannot read is not worth asking about.
//   `isMapping` while it works, `mapperGaveUp` when it gave none or was not asked. The person may
//   choose the columns themselves (`useColumns`). A reading that left part of the file out says so
//   in `readingNotice`, shown as a banner. Each load, `clear` and `finish` starts a new generation:
//   a late answer of an older one is dropped, and its request is stopped.
// - Review: the rows in statement order; `eligible` leaves duplicates out while `filterDuplicates`
//   is on; `candidates` pairs each eligible row with at most one existing entry (earlier rows win,
//   rows kept separate still hold theirs), worked out once until the rows, the filter or the books
//   change; the banners, counts and sentences of the review.
// - The statement's account (`setAccount`): on a credit card, money in is the card's repayment or
//   money back for something bought, never a sale (BankStatementParser::setCardAccount). A row read
//   as money between the person's own accounts (category "Transfer") stays one while the books
//   hold another account it can have come from or gone to; otherwise it is owner money ("Owner
//   Contribution" in, "Owner Draw" out).
// - Open invoices and bills: a row with no candidate and no duplicate mark is checked against
//   what is still owed, by what each invoice or bill still owes and by its total, the one owed
//   longest first (earliest issued); earlier rows win and each invoice or bill answers one row.
//   Money in is checked against the invoices still owed, sent, part-paid and overdue alike
//   (BankingReconciliationEngine's invoice rule), unless the statement is a card's. Money out,
//   on a card too, is checked against the posted bills still owed (OwedBills), unless it is money
//   between the person's own accounts or the owner's (a card's repayment among them). Of several
//   of the same amount, one whose client or supplier the row's words name goes first. A match is
//   marked CHECK until the person chooses, with a sentence naming the invoice or bill, and offers
//   to record the row as its payment: chosen unless the person declines when the row names the
//   client or supplier, offered otherwise. A row larger than what is still owed (it matched the
//   total) cannot pay it and is imported as it is.
// - Import: each eligible row is linked to its candidate (a confirmed bank line, no new entry),
//   recorded as the payment of the invoice or bill it was chosen to pay (InvoiceOperations or
//   BillOperations, dated the row's day, in the statement's account: no new income, cost or tax
//   beyond what the invoice or bill booked; the payment's entry is among the import's and its undo
//   takes the payment off, so the invoice or bill is owed again),
//   recorded as a transfer (a bank line in the `transfer` state, no entry), or recorded as a new
//   entry with a matched bank line, on the chosen account. A row the books refuse
//   gets no bank line and is not in the record; `importAll` says which rows were not imported and
//   why. The record of the last import (setting kLastImportKey, JSON with dates as seconds since
//   2001) names its business; `undoLastImport` deletes its entries, removes the bank lines of the
//   rows it could undo and keeps the rest in the record.
// - Starting cash: books with no financial account, no opening balance and nothing dated before
//   the statement's first row know nothing of the money held before it, so their cash would be
//   income less expenses alone. When the statement's running balance follows throughout, no row's
//   money was changed by hand and the balance before its first row is above 0, the review offers
//   that balance as the business's opening balance (`openingBalanceOffer`), chosen unless the
//   person turns it off. It is set only when every row went in, and the undo of that import takes
//   it back (unless it was changed since). A payment to the tax office dated in the quarter such a
//   statement starts in pays a return of a period the books never saw: with the opening balance,
//   the import records that much tax owed when the books began (SettingsOperations::
//   setOpeningTaxOwed), so the payment settles it instead of making a refund appear; its undo takes
//   that back too.
// - Fix row: `parsedAmount` of a typed amount and `saveRow`, which replaces the row of that id and
//   clears its review flag.
//
// Sentences agree with their counts ("1 transaction found", "2 transactions found").
//
// Thread-safety: main thread only (it reads and changes the store). The mapping request runs on
// the main queue through the language service; what changes when a reading or a mapping answer
// arrives later is told through `setOnChange`.

#include "capture/BankStatementParser.h"
#include "capture/ReceiptOCRService.h"
#include "capture/StatementColumnMapper.h"
#include "capture/StatementParseResult.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "language/LanguageService.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// The record of the last import.
struct StatementImportBatch {
    static constexpr std::string_view codingName = "StatementImportBatch";

    std::vector<Uuid> ids;  // entries the import created, in row order
    Date date;
    std::string source;
    std::optional<std::vector<Uuid>> itemIds;  // bank lines it added, linked and created rows alike
    std::optional<Uuid> businessId;            // the business whose books it changed
    // Bank lines of rows it took as money between the person's own accounts (no entry stands for
    // them); among `itemIds` too. Absent in records of imports that made none.
    std::optional<std::vector<Uuid>> transferIds;
    // The opening balance it gave the business; absent when it gave none.
    std::optional<double> openingBalance;
    // The tax it found owed to the tax office when the books began; absent when it found none.
    std::optional<double> openingTaxOwed;

    template <class Fields>
    void coding(Fields& f) {
        f.required("ids", ids);
        f.required("date", date);
        f.required("source", source);
        f.optional("itemIds", itemIds);
        f.optional("businessId", businessId);
        f.optional("transferIds", transferIds);
        f.optional("openingBalance", openingBalance);
        f.optional("openingTaxOwed", openingTaxOwed);
    }
    bool operator==(const StatementImportBatch&) const = default;
};

struct StatementBanner {
    enum class Kind { mapping, columnsMissing, readingNotice, dateOrder, linked, check, calendar, noHeader };
    Kind kind;
    std::string icon;  // a symbol name
    std::string tint;  // six hex digits
    std::string text;
    std::optional<std::string> actionTitle;  // the date-order and the columns banners' buttons

    bool operator==(const StatementBanner&) const = default;
};

// Why a statement's columns were not found, judged on its sample rows.
enum class ColumnTrouble {
    none,       // the columns were found
    notSplit,   // the lines did not split into two or more cells
    noDates,    // no column holds dates the reader can read
    noAmounts,  // no other column holds amounts the reader can read
    unmapped,   // a column map could read the rows: the model or the person may give one
};

class StatementImport {
public:
    static constexpr std::string_view kLastImportKey = "vorstel_last_statement_import";

    struct Services {
        AccountingStore& store;
        Settings& settings;
        const Clock& clock;
        BankStatementParser& parser;
        LanguageService* language = nullptr;  // none: no model is asked, the mapper gives up
        ReceiptOCRService* reader = nullptr;  // none: files are read at once, pictures not recognised
        std::string localeId = "en_AU";
    };

    explicit StatementImport(Services services);
    ~StatementImport();
    StatementImport(const StatementImport&) = delete;
    StatementImport& operator=(const StatementImport&) = delete;

    // Called on the main thread after a change nobody asked for at that moment: pages read, a
    // reading done or failed, a column map or the model's silence.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // ---- Loading ---------------------------------------------------------------------------------
    void loadFile(std::filesystem::path file);
    bool isReading() const { return isReading_; }
    int pagesRead() const { return pagesRead_; }
    int pagesToRead() const { return pagesToRead_; }
    // The sentence of the last failed read, until dismissed.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void dismissError() { errorMessage_.reset(); }

    void load(std::string text, std::string name);
    // Parses the source again with the current choices; nothing without a source.
    void reparse();
    // Back to the empty state: no source, result or choices; the filter and kept rows stay.
    void clear();
    // The sheet closes: a reading or mapping request still running is stopped and its answer dropped.
    void finish();

    const std::optional<std::string>& sourceText() const { return sourceText_; }
    const std::string& sourceName() const { return sourceName_; }
    const std::optional<StatementParseResult>& result() const { return result_; }
    bool isMapping() const { return isMapping_; }
    bool mapperGaveUp() const { return mapperGaveUp_; }
    const std::optional<StatementColumnMap>& columnsOverride() const { return columnsOverride_; }
    // "Only the first 50 pages were read." after such a reading; none for text loaded otherwise.
    const std::optional<std::string>& readingNotice() const { return readingNotice_; }
    ColumnTrouble columnTrouble() const;
    // The person's own column map: the source is parsed again with it (the model is not asked).
    void useColumns(StatementColumnMap map);
    // One label per column of the sample rows, for choosing columns: the header's cell, or
    // "Column 3", with the first sample row's cell beside it ("Date: 03/05/2026").
    std::vector<std::string> columnLabels() const;

    // The account the statement is of; none: the books' first. When its kind (card or not) changes,
    // the rows are read again; rows fixed by hand stay as fixed, and every row keeps its id.
    void setAccount(std::optional<Uuid> account);

    // ---- Review ----------------------------------------------------------------------------------
    const std::vector<ParsedBankTransaction>& rows() const;
    std::vector<ParsedBankTransaction> eligible() const;
    const std::map<Uuid, Transaction>& candidates() const;
    int linkedCount() const;
    int needsReviewCount() const;
    bool filterDuplicates() const { return filterDuplicates_; }
    void setFilterDuplicates(bool on);
    bool isKeptSeparate(const Uuid& row) const { return keepSeparate_.contains(row); }
    void toggleKeepSeparate(const Uuid& row);
    // The date-order banner's button: parse again with the other order.
    void useOtherDateOrder();

    std::vector<StatementBanner> banners() const;
    std::string foundText() const;                            // "2 transactions found"
    std::optional<std::string> duplicatesToggleText() const;  // "Skip 2 duplicates"; none without duplicates
    std::string reviewHint() const;
    std::optional<std::string> skippedText() const;  // "1 row skipped"; none without skipped lines
    std::string importButtonTitle() const;           // "Import 1 Transaction"
    bool canImport() const;
    struct MatchLine {
        std::string text;
        std::string button;
    };
    // For a row with a candidate: "Matches 'X' on <day>. Won't be added again." with "Keep
    // separate", or, kept separate, "Looks like 'X'." with "Match it". For a row matching an open
    // invoice or bill: the match and what the import does with it, with the button that chooses
    // the other (none when the row cannot pay it).
    std::optional<MatchLine> matchLine(const ParsedBankTransaction& row) const;
    // What a row matching an open invoice or bill is offered as.
    struct PaymentMatch {
        double confidence = 0;  // 0.95 when the row names the client or supplier, else 0.75
        // "Matches Invoice #INV-0001 for Everest Cafe (Rs5,650.00 balance)", "Matches bill
        // B-204 from Acme Supplies ($1,100.00 owed)"
        std::string explanation;
        bool payable = false;  // the row is no more than is still owed
    };
    struct InvoiceMatch : PaymentMatch {
        Invoice invoice;
    };
    struct BillMatch : PaymentMatch {
        Bill bill;
    };
    const std::map<Uuid, InvoiceMatch>& invoiceMatches() const;
    const std::map<Uuid, BillMatch>& billMatches() const;
    // The invoice's or the bill's match of the row; null when it matches neither.
    const PaymentMatch* paymentMatch(const Uuid& row) const;
    // Whether the row is to be recorded as its invoice's, or its bill's, payment.
    bool paysInvoice(const ParsedBankTransaction& row) const;
    bool paysBill(const ParsedBankTransaction& row) const;
    // The person's choice for a matched row: the payment or the row as it is.
    void togglePayment(const Uuid& row);
    // Marked CHECK: the reader's doubt, or an invoice or bill match the person has not answered.
    bool needsCheck(const ParsedBankTransaction& row) const;
    // A day as the review writes it (the abbreviated date style).
    std::string dayText(Date date) const;
    // The tax the row's entry is booked with: what its category carries, as for an entry typed by
    // hand, and none while the reader could not place the row ("Other"), for a guess would claim
    // or charge tax nobody checked.
    double rowTax(const ParsedBankTransaction& row) const;
    // What the review says of it: "includes $15.00 GST", "GST-free", "No GST until you pick a
    // category" for an unplaced row, what settling GST/VAT with the tax office does; empty for a
    // row linked to an entry already recorded and while the books charge no tax.
    std::string rowTaxText(const ParsedBankTransaction& row) const;
    // The categories a row of money in (`type` income) or out may be given: the books' own, with
    // GST/VAT paid to the tax office (or a refund from it) before "Other" in business books of a
    // country whose tax office the rows can name.
    std::vector<std::string> rowCategories(TransactionType type) const;

    // ---- Starting cash ---------------------------------------------------------------------------
    // The balance before the statement's first row, rounded to cents, when the books may start
    // their cash at it; none otherwise.
    std::optional<double> openingBalanceOffer() const;
    // "Start my cash at $2,000.00, the balance before this statement's first row"; none without
    // an offer.
    std::optional<std::string> openingBalanceText() const;
    bool useOpeningBalance() const { return useOpeningBalance_; }
    void setUseOpeningBalance(bool on) { useOpeningBalance_ = on; }

    // ---- Fix row ---------------------------------------------------------------------------------
    // The size of the amount typed, or nothing for text without an amount and for 0.
    static std::optional<double> parsedAmount(std::string_view text);
    // "12.50" for 12.5: how the editor first shows a row's amount.
    static std::string amountText(double amount);
    // Replaces the row with the same id, amount and review flag as saved; nothing when none has it.
    void saveRow(ParsedBankTransaction row);

    // ---- Import and undo -------------------------------------------------------------------------
    struct ImportOutcome {
        int created = 0;
        int linked = 0;
        int refused = 0;
        int transfers = 0;                     // rows recorded as money between the person's own accounts
        int invoicePayments = 0;               // of `created`, rows recorded as an invoice's payment
        int billPayments = 0;                  // of `created`, rows recorded as a bill's payment
        std::optional<double> openingBalance;  // the opening balance the import gave the business
        std::optional<double> openingTaxOwed;  // the tax it found owed from before the statement
        // Says which rows were not imported and why; empty when every row was.
        std::string problem;
    };
    // `account`: the financial account the bank lines belong to (the store picks one without).
    ImportOutcome importAll(std::optional<Uuid> account = std::nullopt);
    std::optional<StatementImportBatch> lastImport() const;
    // The same record as `settings` hold it, for screens that show what the last import brought in.
    static std::optional<StatementImportBatch> lastImport(const Settings& settings);
    // "Undo last import: 3 from statement.csv, yesterday"; none when nothing can be undone here.
    std::optional<std::string> undoTitle() const;
    struct UndoOutcome {
        int undone = 0;
        int kept = 0;
        std::string problem;  // how many entries stayed and why; empty when all were undone
    };
    UndoOutcome undoLastImport();

private:
    void askModelForColumns();
    // Whether the statement's account is a card; none while no account is known.
    std::optional<bool> isCardAccount() const;
    // Whether a transfer row can have another of the person's accounts on its other side.
    bool hasOtherAccount() const;
    // Transfer rows with no other account become owner money.
    void settleTransfers();
    // The match line of a row matching an open invoice or bill; none for a row matching neither.
    std::optional<MatchLine> paymentLine(const ParsedBankTransaction& row) const;
    // Whether the row is to be recorded as the payment `match` offers (null: none).
    bool pays(const ParsedBankTransaction& row, const PaymentMatch* match) const;
    // Records the row as the invoice's, or the bill's, payment; the payment's entry, or why the
    // books refused it.
    Result<Uuid, StoreRefusal> payInvoice(const Uuid& invoiceId, const ParsedBankTransaction& row,
                                          std::optional<Uuid> account);
    Result<Uuid, StoreRefusal> payBill(const Uuid& billId, const ParsedBankTransaction& row,
                                       std::optional<Uuid> account);
    // Sets the offered opening balance after an import that took every row; says why when it could not.
    // With it, the tax the statement's payments to the tax office show owed from before it
    // (settlesBeforeTheBooks): a first statement's payment of an earlier return.
    void startCashAt(double openingBalance, ImportOutcome& outcome);
    // A payment to the tax office dated in the quarter the statement starts in, on a statement
    // that starts the books' cash: it pays a return of a period before the books.
    bool settlesBeforeTheBooks(const ParsedBankTransaction& row) const;
    // The banner of columns not found: why, and the button to choose them when a map could help.
    StatementBanner columnsBanner() const;
    // The sheet, while it is alive and still on `generation`; null once it moved on or went.
    static StatementImport* current(const std::weak_ptr<StatementImport*>& self, std::uint64_t generation);
    bool isEligible(const ParsedBankTransaction& row) const { return !filterDuplicates_ || !row.isDuplicate; }
    std::size_t eligibleCount() const;
    void newGeneration();
    void rowsChanged();
    void tell() const {
        if (onChange_) onChange_();
    }

    Services services_;
    std::function<void()> onChange_;
    std::optional<std::string> sourceText_;
    std::string sourceName_ = "statement";
    std::optional<StatementParseResult> result_;
    std::optional<StatementDateOrder> dateOrderOverride_;
    std::optional<StatementColumnMap> columnsOverride_;
    std::optional<std::string> readingNotice_;
    bool isMapping_ = false;
    bool mapperGaveUp_ = false;
    bool isReading_ = false;
    int pagesRead_ = 0;
    int pagesToRead_ = 0;
    std::optional<std::string> errorMessage_;
    bool filterDuplicates_ = true;
    std::set<Uuid> keepSeparate_;
    std::optional<Uuid> account_;
    std::set<Uuid> fixed_;        // rows saved from the fix-row editor
    std::set<Uuid> movedByHand_;  // of those, the rows whose amount, direction or day was changed
    bool useOpeningBalance_ = true;

    std::uint64_t generation_ = 0;
    std::stop_source workStop_;               // the reading or mapping of the current generation
    std::shared_ptr<StatementImport*> self_;  // cleared on destruction, so a late answer finds nothing

    std::map<Uuid, bool> paysChoice_;  // rows the person answered: pay the invoice or bill, or not

    mutable std::optional<std::map<Uuid, Transaction>> candidates_;
    mutable std::optional<std::map<Uuid, InvoiceMatch>> invoiceMatches_;
    mutable std::optional<std::map<Uuid, BillMatch>> billMatches_;
    mutable std::optional<std::optional<double>> openingBalanceOffer_;  // worked out once, like `candidates_`
    AccountingStore::SubscriptionToken storeToken_ = 0;
};

}  // namespace vorstel
