#include "kit/SlotIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/NewestFirst.h"
#include "kit/Uuid.h"

namespace vorstel::testing {
namespace {

struct Record {
    Uuid id;
    int number = 0;
};

Uuid idWith(std::uint8_t first, std::uint8_t last) {
    Uuid::Bytes bytes{};
    bytes.fill(0xAB);
    bytes.front() = first;
    bytes.back() = last;
    return Uuid(bytes);
}

// Two different ids whose hashes agree in all 32 bits: among 300,000 random ids some pair almost
// surely does (about ten are expected); the search is seeded, so it finds the same pair every run.
std::pair<Uuid, Uuid> idsWithOneHash() {
    std::mt19937_64 random(7);
    std::vector<std::pair<std::uint32_t, Uuid>> hashed;
    for (int i = 0; i < 300000; ++i) {
        Uuid::Bytes bytes{};
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        const Uuid id(bytes);
        hashed.emplace_back(SlotIndex::hashOf(id), id);
    }
    std::sort(hashed.begin(), hashed.end());
    for (std::size_t i = 1; i < hashed.size(); ++i)
        if (hashed[i].first == hashed[i - 1].first && hashed[i].second != hashed[i - 1].second)
            return {hashed[i - 1].second, hashed[i].second};
    ADD_FAILURE() << "no two ids with one hash";
    return {};
}

// Additions of new ids and of ids already held (the newer record wins), look-ups of held and of
// unknown ids, and rebuilds from the whole list: always the answers of a std::unordered_map kept
// the same way.
TEST(SlotIndexTest, AnswersAsAnUnorderedMapThroughRandomEdits) {
    std::mt19937_64 random(42);
    NewestFirst<Record> list;
    SlotIndex index;
    std::unordered_map<Uuid, std::size_t> expected;
    std::vector<Uuid> ids;

    const auto check = [&](const SlotIndex& checked, const Uuid& id) {
        const auto found = expected.find(id);
        const std::optional<std::size_t> want =
            found == expected.end() ? std::nullopt : std::optional<std::size_t>(found->second);
        ASSERT_EQ(checked.find(id, list), want);
    };

    for (int step = 0; step < 60000; ++step) {
        const auto roll = random() % 10;
        if (roll < 5 || ids.empty()) {
            const Uuid id = Uuid::random();
            ids.push_back(id);
            list.addNewest({id, step});
            index.assign(id, list.size() - 1, list);
            expected.insert_or_assign(id, list.size() - 1);
        } else if (roll < 7) {
            // An id already held comes again in a newer record.
            const Uuid id = ids[random() % ids.size()];
            list.addNewest({id, step});
            index.assign(id, list.size() - 1, list);
            expected.insert_or_assign(id, list.size() - 1);
        } else if (roll < 9) {
            check(index, ids[random() % ids.size()]);
        } else {
            check(index, Uuid::random());
        }
        if (step % 15000 == 14999) {
            const SlotIndex rebuilt = SlotIndex::of(list);
            EXPECT_EQ(rebuilt.size(), expected.size());
            for (const Uuid& id : ids) check(rebuilt, id);
        }
    }
    EXPECT_EQ(index.size(), expected.size());
    for (const Uuid& id : ids) check(index, id);
}

struct EdgeCase {
    const char* name;
    std::vector<Uuid> oldestFirst;  // the ids of the list's records, each held as it is first seen
};

// Lists that stress the table: none, ones just past each load limit, and ids that agree in most
// of their bytes or in their whole hash. Built from the list and built one addition at a time,
// the index finds every id where the list keeps its newest record, and nothing else.
TEST(SlotIndexTest, FindsEveryIdInLimitCases) {
    const auto [sameHashA, sameHashB] = idsWithOneHash();
    ASSERT_EQ(SlotIndex::hashOf(sameHashA), SlotIndex::hashOf(sameHashB));
    const auto randomIds = [](std::size_t count) {
        std::vector<Uuid> ids;
        for (std::size_t i = 0; i < count; ++i) ids.push_back(Uuid::random());
        return ids;
    };
    std::vector<Uuid> sameFirstBytes;
    std::vector<Uuid> sameLastBytes;
    for (int i = 0; i < 256; ++i) {
        sameFirstBytes.push_back(idWith(0x01, static_cast<std::uint8_t>(i)));
        sameLastBytes.push_back(idWith(static_cast<std::uint8_t>(i), 0x01));
    }
    const std::vector<EdgeCase> cases = {
        {"empty", {}},
        {"one", randomIds(1)},
        {"a full smallest table", randomIds(12)},
        {"one past the smallest table", randomIds(13)},
        {"one past the next table", randomIds(25)},
        {"growing many times", randomIds(5000)},
        {"equal but in the last byte", sameFirstBytes},
        {"equal but in the first byte", sameLastBytes},
        {"equal hashes", {sameHashA, sameHashB}},
        {"equal hashes, the first again", {sameHashA, sameHashB, sameHashA}},
        {"the nil id", {Uuid(), idWith(0, 0)}},
    };
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(edge.name);
        NewestFirst<Record> list;
        SlotIndex added;
        std::unordered_map<Uuid, std::size_t> expected;
        for (const Uuid& id : edge.oldestFirst) {
            list.addNewest({id, 0});
            added.assign(id, list.size() - 1, list);
            expected.insert_or_assign(id, list.size() - 1);
        }
        const SlotIndex built = SlotIndex::of(list);
        for (const SlotIndex* index : std::vector<const SlotIndex*>{&added, &built}) {
            EXPECT_EQ(index->size(), expected.size());
            EXPECT_EQ(index->empty(), expected.empty());
            for (const auto& [id, slot] : expected) EXPECT_EQ(index->find(id, list), slot) << id.text();
            EXPECT_EQ(index->find(idWith(0xFE, 0xFE), list), std::nullopt);
        }
    }
}

// An id with another's whole hash is not taken for it: the index asks the list.
TEST(SlotIndexTest, AnIdWithAnothersHashIsNotFound) {
    const auto [held, other] = idsWithOneHash();
    NewestFirst<Record> list;
    list.addNewest({held, 0});
    const SlotIndex index = SlotIndex::of(list);
    EXPECT_EQ(index.find(held, list), 0u);
    EXPECT_EQ(index.find(other, list), std::nullopt);
}

// A list given newest first, as the books are read: where one id is kept twice, the newer place
// is found. Cleared, the index holds nothing and takes ids again.
TEST(SlotIndexTest, BuiltFromAListTheNewerRecordWinsAndClearEmpties) {
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    const NewestFirst<Record> list(std::vector<Record>{{a, 3}, {b, 2}, {a, 1}});
    SlotIndex index = SlotIndex::of(list);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.find(a, list), 2u);
    EXPECT_EQ(list.stored(*index.find(a, list)).number, 3);
    EXPECT_EQ(index.find(b, list), 1u);

    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find(a, list), std::nullopt);
    index.assign(b, 1, list);
    EXPECT_EQ(index.find(b, list), 1u);
    EXPECT_EQ(index.find(a, list), std::nullopt);
}

