/*
 * Holds one statement from its file to the books: it loads and parses the text, offers the rows
 * for review, writes them to the store and can take the last import back. loadFile leads to load
 * and then reparse, which fills result_; if the columns are unclear, reparse asks the model and
 * runs again with the answer. The review methods read result_ through caches of links, payment
 * matches and the starting cash, which are dropped when the rows or the store change. importAll
 * fixes its decisions before the first write, because each write can empty those caches. Work that
 * finishes later is tied to a generation number, so an answer for an earlier statement is ignored.
 */
#include "capture/StatementImport.h"

#include "capture/BankingReconciliationEngine.h"
#include "capture/StatementFileReader.h"
#include "engines/TaxEngine.h"
#include "engines/TaxOffice.h"
#include "kit/JsonCoding.h"
#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "model/ChartOfAccounts.h"
#include "model/OwedBills.h"
#include "model/TaxOfficeCategory.h"
#include "store/banking/BankLines.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace vorstel {
namespace {

// Any count but 1 takes the plural, 0 included: "1 row", "0 rows", "2 rows".
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Why the books refused a row, as the end of "2 rows were not imported: …".
std::string refusalReason(StoreRefusal refusal, bool one) {
    // Only the reasons that speak of the rows need two forms; the others read the same for one row
    // and for many.
    switch (refusal) {
        case StoreRefusal::lockedPeriod:
            return one ? "its date is on or before the books' lock date"
                       : "their date is on or before the books' lock date";
        case StoreRefusal::notPositive: return one ? "its amount rounds to 0" : "their amounts round to 0";
        case StoreRefusal::readOnly: return "the books are read-only";
        default: return std::string(description(refusal));
    }
}

}  // namespace

// self_ is a shared cell holding this object's address. Late callbacks keep a weak reference to
// the cell and go through current(), never straight to the object.
StatementImport::StatementImport(Services services)
    : services_(std::move(services)), self_(std::make_shared<StatementImport*>(this)) {
    // A change in the books can alter which entries, invoices and bills fit the rows, so all four
    // cached answers go. The parsed rows in result_ stay as they are, with the person's fixes.
    storeToken_ = services_.store.subscribe([this](auto) {
        candidates_.reset();
        invoiceMatches_.reset();
        billMatches_.reset();
        openingBalanceOffer_.reset();
    });
}

StatementImport::~StatementImport() {
    // Asks running work to stop, then clears the cell. Clearing matters even though self_ is about
    // to go: a callback that has locked the weak reference keeps the cell alive and must find null
    // in it.
    workStop_.request_stop();
    *self_ = nullptr;
    services_.store.unsubscribe(storeToken_);
}

// ---- Loading -------------------------------------------------------------------------------------

void StatementImport::newGeneration() {
    // The number makes callbacks already on their way stale, and the stop request ends their work
    // early. A stop source cannot be used again once stopped, hence the new one. Both busy flags
    // are cleared here because a stale callback returns before it would clear them.
    ++generation_;
    workStop_.request_stop();
    workStop_ = std::stop_source();
    isMapping_ = false;
    isReading_ = false;
}

// Gives the live object, or null when it was destroyed or has moved on to another generation. Each
// late callback must pass through here before it touches a member.
StatementImport* StatementImport::current(const std::weak_ptr<StatementImport*>& self, std::uint64_t generation) {
    const auto alive = self.lock();
    if (!alive || *alive == nullptr || (*alive)->generation_ != generation) return nullptr;
    return *alive;
}

void StatementImport::loadFile(std::filesystem::path file) {
    newGeneration();
    errorMessage_.reset();
    // Shared by the direct and the queued reading. It captures this without a guard, so the queued
    // path may call it only after current() has answered.
    auto finished = [this](StatementFileReading reading) {
        isReading_ = false;
        if (reading.cancelled) return;
        if (reading.error) {
            errorMessage_ = std::move(reading.error);
            return;
        }
        // load clears readingNotice_, so the notice has to be set after it; the other way round it
        // would be lost.
        load(std::move(*reading.text), std::move(reading.name));
        readingNotice_ = std::move(reading.notice);
    };
    // Without a recognition service the file is read within this call, with a job that has no
    // service behind it, and isReading_ is never set.
    if (services_.reader == nullptr) {
        finished(StatementFileReader::readNow(file, services_.store.calendar(), ReadingJob(nullptr)));
        return;
    }
    isReading_ = true;
    pagesRead_ = 0;
    pagesToRead_ = 0;
    // Taken after newGeneration, so the callbacks below carry the number of this reading. A second
    // loadFile raises it and silences both of them.
    const std::uint64_t generation = generation_;
    std::weak_ptr<StatementImport*> self = self_;
    auto current = [self, generation] { return StatementImport::current(self, generation); };
    StatementFileReader::read(
        *services_.reader, std::move(file), services_.store.calendar(), workStop_.get_token(),
        [current](int done, int total) {
            if (StatementImport* sheet = current()) {
                sheet->pagesRead_ = done;
                sheet->pagesToRead_ = total;
                sheet->tell();
            }
        },
        [current, finished](StatementFileReading reading) {
            // Fetched once and kept for the tell below: finished may call load, which starts a new
            // generation, and after that current() would give null for this very reading.
            StatementImport* sheet = current();
            if (sheet == nullptr) return;
            finished(std::move(reading));
            sheet->tell();
        });
}

// Starts a statement afresh: choices about date order and columns belonged to the previous text,
// and the model may be asked again. Leaving mapperGaveUp_ set would keep it from being asked about
// the new statement.
void StatementImport::load(std::string text, std::string name) {
    newGeneration();
    sourceText_ = std::move(text);
    sourceName_ = std::move(name);
    dateOrderOverride_.reset();
    columnsOverride_.reset();
    readingNotice_.reset();
    mapperGaveUp_ = false;
    reparse();
}

// Parses the kept text again with the present overrides, account kind and country, and replaces
// all rows. It is the common path after a load, a change of date order, columns or account kind,
// and a model's answer.
void StatementImport::reparse() {
    if (!sourceText_) return;
    std::vector<std::string> accountNames;
    for (const FinancialAccount& account : services_.store.financialAccounts()) accountNames.push_back(account.name);
    // The statement comes from a bank where the books are kept.
    services_.parser.setBooksCountry(services_.store.currentBusiness().country);
    services_.parser.setCardAccount(isCardAccount());
    result_ = services_.parser.parse(*sourceText_, services_.store.activeTransactions(), accountNames,
                                     dateOrderOverride_, columnsOverride_);
    // Has to come before anything reads the rows, because billMatches leaves out owner money and
    // transfers by their category.
    settleTransfers();
    rowsChanged();
    if (result_->columns.isUsable()) return;
    // The three conditions keep this from going round in circles: a map that was chosen or
    // suggested is not asked about again, a failed attempt is not repeated for the same text, and
    // two requests never run side by side.
    if (!columnsOverride_ && !mapperGaveUp_ && !isMapping_) askModelForColumns();
}

// Three answers: true for a credit card, false for another kind of account, and nothing when no
// account is chosen or the chosen one is not in the books.
std::optional<bool> StatementImport::isCardAccount() const {
    if (!account_) return std::nullopt;
    for (const FinancialAccount& account : services_.store.financialAccounts())
        if (account.id == *account_) return account.accountType == FinancialAccountType::creditCard;
    return std::nullopt;
}

bool StatementImport::hasOtherAccount() const {
    const auto& accounts = services_.store.financialAccounts();
    // Archived accounts do not count. A transfer needs two ends, so two open accounts are the
    // least.
    return std::count_if(accounts.begin(), accounts.end(), [](const auto& a) { return !a.archivedAt; }) >= 2;
}

