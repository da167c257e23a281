/*
 * Keeps secrets by service and account, either in a map in memory or in one JSON file per service.
 * For files, the service name is encoded into a file name, the file is loaded into a map of
 * accounts, and a change rewrites the whole file from that map. Nothing is cached between calls,
 * so each one sees what is on disk. The mutex is held from load to write; without it, two writes
 * to one service could start from the same map and the later would drop the earlier one's account.
 */
#include "platform/SecretStore.h"

#include "kit/JsonCoding.h"
#include "kit/Text.h"

#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <limits>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

// A service's file, "<encoded service>.json", holds one JSON object:
//   {"<account>": "<the secret's bytes in standard base64 with padding>", ...}
// The service name becomes a file name byte by byte: ASCII letters, digits, '-', '_' and '.'
// stay as they are, except a '.' in first place; every other byte becomes %XX (upper-case hex).
// So no separator, no "." or ".." and no hidden name can reach the file system, and two
// different services never share a file.
constexpr size_t kLongestFileName = 200;  // well inside the usual 255-byte limit

SecretStoreError error(int status, std::string message) { return SecretStoreError{status, std::move(message)}; }

// Every file failure gets the same status; only the message tells them apart.
SecretStoreError ioError(const FileError& fileError) { return error(kSecretStoreIoError, fileError.message); }

// Example: ".a/b" becomes "%2Ea%2Fb.json". A '%' in the name is itself escaped, as %25, so a
// service called "a%2Fb" gets "a%252Fb.json" and cannot collide with "a/b", which gets
// "a%2Fb.json". An empty name gives nothing.
std::optional<std::string> encodeServiceName(std::string_view service) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (service.empty()) return std::nullopt;
    std::string name;
    for (size_t i = 0; i < service.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up give a digit index from 8 to 15 below and not a
        // negative one.
        auto byte = static_cast<unsigned char>(service[i]);
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                     byte == '-' || byte == '_' || (byte == '.' && i > 0);
        if (plain) {
            name += static_cast<char>(byte);
        } else {
            name += '%';
            name += kHex[byte >> 4];
            name += kHex[byte & 0x0F];
        }
    }
    name += ".json";
    // The limit counts the ".json" ending, which leaves 195 bytes for the encoded name: 195 plain
    // characters, or 65 bytes that all need escaping. A longer name is refused, not cut, since
    // cutting could give two services one file.
    if (name.size() > kLongestFileName) return std::nullopt;
    return name;
}

using Accounts = std::map<std::string, std::vector<std::uint8_t>>;

// A service's accounts; a missing file is a service with none.
Result<Accounts, SecretStoreError> loadService(const fs::path& file) {
    auto content = readFile(file);
    if (!content) {
        // Only a missing file counts as empty. If other read failures did too, the next write
        // would replace a file full of secrets with a single one.
        if (content.error().isNotFound()) return Accounts{};
        return makeFailure(ioError(content.error()));
    }
    auto notSecrets = [&] { return error(kSecretStoreDecodeError, file.string() + " is not a secrets file"); };
    // With exceptions off, malformed text comes back as a discarded value, which the next line
    // turns into a decode error.
    auto document = nlohmann::json::parse(*content, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) return makeFailure(notSecrets());
    Accounts accounts;
    for (const auto& [account, value] : document.items()) {
        auto bytes = value.is_string() ? json::base64Decode(value.get_ref<const std::string&>()) : std::nullopt;
        // One bad entry rejects the whole file. Skipping it would lose that entry at the next
        // rewrite.
        if (!bytes) return makeFailure(notSecrets());
        accounts.emplace(account, std::move(*bytes));
    }
    return accounts;
}

std::string encodeService(const Accounts& accounts) {
    // Starts as an object and not as null, so that a service with no accounts left is written as
    // "{}", which loadService accepts.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [account, bytes] : accounts) document[account] = json::base64Encode(bytes);
    return document.dump(2) + "\n";
}

}  // namespace

// MARK: InMemorySecretStore

std::optional<SecretStoreError> InMemorySecretStore::failure() const {
    // Reads failingStatus_ without locking, so the caller must already hold mutex_; locking it
    // again here would deadlock.
    if (!failingStatus_) return std::nullopt;
    return error(*failingStatus_, "the secret store is unavailable");
}

Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> InMemorySecretStore::read(std::string_view service,
                                                                                             std::string_view account) {
    std::lock_guard lock(mutex_);
    if (auto failed = failure()) return makeFailure(std::move(*failed));
    auto found = values_.find(Key(service, account));
    // Success holding nothing, which callers can tell apart from a failure.
    if (found == values_.end()) return std::optional<std::vector<std::uint8_t>>();
    return std::optional<std::vector<std::uint8_t>>(found->second);
}

