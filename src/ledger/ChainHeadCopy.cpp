#include "ledger/ChainHeadCopy.h"

#include "platform/Crypto.h"
#include "platform/Log.h"

#include <fmt/format.h>

namespace vorstel {

namespace {
constexpr std::string_view kArea = "[ChainHeadCopy]";
constexpr std::size_t kValueLength = 8 + 32;
}  // namespace

ChainHeadCopy::ChainHeadCopy(std::shared_ptr<LocalKeyStore> keys, const std::filesystem::path& booksFile)
    : keys_(std::move(keys)), account_(accountFor(booksFile)) {}

ChainHeadCopy::~ChainHeadCopy() {
    flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) writer_.join();
}

std::string ChainHeadCopy::accountFor(const std::filesystem::path& booksFile) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::weakly_canonical(booksFile, error);
    if (error) absolute = std::filesystem::absolute(booksFile, error);
    const std::string text = absolute.string();
    const auto digest = crypto::sha256(crypto::bytesOf(text));
    std::string account(accountPrefix);
    for (std::size_t i = 0; i < 16; ++i) account += fmt::format("{:02x}", digest[i]);
    return account;
}

std::vector<std::uint8_t> ChainHeadCopy::encode(const LedgerIntegrity::ChainHead& head) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kValueLength);
    const auto count = static_cast<std::uint64_t>(head.count);
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>((count >> shift) & 0xFF));
    bytes.insert(bytes.end(), head.lastHash.begin(), head.lastHash.end());
    return bytes;
}

std::optional<LedgerIntegrity::ChainHead> ChainHeadCopy::decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() != kValueLength) return std::nullopt;
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < 8; ++i) count = (count << 8) | bytes[i];
    if (count > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return LedgerIntegrity::ChainHead{static_cast<std::int64_t>(count),
                                      LedgerIntegrity::Hash(bytes.begin() + 8, bytes.end())};
}

std::shared_ptr<LocalKeyStore> ChainHeadCopy::keys() const { return keys_ ? keys_ : LocalKeyStore::shared(); }

Result<std::optional<LedgerIntegrity::ChainHead>, LocalKeyError> ChainHeadCopy::load() {
    {
        std::lock_guard lock(mutex_);
        if (waiting_) return *waiting_;
        if (known_) return *known_;
    }
    auto read = keys()->readItem(account_);
    if (!read) return makeFailure(read.error());
    std::optional<LedgerIntegrity::ChainHead> head;
    if (read->has_value()) {
        head = decode(**read);
        if (!head) return makeFailure(LocalKeyError::invalidMasterKey((*read)->size()));
        if (head->count == 0) head.reset();
    }
    std::lock_guard lock(mutex_);
    if (!waiting_ && !known_) known_ = head;
    return head;
}

void ChainHeadCopy::record(const LedgerIntegrity::ChainHead& head) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = head.count > 0 ? std::optional(head) : std::nullopt;
        if (!writer_.joinable()) writer_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void ChainHeadCopy::forget() {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::optional<LedgerIntegrity::ChainHead>();
        if (!writer_.joinable()) writer_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void ChainHeadCopy::flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !waiting_ && !writing_; });
}

void ChainHeadCopy::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return waiting_ || stopping_; });
        if (!waiting_) return;  // stopping with nothing left to write
        const std::optional<LedgerIntegrity::ChainHead> head = *waiting_;
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        const bool written = write(head);
        lock.lock();
        writing_ = false;
        if (waiting_) {
            // a newer head came meanwhile; it is written next
        } else if (written) {
            known_ = head;
        } else {
            known_.reset();  // read the store again next time
        }
        changed_.notify_all();
    }
}

bool ChainHeadCopy::write(const std::optional<LedgerIntegrity::ChainHead>& head) {
    auto store = keys();
    auto done = head ? store->writeItem(encode(*head), account_) : store->deleteItem(account_);
    if (!done) log::warning(kArea, "The copy of the journal chain's head could not be kept: {}", done.error().description());
    return done.ok();
}

}  // namespace vorstel
