// The copy of the chain's head reaching the secret store without anyone waiting for it: heads
// handed over one after the other, a head handed over once the writer has gone to sleep, and books
// replaced while the last head is still on its way to the store.

#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace vorstel {
namespace {

using LedgerIntegrity::ChainHead;

LedgerIntegrity::Key sealingKey(std::uint8_t fill) {
    LedgerIntegrity::Key key;
    key.fill(fill);
    return key;
}

struct HeldCopy {
    std::shared_ptr<LocalKeyStore> keys = std::make_shared<LocalKeyStore>(std::make_shared<InMemorySecretStore>());
    LedgerIntegrity::Key key = sealingKey(7);
    ChainHeadCopy copy{keys, "/nowhere/books.sqlite"};

    static ChainHead head(std::int64_t count) {
        return {count, LedgerIntegrity::Hash(32, static_cast<std::uint8_t>(count))};
    }
    // The count in the secret store itself (not the copy's memory of it); 0 for none.
    std::int64_t stored() const {
        auto read = keys->readItem(copy.account());
        if (!read || !read->has_value()) return 0;
        auto decoded = ChainHeadCopy::decode(**read);
        return decoded ? decoded->head.count : -1;
    }
    // Whether the store comes to hold `count` within a few seconds, with no flush asked for.
    bool comesToHold(std::int64_t count) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            if (stored() == count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

TEST(ChainHeadCopy, HeadsHandedOverOneAfterAnotherEndWithTheNewestStored) {
    HeldCopy held;
    for (std::int64_t count = 1; count <= 50; ++count) held.copy.record(HeldCopy::head(count), held.key);
    EXPECT_TRUE(held.comesToHold(50));
    const auto loaded = held.copy.loadCopy();
    ASSERT_TRUE(loaded && loaded->has_value());
    EXPECT_TRUE((*loaded)->sealedWith(held.key));
}

TEST(ChainHeadCopy, AHeadHandedOverAfterTheWriterWentToSleepIsStillStored) {
    HeldCopy held;
    held.copy.record(HeldCopy::head(1), held.key);
    ASSERT_TRUE(held.comesToHold(1));
    // Past the while the writer looks out for more heads: it sleeps until a head wakes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    held.copy.record(HeldCopy::head(2), held.key);
    EXPECT_TRUE(held.comesToHold(2));
}

// The generation of the saved records rides with the head: kept while the head moves, never taken
// back to an older one, and read back from the store by a copy that did not write it.
TEST(ChainHeadCopy, KeepsTheSavedRecordsGenerationBesideTheHead) {
    HeldCopy held;
    held.copy.recordSavedRecords(1, held.key);  // records saved before anything was linked
    held.copy.flush();
    ChainHeadCopy reader{held.keys, "/nowhere/books.sqlite"};
    auto loaded = reader.loadCopy();
    ASSERT_TRUE(loaded && loaded->has_value()) << "a copy of sealed records with no link is a copy";
    EXPECT_EQ((*loaded)->savedRecords, 1u);
    EXPECT_TRUE((*loaded)->sealedWith(held.key));
    EXPECT_FALSE(reader.load().value().has_value()) << "its head names no link";

    held.copy.record(HeldCopy::head(4), held.key);
    held.copy.recordSavedRecords(3, held.key);
    held.copy.recordSavedRecords(2, held.key);
    held.copy.record(HeldCopy::head(6), held.key);
    held.copy.flush();
    loaded = ChainHeadCopy{held.keys, "/nowhere/books.sqlite"}.loadCopy();
    ASSERT_TRUE(loaded && loaded->has_value());
    EXPECT_EQ((*loaded)->head, HeldCopy::head(6));
    EXPECT_EQ((*loaded)->savedRecords, 3u);
    EXPECT_TRUE((*loaded)->sealedWith(held.key));

    ASSERT_TRUE(held.copy.markReplacing());
    loaded = ChainHeadCopy{held.keys, "/nowhere/books.sqlite"}.loadCopy();
    ASSERT_TRUE(loaded && loaded->has_value());
    EXPECT_TRUE((*loaded)->replacing);
    EXPECT_EQ((*loaded)->savedRecords, 3u);
    held.copy.endReplacing(true);
    held.copy.flush();
    EXPECT_EQ(held.stored(), 0) << "new books forget the old ones' generation with their head";
}

// A secret store whose writes wait at a gate until the test opens it, as a desktop keyring answering
// over the session bus keeps a write under way for a while.
class GatedSecretStore final : public SecretStore {
public:
    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override {
        return values_.read(service, account);
    }
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> value) override {
        std::unique_lock lock(mutex_);
        ++writesStarted_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        lock.unlock();
        return values_.write(service, account, value);
    }
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override {
        return values_.remove(service, account);
    }
    void waitForWrites(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return writesStarted_ >= count; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    InMemorySecretStore values_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int writesStarted_ = 0;
    bool open_ = false;
};

// A replacement that begins while the newest head is still being written marks that head, not the
// copy the store held before it: a process killed once the new books are in place must find a copy
// that takes them as sound, never an unmarked head of the old books.
TEST(ChainHeadCopy, BooksReplacedWhileTheNewestHeadIsBeingWrittenMarkThatHead) {
    auto store = std::make_shared<GatedSecretStore>();
    auto keys = std::make_shared<LocalKeyStore>(store);
    const auto key = sealingKey(7);
    ChainHeadCopy copy{keys, "/nowhere/books.sqlite"};
    ASSERT_TRUE(copy.loadCopy().ok());  // the store is read once: no copy yet
    copy.record(HeldCopy::head(3), key);
    store->waitForWrites(1);  // the writer holds head 3 and is writing it

    auto marked = std::async(std::launch::async, [&] { return copy.markReplacing(); });
    // markReplacing waits for the store; it is given the time to look at the copy first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    store->open();
    ASSERT_TRUE(marked.get());

    auto kept = ChainHeadCopy{keys, "/nowhere/books.sqlite"}.loadCopy();
    ASSERT_TRUE(kept && kept->has_value());
    EXPECT_EQ((*kept)->head, HeldCopy::head(3));
    EXPECT_TRUE((*kept)->replacing) << "the copy in the store must take the new books as sound";
}

}  // namespace
}  // namespace vorstel
