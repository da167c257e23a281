/*
 * Exercises the key store against in-memory secrets: a master key is made on first use, saved
 * under the account "master." plus the key id, and turned into one key per purpose with HKDF. The
 * tests look at both sides, comparing what a call returns with the bytes that reached the secret
 * store, because a key that was returned but not stored would be lost at the next start. A wrapper
 * around the in-memory store adds call counts, slow reads and refused writes for the cases a plain
 * store cannot show. The last tests cover named items, error equality and the process-wide shared
 * instance.
 */
#include "ledger/LocalKeyStore.h"

#include "kit/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Purpose = LocalKeyStore::Purpose;

// Tests seed and look up entries under this service name directly, so it has to equal the one the
// key store uses. Otherwise a seeded master key would not be found and a new one would be made
// beside it.
constexpr std::string_view kService = "com.vorstel.local-security";
// Passed to setFailing, and expected back unchanged inside LocalKeyError::secretStore.
constexpr int kLocked = -25308;

// An in-memory store that counts calls, can make reads slow (to widen races) and can refuse writes
// while reads still work.
class WatchedSecretStore final : public SecretStore {
public:
    // The pause comes before the inner read, so several first uses that are not serialised would
    // all wait here and then all find nothing stored.
    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override {
        reads++;
        if (slowReads) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return inner.read(service, account);
    }
    // The count goes up before the refusal, so writes means attempts, not stored values.
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> bytes) override {
        writes++;
        if (failingWrites) return makeFailure(SecretStoreError{*failingWrites, "refused"});
        return inner.write(service, account, bytes);
    }
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override {
        return inner.remove(service, account);
    }

    // Public so that a test can seed or inspect the secrets without moving the counters: a value
    // put in through inner leaves writes at 0.
    InMemorySecretStore inner;
    // Atomic because the concurrency test calls the store from several threads. failingWrites is a
    // plain optional, so set it only while no other thread is using the store.
    std::atomic<int> reads = 0;
    std::atomic<int> writes = 0;
    std::atomic<bool> slowReads = false;
    std::optional<int> failingWrites;
};

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes keyBytes(const crypto::SymmetricKey& key) { return Bytes(key.begin(), key.end()); }

// Goes round the key store and looks in a snapshot of the raw entries, so a value held only in the
// key store's memory does not show up here. An absent account gives nullopt, which differs from an
// entry holding zero bytes.
std::optional<Bytes> storedValue(const InMemorySecretStore& store, std::string_view account) {
    auto all = store.allValues();
    auto found = all.find({std::string(kService), std::string(account)});
    if (found == all.end()) return std::nullopt;
    return found->second;
}

// ---- Master and purpose keys ------------------------------------------------------------------

TEST(LocalKeyStore, FirstDerivationCreatesOneMasterKeyAndLaterCallsReuseIt) {
    auto store = std::make_shared<WatchedSecretStore>();
    LocalKeyStore keys(store);

    // The store is empty, so this one call has to make a master key, save it and derive from it.
    auto first = keys.derivedKey(Purpose::ledger, "mk1");
    ASSERT_TRUE(first.ok()) << first.error();
    auto all = store->inner.allValues();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->first, InMemorySecretStore::Key(std::string(kService), "master.mk1"));
    EXPECT_EQ(all.begin()->second.size(), 32u);
    EXPECT_EQ(store->writes, 1);

    auto second = keys.derivedKey(Purpose::ledger, "mk1");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, *first);
    // masterKey returns the stored bytes themselves, while derivedKey returns the HKDF output;
    // only the former can be compared with the entry directly.
    auto master = keys.masterKey("mk1");
    ASSERT_TRUE(master.ok());
    EXPECT_EQ(keyBytes(*master), all.begin()->second);
    EXPECT_EQ(store->writes, 1);

    // A second key store over the same secrets (the next start of the app) finds the same key.
    LocalKeyStore restarted(store);
    // This instance has nothing in memory yet, so an equal key with the write count still at 1
    // shows that the master key was read back from the store.
    auto again = restarted.derivedKey(Purpose::ledger, "mk1");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(store->writes, 1);
}

