/*
 * Checks which settings a backup carries, how their values are turned into binary property lists
 * and back, and how they are written to another device. collect() picks the carried keys out of a
 * settings store into a map of encoded bytes, and restore() decodes that map into a device's
 * settings and then runs the reload callbacks. The tests hold restore() to skipping a bad entry
 * without losing the good ones. propertyList() builds by hand the malformed values that encode()
 * would not produce.
 */
#include "sync/BackupPreferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

TEST(BackupPreferences, TheTenKeysAndSevenPrefixesTravelAndNothingElse) {
    struct Case {
        std::string key;
        bool carried;
    };
    // The first ten rows are whole keys and the next seven each match by prefix. Three of the
    // refused rows probe the edges: "vorstel_trading_name_2" shows that a whole key is not also a
    // prefix, the upper-case row that case counts, and "vorstel_biz" that a key shorter than its
    // prefix does not match.
    const std::vector<Case> cases{
        {"vorstel_currency_symbol", true},
        {"vorstel_show_decimals", true},
        {"vorstel_first_day_week", true},
        {"vorstel_compact_rows", true},
        {"vorstel_gst_registered", true},
        {"vorstel_custom_business_type_desc", true},
        {"vorstel_trading_name", true},
        {"vorstel_selected_country", true},
        {"vorstel_selected_business_type", true},
        {"vorstel_privacy_shield_enabled", true},
        {"vorstel_biz_name", true},
        {"vorstel_invoice_default_terms", true},
        {"vorstel_notify_bills", true},
        {"vorstel_ai_voice_instant", true},
        {"vorstel_mem_cat", true},
        {"vorstel_needs_review_items_v1", true},
        {"vorstel_neural_vector_memory_v1_E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
        {"vorstel_backup_keep", false},
        {"vorstel_onboarded", false},
        {"vorstel_cloud_sync_enabled", false},
        {"vorstel_app_lock_enabled", false},
        {"vorstel_trading_name_2", false},
        {"VORSTEL_BIZ_NAME", false},
        {"vorstel_biz", false},
    };
    for (const auto& c : cases) EXPECT_EQ(BackupPreferences::carries(c.key), c.carried) << c.key;
}

TEST(BackupPreferences, EachKindSurvivesItsPropertyListForm) {
    // The samples sit where a kind could be lost: 9,000,000,000 does not fit in 32 bits, 2.5 must
    // not become an integer, "é" is outside ASCII, and the nested JSON mixes strings, integers,
    // fractions and booleans.
    const std::vector<SettingValue> values{
        SettingValue(true),
        SettingValue(std::int64_t{-42}),
        SettingValue(std::int64_t{9'000'000'000}),
        SettingValue(2.5),
        SettingValue(std::string("Café & Bar")),
        SettingValue(std::vector<std::uint8_t>{0, 1, 255}),
        SettingValue(nlohmann::json::parse(R"({"Coles":["Groceries",3,1.5,false],"n":{"deep":"x"}})")),
        SettingValue(nlohmann::json::parse(R"([1,"two"])")),
    };
    for (const auto& value : values) {
        auto bytes = BackupPreferences::encode(value);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(std::string(bytes->begin(), bytes->begin() + 8) == "bplist00");
        EXPECT_EQ(BackupPreferences::decode(*bytes), value);
    }
    EXPECT_FALSE(BackupPreferences::encode(SettingValue(nlohmann::json::parse(R"({"a":null})"))))
        << "null has no property-list form";
    // The header is right, but ten bytes cannot hold the 32-byte trailer a binary property list
    // ends with.
    EXPECT_FALSE(BackupPreferences::decode({'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2}));
}

// A binary property list of the given objects (the first is the top one), with one-byte object
// references and offsets: small enough to write a crafted value by hand.
std::vector<std::uint8_t> propertyList(const std::vector<std::vector<std::uint8_t>>& objects) {
    std::vector<std::uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;
    for (const auto& object : objects) {
        // The offset is taken before the object is appended, so it points at the object's first
        // byte. The first one is 8, just after the header.
        offsets.push_back(static_cast<std::uint8_t>(out.size()));
        out.insert(out.end(), object.begin(), object.end());
    }
    // One byte holds each position, so the header and objects together must stay below 256 bytes.
    // A single four-byte object starts at 8 and puts the table at 12.
    const auto tableAt = static_cast<std::uint8_t>(out.size());
    out.insert(out.end(), offsets.begin(), offsets.end());
    // The trailer's last three fields are eight-byte big-endian numbers, so a small value goes in
    // the last byte of each: 15 for the count, 31 for the table. Bytes 16 to 23 stay zero, which
    // names object 0 as the top one.
    std::vector<std::uint8_t> trailer(32, 0);
    trailer[6] = 1;                                           // offset size
    trailer[7] = 1;                                           // object reference size
    trailer[15] = static_cast<std::uint8_t>(objects.size());  // object count
    trailer[31] = tableAt;                                    // where the offsets are (top object 0)
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

TEST(BackupPreferences, TextThatIsNotUtf8OrHoldsANulIsRefusedAndTheOtherSettingsStillRead) {
    // 0x53 means an ASCII string of three bytes. In UTF-8, 0xF0 must be followed by continuation
    // bytes, and 'o' is not one.
    const std::vector<std::uint8_t> asciiMarkedF0{0x53, 't', 0xF0, 'o'};  // a string marked ASCII, byte 0xF0
    const std::vector<std::uint8_t> yes{0x09};
    struct Case {
        std::string what;
        std::vector<std::uint8_t> bytes;
    };
    // The 1 and 2 after a container's first byte are object numbers, counted with the container as
    // 0. For {0xD1, 1, 2} the key is object 1 and the value object 2, so swapping the last two
    // objects moves the bad text from key to value.
    const std::vector<Case> refused{
        {"the value itself", propertyList({asciiMarkedF0})},
        {"a string in an array", propertyList({{0xA2, 1, 2}, yes, asciiMarkedF0})},
        {"a dictionary key", propertyList({{0xD1, 1, 2}, asciiMarkedF0, yes})},
        {"a dictionary value", propertyList({{0xD1, 1, 2}, {0x51, 'k'}, asciiMarkedF0})},
        // U+0000 inside UTF-16 text: the text would end there once written back.
        {"a NUL inside the text", propertyList({{0x62, 0x00, 'a', 0x00, 0x00}})},
        {"a NUL inside a dictionary key", propertyList({{0xD1, 1, 2}, {0x62, 0x00, 'k', 0x00, 0x00}, yes})},
    };
    for (const auto& c : refused) EXPECT_FALSE(BackupPreferences::decode(c.bytes)) << c.what;

    // The hand-made lists read when their text is UTF-8: the refusal is the text's alone.
    EXPECT_EQ(BackupPreferences::decode(propertyList({{0xD1, 1, 2}, {0x51, 'k'}, {0x52, 'o', 'k'}})),
              SettingValue(nlohmann::json{{"k", "ok"}}));

    BackupPreferences::Carried carried;
    carried["vorstel_biz_name"] = refused.front().bytes;
    // Index 2 is the dictionary with the bad key, so the order of the refused list matters here.
    carried["vorstel_mem_cat"] = refused[2].bytes;
    carried["vorstel_trading_name"] = BackupPreferences::encode(SettingValue(std::string("Corner Café"))).value();
    InMemorySettings device;
    device.setText("vorstel_biz_name", "kept");
    int reloads = 0;
    BackupPreferences::restore(carried, device, {[&] { ++reloads; }});
    // A refused value leaves what the device already had; it is neither overwritten nor removed.
    EXPECT_EQ(device.textValue("vorstel_biz_name"), "kept");
    EXPECT_FALSE(device.contains("vorstel_mem_cat"));
    EXPECT_EQ(device.textValue("vorstel_trading_name"), "Corner Café");
    EXPECT_EQ(reloads, 1);
}

TEST(BackupPreferences, CollectTakesOnlyCarriedKeysAndNoneGivesNothing) {
    InMemorySettings settings;
    settings.setText("vorstel_backup_keep", "all");
    settings.setBool("vorstel_onboarded", true);
    // Settings are present, but none of them is carried, so the result is an empty optional and
    // not an empty map.
    EXPECT_FALSE(BackupPreferences::collect(settings));
    settings.setText("vorstel_biz_name", "Acme");
    auto carried = BackupPreferences::collect(settings);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->size(), 1u);
    EXPECT_TRUE(carried->contains("vorstel_biz_name"));
}

TEST(BackupPreferences, RestoreWritesCarriedKeysSkipsTheRestAndAlwaysReloads) {
    InMemorySettings source;
    source.setText("vorstel_biz_name", "Acme");
    source.setJson("vorstel_mem_cat", nlohmann::json{{"coles", "Groceries"}});
    auto carried = BackupPreferences::collect(source).value();
    // collect() would not have put these two keys in the map. They are added by hand to show that
    // restore() filters the keys again, even when their values decode well.
    carried["vorstel_backup_keep"] = BackupPreferences::encode(SettingValue(std::string("all"))).value();
    carried["vorstel_onboarded"] = BackupPreferences::encode(SettingValue(true)).value();
    carried["vorstel_biz_phone"] = {'n', 'o', 't'};  // unreadable: skipped, the rest goes on

    InMemorySettings device;
    device.setText("vorstel_backup_keep", "30");
    device.setText("vorstel_trading_name", "kept");
    std::vector<std::string> reloaded;
    BackupPreferences::restore(carried, device,
                               {[&] { reloaded.push_back("learning"); }, [&] { reloaded.push_back("review"); },
                                [&] { reloaded.push_back("vectors"); }});
    EXPECT_EQ(device.textValue("vorstel_biz_name"), "Acme");
    EXPECT_EQ(device.jsonValue("vorstel_mem_cat"), (nlohmann::json{{"coles", "Groceries"}}));
    EXPECT_EQ(device.textValue("vorstel_backup_keep"), "30");
    EXPECT_FALSE(device.contains("vorstel_onboarded"));
    EXPECT_FALSE(device.contains("vorstel_biz_phone"));
    // The backup has no trading name, and restore() does not clear carried keys that are absent
    // from it.
    EXPECT_EQ(device.textValue("vorstel_trading_name"), "kept");
    EXPECT_EQ(reloaded, (std::vector<std::string>{"learning", "review", "vectors"}));

    reloaded.clear();
    // An empty map writes nothing, yet the callbacks still run.
    BackupPreferences::restore({}, device, {[&] { reloaded.push_back("learning"); }});
    EXPECT_EQ(reloaded, std::vector<std::string>{"learning"});
}

}  // namespace
}  // namespace vorstel::testing
