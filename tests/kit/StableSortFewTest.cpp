#include "kit/StableSortFew.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

// Sorted as std::stable_sort sorts, equal keys in their first order, on both sides of the length
// where insertion gives way to std::stable_sort.
TEST(StableSortFew, SortsAsTheStableSortDoes) {
    std::mt19937 random(16);
    for (const std::size_t length : {0u, 1u, 2u, 3u, 15u, 16u, 17u, 40u}) {
        std::vector<std::pair<int, std::size_t>> items;  // a key with few values, and the first place
        for (std::size_t i = 0; i < length; ++i) items.emplace_back(static_cast<int>(random() % 4), i);
        auto expected = items;
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(expected.begin(), expected.end(), byKey);
        stableSortFew(items.begin(), items.end(), byKey);
        EXPECT_EQ(items, expected) << length << " items";
    }
}

}  // namespace
}  // namespace vorstel
