// The journal operations of AccountingDatabase: entries become one journal_entries row and one
// journal_lines row per posting, amounts in whole cents; rows become entries again with the
// currency of the books they belong to.

#include "ledger/AccountingDatabase.h"

#include "kit/DateCoding.h"
#include "kit/EnumRaw.h"
#include "kit/Money.h"
#include "kit/Processors.h"
#include "kit/WorkerPool.h"
#include "ledger/JournalRanges.h"
#include "ledger/LedgerRecords.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vorstel {

namespace {

std::optional<std::string> idText(const std::optional<Uuid>& id) {
    if (!id) return std::nullopt;
    return id->text();
}

// A stored id that does not read back is damage, never a reason to invent a new id: a fresh
// random one would change links and reports from one read to the next.
Uuid readId(const std::string& text, std::string_view where) {
    auto id = Uuid::parse(text);
    if (!id) throw LedgerFailure(LedgerStorageError::corruptRow(std::string(where) + " '" + text + "' is not an id"));
    return *id;
}

std::optional<Uuid> readOptionalId(const std::optional<std::string>& text, std::string_view where) {
    if (!text) return std::nullopt;
    return readId(*text, where);
}

}  // namespace

JournalEntry AccountingDatabase::entryFromRecords(const JournalEntryRecord& row,
                                                  const std::vector<JournalLineRecord>& lines,
                                                  std::string_view currencyCode) {
    std::vector<JournalPosting> postings;
    postings.reserve(lines.size());
    for (const auto& line : lines) {
        BalanceDirection direction;
        if (line.direction == "debit") direction = BalanceDirection::debit;
        else if (line.direction == "credit") direction = BalanceDirection::credit;
        else throw LedgerFailure(LedgerStorageError::corruptRow("journal_lines.direction '" + line.direction + "'"));
        postings.emplace_back(readId(line.id, "journal_lines.id"), line.accountId, line.accountName, direction,
                              fromCents(line.amountCents), std::string(currencyCode));
    }
    return JournalEntry(
        readId(row.id, "journal_entries.id"), readOptionalId(row.transactionId, "journal_entries.transactionId"),
        readOptionalId(row.invoiceId, "journal_entries.invoiceId"), row.date, row.memo, std::move(postings),
        readOptionalId(row.reversesEntryId, "journal_entries.reversesEntryId"), row.isReversal);
}

AccountingDatabase::WrittenEntry AccountingDatabase::writeJournalEntry(JournalRowWriter& rows,
                                                                       const JournalEntry& entry) const {
    const std::string entryId = entry.id.text();
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    std::vector<JournalLineRecord> lines;
    lines.reserve(entry.postings.size());
    // Everything is checked before the first insert, so a refused entry writes nothing at all.
    for (const auto& posting : entry.postings) {
        auto cents = toCents(posting.amount);
        if (!cents) throw LedgerFailure(LedgerStorageError::unusableAmount(entryId));
        if (*cents < 1) throw LedgerFailure(LedgerStorageError::invalidAmount(*cents));
        std::int64_t& side = posting.direction == BalanceDirection::debit ? debits : credits;
        if (__builtin_add_overflow(side, *cents, &side))
            throw LedgerFailure(LedgerStorageError::unusableAmount(entryId));
        lines.push_back(JournalLineRecord{posting.id.text(), entryId, std::string(posting.accountId()),
                                          std::string(posting.accountName()), std::string(rawValue(posting.direction)),
                                          *cents});
    }
    if (debits != credits) throw LedgerFailure(LedgerStorageError::unbalancedEntry(entryId, debits, credits));

    JournalEntryRecord row{entryId,
                           idText(entry.transactionId),
                           idText(entry.invoiceId),
                           entry.date,
                           entry.memo.str(),
                           debits,
                           credits,
                           true,
                           clock_->now(),
                           idText(entry.reversesEntryId),
                           entry.isReversal};
    const std::string dateText = databaseText(row.date);
    rows.insert(row, dateText);
    for (const auto& line : lines) rows.insert(line);

    // The entry as reading its rows would make it: every column reads back as the value bound,
    // except the date, which is stored as text and read back from it. The entry's lines are the
    // ones just inserted, in that order (a line names an entry that exists, and this one did not).
    // Made from the values bound, as entryFromRecords makes it from the rows: each id is the one
    // its text was written from, each amount the whole cents stored, with no currency.
    WrittenEntry written{entryId, std::nullopt};
    if (auto storedDate = parseDatabaseText(dateText)) {
        std::vector<JournalPosting> postings;
        postings.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            postings.emplace_back(entry.postings[i].id, lines[i].accountId, lines[i].accountName,
                                  entry.postings[i].direction, fromCents(lines[i].amountCents), std::string());
        written.asStored =
            JournalEntry(entry.id, entry.transactionId, entry.invoiceId, *storedDate, std::move(row.memo),
                         std::move(postings), entry.reversesEntryId, entry.isReversal);
    }
    return written;
}

