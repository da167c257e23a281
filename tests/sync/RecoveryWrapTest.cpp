/*
 * Checks how a backup key is sealed under a recovery key, opened again and carried as JSON. Most
 * tests seal a fixed key with makeRecoveryWrap, alter a copy of the resulting Wrap or the
 * arguments, and call openRecoveryWrap, expecting either the same key back or a particular
 * Failure. Failure::wrongKey stands for a well-formed wrap that does not authenticate,
 * Failure::corrupt for one whose fields recoveryWrapProblem refuses. The JSON tests go through
 * jsonText and fromJsonText, whose errors carry the path of the field at fault.
 */
#include "sync/EncryptedBackup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Wrap = EncryptedBackup::Wrap;
using Failure = EncryptedBackup::Failure;

// Few rounds, for every test that does not check the stored round count itself.
constexpr std::uint32_t kQuickWrapRounds = 1000;

// Fills the key with 0xA0, 0xA1 and so on, up to 0xBF for 32 bytes. Since the bytes all differ, a
// shifted or reordered result cannot compare equal.
crypto::SymmetricKey sampleBackupKey() {
    crypto::SymmetricKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0xA0 + i);
    return key;
}

// A failure is reported with EXPECT because gtest's fatal ASSERT macros only compile in functions
// that return void. The key id defaults to the "mk1" that the tests pass when opening.
Wrap wrapWithFewRounds(std::string_view recoveryKey, std::string_view keyId = "mk1") {
    auto wrap = EncryptedBackup::makeRecoveryWrap(recoveryKey, sampleBackupKey(), keyId, kQuickWrapRounds);
    EXPECT_TRUE(wrap.ok()) << (wrap.ok() ? "" : wrap.error().message);
    return *wrap;
}

// ordered_json keeps members in the order they were parsed, whereas plain nlohmann::json sorts
// them, so the returned list reflects the order in the text.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// ---- Recovery keys ----------------------------------------------------------------------------

TEST(RecoveryWrap, NewRecoveryKeysAre13GroupsOf4FromTheWholeAlphabet) {
    std::set<std::string> keys;
    std::map<char, int> symbolCounts;
    for (int n = 0; n < 200; ++n) {
        std::string key = EncryptedBackup::newRecoveryKey();
        // 13 groups of 4 make 52 symbols, and the 12 hyphens between them bring the length to 64.
        ASSERT_EQ(key.size(), 64u) << key;
        for (std::size_t i = 0; i < key.size(); ++i) {
            // Hyphens sit at 4, 9 and so on up to 59. The last index is 63, and 63 % 5 is 3, so a
            // key does not end in one.
            if (i % 5 == 4) {
                ASSERT_EQ(key[i], '-') << key;
                continue;
            }
            ASSERT_NE(EncryptedBackup::recoveryAlphabet.find(key[i]), std::string_view::npos) << key;
            symbolCounts[key[i]]++;
        }
        for (char excluded : {'I', 'O', '0', '1'}) EXPECT_EQ(key.find(excluded), std::string::npos) << key;
        keys.insert(key);
    }
    // The set drops duplicates, so 200 entries mean that no key came up twice.
    EXPECT_EQ(keys.size(), 200u);
    // 10,400 symbols: each of the 32 appears about 325 times; a draw that reached only part of the
    // alphabet would leave some at zero.
    EXPECT_EQ(symbolCounts.size(), 32u);
    // With an even draw the standard deviation is about 18 around 325, so 150 is too low to be
    // reached by chance but still catches a strongly skewed draw.
    for (const auto& [symbol, count] : symbolCounts) EXPECT_GT(count, 150) << symbol;
}

// ---- Making and opening wraps -----------------------------------------------------------------