// The purpose keys are part of the books' format: the journal chain and every backup depend on
// them. These values were computed outside this code base from RFC 5869 HKDF-SHA256 with the
// master key 00 01 ... 1f, an empty salt and each purpose's info text.
TEST(LocalKeyStore, PurposeKeysAreHkdfOfTheStoredMasterKeyAndNeverChange) {
    auto store = std::make_shared<InMemorySecretStore>();
    Bytes master(32);
    for (std::size_t i = 0; i < master.size(); ++i) master[i] = static_cast<std::uint8_t>(i);
    // Seeded before the first derivation, so the key store adopts these bytes instead of making a
    // random master key that no fixed value could match.
    ASSERT_TRUE(store->write(kService, "master.mk1", master).ok());
    LocalKeyStore keys(store);

    struct Case {
        Purpose purpose;
        std::string_view info;
        std::string_view key;
    };
    const Case cases[] = {
        {Purpose::database, "vorstel.local-key.database.v1",
         "91f4d63343d9b776125ee97912c03ee0310e8d758edc719e56fce7351adef502"},
        {Purpose::backup, "vorstel.local-key.backup.v1",
         "1e503d5a8be69538519b0a2aace35afbfc180d1d4910671518052886b76bce89"},
        {Purpose::ledger, "vorstel.local-key.ledger.v1",
         "c94688ca4ed4cbe5ba9541825c747ff1e6f49f0b118ceeedee7682603f96cb30"},
    };
    for (const auto& c : cases) {
        // The raw value of a purpose is its HKDF info text. Editing that string therefore changes
        // the derived key, even if the enum case keeps its name.
        EXPECT_EQ(rawValue(c.purpose), c.info);
        auto derived = keys.derivedKey(c.purpose, "mk1");
        ASSERT_TRUE(derived.ok()) << c.info << ": " << derived.error();
        EXPECT_EQ(crypto::hexText(*derived), c.key) << c.info;
        // Repeats the derivation without the key store. If the fixed value above fails while this
        // check passes, the change lies in the HKDF code or the info text, not in how the key
        // store picks its master key.
        auto direct = crypto::hkdfSha256Key(master, {}, crypto::bytesOf(c.info));
        ASSERT_TRUE(direct.ok());
        EXPECT_EQ(*derived, *direct) << c.info;
    }
    EXPECT_EQ(storedValue(*store, "master.mk1"), master);
}

// Raw values are matched whole: the short name, another letter case and a trailing space each give
// nullopt, so a near miss is never taken for a purpose.
TEST(LocalKeyStore, PurposeReadsOnlyItsExactRawValue) {
    struct Case {
        std::string_view raw;
        std::optional<Purpose> purpose;
    };
    const Case cases[] = {
        {"vorstel.local-key.database.v1", Purpose::database},
        {"vorstel.local-key.backup.v1", Purpose::backup},
        {"vorstel.local-key.ledger.v1", Purpose::ledger},
        {"ledger", std::nullopt},
        {"VORSTEL.LOCAL-KEY.LEDGER.V1", std::nullopt},
        {"vorstel.local-key.ledger.v1 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(enumFromRaw<Purpose>(c.raw), c.purpose) << '"' << c.raw << '"';
}

// The key id is part of the account name, so mk1 and mk2 lead to two entries and the same purpose
// gets unrelated keys under them.
TEST(LocalKeyStore, KeyIdsHaveIndependentMasterKeys) {
    auto store = std::make_shared<InMemorySecretStore>();
    LocalKeyStore keys(store);
    auto first = keys.derivedKey(Purpose::backup, "mk1");
    auto second = keys.derivedKey(Purpose::backup, "mk2");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(*first, *second);
    EXPECT_EQ(store->allValues().size(), 2u);
    EXPECT_TRUE(storedValue(*store, "master.mk2").has_value());
}

TEST(LocalKeyStore, AFailingStoreGivesSecretStoreStatusAndNothingIsKeptUntilItWorks) {
    auto store = std::make_shared<InMemorySecretStore>();
    // Reads fail as well here. A failed read must not be taken for "no key yet", or a fresh master
    // key could replace one that is merely out of reach.
    store->setFailing(kLocked);
    LocalKeyStore keys(store);

    auto derived = keys.derivedKey(Purpose::ledger, "mk1");
    ASSERT_FALSE(derived.ok());
    EXPECT_EQ(derived.error(), LocalKeyError::secretStore(kLocked));
    auto master = keys.masterKey("mk1");
    ASSERT_FALSE(master.ok());
    EXPECT_EQ(master.error(), LocalKeyError::secretStore(kLocked));

    store->setFailing(std::nullopt);
    // The two failed calls left nothing behind, so the derivation below starts as a true first
    // use.
    EXPECT_TRUE(store->allValues().empty());
    auto later = keys.derivedKey(Purpose::ledger, "mk1");
    ASSERT_TRUE(later.ok()) << later.error();
    ASSERT_TRUE(storedValue(*store, "master.mk1").has_value());

    // Once known, the keys stay available to this process when the store locks again.
    store->setFailing(kLocked);
    // The store refuses reads at this point, so an equal key can only come from the instance's
    // memory.
    auto whileLocked = keys.derivedKey(Purpose::ledger, "mk1");
    ASSERT_TRUE(whileLocked.ok());
    EXPECT_EQ(*whileLocked, *later);
}

TEST(LocalKeyStore, ANewKeyThatCannotBeStoredIsDropped) {
    auto store = std::make_shared<WatchedSecretStore>();
    // Only writes are refused. The read still answers that there is no entry, which takes the key
    // store as far as making a key and trying to save it.
    store->failingWrites = -36;
    LocalKeyStore keys(store);

    auto refused = keys.derivedKey(Purpose::backup, "mk1");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), LocalKeyError::secretStore(-36));
    EXPECT_TRUE(store->inner.allValues().empty());

    // The dropped key must not come back from memory: the next try makes and stores a key, and what
    // it returns is what was stored.
    store->failingWrites.reset();
    auto master = keys.masterKey("mk1");
    ASSERT_TRUE(master.ok()) << master.error();
    EXPECT_EQ(storedValue(store->inner, "master.mk1"), keyBytes(*master));
    // One refused attempt plus one that succeeded.
    EXPECT_EQ(store->writes, 2);
}

