// The copy of the chain's head reaching the secret store without anyone waiting for it: heads
// handed over one after the other, and a head handed over once the writer has gone to sleep.

#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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

}  // namespace
}  // namespace vorstel