Result<void, LedgerStorageError> AccountingDatabase::saveJournalEntry(const JournalEntry& entry) {
    return saveJournalEntries({entry});
}

Result<void, LedgerStorageError> AccountingDatabase::saveJournalEntries(const std::vector<JournalEntry>& entries,
                                                                        ProposalDecision* decision) {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    std::optional<LedgerIntegrity::ChainHead> head;
    std::optional<ProposalStatusChange> decided;
    auto done = write<void>([&](SqliteConnection& db) {
        JournalRowWriter rows(db);
        std::vector<WrittenEntry> written;
        written.reserve(entries.size());
        for (const auto& entry : entries) written.push_back(writeJournalEntry(rows, entry));
        head = chainPending(db, written);
        if (decision) decided = decide(db, decision->proposalId, decision->status, decision->decisionAt);
    });
    if (done) {
        publishHead(head);
        if (decision) decision->outcome = decided;
    }
    return done;
}

Result<void, LedgerStorageError> AccountingDatabase::saveJournalEntriesAfter(const JournalEntry& original,
                                                                             const std::vector<JournalEntry>& entries) {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    std::optional<LedgerIntegrity::ChainHead> head;
    auto done = write<void>([&](SqliteConnection& db) {
        auto stored = db.prepare("SELECT 1 FROM journal_entries WHERE id = ?");
        stored.bindText(1, original.id.text());
        const bool originalStored = stored.step();
        stored.reset();
        JournalRowWriter rows(db);
        std::vector<WrittenEntry> written;
        written.reserve(entries.size() + 1);
        if (!originalStored) written.push_back(writeJournalEntry(rows, original));
        for (const auto& entry : entries) written.push_back(writeJournalEntry(rows, entry));
        head = chainPending(db, written);
    });
    if (done) publishHead(head);
    return done;
}

namespace {

[[noreturn]] void corrupt(std::string detail) {
    throw LedgerFailure(LedgerStorageError::corruptRow(std::move(detail)));
}

std::string_view presentText(const SqliteStatement& row, int column, std::string_view name) {
    const auto text = row.columnTextIfPresent(column);
    if (!text) corrupt(std::string(name) + " is NULL");
    return *text;
}

std::int64_t presentInteger(const SqliteStatement& row, int column, std::string_view name) {
    if (row.isNull(column)) corrupt(std::string(name) + " is NULL");
    return row.columnInt(column);
}

Date presentTime(const SqliteStatement& row, int column, std::string_view name) {
    const std::string_view value = presentText(row, column, name);
    auto parsed = parseDatabaseText(value);
    if (!parsed) corrupt(std::string(name) + " '" + std::string(value) + "' is not a time");
    return *parsed;
}

std::optional<Uuid> optionalIdColumn(const SqliteStatement& row, int column, std::string_view name) {
    const auto text = row.columnTextIfPresent(column);
    if (!text) return std::nullopt;
    auto id = Uuid::parse(*text);
    if (!id) corrupt(std::string(name) + " '" + std::string(*text) + "' is not an id");
    return id;
}

// One journal_lines row as read. A line whose id or direction does not read is damage only when an
// entry claims it: lines of no entry are never looked at, as before.
using ReadLine = LedgerIntegrity::StoredPosting;

// An entry id as a row names it: the Uuid when the text is an id as the ledger writes ids (upper
// case), else the text itself (only in an edited file). Two name the same entry exactly when their
// texts are the same.
struct EntryName {
    Uuid id;
    bool isId = false;
    std::string otherText;  // the text, when it is not one of the ledger's ids

