/*
 * Gives each test a folder of its own under a random name and removes it afterwards. The backup
 * service is built on first use from settings and a bundle of services that point back into the
 * fixture, and the archive is built over that service. Tests therefore see the same receipts, keys
 * and account data as the code they run. The reload callbacks append to one shared list, which
 * shows which reloads ran and in what order.
 */
#pragma once
// A store over in-memory books with a real receipts folder, backups folder and device keys in a
// temporary folder, and the cloud sync service's backup-file operations over them (Australia/Sydney).
#include "capture/ReceiptStorageService.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"
#include "store/StoreFixture.h"
#include "sync/BackupArchive.h"
#include "sync/CloudSyncService.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vorstel::testing {

class BackupFilesFixture : public StoreFixture {
protected:
    BackupFilesFixture()
        : root(std::filesystem::temp_directory_path() / ("vorstel-backups-" + Uuid::random().text())),
          receiptStore(root / "Receipts"),
          secrets(std::make_shared<InMemorySecretStore>()),
          keys(std::make_shared<LocalKeyStore>(secrets)),
          sydney(Calendar::make("Australia/Sydney").value()) {
        std::filesystem::create_directories(root);
        // Aims the inherited receipts pointer at the same folder that the backup service gets
        // below.
        receipts = &receiptStore;
        accounts.business = Business{};
        // The accent, ampersand, comma and full stop give the file name rules something to clean.
        accounts.business->name = "Corner Café & Bar, Ltd.";
        accounts.user = User{};
    }
    ~BackupFilesFixture() override {
        std::error_code ignored;
        // The error code overload reports a failed removal without throwing, as an exception
        // leaving a destructor would end the test program.
        std::filesystem::remove_all(root, ignored);
    }

    // Each call returns a new bundle over the same shared objects. A test can replace its keys to
    // play another computer while receipts and accounts stay the same.
    CloudSyncService::BackupFileServices fileServices() {
        return CloudSyncService::BackupFileServices{
            .clock = *clock,
            .calendar = sydney,
            .accounts = &accounts,
            .receipts = &receiptStore,
            .keys = keys,
            .beforeSettingsRestore = {},
            .reloads = {[this] { reloadOrder.push_back("learning"); }, [this] { reloadOrder.push_back("review"); },
                        [this] { reloadOrder.push_back("vectors"); }}};
    }
    CloudSyncService& service() {
        if (!sync) sync = std::make_unique<CloudSyncService>(settings, fileServices());
        return *sync;
    }
    // The archive over root/Backups, made on first use.
    BackupArchive& archive() {
        if (!archive_)
            archive_ = std::make_unique<BackupArchive>(BackupArchive::Services{.files = service(),
                                                                               .settings = settings,
                                                                               .clock = *clock,
                                                                               .calendar = sydney,
                                                                               .mainQueue = mainQueue,
                                                                               .directory = root / "Backups"});
        return *archive_;
    }
    CloudSyncService::ExportOptions screenExport() const {
        CloudSyncService::ExportOptions options;
        // This folder is not made here, so a test can tell from its absence that an export stopped
        // early.
        options.folder = root / "out";
        return options;
    }
    void writeReceipt(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(receiptStore.restoreReceipt(name, bytes));
    }
    static std::string fileText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeText(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text can be read back on
        // the next line.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Members are built in this order: the receipt store needs root, and the keys need the
    // secrets.
    std::filesystem::path root;
    ReceiptStorageService receiptStore;
    std::shared_ptr<InMemorySecretStore> secrets;
    std::shared_ptr<LocalKeyStore> keys;
    Calendar sydney;
    std::vector<std::string> reloadOrder;
    std::unique_ptr<CloudSyncService> sync;
    std::unique_ptr<BackupArchive> archive_;  // after the service it uses
};

}  // namespace vorstel::testing
