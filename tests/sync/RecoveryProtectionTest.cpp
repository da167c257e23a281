/*
 * Follows a recovery wrap through its life: prepare makes a key and a wrap, commit stores the
 * wrap, disable removes it. An in-memory secret store sits beneath LocalKeyStore and
 * RecoveryProtection, and the tests keep a handle on it so they can look at the stored item
 * directly, plant bad ones or make the store fail. Preparing leaves recovery off until commit
 * succeeds. Whether recovery is on and whether a usable wrap can be read are separate answers, and
 * they differ when the stored item is damaged.
 */
#include "sync/RecoveryProtection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Purpose = LocalKeyStore::Purpose;

// Items are found by service and account together. This must be the service LocalKeyStore uses, or
// planted items would go unseen and lookups would find nothing.
constexpr std::string_view kService = "com.vorstel.local-security";
// Given to the store as its failure status and expected back unchanged inside each LocalKeyError.
constexpr int kLocked = -25308;

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Reads the store itself rather than asking RecoveryProtection, so a fault in the code under test
// cannot hide what was really stored.
std::optional<Bytes> storedValue(const InMemorySecretStore& store, std::string_view account) {
    auto all = store.allValues();
    auto found = all.find({std::string(kService), std::string(account)});
    if (found == all.end()) return std::nullopt;
    return found->second;
}

void expectRecoveryKeyShape(const std::string& key) {
    // Thirteen groups of four symbols and twelve hyphens: 52 + 12 = 64.
    ASSERT_EQ(key.size(), 64u) << key;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Positions 4, 9, 14 and so on to 59 are hyphens; the last group fills 60 to 63.
        if (i % 5 == 4) {
            EXPECT_EQ(key[i], '-') << key;
        } else {
            EXPECT_NE(EncryptedBackup::recoveryAlphabet.find(key[i]), std::string_view::npos) << key;
        }
    }
}

// Wraps made with few rounds, so the tests that only store and read wraps stay quick.
EncryptedBackup::Wrap quickRecoveryWrap(std::string_view recoveryKey = "AAAA-BBBB") {
    crypto::SymmetricKey backupKey{};
    // An arbitrary key, not the one the tested store would derive. Commit accepts such wraps, so
    // it checks their form and not whose key they hold.
    backupKey.fill(0x42);
    auto wrap = EncryptedBackup::makeRecoveryWrap(recoveryKey, backupKey, "mk1", 1000);
    EXPECT_TRUE(wrap.ok());
    return *wrap;
}

TEST(RecoveryProtection, PrepareMakesANewKeyAndWrapEachTimeAndStoresNothing) {
    auto store = std::make_shared<InMemorySecretStore>();
    auto keys = std::make_shared<LocalKeyStore>(store);
    RecoveryProtection recovery(keys);

    auto first = recovery.prepare();
    auto second = recovery.prepare();
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    expectRecoveryKeyShape(first->recoveryKey);
    expectRecoveryKeyShape(second->recoveryKey);
    // Both the key and the salt must be new, so an abandoned prepare has nothing in common with
    // the next one.
    EXPECT_NE(first->recoveryKey, second->recoveryKey);
    EXPECT_NE(first->wrap.salt, second->wrap.salt);

    const auto& wrap = first->wrap;
    EXPECT_EQ(wrap.kind, "recovery");
    EXPECT_EQ(wrap.keyId, std::optional<std::string>("mk1"));
    EXPECT_EQ(wrap.kdf, std::optional<std::string>("PBKDF2-HMAC-SHA256"));
    EXPECT_EQ(wrap.iterations, std::optional<std::int64_t>(600000));
    ASSERT_TRUE(wrap.salt.has_value());
    EXPECT_EQ(wrap.salt->size(), 16u);

    // Only the master key made for the derivation is stored; recovery stays off.
    auto all = store->allValues();
    // Two calls to prepare leave one item, so the second reused the first's master key. Map keys
    // are pairs of service and account, hence the second member below.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->first.second, "master.mk1");
    EXPECT_FALSE(recovery.isEnabled());
    EXPECT_FALSE(recovery.currentWrap().has_value());

    // The wrap really holds this device's backup key, and opens with the key the person writes down.
    auto backupKey = keys->derivedKey(Purpose::backup, "mk1");
    // Derived again from the master key that prepare left in the store. Equality shows that the
    // wrap holds the device's real backup key and not one made up for the occasion.
    ASSERT_TRUE(backupKey.ok());
    auto opened = EncryptedBackup::openRecoveryWrap(wrap, first->recoveryKey, "mk1");
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(*opened, *backupKey);
}

