/*
 * Takes backup files through export, reading, import and merge, and checks the store, receipts,
 * settings and folders after success and after failure. Reading opens a file and gives its payload
 * or a reason; importing also replaces the books and answers through a callback; applying takes a
 * payload already in memory and either replaces or merges. The failure tests export a good file,
 * change its bytes or the keys used to read it, and compare the exact error or sentence. A service
 * with an empty secret store plays another computer, and a second store over the saved books plays
 * a restart.
 */
#include "sync/BackupFilesFixture.h"

#include "store/transactions/TransactionOperations.h"
#include "sync/EncryptedBackup.h"
#include "sync/RecoveryProtection.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vorstel::testing {
namespace {

// The store keeps its own order of records; a restore brings back the same set.
template <class Records>
auto byId(const Records& held) {
    using Record = typename Records::value_type;
    // Sorts a copy, since the store hands out its list as const. With both sides in id order,
    // comparing the vectors checks the number of records and their contents, not just their ids.
    std::vector<Record> records(held.begin(), held.end());
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
    return records;
}

using ReadError = CloudSyncService::BackupReadError;

// Turns the callback style of import and apply into plain return values. The stores here use the
// inherited backups object rather than the archive; it notes the reasons it was asked for and can
// be told to fail.
class BackupFiles : public BackupFilesFixture {
protected:
    // importLocalBackup's answer, once the queues have run out.
    CloudSyncService::LocalImportResult importedFrom(const std::filesystem::path& file, AccountingStore& store,
                                                     bool acceptUnsealed = false) {
        std::optional<CloudSyncService::LocalImportResult> outcome;
        service().importLocalBackup(file, store, acceptUnsealed,
                                    [&](CloudSyncService::LocalImportResult result) { outcome = result; });
        // The callback writes into a local variable by reference, so the queues must run out
        // before this method returns.
        settle();
        EXPECT_TRUE(outcome.has_value()) << "the import never answered";
        return outcome.value_or(CloudSyncService::LocalImportResult{});
    }
    StoreResult appliedPayload(const AccountingSyncPayload& payload, AccountingStore& store, bool merge) {
        // The service takes the payload through a shared pointer, so this makes a copy of its own
        // and leaves the caller's payload free to change. With merge false the payload replaces
        // the books; with true it is added to them.
        auto kept = std::make_shared<const AccountingSyncPayload>(payload);
        return answerOf([&](AccountingStore::ReplaceDone done) { service().applyPayload(kept, store, merge, done); });
    }
    // Books with two transactions (one with a receipt), an invoice and a carried setting.
    std::unique_ptr<AccountingStore> booksWithReceipt() {
        auto store = makeStore();
        writeReceipt("R1.jpg", "receipt-one");
        Transaction withReceipt = expense("Paper", 12.5, day(-1));
        withReceipt.documentAttachmentUrl = "R1.jpg";
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(withReceipt));
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 30, day(-2))));
        // The round trip test removes both settings and expects them back from the file; the merge
        // test changes the phone number and expects the change to stay.
        settings.setText("vorstel_biz_phone", "02 9999 0000");
        settings.setBool("vorstel_show_decimals", false);
        finishSaves();
        return store;
    }
    std::filesystem::path exported(AccountingStore& store) {
        auto outcome = service().exportLocalBackup(store, screenExport());
        EXPECT_TRUE(outcome.file) << outcome.failure.value_or("");
        // A failed export has been recorded by now; the empty path lets the helper return without
        // throwing.
        return outcome.file.value_or(std::filesystem::path());
    }
};

