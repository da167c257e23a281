/*
 * Exercises the sync key's life in a secret store, the boxes sealed with it, and the JSON envelope
 * that carries them. A SyncCrypto is built over an InMemorySecretStore, enrollKey puts a key
 * there, and seal and open then depend on what the store returns. Errors are compared as whole
 * SyncCryptoError values, and some also by the text shown to the user. The order matters: before
 * enrolment, sealing and opening fail with keyMissing.
 */
#include "sync/SyncCrypto.h"

#include "kit/JsonCoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace vorstel::testing {
namespace {

using Kind = SyncCryptoError::Kind;

// Bytes 0x00 to 0x1f, the key for which the expected digest below was worked out.
crypto::SymmetricKey countingKey() {
    crypto::SymmetricKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
    return key;
}

TEST(SyncCrypto, WithoutAKeyNothingSealsAndEnrollingMakesOneKeyOnce) {
    InMemorySecretStore secrets;
    SyncCrypto crypto(secrets);
    EXPECT_EQ(crypto.existingKeyId(), std::nullopt);
    const crypto::Bytes plain{1, 2, 3};
    ASSERT_FALSE(crypto.seal(plain).ok());
    EXPECT_EQ(crypto.seal(plain).error(), SyncCryptoError::of(Kind::keyMissing));
    // 40 bytes is longer than the 28-byte minimum of a box, so the input is not refused for its
    // length and the missing key is what gets reported.
    EXPECT_EQ(crypto.open(crypto::Bytes(40, 0)).error(), SyncCryptoError::of(Kind::keyMissing));
    EXPECT_EQ(SyncCryptoError::of(Kind::keyMissing).description(),
              "This computer doesn't have the sync key for these books. Cloud copies open only on the computer that "
              "made them.");

    auto first = crypto.enrollKey();
    ASSERT_TRUE(first.ok());
    // read gives a result holding an optional, so a failing store and an absent entry stay
    // distinct. The two names are the place where enrolled keys are looked up again; changing
    // either would make existing keys unfindable.
    auto stored = secrets.read("com.vorstel.sync", "com.vorstel.sync-key").value();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, crypto::Bytes(first.value().begin(), first.value().end())) << "only the raw key bytes";
    auto second = crypto.enrollKey();
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), first.value()) << "a second enrolment returns the first key";
    // The id was nullopt before enrolment and is now derived from the stored key.
    EXPECT_EQ(crypto.existingKeyId(), SyncCrypto::fingerprint(first.value()));
}

TEST(SyncCrypto, TheKeyIdIsTheLabelledDigestOfTheKey) {
    // SHA-256 of "vorstel.sync-key-id.v1" followed by the bytes 0x00..0x1f, worked out separately.
    EXPECT_EQ(SyncCrypto::fingerprint(countingKey()),
              "a761bb896d56faa9d6624bc2067da47790d95ffa5f25ff78b1bef7407288f5ba");
    crypto::SymmetricKey other = countingKey();
    // Flips one bit of the last byte, 0x1f to 0x1e, so a digest that left out the end of the key
    // would be noticed.
    other[31] ^= 1;
    EXPECT_NE(SyncCrypto::fingerprint(other), SyncCrypto::fingerprint(countingKey()));
}

TEST(SyncCrypto, SealedBoxesAreTwentyEightBytesLongerAndFreshEachTime) {
    InMemorySecretStore secrets;
    SyncCrypto crypto(secrets);
    ASSERT_TRUE(crypto.enrollKey().ok());
    auto empty = crypto.seal({});
    ASSERT_TRUE(empty.ok());
    // AES-GCM adds a 12-byte nonce and a 16-byte tag and does not pad, so an empty text still
    // makes a box of 28 bytes.
    EXPECT_EQ(empty.value().size(), 28u);
    auto opened = crypto.open(empty.value());
    ASSERT_TRUE(opened.ok());
    EXPECT_TRUE(opened.value().empty());

    const std::string text = "{\"transactions\":[]}";
    auto a = crypto.seal(crypto::bytesOf(text));
    auto b = crypto.seal(crypto::bytesOf(text));
    ASSERT_TRUE(a.ok() && b.ok());
    // The text has 19 characters, which gives a box of 47 bytes.
    EXPECT_EQ(a.value().size(), text.size() + 28);
    EXPECT_NE(a.value(), b.value()) << "a fresh nonce per seal";
    EXPECT_EQ(crypto.open(b.value()).value(), crypto::Bytes(text.begin(), text.end()));
}

