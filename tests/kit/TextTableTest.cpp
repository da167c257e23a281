#include "kit/TextTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Keys chosen to meet in the table: the same length with the same first and last eight bytes, a
// prefix of another key, the empty text, bytes above 127 and enough keys to grow the table twice.
std::vector<std::string> awkwardKeys() {
    std::vector<std::string> keys{"", "a", "A", "Supplies", "Supplies ", "Refund: Supplies", "Café", "Cafe\xCC\x81"};
    for (char middle = 'a'; middle <= 'z'; ++middle) keys.push_back(std::string("Bill 0000") + middle + "000 · Acme");
    for (int i = 0; i < 200; ++i) keys.push_back("Customer " + std::to_string(i));
    return keys;
}

TEST(TextTable, FindsEveryKeyItWasGivenAndNoOther) {
    TextTable<int> table;
    std::map<std::string, int> expected;
    const auto keys = awkwardKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto [value, added] = table.tryEmplace(keys[i], static_cast<int>(i));
        ASSERT_TRUE(added) << keys[i];
        EXPECT_EQ(*value, static_cast<int>(i));
        expected.emplace(keys[i], static_cast<int>(i));
    }
    EXPECT_EQ(table.size(), keys.size());
    for (const auto& [key, value] : expected) {
        const int* found = table.find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, value) << key;
    }
    for (const char* absent : {"b", "Supplie", "Bill 0000A000 · Acme", "Customer 200", "cafe"})
        EXPECT_EQ(table.find(absent), nullptr) << absent;
}

TEST(TextTable, AKeyMetAgainKeepsItsValueAndItsPlace) {
    TextTable<int> table;
    EXPECT_EQ(table.find("Rent"), nullptr);  // an empty table answers too
    *table.tryEmplace("Rent", 1).first += 10;
    table.tryEmplace("Fuel", 2);
    for (const auto& key : awkwardKeys()) table.tryEmplace(key, 0);  // grows past its first size
    auto [value, added] = table.tryEmplace("Rent", 99);
    EXPECT_FALSE(added);
    EXPECT_EQ(*value, 11);
    ASSERT_GE(table.entries().size(), 2u);
    EXPECT_EQ(table.entries()[0].key, "Rent");
    EXPECT_EQ(table.entries()[1].key, "Fuel");
    EXPECT_EQ(table.entries()[1].value, 2);
}

}  // namespace
}  // namespace vorstel