TEST_F(BackupFiles, ExportThenEraseThenImportBringsBackRecordsJournalReceiptsAndSettingsAlsoAfterARestart) {
    auto store = booksWithReceipt();
    // These are copies, not references, so they outlive both the reset and the first store and can
    // be compared at the end.
    const auto transactions = store->transactions();
    const auto journal = store->journalEntries();
    const auto file = exported(*store);
    EXPECT_EQ(file.filename(), "Vorstel_Backup_Corner_Café_Bar_Ltd_2026-05-09.vorstel");
    // The opening bytes show the sealed form; plain books would not begin with the algorithm.
    EXPECT_TRUE(fileText(file).starts_with(R"({"algorithm":"AES-256-GCM")"));

    // Clears what the backup is meant to bring back: the books, the receipt file and both
    // settings. Whatever is found after the import must then have come from the file.
    ASSERT_TRUE(resetBooks(*store));
    ASSERT_TRUE(receiptStore.deleteReceipt("R1.jpg"));
    settings.remove("vorstel_biz_phone");
    settings.remove("vorstel_show_decimals");
    ASSERT_TRUE(store->transactions().empty());

    auto imported = importedFrom(file, *store);
    ASSERT_TRUE(imported.success) << imported.errorMessage.value_or("");
    EXPECT_EQ(imported.transactionCount, 2);
    EXPECT_EQ(imported.businessName, "Corner Café & Bar, Ltd.");
    // The replacement asked for one safety copy, and under this reason.
    EXPECT_EQ(backups.reasons, std::vector<std::string>{"before-restore"});
    EXPECT_EQ(byId(store->transactions()), byId(transactions));
    EXPECT_EQ(byId(store->journalEntries()), byId(journal));
    EXPECT_EQ(receiptStore.loadReceiptData("R1.jpg"), "receipt-one");
    EXPECT_EQ(settings.textValue("vorstel_biz_phone"), "02 9999 0000");
    EXPECT_EQ(settings.boolValue("vorstel_show_decimals"), false);
    // Each reload ran once, in the order in which the fixture registered them.
    EXPECT_EQ(reloadOrder, (std::vector<std::string>{"learning", "review", "vectors"}));
    // The second store reads what was saved, so the imported books must be written out before the
    // restart is played.
    finishSaves();

    store.reset();
    auto reopened = makeStore();
    EXPECT_EQ(byId(reopened->transactions()), byId(transactions));
    EXPECT_EQ(byId(reopened->journalEntries()), byId(journal));
    EXPECT_TRUE(reopened->verifyLedgerIntegrity().empty());
}

TEST_F(BackupFiles, AReplacingBackupWithAnEmptyJournalEmptiesTheJournal) {
    auto store = makeStore();
    // Taken while the store holds no transactions and with an empty journal passed in, so this
    // payload stands for a backup of empty books.
    auto empty = AccountingSyncPayload::fromSnapshot(Uuid::random(), Uuid::random(), store->currentSnapshot(), {},
                                                     clock->now(), std::nullopt, {});
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 12.5, day(-1))));
    // Confirms that adding the transaction posted to the journal; otherwise finding it empty later
    // would prove nothing.
    ASSERT_FALSE(store->journalEntries().empty());
    ASSERT_TRUE(appliedPayload(empty, *store, false));
    EXPECT_TRUE(store->journalEntries().empty());
    EXPECT_TRUE(store->transactions().empty());
    finishSaves();
    EXPECT_TRUE(storedJournal().empty()) << "the replaced books' postings must not stay on disk";
}