    static bool isWrittenForm(std::string_view text) {
        return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'f'; });
    }
    static EntryName of(std::string_view text) {
        if (auto id = Uuid::parse(text); id && isWrittenForm(text)) return {*id, true, {}};
        return {Uuid(), false, std::string(text)};
    }
    // Whether this names the entry whose id text is `text` (`parsed`: that text read as an id).
    bool names(std::string_view text, const std::optional<Uuid>& parsed) const {
        if (!isId) return otherText == text;
        return parsed && *parsed == id && isWrittenForm(text);
    }
    std::string text() const { return isId ? id.text() : otherText; }
};

// Consecutive lines of one entry, and the next run of the same entry when its lines lie apart.
struct LineRun {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    EntryName entry;
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t next = kNone;
};

// One journal_entries row as read, waiting for its lines (their place is set once they are matched).
using ReadEntry = LedgerIntegrity::StoredEntry;

// The rows of each table in a range (the whole table for an unbounded one), in storing order, with
// the columns readLineRow and readEntryRow read.
SqliteStatement lineRows(SqliteConnection& db, const JournalRange& range) {
    auto query = db.prepare(
        "SELECT id, entryId, accountId, accountName, direction, amountCents FROM journal_lines "
        "WHERE rowid BETWEEN ? AND ? ORDER BY rowid");
    query.bind(1, range.linesFrom).bind(2, range.linesTo);
    return query;
}

SqliteStatement entryRows(SqliteConnection& db, const JournalRange& range) {
    auto query = db.prepare(
        "SELECT rowid, id, transactionId, invoiceId, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
        "createdAt, reversesEntryId, isReversal FROM journal_entries WHERE rowid BETWEEN ? AND ? ORDER BY rowid");
    query.bind(1, range.entriesFrom).bind(2, range.entriesTo);
    return query;
}

// One journal_lines row into `line`; gives the row's entry id text, valid until the next step. A NULL
// column is damage at once; a line id or direction that does not read is put in `damage`, as it is
// damage only when an entry claims the line.
std::string_view readLineRow(const SqliteStatement& row, ReadLine& line, std::optional<std::string>& damage) {
    const std::string_view idText = presentText(row, 0, "journal_lines.id");
    const std::string_view entryId = presentText(row, 1, "journal_lines.entryId");
    // Each text made at its own length: assigned into a string that had been moved from, it would
    // take room to spare.
    line.accountId = std::string(presentText(row, 2, "journal_lines.accountId"));
    line.accountName = std::string(presentText(row, 3, "journal_lines.accountName"));
    const std::string_view direction = presentText(row, 4, "journal_lines.direction");
    line.cents = presentInteger(row, 5, "journal_lines.amountCents");
    damage.reset();
    if (direction == "debit") line.direction = BalanceDirection::debit;
    else if (direction == "credit") line.direction = BalanceDirection::credit;
    else damage = "journal_lines.direction '" + std::string(direction) + "'";
    if (auto id = Uuid::parse(idText)) line.id = *id;
    else if (!damage) damage = "journal_lines.id '" + std::string(idText) + "' is not an id";
    return entryId;
}

// One journal_lines row straight into `posting`, in the books' currency, as readLineRow and
// postingOf make it without copying its texts on the way; gives the row's entry id text, valid
// until the next step. `damage` says whether the line's id or direction does not read.
std::string_view readPostingRow(const SqliteStatement& row, std::string_view currencyCode, JournalPosting& posting,
                                bool& damage) {
    const std::string_view idText = presentText(row, 0, "journal_lines.id");
    const std::string_view entryId = presentText(row, 1, "journal_lines.entryId");
    const std::string_view accountId = presentText(row, 2, "journal_lines.accountId");
    const std::string_view accountName = presentText(row, 3, "journal_lines.accountName");
    const std::string_view direction = presentText(row, 4, "journal_lines.direction");
    const std::int64_t cents = presentInteger(row, 5, "journal_lines.amountCents");
    const auto id = Uuid::parse(idText);
    damage = !id || (direction != "debit" && direction != "credit");
    if (damage) return entryId;
    posting = JournalPosting(*id, accountId, accountName,
                             direction == "debit" ? BalanceDirection::debit : BalanceDirection::credit,
                             fromCents(cents), currencyCode);
    return entryId;
}

