#include "kit/ThreadParts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <vector>

namespace vorstel {
namespace {

// Every count of parts, odd ones too (a run left without a neighbour in a round of merges), and
// lists shorter than the parts.
TEST(ThreadParts, SortsIntoTheOneOrderWhateverThePartsAre) {
    std::mt19937 random(112);
    for (const std::size_t length : {0u, 1u, 2u, 5u, 1000u, 4099u}) {
        std::vector<std::pair<unsigned, unsigned>> items;  // a key with repeats, then a unique place
        for (unsigned i = 0; i < length; ++i) items.emplace_back(static_cast<unsigned>(random() % 97), i);
        auto expected = items;
        std::sort(expected.begin(), expected.end());
        for (const std::size_t parts : {1u, 2u, 3u, 5u, 8u, 13u}) {
            auto sorted = items;
            sortInParts(sorted, std::less<>{}, parts);
            EXPECT_EQ(sorted, expected) << length << " items in " << parts << " parts";
        }
    }
}

TEST(ThreadParts, RunsEveryPartOnceAndPassesOnAFailure) {
    std::vector<std::atomic<int>> runs(6);
    runInParts(runs.size(), [&](std::size_t part) { ++runs[part]; });
    for (const auto& count : runs) EXPECT_EQ(count.load(), 1);

    std::atomic<int> finished = 0;
    EXPECT_THROW(runInParts(4,
                            [&](std::size_t part) {
                                if (part == 2) throw std::runtime_error("part 2 failed");
                                ++finished;
                            }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 3) << "the other parts still ran to their end";
}

}  // namespace
}  // namespace vorstel
