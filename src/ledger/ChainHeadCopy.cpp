#include "ledger/ChainHeadCopy.h"

#include "kit/Log.h"
#include "platform/Crypto.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vorstel {

namespace {
constexpr std::string_view kChainHeadCopyArea = "[ChainHeadCopy]";
constexpr std::size_t kUnsealedLength = 8 + 32;
constexpr std::size_t kValueLength = kUnsealedLength + 32;
constexpr std::size_t kReplacingLength = kValueLength + 1;
constexpr std::size_t kWithRecordsLength = kValueLength + 8;
constexpr std::uint8_t kReplacingMark = 'R';
// How long the writer looks out for the next head after a write, and how often it looks.
constexpr auto kLookingOut = std::chrono::milliseconds(250);
constexpr auto kLookEvery = std::chrono::milliseconds(5);
}  // namespace

ChainHeadCopy::ChainHeadCopy(std::shared_ptr<LocalKeyStore> keys, const std::filesystem::path& booksFile)
    : keys_(std::move(keys)), account_(accountFor(booksFile)) {}

ChainHeadCopy::~ChainHeadCopy() {
    std::unique_lock lock(state_->mutex);
    state_->changed.notify_all();
    state_->changed.wait_for(lock, std::chrono::seconds(1), [&] { return !state_->waiting && !state_->writing; });
    state_->stopping = true;
    state_->changed.notify_all();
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

std::vector<std::uint8_t> ChainHeadCopy::encode(const Copy& copy) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kValueLength);
    const auto count = static_cast<std::uint64_t>(copy.head.count);
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>((count >> shift) & 0xFF));
    bytes.insert(bytes.end(), copy.head.lastHash.begin(), copy.head.lastHash.end());
    bytes.resize(kUnsealedLength, 0);  // no link yet: 32 zero bytes in place of its hash
    if (copy.seal) bytes.insert(bytes.end(), copy.seal->begin(), copy.seal->end());
    if (copy.seal && copy.savedRecords > 0)
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>((copy.savedRecords >> shift) & 0xFF));
    if (copy.seal && copy.replacing) bytes.push_back(kReplacingMark);
    return bytes;
}

std::optional<ChainHeadCopy::Copy> ChainHeadCopy::decode(const std::vector<std::uint8_t>& bytes) {
    const bool replacing =
        (bytes.size() == kReplacingLength || bytes.size() == kWithRecordsLength + 1) && bytes.back() == kReplacingMark;
    const std::size_t length = replacing ? bytes.size() - 1 : bytes.size();
    if (length != kValueLength && length != kUnsealedLength && length != kWithRecordsLength) return std::nullopt;
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < 8; ++i) count = (count << 8) | bytes[i];
    if (count > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    Copy copy{{static_cast<std::int64_t>(count), LedgerIntegrity::Hash(bytes.begin() + 8, bytes.begin() + 40)}, {}};
    if (length >= kValueLength) copy.seal = LedgerIntegrity::Hash(bytes.begin() + 40, bytes.begin() + 72);
    if (length == kWithRecordsLength)
        for (std::size_t i = kValueLength; i < kWithRecordsLength; ++i)
            copy.savedRecords = (copy.savedRecords << 8) | bytes[i];
    // A head of no links is held without a hash.
    if (count == 0 && std::all_of(bytes.begin() + 8, bytes.begin() + 40, [](std::uint8_t b) { return b == 0; }))
        copy.head.lastHash.clear();
    copy.replacing = replacing;
    return copy;
}

bool ChainHeadCopy::Copy::sealedWith(const LedgerIntegrity::Key& key) const {
    return seal && crypto::constantTimeEquals(*seal, LedgerIntegrity::deviceCopyMac(head, key));
}

std::shared_ptr<LocalKeyStore> ChainHeadCopy::keys() const { return keys_ ? keys_ : LocalKeyStore::shared(); }

Result<std::optional<LedgerIntegrity::ChainHead>, LocalKeyError> ChainHeadCopy::load() {
    auto copy = loadCopy();
    if (!copy) return makeFailure(copy.error());
    if (!copy->has_value() || (*copy)->head.count == 0) return std::optional<LedgerIntegrity::ChainHead>();
    return std::optional((*copy)->head);
}

Result<std::optional<ChainHeadCopy::Copy>, LocalKeyError> ChainHeadCopy::loadCopy() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->waiting) return *state_->waiting;
        // A copy on its way to the store counts as kept: a replacement that took the older one
        // for the copy would mark that, and a process killed after the write would leave this
        // one unmarked beside new books.
        if (state_->beingWritten) return *state_->beingWritten;
        if (state_->known) return *state_->known;
    }
    auto read = keys()->readItem(account_);
    if (!read) return makeFailure(read.error());
    std::optional<Copy> copy;
    if (read->has_value()) {
        copy = decode(**read);
        if (!copy) return makeFailure(LocalKeyError::invalidMasterKey((*read)->size()));
        if (copy->head.count == 0 && copy->savedRecords == 0) copy.reset();
    }
    std::lock_guard lock(state_->mutex);
    if (!state_->waiting && !state_->known) state_->known = copy;
    return copy;
}

void ChainHeadCopy::startWriter(std::unique_lock<std::mutex>&) {
    if (state_->started) return;
    state_->started = true;
    std::thread(run, state_, keys(), account_).detach();
}