// With fewer than two open accounts a transfer has no other side in the books, so such a row
// becomes owner money, in or out by its direction, and is not deductible. Rows the person fixed
// keep their category.
void StatementImport::settleTransfers() {
    if (!result_ || hasOtherAccount()) return;
    for (ParsedBankTransaction& row : result_->transactions) {
        if (row.category != BankStatementParser::kTransferCategory || fixed_.contains(row.id)) continue;
        row.category = row.type == TransactionType::income ? BankStatementParser::kOwnerInCategory
                                                           : BankStatementParser::kOwnerOutCategory;
        row.isTaxDeductible = false;
    }
}

void StatementImport::setAccount(std::optional<Uuid> account) {
    // Read before account_ changes. The comparison keeps "no account" apart from "not a card", so
    // going from none to a savings account parses again, while going from one savings account to
    // another does not.
    const std::optional<bool> before = isCardAccount();
    account_ = account;
    if (!result_ || !sourceText_ || isCardAccount() == before) return;
    // The same text read with the same choices gives the same rows in the same order: only what
    // the account's kind decides changes.
    const std::vector<ParsedBankTransaction> old = std::move(result_->transactions);
    reparse();
    auto& now = result_->transactions;
    // Old and new rows are paired by position, which works only with equal counts. With different
    // counts the fixes cannot be carried over, so the marks for them are dropped.
    if (now.size() != old.size()) {
        fixed_.clear();
        movedByHand_.clear();
        return;
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        // A fixed row comes back whole. The others take the new reading but keep their old id,
        // because the choices on linking and payment are stored by row id and would otherwise
        // point at nothing.
        if (fixed_.contains(old[i].id)) now[i] = old[i];
        else now[i].id = old[i].id;
    }
    // reparse cleared the caches too, but rows and ids were put back since then.
    rowsChanged();
}

// Finds out why the columns are unusable, from the worst case to the mildest: one column only, no
// dates, no amounts beside the dates, or a map that exists but was not found. Only the last,
// unmapped, is worth a question to the model or the person.
ColumnTrouble StatementImport::columnTrouble() const {
    if (!result_ || result_->columns.isUsable()) return ColumnTrouble::none;
    const auto& rows = result_->sampleRows;
    // Wider rows than this are not a statement's; a map is not looked for among them.
    constexpr int kWidestLookedAt = 64;
    const int width = std::min(StatementColumnMapper::widthOf(rows), kWidestLookedAt);
    if (width < 2) return ColumnTrouble::notSplit;
    // The columns where most rows hold a date, as a model's map would need them.
    std::vector<int> dateColumns;
    for (int column = 0; column < width; ++column) {
        std::size_t dated = 0;
        for (const auto& row : rows)
            if (static_cast<std::size_t>(column) < row.size() &&
                services_.parser.parseDateParts(row[static_cast<std::size_t>(column)]))
                ++dated;
        // The same 60 % rule as validate: of 5 sample rows 3 must hold a date, as 30 >= 30. Sample
        // rows cannot be empty here, since their width would be 0 and notSplit has been returned.
        if (dated * 10 >= rows.size() * 6) dateColumns.push_back(column);
    }
    if (dateColumns.empty()) return ColumnTrouble::noDates;
    // Beside one of them, a column of amounts the rows bear out.
    for (const int date : dateColumns) {
        for (int amount = 0; amount < width; ++amount) {
            StatementColumnMap map;
            map.date = date;
            map.amount = amount;
            // Trying each column as a single amount also covers separate debit and credit columns:
            // validate skips empty cells, so a debit column filled in some rows passes on its own.
            if (amount != date && StatementColumnMapper::validate(map, rows, width, services_.parser))
                return ColumnTrouble::unmapped;
        }
    }
    return ColumnTrouble::noAmounts;
}

// The override also keeps reparse from asking the model, so the person's choice stands until
// another statement is loaded or the choice is changed.
void StatementImport::useColumns(StatementColumnMap map) {
    if (!sourceText_) return;
    newGeneration();  // a model answer still on its way is dropped
    columnsOverride_ = map;
    reparse();
}

// One label for each column index, in order, so a position in the list is the index a map needs. A
// header "Date" over a first row "03/04/2024" gives "Date: 03/04/2024"; a blank header at index 2
// gives "Column 3".
std::vector<std::string> StatementImport::columnLabels() const {
    std::vector<std::string> labels;
    if (!result_) return labels;
    const auto& rows = result_->sampleRows;
    // The larger of the two widths, so that neither a header cell without data nor a data cell
    // beyond the header goes missing.
    const std::size_t width = std::max<std::size_t>(static_cast<std::size_t>(StatementColumnMapper::widthOf(rows)),
                                                    result_->headerRow.size());
    for (std::size_t column = 0; column < width; ++column) {
        std::string label = column < result_->headerRow.size() ? text::trimmed(result_->headerRow[column]) : "";
        if (label.empty()) label = "Column " + std::to_string(column + 1);
        if (!rows.empty() && column < rows.front().size() && !text::isBlank(rows.front()[column]))
            label += ": " + text::trimmed(rows.front()[column]);
        labels.push_back(std::move(label));
    }
    return labels;
}

void StatementImport::askModelForColumns() {
    // With no model, or with rows in which no map can be found, asking is pointless. Recording
    // that at once keeps later parses of the same text from trying again.
    if (services_.language == nullptr || columnTrouble() != ColumnTrouble::unmapped) {
        mapperGaveUp_ = true;
        return;
    }
    // Set before the task starts, so that the completion's reset to false is the last word even if
    // it comes quickly.
    isMapping_ = true;
    const std::uint64_t generation = generation_;
    std::weak_ptr<StatementImport*> self = self_;
    auto done = [self, generation](std::optional<StatementColumnMap> map) {
        StatementImport* alive = current(self, generation);
        if (alive == nullptr) return;  // gone, or another statement was loaded since
        StatementImport& sheet = *alive;
        sheet.isMapping_ = false;
        if (map) {
            // The override is in place before the parse, so this reparse uses the model's map and
            // does not ask a second time.
            sheet.columnsOverride_ = map;
            sheet.reparse();
        } else {
            sheet.mapperGaveUp_ = true;
        }
        sheet.tell();
    };
    spawn(StatementColumnMapper::suggest(*services_.language, services_.parser, result_->headerRow, result_->sampleRows,
                                         workStop_.get_token()),
          std::move(done));
}

// The new generation comes first, so that a reading or a model answer under way cannot fill the
// sheet again after it was emptied.
void StatementImport::clear() {
    newGeneration();
    result_.reset();
    sourceText_.reset();
    dateOrderOverride_.reset();
    columnsOverride_.reset();
    readingNotice_.reset();
    mapperGaveUp_ = false;
    rowsChanged();
}

// Ends pending work but leaves the rows, unlike clear.
void StatementImport::finish() { newGeneration(); }

// ---- Review --------------------------------------------------------------------------------------

void StatementImport::rowsChanged() {
    candidates_.reset();
    invoiceMatches_.reset();
    billMatches_.reset();
    openingBalanceOffer_.reset();
}

const std::vector<ParsedBankTransaction>& StatementImport::rows() const {
    // A lasting empty list, so that a reference can be returned when nothing is loaded.
    static const std::vector<ParsedBankTransaction> none;
    return result_ ? result_->transactions : none;
}

std::vector<ParsedBankTransaction> StatementImport::eligible() const {
    std::vector<ParsedBankTransaction> kept;
    for (const auto& row : rows())
        if (isEligible(row)) kept.push_back(row);
    return kept;
}