// One journal_entries row, rowid first, into `entry`; gives the row's id text, valid until the next
// step. Anything that does not read is damage.
std::string_view readEntryRow(const SqliteStatement& row, ReadEntry& entry) {
    const std::string_view idText = presentText(row, 1, "journal_entries.id");
    entry.date = presentTime(row, 4, "journal_entries.date");
    entry.memo = std::string(presentText(row, 5, "journal_entries.memo"));
    presentInteger(row, 6, "journal_entries.totalDebitsCents");
    presentInteger(row, 7, "journal_entries.totalCreditsCents");
    presentInteger(row, 8, "journal_entries.isBalanced");
    presentTime(row, 9, "journal_entries.createdAt");
    entry.isReversal = presentInteger(row, 11, "journal_entries.isReversal") != 0;
    auto id = Uuid::parse(idText);
    if (!id) corrupt("journal_entries.id '" + std::string(idText) + "' is not an id");
    entry.id = *id;
    entry.transactionId = optionalIdColumn(row, 2, "journal_entries.transactionId");
    entry.invoiceId = optionalIdColumn(row, 3, "journal_entries.invoiceId");
    entry.reversesEntryId = optionalIdColumn(row, 10, "journal_entries.reversesEntryId");
    return idText;
}

// The posting and the entry the rows read make, in the books' currency; the text moves over.
JournalPosting postingOf(ReadLine& line, std::string_view currencyCode) {
    return JournalPosting(line.id, std::move(line.accountId), std::move(line.accountName), line.direction,
                          fromCents(line.cents), std::string(currencyCode));
}

JournalEntry entryOf(ReadEntry& row, std::vector<JournalPosting> postings) {
    return JournalEntry(row.id, row.transactionId, row.invoiceId, row.date, std::move(row.memo), std::move(postings),
                        row.reversesEntryId, row.isReversal);
}

std::size_t rowCount(SqliteConnection& db, std::string_view table) {
    return static_cast<std::size_t>(std::max<std::int64_t>(0, LedgerRecords::count(db, table)));
}

// The journal's rows as read, in storing order: the entries, their lines, and for each entry the
// first run of its lines (runs[firstRun[k]], then each run's `next`).
struct JournalRows {
    std::vector<ReadLine> lines;
    std::vector<std::pair<std::size_t, std::string>> damages;  // a line's index and what is wrong with it
    std::vector<LineRun> runs;
    std::vector<ReadEntry> rows;
    std::vector<std::int64_t> rowids;  // of rows, ascending
    std::vector<std::size_t> firstRun;
    bool inStep = true;  // the k-th run is the k-th entry's, and the only one

    // Calls visit(line) for each line of entry k, in storing order; a damaged line is damage here.
    template <class Visit>
    void forEachLine(std::size_t k, const Visit& visit) {
        for (std::size_t r = firstRun[k]; r != LineRun::kNone; r = runs[r].next) {
            for (std::size_t i = runs[r].first; i < runs[r].first + runs[r].count; ++i) {
                if (!damages.empty()) {
                    auto found = std::lower_bound(damages.begin(), damages.end(), i,
                                                  [](const auto& damage, std::size_t at) { return damage.first < at; });
                    if (found != damages.end() && found->first == i) corrupt(found->second);
                }
                visit(lines[i]);
            }
        }
    }
};