// A long list has its ids hashed in parts at once: every id is found where it is kept, and an id
// kept in an old part and again in a newer one at the newer place.
TEST(SlotIndexTest, BuiltFromALongListEveryIdIsFoundAtItsNewestPlace) {
    constexpr int kRecords = 100'000;  // past the length hashed in parts
    std::vector<Record> oldestFirst;
    oldestFirst.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) oldestFirst.push_back({Uuid::random(), i});
    const Uuid twice = oldestFirst[10].id;
    oldestFirst[kRecords - 10].id = twice;
    const auto list = NewestFirst<Record>::fromOldestFirst(std::move(oldestFirst));
    const SlotIndex index = SlotIndex::of(list);
    EXPECT_EQ(index.size(), static_cast<std::size_t>(kRecords - 1));
    EXPECT_EQ(index.find(twice, list), static_cast<std::size_t>(kRecords - 10));
    for (std::size_t stored = 0; stored < list.size(); ++stored) {
        if (list.stored(stored).id == twice) continue;
        ASSERT_EQ(index.find(list.stored(stored).id, list), stored) << stored;
    }
    EXPECT_EQ(index.find(Uuid::random(), list), std::nullopt);
}

// Storage indexes are kept in 32 bits: a larger one is refused, not cut short.
TEST(SlotIndexTest, RefusesAStorageIndexPast32Bits) {
    const NewestFirst<Record> list;
    SlotIndex index;
    EXPECT_THROW(index.assign(Uuid::random(), std::size_t{1} << 32, list), std::length_error);
    EXPECT_THROW(index.assign(Uuid::random(), 0xFFFFFFFFu, list), std::length_error);
    EXPECT_TRUE(index.empty());
}

}  // namespace
}  // namespace vorstel::testing