// Counts without copying the rows, for the texts and button states that need just the number.
std::size_t StatementImport::eligibleCount() const {
    const auto& all = rows();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [this](const auto& row) { return isEligible(row); }));
}

// Pairs rows with entries already in the books, filled on first use. Rows are served in statement
// order, and the result stays until rowsChanged or a store change, so a reference to it must not
// be held across either.
const std::map<Uuid, Transaction>& StatementImport::candidates() const {
    if (candidates_) return *candidates_;
    auto& found = candidates_.emplace();
    std::set<Uuid> used;
    for (const auto& row : rows()) {
        if (!isEligible(row)) continue;
        if (auto existing = BankLines(services_.store).bankMatchCandidate(row.date, row.amount, row.type, used)) {
            // The entry is passed as used from now on, so one recorded coffee of 4.50 is not
            // offered to two rows of 4.50: the second has to find another entry or counts as new.
            used.insert(existing->id);
            found.emplace(row.id, std::move(*existing));
        }
    }
    return found;
}

int StatementImport::linkedCount() const {
    const auto& pairs = candidates();
    // Rows the person chose to keep separate remain in the map, so that they can be linked again,
    // but are not counted as linked.
    return static_cast<int>(std::count_if(pairs.begin(), pairs.end(),
                                          [this](const auto& pair) { return !keepSeparate_.contains(pair.first); }));
}

int StatementImport::needsReviewCount() const {
    int count = 0;
    for (const auto& row : rows())
        if (isEligible(row) && needsCheck(row)) ++count;
    return count;
}

namespace {

// The open invoices or bills a row's amount can pay, found by the cents they match: what each
// still owes and its total. Added the one owed longest first; each answers one row.
template <class Record>
class OpenByCents {
public:
    void add(const Record& record, std::optional<std::int64_t> owed, std::optional<std::int64_t> total) {
        // Filed under both figures when they differ: an invoice of 100.00 with 40.00 left is found
        // by a row of 4000 or of 10000 cents. An unpaid one has equal figures and is filed once.
        // The pointers must outlive this index.
        if (owed) byCents_[owed.value()].push_back(&record);
        if (total && (!owed || total.value() != owed.value())) byCents_[total.value()].push_back(&record);
    }
    bool empty() const { return byCents_.empty(); }
    // The first not taken yet of those matching `cents`, one whose name (`nameOf`) the row's
    // lower-cased `description` holds before any other; null when none is left.
    template <class NameOf>
    const Record* take(std::int64_t cents, const std::string& description, NameOf nameOf) {
        const auto same = byCents_.find(cents);
        if (same == byCents_.end()) return nullptr;
        const Record* first = nullptr;
        for (const Record* record : same->second) {
            // A record may stand under two amounts, so being taken is kept by id: once a row has
            // it under one figure, it is gone under the other.
            if (taken_.contains(record->id)) continue;
            if (names(description, nameOf(*record))) {
                first = record;
                break;
            }
            // Kept as a fallback while the search goes on for a record named in the row. Of two
            // bills of 50.00, the older is taken unless the row names the supplier of the newer.
            if (!first) first = record;
        }
        if (first) taken_.insert(first->id);
        return first;
    }
    static bool names(const std::string& description, const std::string& name) {
        // An empty name would be found in any text, so it is ruled out first. The description must
        // be lower-cased already; only the name is lowered here.
        return !name.empty() && description.find(text::lowercased(name)) != std::string::npos;
    }

private:
    std::unordered_map<std::int64_t, std::vector<const Record*>> byCents_;
    std::set<Uuid> taken_;
};

template <class Record, class IssueDate>
std::vector<const Record*> longestOwedFirst(std::vector<const Record*> open, IssueDate issueDate) {
    // A stable sort leaves records of the same issue date in the store's order, so the same books
    // give the same matches each time.
    std::stable_sort(open.begin(), open.end(),
                     [&](const Record* a, const Record* b) { return issueDate(*a) < issueDate(*b); });
    return open;
}

std::optional<std::int64_t> optionalCents(double amount) {
    // An amount that cannot be put in cents gives nothing, and the record is then not filed under
    // that figure.
    const auto cents = toCents(amount);
    return cents ? std::optional(cents.value()) : std::nullopt;
}

// What a row says of who it was paid to or by: its title and the line as the statement has it.
std::string rowDescription(const ParsedBankTransaction& row) { return row.title + " " + row.rawLine; }

}  // namespace

// Pairs money coming in with invoices still owed. OpenByCents picks the invoice by exact cents,
// then the reconciliation engine judges that single pair and supplies the confidence and the
// wording. Filled on first use, like candidates.
const std::map<Uuid, StatementImport::InvoiceMatch>& StatementImport::invoiceMatches() const {
    if (invoiceMatches_) return *invoiceMatches_;
    auto& found = invoiceMatches_.emplace();
    // Money into a card is its repayment or money back for something bought, never a client's.
    if (isCardAccount().value_or(false)) return found;
    const AccountingStore& store = services_.store;
    std::vector<const Invoice*> owed;
    for (const Invoice& invoice : store.invoices())
        if (!invoice.archived && invoice.isOwed()) owed.push_back(&invoice);
    OpenByCents<Invoice> open;
    for (const Invoice* invoice :
         longestOwedFirst(std::move(owed), [](const Invoice& invoice) { return invoice.issueDate; }))
        open.add(*invoice, optionalCents(invoice->balanceRemaining()), optionalCents(invoice->total));
    if (open.empty()) return found;

    const BankingReconciliationEngine::Writing writing{
        store.calendar(), services_.localeId, store.moneySign(),
        [&store](double amount) { return store.formatMoney(amount, true); }};
    // Links to recorded entries come first: a row in this map gets no invoice, even if the person
    // chose to keep it separate.
    const auto& pairs = candidates();
    for (const auto& row : rows()) {
        // A row already in the books, or linked to an entry recorded, is no new money.
        if (!isEligible(row) || row.type != TransactionType::income || row.isDuplicate || pairs.contains(row.id))
            continue;
        const double amount = roundMoney(row.amount);
        const auto cents = toCents(amount);
        if (!cents) continue;
        ReconciliationItem line;
        line.date = row.date;
        line.amount = amount;
        line.direction = TransactionType::income;
        line.descriptionText = rowDescription(row);
        const Invoice* invoice = open.take(cents.value(), text::lowercased(line.descriptionText),
                                           [](const Invoice& i) { return i.clientName; });
        if (!invoice) continue;
        // The engine's rule offers sent and part-paid invoices; one overdue is owed all the same.
        Invoice asOffered = *invoice;
        if (asOffered.status == InvoiceStatus::overdue)
            asOffered.status = asOffered.paidAmount > 0 ? InvoiceStatus::partiallyPaid : InvoiceStatus::sent;
        // The engine is given just the one invoice already picked, so it can confirm or decline it
        // but not swap it for another.
        auto match = BankingReconciliationEngine::findSuggestedMatch(line, {}, {asOffered}, writing);
        if (!match || !match->matchedInv) continue;
        const auto owes = toCents(invoice->balanceRemaining());
        InvoiceMatch offered;
        offered.confidence = match->confidence;
        offered.explanation = std::move(match->explanation);
        // A row may match the total of an invoice that is partly paid: 100.00 against 40.00 left
        // gives 10000 <= 4000, false. The match is still shown, but cannot be recorded as a
        // payment.
        offered.payable = owes && cents.value() <= owes.value();
        // The invoice itself goes into the match, not the changed copy made for the engine, so its
        // status reads as in the books.
        offered.invoice = *invoice;
        found.emplace(row.id, std::move(offered));
    }
    return found;
}

