#include "kit/NewestFirst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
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

// A list made at its length and filled in place from several threads reads as the same records
// appended one by one, and then grows, shrinks and copies like any other.
TEST(NewestFirstTest, AListMadeAtItsLengthIsFilledInPlaceFromSeveralThreads) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, NewestFirst<int>::kChunk, std::size_t{5000}}) {
        auto list = NewestFirst<int>::ofSize(count);
        ASSERT_EQ(list.size(), count);
        std::vector<std::thread> fillers;
        constexpr std::size_t kThreads = 4;
        for (std::size_t t = 0; t < kThreads; ++t)
            fillers.emplace_back([&list, count, t] {
                for (std::size_t i = t * count / kThreads; i < (t + 1) * count / kThreads; ++i)
                    list.stored(i) = static_cast<int>(i);
            });
        for (auto& filler : fillers) filler.join();

        NewestFirst<int> appended;
        for (std::size_t i = 0; i < count; ++i) appended.addNewest(static_cast<int>(i));
        ASSERT_EQ(list, appended) << count;
        list.addNewest(-1);
        appended.addNewest(-1);
        if (count > 2) {
            list.eraseStored(1);
            appended.eraseStored(1);
        }
        EXPECT_EQ(list, appended) << count;
        const NewestFirst<int> copy = list;
        list.stored(0) = -2;
        EXPECT_EQ(copy, appended) << count;
    }
}

// A copy shares the records until one side changes: every kind of change leaves the other list as
// it was, and copies only the chunk it touches (an untouched chunk is still the same memory): a
// record removed or put in among the oldest leaves the newer chunks shared.
TEST(NewestFirstTest, ACopyChangesOnItsOwnAndCopiesOnlyTheChunksItTouches) {
    using List = NewestFirst<int>;
    constexpr int kCount = 3 * static_cast<int>(List::kChunk) + 10;  // chunks 0..3, the last part full
    struct Change {
        const char* name;
        void (*apply)(List&);
        bool firstChunkCopied;
        bool newestChunkCopied;
    };
    const Change changes[] = {
        {"set the newest", [](List& l) { l[0] = -1; }, false, true},
        {"set the oldest", [](List& l) { l.stored(0) = -1; }, true, false},
        {"add", [](List& l) { l.addNewest(-1); }, false, true},
        {"add past a full chunk",
         [](List& l) {
             for (int i = 0; i < 2000; ++i) l.addNewest(-i);
         },
         false, true},
        {"erase near the end", [](List& l) { l.eraseStored(l.size() - 3); }, false, true},
        {"erase the oldest", [](List& l) { l.eraseStored(0); }, true, false},
        {"erase in the middle", [](List& l) { l.eraseStored(1500); }, false, false},
        {"insert", [](List& l) { l.insertStored(l.size() - 1, -1); }, false, true},
        {"insert among the oldest", [](List& l) { l.insertStored(3, -1); }, true, false},
        {"write through an iterator", [](List& l) { *(l.begin() + 5) = -1; }, false, true},
        {"clear", [](List& l) { l.clear(); }, false, false},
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
            // The second newest record is not changed by any of them: found by its value.
            const int secondNewest = kCount - 2;
            const int* inCopy = &*std::find(std::as_const(copy).begin(), std::as_const(copy).end(), secondNewest);
            const int* inOriginal =
                &*std::find(std::as_const(original).begin(), std::as_const(original).end(), secondNewest);
            EXPECT_EQ(inCopy != inOriginal, change.newestChunkCopied) << change.name;
        }
        // And the other way round: the original changed, the copy kept.
        List second = original;
        change.apply(original);
        EXPECT_EQ(second, before) << change.name;
    }
}