TEST_F(BackupFiles, TheFileNameTakesTheCleanedBusinessNameOrMyBusinessWithANewWorkspaceEachTime) {
    const Date at = clock->now();
    // The spaces around the ampersand end up as one underscore, the comma and full stop vanish,
    // and the accented letter stays. The last argument leaves out the time of day.
    EXPECT_EQ(CloudSyncService::backupFileName("Corner Café & Bar, Ltd.", at, sydney, false),
              "Vorstel_Backup_Corner_Café_Bar_Ltd_2026-05-09.vorstel");
    // Nothing of "&&" survives, so the name part is empty and two underscores meet. With the last
    // argument true, the Sydney time 16:13:20 is added as 161320.
    EXPECT_EQ(CloudSyncService::backupFileName("&&", at, sydney, true), "Vorstel_Backup__2026-05-09_161320.vorstel");

    // Having no business at all is different from having a name that cleans to nothing: this gives
    // My_Business in the file name.
    accounts.business.reset();
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 1, day(0))));
    auto options = screenExport();
    // The test clock gives both exports the same second, so their names collide. With
    // replaceExisting off, the second file gets "-2" and the first one stays.
    options.timestamped = true;
    options.replaceExisting = false;
    const auto first = service().exportLocalBackup(*store, options).file.value();
    const auto second = service().exportLocalBackup(*store, options).file.value();
    EXPECT_EQ(first.filename(), "Vorstel_Backup_My_Business_2026-05-09_161320.vorstel");
    EXPECT_EQ(second.filename(), "Vorstel_Backup_My_Business_2026-05-09_161320-2.vorstel")
        << "a second file in the same second never replaces the first";
    // The books are the same in both files, so the differing ids come from the export itself.
    EXPECT_NE(EncryptedBackup::parse(fileText(first)).value().workspaceId,
              EncryptedBackup::parse(fileText(second)).value().workspaceId);
}

TEST_F(BackupFiles, TheExportCarriesTheStoresBusinessRecordNotAnOlderCopy) {
    auto store = makeStore();
    Business edited = store->currentBusiness();
    edited.name = "Renamed Pty";
    // Changes the business in the store alone. The account still says "Corner Café & Bar, Ltd.",
    // so the name read back tells which of the two records was exported.
    StoreTestAccess{*store}.setCurrentBusiness(edited);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 1, day(0))));
    const auto file = exported(*store);
    auto read = service().readLocalBackup(file, std::nullopt);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->payload.business);
    EXPECT_EQ(read->payload.business->name, "Renamed Pty");
    EXPECT_TRUE(read->sealed);
}

TEST_F(BackupFiles, ReceiptsOverTheBudgetAreLeftOutLoggedAndReportedAndASharedNameIsStoredOnce) {
    writeReceipt("A.jpg", std::string(100, 'a'));
    writeReceipt("B.jpg", std::string(60, 'b'));
    writeReceipt("C.jpg", std::string(40, 'c'));
    Transaction a = expense("A", 1, day(0));
    a.documentAttachmentUrl = "A.jpg";
    Transaction b = expense("B", 1, day(0));
    b.documentAttachmentUrl = "B.jpg";
    Bill bill;
    bill.attachmentNames = {"A.jpg", "C.jpg"};
    // The budget is 150 bytes. A takes 100 and leaves 50, B needs 60 and is left out, and C needs
    // 40 and fits, for 140 in total. A is named by a transaction and by the bill; counted twice,
    // it would not fit the second time and would turn up among the names left out.
    auto collected = CloudSyncService::collectReceipts({a, b}, {bill}, 150, receiptStore);
    EXPECT_EQ(collected.files.size(), 2u);
    EXPECT_TRUE(collected.files.contains("A.jpg"));
    EXPECT_TRUE(collected.files.contains("C.jpg")) << "a later, smaller file still fits";
    EXPECT_EQ(collected.leftOut, std::vector<std::string>{"B.jpg"});
}