// The counterpart of invoiceMatches for money going out. It scores the match itself: the amount
// always fits, so the supplier's name in the row decides between the two confidences.
const std::map<Uuid, StatementImport::BillMatch>& StatementImport::billMatches() const {
    if (billMatches_) return *billMatches_;
    auto& found = billMatches_.emplace();
    const AccountingStore& store = services_.store;
    const double rate = store.billRate();
    std::vector<const Bill*> owed;
    for (const Bill& bill : store.bills())
        if (OwedBills::isOwed(bill, rate)) owed.push_back(&bill);
    OpenByCents<Bill> open;
    for (const Bill* bill : longestOwedFirst(std::move(owed), [](const Bill& bill) { return bill.issueDate; })) {
        // The same rate serves for what is owed and for the total, so the two figures can be
        // compared cent for cent in OpenByCents.
        const double figureRate = bill->figureRate(rate);
        open.add(*bill, bill->outstandingCents(figureRate), bill->totalCents(figureRate));
    }
    if (open.empty()) return found;

    const auto& pairs = candidates();
    for (const auto& row : rows()) {
        // Money moved between the person's own accounts, or the owner's, pays no supplier: a
        // card's repayment is one of them.
        if (!isEligible(row) || row.type != TransactionType::expense || row.isDuplicate || pairs.contains(row.id) ||
            row.category == BankStatementParser::kTransferCategory ||
            row.category == BankStatementParser::kOwnerOutCategory)
            continue;
        const auto cents = toCents(roundMoney(row.amount));
        if (!cents) continue;
        const std::string description = text::lowercased(rowDescription(row));
        const Bill* bill = open.take(cents.value(), description, [](const Bill& b) { return b.supplier; });
        if (!bill) continue;
        const std::int64_t owes = bill->outstandingCents(bill->figureRate(rate));
        BillMatch offered;
        // Tied to the threshold in pays: 0.95 is recorded as a payment unasked, 0.75 waits for the
        // person. Changing one number without the other changes what an import does by default.
        offered.confidence = OpenByCents<Bill>::names(description, bill->supplier) ? 0.95 : 0.75;
        offered.explanation = "Matches bill " + bill->number + " from " + bill->supplier + " (" +
                              store.formatMoney(fromCents(owes), true) + " owed)";
        offered.payable = cents.value() <= owes;
        offered.bill = *bill;
        found.emplace(row.id, std::move(offered));
    }
    return found;
}

// The pointer leads into one of the two caches and is good until they are dropped. A row can stand
// in one of them at most, since invoices take income rows and bills take expense rows.
const StatementImport::PaymentMatch* StatementImport::paymentMatch(const Uuid& row) const {
    if (const auto invoice = invoiceMatches().find(row); invoice != invoiceMatches().end()) return &invoice->second;
    if (const auto bill = billMatches().find(row); bill != billMatches().end()) return &bill->second;
    return nullptr;
}

bool StatementImport::pays(const ParsedBankTransaction& row, const PaymentMatch* match) const {
    // Tested before the person's choice, so a stored yes cannot force a payment larger than what
    // is owed.
    if (!match || !match->payable) return false;
    const auto chosen = paysChoice_.find(row.id);
    // Taken as the payment unasked only when the row names the client or supplier.
    return chosen != paysChoice_.end() ? chosen->second : match->confidence >= 0.95;
}

bool StatementImport::paysInvoice(const ParsedBankTransaction& row) const {
    const auto match = invoiceMatches().find(row.id);
    return match != invoiceMatches().end() && pays(row, &match->second);
}

bool StatementImport::paysBill(const ParsedBankTransaction& row) const {
    const auto match = billMatches().find(row.id);
    return match != billMatches().end() && pays(row, &match->second);
}

void StatementImport::togglePayment(const Uuid& row) {
    const auto& all = rows();
    const auto at = std::find_if(all.begin(), all.end(), [&row](const auto& r) { return r.id == row; });
    if (at == all.end()) return;
    const PaymentMatch* match = paymentMatch(row);
    if (!match || !match->payable) return;
    // Stores the opposite of what applies now, default included. The first click on a match of
    // 0.95 stores no, the first on one of 0.75 stores yes, and from then on the stored answer
    // counts.
    paysChoice_[row] = !pays(*at, match);
}

bool StatementImport::needsCheck(const ParsedBankTransaction& row) const {
    if (row.needsReview) return true;
    // A match stays marked until the person answered it, or fixed the row.
    return paymentMatch(row.id) != nullptr && !paysChoice_.contains(row.id) && !fixed_.contains(row.id);
}

void StatementImport::setFilterDuplicates(bool on) {
    if (filterDuplicates_ == on) return;
    filterDuplicates_ = on;
    // The cached links and matches take in eligible rows only, so they are worked out anew with
    // the switch.
    rowsChanged();
}

void StatementImport::toggleKeepSeparate(const Uuid& row) {
    // erase gives 0 when the row was not in the set, and then it is put in. The caches can stay:
    // candidates holds the pair either way, and this set is consulted where the pair is used.
    if (!keepSeparate_.erase(row)) keepSeparate_.insert(row);
}

void StatementImport::useOtherDateOrder() {
    if (!result_) return;
    // Flips the order the last parse used, so calling it twice returns to the first reading. A
    // chosen column map stays in force.
    dateOrderOverride_ = result_->dateOrder == StatementDateOrder::monthFirst ? StatementDateOrder::dayFirst
                                                                              : StatementDateOrder::monthFirst;
    reparse();
}

// Builds the notes above the rows in display order. While the model is at work its banner stands
// in place of the one about missing columns, since the trouble may yet be solved.
std::vector<StatementBanner> StatementImport::banners() const {
    using Kind = StatementBanner::Kind;
    std::vector<StatementBanner> shown;
    if (!result_) return shown;
    if (isMapping_) {
        shown.push_back({Kind::mapping, "sparkles", "5856D6", "Asking Vorstel to work out which column is which…", {}});
    } else if (!result_->columns.isUsable()) {
        shown.push_back(columnsBanner());
    }
    if (readingNotice_)
        shown.push_back({Kind::readingNotice, "doc.text.magnifyingglass", "FF9500", *readingNotice_, {}});
    if (result_->dateOrderAmbiguous) {
        // The text spells out one date both ways, 03/04 as 4 March or 3 April, and the action
        // offers the order not in use.
        const bool monthFirst = result_->dateOrder == StatementDateOrder::monthFirst;
        shown.push_back({Kind::dateOrder, "calendar", "FF9500",
                         monthFirst ? "Dates read as month/day, so 03/04 is 4 March."
                                    : "Dates read as day/month, so 03/04 is 3 April.",
                         std::string(monthFirst ? "Use day/month" : "Use month/day")});
    }
    if (const int linked = linkedCount(); linked > 0)
        shown.push_back({Kind::linked,
                         "link",
                         "2E7D32",
                         counted(static_cast<std::size_t>(linked), "row matches", "rows match") +
                             " entries you already recorded. They will be linked, not added again.",
                         {}});
    if (result_->check) {
        // A mismatch leads the review, naming the rows whose balance breaks.
        const StatementCheck& check = *result_->check;
        std::string text = check.message;
        std::size_t named = 0;
        for (const std::size_t at : check.rowsThatBreak) {
            // Names three rows at most and skips an index beyond the present rows. With five
            // breaking rows the text lists three and ends "and 2 more rows."
            if (at >= rows().size() || named == 3) continue;
            const ParsedBankTransaction& row = rows()[at];
            text += (named++ == 0 ? " Look at " : ", ") + dayText(row.date) + " " + row.title;
        }
        if (check.rowsThatBreak.size() > named && named > 0)
            text += " and " + counted(check.rowsThatBreak.size() - named, "more row", "more rows");
        if (named > 0) text += ".";
        StatementBanner banner{Kind::check,
                               check.matches ? "checkmark.seal.fill" : "exclamationmark.triangle.fill",
                               check.matches ? "2E7D32" : "C62828",
                               std::move(text),
                               {}};
        // Agreement is appended in its turn, while a mismatch goes to the front, before the
        // banners already added.
        if (check.matches) shown.push_back(std::move(banner));
        else shown.insert(shown.begin(), std::move(banner));
    }
    if (result_->calendar == StatementCalendar::bikramSambat)
        shown.push_back({Kind::calendar,
                         "calendar.badge.clock",
                         "2E7D32",
                         "Nepali (Bikram Sambat) dates converted to the English calendar.",
                         {}});
    if (!result_->headerFound && result_->columns.isUsable() && !columnsOverride_)
        shown.push_back({Kind::noHeader,
                         "tablecells",
                         "FF9500",
                         "No header row — columns were worked out from the data. Check a few rows.",
                         {}});
    return shown;
}

