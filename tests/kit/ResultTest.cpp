/*
 * Checks that a Result holds either a value or an error, also when there is no value type, using a
 * helper that fails on odd numbers.
 */
#include "kit/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

Result<int, std::string> half(int n) {
    if (n % 2 != 0) return makeFailure(std::string("odd"));
    return n / 2;
}

TEST(Result, CarriesValueOrError) {
    auto good = half(8);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 4);
    auto bad = half(3);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "odd");
    // half(3) failed, so the given fallback comes back.
    EXPECT_EQ(bad.valueOr(-1), -1);
}

TEST(Result, VoidResult) {
    // Default construction means success.
    Result<void, std::string> fine;
    EXPECT_TRUE(fine.ok());
    Result<void, std::string> failed = makeFailure(std::string("disk full"));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "disk full");
}

}  // namespace
}  // namespace vorstel