JournalRows readJournalRows(SqliteConnection& db) {
    // Rows are read in place (their text stays SQLite's until the next step), and lines and entries
    // are both read in storing order, where an entry's lines follow one another: the k-th run of
    // lines then belongs to the k-th entry, with no lookup. Only when that does not hold (lines
    // stored apart or missing, possible in an edited file) are the runs looked up by entry id.
    JournalRows read;
    auto& [lines, damages, runs, rows, rowids, firstRun, inStep] = read;
    lines.reserve(rowCount(db, "journal_lines"));
    {
        std::string runText;  // the last run's entry id text, which each line is held to
        std::optional<std::string> damage;
        auto query = lineRows(db, JournalRange{});
        while (query.step()) {
            const std::string_view entryId = readLineRow(query, lines.emplace_back(), damage);
            if (damage) damages.emplace_back(lines.size() - 1, std::move(*damage));
            if (runs.empty() || runText != entryId) {
                runText.assign(entryId);
                runs.push_back(LineRun{EntryName::of(entryId), lines.size() - 1, 0});
            }
            ++runs.back().count;
        }
    }

    rows.reserve(rowCount(db, "journal_entries"));
    rowids.reserve(rows.capacity());
    {
        auto query = entryRows(db, JournalRange{});
        while (query.step()) {
            ReadEntry& row = rows.emplace_back();
            rowids.push_back(query.columnInt(0));
            const std::string_view idText = readEntryRow(query, row);
            const std::size_t k = rows.size() - 1;
            inStep = inStep && k < runs.size() && runs[k].entry.names(idText, row.id);
        }
    }
    inStep = inStep && rows.size() == runs.size();

    // The first run of each entry's lines, by the entry's place in storing order.
    firstRun.assign(rows.size(), LineRun::kNone);
    if (inStep) {
        for (std::size_t k = 0; k < rows.size(); ++k) firstRun[k] = k;
    } else {
        // Keyed by the runs' id texts: only an edited file gets here.
        struct Chain {
            std::size_t head;
            std::size_t tail;
        };
        std::unordered_map<std::string, Chain> runsByEntry;
        runsByEntry.reserve(runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            auto [found, added] = runsByEntry.emplace(runs[i].entry.text(), Chain{i, i});
            if (!added) {
                runs[found->second.tail].next = i;
                found->second.tail = i;
            }
        }
        auto query = db.prepare("SELECT id FROM journal_entries ORDER BY rowid");
        for (std::size_t k = 0; k < rows.size() && query.step(); ++k)
            if (auto found = runsByEntry.find(std::string(query.columnTextView(0))); found != runsByEntry.end())
                firstRun[k] = found->second.head;
    }
    return read;
}

}  // namespace

NewestFirst<JournalEntry> AccountingDatabase::readAllEntries(SqliteConnection& db, std::string_view currencyCode,
                                                             JournalOrder* order) {
    // The entries are put newest first at the end, in the order the date index gives.
    JournalRows read = readJournalRows(db);
    auto& rows = read.rows;

    std::vector<JournalEntry> built;
    built.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::size_t lineCount = 0;
        for (std::size_t r = read.firstRun[k]; r != LineRun::kNone; r = read.runs[r].next)
            lineCount += read.runs[r].count;
        std::vector<JournalPosting> postings;
        postings.reserve(lineCount);
        read.forEachLine(k, [&](ReadLine& line) { postings.push_back(postingOf(line, currencyCode)); });
        built.push_back(entryOf(rows[k], std::move(postings)));
    }

    // Newest first: the date index's order, as rowids, matched to storing order (rowids ascend).
    std::vector<std::size_t> newestFirst;
    newestFirst.reserve(built.size());
    auto query = db.prepare("SELECT rowid FROM journal_entries ORDER BY date DESC, rowid DESC");
    while (query.step()) {
        const std::int64_t rowid = query.columnInt(0);
        auto at = std::lower_bound(read.rowids.begin(), read.rowids.end(), rowid);
        if (at == read.rowids.end() || *at != rowid) continue;  // not possible inside one read
        newestFirst.push_back(static_cast<std::size_t>(at - read.rowids.begin()));
    }
    auto entries = NewestFirst<JournalEntry>::ofSize(newestFirst.size());
    for (std::size_t position = 0; position < newestFirst.size(); ++position)
        entries[position] = std::move(built[newestFirst[position]]);
    if (order && newestFirst.size() == built.size() && !built.empty()) {
        order->places.assign(built.size(), 0);
        for (std::size_t position = 0; position < newestFirst.size(); ++position)
            order->places[newestFirst[position]] = static_cast<std::uint32_t>(position);
        order->lastRowid = read.rowids.back();
    }
    return entries;
}

namespace {

// A large journal of file books is read in ranges of entries, straight into entries in their
// newest-first places (no rows kept in between), by a few readers, each on a connection of its own
// and taking the next range left until none is: a reader the machine gives less time reads fewer
// ranges instead of holding the others up. One more connection first gives the bounds and that
// order. The journal's rows are append-only (triggers refuse any change), so every connection sees
// the same rows up to the bounds the first one read, whatever was added since.
// Only books as the ledger writes them are read this way: every entry's lines stored together in
// entry order, ids exactly as written, nothing damaged. Anything else gives nothing, and the whole
// journal is then read on the reader connection, which also names any damage as it always has.
constexpr std::size_t kEntriesPerRange = 4096;
constexpr std::size_t kMostRanges = 64;
constexpr std::size_t kMostReaders = 8;

// Where each entry goes in the newest-first journal, by its rowid (less the first one).
struct Places {
    static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
    std::int64_t firstRowid = 0;
    std::vector<std::size_t> byRowid;