TEST(RecoveryWrap, AFullStrengthWrapRecordsItsDerivationAndOpensWithTheRecoveryKey) {
    const std::string recoveryKey = EncryptedBackup::newRecoveryKey();
    // Without a round count the default applies, so this test pays for the full derivation twice,
    // once to make the wrap and once to open it.
    auto made = EncryptedBackup::makeRecoveryWrap(recoveryKey, sampleBackupKey(), "mk1");
    ASSERT_TRUE(made.ok()) << made.error().message;
    const Wrap& wrap = *made;

    EXPECT_EQ(wrap.kind, "recovery");
    EXPECT_EQ(wrap.keyId, std::optional<std::string>("mk1"));
    EXPECT_EQ(wrap.kdf, std::optional<std::string>("PBKDF2-HMAC-SHA256"));
    EXPECT_EQ(wrap.iterations, std::optional<std::int64_t>(600000));
    ASSERT_TRUE(wrap.salt.has_value());
    EXPECT_EQ(wrap.salt->size(), 16u);
    EXPECT_EQ(wrap.nonce.size(), 12u);
    EXPECT_EQ(wrap.tag.size(), 16u);
    ASSERT_EQ(wrap.ciphertext.size(), 32u);
    const auto key = sampleBackupKey();
    // The sealed bytes are as long as the key, so the length check alone would also pass if the
    // key were stored in the clear.
    EXPECT_NE(wrap.ciphertext, Bytes(key.begin(), key.end()));
    EXPECT_EQ(EncryptedBackup::recoveryWrapProblem(wrap), std::nullopt);

    auto opened = EncryptedBackup::openRecoveryWrap(wrap, recoveryKey, "mk1");
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(*opened, sampleBackupKey());
}