TEST(LocalKeyStore, AStoredMasterKeyOfAnotherLengthIsRefusedAndLeftAlone) {
    // 31 and 33 sit on either side of the required 32 bytes. Length 0 shows that an empty entry
    // counts as a bad key, not as an absent one that may be created.
    for (std::size_t length : {std::size_t{0}, std::size_t{16}, std::size_t{31}, std::size_t{33}, std::size_t{64}}) {
        auto store = std::make_shared<WatchedSecretStore>();
        const Bytes odd(length, 0x5A);
        // Written through inner, so the check for 0 writes further down counts only what the key
        // store itself does.
        ASSERT_TRUE(store->inner.write(kService, "master.mk1", odd).ok());
        LocalKeyStore keys(store);

        auto derived = keys.derivedKey(Purpose::ledger, "mk1");
        ASSERT_FALSE(derived.ok()) << length;
        EXPECT_EQ(derived.error(), LocalKeyError::invalidMasterKey(length));
        EXPECT_NE(derived.error().description().find(std::to_string(length) + " bytes"), std::string::npos)
            << derived.error();
        auto master = keys.masterKey("mk1");
        ASSERT_FALSE(master.ok()) << length;
        EXPECT_EQ(master.error(), LocalKeyError::invalidMasterKey(length));

        EXPECT_EQ(store->writes, 0) << length;
        // The odd bytes must survive, since replacing them would destroy the only copy of whatever
        // was stored.
        EXPECT_EQ(storedValue(store->inner, "master.mk1"), odd) << length;
    }
}

// Two first uses at once used to be able to make two master keys; the books were then chained
// under one and checked under the other, and failed their check for ever.
TEST(LocalKeyStore, ConcurrentFirstUsesMakeOneMasterKey) {
    auto store = std::make_shared<WatchedSecretStore>();
    // Without the pause the first thread could finish before the others have read, and the test
    // would pass even with no locking.
    store->slowReads = true;
    LocalKeyStore keys(store);

    constexpr int kThreads = 8;
    std::vector<crypto::SymmetricKey> results(kThreads);
    std::vector<bool> succeeded(kThreads, false);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Even threads ask for the purpose key and odd ones for the master key, so both entry
            // points compete to create the same entry.
            auto key = (i % 2 == 0) ? keys.derivedKey(Purpose::ledger, "mk1") : keys.masterKey("mk1");
            if (key.ok()) {
                results[i] = *key;
                succeeded[i] = true;
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(store->writes, 1);
    auto stored = storedValue(store->inner, "master.mk1");
    ASSERT_TRUE(stored.has_value());
    // Expected values come from the stored bytes, not from one of the threads, so threads that
    // agreed on a key that was never saved would still fail.
    auto expectedLedger = crypto::hkdfSha256Key(*stored, {}, crypto::bytesOf(rawValue(Purpose::ledger)));
    ASSERT_TRUE(expectedLedger.ok());
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_TRUE(succeeded[i]) << i;
        if (i % 2 == 0) {
            EXPECT_EQ(results[i], *expectedLedger) << i;
        } else {
            EXPECT_EQ(keyBytes(results[i]), *stored) << i;
        }
    }
}

