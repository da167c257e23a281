/*
 * Pins down the PIN rules, the verifier format and the delay after failed attempts. The verifier
 * tests mostly feed makeVerifier's result back into check, while one uses fixed bytes, so that a
 * change made to both functions alike still shows. Inputs sit at the edges: near-miss PINs,
 * lengths one byte off and iteration counts outside the range.
 */
#include "accounts/PINVerifier.h"

#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using PINVerifier::Weak;

TEST(PINVerifierTest, ValidateRefusesWhatIsNotSixAsciiDigitsAndTheWeakPatterns) {
    struct Case {
        std::string pin;
        std::optional<Weak> expected;
    };
    // The non-ASCII rows separate characters from bytes: the full-width PIN is six characters in
    // 18 bytes, the Arabic-Indic one six in 12. 159753 and 696969 have no constant step, so
    // trivial covers more than runs.
    const Case cases[] = {
        {"", Weak::notSixDigits},
        {"12345", Weak::notSixDigits},
        {"1234567", Weak::notSixDigits},
        {"12a456", Weak::notSixDigits},
        {"12 456", Weak::notSixDigits},
        {"+12345", Weak::notSixDigits},
        {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96", Weak::notSixDigits},  // full width
        {"\xD9\xA5\xD9\xA8\xD9\xA2\xD9\xA9\xD9\xA1\xD9\xA7", Weak::notSixDigits},  // Arabic-Indic 582917
        {"58291\xCC\x81", Weak::notSixDigits},  // a combining mark makes the sixth character no digit
        {"111111", Weak::trivial},
        {"123456", Weak::trivial},
        {"654321", Weak::trivial},
        {"123123", Weak::trivial},
        {"024680", std::nullopt},  // rising by two is no run
        {"890123", std::nullopt},  // the run rule does not wrap from 9 to 0
        {"121212", Weak::trivial},
        {"112233", Weak::trivial},
        {"159753", Weak::trivial},
        {"696969", Weak::trivial},
        {"131313", Weak::trivial},
        {"987654", Weak::trivial},  // the refusal list's falling run
        {"582917", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PINVerifier::validate(c.pin), c.expected) << '"' << c.pin << '"';
}

TEST(PINVerifierTest, VerifiersAreSaltedAndCheckOnlyTheirOwnPIN) {
    const auto first = PINVerifier::makeVerifier("582917");
    const auto second = PINVerifier::makeVerifier("582917");
    ASSERT_TRUE(first && second);
    // 48 bytes are 16 of salt followed by 32 of derived key. The salt makes two verifiers of one
    // PIN differ, yet both must accept it.
    EXPECT_EQ(first->size(), 48u);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(PINVerifier::check("582917", *first));
    EXPECT_TRUE(PINVerifier::check("582917", *second));
    // The trailing space must count: check may not trim its input.
    EXPECT_FALSE(PINVerifier::check("582917 ", *first));
    EXPECT_FALSE(PINVerifier::check("582918", *first));
    EXPECT_FALSE(PINVerifier::check("", *first));
}

TEST(PINVerifierTest, AVerifierOfAnyOtherLengthMatchesNothing) {
    const auto verifier = PINVerifier::makeVerifier("582917");
    ASSERT_TRUE(verifier);
    std::vector<std::uint8_t> shorter(verifier->begin(), verifier->end() - 1);
    std::vector<std::uint8_t> longer = *verifier;
    // The first 48 of these 49 bytes are a valid verifier, so comparing only a prefix would
    // wrongly accept it.
    longer.push_back(0);
    for (const auto& bytes : {shorter, longer, std::vector<std::uint8_t>{}})
        EXPECT_FALSE(PINVerifier::check("582917", bytes)) << bytes.size() << " bytes";
}

TEST(PINVerifierTest, TheVerifierIsTheSaltThenPbkdf2OfThePIN) {
    // `openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt pass:582917
    //  -kdfopt hexsalt:00112233445566778899aabbccddeeff -kdfopt iter:310000 PBKDF2`
    std::vector<std::uint8_t> verifier = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                          0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    const std::vector<std::uint8_t> derived = {0x25, 0x7B, 0x32, 0xD1, 0x52, 0x03, 0xB0, 0x6D, 0x0D, 0x06, 0xEE,
                                               0xA4, 0x0A, 0x20, 0xBE, 0xC7, 0x65, 0xDB, 0x37, 0x95, 0x16, 0x60,
                                               0x18, 0x40, 0xF6, 0xD5, 0xD9, 0x96, 0xDE, 0xA2, 0x34, 0x35};
    verifier.insert(verifier.end(), derived.begin(), derived.end());
    // The count is not part of the verifier, so a caller has to pass the one it was made with.
    EXPECT_TRUE(PINVerifier::check("582917", verifier, 310'000));
    EXPECT_FALSE(PINVerifier::check("582917", verifier)) << "new verifiers are made at another count";
    for (const std::uint32_t beyond : {0u, PINVerifier::kMostIterations + 1})
        EXPECT_FALSE(PINVerifier::check("582917", verifier, beyond)) << beyond;
    // Flips one bit of the last byte, 0x35 to 0x34, to show that the comparison reaches the end.
    // It comes last because the checks above need the bytes intact.
    verifier.back() ^= 1;
    EXPECT_FALSE(PINVerifier::check("582917", verifier, 310'000));
}

TEST(PINVerifierTest, DelayDoublesFromTheFifthFailureUpToAnHour) {
    // From the fifth failure the delay is 30 * 2^(failures - 5) seconds: 11 gives 30 * 64 = 1920,
    // and 12 would give 3840 but is capped at 3600. The row with 1000 shows that the doubling must
    // not overflow, and -1 counts as no failure.
    const std::pair<long long, double> cases[] = {{-1, 0},  {0, 0},     {1, 0},     {4, 0},     {5, 30},     {6, 60},
                                                  {7, 120}, {11, 1920}, {12, 3600}, {13, 3600}, {1000, 3600}};
    for (const auto& [failures, seconds] : cases) EXPECT_EQ(PINVerifier::delay(failures), seconds) << failures;
}

}  // namespace
}  // namespace vorstel
