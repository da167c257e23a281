/*
 * Checks that audit and schema version rows survive being written to the ledger database and read
 * back, and that bad or repeated rows are refused. Each test opens its own books and works through
 * withWriter, handing it a callback that calls LedgerRecords on the connection. Expectations
 * inside the callback check the rows, while the result of withWriter shows whether a storage call
 * failed and carries the error.
 */
#include "ledger/LedgerRecords.h"

#include "LedgerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorstel {
namespace {

using ::testing::HasSubstr;
using vorstel::testing::memoryBooks;
using vorstel::testing::runSql;

// createdAt must be a valid database time, because the parsed result is dereferenced unchecked.
// Both optional fields start absent.
ProposalAuditRecord proposal(const std::string& id, const char* createdAt) {
    return ProposalAuditRecord{id,
                               *parseDatabaseText(createdAt),
                               std::nullopt,
                               "voice",
                               std::nullopt,
                               "add_transaction",
                               R"({"title":"Coffee"})",
                               "proposed",
                               -450};
}

TEST(LedgerRecords, ProposalAuditRowsWriteReadAndUpdate) {
    auto books = memoryBooks();
    auto first = proposal("P1", "2026-03-01 09:00:00.001");
    auto second = proposal("P2", "2026-03-02 09:00:00.002");
    second.rawUtterance = "spent 4.50 on coffee";
    ASSERT_TRUE(books->withWriter([&](SqliteConnection& db) {
        LedgerRecords::insert(db, first);
        LedgerRecords::insert(db, second);
    }));

    ASSERT_TRUE(books->withWriter([&](SqliteConnection& db) {
        // P2 was created a day later and comes first, though it was inserted last.
        EXPECT_EQ(LedgerRecords::fetchProposalAudits(db), (std::vector<ProposalAuditRecord>{second, first}));
        EXPECT_EQ(LedgerRecords::fetchProposalAudit(db, "P1"), first) << "NULL decision and words read as absent";
        EXPECT_FALSE(LedgerRecords::fetchProposalAudit(db, "P9"));

        auto decided = first;
        decided.status = "confirmed";
        decided.decisionAt = *parseDatabaseText("2026-03-01 09:05:00.000");
        EXPECT_TRUE(LedgerRecords::update(db, decided));
        EXPECT_EQ(LedgerRecords::fetchProposalAudit(db, "P1"), decided);
        // Updating an id that isn't stored returns false and adds nothing, so the count below
        // stays at 2.
        EXPECT_FALSE(LedgerRecords::update(db, proposal("P9", "2026-03-01 09:00:00.000")));
        EXPECT_EQ(LedgerRecords::count(db, "proposal_audit_log"), 2);
    }));

    // P1 is still stored, so inserting it again breaks the unique key, and the error leaves the
    // callback as a failed result.
    auto duplicate = books->withWriter([&](SqliteConnection& db) { LedgerRecords::insert(db, first); });
    ASSERT_FALSE(duplicate);
    EXPECT_THAT(duplicate.error().description(), HasSubstr("UNIQUE constraint failed"));
}

TEST(LedgerRecords, RowsMissingARequiredValueFailToRead) {
    auto books = memoryBooks();
    // Uses raw SQL because a ProposalAuditRecord holds an already parsed time and couldn't carry
    // "last tuesday".
    ASSERT_EQ(runSql(*books,
                     "INSERT INTO proposal_audit_log VALUES ('P', 'last tuesday', NULL, 'voice', NULL, "
                     "'add_transaction', '{}', 'proposed', 0)"),
              "");
    // The rows are discarded; what matters is that one unreadable time fails the whole fetch, with
    // an error naming table and column.
    auto read = books->withWriter([](SqliteConnection& db) { LedgerRecords::fetchProposalAudits(db); });
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, LedgerStorageError::Kind::corruptRow);
    EXPECT_THAT(read.error().description(), HasSubstr("proposal_audit_log.createdAt"));
}

TEST(LedgerRecords, SchemaVersionRowsKeepTheirTime) {
    auto books = memoryBooks();
    // The .250 shows that milliseconds are kept.
    const SchemaVersionRecord moved{1, *parseDatabaseText("2026-03-01 09:30:00.250")};
    ASSERT_TRUE(books->withWriter([&](SqliteConnection& db) {
        LedgerRecords::insert(db, moved);
        EXPECT_EQ(LedgerRecords::fetchSchemaVersions(db), std::vector<SchemaVersionRecord>{moved});
    }));
    EXPECT_FALSE(books->withWriter([&](SqliteConnection& db) { LedgerRecords::insert(db, moved); }))
        << "one row per version";
}

}  // namespace
}  // namespace vorstel
