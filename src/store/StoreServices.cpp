#include "store/StoreServices.h"

#include "platform/Log.h"

#include <system_error>

namespace vorstel {

std::optional<bool> DirectoryReceiptFolder::hasReceipt(std::string_view fileName) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || !std::filesystem::is_directory(folder_, error) || error) return std::nullopt;
    if (fileName.empty() || fileName == "." || fileName == "..") return false;
    const bool found = std::filesystem::is_regular_file(folder_ / std::filesystem::path(fileName), error);
    if (error && error != std::errc::no_such_file_or_directory) return std::nullopt;
    return found;
}

Result<void, LedgerStorageError> DatabaseChainVerifier::chainExistingEntries(AccountingDatabase& database) {
    return database.chainExistingEntries();
}

LedgerIntegrity::Check DatabaseChainVerifier::verifyChain(AccountingDatabase& database,
                                                         const std::vector<JournalEntry>* storedJournal) {
    return storedJournal ? database.verifyChain(*storedJournal) : database.verifyChain();
}

}  // namespace vorstel
