/*
 * Checks how a claimed amount is classified and kept: argument names map to roles, source and
 * status together decide whether the amount may feed a calculation, and a claim survives encoding
 * to JSON and back.
 */
#include "finance/AmountClaim.h"
#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

TEST(AmountClaim, RoleForArgumentMatchesArgumentKeysExactly) {
    EXPECT_EQ(roleForArgument("bufferOverride"), AmountRole::buffer);
    EXPECT_EQ(roleForArgument("hypotheticalExpense"), AmountRole::purchasePrice);
    EXPECT_EQ(roleForArgument("hypotheticalIncome"), AmountRole::income);
    EXPECT_EQ(roleForArgument("availableFunds"), AmountRole::availableFunds);
    // Near misses: a shortened key, another case of the first letter, the empty text and an
    // unrelated word all give no role rather than a default one.
    for (const char* other : {"buffer", "BufferOverride", "", "amount"})
        EXPECT_FALSE(roleForArgument(other).has_value()) << other;
}

TEST(AmountClaim, OnlyAcceptedClaimsNotMadeByTheAssistantAreUsable) {
    const struct {
        ClaimSource source;
        ClaimStatus status;
        bool usable;
    } cases[] = {
        {ClaimSource::userStatement, ClaimStatus::accepted, true},
        {ClaimSource::ledgerRecord, ClaimStatus::accepted, true},
        {ClaimSource::toolResult, ClaimStatus::accepted, true},
        {ClaimSource::assistantClaim, ClaimStatus::accepted, false},
        {ClaimSource::userStatement, ClaimStatus::disputed, false},
        {ClaimSource::userStatement, ClaimStatus::superseded, false},
    };
    // Source and status must both pass. The fourth row is accepted yet unusable because of who
    // said it, the last two unusable because of their status.
    for (const auto& c : cases) {
        const AmountClaim claim(Uuid::random(), 10, AmountRole::income, c.source, c.status, std::nullopt, Date{});
        EXPECT_EQ(claim.isUsableAsInput(), c.usable);
    }
}

TEST(AmountClaim, RoundTripsThroughJson) {
    const AmountClaim claim(Uuid::random(), 49.5, AmountRole::availableFunds, ClaimSource::userStatement,
                            ClaimStatus::accepted, std::string("I have 49.50"), Date{800000000});
    // 49.5 is exact in binary, so the whole claim can be compared with plain equality after
    // decoding.
    auto encoded = json::encode(claim);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.value()["role"], "availableFunds");
    auto decoded = json::decode<AmountClaim>(encoded.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), claim);
}

}  // namespace
}  // namespace vorstel