TEST_F(BackupFiles, ReadFailuresEachGiveTheirOwnSentence) {
    auto store = booksWithReceipt();
    const auto file = exported(*store);
    const std::string sealed = fileText(file);

    // Another device: its own keys.
    CloudSyncService::BackupFileServices otherDevice = fileServices();
    // A new, empty secret store means this service lacks the key that sealed the file, while its
    // other services are the same as before.
    otherDevice.keys = std::make_shared<LocalKeyStore>(std::make_shared<InMemorySecretStore>());
    CloudSyncService other(settings, otherDevice);
    auto elsewhere = other.readLocalBackup(file, std::nullopt);
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(elsewhere.error().error, ReadError::needsRecoveryKey);
    EXPECT_EQ(elsewhere.error().description(),
              "This backup was made on another computer or the key here doesn't match. Enter its recovery key to "
              "open it, or the backup can't be read.");

    // Sealing with this device's own backup key makes both hand-made files open, so the reader has
    // to judge what is inside them.
    const auto deviceKey = keys->derivedKey(LocalKeyStore::Purpose::backup, "mk1").value();
    auto undecodable = EncryptedBackup::seal(crypto::bytesOf(std::string("{\"not\":\"a payload\"}")), "W", deviceKey,
                                             "mk1", std::nullopt, std::nullopt, clock->now())
                           .value();
    // This content names app version 1.10.0 and is answered with the advice to update. The content
    // above names no version, so it counts as undecodable.
    auto newer = EncryptedBackup::seal(crypto::bytesOf(std::string(R"({"appVersion":"1.10.0","ledger":{}})")), "W",
                                       deviceKey, "mk1", std::nullopt, std::nullopt, clock->now())
                     .value();
    struct Case {
        std::string name;
        std::string bytes;
        ReadError error;
        std::string sentence;
    };
    // Neither the cut file nor "just words" is complete JSON, yet the first must be told as
    // damaged and the second as no backup, so the reader may not treat a failed parse as one
    // single error.
    const std::vector<Case> cases{
        {"cut.vorstel", sealed.substr(0, sealed.size() / 2), ReadError::corrupt,
         "This backup is damaged: it was changed or cut short after it was made, so it can't be trusted. Nothing was "
         "changed. Try another copy."},
        {"other.vorstel", R"({"hello":"world"})", ReadError::notABackup,
         "This file isn't a Vorstel backup, or it is in a format this version of Vorstel can't read."},
        {"text.vorstel", "just words", ReadError::notABackup,
         "This file isn't a Vorstel backup, or it is in a format this version of Vorstel can't read."},
        // It opens with its key, so it was not damaged after sealing, and says no newer version.
        {"undecodable.vorstel", undecodable, ReadError::undecodable,
         "This backup opened with its key, but what it holds can't be read as books by this version of Vorstel. "
         "Nothing was changed. Try another copy."},
        {"newer.vorstel", newer, ReadError::unsupportedVersion,
         "This backup was made by a newer version of Vorstel. Update the app to open it."},
    };
    for (const auto& c : cases) {
        writeText(root / c.name, c.bytes);
        auto read = service().readLocalBackup(root / c.name, std::nullopt);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().error, c.error) << c.name;
        EXPECT_EQ(read.error().description(), c.sentence) << c.name;
    }
}

// Books of a newer version carry fields this one does not know: they read, and say so first.
TEST_F(BackupFiles, ABackupWithFieldsThisVersionDoesNotKnowSaysSoBeforeItIsApplied) {
    auto source = booksWithReceipt();
    auto payload = AccountingSyncPayload::fromSnapshot(Uuid::random(), Uuid::random(), source->currentSnapshot(),
                                                       source->journalEntries(), clock->now(), std::nullopt, {});
    const std::string plain = payload.encode(SyncPayloadForm::backupFile).value();
    const auto deviceKey = keys->derivedKey(LocalKeyStore::Purpose::backup, "mk1").value();
    // Seals the given text with this device's key, so the two files below differ in their content
    // and not in how they open.
    auto sealedOf = [&](const std::string& text) {
        return EncryptedBackup::seal(crypto::bytesOf(text), "W", deviceKey, "mk1", std::nullopt, std::nullopt,
                                     clock->now())
            .value();
    };
    writeText(root / "known.vorstel", sealedOf(plain));
    // The unchanged payload is the comparison case: it shows that the notice below comes from the
    // added field and not from reading as such.
    auto known = service().readLocalBackup(root / "known.vorstel", std::nullopt);
    ASSERT_TRUE(known);
    EXPECT_FALSE(known->notice) << "every field known: nothing to say";

    // The next step puts a field in front by replacing the opening brace, so the text must start
    // with one. For example, {"a":1} becomes {"payrollRuns":[{"id":1}],"a":1}, which is still
    // valid JSON.
    ASSERT_EQ(plain.front(), '{');
    writeText(root / "newer.vorstel", sealedOf(R"({"payrollRuns":[{"id":1}],)" + plain.substr(1)));
    auto newer = service().readLocalBackup(root / "newer.vorstel", std::nullopt);
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->notice, std::string(CloudSyncService::kNewerFieldsNotice));
    // The unknown field is skipped without losing the records that are understood.
    EXPECT_EQ(newer->payload.transactions.size(), known->payload.transactions.size());
}