void ChainHeadCopy::record(const LedgerIntegrity::ChainHead& head, const LedgerIntegrity::Key& key) {
    // A chain only grows between forget() calls: a shorter head than the copy is never taken over
    // it (that is what the copy is there to catch).
    // A copy of books being replaced gives way to whichever books the file holds.
    auto current = loadCopy();
    if (current && current->has_value() && !(*current)->replacing && (*current)->head.count > head.count) {
        log::warning(kChainHeadCopyArea, "A head of {} links is shorter than the copy of {}; the copy is kept",
                     head.count, (*current)->head.count);
        return;
    }
    // The generation of the saved records stays with the copy while its head moves.
    const std::uint64_t savedRecords =
        current && current->has_value() && !(*current)->replacing ? (*current)->savedRecords : 0;
    std::optional<Copy> copy;
    if (head.count > 0 || savedRecords > 0)
        copy = Copy{head, LedgerIntegrity::deviceCopyMac(head, key), false, savedRecords};
    std::unique_lock lock(state_->mutex);
    state_->waiting = std::move(copy);
    startWriter(lock);
    // A writer that is writing, or looking out for the next head, takes this one without being
    // woken; only one asleep is woken, and only once the lock is let go.
    const bool wake = state_->asleep;
    lock.unlock();
    if (wake) state_->changed.notify_all();
}

void ChainHeadCopy::recordSavedRecords(std::uint64_t generation, const LedgerIntegrity::Key& key) {
    auto current = loadCopy();
    if (!current) return;
    Copy copy;
    if (current->has_value()) {
        // Books being replaced are settled by the replacement; a copy from before seals names a
        // head not yet found sound, which is not sealed here.
        if ((*current)->replacing || !(*current)->seal || (*current)->savedRecords >= generation) return;
        copy = **current;
    } else {
        copy.seal = LedgerIntegrity::deviceCopyMac(copy.head, key);
    }
    copy.savedRecords = generation;
    std::unique_lock lock(state_->mutex);
    state_->waiting = std::move(copy);
    startWriter(lock);
    const bool wake = state_->asleep;
    lock.unlock();
    if (wake) state_->changed.notify_all();
}

void ChainHeadCopy::forget() {
    std::unique_lock lock(state_->mutex);
    state_->waiting = std::optional<Copy>();
    startWriter(lock);
    state_->changed.notify_all();
}

bool ChainHeadCopy::markReplacing() {
    auto current = loadCopy();
    if (!current) return false;
    if (!current->has_value() || !(*current)->seal) {
        // No copy, or one from before seals: nothing names books that a replacement could contradict.
        if (current->has_value()) forget();
        flush();
        return true;
    }
    Copy marked = **current;
    marked.replacing = true;
    {
        std::unique_lock lock(state_->mutex);
        replacedCopy_ = **current;
        state_->waiting = marked;
        startWriter(lock);
        state_->changed.notify_all();
    }
    flush();
    auto kept = loadCopy();
    return kept && *kept == std::optional<Copy>(marked);
}

void ChainHeadCopy::endReplacing(bool replaced) {
    std::optional<Copy> before;
    {
        std::lock_guard lock(state_->mutex);
        before = std::exchange(replacedCopy_, std::nullopt);
    }
    if (replaced || !before) {
        forget();
        return;
    }
    std::unique_lock lock(state_->mutex);
    state_->waiting = before;
    startWriter(lock);
    state_->changed.notify_all();
}

void ChainHeadCopy::flush() {
    std::unique_lock lock(state_->mutex);
    state_->changed.notify_all();  // a writer looking out for the next head takes it now
    state_->changed.wait(lock, [&] { return !state_->waiting && !state_->writing; });
}

void ChainHeadCopy::run(std::shared_ptr<State> state, std::shared_ptr<LocalKeyStore> keys, std::string account) {
    std::unique_lock lock(state->mutex);
    const auto due = [&] { return state->waiting || state->stopping; };
    for (;;) {
        // After a write the writer looks for the next head a while before it sleeps, so that
        // recordings one after the other hand their heads over without waking it each time.
        const auto lookUntil = std::chrono::steady_clock::now() + kLookingOut;
        while (!due() && std::chrono::steady_clock::now() < lookUntil) state->changed.wait_for(lock, kLookEvery);
        if (!due()) {
            state->asleep = true;
            state->changed.wait(lock, due);
            state->asleep = false;
        }
        if (!state->waiting) return;  // stopping with nothing left to write
        const std::optional<Copy> head = *state->waiting;
        state->beingWritten = std::move(state->waiting);
        state->waiting.reset();
        state->writing = true;
        lock.unlock();
        auto done = head ? keys->writeItem(encode(*head), account) : keys->deleteItem(account);
        if (!done)
            log::warning(kChainHeadCopyArea, "The copy of the journal chain's head could not be kept: {}",
                         done.error().description());
        lock.lock();
        state->writing = false;
        state->beingWritten.reset();
        if (state->waiting) {
            // a newer head came meanwhile; it is written next
        } else if (done) {
            state->known = head;
        } else {
            state->known.reset();  // read the store again next time
        }
        state->changed.notify_all();
    }
}

}  // namespace vorstel
