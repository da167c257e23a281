/*
 * Checks that User and Membership records survive JSON coding, refuse incomplete or wrongly typed
 * input, and compare by their fields. Two helper functions supply valid objects, which the tests
 * extend or alter before decoding. User has optional keys that are left out when absent, whereas
 * Membership requires all six of its keys and writes them in a fixed order.
 */
#include "model/User.h"

#include "kit/JsonCoding.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// Holds just the required keys, so it doubles as the exact output expected for a user without the
// optional ones.
Json userJson() {
    return Json{{"id", "E1B2C3D4-0000-4000-8000-000000000001"}, {"email", "owner@example.com"}, {"createdAt", 7e8}};
}

Json membershipJson() {
    return Json{{"id", "E1B2C3D4-0000-4000-8000-000000000002"},
                {"userId", "E1B2C3D4-0000-4000-8000-000000000001"},
                {"businessId", "E1B2C3D4-0000-4000-8000-000000000003"},
                {"role", "Owner"},
                {"status", "Active"},
                {"createdAt", 7e8}};
}

TEST(User, WithoutNameAndProviderIdReadsThemAbsentAndWritesThemOut) {
    auto user = json::decode<User>(userJson());
    ASSERT_TRUE(user.ok()) << user.error().description();
    EXPECT_FALSE(user->name.has_value());
    EXPECT_FALSE(user->cloudUserId.has_value());
    auto written = json::encode(*user);
    ASSERT_TRUE(written.ok());
    // Comparing the whole object shows that the absent fields are not written as null, which would
    // add keys.
    EXPECT_EQ(*written, userJson());

    User named = *user;
    named.name = "Sam";
    named.cloudUserId = "001234.abcdef";
    auto full = json::encode(named);
    ASSERT_TRUE(full.ok());
    auto back = json::decode<User>(*full);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, named);
}

TEST(User, ReadingFailsWithoutItsRequiredKeysOrOnWrongTypes) {
    Json full = userJson();
    // Both optional keys are filled in first so that the lists below refer to keys the input
    // really has. The JSON key is appleUserId, although the C++ field used above is cloudUserId.
    full["name"] = "Sam";
    full["appleUserId"] = "001234.abcd";
    testing::expectRecordCoding<User>(
        full, {.required = {"id", "email", "createdAt"}, .optional = {"name", "appleUserId"}, .wrong = {{"name", 12}}});
}

TEST(User, UsersDifferingOnlyInCreationTimeAreNotEqual) {
    auto user = json::decode<User>(userJson());
    ASSERT_TRUE(user.ok());
    User later = *user;
    // The result of addingSeconds is assigned back, which is what makes the copy differ by one
    // second.
    later.createdAt = later.createdAt.addingSeconds(1);
    EXPECT_NE(later, *user);
}

TEST(Membership, RoleAndStatusReadOnlyTheirExactRawValues) {
    struct Case {
        const char* key;
        const char* raw;
        bool accepted;
    };
    // Matching is exact on case and spacing: "View only" is accepted, but "View Only" and the
    // enumerator name "viewOnly" are not.
    const std::vector<Case> cases = {
        {"role", "Owner", true},        {"role", "Member", true},    {"role", "View only", true},
        {"role", "viewOnly", false},    {"role", "owner", false},    {"role", "View Only", false},
        {"role", "Not invited", false}, {"status", "Active", true},  {"status", "Invited", true},
        {"status", "Revoked", true},    {"status", "active", false}, {"status", "Pending", false},
    };
    for (const auto& c : cases) {
        Json input = membershipJson();
        input[c.key] = c.raw;
        auto membership = json::decode<Membership>(input);
        // Stops the test on a mismatch, so the error below is read only when decoding has failed.
        ASSERT_EQ(membership.ok(), c.accepted) << c.key << " " << c.raw;
        if (!c.accepted) {
            EXPECT_EQ(membership.error().path, std::string("Membership.") + c.key);
        }
    }
    // The table proves acceptance only; this checks which enumerators the texts become.
    Json input = membershipJson();
    input["role"] = "View only";
    input["status"] = "Invited";
    auto membership = json::decode<Membership>(input);
    ASSERT_TRUE(membership.ok());
    EXPECT_EQ(membership->role, MembershipRole::viewOnly);
    EXPECT_EQ(membership->status, MembershipStatus::invited);
}

TEST(Membership, EveryKeyIsRequiredAndAlwaysWritten) {
    testing::expectRecordCoding<Membership>(
        membershipJson(), {.required = {"id", "userId", "businessId", "role", "status", "createdAt"}});
    auto membership = json::decode<Membership>(membershipJson());
    ASSERT_TRUE(membership.ok());
    auto written = json::encode(*membership);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, membershipJson());
    std::vector<std::string> keys;
    for (auto it = written->begin(); it != written->end(); ++it) keys.push_back(it.key());
    // Checks the key order explicitly. The extra parentheses keep the commas in the braces from
    // being taken as macro argument separators.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "userId", "businessId", "role", "status", "createdAt"}));
}

}  // namespace
}  // namespace vorstel