// Read on another computer with the right recovery key typed, a backup changed after sealing is
// damaged, not one that wants its recovery key.
TEST_F(BackupFiles, ATamperedBackupOpenedWithItsRightRecoveryKeyIsToldAsDamaged) {
    auto store = booksWithReceipt();
    const auto deviceKey = keys->derivedKey(LocalKeyStore::Purpose::backup, "mk1").value();
    const std::string recoveryKey = EncryptedBackup::newRecoveryKey();
    // Wraps the device's backup key under the recovery key, so someone holding the recovery key
    // can open the file without this device's keys.
    auto wrap = EncryptedBackup::makeRecoveryWrap(recoveryKey, deviceKey, "mk1", 1000);
    ASSERT_TRUE(wrap);
    // Must come before the export below, as a file carries the recovery wrap that is in force when
    // it is written.
    ASSERT_TRUE(RecoveryProtection(keys).commit(*wrap));
    nlohmann::json document = nlohmann::json::parse(fileText(exported(*store)));
    std::string ciphertext = document["ciphertext"].get<std::string>();
    // Swaps one character for a different one that Base64 also has: A becomes B, and anything else
    // becomes A. The text keeps its length and still decodes, but to other bytes.
    ciphertext[8] = ciphertext[8] == 'A' ? 'B' : 'A';
    document["ciphertext"] = ciphertext;
    writeText(root / "changed.vorstel", document.dump());

    CloudSyncService::BackupFileServices otherDevice = fileServices();
    otherDevice.keys = std::make_shared<LocalKeyStore>(std::make_shared<InMemorySecretStore>());
    CloudSyncService other(settings, otherDevice);
    // The right recovery key opens the wrap, so what fails afterwards is the changed content, and
    // the answer is corrupt.
    auto read = other.readLocalBackup(root / "changed.vorstel", recoveryKey);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().error, ReadError::corrupt);
    // A wrong key fails earlier, at the wrap, where the content has not been judged yet.
    auto wrongKey = other.readLocalBackup(root / "changed.vorstel", EncryptedBackup::newRecoveryKey());
    ASSERT_FALSE(wrongKey);
    EXPECT_EQ(wrongKey.error().error, ReadError::needsRecoveryKey) << "a wrong key is still asked for again";
}

TEST_F(BackupFiles, AFileOneByteOverTheCeilingIsRefusedUnread) {
    const auto big = root / "big.vorstel";
    writeText(big, "");
    // Growing an empty file sets its size to the ceiling plus one byte without writing that much
    // data.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(CloudSyncService::largestBackupFile + 1)), 0);
    auto read = service().readLocalBackup(big, std::nullopt);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().description(), "Failed to read backup file: the file is too large to be a Vorstel backup");
}

TEST_F(BackupFiles, APlainJsonFileIsReadButImportedOnlyWhenThePersonAgrees) {
    auto source = booksWithReceipt();
    auto payload = AccountingSyncPayload::fromSnapshot(Uuid::random(), Uuid::random(), source->currentSnapshot(),
                                                       source->journalEntries(), clock->now(), std::nullopt, {});
    const auto plain = root / "plain.json";
    writeText(plain, payload.encode(SyncPayloadForm::backupFile).value());
    auto read = service().readLocalBackup(plain, std::nullopt);
    ASSERT_TRUE(read);
    // The file reads without a key, and the result says that it was not sealed; it is the import
    // that asks for consent.
    EXPECT_FALSE(read->sealed);

    auto store = makeStore();
    // A new store opens the books saved by the first one, so they are cleared. Otherwise the two
    // transactions expected at the end would be there before the import.
    ASSERT_TRUE(resetBooks(*store));
    auto asked = importedFrom(plain, *store);
    EXPECT_FALSE(asked.success);
    EXPECT_TRUE(asked.needsUnsealedConsent);
    EXPECT_TRUE(store->transactions().empty()) << "nothing replaced before the person agreed";
    // The same file with consent given, so the flag alone makes the difference between asking and
    // replacing.
    auto agreed = importedFrom(plain, *store, true);
    EXPECT_TRUE(agreed.success);
    EXPECT_EQ(store->transactions().size(), 2u);
}

