/*
 * Stores attachment files in one folder and keeps a tab-separated index of their given names
 * beside them. Loading, finding and deleting turn the caller's name into a path through locate,
 * while the two save methods build the name from an id. A copied file gets its index line after
 * the copy, and a deleted file loses its line after the removal, so the index follows the files.
 * Each index change holds one mutex from read to write.
 */
#include "capture/ReceiptStorageService.h"

#include "kit/Log.h"
#include "kit/Text.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <system_error>

namespace vorstel {

namespace {

// The index of given names is read, changed and written whole: one change at a time, whichever
// thread copies a file in or deletes one.
std::mutex& indexMutex() {
    // A function-local static is one mutex for the whole process, so copies of the service share
    // it. It is not recursive: forgetGivenName locks it itself and must be called without it held.
    static std::mutex mutex;
    return mutex;
}

constexpr std::string_view kReceiptStorageServiceArea = "ReceiptStorageService";
constexpr std::array<std::string_view, 4> kAcceptedExtensions{"pdf", "jpg", "jpeg", "png"};

// The source's extension, lower-cased, when it is one of the accepted kinds.
std::optional<std::string> acceptedExtension(const std::filesystem::path& source) {
    // For "Scan.PDF" this is ".PDF" and the result is "pdf". A name without an extension gives an
    // empty string, which the size test stops before substr(1) would throw on it; a lone "." stops
    // there too.
    std::string extension = source.extension().string();
    if (extension.size() < 2) return std::nullopt;
    extension = text::lowercased(std::string_view(extension).substr(1));
    if (std::find(kAcceptedExtensions.begin(), kAcceptedExtensions.end(), extension) == kAcceptedExtensions.end())
        return std::nullopt;
    return extension;
}

}  // namespace

ReceiptStorageService::ReceiptStorageService(std::filesystem::path receiptsDirectory)
    : folder_(std::move(receiptsDirectory)) {}

std::optional<std::filesystem::path> ReceiptStorageService::receiptsDirectory() const {
    if (!ensureDirectory(folder_)) return std::nullopt;
    return folder_;
}

std::optional<std::filesystem::path> ReceiptStorageService::locate(std::string_view filename) const {
    const std::string name = receiptFileName(filename);
    if (name.empty()) return std::nullopt;
    auto folder = receiptsDirectory();
    if (!folder) return std::nullopt;
    return *folder / std::filesystem::path(name);
}

std::optional<std::string> ReceiptStorageService::saveReceiptData(std::string_view data, const Uuid& id) {
    const std::string name = id.text() + "." + std::string(kPictureExtension);
    auto folder = receiptsDirectory();
    if (!folder) {
        log::error(kReceiptStorageServiceArea, "Failed to save receipt image data: the folder {} cannot be made",
                   folder_.string());
        return std::nullopt;
    }
    if (auto written = writeFileAtomically(*folder / name, data); !written) {
        log::error(kReceiptStorageServiceArea, "Failed to save receipt image data: {}", written.error().message);
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> ReceiptStorageService::saveReceiptFile(const std::filesystem::path& from, const Uuid& id,
                                                                  std::optional<std::string> givenName) {
    // Decided by the extension alone and before the folder is touched, so a refused kind makes no
    // folder and logs nothing.
    const auto extension = acceptedExtension(from);
    if (!extension) return std::nullopt;
    const std::string name = id.text() + "." + *extension;
    auto folder = receiptsDirectory();
    if (!folder) {
        log::error(kReceiptStorageServiceArea, "Failed to save receipt file: the folder {} cannot be made",
                   folder_.string());
        return std::nullopt;
    }
    std::error_code error;
    // Without overwrite options a copy onto an existing name fails, so an attachment is never
    // replaced behind the record that names it.
    if (!std::filesystem::copy_file(from, *folder / name, std::filesystem::copy_options::none, error) || error) {
        log::error(kReceiptStorageServiceArea, "Failed to save receipt file: {}",
                   error ? error.message() : "the file was not copied");
        return std::nullopt;
    }
    // Tabs and line breaks would break the index's lines.
    std::string given = givenName.value_or(from.filename().string());
    std::replace_if(
        given.begin(), given.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    if (!text::isBlank(given)) {
        // Held across read, append and write: two threads starting from the same old text would
        // otherwise each write it back with only their own line, and one of the lines would be
        // lost.
        const std::lock_guard lock(indexMutex());
        std::string index = readFile(*folder / kGivenNamesFile).valueOr(std::string());
        // Without a final line break the new entry would run on from the last one.
        if (!index.empty() && index.back() != '\n') index.push_back('\n');
        index += name + "\t" + given + "\n";
        if (!writeFileAtomically(*folder / kGivenNamesFile, index))
            log::warning(kReceiptStorageServiceArea, "the name {} was given could not be kept", name);
    }
    // Returned even when the index could not be written: the file is stored, and only its given
    // name is missing.
    return name;
}

std::string ReceiptStorageService::givenName(std::string_view filename) const {
    const std::string stored = std::filesystem::path(std::string(filename)).filename().string();
    const auto index = readFile(folder_ / kGivenNamesFile);
    if (!index) return std::string(filename);
    std::string_view rest = index.value();
    std::optional<std::string> found;
    // Reads to the end instead of stopping at the first hit, so of two lines for one stored name
    // the later wins. A last line without a break ends at rest.size(), and the second min keeps
    // remove_prefix within the text.
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t tab = line.find('\t');
        if (tab != std::string_view::npos && line.substr(0, tab) == stored) found = std::string(line.substr(tab + 1));
    }
    return found.value_or(std::string(filename));
}

std::optional<std::string> ReceiptStorageService::loadReceiptData(std::string_view filename) const {
    const auto path = locate(filename);
    if (!path) return std::nullopt;
    auto bytes = readFile(*path);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

std::optional<std::filesystem::path> ReceiptStorageService::getReceiptURL(std::string_view filename) const {
    const auto path = locate(filename);
    if (!path) return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(*path, error) || error) return std::nullopt;
    return path;
}

bool ReceiptStorageService::deleteReceipt(std::string_view filename) const { return removeReceipt(filename).empty(); }

std::string ReceiptStorageService::removeReceipt(std::string_view filename) const {
    const auto path = locate(filename);
    if (!path) return {};
    std::error_code error;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // present and is removed.
    if (!std::filesystem::exists(std::filesystem::symlink_status(*path, error))) return {};
    std::filesystem::remove(*path, error);
    if (!error) {
        forgetGivenName(path->filename().string());
        return {};
    }
    log::error(kReceiptStorageServiceArea, "Failed to delete receipt: {}", error.message());
    return error.message();
}

void ReceiptStorageService::forgetGivenName(const std::string& stored) const {
    const std::lock_guard lock(indexMutex());
    const std::filesystem::path indexFile = folder_ / kGivenNamesFile;
    const auto index = readFile(indexFile);
    if (!index) return;
    std::string kept;
    std::string_view rest = index.value();
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Drops blank lines and each line keyed by this name. Without a tab, find gives npos and
        // the whole line is the key.
        if (line.empty() || line.substr(0, line.find('\t')) == stored) continue;
        kept.append(line).push_back('\n');
    }
    std::error_code error;
    // Kept lines are copied unchanged, so an equal size means nothing was dropped and the write is
    // skipped.
    if (kept.empty()) std::filesystem::remove(indexFile, error);
    else if (kept.size() != index.value().size()) (void)writeFileAtomically(indexFile, kept);
}

bool ReceiptStorageService::restoreReceipt(std::string_view name, std::string_view data) {
    const std::string file = receiptFileName(name);
    // A name that the reduction changes, such as "old/a.jpg", is refused here, though the readers
    // accept it by its last part.
    if (file.empty() || file != name) return false;
    auto folder = receiptsDirectory();
    if (!folder) return false;
    return writeFileAtomically(*folder / file, data).ok();
}

std::optional<bool> ReceiptStorageService::hasReceipt(std::string_view fileName) const {
    // Without a folder the answer is unknown, which is not the same as false, a folder without
    // that file.
    if (!receiptsDirectory()) return std::nullopt;
    return getReceiptURL(fileName).has_value();
}

}  // namespace vorstel
