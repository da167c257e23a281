// The verified checkpoint of the journal chain: opening recomputes only the links after it, the
// whole check still finds damage before it, and a checkpoint that does not hold is not trusted.

#include "ledger/AccountingDatabase.h"

#include "LedgerFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using LedgerIntegrity::Check;
using LedgerIntegrity::Problem;
using testing::balancedEntry;

// Fills the key with bytes that step by 3 from the seed, wrapping at 256: seed 7 gives 7, 10, 13
// and so on, seed 99 gives 99, 102, 105. Two different seeds therefore differ in every byte, and
// the same seed gives the same key on each call.
LedgerKey keyOf(std::uint8_t seed) {
    LedgerKey key;
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(seed + i * 3);
    return key;
}

class ChainCheckpointTest : public ::testing::Test {
protected:
    // The key comes from a callback, so a test can swap it later by setting another one on the
    // same books.
    ChainCheckpointTest() : books(testing::memoryBooks()) {
        books->setLedgerKey([] { return std::optional<LedgerKey>(keyOf(7)); });
    }

    // Amounts run on from the entries already stored, so append(6) followed by append(4) stores 10
    // to 19. A failed ASSERT here leaves only this helper, not the test that called it.
    void append(int count) {
        for (int i = 0; i < count; ++i) {
            auto entry = balancedEntry(10 + static_cast<double>(ids.size()));
            ASSERT_TRUE(books->saveJournalEntry(entry).ok());
            ids.push_back(entry.id);
        }
    }

    // Edits an entry's amount behind the application's back (its triggers dropped first).
    void tamperWith(const Uuid& id) {
        // The triggers stay dropped for the rest of the test, so entries a test needs are appended
        // before this is called.
        for (const auto& trigger : testing::texts(*books, "SELECT name FROM sqlite_master WHERE type = 'trigger'"))
            ASSERT_EQ(testing::runSql(*books, "DROP TRIGGER " + trigger), "");
        // Every line of the entry moves by 100 cents while the totals in journal_entries and the
        // entry's link stay as stored.
        ASSERT_EQ(testing::runSql(*books, "UPDATE journal_lines SET amountCents = amountCents + 100 WHERE entryId = '" +
                                              id.text() + "'"),
                  "");
    }

    // Gives the number of links the checkpoint covers, not how many checkpoints exist; 0 means
    // none was kept. The table is looked up first because it is absent until a checkpoint is kept,
    // and a query naming it would then fail.
    std::int64_t checkpoints() {
        return testing::scalar(*books, "SELECT count(*) FROM sqlite_master WHERE name = 'journal_chain_verified'") == 0
                   ? 0
                   : testing::scalar(*books, "SELECT max(count) FROM journal_chain_verified");
    }

    std::shared_ptr<AccountingDatabase> books;
    // In storing order, so ids[i] belongs to link i + 1: ids[2] is the third link.
    std::vector<Uuid> ids;
};

TEST_F(ChainCheckpointTest, AWholeCleanCheckKeepsTheCheckpointOpeningThenLeavesItsLinksForLater) {
    append(5);
    // No checkpoint yet: opening checks every link and names them for keeping.
    auto first = books->verifyChainAtOpening(nullptr);
    EXPECT_EQ(first.check.outcome, Check::Outcome::clean);
    EXPECT_EQ(first.deferredLinks, 0u);
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_TRUE(first.verified);
    EXPECT_EQ(first.verified->count, 5);
    EXPECT_EQ(checkpoints(), 0) << "the opening check writes nothing";

    EXPECT_EQ(books->verifyChainInFull().outcome, Check::Outcome::clean);
    EXPECT_EQ(checkpoints(), 5);
    append(3);
    auto next = books->verifyChainAtOpening(nullptr);
    EXPECT_EQ(next.check.outcome, Check::Outcome::clean);
    EXPECT_EQ(next.deferredLinks, 5u);
    EXPECT_FALSE(next.verified) << "a check that left links out vouches for none";
}

// The checkpoint covers links 1 to 6 of 10. The two edits hit links 3 and 9, one on each side of
// it, so the opening check can name only the second.
TEST_F(ChainCheckpointTest, DamageBeforeTheCheckpointIsFoundByTheWholeCheckAndAfterItAtOpening) {
    testing::LogCapture quiet;
    append(6);
    ASSERT_EQ(books->verifyChainInFull().outcome, Check::Outcome::clean);
    append(4);
    tamperWith(ids[2]);  // linked before the checkpoint
    tamperWith(ids[8]);  // after it

    auto opening = books->verifyChainAtOpening(nullptr);
    ASSERT_EQ(opening.check.outcome, Check::Outcome::problems);
    EXPECT_EQ(opening.check.problems, std::vector<Problem>{Problem::modified(ids[8])});
    EXPECT_EQ(opening.deferredLinks, 6u);

    const Check whole = books->verifyChainInFull();
    ASSERT_EQ(whole.outcome, Check::Outcome::problems);
    // The comparison is exact, so the problems must also come in chain order.
    EXPECT_EQ(whole.problems, (std::vector<Problem>{Problem::modified(ids[2]), Problem::modified(ids[8])}));
    EXPECT_EQ(checkpoints(), 6) << "a check that found damage moves no checkpoint on";
}

