/*
 * Checks that OptionalBox reads, compares and copies as std::optional does, in the size of a
 * single pointer. One test takes a box from empty to set and back, comparing it with plain values,
 * optionals and other boxes on the way; the other changes copies and checks that the original
 * stays as it was.
 */
#include "kit/OptionalBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vorstel {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(OptionalBox, ReadsAndComparesAsAnOptional) {
    OptionalBox<Bytes> box;
    EXPECT_FALSE(box);
    EXPECT_EQ(box, std::nullopt);
    EXPECT_THROW((void)box.value(), std::bad_optional_access);
    EXPECT_EQ(box.optional(), std::nullopt);

    box = Bytes{1, 2, 3};
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->size(), 3u);
    EXPECT_EQ(box, (Bytes{1, 2, 3}));
    EXPECT_NE(box, (Bytes{1, 2}));
    EXPECT_EQ(box.optional(), std::optional<Bytes>(Bytes{1, 2, 3}));

    // Set and empty differ, two empties agree, and equal contents agree wherever they are kept.
    EXPECT_NE(box, OptionalBox<Bytes>());
    EXPECT_EQ(OptionalBox<Bytes>(), OptionalBox<Bytes>(std::nullopt));
    EXPECT_EQ(box, OptionalBox<Bytes>(std::optional<Bytes>(Bytes{1, 2, 3})));
    // Against a std::optional both ways round, empty or not.
    EXPECT_TRUE(box == std::optional<Bytes>(Bytes{1, 2, 3}));
    EXPECT_TRUE(std::optional<Bytes>(Bytes{1, 2, 3}) == box);
    EXPECT_TRUE(box != std::optional<Bytes>());
    box = std::nullopt;
    EXPECT_FALSE(box.has_value());
    EXPECT_TRUE(box == std::optional<Bytes>());
    EXPECT_TRUE(std::optional<Bytes>() == box);
    // An optional holding an empty vector is still set, so it must differ from an empty box.
    EXPECT_FALSE(box == std::optional<Bytes>(Bytes{}));
    EXPECT_EQ(sizeof(OptionalBox<Bytes>), sizeof(void*));
}

TEST(OptionalBox, ACopyHoldsAValueOfItsOwn) {
    OptionalBox<Bytes> original(Bytes(32, 7));
    OptionalBox<Bytes> copy(original);
    (*copy)[0] = 9;
    EXPECT_EQ((*original)[0], 7) << "a copy must not share the original's value";

    OptionalBox<Bytes> assigned;
    assigned = original;
    assigned->push_back(1);
    EXPECT_EQ(original->size(), 32u);
    // Self-assignment must keep the 32 + 1 bytes; releasing the old value before copying would
    // lose them.
    const OptionalBox<Bytes>& itself = assigned;
    assigned = itself;
    EXPECT_EQ(assigned->size(), 33u);

    OptionalBox<Bytes> moved(std::move(assigned));
    EXPECT_EQ(moved->size(), 33u);
    OptionalBox<Bytes> empty;
    // Assigning an empty box has to drop the value that copy already holds.
    copy = empty;
    EXPECT_FALSE(copy.has_value());
}

}  // namespace
}  // namespace vorstel