// Reads `list` every way it can be read and compares it with `oldestFirst`, a plain vector of the
// same records oldest first.
void expectSame(const NewestFirst<int>& list, const std::vector<int>& oldestFirst, const char* step) {
    ASSERT_EQ(list.size(), oldestFirst.size()) << step;
    const std::vector<int> newestFirst(oldestFirst.rbegin(), oldestFirst.rend());
    ASSERT_EQ(list, newestFirst) << step;
    ASSERT_EQ(std::vector<int>(list.oldestFirst().begin(), list.oldestFirst().end()), oldestFirst) << step;
    for (std::size_t i = 0; i < oldestFirst.size(); ++i) {
        ASSERT_EQ(list.stored(i), oldestFirst[i]) << step << " at storage index " << i;
        ASSERT_EQ(list[list.position(i)], oldestFirst[i]) << step << " at storage index " << i;
    }
    if (oldestFirst.empty()) return;
    EXPECT_EQ(list.front(), oldestFirst.back()) << step;
    EXPECT_EQ(list.back(), oldestFirst.front()) << step;
    // Cursors stepping backwards and jumping read the same as stepping forwards.
    auto cursor = list.end();
    for (std::size_t k = 0; k < std::min<std::size_t>(oldestFirst.size(), 3000); ++k)
        ASSERT_EQ(*--cursor, oldestFirst[k]) << step;
    const auto begin = list.oldestFirst().begin();
    for (std::size_t i = 0; i < oldestFirst.size(); i += 97)
        ASSERT_EQ(begin[static_cast<std::ptrdiff_t>(i)], oldestFirst[i]);
}

// Long runs of additions, removals, insertions and writes anywhere in the list, some bunched in
// one place so that chunks are split and joined again, each checked against a plain vector; now
// and then a copy is taken and one side changed, and the other must read as before.
TEST(NewestFirstTest, RandomChangesReadAsAVectorAndLeaveCopiesAlone) {
    std::mt19937 random(20261216);
    auto below = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    NewestFirst<int> list;
    std::vector<int> model;  // oldest first
    int next = 0;
    for (; next < 4000; ++next) {
        list.addNewest(next);
        model.push_back(next);
    }
    std::size_t hot = 1500;  // where bunched changes land
    for (int step = 0; step < 6000; ++step) {
        const int phase = step / 500 % 4;  // uniform, removals bunched, insertions bunched, mixed
        const std::size_t near = std::min(model.size(), hot + below(300));
        const std::size_t anywhere = below(model.size() + 1);
        const std::size_t choice = below(10);
        const char* kind = "";
        if (choice == 0 || model.empty()) {
            kind = "add";
            list.addNewest(next);
            model.push_back(next++);
        } else if ((phase == 1 && choice < 9) || (phase != 2 && choice < 5)) {
            kind = "erase";
            const std::size_t at = std::min((phase == 1 ? near : anywhere), model.size() - 1);
            list.eraseStored(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (choice < 9) {
            kind = "insert";
            const std::size_t at = phase == 2 ? near : anywhere;
            list.insertStored(at, next);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), next++);
        } else {
            kind = "write";
            const std::size_t at = std::min(anywhere, model.size() - 1);
            list.stored(at) = -next;
            model[at] = -next++;
        }
        if (step % 500 == 499) hot = below(model.size() + 1);
        expectSame(list, model, kind);
        if (::testing::Test::HasFatalFailure()) return;

        if (step % 250 == 0) {
            // Copy, change one side a few times, and compare both with their own vectors.
            NewestFirst<int> copy = list;
            std::vector<int> copyModel = model;
            const bool changeCopy = step % 500 == 0;
            NewestFirst<int>& changed = changeCopy ? copy : list;
            std::vector<int>& changedModel = changeCopy ? copyModel : model;
            for (int k = 0; k < 5; ++k) {
                const std::size_t at = below(changedModel.size());
                changed.eraseStored(at);
                changedModel.erase(changedModel.begin() + static_cast<std::ptrdiff_t>(at));
                const std::size_t to = below(changedModel.size() + 1);
                changed.insertStored(to, -1 - k);
                changedModel.insert(changedModel.begin() + static_cast<std::ptrdiff_t>(to), -1 - k);
                const std::size_t written = below(changedModel.size());
                changed.stored(written) = 7;
                changedModel[written] = 7;
            }
            expectSame(changeCopy ? list : copy, changeCopy ? model : copyModel, "the other side of a copy");
            expectSame(changed, changedModel, "the changed side of a copy");
        }
    }
}

