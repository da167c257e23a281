/*
 * Checks hashing, message authentication, key derivation, random bytes, authenticated encryption
 * and comparison, mostly against published test vectors. Vectors are written as hex, turned into
 * bytes by fromHex and keyFromHex, and results are turned back into hex so that a mismatch is
 * readable. Where an operation can refuse its input, the test checks the kind of the error as well
 * as the refusal. Sealing chooses its own nonce, so known answers are tested by opening and
 * sealing is tested by a round trip.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::crypto {
namespace {

// Two digits make one byte: "3c" is 3 << 4 | 12 = 60. Only lowercase digits are accepted, so an
// uppercase vector is reported rather than misread. Input must have an even number of digits,
// since pairs are taken from the front.
Bytes fromHex(std::string_view hex) {
    auto nibble = [](char c) -> std::uint8_t {
        if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
        if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
        // Records the failure without leaving the lambda, which has to return a value.
        ADD_FAILURE() << "not a hex digit: " << c;
        return 0;
    };
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
    return bytes;
}

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The text must decode to exactly the key's size; the vectors here have 64 digits for 32 bytes.
SymmetricKey keyFromHex(std::string_view hex) {
    auto bytes = fromHex(hex);
    SymmetricKey key{};
    EXPECT_EQ(bytes.size(), key.size());
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// ---- Digests ----------------------------------------------------------------------------------

TEST(Crypto, Sha256KnownAnswers) {
    struct Case {
        std::string_view input;
        std::string_view digest;
    };
    // The 56-byte message matters for padding: with the marker byte and the eight length bytes it
    // no longer fits one 64-byte block, so a second block is needed.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexText(sha256(bytesOf(c.input))), c.digest) << '"' << c.input << '"';
        // In pieces: one byte at a time, and the rest after an empty piece.
        Sha256Stream bytewise;
        for (char byte : c.input) bytewise.update(bytesOf(std::string_view(&byte, 1)));
        EXPECT_EQ(hexText(bytewise.finish()), c.digest) << "byte by byte: \"" << c.input << '"';
        Sha256Stream halves;
        // "abc" splits after 3 / 2 = 1 byte into "a" and "bc"; for the empty input both halves are
        // empty.
        halves.update(bytesOf(c.input.substr(0, c.input.size() / 2)));
        // An empty update in the middle must leave the running digest as it is.
        halves.update({});
        halves.update(bytesOf(c.input.substr(c.input.size() / 2)));
        EXPECT_EQ(hexText(halves.finish()), c.digest) << "in halves: \"" << c.input << '"';
    }
}

TEST(Crypto, HmacSha256KnownAnswers) {
    struct Case {
        const char* name;
        Bytes key;
        Bytes data;
        std::string_view mac;
    };
    const Case cases[] = {
        {"RFC 4231 case 1", Bytes(20, 0x0b), textBytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"RFC 4231 case 2", textBytes("Jefe"), textBytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexText(hmacSha256(c.key, c.data)), c.mac) << c.name;
        HmacSha256 keyed(c.key);
        EXPECT_EQ(hexText(keyed.mac(c.data)), c.mac) << c.name;
        // The second call shows that mac starts afresh from the key and carries nothing over from
        // the message before.
        EXPECT_EQ(hexText(keyed.mac(c.data)), c.mac) << c.name << " (second use of the same key)";
    }
}

// The keyed form is used for whole journals: it must agree with the one-shot form for keys shorter
// than, equal to and longer than the hash block, and for empty and long messages.
TEST(Crypto, KeyedHmacAgreesWithTheOneShotForm) {
    // SHA-256 works in blocks of 64 bytes. HMAC pads a key of up to 64 bytes and hashes a longer
    // one first, so 64 and 65 stand on either side of that switch.
    for (std::size_t keyLength : {0u, 1u, 32u, 64u, 65u, 131u}) {
        Bytes key(keyLength);
        // The bytes differ along the key, beginning 7, 20, 33, so a key that is cut or shifted
        // gives another result. Values past 255 wrap in the cast.
        for (std::size_t i = 0; i < keyLength; ++i) key[i] = static_cast<std::uint8_t>(i * 13 + 7);
        // One object serves all four message lengths, which again tests its reuse, here with
        // lengths that change.
        HmacSha256 keyed(key);
        for (std::size_t dataLength : {0u, 3u, 64u, 1000u}) {
            Bytes data(dataLength, static_cast<std::uint8_t>(dataLength));
            EXPECT_EQ(keyed.mac(data), hmacSha256(key, data)) << keyLength << "-byte key, " << dataLength << " bytes";
        }
    }
}

// ---- Key derivation ---------------------------------------------------------------------------

TEST(Crypto, HkdfSha256KnownAnswers) {
    struct Case {
        const char* name;
        Bytes salt;
        Bytes info;
        std::string_view okm;
    };
    const Bytes inputKey(22, 0x0b);
    const Case cases[] = {
        {"RFC 5869 case 1", fromHex("000102030405060708090a0b0c"), fromHex("f0f1f2f3f4f5f6f7f8f9"),
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        // No salt and no info: the form every purpose key of the device uses for its salt.
        {"RFC 5869 case 3",
         {},
         {},
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const auto& c : cases) {
        // 42 bytes need two HMAC outputs, 32 + 10, so both the chaining and the cut at the end are
        // covered.
        auto okm = hkdfSha256(inputKey, c.salt, c.info, 42);
        ASSERT_TRUE(okm.ok()) << c.name << ": " << okm.error().message;
        EXPECT_EQ(hexText(*okm), c.okm) << c.name;

        auto key = hkdfSha256Key(inputKey, c.salt, c.info);
        ASSERT_TRUE(key.ok()) << c.name;
        // The requested length does not enter the HKDF computation, so a 32-byte key is the first
        // 64 hex digits of the longer output.
        EXPECT_EQ(hexText(*key), c.okm.substr(0, 64)) << c.name;
    }
}

TEST(Crypto, HkdfRefusesLengthsOutsideTheRfc) {
    const Bytes inputKey(32, 0x01);
    // HKDF numbers its 32-byte blocks with a single byte starting at 1, so 255 * 32 = 8160 bytes
    // is the most it can give. Here 0 and 8161 are refused, and 8160 itself is accepted below.
    for (std::size_t length : {std::size_t{0}, std::size_t{255 * 32 + 1}}) {
        auto okm = hkdfSha256(inputKey, {}, {}, length);
        ASSERT_FALSE(okm.ok()) << length;
        EXPECT_EQ(okm.error().kind, CryptoError::Kind::invalidInput) << length;
    }
    EXPECT_TRUE(hkdfSha256(inputKey, {}, {}, 255 * 32).ok());
}

TEST(Crypto, Pbkdf2HmacSha256KnownAnswers) {
    struct Case {
        std::string_view password;
        std::uint32_t iterations;
        std::size_t length;
        std::string_view key;
    };
    // One iteration has nothing to combine, two test the XOR of successive rounds, and 4096 tests
    // a long run. The 64-byte case needs a second block with its own block number.
    const Case cases[] = {
        {"password", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        // RFC 7914 section 11: output longer than one block.
        {"passwd", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const auto& c : cases) {
        auto key = pbkdf2HmacSha256(bytesOf(c.password), bytesOf("salt"), c.iterations, c.length);
        ASSERT_TRUE(key.ok()) << c.password << " x" << c.iterations;
        EXPECT_EQ(hexText(*key), c.key) << c.password << " x" << c.iterations;
    }
}

// Zero rounds would do no work and zero length would give an empty key, so both must be errors
// rather than empty successes.
TEST(Crypto, Pbkdf2RefusesZeroIterationsAndZeroLength) {
    auto noRounds = pbkdf2HmacSha256(bytesOf("password"), bytesOf("salt"), 0, 32);
    ASSERT_FALSE(noRounds.ok());
    EXPECT_EQ(noRounds.error().kind, CryptoError::Kind::invalidInput);
    auto noOutput = pbkdf2HmacSha256(bytesOf("password"), bytesOf("salt"), 1, 0);
    ASSERT_FALSE(noOutput.ok());
    EXPECT_EQ(noOutput.error().kind, CryptoError::Kind::invalidInput);
}

// ---- Random source ----------------------------------------------------------------------------

TEST(Crypto, RandomDrawsHaveTheAskedLengthAndDoNotRepeat) {
    std::set<Bytes> draws;
    for (int i = 0; i < 20; ++i) {
        auto bytes = randomBytes(16);
        ASSERT_TRUE(bytes.ok());
        EXPECT_EQ(bytes->size(), 16u);
        draws.insert(*bytes);
    }
    // The set removes duplicates, so 20 entries mean 20 different draws. With 16 random bytes a
    // chance repeat is far too unlikely to make the test unstable.
    EXPECT_EQ(draws.size(), 20u);

    auto first = randomKey();
    auto second = randomKey();
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(*first, *second);
    EXPECT_NE(*first, SymmetricKey{});

    // Unlike the key derivations, a request for no bytes is valid and gives an empty result.
    auto none = randomBytes(0);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

// ---- AES-256-GCM ------------------------------------------------------------------------------

// Published GCM test cases for 256-bit keys (the GCM submission's test cases 14 and 16).
TEST(Crypto, AesGcmOpensKnownBoxes) {
    struct Case {
        const char* name;
        std::string_view key, nonce, plaintext, associatedData, ciphertext, tag;
    };
    // Long vectors are broken over several literals that the compiler joins before fromHex sees
    // them, so only the joined text needs an even number of digits.
    const Case cases[] = {
        {"zero key, one zero block", "0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "00000000000000000000000000000000", "", "cea7403d4d606b6e074ec5d3baf39d18",
         "d0d1c8a799996bf0265b98b5d48ab919"},
        {"with associated data", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
         "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de"
         "657ba637b39",
         "feedfacedeadbeeffeedfacedeadbeefabaddad2",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7"
         "a"
         "0abcc9f662",
         "76fc6ece0f4e1768cddf8853bb2d551b"},
    };
    for (const auto& c : cases) {
        // The box is filled in the order nonce, ciphertext, tag.
        SealedBox box{fromHex(c.nonce), fromHex(c.ciphertext), fromHex(c.tag)};
        auto opened = aesGcmOpen(keyFromHex(c.key), box, fromHex(c.associatedData));
        ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.error().message;
        EXPECT_EQ(hexText(*opened), c.plaintext) << c.name;
    }
}

// GCM loses its protection when a nonce is used twice under one key, so two seals of the same
// input must differ in their nonces.
TEST(Crypto, AesGcmRoundTripUsesAFreshNonceEachTime) {
    const auto key = keyFromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    for (std::string_view plaintext : {std::string_view(""), std::string_view("ledger"),
                                       std::string_view("a plaintext longer than one sixteen-byte block")}) {
        auto first = aesGcmSeal(key, bytesOf(plaintext), bytesOf("header"));
        auto second = aesGcmSeal(key, bytesOf(plaintext), bytesOf("header"));
        ASSERT_TRUE(first.ok() && second.ok());
        EXPECT_EQ(first->nonce.size(), kGcmNonceLength);
        EXPECT_EQ(first->tag.size(), kGcmTagLength);
        // GCM encrypts as a stream, so the ciphertext is as long as the plaintext and the tag is
        // kept separately.
        EXPECT_EQ(first->ciphertext.size(), plaintext.size());
        EXPECT_NE(first->nonce, second->nonce);
        // Skipped for the empty plaintext, whose ciphertext is empty too and so equal to it.
        if (!plaintext.empty()) {
            EXPECT_NE(first->ciphertext, textBytes(plaintext));
        }

        // The header is authenticated but not stored in the box, so the caller has to supply the
        // same bytes again when opening.
        auto opened = aesGcmOpen(key, *first, bytesOf("header"));
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        EXPECT_EQ(*opened, textBytes(plaintext));
    }
}

TEST(Crypto, AesGcmDetectsEveryChange) {
    const auto key = keyFromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    auto otherKey = key;
    // Changes a single bit in the last byte, so a key that is only partly used would be noticed.
    otherKey[31] ^= 0x01;
    auto sealed = aesGcmSeal(key, bytesOf("the books of one business"), bytesOf("header"));
    ASSERT_TRUE(sealed.ok());

    struct Case {
        const char* name;
        SealedBox box;
        SymmetricKey key;
        std::string_view associatedData;
        CryptoError::Kind kind;
    };
    // Works on a copy, so each case starts from the same valid box and differs from it in one
    // thing only.
    auto changed = [&](auto change) {
        SealedBox box = *sealed;
        change(box);
        return box;
    };
    // Two kinds of error are kept apart. A nonce or tag of the wrong length is invalidInput, as it
    // cannot be a box at all. Anything of valid shape, including a shortened ciphertext, must fail
    // authentication.
    const Case cases[] = {
        {"ciphertext byte flipped", changed([](SealedBox& b) { b.ciphertext[3] ^= 0x80; }), key, "header",
         CryptoError::Kind::authenticationFailed},
        {"ciphertext cut", changed([](SealedBox& b) { b.ciphertext.pop_back(); }), key, "header",
         CryptoError::Kind::authenticationFailed},
        {"tag byte flipped", changed([](SealedBox& b) { b.tag[0] ^= 0x01; }), key, "header",
         CryptoError::Kind::authenticationFailed},
        {"nonce byte flipped", changed([](SealedBox& b) { b.nonce[11] ^= 0x01; }), key, "header",
         CryptoError::Kind::authenticationFailed},
        {"other associated data", *sealed, key, "headeR", CryptoError::Kind::authenticationFailed},
        {"no associated data", *sealed, key, "", CryptoError::Kind::authenticationFailed},
        {"other key", *sealed, otherKey, "header", CryptoError::Kind::authenticationFailed},
        {"short nonce", changed([](SealedBox& b) { b.nonce.pop_back(); }), key, "header",
         CryptoError::Kind::invalidInput},
        {"short tag", changed([](SealedBox& b) { b.tag.pop_back(); }), key, "header", CryptoError::Kind::invalidInput},
    };
    for (const auto& c : cases) {
        auto opened = aesGcmOpen(c.key, c.box, bytesOf(c.associatedData));
        ASSERT_FALSE(opened.ok()) << c.name;
        EXPECT_EQ(opened.error().kind, c.kind) << c.name;
    }
}

// ---- Comparison -------------------------------------------------------------------------------

TEST(Crypto, ConstantTimeEqualsComparesWholeContents) {
    struct Case {
        Bytes a, b;
        bool equal;
    };
    // Lengths count as well: {1, 2} is a prefix of {1, 2, 3} and {0} differs from empty only by
    // length, yet both pairs must be unequal.
    const Case cases[] = {
        {{}, {}, true},
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 2, 4}, false},
        {{9, 2, 3}, {1, 2, 3}, false},
        {{1, 2, 3}, {1, 2}, false},
        {{}, {0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(constantTimeEquals(c.a, c.b), c.equal) << hexText(c.a) << " vs " << hexText(c.b);
}

}  // namespace
}  // namespace vorstel::crypto
