#pragma once
// Backup files for the window's tests, written as this application writes them: sealed with this
// computer's key, sealed on another computer with a recovery wrap (made with few rounds, so tests
// stay quick), or plain JSON as older versions wrote them.

#include "store/AccountingSyncPayload.h"
#include "sync/CloudSyncService.h"
#include "sync/EncryptedBackup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The books of a backup file: these transactions and invoices, saved at `savedAt`, for the business
// named (none when no name is given).
inline AccountingSyncPayload backupOf(std::vector<Transaction> transactions, std::vector<Invoice> invoices,
                                      std::optional<std::string> businessName, Date savedAt) {
    AccountingSyncPayload payload;
    payload.businessId = Uuid::random();
    payload.userId = Uuid::random();
    payload.transactions = std::move(transactions);
    payload.invoices = std::move(invoices);
    payload.clientTimestamp = savedAt;
    payload.deviceId = "OTHER-DEVICE";
    if (businessName) {
        Business business;
        business.id = payload.businessId;
        business.name = *businessName;
        payload.business = business;
    }
    return payload;
}

inline std::string encodedBackup(const AccountingSyncPayload& payload) {
    auto text = payload.encode(SyncPayloadForm::backupFile);
    EXPECT_TRUE(text);
    return text ? *text : std::string();
}

// Sealed with the key of the computer `files` runs on.
inline void writeOwnBackup(const CloudSyncService& files, const std::filesystem::path& file,
                           const AccountingSyncPayload& payload) {
    const auto keys = files.prepareRead(file, std::nullopt).keys;
    ASSERT_TRUE(keys);
    const auto key = keys->derivedKey(LocalKeyStore::Purpose::backup, CloudSyncService::backupKeyId);
    ASSERT_TRUE(key.ok());
    auto sealed = EncryptedBackup::seal(crypto::bytesOf(encodedBackup(payload)), "workspace", *key, "mk1", std::nullopt,
                                        std::nullopt, payload.clientTimestamp);
    ASSERT_TRUE(sealed);
    writeBytes(file, *sealed);
}

// Sealed on another computer, with a recovery wrap under `recoveryKey`.
inline void writeForeignBackup(const std::filesystem::path& file, const AccountingSyncPayload& payload,
                               std::string_view recoveryKey) {
    crypto::SymmetricKey other{};
    for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(0x90 + i);
    auto wrap = EncryptedBackup::makeRecoveryWrap(recoveryKey, other, "mk1", 1000);
    ASSERT_TRUE(wrap);
    auto sealed = EncryptedBackup::seal(crypto::bytesOf(encodedBackup(payload)), "workspace", other, "mk1",
                                        std::nullopt, *wrap, payload.clientTimestamp);
    ASSERT_TRUE(sealed);
    writeBytes(file, *sealed);
}

}  // namespace vorstel::testing