// Chunks taken as they are, full or of uneven lengths: the list reads them in order, and every
// change after (at the chunks' edges, in the short ones, at the newest) reads as a vector.
TEST(NewestFirstTest, ChunksTakenAsTheyAreReadAndChangeAsAVector) {
    constexpr std::size_t kChunk = NewestFirst<int>::kChunk;
    constexpr std::size_t kSpan = NewestFirst<int>::kSpan;
    const std::vector<std::vector<std::size_t>> layouts{
        {kChunk, kChunk, 5},
        {kChunk, kChunk, kChunk},
        {kSpan, kChunk, kChunk - 1, kSpan + 1, 1},
        {700, 0, kSpan, 900, kChunk, 40},
        {3},
    };
    for (const auto& lengths : layouts) {
        std::vector<std::vector<int>> chunks;
        std::vector<int> model;  // oldest first
        for (const std::size_t length : lengths) {
            chunks.emplace_back();
            for (std::size_t i = 0; i < length; ++i) {
                chunks.back().push_back(static_cast<int>(model.size()));
                model.push_back(static_cast<int>(model.size()));
            }
        }
        NewestFirst<int> list = NewestFirst<int>::fromOldestFirstChunks(std::move(chunks));
        const std::string layout =
            "layout of " + std::to_string(lengths.size()) + " chunks, first " + std::to_string(lengths.front());
        expectSame(list, model, layout.c_str());
        // Every 97th place, so each chunk's edges and middles are met.
        for (std::size_t at = 0; at < model.size(); at += 97) {
            list.eraseStored(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            list.insertStored(at / 2, -1);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at / 2), -1);
            list.stored(at / 3) = -2;
            model[at / 3] = -2;
        }
        list.addNewest(-3);
        model.push_back(-3);
        expectSame(list, model, layout.c_str());
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_TRUE(NewestFirst<int>::fromOldestFirstChunks({}).empty());

    // Too long anywhere, or too short anywhere but the newest, is refused.
    EXPECT_THROW(NewestFirst<int>::fromOldestFirstChunks({std::vector<int>(kChunk + 1)}), std::invalid_argument);
    EXPECT_THROW(NewestFirst<int>::fromOldestFirstChunks({std::vector<int>(kSpan - 1), std::vector<int>(kChunk)}),
                 std::invalid_argument);
}

// Changes bunched in one place, as voiding a run of old records or putting them back does: the
// chunk they land in empties, shrinks below a quarter beside a full one, or fills and splits
// again and again. The list must read as a vector after every change.
TEST(NewestFirstTest, BunchedChangesReadAsAVector) {
    constexpr auto kChunk = static_cast<int>(NewestFirst<int>::kChunk);
    struct Bunch {
        const char* name;
        int records;   // laid out before the changes
        int from;      // the storage index changed
        int erased;    // removed there first
        int inserted;  // then put in there
    };
    const Bunch bunches[] = {
        {"the oldest chunk shrinks beside a full one", 3 * kChunk, 0, 800, 0},
        {"a middle chunk empties", 4 * kChunk, kChunk, kChunk, 0},
        {"removals across three chunks", 4 * kChunk + 5, kChunk - 100, 2 * kChunk + 300, 0},
        {"a middle chunk splits over and over", 3 * kChunk, kChunk + 10, 0, 3000},
        {"removed and put back in one place", 3 * kChunk + 1, 700, 900, 1500},
        {"everything removed from the oldest end", 2 * kChunk + 3, 0, 2 * kChunk + 3, 10},
    };
    for (const auto& bunch : bunches) {
        NewestFirst<int> list;
        std::vector<int> model;
        for (int i = 0; i < bunch.records; ++i) {
            list.addNewest(i);
            model.push_back(i);
        }
        const auto at = static_cast<std::size_t>(bunch.from);
        for (int k = 0; k < bunch.erased; ++k) {
            list.eraseStored(at);
            model.erase(model.begin() + bunch.from);
            expectSame(list, model, bunch.name);
            if (::testing::Test::HasFatalFailure()) return;
        }
        for (int k = 0; k < bunch.inserted; ++k) {
            list.insertStored(at, -k);
            model.insert(model.begin() + bunch.from, -k);
            expectSame(list, model, bunch.name);
            if (::testing::Test::HasFatalFailure()) return;
        }
        list.addNewest(-1);
        model.push_back(-1);
        expectSame(list, model, bunch.name);
    }
}

// A const cursor remembers the chunk it reads, yet a write that copies a chunk shared with a copy
// of the list is seen through it.
TEST(NewestFirstTest, ACursorReadsWritesMadeAfterItWasPlaced) {
    NewestFirst<int> list;
    for (int i = 0; i < 3000; ++i) list.addNewest(i);
    list.eraseStored(5);  // the chunks are uneven from here on
    const NewestFirst<int> copy = list;
    auto cursor = std::as_const(list).begin() + 10;
    EXPECT_EQ(*cursor, 2989);
    list[10] = -1;
    EXPECT_EQ(*cursor, -1);
    EXPECT_EQ(copy[10], 2989);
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