TEST_F(BackupFiles, ARefusedImportLeavesTheReceiptsFolderAsItWas) {
    auto store = booksWithReceipt();
    writeReceipt("R2.jpg", "new-only-in-backup");
    Transaction second = expense("Cable", 5, day(0));
    second.documentAttachmentUrl = "R2.jpg";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(second));
    const auto file = exported(*store);
    // The folder now differs from the backup in two ways: R2 is missing and R1 has other content.
    // An import could therefore add one file and overwrite the other, and a refused one must do
    // neither in the end.
    ASSERT_TRUE(receiptStore.deleteReceipt("R2.jpg"));
    writeReceipt("R1.jpg", "local-edit");

    // Makes the safety copy fail, so the store refuses the replacement.
    backups.succeed = false;
    auto refused = importedFrom(file, *store);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.errorMessage,
              "Vorstel couldn't save a safety backup of your current books first, so nothing was replaced.");
    EXPECT_EQ(receiptStore.hasReceipt("R2.jpg"), false) << "a file the refused import brought is gone again";
    EXPECT_EQ(receiptStore.loadReceiptData("R1.jpg"), "local-edit");

    backups.succeed = true;
    auto read = service().readLocalBackup(file, std::nullopt).value();
    // A merge brings the missing R2 but does not touch R1, which is present with other content.
    ASSERT_TRUE(appliedPayload(read.payload, *store, true));
    EXPECT_EQ(receiptStore.loadReceiptData("R1.jpg"), "local-edit") << "a merge keeps local receipts";
    EXPECT_EQ(receiptStore.loadReceiptData("R2.jpg"), "new-only-in-backup");

    // Unlike the merge, a full replacement overwrites the local R1 with the backup's bytes.
    ASSERT_TRUE(importedFrom(file, *store).success);
    EXPECT_EQ(receiptStore.loadReceiptData("R1.jpg"), "receipt-one") << "an accepted replacement brings its copy";
}

TEST_F(BackupFiles, ReceiptNamesAreCutToTheirLastComponentAndNamesOfNoFileAreNotWritten) {
    auto store = makeStore();
    Transaction underPath = expense("Old", 1, day(0));
    underPath.documentAttachmentUrl = "/Users/someone/Receipts/OLD.jpg";
    auto payload = AccountingSyncPayload::fromSnapshot(Uuid::random(), Uuid::random(), store->currentSnapshot(), {},
                                                       clock->now(), std::nullopt, {});
    payload.transactions = {underPath};
    // Six names go in and three files should come out. The first three end in OLD.jpg, x and b.
    // The empty name, ".." and the name with a zero character inside give no file; that last one
    // is built with an explicit length of 4, because a plain C string would stop after the n.
    payload.receiptFiles = AccountingSyncPayload::FileBytes{{"/Users/someone/Receipts/OLD.jpg", {'o'}},
                                                            {"../x", {'x'}},
                                                            {"a/b", {'b'}},
                                                            {"", {'e'}},
                                                            {"..", {'d'}},
                                                            {std::string("n\0ul", 4), {'n'}}};
    ASSERT_TRUE(appliedPayload(payload, *store, false));
    EXPECT_EQ(receiptStore.loadReceiptData("OLD.jpg"), "o");
    EXPECT_EQ(store->transactions().front().documentAttachmentUrl, "/Users/someone/Receipts/OLD.jpg")
        << "the link finds its file, so it is kept";
    EXPECT_EQ(receiptStore.loadReceiptData("x"), "x");
    EXPECT_EQ(receiptStore.loadReceiptData("b"), "b");
    // "../x" was written as x inside the receipts folder and did not climb to the folder above.
    EXPECT_FALSE(std::filesystem::exists(root / "x"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root / "Receipts")) ++files;
    // The count catches a stray file under a name that the checks above do not ask for.
    EXPECT_EQ(files, 3u);
}