    std::size_t of(std::int64_t rowid) const {
        const auto at = static_cast<std::uint64_t>(rowid - firstRowid);
        return at < byRowid.size() ? byRowid[at] : kNowhere;
    }
};

// One range as read, in storing order: each entry with its rowid.
struct RangeRead {
    std::vector<std::int64_t> rowids;
    std::vector<JournalEntry> entries;
};

// Reads one range into `read` (emptied first), in the read transaction `db` is in; false when the
// range is not as the ledger writes it.
bool readRange(SqliteConnection& db, const JournalRange& range, RangeRead& read, std::string_view currencyCode) {
    read.rowids.clear();
    read.entries.clear();
    try {
        auto lines = lineRows(db, range);
        auto query = entryRows(db, range);
        // The line read ahead, made a posting at once (its texts are SQLite's only until the next
        // step), waiting for its entry.
        JournalPosting line;
        bool damage = false;
        std::string_view lineEntry;
        bool lineAhead = lines.step();
        if (lineAhead) lineEntry = readPostingRow(lines, currencyCode, line, damage);
        ReadEntry row;
        std::vector<JournalPosting> postings;
        while (query.step()) {
            const std::int64_t rowid = query.columnInt(0);
            const std::string_view idText = readEntryRow(query, row);
            if (!EntryName::isWrittenForm(idText)) return false;

            // Gathered first, so the entry's own list is made at its size.
            postings.clear();
            while (lineAhead && lineEntry == idText) {
                if (damage) return false;
                postings.push_back(std::move(line));
                lineAhead = lines.step();
                if (lineAhead) lineEntry = readPostingRow(lines, currencyCode, line, damage);
            }
            if (postings.empty()) return false;  // lines stored apart, or none
            read.rowids.push_back(rowid);
            read.entries.push_back(entryOf(row, std::vector<JournalPosting>(std::make_move_iterator(postings.begin()),
                                                                            std::make_move_iterator(postings.end()))));
        }
        return !lineAhead;  // a line of no entry in the range: stored apart
    } catch (const LedgerFailure&) {
        return false;  // read again on the reader connection, which says what is wrong
    }
}

// Puts a range as read into its places in `entries`; the number of entries placed, nothing when
// an entry has no place.
std::optional<std::size_t> place(RangeRead& read, const Places& places, NewestFirst<JournalEntry>& entries) {
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        const std::size_t at = places.of(read.rowids[i]);
        if (at == Places::kNowhere) return std::nullopt;
        entries[at] = std::move(read.entries[i]);
    }
    return read.entries.size();
}

// Whether the places are known, told once to every reader that waits for them.
class PlacesKnown {
public:
    // Tells the waiting readers `known`; only the first call counts.
    void tell(bool known) {
        {
            std::lock_guard lock(mutex_);
            if (told_) return;
            told_ = true;
            known_ = known;
        }
        changed_.notify_all();
    }
    bool await() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return told_; });
        return known_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool told_ = false;
    bool known_ = false;
};

