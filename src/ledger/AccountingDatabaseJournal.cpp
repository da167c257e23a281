// The journal operations of AccountingDatabase: entries become one journal_entries row and one
// journal_lines row per posting, amounts in whole cents; rows become entries again with the
// currency of the books they belong to.

#include "ledger/AccountingDatabase.h"

#include "kit/EnumRaw.h"
#include "kit/Money.h"
#include "ledger/LedgerRecords.h"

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

JournalEntry AccountingDatabase::entryFromRecords(const JournalEntryRecord& row, const std::vector<JournalLineRecord>& lines,
                                                  std::string_view currencyCode) {
    std::vector<JournalPosting> postings;
    postings.reserve(lines.size());
    for (const auto& line : lines) {
        BalanceDirection direction;
        if (line.direction == "debit") direction = BalanceDirection::debit;
        else if (line.direction == "credit") direction = BalanceDirection::credit;
        else
            throw LedgerFailure(LedgerStorageError::corruptRow("journal_lines.direction '" + line.direction + "'"));
        postings.emplace_back(readId(line.id, "journal_lines.id"), line.accountId, line.accountName, direction,
                              fromCents(line.amountCents), std::string(currencyCode));
    }
    return JournalEntry(readId(row.id, "journal_entries.id"),
                        readOptionalId(row.transactionId, "journal_entries.transactionId"),
                        readOptionalId(row.invoiceId, "journal_entries.invoiceId"), row.date, row.memo,
                        std::move(postings), readOptionalId(row.reversesEntryId, "journal_entries.reversesEntryId"),
                        row.isReversal);
}

void AccountingDatabase::writeJournalEntry(JournalRowWriter& rows, const JournalEntry& entry) const {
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
        lines.push_back(JournalLineRecord{posting.id.text(), entryId, posting.accountId, posting.accountName,
                                          std::string(rawValue(posting.direction)), *cents});
    }
    if (debits != credits) throw LedgerFailure(LedgerStorageError::unbalancedEntry(entryId, debits, credits));

    rows.insert(JournalEntryRecord{entryId, idText(entry.transactionId), idText(entry.invoiceId), entry.date,
                                   entry.memo, debits, credits, true, clock_->now(), idText(entry.reversesEntryId),
                                   entry.isReversal});
    for (const auto& line : lines) rows.insert(line);
}

Result<void, LedgerStorageError> AccountingDatabase::saveJournalEntry(const JournalEntry& entry) {
    return saveJournalEntries({entry});
}

Result<void, LedgerStorageError> AccountingDatabase::saveJournalEntries(const std::vector<JournalEntry>& entries) {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    return write<void>([&](SqliteConnection& db) {
        JournalRowWriter rows(db);
        for (const auto& entry : entries) writeJournalEntry(rows, entry);
        chainPending(db);
    });
}

Result<std::vector<JournalEntry>, LedgerStorageError> AccountingDatabase::fetchAllJournalEntries(
    std::string_view currencyCode) const {
    return read<std::vector<JournalEntry>>([&](SqliteConnection& db) { return readAllEntries(db, currencyCode); });
}

std::vector<JournalEntry> AccountingDatabase::readAllEntries(SqliteConnection& db, std::string_view currencyCode) {
    // An entry's lines are written together, so in row order they form one run per entry: the
    // runs are found in one pass and looked up by entry id without copying a line. Lines of one
    // entry found apart (never written so, but possible in an edited file) are gathered per entry.
    std::vector<JournalLineRecord> lines = LedgerRecords::fetchAllLines(db);
    std::vector<JournalEntryRecord> rows = LedgerRecords::fetchAllEntries(db);
    struct Run {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::unordered_map<std::string_view, Run> runs;
    runs.reserve(rows.size());
    bool scattered = false;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].entryId == lines[i].entryId) ++end;
        if (!runs.emplace(lines[i].entryId, Run{i, end - i}).second) scattered = true;
        i = end;
    }
    std::unordered_map<std::string, std::vector<JournalLineRecord>> gathered;
    if (scattered)
        for (const auto& line : lines) gathered[line.entryId].push_back(line);

    std::vector<JournalEntry> entries;
    entries.reserve(rows.size());
    std::vector<JournalLineRecord> entryLines;
    for (const auto& row : rows) {
        entryLines.clear();
        if (scattered) {
            if (auto found = gathered.find(row.id); found != gathered.end()) entryLines = found->second;
        } else if (auto found = runs.find(row.id); found != runs.end()) {
            // Everything but the entry id moves: the runs are keyed by views of it.
            for (std::size_t i = found->second.first; i < found->second.first + found->second.count; ++i) {
                auto& line = lines[i];
                entryLines.push_back(JournalLineRecord{std::move(line.id), std::string(), std::move(line.accountId),
                                                       std::move(line.accountName), std::move(line.direction),
                                                       line.amountCents});
            }
        }
        entries.push_back(entryFromRecords(row, entryLines, currencyCode));
    }
    return entries;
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
        std::int64_t credits = sum("SELECT COALESCE(SUM(amountCents), 0) FROM journal_lines WHERE direction = 'credit'");
        return LedgerBalance{debits == credits, debits, credits};
    });
}

Result<void, LedgerStorageError> AccountingDatabase::deleteJournalEntry(const Uuid& id) {
    return makeFailure(LedgerStorageError::immutableLedger("Cannot delete journal entry " + id.text() +
                                                           ". Post a reversing journal entry instead."));
}

}  // namespace vorstel
