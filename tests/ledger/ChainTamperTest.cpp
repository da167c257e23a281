// Tampering with a books file behind the application's back, as someone with a database tool
// would: the append-only triggers dropped first, then rows edited, swapped, deleted or forged, or
// the whole file put back to an older copy. Every case must read as an integrity failure that
// leaves the books read-only; the untouched file passes.

#include "ledger/AccountingDatabase.h"
#include "ledger/AppendOnlyGuards.h"
#include "ledger/ChainHeadCopy.h"
#include "ledger/JournalChainTables.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"

#include "LedgerFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using LedgerIntegrity::Check;
using LedgerIntegrity::Problem;
using testing::balancedEntry;
using testing::fakeClock;

// One device: its secret store (the ledger key and the copy of the head live there) and its books file.
struct Device {
    testing::TempFolder folder{"vorstel-tamper"};
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::shared_ptr<LocalKeyStore> keys = std::make_shared<LocalKeyStore>(secrets);
    fs::path file = folder.path() / "vorstel_ledger.sqlite";
    std::vector<std::string> ids;  // entry ids in storing order

    std::shared_ptr<AccountingDatabase> open(bool withKey = true) {
        auto books = AccountingDatabase::openFile(file, fakeClock());
        auto store = keys;
        if (withKey)
            books->setLedgerKey([store]() -> std::optional<LedgerKey> {
                auto key = store->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
                if (!key) return std::nullopt;
                return *key;
            });
        else books->setLedgerKey([] { return std::optional<LedgerKey>(); });
        books->setChainHeadCopy(std::make_shared<ChainHeadCopy>(keys, file));
        return books;
    }

    void append(int count, bool withKey = true) {
        auto books = open(withKey);
        for (int i = 0; i < count; ++i) {
            auto entry = balancedEntry(10 + ids.size());
            ASSERT_TRUE(books->saveJournalEntry(entry).ok());
            ids.push_back(entry.id.text());
        }
    }

    // Runs SQL on the closed file as an outside tool: every trigger dropped first, then made again
    // as the schema makes it, as a careful tool leaves the file (so a case shows its own damage, not
    // the missing guards).
    void tamper(const std::string& sql) {
        tamperLeavingGuardsOut(sql);
        auto db = SqliteConnection::openFile(file);
        AppendOnlyGuards::restore(*db, AppendOnlyGuards::missing(*db));
    }

    // As tamper(), with the triggers left dropped.
    void tamperLeavingGuardsOut(const std::string& sql) {
        auto db = SqliteConnection::openFile(file);
        std::vector<std::string> triggers;
        auto query = db->prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        while (query.step()) triggers.push_back(query.columnText(0));
        for (const auto& name : triggers) db->execute("DROP TRIGGER " + name);
        db->execute(sql);
    }

    // What the next start finds: chaining, then the check that sets the read-only reason.
    Check check(std::shared_ptr<AccountingDatabase>* keep = nullptr) {
        auto books = open();
        auto outcome = books->checkIntegrity();
        if (keep) *keep = books;
        return outcome;
    }
};

std::string sqlText(const std::string& id) { return "'" + id + "'"; }

struct TamperCase {
    const char* name;
    std::function<void(Device&)> tamper;
};

void deleteEntry(Device& d, const std::string& id, bool withLink) {
    d.tamper("DELETE FROM journal_lines WHERE entryId = " + sqlText(id) + "; DELETE FROM journal_entries WHERE id = " +
             sqlText(id) + (withLink ? "; DELETE FROM journal_chain WHERE entryId = " + sqlText(id) : ""));
}

// A forged entry: its rows, placed before every stored entry (rowid -5) or after them, with or
// without a link made up without the key.
void forge(Device& d, bool beforeHead, bool withLink) {
    const std::string id = Uuid::random().text();
    const std::string rowid = beforeHead ? "-5" : "NULL";
    std::string sql =
        "INSERT INTO journal_entries (rowid, id, transactionId, invoiceId, date, memo, totalDebitsCents, "
        "totalCreditsCents, isBalanced, createdAt, reversesEntryId, isReversal) VALUES (" +
        rowid + ", " + sqlText(id) +
        ", NULL, NULL, '2026-03-01 09:30:00.250', 'Forged', 500, 500, 1, '2026-03-01 09:30:00.250', "
        "NULL, 0); "
        "INSERT INTO journal_lines VALUES (" +
        sqlText(Uuid::random().text()) + ", " + sqlText(id) +
        ", '6010', 'Rent', 'debit', 500); "
        "INSERT INTO journal_lines VALUES (" +
        sqlText(Uuid::random().text()) + ", " + sqlText(id) + ", '1010', 'Cash & Bank', 'credit', 500);";
    if (withLink)
        sql +=
            "INSERT INTO journal_chain VALUES (" + sqlText(id) +
            ", (SELECT max(seq) + 1 FROM journal_chain), (SELECT hash FROM journal_chain ORDER BY seq DESC LIMIT 1), "
            "randomblob(32));";
    d.tamper(sql);
}

