#include "kit/NewestFirst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

// Every way of reading the list sees the newest first, whether it was given newest first or grew
// by additions; the storage underneath is oldest first and keeps a record's place as it grows.
TEST(NewestFirstTest, ReadsNewestFirstWhileStoringOldestFirst) {
    NewestFirst<int> list(std::vector<int>{3, 2, 1});
    list.addNewest(4);
    list.addNewest(5);
    EXPECT_EQ(list, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(list.toVector(), (std::vector<int>{5, 4, 3, 2, 1}));
    const auto oldest = list.oldestFirst();
    EXPECT_EQ(std::vector<int>(oldest.begin(), oldest.end()), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(oldest[1], 2);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(list[0], 5);
    EXPECT_EQ(list[4], 1);
    EXPECT_EQ(list.front(), 5);
    EXPECT_EQ(list.back(), 1);
    EXPECT_THROW((void)list.at(5), std::out_of_range);

    EXPECT_EQ(list.storageIndex(0), 4u);
    EXPECT_EQ(list.position(4), 0u);
    EXPECT_EQ(list.stored(2), 3);
    list.addNewest(6);
    EXPECT_EQ(list.stored(2), 3);  // an older record keeps its storage index
    EXPECT_EQ(list.position(2), 3u);

    list.eraseStored(2);
    EXPECT_EQ(list, (std::vector<int>{6, 5, 4, 2, 1}));
    list.insertStored(2, 3);
    EXPECT_EQ(list, (std::vector<int>{6, 5, 4, 3, 2, 1}));
    list.eraseStored(2);
    list[0] = 60;
    EXPECT_EQ(list.front(), 60);
    EXPECT_EQ(NewestFirst<int>::fromOldestFirst({1, 2}), (std::vector<int>{2, 1}));
    EXPECT_NE(NewestFirst<int>(std::vector<int>{1, 2}), NewestFirst<int>(std::vector<int>{2, 1}));
}

// Past one chunk of storage the list reads the same as a plain vector, also after removing and
// putting back records across the chunk boundary.
TEST(NewestFirstTest, ManyRecordsReadAsAVectorAcrossChunks) {
    std::vector<int> newestFirst;
    NewestFirst<int> list;
    for (int i = 0; i < 3000; ++i) {
        list.addNewest(i);
        newestFirst.insert(newestFirst.begin(), i);
    }
    EXPECT_EQ(list, newestFirst);
    for (std::size_t storageIndex : {2999u, 2048u, 1023u, 0u}) {
        list.eraseStored(storageIndex);
        newestFirst.erase(newestFirst.end() - 1 - static_cast<std::ptrdiff_t>(storageIndex));
        ASSERT_EQ(list, newestFirst) << storageIndex;
    }
    list.insertStored(1024, -1);
    newestFirst.insert(newestFirst.end() - 1024, -1);
    EXPECT_EQ(list, newestFirst);
    EXPECT_EQ(NewestFirst<int>(newestFirst), list);
    EXPECT_EQ(std::vector<int>(list), newestFirst);
    EXPECT_EQ(*std::find(list.begin(), list.end(), -1), -1);
    EXPECT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(newestFirst.size()));
}

// A copy shares the records until one side changes: every kind of change leaves the other list as
// it was, and copies only the chunk it touches (an untouched chunk is still the same memory).
TEST(NewestFirstTest, ACopyChangesOnItsOwnAndCopiesOnlyTheChunksItTouches) {
    using List = NewestFirst<int>;
    constexpr int kCount = 3 * static_cast<int>(List::kChunk) + 10;  // chunks 0..3, the last part full
    struct Change {
        const char* name;
        void (*apply)(List&);
        bool firstChunkCopied;
    };
    const Change changes[] = {
        {"set the newest", [](List& l) { l[0] = -1; }, false},
        {"set the oldest", [](List& l) { l.stored(0) = -1; }, true},
        {"add", [](List& l) { l.addNewest(-1); }, false},
        {"add past a full chunk",
         [](List& l) {
             for (int i = 0; i < 2000; ++i) l.addNewest(-i);
         },
         false},
        {"erase near the end", [](List& l) { l.eraseStored(l.size() - 3); }, false},
        {"erase the oldest", [](List& l) { l.eraseStored(0); }, true},
        {"insert", [](List& l) { l.insertStored(l.size() - 1, -1); }, false},
        {"write through an iterator", [](List& l) { *(l.begin() + 5) = -1; }, false},
        {"clear", [](List& l) { l.clear(); }, false},
    };
    for (const auto& change : changes) {
        List original;
        for (int i = 0; i < kCount; ++i) original.addNewest(i);
        const std::vector<int> before = original.toVector();
        List copy = original;
        EXPECT_EQ(&std::as_const(copy).stored(0), &std::as_const(original).stored(0)) << change.name;
        change.apply(copy);
        EXPECT_EQ(original, before) << change.name << ": the original is untouched";
        EXPECT_NE(copy, before) << change.name;
        if (!copy.empty()) {
            const bool copied = &std::as_const(copy).stored(0) != &std::as_const(original).stored(0);
            EXPECT_EQ(copied, change.firstChunkCopied) << change.name;
        }
        // And the other way round: the original changed, the copy kept.
        List second = original;
        change.apply(original);
        EXPECT_EQ(second, before) << change.name;
    }
}

TEST(NewestFirstTest, EmptyListHasNothingToRead) {
    NewestFirst<int> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list, std::vector<int>{});
    EXPECT_THROW((void)list.at(0), std::out_of_range);
}

}  // namespace
}  // namespace vorstel::testing
