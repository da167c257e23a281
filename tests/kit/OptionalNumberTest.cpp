/*
 * Checks that OptionalNumber, which fits a double and its absence into eight bytes, behaves as
 * std::optional<double> does. Absence is marked by a bit pattern, kAbsentBits, that is itself a
 * NaN, so the shared case table leans towards NaNs and other values that plain comparison blurs.
 * The tests run those cases through holding, comparing and JSON coding with a real optional as the
 * reference, and also check that arithmetic on the absent pattern gives a present number.
 */
#include "kit/OptionalNumber.h"

#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Needed because == takes 0.0 and -0.0 for equal and finds a NaN unequal to itself; comparing the
// 64 bits tells the first two apart and lets a NaN match.
std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// The same field held both ways, coded under the same key.
struct HeldAsOptional {
    static constexpr std::string_view codingName = "Held";
    std::optional<double> number;
    template <class Fields>
    void coding(Fields& f) {
        f.optional("number", number);
    }
};
// Uses the same coding name and key as HeldAsOptional, so that whole texts and error descriptions
// can be compared between the two.
struct HeldAsNumber {
    static constexpr std::string_view codingName = "Held";
    OptionalNumber number;
    template <class Fields>
    void coding(Fields& f) {
        f.optional("number", number);
    }
};

struct Case {
    const char* name;
    std::optional<double> value;
};