TEST(RecoveryProtection, CommitStoresTheWrapAndDisableRemovesIt) {
    auto store = std::make_shared<InMemorySecretStore>();
    RecoveryProtection recovery(std::make_shared<LocalKeyStore>(store));
    const auto first = quickRecoveryWrap("AAAA-BBBB");
    const auto second = quickRecoveryWrap("CCCC-DDDD");

    ASSERT_TRUE(recovery.commit(first).ok());
    EXPECT_TRUE(recovery.isEnabled());
    EXPECT_EQ(recovery.currentWrap(), first);

    // The item is the wrap's JSON text, its keys the field names and its bytes base64 text.
    auto stored = storedValue(*store, "recovery.wrap");
    ASSERT_TRUE(stored.has_value());
    auto document = nlohmann::json::parse(std::string(stored->begin(), stored->end()));
    EXPECT_EQ(document["kind"], "recovery");
    EXPECT_EQ(document["keyId"], "mk1");
    EXPECT_EQ(document["kdf"], "PBKDF2-HMAC-SHA256");
    EXPECT_EQ(document["iterations"], 1000);
    EXPECT_TRUE(document["salt"].is_string());
    EXPECT_TRUE(document["nonce"].is_string());

    // A second commit replaces the first wrap; no disable is needed in between.
    ASSERT_TRUE(recovery.commit(second).ok());
    EXPECT_EQ(recovery.currentWrap(), second);

    ASSERT_TRUE(recovery.disable().ok());
    EXPECT_FALSE(recovery.isEnabled());
    EXPECT_FALSE(recovery.currentWrap().has_value());
    // Disabling twice succeeds, so callers need not check first whether recovery is on.
    EXPECT_TRUE(recovery.disable().ok());
    // Nothing else is left either: storing and removing a wrap created no master key.
    EXPECT_TRUE(store->allValues().empty());
}

TEST(RecoveryProtection, AStoredItemThatIsNotAWrapReadsAsOnButGivesNoWrap) {
    struct Case {
        const char* name;
        std::string_view item;
        std::string_view reasonMentions;
    };
    const Case cases[] = {
        {"not JSON", "recovery key: ABCD", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"not an object", "[1, 2]", "expected an object"},
        {"no nonce", R"({"kind":"recovery","ciphertext":"AAAA","tag":"AAAA"})", "EncryptedBackup.Wrap.nonce"},
        {"bytes not base64", R"({"kind":"recovery","nonce":"%%%","ciphertext":"AAAA","tag":"AAAA"})",
         "EncryptedBackup.Wrap.nonce"},
        {"iterations as text",
         R"({"kind":"recovery","iterations":"600000","nonce":"AAAA","ciphertext":"AAAA","tag":"AAAA"})",
         "EncryptedBackup.Wrap.iterations"},
    };
    for (const auto& c : cases) {
        auto store = std::make_shared<InMemorySecretStore>();
        // Planted straight into the store, because commit refuses wraps that are not usable.
        ASSERT_TRUE(store->write(kService, "recovery.wrap", textBytes(c.item)).ok());
        RecoveryProtection recovery(std::make_shared<LocalKeyStore>(store));

        // Being on depends on the item being there, not on its being readable, so a damaged wrap
        // is not mistaken for recovery switched off.
        EXPECT_TRUE(recovery.isEnabled()) << c.name;
        EXPECT_FALSE(recovery.currentWrap().has_value()) << c.name;
        auto stored = recovery.storedWrap();
        ASSERT_FALSE(stored.ok()) << c.name;
        EXPECT_EQ(stored.error().kind, LocalKeyError::Kind::invalidRecoveryWrap) << c.name;
        EXPECT_NE(stored.error().reason.find(c.reasonMentions), std::string::npos)
            << c.name << ": " << stored.error().reason;
        // Reading must leave the damaged item as it was, neither deleting nor rewriting it.
        EXPECT_EQ(storedValue(*store, "recovery.wrap"), textBytes(c.item)) << c.name;
    }
}