Result<void, SecretStoreError> InMemorySecretStore::write(std::string_view service, std::string_view account,
                                                          std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    if (auto failed = failure()) return makeFailure(std::move(*failed));
    values_[Key(service, account)] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    return {};
}

Result<void, SecretStoreError> InMemorySecretStore::remove(std::string_view service, std::string_view account) {
    std::lock_guard lock(mutex_);
    if (auto failed = failure()) return makeFailure(std::move(*failed));
    // Erasing an absent key does nothing, so removing a missing account succeeds.
    values_.erase(Key(service, account));
    return {};
}

void InMemorySecretStore::setFailing(std::optional<int> status) {
    std::lock_guard lock(mutex_);
    failingStatus_ = status;
}

// Returns a copy, so the caller can go through it without holding the lock.
std::map<InMemorySecretStore::Key, std::vector<std::uint8_t>> InMemorySecretStore::allValues() const {
    std::lock_guard lock(mutex_);
    return values_;
}

// MARK: FileSecretStore

FileSecretStore::FileSecretStore(fs::path folder, std::shared_ptr<const AtomicFileWriter> writer)
    : folder_(std::move(folder)), writer_(writer ? std::move(writer) : std::make_shared<const AtomicFileWriter>()) {}

std::optional<fs::path> FileSecretStore::fileFor(std::string_view service) const {
    auto name = encodeServiceName(service);
    if (!name) return std::nullopt;
    return folder_ / *name;
}

Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> FileSecretStore::read(std::string_view service,
                                                                                         std::string_view account) {
    // Needs no lock: the path depends only on the service name and folder_, which is const.
    auto file = fileFor(service);
    if (!file) return makeFailure(error(kSecretStoreBadParameter, "the service name cannot be stored"));
    std::lock_guard lock(mutex_);
    auto accounts = loadService(*file);
    if (!accounts) return makeFailure(accounts.error());
    auto found = accounts->find(std::string(account));
    if (found == accounts->end()) return std::optional<std::vector<std::uint8_t>>();
    return std::optional<std::vector<std::uint8_t>>(std::move(found->second));
}

Result<void, SecretStoreError> FileSecretStore::write(std::string_view service, std::string_view account,
                                                      std::span<const std::uint8_t> bytes) {
    auto file = fileFor(service);
    if (!file) return makeFailure(error(kSecretStoreBadParameter, "the service name cannot be stored"));
    // The JSON library throws when it dumps a string that is not valid UTF-8, so such a name is
    // refused before it can reach encodeService.
    if (!text::isValidUtf8(account))
        return makeFailure(error(kSecretStoreBadParameter, "the account name is not UTF-8"));
    std::lock_guard lock(mutex_);
    // A file that does not load is left as it is rather than replaced by this one secret.
    auto accounts = loadService(*file);
    if (!accounts) return makeFailure(accounts.error());
    (*accounts)[std::string(account)] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());

    // Comes after the load, so a write refused because of an unreadable file leaves the folder
    // untouched.
    if (auto made = ensureDirectory(folder_, kOwnerOnlyFolderMode); !made) return makeFailure(ioError(made.error()));
    // A folder made by someone else may be open to others; secrets stay with their owner.
    struct stat info {};
    // 077 picks out the group and other permission bits: a folder at 0755 leaves 055 and is
    // changed, one at 0700 leaves 0 and is not. This happens before the secret is written into it.
    if (::stat(folder_.c_str(), &info) == 0 && (info.st_mode & 077) != 0 &&
        ::chmod(folder_.c_str(), kOwnerOnlyFolderMode) != 0) {
        return makeFailure(
            ioError(FileError{FileError::Kind::other, errno, "could not make " + folder_.string() + " private"}));
    }
    if (auto written = writer_->write(*file, encodeService(*accounts), kOwnerOnlyFileMode); !written) {
        return makeFailure(ioError(written.error()));
    }
    return {};
}

Result<void, SecretStoreError> FileSecretStore::remove(std::string_view service, std::string_view account) {
    auto file = fileFor(service);
    if (!file) return makeFailure(error(kSecretStoreBadParameter, "the service name cannot be stored"));
    std::lock_guard lock(mutex_);
    auto accounts = loadService(*file);
    if (!accounts) return makeFailure(accounts.error());
    // Nothing was stored, so nothing is rewritten, and removing from a service without a file
    // creates neither file nor folder. The same check covers a name that is not UTF-8, since a
    // loaded file cannot contain one.
    if (accounts->erase(std::string(account)) == 0) return {};
    if (auto written = writer_->write(*file, encodeService(*accounts), kOwnerOnlyFileMode); !written) {
        return makeFailure(ioError(written.error()));
    }
    return {};
}

}  // namespace vorstel
