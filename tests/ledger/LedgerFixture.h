#pragma once
// Small building blocks for the ledger tests: journal entries, in-memory books on a fake clock,
// and raw SQL probes that look at the file the way an outside tool would.

#include "kit/DateCoding.h"
#include "ledger/AccountingDatabase.h"
#include "model/JournalEntry.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorstel::testing {

// 2026-03-01 09:30:00.250 UTC.
inline Date sampleDate() { return *parseDatabaseText("2026-03-01 09:30:00.250"); }

inline JournalPosting posting(BalanceDirection direction, double amount, std::string accountId = "1010",
                              std::string accountName = "Cash & Bank") {
    return JournalPosting(Uuid::random(), std::move(accountId), std::move(accountName), direction, amount, "AUD");
}

inline JournalEntry makeEntry(std::vector<JournalPosting> postings, Date date = sampleDate(),
                              std::string memo = "Rent") {
    return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, date, std::move(memo), std::move(postings),
                        std::nullopt, false);
}

// A two-line entry: debit 6010 Rent, credit 1010 Cash & Bank.
inline JournalEntry balancedEntry(double amount, Date date = sampleDate(), std::string memo = "Rent") {
    return makeEntry(
        {posting(BalanceDirection::debit, amount, "6010", "Rent"), posting(BalanceDirection::credit, amount)}, date,
        std::move(memo));
}

// Entries given newest first, as the books hold them.
inline NewestFirst<JournalEntry> journal(std::vector<JournalEntry> newestFirst) {
    return NewestFirst<JournalEntry>(std::move(newestFirst));
}

inline std::shared_ptr<FakeClock> fakeClock() { return std::make_shared<FakeClock>(sampleDate()); }

// Books without a ledger key unless the test gives one: the default provider asks the process-wide
// key store, which other tests in the same program may have configured.
inline std::shared_ptr<AccountingDatabase> memoryBooks(std::shared_ptr<const Clock> clock = fakeClock()) {
    auto made = AccountingDatabase::makeInMemory(std::move(clock));
    if (!made) throw std::runtime_error(made.error().description());
    made.value()->setLedgerKey([] { return std::optional<LedgerKey>(); });
    return std::move(made).value();
}

// Runs fixed SQL on the writer; the error's description, or "" when it succeeded.
inline std::string runSql(AccountingDatabase& books, const std::string& sql) {
    auto done = books.withWriter([&](SqliteConnection& db) { db.execute(sql); });
    return done ? std::string() : done.error().description();
}

inline std::int64_t scalar(AccountingDatabase& books, const std::string& sql) {
    std::int64_t value = -1;
    auto done = books.withWriter([&](SqliteConnection& db) {
        auto query = db.prepare(sql);
        if (query.step()) value = query.columnInt(0);
    });
    if (!done) ADD_FAILURE() << sql << ": " << done.error().description();
    return value;
}

inline std::vector<std::string> texts(AccountingDatabase& books, const std::string& sql) {
    std::vector<std::string> values;
    auto done = books.withWriter([&](SqliteConnection& db) {
        auto query = db.prepare(sql);
        while (query.step()) values.push_back(query.isNull(0) ? "NULL" : query.columnText(0));
    });
    if (!done) ADD_FAILURE() << sql << ": " << done.error().description();
    return values;
}

}  // namespace vorstel::testing