StatementBanner StatementImport::columnsBanner() const {
    StatementBanner banner{StatementBanner::Kind::columnsMissing, "exclamationmark.triangle.fill", "C62828", {}, {}};
    // An action is offered just for the unmapped case. In the other three no choice of columns
    // would give usable rows, so the text names the cause and has no button.
    switch (columnTrouble()) {
        case ColumnTrouble::notSplit:
            banner.text =
                "Couldn't tell which columns hold the date and amount. Try the CSV export from your bank's "
                "website instead of a screenshot.";
            break;
        case ColumnTrouble::noDates:
            banner.text = "No date column found: no column holds dates Vorstel can read.";
            break;
        case ColumnTrouble::noAmounts:
            banner.text = "No amount column found: no column holds amounts Vorstel can read.";
            break;
        default: {
            const StatementColumnMap& found = result_->columns;
            // Names what the parser did not find: both parts, the date alone or, when a date was
            // found, the amount.
            const std::string missing = found.date < 0 && !found.hasMoney() ? "date or amount column"
                                        : found.date < 0                    ? "date column"
                                                                            : "amount column";
            banner.text = "No " + missing + " found. Choose which columns hold the date and the amount.";
            banner.actionTitle = "Choose columns";
        }
    }
    return banner;
}

std::string StatementImport::foundText() const {
    return counted(eligibleCount(), "transaction found", "transactions found");
}

std::optional<std::string> StatementImport::duplicatesToggleText() const {
    const auto& all = rows();
    // Counts all rows, not the eligible ones, so the switch does not vanish once it has hidden the
    // duplicates it speaks of.
    const auto duplicates = static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](const ParsedBankTransaction& row) { return row.isDuplicate; }));
    if (duplicates == 0) return std::nullopt;
    return "Skip " + counted(duplicates, "duplicate", "duplicates");
}

std::string StatementImport::reviewHint() const {
    // Rows that exist but are not eligible get a different reason from a statement that gave no
    // rows at all.
    if (eligibleCount() == 0) {
        // Nothing to import: say why rather than offer rows to change.
        if (!rows().empty()) return "Every row is already in your books, so there is nothing to import.";
        return "No row could be read, so there is nothing to import.";
    }
    const int review = needsReviewCount();
    if (review == 0) return "Vorstel categorised your transactions. Click any row to change it, then Import.";
    return std::to_string(review) + " marked CHECK — click any row to fix it before importing.";
}

std::optional<std::string> StatementImport::skippedText() const {
    if (!result_ || result_->skipped.empty()) return std::nullopt;
    return counted(result_->skipped.size(), "row skipped", "rows skipped");
}

std::string StatementImport::importButtonTitle() const {
    return "Import " + counted(eligibleCount(), "Transaction", "Transactions");
}

bool StatementImport::canImport() const { return eligibleCount() > 0; }

std::string StatementImport::dayText(Date date) const {
    return formatDate(date, FormatStyle::mediumStyle, services_.localeId, services_.store.calendar().timeZoneId());
}

namespace {

// The category the reader gives a row it could not place, alone or as what a refund gave back.
bool unplaced(const ParsedBankTransaction& row) {
    std::string_view category = row.category;
    // The prefix goes first, so a refund of "Other" counts as unplaced just as "Other" does.
    if (category.starts_with(CanonicalCOA::refundPrefix)) category.remove_prefix(CanonicalCOA::refundPrefix.size());
    return text::trimmed(category).empty() || category == "Other";
}

}  // namespace

double StatementImport::rowTax(const ParsedBankTransaction& row) const {
    // Takes the same rounded amount, type, category and unplaced mark that importAll gives to
    // EntryTax when it books the row. Keep the two in step, or the review shows a tax other than
    // the one booked.
    return EntryTax(services_.store).of(roundMoney(row.amount), row.type, row.category, unplaced(row), row.title).tax;
}

std::string StatementImport::rowTaxText(const ParsedBankTransaction& row) const {
    const EntryTax tax(services_.store);
    // The order of the tests matters: first the cases where the row books no tax of its own, then
    // the missing category, then money settled with the tax office, and the plain tax sentence
    // last.
    if (!tax.charges()) return {};
    // A row linked to an entry already recorded, or paying an invoice or bill that booked its tax,
    // books nothing of its own.
    if (candidates().contains(row.id) && !keepSeparate_.contains(row.id)) return {};
    if (pays(row, paymentMatch(row.id))) return {};
    if (unplaced(row)) return "No " + tax.taxName() + " until you pick a category";
    if (isTaxOfficeCategory(row.category)) {
        const std::string office =
            taxOfficeInSentence(TaxEngine::currentSystem(services_.store.currentBusiness().country));
        if (settlesBeforeTheBooks(row))
            return "Settles " + tax.taxName() + " owed to " + office + " from before this statement: not a cost";
        return row.type == TransactionType::income
                   ? tax.taxName() + " back from " + office + ": not income"
                   : "Settles " + tax.taxName() + " with " + office + ": lowers what you owe, not your profit";
    }
    return tax.sentenceOf(rowTax(row));
}

std::vector<std::string> StatementImport::rowCategories(TransactionType type) const {
    const AccountingStore& store = services_.store;
    std::vector<std::string> names = EntryCategories(store).categories(type);
    const CountryTaxSystem system = TaxEngine::currentSystem(store.currentBusiness().country);
    // Personal books, and countries for which no tax authority is known, get the ordinary list
    // without a settlement category.
    if (store.currentBusiness().usageMode == AppUsageMode::personal || taxAuthority(system).empty()) return names;
    std::string settled = taxOfficeCategory(taxName(system), type == TransactionType::income);
    const auto same = [&](const std::string& name) { return text::equalsIgnoringCase(name, settled); };
    if (std::none_of(names.begin(), names.end(), same))
        names.insert(names.empty() ? names.end() : std::prev(names.end()), std::move(settled));
    // Goes in just before the last name, so a list ending in "Other" still ends in it. An empty
    // list has no last element to step back from, hence the separate case.
    return names;
}