TEST_F(ChainCheckpointTest, AnEntryAddedAfterTheCheckpointWithoutALinkIsFoundAtOpening) {
    testing::LogCapture quiet;
    append(4);
    ASSERT_EQ(books->verifyChainInFull().outcome, Check::Outcome::clean);
    append(1);
    // A copy of the last entry's rows under a new id, stored by no application and never linked.
    const Uuid forged = Uuid::random();
    for (const auto& trigger : testing::texts(*books, "SELECT name FROM sqlite_master WHERE type = 'trigger'"))
        ASSERT_EQ(testing::runSql(*books, "DROP TRIGGER " + trigger), "");
    ASSERT_EQ(testing::runSql(*books,
                              "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, "
                              "totalDebitsCents, totalCreditsCents, isBalanced, createdAt, reversesEntryId, "
                              "isReversal) SELECT '" +
                                  forged.text() +
                                  "', transactionId, invoiceId, date, memo, totalDebitsCents, "
                                  "totalCreditsCents, isBalanced, createdAt, reversesEntryId, isReversal FROM "
                                  "journal_entries WHERE id = '" +
                                  ids.back().text() + "'"),
              "");

    auto opening = books->verifyChainAtOpening(nullptr);
    // The checkpoint still holds here: four links are left out, yet the entry without a link is
    // found.
    EXPECT_EQ(opening.deferredLinks, 4u);
    ASSERT_EQ(opening.check.outcome, Check::Outcome::problems);
    EXPECT_EQ(opening.check.problems, std::vector<Problem>{Problem::unlinked(forged)});
}

struct UntrustedCase {
    const char* name;
    std::string sql;  // run on the checkpoint table after it was kept at 4 links
};

// Takes WithParamInterface rather than TestWithParam, since the fixture already derives from Test
// and a second Test base would make it ambiguous.
class UntrustedCheckpoint : public ChainCheckpointTest, public ::testing::WithParamInterface<UntrustedCase> {};

// The edited entry is link 2, which each altered count (3 or 40) and the untouched one (4) would
// cover. Had the checkpoint been believed, the damage would have been left out and the opening
// check would have come back clean.
TEST_P(UntrustedCheckpoint, IsIgnoredSoOpeningChecksEveryLink) {
    testing::LogCapture quiet;
    append(4);
    ASSERT_EQ(books->verifyChainInFull().outcome, Check::Outcome::clean);
    tamperWith(ids[1]);
    ASSERT_EQ(testing::runSql(*books, GetParam().sql), "");

    auto opening = books->verifyChainAtOpening(nullptr);
    EXPECT_EQ(opening.deferredLinks, 0u);
    ASSERT_EQ(opening.check.outcome, Check::Outcome::problems);
    EXPECT_EQ(opening.check.problems, std::vector<Problem>{Problem::modified(ids[1])});
}

INSTANTIATE_TEST_SUITE_P(Cases, UntrustedCheckpoint,
                         ::testing::Values(
                             // Made up without the key: its authentication does not verify.
                             UntrustedCase{"ForgedMac", "UPDATE journal_chain_verified SET mac = randomblob(32)"},
                             // Moved to another link than the one it names.
                             UntrustedCase{"OtherLink", "UPDATE journal_chain_verified SET count = 3"},
                             // Naming more links than the chain holds.
                             UntrustedCase{"BeyondTheChain", "UPDATE journal_chain_verified SET count = 40"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole check still runs and comes back clean on read-only books; only the keeping of its
// result is left out.
TEST_F(ChainCheckpointTest, ReadOnlyBooksKeepNoCheckpoint) {
    append(3);
    books->setReadOnlyReason(std::string(AccountingDatabase::kIntegrityReadOnlyReason));
    EXPECT_EQ(books->verifyChainInFull().outcome, Check::Outcome::clean);
    EXPECT_EQ(checkpoints(), 0);
}

TEST_F(ChainCheckpointTest, ACheckpointUnderAnotherKeyIsNotTrusted) {
    testing::LogCapture quiet;
    append(3);
    ASSERT_EQ(books->verifyChainInFull().outcome, Check::Outcome::clean);
    books->setLedgerKey([] { return std::optional<LedgerKey>(keyOf(99)); });
    auto opening = books->verifyChainAtOpening(nullptr);
    EXPECT_EQ(opening.deferredLinks, 0u);
    // A changed key ends as not checked with its own reason, so untouched entries are not reported
    // as modified.
    EXPECT_EQ(opening.check.outcome, Check::Outcome::notChecked);
    EXPECT_EQ(opening.check.reason, Check::Reason::keyChanged);
}

}  // namespace
}  // namespace vorstel