class ChainTamper : public ::testing::TestWithParam<TamperCase> {};

TEST_P(ChainTamper, IsReportedAndLeavesTheBooksReadOnly) {
    testing::LogCapture quiet;
    Device device;
    device.append(6);
    GetParam().tamper(device);

    std::shared_ptr<AccountingDatabase> books;
    const Check check = device.check(&books);
    ASSERT_EQ(check.outcome, Check::Outcome::problems) << LedgerIntegrity::description(check);
    EXPECT_EQ(books->readOnlyReason(), std::string(AccountingDatabase::kIntegrityReadOnlyReason));
    EXPECT_FALSE(books->saveJournalEntry(balancedEntry(1)).ok()) << "read-only books take no entry";
    // Nothing was sealed over the damage: a second start finds it again.
    books.reset();
    EXPECT_EQ(device.check().outcome, Check::Outcome::problems);
}

const TamperCase kTamperCases[] = {
    {"EditAmount",
     [](Device& d) {
         d.tamper("UPDATE journal_lines SET amountCents = amountCents + 100 WHERE entryId = " + sqlText(d.ids[2]));
     }},
    {"EditMemo",
     [](Device& d) { d.tamper("UPDATE journal_entries SET memo = 'Rent (paid)' WHERE id = " + sqlText(d.ids[2])); }},
    {"EditDate",
     [](Device& d) {
         d.tamper("UPDATE journal_entries SET date = '2026-03-02 09:30:00.250' WHERE id = " + sqlText(d.ids[2]));
     }},
    {"EditAccount",
     [](Device& d) {
         d.tamper(
             "UPDATE journal_lines SET accountId = '6020', accountName = 'Software' WHERE direction = 'debit' AND "
             "entryId = " +
             sqlText(d.ids[2]));
     }},
    {"EditDirection",
     [](Device& d) {
         d.tamper(
             "UPDATE journal_lines SET direction = CASE direction WHEN 'debit' THEN 'credit' ELSE 'debit' END "
             "WHERE entryId = " +
             sqlText(d.ids[2]));
     }},
    {"SwapTwoRows",
     [](Device& d) {
         d.tamper("UPDATE journal_entries SET rowid = 1000 WHERE id = " + sqlText(d.ids[1]) +
                  "; UPDATE journal_entries SET rowid = 2 WHERE id = " + sqlText(d.ids[2]) +
                  "; UPDATE journal_entries SET rowid = 3 WHERE id = " + sqlText(d.ids[1]));
     }},
    {"DeleteRowWithItsLink", [](Device& d) { deleteEntry(d, d.ids[3], true); }},
    {"DeleteRowWithoutItsLink", [](Device& d) { deleteEntry(d, d.ids[3], false); }},
    {"DeleteAllLinks", [](Device& d) { d.tamper("DELETE FROM journal_chain"); }},
    {"DeleteLinksFromOneEntryOn", [](Device& d) { d.tamper("DELETE FROM journal_chain WHERE seq >= 4"); }},
    {"ForgedEntryWithLinkBeforeHead", [](Device& d) { forge(d, true, true); }},
    {"ForgedEntryWithLinkAfterHead", [](Device& d) { forge(d, false, true); }},
    {"ForgedEntryWithoutLinkBeforeHead", [](Device& d) { forge(d, true, false); }},
    {"ForgedEntryWithoutLinkAfterHead", [](Device& d) { forge(d, false, false); }},
    {"OverwriteFingerprint", [](Device& d) { d.tamper("UPDATE journal_chain_key SET fingerprint = randomblob(32)"); }},
    {"RemoveFingerprint", [](Device& d) { d.tamper("DELETE FROM journal_chain_key"); }},
    {"ForgeHead",
     [](Device& d) { d.tamper("INSERT INTO journal_chain_head VALUES (7, randomblob(32), randomblob(32))"); }},
    {"CutTailWithItsLinks",
     [](Device& d) {
         deleteEntry(d, d.ids[5], true);
         deleteEntry(d, d.ids[4], true);
     }},
    {"CutTailWithItsLinksAndHeads",
     [](Device& d) {
         deleteEntry(d, d.ids[5], true);
         deleteEntry(d, d.ids[4], true);
         d.tamper("DELETE FROM journal_chain_head WHERE count > 4");
     }},
    {"CutTailAndDropTheChainsTables",
     [](Device& d) {
         deleteEntry(d, d.ids[5], true);
         d.tamper("DROP TABLE journal_chain_head; DROP TABLE journal_chain_key");
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChainTamper, ::testing::ValuesIn(kTamperCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every link's previous hash, its hash (as `hash` makes it) and the fingerprint made up, so that to
// the file alone it reads as a chain kept under another key, together with `edit`.
void passOffAsAnotherKey(Device& d, const std::string& hash, const std::string& edit) {
    d.tamper("UPDATE journal_chain SET prevHash = randomblob(32), hash = " + hash +
             "; UPDATE journal_chain_key SET fingerprint = randomblob(32); " + edit);
}

// A key change is a fact of the secret store: while the copy of the head kept there is sealed under
// the key that store holds, links that do not verify are tampering, whatever the file says.
const TamperCase kKeyTamperCases[] = {
    {"EveryHashAndTheFingerprintRandomisedAndAMemoEdited",
     [](Device& d) {
         passOffAsAnotherKey(d, "randomblob(32)",
                             "UPDATE journal_entries SET memo = 'Rent (paid)' WHERE id = " + sqlText(d.ids[2]));
     }},
    // The last link's hash, which the heads and the copy outside the file name, is left as it was.
    {"AllButTheLastHashRandomisedWithTheFingerprintAndAMemoEdited",
     [](Device& d) {
         passOffAsAnotherKey(d, "CASE WHEN seq = 6 THEN hash ELSE randomblob(32) END",
                             "UPDATE journal_entries SET memo = 'Rent (paid)' WHERE id = " + sqlText(d.ids[2]));
     }},
    {"EveryHashTheFingerprintAndTheHeadsForged",
     [](Device& d) {
         passOffAsAnotherKey(d, "randomblob(32)",
                             "UPDATE journal_chain_head SET lastHash = randomblob(32), mac = randomblob(32); "
                             "UPDATE journal_lines SET amountCents = amountCents + 100 WHERE entryId = " +
                                 sqlText(d.ids[4]));
     }},
};

INSTANTIATE_TEST_SUITE_P(KeyCases, ChainTamper, ::testing::ValuesIn(kKeyTamperCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The copy of the head as copies were kept before they were sealed: count and hash alone.
void keepUnsealedCopy(Device& d, const LedgerIntegrity::ChainHead& head) {
    auto bytes = ChainHeadCopy::encode({head, std::nullopt});
    ASSERT_EQ(bytes.size(), 40u);
    ASSERT_TRUE(d.keys->writeItem(bytes, ChainHeadCopy::accountFor(d.file)).ok());
}

// Before its seal, the copy still tells: another key leaves the stored hashes as they were, reaching
// the copy and one another.
TEST(ChainTamperTest, HashesRandomisedUnderAnUnsealedCopyAreStillTampering) {
    testing::LogCapture quiet;
    for (const auto& c : kKeyTamperCases) {
        SCOPED_TRACE(c.name);
        Device device;
        device.append(6);
        keepUnsealedCopy(device, *device.open()->chainHead().value());
        c.tamper(device);
        std::shared_ptr<AccountingDatabase> books;
        EXPECT_EQ(device.check(&books).outcome, Check::Outcome::problems);
        EXPECT_EQ(books->readOnlyReason(), std::string(AccountingDatabase::kIntegrityReadOnlyReason));
    }
}

TEST(ChainTamperTest, AnUnsealedCopyIsSealedOnceAWholeCheckFindsTheChainSound) {
    Device device;
    device.append(4);
    const auto head = *device.open()->chainHead().value();
    keepUnsealedCopy(device, head);
    {
        auto books = device.open();
        ASSERT_EQ(books->verifyChainInFull(), Check::clean());
        books->chainHeadCopy()->flush();
    }
    const auto copy = ChainHeadCopy(device.keys, device.file).loadCopy().value();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->head, head);
    const auto key = device.keys->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
    EXPECT_TRUE(copy->sealedWith(key.value()));
    // From now on the seal speaks for the key: the edit passed off as a new key is tampering.
    testing::LogCapture quiet;
    kKeyTamperCases[1].tamper(device);
    EXPECT_EQ(device.check().outcome, Check::Outcome::problems);
}

TEST(ChainTamperTest, ANewKeyInTheSecretStoreStillGivesTheKeyChangeNotice) {
    testing::LogCapture quiet;
    struct NewKey {
        const char* name;
        std::function<void(Device&)> change;
    };
    const NewKey cases[] = {
        // The keyring was emptied: the key and the copy beside it went together.
        {"cleared keyring",
         [](Device& d) {
             d.secrets = std::make_shared<InMemorySecretStore>();
             d.keys = std::make_shared<LocalKeyStore>(d.secrets);
         }},
        // The books were copied to another computer, which keeps its own key and no copy of this head.
        {"another computer",
         [](Device& d) {
             auto elsewhere = std::make_shared<InMemorySecretStore>();
             ASSERT_TRUE(elsewhere->write(LocalKeyStore::service, "master.mk1", std::vector<std::uint8_t>(32, 9)).ok());
             d.secrets = elsewhere;
             d.keys = std::make_shared<LocalKeyStore>(d.secrets);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        device.append(3);
        c.change(device);
        std::shared_ptr<AccountingDatabase> books;
        EXPECT_EQ(device.check(&books), Check::notChecked(Check::Reason::keyChanged));
        EXPECT_FALSE(books->readOnlyReason());
    }
}

// A mark saying an entry was stored while no key was available is written without a key, so anyone
// can write one: an entry it names from an earlier run is never linked on the mark's word.
TEST(ChainTamperTest, AForgedEntryWithAForgedKeylessMarkIsNotLinked) {
    testing::LogCapture quiet;
    Device device;
    device.append(6);
    forge(device, /*beforeHead=*/false, /*withLink=*/false);
    device.tamper("INSERT INTO journal_keyless_appends (entryId) SELECT id FROM journal_entries WHERE memo = 'Forged'");

    for (int start = 0; start < 2; ++start) {
        std::shared_ptr<AccountingDatabase> books;
        EXPECT_EQ(device.check(&books), Check::clean()) << "waiting entries are not problems until disowned";
        EXPECT_EQ(books->chainHead().value()->count, 6 + start) << "start " << start;
        // Only the forged entry waits: what a run stores with the key is linked past it at once,
        // and is never asked about at a later start.
        const auto waiting = books->entriesAwaitingConfirmation().value();
        EXPECT_EQ(waiting.ids.size(), 1u);
        EXPECT_EQ(waiting.totalCents, 500) << "the total the lines say";
        ASSERT_TRUE(books->saveJournalEntry(balancedEntry(40 + start)).ok());
        EXPECT_EQ(books->chainHead().value()->count, 7 + start);
        EXPECT_EQ(books->entriesAwaitingConfirmation().value(), waiting);
    }
    EXPECT_EQ(device.check().outcome, Check::Outcome::clean);

    // Confirmed at last, it is linked after the entries stored later, and the books still check
    // out, from the checkpoint on and in full.
    {
        auto books = device.open();
        ASSERT_TRUE(books->confirmWaitingEntries(books->entriesAwaitingConfirmation().value()).ok());
        EXPECT_EQ(books->chainHead().value()->count, 9);
        EXPECT_EQ(books->verifyChainInFull(), Check::clean());
        ASSERT_TRUE(books->saveJournalEntry(balancedEntry(60)).ok());
        EXPECT_EQ(books->chainHead().value()->count, 10);
    }
    std::shared_ptr<AccountingDatabase> books;
    EXPECT_EQ(device.check(&books), Check::clean());
    EXPECT_EQ(books->verifyChainAtOpening(nullptr).check, Check::clean());
    EXPECT_TRUE(books->entriesAwaitingConfirmation().value().ids.empty());
}

// A marked entry the ledger could not have written is never asked about: it is a problem, and
// the answer the person gives about a sound one is kept in the file under the key.
TEST(ChainTamperTest, AMarkedEntryThatDoesNotBalanceOrNamesNoAccountOfTheChartIsNeverAsked) {
    testing::LogCapture quiet;
    struct Lines {
        std::string_view name;
        std::string_view lines;  // (account, direction, cents) rows
    };
    const std::vector<Lines> cases{
        {"a credit alone", "('1010', 'credit', 950000)"},
        {"more debits than credits", "('6010', 'debit', 900), ('1010', 'credit', 500)"},
        {"an account outside the chart", "('9999', 'debit', 500), ('1010', 'credit', 500)"},
        {"debits alone", "('6010', 'debit', 500), ('6020', 'debit', 500)"},
        {"no lines", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        device.append(3);
        const std::string id = Uuid::random().text();
        std::string sql =
            "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, totalDebitsCents, "
            "totalCreditsCents, isBalanced, createdAt, reversesEntryId, isReversal) VALUES (" +
            sqlText(id) +
            ", NULL, NULL, '2026-03-01 09:30:00.250', 'Forged', 500, 500, 1, '2026-03-01 09:30:00.250', NULL, 0);";
        if (!c.lines.empty())
            sql += "INSERT INTO journal_lines SELECT lower(hex(randomblob(16))), " + sqlText(id) +
                   ", a, 'Account', d, c FROM (SELECT column1 AS a, column2 AS d, column3 AS c FROM (VALUES " +
                   std::string(c.lines) + "));";
        sql += "INSERT INTO journal_keyless_appends (entryId) VALUES (" + sqlText(id) + ")";
        device.tamper(sql);
        auto books = device.open();
        const auto waiting = books->entriesAwaitingConfirmation().value();
        EXPECT_TRUE(waiting.ids.empty());
        EXPECT_EQ(waiting.totalCents, 0);
        EXPECT_EQ(waiting.unsound, std::vector<std::string>{id});
        (void)books->confirmWaitingEntries(waiting);
        ASSERT_TRUE(books->saveJournalEntry(balancedEntry(70)).ok());
        EXPECT_EQ(books->chainHead().value()->count, 4) << "never linked, and not in the way of what is stored now";
    }
}

TEST(ChainTamperTest, TheAnswerThatAnEntryWasNotRecordedHereIsKeptInTheFileUnderTheKey) {
    testing::LogCapture quiet;
    Device device;
    device.append(3);
    device.append(1, /*withKey=*/false);
    const std::string id = device.ids.back();
    {
        auto books = device.open();
        ASSERT_EQ(books->entriesAwaitingConfirmation().value().ids, std::vector<std::string>{id});
        ASSERT_TRUE(books->disownWaitingEntries({id}).ok());
    }
    auto books = device.open();
    auto waiting = books->entriesAwaitingConfirmation().value();
    EXPECT_TRUE(waiting.ids.empty());
    EXPECT_EQ(waiting.disowned, std::vector<std::string>{id});
    books.reset();

    // An answer whose seal does not verify answers nothing: the entry is asked about again.
    device.tamper("UPDATE journal_disowned_entries SET mac = randomblob(32)");
    books = device.open();
    waiting = books->entriesAwaitingConfirmation().value();
    EXPECT_EQ(waiting.ids, std::vector<std::string>{id});
    EXPECT_TRUE(waiting.disowned.empty());
}

TEST(ChainTamperTest, ConfirmingLinksExactlyWhatWasShown) {
    testing::LogCapture quiet;
    Device device;
    device.append(3);
    device.append(2, /*withKey=*/false);
    std::shared_ptr<AccountingDatabase> books;
    ASSERT_EQ(device.check(&books), Check::clean());
    auto shown = books->entriesAwaitingConfirmation().value();
    ASSERT_EQ(shown.ids, std::vector<std::string>(device.ids.begin() + 3, device.ids.end()));

    // Something else marked after it was shown: the confirmation no longer covers what waits.
    forge(device, /*beforeHead=*/false, /*withLink=*/false);
    device.tamper("INSERT INTO journal_keyless_appends (entryId) SELECT id FROM journal_entries WHERE memo = 'Forged'");
    EXPECT_FALSE(books->confirmWaitingEntries(shown).ok());
    EXPECT_EQ(books->chainHead().value()->count, 3);

    shown = books->entriesAwaitingConfirmation().value();
    ASSERT_EQ(shown.ids.size(), 3u);
    ASSERT_TRUE(books->confirmWaitingEntries(shown).ok());
    EXPECT_EQ(books->chainHead().value()->count, 6);
    EXPECT_TRUE(books->entriesAwaitingConfirmation().value().ids.empty());
    books.reset();
    EXPECT_EQ(device.check(), Check::clean());
}

TEST(ChainTamperTest, TheUntouchedFilePassesAndKeepsItsHead) {
    Device device;
    device.append(6);
    EXPECT_EQ(device.check(), Check::clean());
    auto head = device.open()->chainHead().value();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->count, 6);
    ChainHeadCopy copy(device.keys, device.file);
    EXPECT_EQ(copy.load().value(), head) << "the copy outside the file is the file's head";
}

TEST(ChainTamperTest, AFileReplacedByAnOlderCopyOfItselfIsReported) {
    testing::LogCapture quiet;
    Device device;
    device.append(4);
    const fs::path older = device.folder.path() / "older.sqlite";
    fs::copy_file(device.file, older);  // the books are closed: the file is whole without its log
    device.append(2);
    fs::remove(device.file.string() + "-wal");
    fs::remove(device.file.string() + "-shm");
    fs::copy_file(older, device.file, fs::copy_options::overwrite_existing);

    std::shared_ptr<AccountingDatabase> books;
    const Check check = device.check(&books);
    ASSERT_EQ(check.outcome, Check::Outcome::problems);
    EXPECT_EQ(check.problems, std::vector<Problem>{Problem::behindDeviceCopy()});
    EXPECT_EQ(books->readOnlyReason(), std::string(AccountingDatabase::kIntegrityReadOnlyReason));
}

TEST(ChainTamperTest, EntriesStoredWithoutAKeyAfterTheHeadAreLinkedLater) {
    Device device;
    device.append(3);
    device.append(2, /*withKey=*/false);
    std::shared_ptr<AccountingDatabase> books;
    EXPECT_EQ(device.check(&books), Check::clean());
    // Stored in an earlier run: linked once the person confirms them, their number and total shown.
    const auto waiting = books->entriesAwaitingConfirmation().value();
    EXPECT_EQ(waiting.ids.size(), 2u);
    EXPECT_GT(waiting.totalCents, 0);
    ASSERT_TRUE(books->confirmWaitingEntries(waiting).ok());
    EXPECT_EQ(books->chainHead().value()->count, 5);
}

TEST(ChainTamperTest, EntriesStoredWithoutAKeyAreLinkedByTheSameRunOnceTheKeyReturns) {
    Device device;
    device.append(3);
    bool keyAvailable = false;
    auto books = device.open();
    auto keys = device.keys;
    books->setLedgerKey([&keyAvailable, keys]() -> std::optional<LedgerKey> {
        if (!keyAvailable) return std::nullopt;
        return *keys->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
    });
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(20)).ok());
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(21)).ok());
    EXPECT_EQ(books->chainHead().value()->count, 3);
    keyAvailable = true;
    EXPECT_TRUE(books->entriesAwaitingConfirmation().value().ids.empty()) << "this run stored them";
    EXPECT_EQ(books->checkIntegrity(), Check::clean());
    EXPECT_EQ(books->chainHead().value()->count, 5);
}

TEST(ChainTamperTest, AnotherKeyIsAKeyChangeNotTampering) {
    testing::LogCapture quiet;
    Device device;
    device.append(3);
    ASSERT_TRUE(device.secrets->write(LocalKeyStore::service, "master.mk1", std::vector<std::uint8_t>(32, 7)).ok());
    device.keys = std::make_shared<LocalKeyStore>(device.secrets);  // a new session reads the new key
    std::shared_ptr<AccountingDatabase> books;
    const Check check = device.check(&books);
    EXPECT_EQ(check, Check::notChecked(Check::Reason::keyChanged));
    EXPECT_FALSE(books->readOnlyReason());
    // Entries made meanwhile wait unlinked rather than mixing two keys in one chain.
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(4)).ok());
    EXPECT_EQ(books->chainHead().value()->count, 3);
}

TEST(ChainTamperTest, TheResetStartsAChainTheCopyAgreesWith) {
    Device device;
    device.append(5);
    {
        auto books = device.open();
        ASSERT_TRUE(books->wipeAllDataForAccountReset().ok());
    }
    device.ids.clear();
    device.append(2);
    EXPECT_EQ(device.check(), Check::clean());
}

TEST(ChainTamperTest, ARestoreStartsAChainTheCopyAgreesWith) {
    Device device;
    device.append(5);
    device.ids.clear();
    {
        auto books = device.open();
        const std::vector<JournalEntry> restored = {balancedEntry(1), balancedEntry(2), balancedEntry(3)};
        ASSERT_TRUE(books->replaceBooks("restored", restored).ok());
        // As the store does next: the restored journal is linked at once.
        ASSERT_TRUE(books->chainExistingEntries().ok());
        for (const auto& entry : restored) device.ids.push_back(entry.id.text());
    }
    // Shorter than the old chain, and still not read as a rollback.
    EXPECT_EQ(device.check(), Check::clean());
    device.append(2);
    std::shared_ptr<AccountingDatabase> books;
    EXPECT_EQ(device.check(&books), Check::clean());
    EXPECT_EQ(books->chainHead().value()->count, 5);
    EXPECT_EQ(ChainHeadCopy(device.keys, device.file).load().value(), books->chainHead().value());
}

// A check of the old books whose verdict arrives once they were replaced or reset (a restore in the
// first seconds after opening large books) keeps neither its checkpoint in the file nor its head as
// the copy outside it: the new books still open clean.
TEST(ChainTamperTest, ACheckOfTheBooksBeforeARestoreOrResetKeepsNothingOfThemAfterIt) {
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restored" : "reset");
        Device device;
        device.append(5);
        device.ids.clear();
        {
            auto books = device.open();
            const auto checked = books->chainHead().value();
            ASSERT_TRUE(checked);
            if (restore) {
                const std::vector<JournalEntry> restored = {balancedEntry(1), balancedEntry(2)};
                ASSERT_TRUE(books->replaceBooks("restored", restored).ok());
                ASSERT_TRUE(books->chainExistingEntries().ok());
                for (const auto& entry : restored) device.ids.push_back(entry.id.text());
            } else {
                ASSERT_TRUE(books->wipeAllDataForAccountReset().ok());
            }
            books->keepCheckpoint(*checked);  // the old check's verdict arrives now
            books->chainHeadCopy()->flush();
        }
        std::shared_ptr<AccountingDatabase> books;
        EXPECT_EQ(device.check(&books), Check::clean());
        EXPECT_EQ(ChainHeadCopy(device.keys, device.file).load().value(), books->chainHead().value());
        auto db = SqliteConnection::openFile(device.file);
        EXPECT_FALSE(JournalChainTables::latestCheckpoint(*db)) << "the old chain's checkpoint is not in the new books";
    }
}