std::optional<StatementImport::MatchLine> StatementImport::matchLine(const ParsedBankTransaction& row) const {
    const auto& pairs = candidates();
    const auto found = pairs.find(row.id);
    // A link to a recorded entry takes precedence; an invoice or bill is mentioned only for rows
    // without one.
    if (found == pairs.end()) return paymentLine(row);
    const Transaction& existing = found->second;
    // The second text is the label of the action and names the change it would make, so it is the
    // opposite of the state just described.
    if (keepSeparate_.contains(row.id)) return MatchLine{"Looks like '" + existing.title.str() + "'.", "Match it"};
    return MatchLine{"Matches '" + existing.title.str() + "' on " + dayText(existing.date) + ". Won't be added again.",
                     "Keep separate"};
}

std::optional<StatementImport::MatchLine> StatementImport::paymentLine(const ParsedBankTransaction& row) const {
    const PaymentMatch* match = paymentMatch(row.id);
    if (!match) return std::nullopt;
    const bool bill = row.type == TransactionType::expense;
    const std::string otherwise = bill ? "a new expense" : "new income";
    // The empty action label agrees with togglePayment, which ignores a match that is not payable.
    if (!match->payable)
        return MatchLine{match->explanation + ". It is more than the " + (bill ? "bill" : "invoice") +
                             " still owes, so it will be imported as " + otherwise + ".",
                         ""};
    if (pays(row, match))
        return MatchLine{match->explanation + ". Will be recorded as its payment, not as " + otherwise + ".",
                         bill ? "Import as new expense" : "Import as new income"};
    return MatchLine{match->explanation + ". Will be imported as " + otherwise + ".", "Record as payment"};
}

// ---- Starting cash -------------------------------------------------------------------------------

std::optional<double> StatementImport::openingBalanceOffer() const {
    if (openingBalanceOffer_) return *openingBalanceOffer_;
    // The outer optional says the question was worked out, the inner one holds the answer. Each
    // early return below therefore stores "no offer" and is not repeated until the cache is
    // dropped.
    auto& offer = openingBalanceOffer_.emplace();
    const AccountingStore& store = services_.store;
    // The figure is used only if the statement's running balances agree with its rows; otherwise
    // the balance before the first row cannot be relied on.
    if (!result_ || !result_->check || !result_->check->matches || !result_->check->openingBalance) return offer;
    const double opening = roundMoney(*result_->check->openingBalance);
    // A balance of 0 or less is no opening balance the books count.
    if (!(opening > 0) || !toCents(opening)) return offer;
    // Books that know their cash already: an opening balance or an account holds it.
    if (store.currentBusiness().openingBalance || !store.financialAccounts().empty()) return offer;
    const auto& all = rows();
    if (all.empty()) return offer;
    // A row whose money was changed by hand no longer follows the statement's balances.
    if (std::any_of(all.begin(), all.end(), [this](const auto& row) { return movedByHand_.contains(row.id); }))
        return offer;
    // The rows need not be in date order, so the earliest is searched for. The test for no rows
    // above must stay before this, as the search result is dereferenced.
    const Date first =
        std::min_element(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.date < b.date; })->date;
    // An entry before the statement moved money the statement's balance already holds.
    const auto entries = store.activeTransactions();
    if (std::any_of(entries.begin(), entries.end(), [first](const Transaction& t) { return t.date < first; }))
        return offer;
    offer = opening;
    return offer;
}

// Shows the same figure that importAll hands to startCashAt, since both take it from
// openingBalanceOffer.
std::optional<std::string> StatementImport::openingBalanceText() const {
    const auto opening = openingBalanceOffer();
    if (!opening) return std::nullopt;
    return "Start my cash at " + services_.store.formatMoney(*opening, true) +
           ", the balance before this statement's first row";
}

bool StatementImport::settlesBeforeTheBooks(const ParsedBankTransaction& row) const {
    if (!result_ || row.type != TransactionType::expense || !isTaxOfficeCategory(row.category)) return false;
    // The question arises only when the books start with this statement. If the starting cash is
    // not taken over, a tax payment is an ordinary settlement.
    if (!useOpeningBalance_ || !openingBalanceOffer()) return false;
    // A return is paid once its period has ended, so a payment dated in the quarter the statement
    // starts in settles one the books never saw.
    Date first = row.date;
    for (const ParsedBankTransaction& other : result_->transactions) first = std::min(first, other.date);
    const Calendar& calendar = services_.store.calendar();
    const Date month = calendar.startOfMonth(first);
    // Steps back to the first month of the calendar quarter. A first row on 12 May gives month 5,
    // (5 - 1) % 3 = 1, so 1 April; the limit is then 1 July. A payment on 28 May falls before it,
    // one on 28 July does not.
    const Date quarter = calendar.addingMonths(month, -((calendar.components(month).month - 1) % 3));
    return row.date < calendar.addingMonths(quarter, 3);
}

// Sets the opening balance, then the tax owed from before it. Each figure goes into the outcome
// only after the store took it, because undoLastImport later clears just what the outcome
// recorded.
void StatementImport::startCashAt(double openingBalance, ImportOutcome& outcome) {
    // Worked out before the opening balance is set, which the offer waits for.
    double owedBefore = 0;
    for (const ParsedBankTransaction& row : result_->transactions)
        if (isEligible(row) && !row.isDuplicate && settlesBeforeTheBooks(row)) owedBefore += roundMoney(row.amount);
    FinancialSettingsChange change;
    change.openingBalance = openingBalance;
    SettingsOperations settings(services_.store);
    if (const StoreResult set = settings.updateFinancialSettings(change); !set) {
        if (!outcome.problem.empty()) outcome.problem += " ";
        outcome.problem += "Your starting cash was not set: " + refusalReason(set.error(), true) + ".";
        // Without starting cash there is nothing the earlier tax debt belongs to, so it is not set
        // either.
        return;
    }
    outcome.openingBalance = openingBalance;
    if (owedBefore <= 0) return;
    if (const StoreResult owed = settings.setOpeningTaxOwed(roundMoney(owedBefore)); !owed) {
        if (!outcome.problem.empty()) outcome.problem += " ";
        outcome.problem += "What was owed to the tax office before this statement was not recorded: " +
                           refusalReason(owed.error(), true) + ".";
        return;
    }
    outcome.openingTaxOwed = roundMoney(owedBefore);
}

// ---- Fix row -------------------------------------------------------------------------------------

std::optional<double> StatementImport::parsedAmount(std::string_view text) {
    const auto money = BankStatementParser::parseMoney(text);
    if (!money) return std::nullopt;
    // The sign is dropped, because a row keeps its direction in its type: "-12.50" gives 12.5.
    // Zero and values that are not finite give nothing.
    const double size = std::fabs(money->value);
    if (!std::isfinite(size) || size == 0) return std::nullopt;
    return size;
}

std::string StatementImport::amountText(double amount) { return numbertext::fixed(amount, 2); }

// Replaces the row of the same id and marks it as fixed, which keeps its category and values
// through a later change of account. Nothing happens when the id is unknown.
void StatementImport::saveRow(ParsedBankTransaction row) {
    if (!result_) return;
    auto& all = result_->transactions;
    const auto at = std::find_if(all.begin(), all.end(), [&row](const auto& r) { return r.id == row.id; });
    if (at == all.end()) return;
    row.needsReview = false;
    row.reviewReason.reset();
    row.isDuplicate = at->isDuplicate;  // the parser's mark stays
    fixed_.insert(row.id);
    paysChoice_.erase(row.id);  // the row may match another invoice or bill now, or none
    // Compares with the old row, so it has to run before the assignment below. One changed amount,
    // type or date is enough to withdraw the starting cash offer, while a new title or category is
    // not.
    if (row.amount != at->amount || row.type != at->type || row.date != at->date) movedByHand_.insert(row.id);
    *at = std::move(row);
    rowsChanged();
}

// ---- Import and undo -----------------------------------------------------------------------------