TEST(RecoveryProtection, CommitRefusesAWrapThatCouldNeverOpenAndKeepsTheStoredOne) {
    auto store = std::make_shared<InMemorySecretStore>();
    RecoveryProtection recovery(std::make_shared<LocalKeyStore>(store));
    const auto good = quickRecoveryWrap();
    ASSERT_TRUE(recovery.commit(good).ok());
    const auto storedBefore = storedValue(*store, "recovery.wrap");

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(EncryptedBackup::Wrap&);
    };
    // One defect per row, each on a wrap that is otherwise good. The good one has just 1,000
    // rounds, so a low count is no reason for refusal, but zero is.
    const Case cases[] = {
        {"device wrap", [](EncryptedBackup::Wrap& w) { w.kind = "device"; }},
        {"no salt", [](EncryptedBackup::Wrap& w) { w.salt.reset(); }},
        {"no iteration count", [](EncryptedBackup::Wrap& w) { w.iterations.reset(); }},
        {"zero iterations", [](EncryptedBackup::Wrap& w) { w.iterations = 0; }},
        {"short nonce", [](EncryptedBackup::Wrap& w) { w.nonce.pop_back(); }},
        {"no tag", [](EncryptedBackup::Wrap& w) { w.tag.clear(); }},
    };
    for (const auto& c : cases) {
        auto bad = good;
        c.change(bad);
        auto committed = recovery.commit(bad);
        ASSERT_FALSE(committed.ok()) << c.name;
        EXPECT_EQ(committed.error().kind, LocalKeyError::Kind::invalidRecoveryWrap) << c.name;
        // The check comes before the write, so a refused wrap cannot cost the user the working
        // one.
        EXPECT_EQ(storedValue(*store, "recovery.wrap"), storedBefore) << c.name;
    }
}

TEST(RecoveryProtection, AFailingStoreFailsEveryChangeAndReadsAsOff) {
    auto store = std::make_shared<InMemorySecretStore>();
    RecoveryProtection recovery(std::make_shared<LocalKeyStore>(store));
    ASSERT_TRUE(recovery.commit(quickRecoveryWrap()).ok());
    // Taken while the store still works, for the comparison at the end.
    const auto before = store->allValues();
    store->setFailing(kLocked);

    auto prepared = recovery.prepare();
    ASSERT_FALSE(prepared.ok());
    // Prepare stores no wrap, yet it fails as well, since it needs the master key from the store.
    EXPECT_EQ(prepared.error(), LocalKeyError::secretStore(kLocked));
    auto committed = recovery.commit(quickRecoveryWrap("CCCC"));
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.error(), LocalKeyError::secretStore(kLocked));
    auto disabled = recovery.disable();
    ASSERT_FALSE(disabled.ok());
    EXPECT_EQ(disabled.error(), LocalKeyError::secretStore(kLocked));
    // Reads as off although the wrap is still stored, so this answer alone does not prove that
    // there is no wrap.
    EXPECT_FALSE(recovery.isEnabled());
    EXPECT_FALSE(recovery.currentWrap().has_value());

    store->setFailing(std::nullopt);
    // With the store working again its content is unchanged, so the failed commit and disable left
    // nothing half done.
    EXPECT_EQ(store->allValues(), before);
}

}  // namespace
}  // namespace vorstel