TEST(RecoveryWrap, TheRecoveryKeyMayBeTypedInAnyCaseWithOrWithoutSeparators) {
    const std::string written = "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ-2345-6789-ABCD-EFGH-JKLM-NPQR-STUV";
    const Wrap wrap = wrapWithFewRounds(written);
    struct Case {
        const char* name;
        std::string typed;
        bool opens;
    };
    // Case and separators vanish before derivation, so the first four rows give the same 52
    // symbols. The next two differ from the written key only in the last symbol, W or 0 in place
    // of V. An empty key is also reported as wrongKey, not as a separate input error.
    const Case cases[] = {
        {"as written", written, true},
        {"lower case", "abcd-efgh-jklm-npqr-stuv-wxyz-2345-6789-abcd-efgh-jklm-npqr-stuv", true},
        {"without hyphens", "ABCDEFGHJKLMNPQRSTUVWXYZ23456789ABCDEFGHJKLMNPQRSTUV", true},
        {"spaces and a line break", " abcd efgh jklm npqr stuv wxyz\n2345 6789 abcd efgh jklm npqr stuv ", true},
        {"one symbol wrong", "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ-2345-6789-ABCD-EFGH-JKLM-NPQR-STUW", false},
        {"a zero stays a zero", "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ-2345-6789-ABCD-EFGH-JKLM-NPQR-STU0", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        auto opened = EncryptedBackup::openRecoveryWrap(wrap, c.typed, "mk1");
        if (c.opens) {
            ASSERT_TRUE(opened.ok()) << c.name;
            EXPECT_EQ(*opened, sampleBackupKey()) << c.name;
        } else {
            ASSERT_FALSE(opened.ok()) << c.name;
            EXPECT_EQ(opened.error(), Failure::wrongKey) << c.name;
        }
    }
}

TEST(RecoveryWrap, TheWrapKeyIsPbkdf2OfTheNormalisedKey) {
    const Bytes salt(16, 0x07);
    // Hyphen, space and tab are dropped and letters raised, so this input derives as ABCDEFGH.
    // Comparing with a direct PBKDF2 call (3 rounds, 32 bytes out) pins the normalisation:
    // changing it would lock out wraps already made.
    auto typed = EncryptedBackup::recoveryWrapKey("ab-cd ef\tgh", salt, 3);
    auto plain = crypto::pbkdf2HmacSha256(crypto::bytesOf("ABCDEFGH"), salt, 3, 32);
    ASSERT_TRUE(typed.ok() && plain.ok());
    EXPECT_EQ(Bytes(typed->begin(), typed->end()), *plain);
}

TEST(RecoveryWrap, TheKeyIdIsBoundIntoTheWrap) {
    const std::string recoveryKey = "AAAA-BBBB-CCCC";
    const Wrap wrap = wrapWithFewRounds(recoveryKey, "mk1");

    Wrap otherId = wrap;
    otherId.keyId = "mk2";
    // The caller supplies "mk1", the id the wrap was sealed under, yet that does not rescue the
    // relabelled copy: an id on the wrap itself takes precedence.
    auto relabelled = EncryptedBackup::openRecoveryWrap(otherId, recoveryKey, "mk1");
    ASSERT_FALSE(relabelled.ok());
    EXPECT_EQ(relabelled.error(), Failure::wrongKey);

    // A wrap without a key id of its own is opened under the key id the caller supplies.
    Wrap noId = wrap;
    noId.keyId.reset();
    auto underContainerId = EncryptedBackup::openRecoveryWrap(noId, recoveryKey, "mk1");
    ASSERT_TRUE(underContainerId.ok());
    EXPECT_EQ(*underContainerId, sampleBackupKey());
    // Only the supplied id differs from the call that just succeeded, so a wrap without its own id
    // still depends on the caller knowing the right one.
    auto underOtherId = EncryptedBackup::openRecoveryWrap(noId, recoveryKey, "mk2");
    ASSERT_FALSE(underOtherId.ok());
    EXPECT_EQ(underOtherId.error(), Failure::wrongKey);
}

TEST(RecoveryWrap, DamagedOrUnusableWrapsDoNotOpen) {
    const std::string recoveryKey = "AAAA-BBBB-CCCC";
    const Wrap good = wrapWithFewRounds(recoveryKey);
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. They can still use
        // kQuickWrapRounds because it is a constant at namespace scope.
        void (*change)(Wrap&);
        Failure failure;
    };
    // The first four changes leave the fields in an acceptable shape, so they surface only when
    // authentication fails, as wrongKey. The others break a rule on kind, presence, length or
    // range and give corrupt. Rounds must lie between 1 and 5,000,000, which bounds the derivation
    // work a wrap can demand.
    const Case cases[] = {
        {"sealed byte flipped", [](Wrap& w) { w.ciphertext[0] ^= 0x01; }, Failure::wrongKey},
        {"tag byte flipped", [](Wrap& w) { w.tag[15] ^= 0x01; }, Failure::wrongKey},
        {"other salt", [](Wrap& w) { (*w.salt)[0] ^= 0x01; }, Failure::wrongKey},
        {"other round count", [](Wrap& w) { w.iterations = kQuickWrapRounds + 1; }, Failure::wrongKey},
        {"kind device", [](Wrap& w) { w.kind = "device"; }, Failure::corrupt},
        {"no salt", [](Wrap& w) { w.salt.reset(); }, Failure::corrupt},
        {"empty salt", [](Wrap& w) { w.salt = Bytes{}; }, Failure::corrupt},
        {"no round count", [](Wrap& w) { w.iterations.reset(); }, Failure::corrupt},
        {"zero rounds", [](Wrap& w) { w.iterations = 0; }, Failure::corrupt},
        {"negative rounds", [](Wrap& w) { w.iterations = -1; }, Failure::corrupt},
        {"rounds above the ceiling", [](Wrap& w) { w.iterations = 5'000'001; }, Failure::corrupt},
        {"nonce of 11 bytes", [](Wrap& w) { w.nonce.pop_back(); }, Failure::corrupt},
        {"tag of 15 bytes", [](Wrap& w) { w.tag.pop_back(); }, Failure::corrupt},
        {"sealed key of 31 bytes", [](Wrap& w) { w.ciphertext.pop_back(); }, Failure::corrupt},
    };
    for (const auto& c : cases) {
        // A fresh copy per row keeps the changes from piling up.
        Wrap wrap = good;
        c.change(wrap);
        auto opened = EncryptedBackup::openRecoveryWrap(wrap, recoveryKey, "mk1");
        ASSERT_FALSE(opened.ok()) << c.name;
        EXPECT_EQ(opened.error(), c.failure) << c.name;
        // recoveryWrapProblem must flag exactly the corrupt rows. It is given no recovery key, so
        // it cannot tell the wrongKey rows from a good wrap.
        EXPECT_EQ(EncryptedBackup::recoveryWrapProblem(wrap).has_value(), c.failure == Failure::corrupt) << c.name;
    }

    // The ceiling itself is allowed, and the kdf text is not looked at.
    Wrap atCeiling = good;
    // Asking recoveryWrapProblem alone avoids running five million rounds in a test.
    atCeiling.iterations = 5'000'000;
    atCeiling.kdf = "something else";
    EXPECT_EQ(EncryptedBackup::recoveryWrapProblem(atCeiling), std::nullopt);
}

// ---- JSON form --------------------------------------------------------------------------------