std::optional<NewestFirst<JournalEntry>> readEntriesInRanges(const std::filesystem::path& file,
                                                             std::string_view currencyCode, JournalOrder& order) {
    auto lead = SqliteConnection::openReader(file);
    lead->execute("BEGIN");
    const auto whole = JournalRanges::stored(*lead);
    if (!whole) return std::nullopt;
    const std::int64_t firstEntry = whole->entriesFrom;
    const std::int64_t lastEntry = whole->entriesTo;
    // Rowids as the ledger leaves them are one after another, so the span of rowids is the number
    // of entries, counted exactly by the walk of the date index below (no count of its own, which
    // reads the whole table once more).
    const auto rowidSpan = static_cast<std::size_t>(static_cast<std::uint64_t>(lastEntry - firstEntry) + 1);
    const std::size_t rangeCount = std::min(kMostRanges, rowidSpan / kEntriesPerRange);
    if (rangeCount == 0) return std::nullopt;
    // Every entry the ledger writes takes far more than this much of the file (its row and its
    // index entries): a span past it holds gaps, and is read the other way before anything is
    // made at its size.
    constexpr std::size_t kFewestBytesPerEntry = 64;
    {
        auto size = lead->prepare("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
        const std::int64_t bytes = size.step() ? size.columnInt(0) : 0;
        if (bytes <= 0 || rowidSpan > static_cast<std::size_t>(bytes) / kFewestBytesPerEntry) return std::nullopt;
    }
    // Cut by rowid; each cut where the next entry's lines begin.
    const auto ranges = JournalRanges::evenly(*lead, *whole, rangeCount);
    if (!ranges || ranges->empty()) return std::nullopt;

    // The list the entries are put in is made meanwhile, at the span's size: on a large journal
    // that takes a while.
    NewestFirst<JournalEntry> entries;
    WorkerPool::Group making;
    making.run([&entries, rowidSpan] { entries = NewestFirst<JournalEntry>::ofSize(rowidSpan); });
    Places places{firstEntry, std::vector<std::size_t>(rowidSpan, Places::kNowhere)};

    // The readers start at once, while this connection walks the date index for each entry's
    // place: each holds the range it read until the places are known, then puts each range it
    // reads straight in its places in the list, which is not changed otherwise meanwhile (each
    // place is written by one range only).
    std::vector<std::optional<std::size_t>> counts(ranges->size());
    std::atomic<std::size_t> next{0};
    PlacesKnown known;
    auto readRanges = [&] {
        std::unique_ptr<SqliteConnection> db;
        try {
            db = SqliteConnection::openReader(file);
            db->execute("BEGIN");
        } catch (const LedgerFailure&) {
            return;  // the others take the ranges; one nobody read fails the read below
        }
        RangeRead read;
        bool placing = false;
        for (std::size_t k = next++; k < ranges->size(); k = next++) {
            if (!readRange(*db, (*ranges)[k], read, currencyCode)) continue;
            if (!placing && !(placing = known.await())) return;
            counts[k] = place(read, places, entries);
        }
    };
    // One processor is left to the snapshot row's read, which opening waits for as well: where the
    // process may run on few, more readers would only take turns with it.
    const std::size_t readers =
        std::min({kMostReaders, ranges->size(), std::max<std::size_t>(1, processorsAvailable() - 1)});
    WorkerPool::Group reading;
    // Told on every way out, so no reader waits for places that never come.
    struct TellOnLeaving {
        PlacesKnown& known;
        ~TellOnLeaving() { known.tell(false); }
    } tellOnLeaving{known};
    for (std::size_t reader = 1; reader < readers; ++reader) reading.run(readRanges);

    // Newest first: the date index's order, as rowids.
    std::size_t entryCount = 0;
    {
        auto query = lead->prepare("SELECT rowid FROM journal_entries ORDER BY date DESC, rowid DESC");
        for (; query.step(); ++entryCount) {
            const auto at = static_cast<std::uint64_t>(query.columnInt(0) - firstEntry);
            if (at >= places.byRowid.size()) return std::nullopt;
            places.byRowid[at] = entryCount;
        }
    }
    making.wait();
    // Rowids with gaps (a file not as the ledger writes it): the list is made again at the count.
    if (entryCount != rowidSpan) {
        if (entryCount == 0 || rowidSpan >= 2 * entryCount) return std::nullopt;
        entries = NewestFirst<JournalEntry>::ofSize(entryCount);
    }
    known.tell(true);
    lead.reset();
    readRanges();
    reading.wait();
    std::size_t placed = 0;
    bool everyRange = true;
    for (const auto& count : counts) {
        everyRange = everyRange && count;
        placed += count.value_or(0);
    }
    if (!everyRange || placed != entryCount) return std::nullopt;
    // Storing order: the places by rowid, less the rowids no entry has.
    order.places.reserve(entryCount);
    for (const std::size_t place : places.byRowid)
        if (place != Places::kNowhere) order.places.push_back(static_cast<std::uint32_t>(place));
    order.lastRowid = lastEntry;
    return entries;
}

}  // namespace

Result<NewestFirst<JournalEntry>, LedgerStorageError> AccountingDatabase::fetchJournal(
    std::string_view currencyCode) const {
    JournalOrder order;
    return fetchJournal(currencyCode, order);
}

Result<NewestFirst<JournalEntry>, LedgerStorageError> AccountingDatabase::fetchJournal(std::string_view currencyCode,
                                                                                       JournalOrder& order) const {
    order = {};
    // File books read a large journal on connections of their own, leaving the reader connection
    // free meanwhile (for the snapshot row at start-up).
    if (reader_) {
        try {
            if (auto ranged = readEntriesInRanges(reader_->path(), currencyCode, order)) return std::move(*ranged);
        } catch (const LedgerFailure&) {
            // Read below, where the failure is named.
        }
        order = {};
    }
    return read<NewestFirst<JournalEntry>>(
        [&](SqliteConnection& db) { return readAllEntries(db, currencyCode, &order); });
}