// The NaN rows differ only in their bits: sign, payload, quiet or signalling. Flipping the lowest
// bit of kAbsentBits gives its direct neighbour, so a check for absence that accepted any NaN, or
// looked at part of the pattern, would fail here.
const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"absent", std::nullopt},
        {"zero", 0.0},
        {"negative zero", -0.0},
        {"a tenth", 0.1},
        {"a large amount", 123456789.25},
        {"the smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"the quiet NaN", std::numeric_limits<double>::quiet_NaN()},
        {"a negative quiet NaN", fromBits(0xFFF8'0000'0000'0000ULL)},
        {"a quiet NaN with a payload", fromBits(0x7FF8'0000'0000'1234ULL)},
        {"the signalling NaN", std::numeric_limits<double>::signaling_NaN()},
        {"a signalling NaN beside the absent one", fromBits(OptionalNumber::kAbsentBits ^ 1)},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
    };
    return all;
}

TEST(OptionalNumber, HoldsEveryValueAnOptionalHoldsBitForBit) {
    // Eight bytes are taken up by the double itself, which leaves no room for a separate flag.
    static_assert(sizeof(OptionalNumber) == 8);
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        const OptionalNumber held(c.value);
        ASSERT_EQ(held.has_value(), c.value.has_value());
        EXPECT_EQ(static_cast<bool>(held), c.value.has_value());
        const std::optional<double> back = held;
        ASSERT_EQ(back.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(bitsOf(*held), bitsOf(*c.value));
            EXPECT_EQ(bitsOf(held.value()), bitsOf(*c.value));
            EXPECT_EQ(bitsOf(*back), bitsOf(*c.value));
            // The fallback must not replace a NaN, which is a present value here.
            EXPECT_EQ(bitsOf(held.value_or(7)), bitsOf(*c.value));
        } else {
            EXPECT_THROW((void)held.value(), std::bad_optional_access);
            EXPECT_EQ(held.value_or(7), 7);
        }

        // Set by assignment from a double or an optional, the same value is held.
        OptionalNumber assigned = 5.0;
        assigned = c.value;
        EXPECT_EQ(assigned.has_value(), c.value.has_value());
        if (c.value) {
            OptionalNumber fromDouble;
            fromDouble = *c.value;
            EXPECT_TRUE(fromDouble.has_value());
            EXPECT_EQ(bitsOf(*fromDouble), bitsOf(*c.value));
        }
    }
}

// Runs each case against each, itself included and in both orders. Comparing bits would not do:
// 0.0 equals -0.0 although their bits differ, a NaN is unequal to itself although its bits match,
// and two absent numbers are equal.
TEST(OptionalNumber, ComparesAsTheOptionalDoes) {
    for (const auto& a : cases()) {
        const OptionalNumber heldA(a.value);
        EXPECT_EQ(heldA == std::nullopt, a.value == std::nullopt) << a.name;
        EXPECT_EQ(heldA != std::nullopt, a.value != std::nullopt) << a.name;
        for (const auto& b : cases()) {
            SCOPED_TRACE(std::string(a.name) + " against " + b.name);
            const bool expected = a.value == b.value;  // a NaN equals nothing, itself included
            const OptionalNumber heldB(b.value);
            EXPECT_EQ(heldA == heldB, expected);
            EXPECT_EQ(heldA != heldB, !expected);
            EXPECT_EQ(heldA == b.value, expected);
            EXPECT_EQ(b.value == heldA, expected);
            EXPECT_EQ(heldA != b.value, !expected);
            if (b.value) {
                // An absent number is unequal to any plain double, a NaN included.
                EXPECT_EQ(heldA == *b.value, a.value == *b.value);
            }
        }
    }
}

TEST(OptionalNumber, ArithmeticNeverYieldsTheAbsentBits) {
    // Every operand is read at run time, so the processor works each out: a compiler may take
    // x * 1.0 for x without multiplying, and the processor quiets a signalling NaN it computes with.
    volatile double absentBits = fromBits(OptionalNumber::kAbsentBits);
    volatile double zero = 0.0;
    volatile double one = 1.0;
    volatile double infinity = std::numeric_limits<double>::infinity();
    // Computing with a signalling NaN gives a quiet one, whose bits differ from kAbsentBits.
    // Negation may flip just the sign without quieting, but that changes the pattern too. The last
    // three make a NaN out of ordinary operands.
    const double results[] = {absentBits + one, absentBits * one,    absentBits - absentBits, -absentBits,
                              zero / zero,      infinity - infinity, infinity * zero};
    for (double result : results) {
        OptionalNumber held = result;
        EXPECT_TRUE(held.has_value()) << std::hex << bitsOf(result);
        // Also fails if the result were taken for absent, because two absent numbers compare
        // equal.
        EXPECT_NE(held, OptionalNumber(result)) << "a present NaN equals nothing";
    }
}

TEST(OptionalNumber, ResetsAndEmptiesAsAnOptional) {
    // Negative zero is a present value, so absence must not be confused with a number that is
    // false as a bool.
    OptionalNumber number = -0.0;
    ASSERT_TRUE(number.has_value());
    number.reset();
    EXPECT_FALSE(number.has_value());
    EXPECT_EQ(number, OptionalNumber());
    number.emplace(2.5);
    EXPECT_EQ(number, 2.5);
    number = std::nullopt;
    EXPECT_EQ(number.optional(), std::nullopt);
    *(number = 1.0) += 0.5;
    // The addition went through the reference that * returns, so the stored number itself is now
    // 1.0 + 0.5 = 1.5.
    EXPECT_EQ(number, std::optional<double>(1.5));
}

TEST(OptionalNumber, IsCodedExactlyAsAnOptionalNumberIs) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto asOptional = json::encode(HeldAsOptional{c.value});
        const auto asNumber = json::encode(HeldAsNumber{OptionalNumber(c.value)});
        // Both must succeed or fail together, so that testing asOptional alone below decides for
        // the two.
        ASSERT_EQ(asOptional.ok(), asNumber.ok());
        if (!asOptional) {
            // A NaN or an infinity cannot be written, and is refused with the same error.
            EXPECT_EQ(asOptional.error().description(), asNumber.error().description());
            continue;
        }
        const std::string text = asOptional->dump();
        EXPECT_EQ(asNumber->dump(), text);

        // Decodes the text written from the optional, which shows that data stored by one kind of
        // field can be read by the other. Bits are compared afterwards, so the sign of -0.0 and
        // the smallest subnormal must survive the text.
        auto read = json::decodeText<HeldAsNumber>(text);
        ASSERT_TRUE(read.ok()) << read.error().description();
        ASSERT_EQ(read->number.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(bitsOf(*read->number), bitsOf(*c.value));
        }
    }
}

// No result is spelled out: the optional field decides what each text should give, be it a value,
// absence or an error, and the OptionalNumber field has to follow. This covers a missing key,
// null, an integer, a subnormal and values of the wrong type.
TEST(OptionalNumber, ReadsNullMissingAndWrongTypesAsTheOptionalDoes) {
    const char* texts[] = {R"({})",
                           R"({"number":null})",
                           R"({"number":3})",
                           R"({"number":-0.0})",
                           R"({"number":1e-320})",
                           R"({"number":"3"})",
                           R"({"number":true})",
                           R"({"number":[1]})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto asOptional = json::decodeText<HeldAsOptional>(text);
        const auto asNumber = json::decodeText<HeldAsNumber>(text);
        ASSERT_EQ(asOptional.ok(), asNumber.ok());
        if (!asOptional) {
            EXPECT_EQ(asOptional.error().description(), asNumber.error().description());
            continue;
        }
        ASSERT_EQ(asNumber->number.has_value(), asOptional->number.has_value());
        if (asOptional->number) {
            EXPECT_EQ(bitsOf(*asNumber->number), bitsOf(*asOptional->number));
        }
    }
}

}  // namespace
}  // namespace vorstel
