// The saved records beside the journal (invoices, bills, people, stock, the business, the books'
// lock date, transactions' titles and categories) are sealed at each save under the ledger key. An
// edit of any of them in the file, or the records put back from an older save of the same file while
// the journal is kept, opens read-only with the integrity sentence and leaves the file as it was.
// Records saved by an earlier version carry no seal: they open once as they are and are sealed at
// the next save; once sealed, records without a seal are a roll-back.
#include "FileBooksFixture.h"

#include "ledger/AppendOnlyGuards.h"
#include "ledger/SnapshotPieces.h"
#include "model/Bill.h"
#include "store/bills/BillOperations.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/stock/StockOperations.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

using Problem = LedgerIntegrity::Problem;

// The state row and its pieces as the file holds them.
struct SavedRows {
    std::string payload;
    std::vector<std::pair<std::int64_t, std::string>> pieces;  // id, bytes
};

class SavedRecordsSealTest : public FileBooksTest {
protected:
    // The store over the books file, opened again when it was closed.
    std::unique_ptr<AccountingStore> open() {
        if (!database) reopenBooks();
        return openStore();
    }

    // The copy of the chain's head outside the file forgets these books, as on a computer that
    // never held them.
    void forgetCopy() {
        if (!database) reopenBooks();
        database->noteChainRestarted();
        database->chainHeadCopy()->flush();
        database.reset();
    }

    // Books holding one record of each kind the snapshot keeps, saved and closed.
    void writeBooks() {
        auto store = open();
        Transaction paper = expense("Printer paper", 22.5, day(-3));
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(paper));
        ASSERT_TRUE(InvoiceOperations(*store).addInvoice(sentInvoice("INV-7001", 100)));
        const Bill draft("B-7001", "Paper Co", day(-20), day(10),
                         {BillLine("Item", 1, 800, 0, "Supplies", BillTax::gstExclusive)});
        ASSERT_TRUE(BillOperations(*store).saveBillDraft(draft).ok());
        ASSERT_TRUE(BillOperations(*store).postBill(draft.id).ok());
        const Person person(Uuid::random(), "Zelda Marker", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                            std::nullopt, std::nullopt, std::nullopt, day(-1), day(-1));
        ASSERT_TRUE(ContactOperations(*store).addPerson(person));
        const StockItem item(Uuid::random(), "Blue Widget", "BW-1", "Widgets", 12, 5, 10, 2, 20, "each", std::nullopt,
                             std::nullopt, true, day(-1), day(-1));
        ASSERT_TRUE(StockOperations(*store).addStockItem(item));
        ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(-30)));
        store->saveDataNow();
        EXPECT_FALSE(store->readOnlyReason());
        closeAll(store);
    }

    SavedRows savedRows() {
        auto db = SqliteConnection::openFile(file);
        SavedRows rows;
        rows.payload = db->readValue("app_state", "payload", 1).value_or(std::string());
        auto pieces = db->prepare("SELECT id, bytes FROM app_state_pieces ORDER BY id");
        while (pieces.step()) rows.pieces.emplace_back(pieces.columnInt(0), pieces.columnBlob(1));
        return rows;
    }

    // Puts `rows` back as the state row and its pieces, as a tool that copies tables would.
    void putBack(const SavedRows& rows) {
        auto db = SqliteConnection::openFile(file);
        db->execute("DELETE FROM app_state_pieces");
        auto insert = db->prepare("INSERT INTO app_state_pieces (id, digest, bytes) VALUES (?, ?, ?)");
        for (const auto& [id, bytes] : rows.pieces) {
            const auto digest = crypto::sha256(crypto::bytesOf(bytes));
            insert.bind(1, id).bindBlob(2, std::string(digest.begin(), digest.end())).bindBlob(3, bytes);
            insert.run();
            insert.reset();
        }
        writePayload(rows.payload);
    }

    void writePayload(const std::string& payload) {
        auto db = SqliteConnection::openFile(file);
        auto update = db->prepare("UPDATE app_state SET payload = ? WHERE id = 1");
        update.bindBlob(1, payload);
        update.run();
    }

    // The piece holding `from` gets `to` in its place (the same length, so the list still adds up),
    // its stored digest made to match, every trigger dropped first and made again after.
    void tamper(const std::string& from, const std::string& to) {
        ASSERT_EQ(from.size(), to.size());
        auto db = SqliteConnection::openFile(file);
        std::vector<std::string> triggers;
        auto names = db->prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        while (names.step()) triggers.push_back(names.columnText(0));
        for (const auto& name : triggers) db->execute("DROP TRIGGER " + name);
        int edited = 0;
        for (auto [id, bytes] : savedRows().pieces) {
            const auto at = bytes.find(from);
            if (at == std::string::npos) continue;
            bytes.replace(at, from.size(), to);
            const auto digest = crypto::sha256(crypto::bytesOf(bytes));
            auto update = db->prepare("UPDATE app_state_pieces SET bytes = ?, digest = ? WHERE id = ?");
            update.bindBlob(1, bytes).bindBlob(2, std::string(digest.begin(), digest.end())).bind(3, id);
            update.run();
            ++edited;
        }
        ASSERT_EQ(edited, 1) << from;
        AppendOnlyGuards::restore(*db, AppendOnlyGuards::missing(*db));
    }

    static bool reports(const AccountingStore& store, Problem problem) {
        const auto& found = store.integrityProblems();
        return std::find(found.begin(), found.end(), problem) != found.end();
    }

    // Opened read-only with the integrity sentence for `problem`, refusing a recording, and the
    // saved rows left byte for byte as they were.
    void expectRefused(Problem problem) {
        const SavedRows before = savedRows();
        auto store = open();
        EXPECT_TRUE(reports(*store, problem));
        EXPECT_EQ(store->readOnlyReason(), std::string(AccountingDatabase::kIntegrityReadOnlyReason));
        EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Stamps", 4, day(0))));
        store->saveDataNow();
        closeAll(store);
        const SavedRows after = savedRows();
        EXPECT_EQ(after.payload, before.payload);
        EXPECT_EQ(after.pieces, before.pieces);
    }

    static std::optional<SnapshotPieceList> listOf(const std::string& payload) {
        return SnapshotPieceList::decode(payload);
    }

    // The books with three proposals in the audit log, one confirmed, one rejected and one still
    // waiting, saved and closed.
    void writeBooksWithProposals() {
        writeBooks();
        auto store = open();
        const std::pair<ProposalStatus, double> decisions[] = {{ProposalStatus::confirmed, -12.5},
                                                               {ProposalStatus::rejected, -80},
                                                               {ProposalStatus::proposed, 40}};
        for (const auto& [status, delta] : decisions) {
            LedgerMutationProposal proposal;
            proposal.id = Uuid::random();
            proposal.createdAt = day(-1);
            proposal.safeToSpendDelta = delta;
            ASSERT_TRUE(database->recordProposalAudit(proposal));
            if (status != ProposalStatus::proposed) {
                ASSERT_EQ(database->updateProposalStatus(proposal.id, status, day(0)).value(),
                          ProposalStatusChange::updated);
            }
        }
        store->saveDataNow();
        EXPECT_FALSE(store->readOnlyReason());
        closeAll(store);
    }

    // Runs `statements` on the file as a tool that drops the audit log's guards first.
    void runOnFile(const std::string& statements) {
        SqliteConnection::openFile(file)->execute(
            "DROP TRIGGER IF EXISTS prevent_proposal_audit_delete; "
            "DROP TRIGGER IF EXISTS prevent_proposal_audit_rewrite; " +
            statements);
    }

    std::int64_t auditRows() {
        auto db = SqliteConnection::openFile(file);
        auto query = db->prepare("SELECT count(*) FROM proposal_audit_log");
        query.step();
        return query.columnInt(0);
    }
};

