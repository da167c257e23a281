/*
 * Pins down how a Person answers questions about its role list and how it travels to and from
 * JSON. Two helpers feed the tests: one builds the smallest document that decodes, the other
 * constructs a record in code, and each test then changes just the part it is about. The two
 * routes differ on purpose in one respect: construction fills in an empty role list, while
 * decoding keeps what was stored. The decoding tests also fix the error path, so a bad value can
 * be traced to its key or list index.
 */
#include "model/Person.h"

#include "kit/JsonCoding.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

const char* kPersonId = "D1B2C3D4-0000-4000-8000-000000000001";

// Holds the five required keys and nothing else. Each call returns a fresh document, so a test can
// overwrite or add keys without affecting another.
Json personJson() {
    return Json{{"id", kPersonId},
                {"displayName", "Priya Shah"},
                {"roles", Json::array({"Customer"})},
                {"createdAt", 7e8},
                {"updatedAt", 7.1e8}};
}

// Leaves the optional fields empty. An empty role list does not stay empty, because the
// constructor replaces it with customer.
Person personWith(std::vector<PersonRole> roles) {
    return Person(Uuid::random(), "Priya", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::move(roles),
                  std::nullopt, std::nullopt, std::nullopt, Date::fromReferenceSeconds(1),
                  Date::fromReferenceSeconds(1));
}

TEST(Person, RoleDescriptionJoinsRolesInStoredOrder) {
    struct Case {
        std::vector<PersonRole> roles;
        std::string expected;
    };
    // Neither sorting nor removal of duplicates is allowed: supplier before customer stays that
    // way round, and customer listed twice is described twice.
    const std::vector<Case> cases = {
        {{PersonRole::supplier, PersonRole::customer}, "Supplier + Customer"},
        {{PersonRole::customer, PersonRole::customer}, "Customer + Customer"},
        {{PersonRole::team}, "Team"},
        {{PersonRole::other, PersonRole::team, PersonRole::supplier}, "Other + Team + Supplier"},
    };
    for (const auto& c : cases) {
        // The roles are assigned after construction, so roleDescription sees exactly the list in
        // the case and not one the constructor may have filled in.
        Person person = personWith({});
        person.roles = c.roles;
        EXPECT_EQ(person.roleDescription(), c.expected);
    }
}

TEST(Person, ACreatedContactWithoutRolesIsACustomerButADecodedOneStaysEmpty) {
    const Person created = personWith({});
    EXPECT_EQ(created.roles, std::vector<PersonRole>{PersonRole::customer});
    EXPECT_TRUE(created.isCustomer());
    EXPECT_FALSE(created.archivedAt.has_value());

    Json input = personJson();
    input["roles"] = Json::array();
    auto decoded = json::decode<Person>(input);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_TRUE(decoded->roles.empty());
    // The description falls back to "Customer" for an empty list, but isCustomer looks at the list
    // itself and says no. Code that needs the actual role must not go by the description.
    EXPECT_EQ(decoded->roleDescription(), "Customer");
    EXPECT_FALSE(decoded->isCustomer());

    // Written back, the empty list survives.
    auto written = json::encode(*decoded);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ((*written)["roles"], Json::array());
}

TEST(Person, RoleTestsLookAnywhereInTheList) {
    // Supplier and team stand behind another role here, so a test that looked at the first entry
    // alone would miss both.
    const Person person = personWith({PersonRole::other, PersonRole::team, PersonRole::supplier});
    EXPECT_FALSE(person.isCustomer());
    EXPECT_TRUE(person.isSupplier());
    EXPECT_TRUE(person.isTeam());
    const Person customer = personWith({PersonRole::customer});
    EXPECT_TRUE(customer.isCustomer());
    EXPECT_FALSE(customer.isSupplier());
    EXPECT_FALSE(customer.isTeam());
}