TEST(SyncCrypto, EveryBoxThatDoesNotOpenIsTheWrongKey) {
    InMemorySecretStore secrets;
    SyncCrypto crypto(secrets);
    ASSERT_TRUE(crypto.enrollKey().ok());
    const crypto::Bytes box = crypto.seal(crypto::bytesOf("books")).value();
    // sealWith takes the key directly, so this box is well formed and differs from the others only
    // in the key behind it.
    const crypto::Bytes otherKeysBox = SyncCrypto::sealWith(countingKey(), crypto::bytesOf("books")).value();

    struct Case {
        const char* name;
        crypto::Bytes bytes;
    };
    // 27 bytes is one short of the smallest possible box. It gets the same error as a box from
    // another key, so callers have a single case to handle.
    std::vector<Case> cases{{"another key", otherKeysBox}, {"27 bytes", crypto::Bytes(box.begin(), box.begin() + 27)}};
    // "books" seals to 33 bytes, so the flips land at 0, 11, 12, 16 and 32: both ends of a leading
    // 12-byte nonce, of the 5 sealed bytes, and the end of a 16-byte tag.
    for (std::size_t at : {std::size_t{0}, std::size_t{11}, std::size_t{12}, box.size() - 17, box.size() - 1}) {
        crypto::Bytes flipped = box;
        flipped[at] ^= 0x01;
        cases.push_back({"a flipped byte", flipped});
    }
    for (const auto& c : cases) {
        auto opened = crypto.open(c.bytes);
        ASSERT_FALSE(opened.ok()) << c.name;
        EXPECT_EQ(opened.error(), SyncCryptoError::of(Kind::wrongKey)) << c.name;
    }
    EXPECT_EQ(SyncCryptoError::of(Kind::wrongKey).description(),
              "This backup was sealed with a different sync key and cannot be read on this computer.");
}

TEST(SyncCrypto, AFailingSecretStoreIsReportedWithItsStatus) {
    InMemorySecretStore secrets;
    SyncCrypto crypto(secrets);
    ASSERT_TRUE(crypto.enrollKey().ok());
    // The store starts failing only after a successful enrolment. That seal then fails shows that
    // the key is read from the store again and not remembered by SyncCrypto.
    secrets.setFailing(-25308);
    auto sealed = crypto.seal(crypto::bytesOf("books"));
    ASSERT_FALSE(sealed.ok());
    EXPECT_EQ(sealed.error(), SyncCryptoError::failure(-25308));
    EXPECT_EQ(sealed.error().description(), "Sync key could not be read from the keyring (status -25308).");
    // An optional has no room for a status, so a caller that must tell a failing store from a
    // missing key has to look at the error of seal, open or enrollKey.
    EXPECT_EQ(crypto.existingKeyId(), std::nullopt) << "a failed read counts as no key";
    // Enrolling reports the failure and does not make a new key, which could not open boxes sealed
    // with the first.
    EXPECT_EQ(crypto.enrollKey().error(), SyncCryptoError::failure(-25308));
}

TEST(SyncCrypto, AStoredValueThatIsNotAKeyNeverReachesTheCipherAndIsNotReplaced) {
    InMemorySecretStore secrets;
    // 16 bytes is half the length of a key. Such a value counts as a decode error, not as
    // keyMissing, which would invite a fresh enrolment.
    const crypto::Bytes shortValue(16, 7);
    ASSERT_TRUE(secrets.write("com.vorstel.sync", "com.vorstel.sync-key", shortValue).ok());
    SyncCrypto crypto(secrets);
    EXPECT_EQ(crypto.seal(crypto::bytesOf("books")).error(), SyncCryptoError::failure(kSecretStoreDecodeError));
    EXPECT_EQ(crypto.open(crypto::Bytes(40, 0)).error(), SyncCryptoError::failure(kSecretStoreDecodeError));
    EXPECT_EQ(crypto.existingKeyId(), std::nullopt);
    EXPECT_FALSE(crypto.enrollKey().ok());
    EXPECT_EQ(secrets.read("com.vorstel.sync", "com.vorstel.sync-key").value(), shortValue)
        << "enrolment never overwrites what the store holds";
}

TEST(SyncCrypto, TheEnvelopeHasExactlyTheNineKeys) {
    // encryption and appVersion are not set here, so the values checked below are the envelope's
    // own defaults.
    EncryptedSyncEnvelope envelope{.businessId = Uuid::parse("5b1d1c1e-aaaa-4000-8000-000000000001").value(),
                                   .userId = Uuid::random(),
                                   .ciphertext = {0xde, 0xad, 0xbe, 0xef},
                                   .clientTimestamp = Date::fromReferenceSeconds(800'000'000.25),
                                   .deviceId = "DEVICE",
                                   .knownVersion = 4,
                                   .keyId = SyncCrypto::fingerprint(countingKey())};
    const auto json = nlohmann::json::parse(envelope.encode());
    std::set<std::string> keys;
    for (const auto& item : json.items()) keys.insert(item.key());
    // Comparing whole sets fails on an extra key as well as on a missing one.
    EXPECT_EQ(keys, (std::set<std::string>{"businessId", "userId", "ciphertext", "encryption", "clientTimestamp",
                                           "appVersion", "deviceId", "knownVersion", "keyId"}));
    // The id was parsed from lower case and is written in upper case.
    EXPECT_EQ(json["businessId"], "5B1D1C1E-AAAA-4000-8000-000000000001");
    EXPECT_EQ(json["ciphertext"], "3q2+7w==");
    EXPECT_EQ(json["encryption"], "AES-GCM-256");
    // The fraction .25 is exact in binary, so the double can be compared without a tolerance.
    EXPECT_EQ(json["clientTimestamp"].get<double>(), 800'000'000.25);
    EXPECT_EQ(json["appVersion"], "1.0.0");
    EXPECT_EQ(json["knownVersion"], 4);
}

}  // namespace
}  // namespace vorstel::testing