// ---- The append-only guards ---------------------------------------------------------------------

// The guards missing or altered in the file as it is now.
std::vector<std::string> missingGuards(Device& d) {
    auto db = SqliteConnection::openFile(d.file);
    return AppendOnlyGuards::missing(*db);
}

// SQL run on the closed file with every guard in place.
void runOnFile(Device& d, const std::string& sql) { SqliteConnection::openFile(d.file)->execute(sql); }

struct GuardCase {
    const char* name;
    std::function<void(Device&)> tamper;
    std::vector<Problem> expected;     // what the next start reports
    std::vector<std::string> putBack;  // the guards it finds missing or altered and puts back
    bool foundAgain;                   // whether a second start still finds something
};

const std::vector<std::string> kEveryGuard = [] {
    std::vector<std::string> names;
    for (const auto& guard : AppendOnlyGuards::all())
        // No checkpoint kept yet, and no answer about an entry recorded without a key.
        if (guard.table != "journal_chain_verified" && guard.table != "journal_disowned_entries")
            names.emplace_back(guard.name);
    return names;
}();

class GuardTamper : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardTamper, IsReportedAndTheGuardsArePutBack) {
    testing::LogCapture quiet;
    Device device;
    device.append(6);
    GetParam().tamper(device);
    {
        std::shared_ptr<AccountingDatabase> books;
        EXPECT_EQ(device.check(&books), Check::found(GetParam().expected));
        EXPECT_EQ(books->removedGuards(), GetParam().putBack);
        const auto refused = books->saveJournalEntry(balancedEntry(1));
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(),
                  LedgerStorageError::immutableLedger(std::string(AccountingDatabase::kIntegrityReadOnlyReason)));
    }
    EXPECT_EQ(missingGuards(device), std::vector<std::string>{}) << "every guard is back";
    EXPECT_EQ(device.check().outcome, GetParam().foundAgain ? Check::Outcome::problems : Check::Outcome::clean);
}

