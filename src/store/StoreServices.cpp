/*
 * Looks up and deletes receipt files in one folder on disk, and passes the journal chain checks on
 * to the books database. Deletion first cuts its argument down to a bare name with
 * receiptFileName, while the lookup joins the name to the folder as given. The verifier methods
 * keep no state and return the database's result unchanged.
 */
#include "store/StoreServices.h"

#include "kit/Log.h"

#include <system_error>

namespace vorstel {

std::optional<bool> DirectoryReceiptFolder::hasReceipt(std::string_view fileName) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || !std::filesystem::is_directory(folder_, error) || error) return std::nullopt;
    if (fileName.empty() || fileName == "." || fileName == "..") return false;
    const bool found = std::filesystem::is_regular_file(folder_ / std::filesystem::path(fileName), error);
    // A missing file may also arrive as an error code, and that is a plain no. Other errors, such
    // as denied access, leave the question open, so the caller gets nothing instead of false.
    if (error && error != std::errc::no_such_file_or_directory) return std::nullopt;
    return found;
}

// Trailing slashes go first, so "receipts/a.pdf/" gives "a.pdf" and "//" gives an empty name. A
// name holding a NUL comes back empty too, since system calls would end the path there.
std::string receiptFileName(std::string_view reference) {
    while (!reference.empty() && reference.back() == '/') reference.remove_suffix(1);
    const auto slash = reference.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? reference : reference.substr(slash + 1);
    if (last == "." || last == ".." || last.find('\0') != std::string_view::npos) return {};
    return std::string(last);
}

bool DirectoryReceiptFolder::deleteReceipt(std::string_view fileName) const {
    const std::string name = receiptFileName(fileName);
    if (name.empty()) return true;
    std::error_code error;
    const auto path = folder_ / std::filesystem::path(name);
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and is removed.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
    if (std::filesystem::remove(path, error) || !error) return true;
    log::error("ReceiptFolder", "Failed to delete receipt: {}", error.message());
    return false;
}

Result<void, LedgerStorageError> DatabaseChainVerifier::chainExistingEntries(AccountingDatabase& database) {
    return database.chainExistingEntries();
}

LedgerIntegrity::Check DatabaseChainVerifier::verifyChain(AccountingDatabase& database,
                                                          const NewestFirst<JournalEntry>* storedJournal) {
    return storedJournal ? database.verifyChain(*storedJournal) : database.verifyChain();
}

AccountingDatabase::OpeningCheck DatabaseChainVerifier::verifyChainAtOpening(
    AccountingDatabase& database, const NewestFirst<JournalEntry>* storedJournal) {
    return database.verifyChainAtOpening(storedJournal);
}

LedgerIntegrity::Check DatabaseChainVerifier::verifyChainInFull(AccountingDatabase& database) {
    return database.verifyChainInFull();
}

LedgerIntegrity::Check DatabaseChainVerifier::verifyOpenedChainInFull(AccountingDatabase& database,
                                                                      const OpenedJournal& opened) {
    return database.verifyChainInFull(opened);
}

}  // namespace vorstel