StatementImport::ImportOutcome StatementImport::importAll(std::optional<Uuid> account) {
    AccountingStore& store = services_.store;
    // Judged on the books as they are before the import changes them.
    const std::optional<double> opening = useOpeningBalance_ ? openingBalanceOffer() : std::nullopt;
    // A copy on purpose: the first write to the store empties the cache behind candidates().
    const std::map<Uuid, Transaction> pairs = candidates();
    const std::vector<ParsedBankTransaction> rowsToImport = eligible();
    const auto linkedTo = [&](const ParsedBankTransaction& row) -> const Transaction* {
        const auto pair = pairs.find(row.id);
        return pair != pairs.end() && !keepSeparate_.contains(row.id) ? &pair->second : nullptr;
    };

    // The invoices and bills the rows chosen to pay them pay (taken now: the matches are worked
    // out again once the books change).
    struct Paid {
        Uuid record;
        bool bill = false;
    };
    std::map<Uuid, Paid> paying;  // by row
    for (const ParsedBankTransaction& row : rowsToImport) {
        // The ids are copied out for the same reason. at() cannot fail here, since paysInvoice and
        // paysBill are true only for rows that have a match.
        if (paysInvoice(row)) paying.emplace(row.id, Paid{invoiceMatches().at(row.id).invoice.id, false});
        else if (paysBill(row)) paying.emplace(row.id, Paid{billMatches().at(row.id).bill.id, true});
    }

    // Money between the person's own accounts is a bank line of its own, no entry.
    const bool transfers = hasOtherAccount();
    const auto isTransfer = [&](const ParsedBankTransaction& row) {
        return transfers && row.category == BankStatementParser::kTransferCategory && linkedTo(row) == nullptr &&
               !paying.contains(row.id);
    };

    // The new entries first, all in one go; then a bank line for each row, in statement order.
    std::vector<Transaction> entries;
    for (const ParsedBankTransaction& row : rowsToImport) {
        // These three exceptions must be the same as the branches of the second loop, which finds
        // the results of the new entries by counting.
        if (linkedTo(row) != nullptr || isTransfer(row) || paying.contains(row.id)) continue;
        // The id is made here, not by the store, so the bank line and the undo record can name the
        // entry later.
        Transaction entry(Uuid::random(), row.title, roundMoney(row.amount), row.type, row.category, row.date);
        entry.isTaxDeductible = row.isTaxDeductible;
        entry.notes = "Imported from " + sourceName_;
        entry.source = TransactionSource::importCsv;
        entry.taxInclusive = true;
        if (row.category == BankStatementParser::kTransferCategory) {
            // No other account to have come from or gone to: the owner's own money.
            entry.category = row.type == TransactionType::income ? BankStatementParser::kOwnerInCategory
                                                                 : BankStatementParser::kOwnerOutCategory;
            entry.isTaxDeductible = false;
        }
        // The tax the row's category carries, as an entry typed by hand would: a hardware
        // purchase paid by card is a GST credit on the return, bank fees and owner money are not.
        EntryTax(store).apply(entry, unplaced(row));
        // The money moved in the account the statement is of.
        if (account) entry.setFinancialAccountId(*account);
        entries.push_back(std::move(entry));
    }
    // One result for each entry, in the same order, is what the loop below relies on.
    const std::vector<StoreResult> added = TransactionOperations(store).addTransactions(entries);

    ImportOutcome outcome;
    std::vector<Uuid> created;
    std::vector<Uuid> lines;
    std::vector<Uuid> transferLines;
    std::map<StoreRefusal, int> refusals;
    // With rows linked, new, transfer, new, entries holds the second and the fourth; next is 0 at
    // the second row and 1 at the fourth.
    std::size_t next = 0;  // the row's place among `entries`
    for (const ParsedBankTransaction& row : rowsToImport) {
        if (isTransfer(row)) {
            auto line = BankingOperations(store).recordTransferLine(row.date, row.title, row.amount, row.type, account);
            if (!line) {
                ++refusals[line.error()];
                continue;
            }
            lines.push_back(line.value());
            transferLines.push_back(line.value());
            ++outcome.transfers;
            continue;
        }
        if (const auto paid = paying.find(row.id); paid != paying.end()) {
            // The invoice's or bill's own payment: its revenue or cost, and tax, were booked when it
            // was issued or posted.
            const Paid& record = paid->second;
            const auto payment =
                record.bill ? payBill(record.record, row, account) : payInvoice(record.record, row, account);
            if (!payment) {
                ++refusals[payment.error()];
                continue;
            }
            // The payment's transaction goes into the same list as new entries, so an undo deletes
            // it in the same way.
            created.push_back(payment.value());
            ++outcome.created;
            ++(record.bill ? outcome.billPayments : outcome.invoicePayments);
            auto line = BankingOperations(store).recordBankLine(row.date, row.title, row.amount, row.type,
                                                                payment.value(), false, account);
            // A missing bank line is not counted as a refusal here, because the payment itself is
            // already in the books.
            if (line) lines.push_back(line.value());
            continue;
        }
        const Transaction* existing = linkedTo(row);
        Uuid matched;
        if (existing != nullptr) {
            matched = existing->id;
        } else {
            const StoreResult& result = added[next];
            matched = entries[next].id;
            // Moves on before the result is tested: a refused entry has used its place too, and
            // skipping this would give each later row the result of the one before it.
            ++next;
            if (!result) {
                ++refusals[result.error()];
                continue;
            }
            // Linked entries never enter this list. They were in the books before the import, so
            // an undo must not delete them.
            created.push_back(matched);
            ++outcome.created;
        }
        auto line = BankingOperations(store).recordBankLine(row.date, row.title, row.amount, row.type, matched,
                                                            existing != nullptr, account);
        if (!line) {
            // For a linked row the bank line is all the import adds, so its failure means the row
            // was not imported. For a new row the entry stands without it.
            if (existing != nullptr) ++refusals[line.error()];
            continue;
        }
        lines.push_back(line.value());
        if (existing != nullptr) ++outcome.linked;
    }

    // One sentence for each kind of refusal, for example "2 rows were not imported: their amounts
    // round to 0."
    for (const auto& [refusal, count] : refusals) {
        outcome.refused += count;
        if (!outcome.problem.empty()) outcome.problem += " ";
        outcome.problem += counted(static_cast<std::size_t>(count), "row was", "rows were") +
                           " not imported: " + refusalReason(refusal, count == 1) + ".";
    }
    // The statement's balance holds every row: with one missing, the cash would start wrong.
    if (opening && outcome.refused == 0 && outcome.created + outcome.linked + outcome.transfers > 0)
        startCashAt(*opening, outcome);

    // Written under a single key, so it replaces the record of the import before, and one step
    // back is all there is. The business id lets an undo refuse to act on other books.
    StatementImportBatch batch{created,
                               services_.clock.now(),
                               sourceName_,
                               lines,
                               store.currentBusiness().id,
                               transferLines.empty() ? std::nullopt : std::optional(transferLines),
                               outcome.openingBalance,
                               outcome.openingTaxOwed};
    if (auto encoded = json::encode(batch)) services_.settings.setText(kLastImportKey, encoded.value().dump());
    return outcome;
}

// Records the row as a payment, then looks the invoice up again in the store to learn which
// transaction the payment made, since importAll needs that id for the bank line and the undo.
Result<Uuid, StoreRefusal> StatementImport::payInvoice(const Uuid& invoiceId, const ParsedBankTransaction& row,
                                                       std::optional<Uuid> account) {
    AccountingStore& store = services_.store;
    if (const StoreResult paid = InvoiceOperations(store).recordInvoicePayment(
            invoiceId, roundMoney(row.amount), row.date, "Imported from " + sourceName_, account);
        !paid)
        return makeFailure(paid.error());
    // The payment just recorded is the invoice's last.
    for (const Invoice& invoice : store.invoices())
        if (invoice.id == invoiceId && !invoice.payments.empty() && invoice.payments.back().transactionId)
            return *invoice.payments.back().transactionId;
    return makeFailure(StoreRefusal::unknownId);
}