TEST(RecoveryWrap, JsonUsesTheFieldNamesInOrderWithBase64Bytes) {
    const Wrap wrap = wrapWithFewRounds("AAAA-BBBB");
    const auto text = wrap.jsonText();
    auto document = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(keysOf(document),
              (std::vector<std::string>{"kind", "keyId", "kdf", "iterations", "salt", "nonce", "ciphertext", "tag"}));
    EXPECT_TRUE(document["iterations"].is_number_integer());
    EXPECT_EQ(document["iterations"], kQuickWrapRounds);
    // Base64 writes 4 characters for each started group of 3 bytes: 16 bytes make 6 groups and 24
    // characters, 12 make 4 and 16, 32 make 11 and 44.
    EXPECT_EQ(document["salt"].get<std::string>().size(), 24u);        // 16 bytes in base64
    EXPECT_EQ(document["nonce"].get<std::string>().size(), 16u);       // 12 bytes
    EXPECT_EQ(document["ciphertext"].get<std::string>().size(), 44u);  // 32 bytes

    auto read = Wrap::fromJsonText(text);
    ASSERT_TRUE(read.ok()) << read.error().description();
    EXPECT_EQ(*read, wrap);

    // Absent optional fields are left out, not written as null.
    Wrap bare = wrap;
    bare.kind = "device";
    bare.keyId.reset();
    bare.kdf.reset();
    bare.iterations.reset();
    bare.salt.reset();
    EXPECT_EQ(keysOf(nlohmann::ordered_json::parse(bare.jsonText())),
              (std::vector<std::string>{"kind", "nonce", "ciphertext", "tag"}));
}

// Reading is laxer than opening. Member order does not matter, the unknown "extra" is ignored, and
// a one-byte tag and nonce pass although recoveryWrapProblem refuses such lengths.
TEST(RecoveryWrap, JsonReadingAcceptsMissingOrNullOptionalsAndEscapedSlashes) {
    // "/w==" is the byte 0xFF; JSON writers may escape its slash.
    auto read = Wrap::fromJsonText(
        R"({"tag":"\/w==","ciphertext":"AQI=","nonce":"/w==","kind":"recovery","kdf":null,"extra":true})");
    ASSERT_TRUE(read.ok()) << read.error().description();
    EXPECT_EQ(read->kind, "recovery");
    EXPECT_EQ(read->tag, Bytes{0xFF});
    EXPECT_EQ(read->nonce, Bytes{0xFF});
    EXPECT_EQ(read->ciphertext, (Bytes{0x01, 0x02}));
    // kdf is present as null while salt and iterations are missing altogether; both forms end up
    // as an empty optional.
    EXPECT_FALSE(read->kdf.has_value());
    EXPECT_FALSE(read->salt.has_value());
    EXPECT_FALSE(read->iterations.has_value());
}

TEST(RecoveryWrap, CorruptJsonNamesWhatIsWrong) {
    struct Case {
        std::string_view text;
        std::string_view path;
    };
    // "AAAA" is valid base64 for three zero bytes, so only the field named in the path is at
    // fault. Text that is not complete JSON has no field to blame and reports the bare type path.
    // A count of 6.5 is refused rather than rounded, and a kind of the wrong type gets the same
    // path as a missing one.
    const Case cases[] = {
        {"{\"kind\":\"recovery\"", "EncryptedBackup.Wrap"},
        {R"({"nonce":"AAAA","ciphertext":"AAAA","tag":"AAAA"})", "EncryptedBackup.Wrap.kind"},
        {R"({"kind":"recovery","nonce":"AAAA","ciphertext":"AAAA"})", "EncryptedBackup.Wrap.tag"},
        {R"({"kind":"recovery","salt":"not base64!","nonce":"AAAA","ciphertext":"AAAA","tag":"AAAA"})",
         "EncryptedBackup.Wrap.salt"},
        {R"({"kind":"recovery","iterations":6.5,"nonce":"AAAA","ciphertext":"AAAA","tag":"AAAA"})",
         "EncryptedBackup.Wrap.iterations"},
        {R"({"kind":["recovery"],"nonce":"AAAA","ciphertext":"AAAA","tag":"AAAA"})", "EncryptedBackup.Wrap.kind"},
    };
    for (const auto& c : cases) {
        auto read = Wrap::fromJsonText(c.text);
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.error().path, c.path) << c.text << ": " << read.error().description();
        EXPECT_FALSE(read.error().message.empty()) << c.text;
    }
}

}  // namespace
}  // namespace vorstel
