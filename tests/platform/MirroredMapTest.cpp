#include "platform/MirroredMap.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

TEST(MirroredMapTest, TheMirrorFollowsTheHandedOverChangesInOrder) {
    MirroredMap<int> map;
    map.set("a", 1);
    map.set("b", 2);
    auto first = map.handOver();
    map.set("a", 3);
    map.erase("b");
    map.erase("missing");
    auto second = map.handOver();
    EXPECT_EQ(map.get(), (std::map<std::string, int>{{"a", 3}}));
    EXPECT_TRUE(map.mirror().empty()) << "nothing reaches the mirror until a step runs";

    first();
    EXPECT_EQ(map.mirror(), (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    second();
    EXPECT_EQ(map.mirror(), map.get());

    map.set("c", 4);
    map.reset({{"z", 9}});
    map.handOver()();
    EXPECT_EQ(map.mirror(), (std::map<std::string, int>{{"z", 9}})) << "a reset forgets recorded changes";

    map.set("y", 1);
    auto discarded = map.handOver();  // a step the writer never runs
    map.set("x", 2);
    map.resync();
    map.handOver()();
    EXPECT_EQ(map.mirror(), map.get()) << "a resync brings back what discarded steps carried";
}

// The main thread never touches the mirror, which the writer's thread may be reading: a reset
// reaches it as the first part of the next step handed over.
TEST(MirroredMapTest, AResetReachesTheMirrorOnlyThroughTheNextStep) {
    MirroredMap<int> map;
    map.set("a", 1);
    map.handOver()();
    map.reset({{"z", 9}});
    EXPECT_EQ(map.mirror(), (std::map<std::string, int>{{"a", 1}}));
    map.set("y", 2);
    map.handOver()();
    EXPECT_EQ(map.mirror(), (std::map<std::string, int>{{"y", 2}, {"z", 9}}));
}

}  // namespace
}  // namespace vorstel