TEST_F(BackupFiles, AMergeWritesNoSettingsAndNoBusiness) {
    auto store = booksWithReceipt();
    const auto file = exported(*store);
    // A value set after the export makes it visible if the merge writes settings.
    settings.setText("vorstel_biz_phone", "changed since");
    auto read = service().readLocalBackup(file, std::nullopt).value();
    // The payload does carry preferences, so the unchanged value below is due to the merge and not
    // to a lack of anything to write.
    ASSERT_TRUE(read.payload.preferences);
    ASSERT_TRUE(appliedPayload(read.payload, *store, true));
    EXPECT_EQ(settings.textValue("vorstel_biz_phone"), "changed since");
    EXPECT_TRUE(accounts.adopted.empty());
    EXPECT_TRUE(reloadOrder.empty());
}

TEST_F(BackupFiles, WithTheCheckOnABrokenChainGivesNoFile) {
    auto store = booksWithReceipt();
    // Makes the ledger check report one modified entry.
    chain.problems = {LedgerIntegrity::Problem::modified(Uuid::random())};
    auto outcome = service().exportLocalBackup(*store, screenExport());
    EXPECT_FALSE(outcome.file);
    EXPECT_EQ(outcome.failure, "the ledger failed its integrity check");
    // The export stopped before it made its folder, so there is no empty folder or partial file
    // either.
    EXPECT_FALSE(std::filesystem::exists(root / "out"));
}

TEST_F(BackupFiles, AWriteThatFailsLeavesNoFileAndEarlierBackupsIntact) {
    auto store = booksWithReceipt();
    const auto first = exported(*store);
    const std::string before = fileText(first);
    // A folder that cannot be made: a file stands where it would go.
    writeText(root / "out" / "blocked", "a file");
    auto options = screenExport();
    options.folder = root / "out" / "blocked" / "Backups";
    auto outcome = service().exportLocalBackup(*store, options);
    EXPECT_FALSE(outcome.file);
    ASSERT_TRUE(outcome.failure);
    std::size_t files = 0;
    // Counts the entries instead of looking for one name, so a leftover temporary file would be
    // noticed too.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root / "out")) ++files;
    EXPECT_EQ(files, 2u) << "the earlier backup and the blocking file, nothing more";
    EXPECT_EQ(fileText(first), before);
}