Result<Uuid, StoreRefusal> StatementImport::payBill(const Uuid& billId, const ParsedBankTransaction& row,
                                                    std::optional<Uuid> account) {
    // No key: each row is a payment of its own, and one undone leaves no key to block it later.
    const auto paid = BillOperations(services_.store)
                          .recordBillPayment(billId, roundMoney(row.amount), row.date, {},
                                             "Imported from " + sourceName_, {}, account);
    // Bills have refusals of their own; they are turned into the store's kind so that importAll
    // can count both in one map.
    if (!paid) return makeFailure(storeRefusal(paid.error()));
    // The payment just recorded is the bill's last.
    if (paid->payments.empty() || !paid->payments.back().transactionId) return makeFailure(StoreRefusal::unknownId);
    return *paid->payments.back().transactionId;
}

std::optional<StatementImportBatch> StatementImport::lastImport() const { return lastImport(services_.settings); }

// Needs no sheet, just the settings. A record that is missing, empty or cannot be decoded counts
// as no import to undo.
std::optional<StatementImportBatch> StatementImport::lastImport(const Settings& settings) {
    const std::optional<std::string> text = settings.textValue(kLastImportKey);
    if (!text || text->empty()) return std::nullopt;
    auto decoded = json::decodeText<StatementImportBatch>(*text);
    if (!decoded) return std::nullopt;
    return decoded.value();
}

std::optional<std::string> StatementImport::undoTitle() const {
    const auto batch = lastImport();
    // Transfers have a bank line but no entry, so they are added to the count: 3 entries and 1
    // transfer give "Undo last import: 4 from". Linked rows are not counted, as the import created
    // no entry for them.
    const std::size_t transfers = batch ? batch->transferIds.value_or(std::vector<Uuid>{}).size() : 0;
    if (!batch || batch->ids.size() + transfers == 0) return std::nullopt;
    // A record without a business id is accepted for any business; one with an id must name the
    // present one.
    if (batch->businessId && *batch->businessId != services_.store.currentBusiness().id) return std::nullopt;
    return "Undo last import: " + std::to_string(batch->ids.size() + transfers) + " from " + batch->source + ", " +
           formatRelativeNamed(batch->date, services_.clock.now(), services_.localeId,
                               services_.store.calendar().timeZoneId());
}

// Goes in the order entries, bank lines, starting cash, earlier tax. What could not be undone
// stays in the stored record, so another attempt works on the remainder. With no record, or one
// from another business, it changes nothing and gives an empty outcome.
StatementImport::UndoOutcome StatementImport::undoLastImport() {
    UndoOutcome outcome;
    auto batch = lastImport();
    if (!batch || (batch->businessId && *batch->businessId != services_.store.currentBusiness().id)) return outcome;
    AccountingStore& store = services_.store;

    std::vector<Uuid> kept;
    std::map<StoreRefusal, int> refusals;
    for (const Uuid& id : batch->ids) {
        const StoreResult deleted = TransactionOperations(store).deleteTransaction(id);
        // An entry already deleted or no longer known is gone, which is what the undo is after, so
        // it counts as undone and does not hold the record back.
        if (deleted || deleted.error() == StoreRefusal::alreadyDeleted || deleted.error() == StoreRefusal::unknownId) {
            ++outcome.undone;
        } else {
            kept.push_back(id);
            ++refusals[deleted.error()];
        }
    }
    // The bank lines of the entries that stay stay with them; every other line the import added goes.
    const std::set<Uuid> staying(kept.begin(), kept.end());
    std::vector<Uuid> remove;
    std::vector<Uuid> keptLines;
    // Lines of linked rows are removed as well: their entry is not among those the import made, so
    // it is never in staying. The entry remains in the books without the line.
    for (const Uuid& lineId : batch->itemIds.value_or(std::vector<Uuid>{})) {
        const auto& all = store.reconciliationItems();
        const auto line = std::find_if(all.begin(), all.end(), [&lineId](const auto& l) { return l.id == lineId; });
        if (line != all.end() && line->matchedTransactionId && staying.contains(*line->matchedTransactionId))
            keptLines.push_back(lineId);
        else remove.push_back(lineId);
    }
    if (const StoreResult removed = BankingOperations(store).removeBankLines(remove); !removed) {
        // The lines stay; so does the record, with what is left of it.
        keptLines.insert(keptLines.end(), remove.begin(), remove.end());
        outcome.problem =
            "The statement's bank lines could not be removed: " + refusalReason(removed.error(), false) + ".";
    }

    // The starting cash the import set goes with it, unless it was changed since.
    const std::optional<double> opening = store.currentBusiness().openingBalance;
    // Both figures are rounded before they are compared, so a difference below a cent does not
    // count as a change by the person.
    if (batch->openingBalance && opening && roundMoney(*opening) == roundMoney(*batch->openingBalance)) {
        FinancialSettingsChange change;
        change.clearOpeningBalance = true;
        if (const StoreResult cleared = SettingsOperations(store).updateFinancialSettings(change); !cleared) {
            if (!outcome.problem.empty()) outcome.problem += " ";
            outcome.problem += "The starting cash it set stays: " + refusalReason(cleared.error(), false) + ".";
        } else {
            batch->openingBalance.reset();
        }
    } else {
        // The value was changed or never set by the import, so it is struck from the record; a
        // later attempt must not clear a balance the person typed.
        batch->openingBalance.reset();
    }
    // So does the tax it found owed from before the statement, unless that was changed since.
    SettingsOperations settings(store);
    // The same rule as for the starting cash: cleared when unchanged, forgotten when changed, and
    // kept in the record only if clearing it was refused.
    if (batch->openingTaxOwed && roundMoney(settings.openingTaxOwed()) == roundMoney(*batch->openingTaxOwed)) {
        if (const StoreResult cleared = settings.setOpeningTaxOwed(0); !cleared) {
            if (!outcome.problem.empty()) outcome.problem += " ";
            outcome.problem +=
                "What it found owed to the tax office stays: " + refusalReason(cleared.error(), false) + ".";
        } else {
            batch->openingTaxOwed.reset();
        }
    } else {
        batch->openingTaxOwed.reset();
    }

    // The record is emptied only after a complete undo, which also takes the undo title away.
    if (kept.empty() && outcome.problem.empty()) {
        services_.settings.setText(kLastImportKey, "");
        return outcome;
    }
    // Narrowed to the entries still in the books, so a repeat neither counts nor deletes again
    // what this attempt has dealt with.
    batch->ids = kept;
    batch->itemIds = keptLines;
    if (outcome.problem.empty()) batch->transferIds.reset();  // their lines went
    if (auto encoded = json::encode(*batch)) services_.settings.setText(kLastImportKey, encoded.value().dump());
    outcome.kept = static_cast<int>(kept.size());
    // Added after the test for a complete undo above, which already covers refused entries through
    // kept.
    for (const auto& [refusal, count] : refusals) {
        if (!outcome.problem.empty()) outcome.problem += " ";
        outcome.problem += counted(static_cast<std::size_t>(count), "entry was", "entries were") +
                           " not undone: " + refusalReason(refusal, count == 1) + ".";
    }
    return outcome;
}

}  // namespace vorstel