const GuardCase kGuardCases[] = {
    {"EveryGuardDropped",
     [](Device& d) { d.tamperLeavingGuardsOut("SELECT 1"); },
     {Problem::guardsRemoved()},
     kEveryGuard,
     false},
    {"OneJournalGuardDropped",
     [](Device& d) { runOnFile(d, "DROP TRIGGER prevent_journal_lines_delete"); },
     {Problem::guardsRemoved()},
     {"prevent_journal_lines_delete"},
     false},
    {"OneChainTableGuardDropped",
     [](Device& d) { runOnFile(d, "DROP TRIGGER prevent_journal_chain_head_delete"); },
     {Problem::guardsRemoved()},
     {"prevent_journal_chain_head_delete"},
     false},
    {"AGuardThatNoLongerRefuses",
     [](Device& d) {
         runOnFile(d,
                   "DROP TRIGGER prevent_journal_entries_update; CREATE TRIGGER prevent_journal_entries_update BEFORE "
                   "UPDATE ON journal_entries FOR EACH ROW BEGIN SELECT 1; END");
     },
     {Problem::guardsRemoved()},
     {"prevent_journal_entries_update"},
     false},
    {"EveryHeadRowDeleted",
     [](Device& d) { d.tamper("DELETE FROM journal_chain_head"); },
     {Problem::headMissing()},
     {},
     true},
    {"EveryHeadRowAndTheFingerprintDeleted",
     [](Device& d) { d.tamper("DELETE FROM journal_chain_head; DELETE FROM journal_chain_key"); },
     {Problem::headMissing()},
     {},
     true},
    {"EveryHeadRowDeletedGuardsLeftOut",
     [](Device& d) { d.tamperLeavingGuardsOut("DELETE FROM journal_chain_head"); },
     {Problem::headMissing(), Problem::guardsRemoved()},
     kEveryGuard,
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, GuardTamper, ::testing::ValuesIn(kGuardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppendOnlyGuardsTest, AreTheSixteenTriggersTheSchemaMakes) {
    Device device;
    device.append(3);
    device.append(1, /*withKey=*/false);
    {
        auto books = device.open();
        books->keepCheckpoint(*books->chainHead().value());
        ASSERT_TRUE(books->disownWaitingEntries({device.ids.back()}).ok());  // the last of the chain's tables
    }
    auto db = SqliteConnection::openFile(device.file);
    std::set<std::string> made;
    auto query = db->prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
    while (query.step()) made.insert(query.columnText(0));
    std::set<std::string> listed;
    for (const auto& guard : AppendOnlyGuards::all()) listed.insert(std::string(guard.name));
    EXPECT_EQ(made.size(), 16u);
    EXPECT_EQ(listed, made);
    EXPECT_TRUE(AppendOnlyGuards::missing(*db).empty()) << "each as the schema made it";
}

TEST(AppendOnlyGuardsTest, AFileWithEveryGuardIsNotWrittenAtOpening) {
    Device device;
    device.append(2);
    const auto before = fs::last_write_time(device.file);
    const auto size = fs::file_size(device.file);
    auto books = device.open();
    EXPECT_TRUE(books->removedGuards().empty());
    EXPECT_FALSE(books->readOnlyReason());
    books.reset();
    EXPECT_EQ(fs::file_size(device.file), size);
    EXPECT_EQ(fs::last_write_time(device.file), before);
}

TEST(AppendOnlyGuardsTest, AChainFromBeforeHeadsIsStillAdopted) {
    // Files written before the chain kept heads hold links and nothing beside them.
    Device device;
    device.append(3);
    device.tamper("DROP TABLE journal_chain_head; DROP TABLE journal_chain_key; DROP TABLE journal_keyless_appends");
    {
        auto db = SqliteConnection::openFile(device.file);
        AppendOnlyGuards::restore(*db, AppendOnlyGuards::missing(*db));
    }
    ChainHeadCopy copy(device.keys, device.file);
    copy.forget();
    copy.flush();
    std::shared_ptr<AccountingDatabase> books;
    EXPECT_EQ(device.check(&books), Check::clean());
    EXPECT_EQ(books->chainHead().value()->count, 3);
}

}  // namespace
}  // namespace vorstel