TEST_F(SavedRecordsSealTest, SealedBooksOpenWritableTimeAfterTime) {
    writeBooks();
    std::uint64_t generation = 0;
    for (int opening = 0; opening < 2; ++opening) {
        auto store = open();
        EXPECT_FALSE(store->readOnlyReason()) << *store->readOnlyReason();
        EXPECT_TRUE(store->integrityProblems().empty());
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Stamps", 4, day(0))));
        store->saveDataNow();
        closeAll(store);
        const auto list = listOf(savedRows().payload);
        ASSERT_TRUE(list && list->seal);
        EXPECT_GT(list->seal->generation, generation) << "one more with each save";
        generation = list->seal->generation;
    }
}

struct PieceEdit {
    const char* name;
    const char* from;
    const char* to;
};

void PrintTo(const PieceEdit& edit, std::ostream* out) { *out << edit.name; }

class PieceEdits : public SavedRecordsSealTest, public ::testing::WithParamInterface<PieceEdit> {};

TEST_P(PieceEdits, GiveTheIntegritySentenceAndLeaveTheFileAsItWas) {
    LogCapture quiet;
    writeBooks();
    tamper(GetParam().from, GetParam().to);
    expectRefused(Problem::recordsAltered());
}

// None of these is held by a journal entry alone: an invoice's total and status, a bill's price, a
// contact, a stock item, the business's country, the lock date, a transaction's title.
const PieceEdit kPieceEdits[] = {
    {"InvoiceTotal", R"("total":100.0)", R"("total":900.0)"},
    {"InvoiceMarkedPaid", R"("status":"sent")", R"("status":"paid")"},
    {"BillPriceCut", R"("unitPrice":800.0)", R"("unitPrice":80.00)"},
    {"PersonName", "Zelda Marker", "Zelda Mirker"},
    {"StockItem", "Blue Widget", "Blue Wodget"},
    {"BusinessCountry", R"("country":"Australia")", R"("country":"Indonesia")"},
    {"LockDate", R"("lockedThrough":7)", R"("lockedThrough":6)"},
    {"TransactionTitle", "Printer paper", "Printer pages"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PieceEdits, ::testing::ValuesIn(kPieceEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedRecordsSealTest, SealedRecordsFromAnotherBookAreRefused) {
    LogCapture quiet;
    writeBooks();
    const SavedRows first = savedRows();
    // Another book of the same person: its own journal, records sealed with the same key.
    forgetCopy();
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    {
        auto store = open();
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Other", 9, day(-1))));
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Another", 8, day(-1))));
        store->saveDataNow();
        closeAll(store);
    }
    putBack(first);
    expectRefused(Problem::recordsAltered());
}

TEST_F(SavedRecordsSealTest, RecordsRolledBackAloneAreRefused) {
    LogCapture quiet;
    writeBooks();
    const SavedRows older = savedRows();
    {
        auto store = open();
        ASSERT_TRUE(InvoiceOperations(*store).addInvoice(sentInvoice("INV-7002", 250)));
        store->saveDataNow();
        closeAll(store);
    }
    putBack(older);  // the journal keeps the second invoice's entry
    expectRefused(Problem::recordsRolledBack());
}

TEST_F(SavedRecordsSealTest, RecordsOfAnEarlierVersionOpenOnceAndAreSealedAtTheNextSave) {
    writeBooks();
    auto list = listOf(savedRows().payload);
    ASSERT_TRUE(list && list->seal);
    std::string document;
    for (const auto& [id, bytes] : savedRows().pieces) document += bytes;

    // The two stored forms of earlier versions: the pieces' list without a seal, and the document
    // whole in the row. The copy outside the file forgets the seal with them, as on a computer that
    // never ran this version.
    list->seal.reset();
    const std::pair<const char*, std::string> forms[] = {{"unsealed list", list->encode()}, {"whole", document}};
    for (const auto& [name, payload] : forms) {
        SCOPED_TRACE(name);
        forgetCopy();
        writePayload(payload);
        LogCapture log;
        auto store = open();
        EXPECT_FALSE(store->readOnlyReason()) << *store->readOnlyReason();
        EXPECT_TRUE(log.contains("carry no seal")) << "the log says they were taken unsealed";
        EXPECT_EQ(store->invoices().size(), 1u);
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Stamps", 4, day(0))));
        store->saveDataNow();
        closeAll(store);
        const auto sealed = listOf(savedRows().payload);
        ASSERT_TRUE(sealed && sealed->seal) << "sealed at the next save";
        store = open();
        EXPECT_FALSE(store->readOnlyReason());
        closeAll(store);
    }
}

// Records saved in a session whose keyring never answered carry no seal. They open (the person is
// not locked out of their books over a locked keyring), the log says so, and the next save with
// the key seals them again.
TEST_F(SavedRecordsSealTest, RecordsSavedWithoutTheKeyAfterSealedOnesOpenAndAreSealedAgain) {
    writeBooks();
    auto list = listOf(savedRows().payload);
    ASSERT_TRUE(list && list->seal);
    list->seal.reset();
    writePayload(list->encode());
    LogCapture log;
    auto store = open();
    EXPECT_FALSE(store->readOnlyReason()) << *store->readOnlyReason();
    EXPECT_TRUE(log.contains("saved without the ledger key")) << "the log says why they were taken";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Stamps", 4, day(0))));
    store->saveDataNow();
    closeAll(store);
    const auto sealed = listOf(savedRows().payload);
    ASSERT_TRUE(sealed && sealed->seal) << "sealed again at the next save";
    store = open();
    EXPECT_FALSE(store->readOnlyReason());
    closeAll(store);
}

TEST_F(SavedRecordsSealTest, AProposalAuditLogOfDecisionsOpensWritableTimeAfterTime) {
    writeBooksWithProposals();
    for (int opening = 0; opening < 2; ++opening) {
        auto store = open();
        EXPECT_FALSE(store->readOnlyReason()) << *store->readOnlyReason();
        EXPECT_TRUE(store->integrityProblems().empty());
        LedgerMutationProposal proposal;
        proposal.id = Uuid::random();
        proposal.createdAt = day(0);
        ASSERT_TRUE(database->recordProposalAudit(proposal));
        ASSERT_EQ(database->updateProposalStatus(proposal.id, ProposalStatus::rejected, day(0)).value(),
                  ProposalStatusChange::updated);
        closeAll(store);  // rows written after the last save are sealed as they are written
    }
    const auto list = listOf(savedRows().payload);
    ASSERT_TRUE(list && list->seal);
    EXPECT_EQ(list->seal->auditRows, 3u) << "the records' seal counts the rows sealed at the save";
}

TEST_F(SavedRecordsSealTest, TheProposalAuditLogRefusesADeleteAndASecondDecision) {
    writeBooksWithProposals();
    auto db = SqliteConnection::openFile(file);
    const char* refused[] = {
        "DELETE FROM proposal_audit_log WHERE status = 'proposed'",
        "UPDATE proposal_audit_log SET status = 'confirmed' WHERE status = 'rejected'",
        "UPDATE proposal_audit_log SET safeToSpendDeltaCents = 1 WHERE status = 'proposed'",
        "UPDATE proposal_audit_log SET status = 'proposed', decisionAt = NULL WHERE status = 'confirmed'",
    };
    for (const char* statement : refused) EXPECT_THROW(db->execute(statement), LedgerFailure) << statement;
    db.reset();
    EXPECT_EQ(auditRows(), 3);
    auto store = open();
    EXPECT_FALSE(store->readOnlyReason()) << "nothing changed";
    closeAll(store);
}

// One change to the audit log as a database tool would make it.
struct AuditEdit {
    const char* name;
    const char* statements;
};

void PrintTo(const AuditEdit& edit, std::ostream* out) { *out << edit.name; }

class AuditEdits : public SavedRecordsSealTest, public ::testing::WithParamInterface<AuditEdit> {};

TEST_P(AuditEdits, GiveTheIntegritySentence) {
    LogCapture quiet;
    writeBooksWithProposals();
    runOnFile(GetParam().statements);
    const std::int64_t rows = auditRows();
    expectRefused(Problem::auditAltered());
    EXPECT_EQ(auditRows(), rows) << "nothing is written into the log either";
}

const AuditEdit kAuditEdits[] = {
    {"RejectedTurnedConfirmed", "UPDATE proposal_audit_log SET status = 'confirmed' WHERE status = 'rejected'"},
    {"SafeToSpendChanged",
     "UPDATE proposal_audit_log SET safeToSpendDeltaCents = 100 + safeToSpendDeltaCents WHERE status = 'confirmed'"},
    {"DecisionMovedInTime", "UPDATE proposal_audit_log SET decisionAt = createdAt WHERE status = 'confirmed'"},
    {"RowRemoved", "DELETE FROM proposal_audit_log WHERE status = 'rejected'"},
    // The forged id starts with a letter no id has: 'F' met an id that began with it, once in
    // sixteen books.
    {"RowForged",
     "INSERT INTO proposal_audit_log SELECT 'G' || substr(id, 2), createdAt, decisionAt, origin, rawUtterance, "
     "proposalType, proposalPayloadJson, 'confirmed', safeToSpendDeltaCents FROM proposal_audit_log "
     "WHERE status = 'proposed'"},
    {"RowRemovedWithTheSeal",
     "DROP TABLE proposal_audit_seal; DELETE FROM proposal_audit_log WHERE status = 'proposed'"},
    {"EveryRowRemovedWithTheSeal", "DROP TABLE proposal_audit_seal; DELETE FROM proposal_audit_log"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AuditEdits, ::testing::ValuesIn(kAuditEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// Books of an earlier version keep their audit log without a seal: it is taken once, the log says
// so, the next save seals it, and from then on an edit of it shows.
TEST_F(SavedRecordsSealTest, AnAuditLogOfAnEarlierVersionOpensOnceAndIsSealedAtTheNextSave) {
    writeBooksWithProposals();
    auto list = listOf(savedRows().payload);
    ASSERT_TRUE(list && list->seal);
    list->seal.reset();
    forgetCopy();
    writePayload(list->encode());
    runOnFile("DROP TABLE proposal_audit_seal");
    {
        LogCapture log;
        auto store = open();
        EXPECT_FALSE(store->readOnlyReason()) << *store->readOnlyReason();
        EXPECT_TRUE(log.contains("proposal audit log carries no seal")) << "the log says it was taken unsealed";
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Stamps", 4, day(0))));
        store->saveDataNow();
        closeAll(store);
    }
    const auto sealed = listOf(savedRows().payload);
    ASSERT_TRUE(sealed && sealed->seal);
    EXPECT_EQ(sealed->seal->auditRows, 3u) << "sealed at the next save";
    {
        auto store = open();
        EXPECT_FALSE(store->readOnlyReason());
        closeAll(store);
    }
    LogCapture quiet;
    runOnFile("UPDATE proposal_audit_log SET status = 'confirmed' WHERE status = 'rejected'");
    expectRefused(Problem::auditAltered());
}

}  // namespace
}  // namespace vorstel::testing