TEST(Person, TeamAccessAndRolesReadOnlyTheirExactTexts) {
    const std::vector<std::pair<std::string, TeamAccessRole>> accepted = {
        {"Owner", TeamAccessRole::owner},
        {"Member", TeamAccessRole::member},
        {"View only", TeamAccessRole::viewOnly},
        {"Not invited", TeamAccessRole::notInvited},
    };
    for (const auto& [raw, access] : accepted) {
        Json input = personJson();
        input["teamAccess"] = raw;
        auto person = json::decode<Person>(input);
        ASSERT_TRUE(person.ok()) << raw;
        EXPECT_EQ(person->teamAccess, access) << raw;
    }
    // Variants in capitals, spacing or code spelling are refused. Although teamAccess may be
    // absent, a text that doesn't read fails the whole decode instead of leaving the field empty.
    for (const char* raw : {"View Only", "view only", "viewOnly", "View only ", "Not Invited"}) {
        Json input = personJson();
        input["teamAccess"] = raw;
        auto person = json::decode<Person>(input);
        ASSERT_FALSE(person.ok()) << raw;
        EXPECT_EQ(person.error().path, "Person.teamAccess") << raw;
    }
    Json input = personJson();
    // "Supplier" at index 0 reads and "customer" at index 1 does not, so the path must carry the
    // index 1.
    input["roles"] = Json::array({"Supplier", "customer"});
    auto person = json::decode<Person>(input);
    ASSERT_FALSE(person.ok());
    EXPECT_EQ(person.error().path, "Person.roles[1]");
}

TEST(Person, ReadingNeedsItsRequiredKeysOnly) {
    Json full = personJson();
    full["businessName"] = "Shah Design";
    full["email"] = "priya@example.com";
    full["phone"] = "0400 000 000";
    full["address"] = "1 George St";
    full["teamAccess"] = "Member";
    full["notes"] = "Pays on time";
    full["avatarData"] = "AAE=";
    full["archivedAt"] = 7.2e8;
    testing::expectRecordCoding<Person>(
        full,
        {.required = {"id", "displayName", "roles", "createdAt", "updatedAt"},
         .optional = {"businessName", "email", "phone", "address", "teamAccess", "notes", "avatarData", "archivedAt"},
         .wrong = {{"roles", "Customer"}, {"id", "priya"}, {"email", 5}, {"avatarData", "**"}}});

    auto active = json::decode<Person>(personJson());
    ASSERT_TRUE(active.ok());
    EXPECT_FALSE(active->archivedAt.has_value());
    // Each optional counts as true when it holds a value, so a single field filled in without its
    // key turns the whole expression true and fails the test.
    EXPECT_FALSE(active->businessName || active->email || active->phone || active->address || active->teamAccess ||
                 active->notes || active->avatarData);
}

TEST(Person, WritingLeavesAbsentOptionalsOutAndRoundTrips) {
    Person person = personWith({PersonRole::team});
    auto bare = json::encode(person);
    ASSERT_TRUE(bare.ok());
    std::vector<std::string> keys;
    for (auto it = bare->begin(); it != bare->end(); ++it) keys.push_back(it.key());
    // The keys are compared as a sequence, so their order matters too: it is the record's own, not
    // alphabetical, which would put createdAt first.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "displayName", "roles", "createdAt", "updatedAt"}));

    person.businessName = "Shah Design";
    person.email = "priya@example.com";
    person.phone = "0400 000 000";
    person.address = "2 Lane";
    person.teamAccess = TeamAccessRole::viewOnly;
    person.notes = "prefers email";
    // The bytes include 0x00 and 0xFF, so the round trip fails if the data is cut at a zero or
    // treated as plain text.
    person.avatarData = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x00, 0xFF};
    person.archivedAt = Date::fromReferenceSeconds(7.2e8);
    auto full = json::encode(person);
    ASSERT_TRUE(full.ok());
    // Five required keys plus the eight optionals set above make 13, so an optional that was not
    // written lowers the count.
    EXPECT_EQ(full->size(), 13u);
    EXPECT_EQ((*full)["teamAccess"], "View only");
    EXPECT_EQ((*full)["roles"], Json::array({"Team"}));
    auto back = json::decode<Person>(*full);
    ASSERT_TRUE(back.ok()) << back.error().description();
    EXPECT_EQ(*back, person);
}

}  // namespace
}  // namespace vorstel
