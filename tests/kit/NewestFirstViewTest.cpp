#include "kit/NewestFirstView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vorstel::testing {
namespace {

// Some records of a list over several chunks, one that has had records put in among its older
// ones: every way of reading the view gives the chosen records, newest first or oldest first,
// each read where the list keeps it.
TEST(NewestFirstViewTest, ReadsTheChosenRecordsInEitherOrder) {
    auto list = std::make_shared<NewestFirst<int>>();
    for (int i = 0; i < 5000; ++i) list->addNewest(i);
    list->insertStored(10, -1);  // chunks of uneven length from here on; left out of the view
    list->eraseStored(2000);
    std::vector<std::uint32_t> slots;
    std::vector<int> oldestFirst;
    for (std::size_t slot = 0; slot < list->size(); ++slot)
        if (list->stored(slot) >= 0 && list->stored(slot) % 3 != 0) {
            slots.push_back(NewestFirstView<int>::slotFor(slot));
            oldestFirst.push_back(list->stored(slot));
        }
    const std::vector<int> newestFirst(oldestFirst.rbegin(), oldestFirst.rend());
    const NewestFirstView<int> view(
        list, std::make_shared<const NewestFirstView<int>::Slots>(NewestFirstView<int>::Slots::fromOldestFirst(slots)));

    ASSERT_EQ(view.size(), newestFirst.size());
    EXPECT_EQ(view.toVector(), newestFirst);
    EXPECT_EQ(std::vector<int>(view.oldestFirst().begin(), view.oldestFirst().end()), oldestFirst);
    EXPECT_EQ(view.front(), newestFirst.front());
    EXPECT_EQ(view.back(), newestFirst.back());
    for (std::size_t position : {std::size_t{0}, std::size_t{1}, std::size_t{1500}, newestFirst.size() - 1}) {
        EXPECT_EQ(view[position], newestFirst[position]) << position;
        EXPECT_EQ(view.begin()[static_cast<std::ptrdiff_t>(position)], newestFirst[position]) << position;
        EXPECT_EQ(view.oldestFirst()[position], oldestFirst[position]) << position;
        EXPECT_EQ(list->stored(view.slotOf(position)), newestFirst[position]) << position;
    }
    EXPECT_EQ(view.end() - view.begin(), static_cast<std::ptrdiff_t>(view.size()));
    EXPECT_THROW((void)view.at(view.size()), std::out_of_range);
    // A random-access range: the standard algorithms search and select over it.
    std::vector<int> descending(view.begin(), view.end());
    std::sort(descending.begin(), descending.end(), std::greater<>());
    EXPECT_TRUE(std::equal(view.begin(), view.end(), descending.begin()));
    EXPECT_TRUE(std::binary_search(view.oldestFirst().begin(), view.oldestFirst().end(), 4999));
    EXPECT_FALSE(std::binary_search(view.oldestFirst().begin(), view.oldestFirst().end(), 3));
}

TEST(NewestFirstViewTest, AVectorIsViewedWhole) {
    const NewestFirstView<int> view(std::vector<int>{3, 2, 1});
    EXPECT_EQ(view.toVector(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(view.oldestFirst()[0], 1);
    EXPECT_TRUE(NewestFirstView<int>().empty());
    EXPECT_EQ(view, (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(view == (std::vector<int>{3, 2}));
}

}  // namespace
}  // namespace vorstel::testing