Result<std::vector<JournalEntry>, LedgerStorageError> AccountingDatabase::fetchAllJournalEntries(
    std::string_view currencyCode) const {
    auto journal = fetchJournal(currencyCode);
    if (!journal) return makeFailure(journal.error());
    return std::vector<JournalEntry>(std::make_move_iterator(journal->begin()),
                                     std::make_move_iterator(journal->end()));
}

LedgerIntegrity::StoredJournal AccountingDatabase::readStoredJournal(SqliteConnection& db) {
    // What the chain hashes, in storing order, straight from the rows: the same bytes as the
    // entries readAllEntries makes, without making them. The text moves over from the rows read.
    JournalRows read = readJournalRows(db);
    LedgerIntegrity::StoredJournal journal;
    if (read.inStep) {
        // As the ledger writes them: each entry's lines are one run, the k-th, so the rows as read
        // are the journal already. Every line belongs to an entry, so any damaged line is damage.
        if (!read.damages.empty()) corrupt(read.damages.front().second);
        for (std::size_t k = 0; k < read.rows.size(); ++k) {
            read.rows[k].firstPosting = read.runs[k].first;
            read.rows[k].postingCount = read.runs[k].count;
        }
        journal.entries = std::move(read.rows);
        journal.postings = std::move(read.lines);
        journal.sortPostings();
        return journal;
    }
    journal.entries.reserve(read.rows.size());
    journal.postings.reserve(read.lines.size());
    for (std::size_t k = 0; k < read.rows.size(); ++k) {
        ReadEntry& row = read.rows[k];
        const std::size_t first = journal.postings.size();
        read.forEachLine(k, [&](ReadLine& line) {
            journal.postings.push_back(
                {line.id, std::move(line.accountId), std::move(line.accountName), line.direction, line.cents});
        });
        journal.entries.push_back({row.id, row.transactionId, row.invoiceId, row.date, std::move(row.memo),
                                   row.reversesEntryId, row.isReversal, first, journal.postings.size() - first});
    }
    journal.sortPostings();
    return journal;
}

Result<std::optional<JournalEntry>, LedgerStorageError> AccountingDatabase::fetchJournalEntry(
    const Uuid& id, std::string_view currencyCode) const {
    return read<std::optional<JournalEntry>>([&](SqliteConnection& db) -> std::optional<JournalEntry> {
        auto row = LedgerRecords::fetchEntry(db, id.text());
        if (!row) return std::nullopt;
        return entryFromRecords(*row, LedgerRecords::fetchLines(db, row->id), currencyCode);
    });
}

Result<std::int64_t, LedgerStorageError> AccountingDatabase::entryCount() const {
    return read<std::int64_t>([](SqliteConnection& db) { return LedgerRecords::count(db, "journal_entries"); });
}

Result<std::int64_t, LedgerStorageError> AccountingDatabase::lineCount() const {
    return read<std::int64_t>([](SqliteConnection& db) { return LedgerRecords::count(db, "journal_lines"); });
}

Result<LedgerBalance, LedgerStorageError> AccountingDatabase::verifyLedgerBalance() const {
    return read<LedgerBalance>([](SqliteConnection& db) {
        auto sum = [&](std::string_view sql) {
            auto query = db.prepare(sql);
            return query.step() && !query.isNull(0) ? query.columnInt(0) : std::int64_t{0};
        };
        std::int64_t debits = sum("SELECT COALESCE(SUM(amountCents), 0) FROM journal_lines WHERE direction = 'debit'");
        std::int64_t credits =
            sum("SELECT COALESCE(SUM(amountCents), 0) FROM journal_lines WHERE direction = 'credit'");
        return LedgerBalance{debits == credits, debits, credits};
    });
}

Result<void, LedgerStorageError> AccountingDatabase::deleteJournalEntry(const Uuid& id) {
    return makeFailure(LedgerStorageError::immutableLedger("Cannot delete journal entry " + id.text() +
                                                           ". Post a reversing journal entry instead."));
}

}  // namespace vorstel