// Damage to a file written on this computer is told as damage, not as a file from elsewhere, and
// a broken recovery wrap is told when the key here opens the rest; nothing is applied either way.
TEST_F(BackupFiles, DamageOnTheComputerThatWroteTheFileIsToldAsDamage) {
    auto store = booksWithReceipt();
    // Written first without recovery (its only wrap is the device's), then with a recovery wrap.
    const std::string deviceOnly = fileText(exported(*store));
    const auto deviceKey = keys->derivedKey(LocalKeyStore::Purpose::backup, "mk1").value();
    auto wrap = EncryptedBackup::makeRecoveryWrap(EncryptedBackup::newRecoveryKey(), deviceKey, "mk1", 1000);
    ASSERT_TRUE(wrap);
    ASSERT_TRUE(RecoveryProtection(keys).commit(*wrap));
    const std::string withRecovery = fileText(exported(*store));
    // Parses the sealed text, applies one change and writes it out again. It works on a document
    // of its own, so the two source texts serve many cases.
    const auto changed = [](const std::string& sealed, const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json document = nlohmann::json::parse(sealed);
        change(document);
        return document.dump();
    };
    // Turns one Base64 character into another, or into a character Base64 does not have.
    const auto flipped = [](std::string text, char to) {
        // If the character is already the wanted one it becomes B, so the text is sure to change.
        // With A the result still decodes, but to other bytes; with an asterisk it does not decode
        // at all.
        text[4] = text[4] == to ? 'B' : to;
        return text;
    };
    const std::string damaged =
        "This backup is damaged: it was changed or cut short after it was made, so it can't be trusted. Nothing was "
        "changed. Try another copy.";
    const std::string recoveryDamaged =
        "This backup's recovery key part is damaged: it can be opened only on this computer.";
    // The date and the workspace id stand in readable fields beside the ciphertext. Changing one
    // of them must still count as damage, so they are covered by the seal.
    const auto header = [](auto& d) { d["created"] = "2020-01-01T00:00:00Z"; };
    const auto workspace = [](auto& d) { d["workspaceId"] = "ANOTHER"; };
    // The first wrap is the device's and the second, where there is one, belongs to recovery.
    const auto deviceBytes = [&](auto& d) { d["wraps"][0]["ciphertext"] = flipped(d["wraps"][0]["ciphertext"], 'A'); };
    const auto deviceCharacter = [&](auto& d) { d["wraps"][0]["nonce"] = flipped(d["wraps"][0]["nonce"], '*'); };
    const auto bodyCharacter = [&](auto& d) { d["tag"] = flipped(d["tag"], '*'); };
    // Damage to the header, the device wrap or the body gets the general sentence, with or without
    // a recovery wrap in the file. Only damage to the second wrap gets the other one, since the
    // device's key can still open the rest.
    const struct {
        std::string name;
        std::string bytes;
        std::string sentence;
    } cases[] = {
        {"created.vorstel", changed(deviceOnly, header), damaged},
        {"workspace.vorstel", changed(deviceOnly, workspace), damaged},
        {"device-wrap.vorstel", changed(deviceOnly, deviceBytes), damaged},
        {"device-wrap-character.vorstel", changed(deviceOnly, deviceCharacter), damaged},
        {"body-character.vorstel", changed(deviceOnly, bodyCharacter), damaged},
        {"recovered-created.vorstel", changed(withRecovery, header), damaged},
        {"recovered-device-wrap.vorstel", changed(withRecovery, deviceBytes), damaged},
        {"recovery-character.vorstel",
         changed(withRecovery, [&](auto& d) { d["wraps"][1]["salt"] = flipped(d["wraps"][1]["salt"], '*'); }),
         recoveryDamaged},
        {"recovery-bytes.vorstel",
         changed(withRecovery,
                 [&](auto& d) { d["wraps"][1]["ciphertext"] = flipped(d["wraps"][1]["ciphertext"], 'A'); }),
         recoveryDamaged},
    };
    for (const auto& c : cases) {
        writeText(root / c.name, c.bytes);
        auto read = service().readLocalBackup(root / c.name, std::nullopt);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().description(), c.sentence) << c.name;
        auto restored = makeStore();
        // Starts from empty books, so a single transaction afterwards would show that a damaged
        // file was applied.
        ASSERT_TRUE(resetBooks(*restored));
        const auto imported = importedFrom(root / c.name, *restored);
        EXPECT_FALSE(imported.success) << c.name;
        EXPECT_TRUE(restored->transactions().empty()) << c.name;
    }

    // The same changed header read on another computer: a file from elsewhere, as before.
    CloudSyncService::BackupFileServices otherDevice = fileServices();
    otherDevice.keys = std::make_shared<LocalKeyStore>(std::make_shared<InMemorySecretStore>());
    CloudSyncService other(settings, otherDevice);
    // The file is still there from the loop above. Without the key this computer cannot tell a
    // changed header from a file made elsewhere, so it asks for the recovery key instead of
    // reporting damage.
    auto elsewhere = other.readLocalBackup(root / "created.vorstel", std::nullopt);
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(elsewhere.error().error, ReadError::needsRecoveryKey);
}

}  // namespace
}  // namespace vorstel::testing