// ---- Secret-store items -----------------------------------------------------------------------

TEST(LocalKeyStore, ItemsMapStoreFailuresAndKeepTheirContents) {
    auto store = std::make_shared<InMemorySecretStore>();
    LocalKeyStore keys(store);
    ASSERT_TRUE(keys.writeItem(textBytes("1234"), "applock.pin").ok());
    const auto before = store->allValues();

    store->setFailing(kLocked);
    auto read = keys.readItem("applock.pin");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), LocalKeyError::secretStore(kLocked));
    // A different value from the stored one, so a write that took effect despite its error would
    // show in the comparison with the snapshot.
    auto written = keys.writeItem(textBytes("9999"), "applock.pin");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), LocalKeyError::secretStore(kLocked));
    auto deleted = keys.deleteItem("applock.pin");
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error(), LocalKeyError::secretStore(kLocked));
    EXPECT_EQ(store->allValues(), before);

    store->setFailing(std::nullopt);
    auto kept = keys.readItem("applock.pin");
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(*kept, textBytes("1234"));
}

// Absence is not an error for items: reading gives a successful result without a value, and
// deleting succeeds.
TEST(LocalKeyStore, MissingItemsReadAsNothingAndDeleteFine) {
    auto store = std::make_shared<InMemorySecretStore>();
    LocalKeyStore keys(store);

    auto missing = keys.readItem("recovery.wrap");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());
    EXPECT_TRUE(keys.deleteItem("recovery.wrap").ok());

    ASSERT_TRUE(keys.writeItem(textBytes("first"), "applock.pin").ok());
    ASSERT_TRUE(keys.writeItem(textBytes("second"), "applock.pin").ok());
    EXPECT_EQ(storedValue(*store, "applock.pin"), textBytes("second"));
    ASSERT_TRUE(keys.deleteItem("applock.pin").ok());
    // Being fully empty also shows that item calls do not create a master key as a side effect.
    EXPECT_TRUE(store->allValues().empty());
}

TEST(LocalKeyStore, ErrorsCompareCaseByCase) {
    EXPECT_EQ(LocalKeyError::secretStore(-25308), LocalKeyError::secretStore(-25308));
    EXPECT_NE(LocalKeyError::secretStore(-25308), LocalKeyError::secretStore(-25300));
    // The kind of error is compared as well as the number, so a status of 0 does not pass for a
    // missing key.
    EXPECT_NE(LocalKeyError::secretStore(0), LocalKeyError::missing());
    EXPECT_EQ(LocalKeyError::missing(), LocalKeyError::missing());
    // The conversion keeps the status and drops the message, so two failures that differ only in
    // their text compare equal.
    EXPECT_EQ(LocalKeyError::from(SecretStoreError{-36, "disk"}), LocalKeyError::secretStore(-36));
}

TEST(LocalKeyStore, SharedInstanceUsesTheConfiguredStore) {
    auto firstStore = std::make_shared<InMemorySecretStore>();
    // The shared instance is process-wide and outlives this test, so a test that relies on it has
    // to configure its own store first.
    LocalKeyStore::configureShared(firstStore);
    auto shared = LocalKeyStore::shared();
    EXPECT_EQ(LocalKeyStore::shared(), shared);
    auto key = shared->derivedKey(Purpose::ledger, LocalKeyStore::currentKeyId);
    ASSERT_TRUE(key.ok()) << key.error();
    EXPECT_TRUE(storedValue(*firstStore, "master.mk1").has_value());

    auto secondStore = std::make_shared<InMemorySecretStore>();
    LocalKeyStore::configureShared(secondStore);
    // Configuring again swaps in a new instance instead of redirecting the old one, so keys
    // remembered from the first store cannot leak into the second.
    EXPECT_NE(LocalKeyStore::shared(), shared);
    EXPECT_EQ(&LocalKeyStore::shared()->store(), secondStore.get());
    // A holder of the earlier instance keeps working with it.
    EXPECT_EQ(&shared->store(), firstStore.get());
}

}  // namespace
}  // namespace vorstel
