/*
 * Checks a typed key-value store in three forms: in memory, in a file written by each setter, and
 * in a file written behind the setters by a worker. The contract tests hold all three to the same
 * rules for kinds, refusals, observers, batches and moves. The file tests then follow values
 * through save and reopen, and inject faults or pauses into an AtomicFileWriter to see what
 * memory, disk, log and observers show afterwards. The last group opens files read-only, where
 * nothing on disk may change. A fixed clock makes the names of files moved aside predictable.
 */
#include "platform/Settings.h"

#include "kit/Log.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testing::TempFolder;

using testing::LogCapture;

// A failed read becomes marker text instead of an exception, so the comparison in the test fails
// and shows the reason.
std::string settingsFileContent(const fs::path& path) {
    auto content = readFile(path);
    return content.ok() ? *content : "<unreadable: " + content.error().message + ">";
}

// Every entry counts, including temporary files, so comparing with an exact set also proves that
// nothing was left behind.
std::set<std::string> fileNamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// 2026-12-14 09:15:00 UTC
const Date kCorruptionFound = Date::fromUnixSeconds(1'797'239'700);

// MARK: Behaviour every Settings shares

enum class Store { inMemory, file, fileBehind };

// Runs each test below against all three forms of the store. What a test expects here must
// therefore hold whether or not a write has reached the disk yet.
class SettingsContract : public ::testing::TestWithParam<Store> {
protected:
    std::unique_ptr<Settings> open() {
        if (GetParam() == Store::inMemory) return std::make_unique<InMemorySettings>();
        auto file = std::make_unique<FileSettings>(folder_.path() / "vorstel" / "settings.json", clock_);
        // Switched on before the test makes its first change, so every change in this form goes
        // through the worker.
        if (GetParam() == Store::fileBehind) file->writeBehind();
        return file;
    }

    TempFolder folder_;
    FakeClock clock_{kCorruptionFound};
};

TEST_P(SettingsContract, StoresEveryKind) {
    auto settings = open();
    // The bytes at both ends of the range include zero and values that are not valid UTF-8, so
    // they cannot pass as plain text.
    const std::vector<std::uint8_t> bytes{0, 1, 254, 255};
    const json document = {{"name", "Asha"}, {"limits", {1, 2.5, nullptr}}};
    EXPECT_TRUE(settings->setBool("flag", true));
    EXPECT_TRUE(settings->setInteger("count", -42));
    EXPECT_TRUE(settings->setDouble("rate", 0.175));
    EXPECT_TRUE(settings->setText("name", "Chiya Pasal"));
    EXPECT_TRUE(settings->setData("blob", bytes));
    EXPECT_TRUE(settings->setJson("doc", document));

    EXPECT_EQ(settings->boolValue("flag"), true);
    EXPECT_EQ(settings->integerValue("count"), -42);
    EXPECT_EQ(settings->doubleValue("rate"), 0.175);
    EXPECT_EQ(settings->textValue("name"), "Chiya Pasal");
    EXPECT_EQ(settings->dataValue("blob"), bytes);
    EXPECT_EQ(settings->jsonValue("doc"), document);
    EXPECT_TRUE(settings->contains("doc"));
    EXPECT_FALSE(settings->contains("absent"));
    EXPECT_EQ(settings->textValue("absent"), std::nullopt);

    // A new value of another kind replaces the old one completely.
    EXPECT_TRUE(settings->setText("flag", "yes"));
    // The key holds one value with one kind. The earlier bool must not remain readable behind the
    // new text.
    EXPECT_EQ(settings->boolValue("flag"), std::nullopt);
    EXPECT_EQ(settings->textValue("flag"), "yes");

    EXPECT_TRUE(settings->remove("flag"));
    EXPECT_FALSE(settings->contains("flag"));
    EXPECT_TRUE(settings->remove("flag")) << "removing what is not there is no failure";
}

// The kinds, in the order of SettingValue: bool, integer, double, text, data, json.
constexpr const char* kKindNames[] = {"bool", "integer", "double", "text", "data", "json"};

TEST_P(SettingsContract, AValueOfAnotherKindCountsAsNoValue) {
    auto settings = open();
    // Key kN holds the kind at index N of kKindNames. The values from k1 on resemble each other on
    // purpose, as 7, 7.5, "7", the byte '7' and JSON 7, so a getter that converted between kinds
    // would be caught.
    ASSERT_TRUE(settings->setBool("k0", true));
    ASSERT_TRUE(settings->setInteger("k1", 7));
    ASSERT_TRUE(settings->setDouble("k2", 7.5));
    ASSERT_TRUE(settings->setText("k3", "7"));
    ASSERT_TRUE(settings->setData("k4", {'7'}));
    ASSERT_TRUE(settings->setJson("k5", json(7)));

    // found[stored kind][read kind]
    const bool found[6][6] = {
        {true, false, false, false, false, false},
        {false, true, true, false, false, false},  // an integer also reads as a double
        {false, false, true, false, false, false},
        {false, false, false, true, false, false},
        {false, false, false, false, true, false},
        {false, false, false, false, false, true},
    };
    for (int stored = 0; stored < 6; ++stored) {
        std::string key = "k" + std::to_string(stored);
        // The getters are listed in the order of the table's columns. For "k1" the row reads
        // false, true, true, false, false, false: the integer answers as an integer and as a
        // double, and as nothing else.
        const bool actual[6] = {
            settings->boolValue(key).has_value(),   settings->integerValue(key).has_value(),
            settings->doubleValue(key).has_value(), settings->textValue(key).has_value(),
            settings->dataValue(key).has_value(),   settings->jsonValue(key).has_value(),
        };
        for (int read = 0; read < 6; ++read) {
            EXPECT_EQ(actual[read], found[stored][read])
                << "stored " << kKindNames[stored] << ", read as " << kKindNames[read];
        }
    }
    EXPECT_EQ(settings->doubleValue("k1"), 7.0);
}

TEST_P(SettingsContract, RefusesValuesThatCannotBeKeptFaithfully) {
    auto settings = open();
    // Good values are stored first under the keys that the attempts below reuse, so a refusal that
    // still cleared or changed something would show.
    ASSERT_TRUE(settings->setDouble("rate", 1.5));
    ASSERT_TRUE(settings->setText("name", "kept"));
    ASSERT_TRUE(settings->setJson("doc", json{{"a", 1}}));
    int notified = 0;
    settings->subscribe([&](const std::string&) { ++notified; });
    // Capturing starts after the good values are set, so the lines counted below belong to the
    // refused attempts.
    LogCapture log;

    // 0xE9 announces a longer UTF-8 sequence, but the string ends there. JSON text must be valid
    // Unicode, and JSON has no way to write NaN or infinity either, which is what the attempts
    // have in common.
    const std::string notUtf8 = "caf\xe9";
    struct Attempt {
        const char* what;
        std::function<bool()> set;
    };
    const Attempt attempts[] = {
        {"NaN", [&] { return settings->setDouble("rate", std::nan("")); }},
        {"+inf", [&] { return settings->setDouble("rate", std::numeric_limits<double>::infinity()); }},
        {"-inf", [&] { return settings->setDouble("rate", -std::numeric_limits<double>::infinity()); }},
        {"text not UTF-8", [&] { return settings->setText("name", notUtf8); }},
        {"JSON with inf",
         [&] {
             // HUGE_VAL is positive infinity as a double, here hidden one level down, so the check
             // has to look inside the document.
             return settings->setJson("doc", json{{"a", HUGE_VAL}});
         }},
        {"JSON with text not UTF-8", [&] { return settings->setJson("doc", json::array({notUtf8})); }},
        {"JSON with a key not UTF-8",
         [&] {
             return settings->setJson("doc", json{{notUtf8, 1}});
         }},
        {"key not UTF-8", [&] { return settings->setBool(notUtf8, true); }},
    };
    for (const auto& attempt : attempts) EXPECT_FALSE(attempt.set()) << attempt.what;

    EXPECT_EQ(settings->doubleValue("rate"), 1.5);
    EXPECT_EQ(settings->textValue("name"), "kept");
    EXPECT_EQ(settings->jsonValue("doc"), (json{{"a", 1}}));
    EXPECT_FALSE(settings->contains(notUtf8));
    EXPECT_EQ(notified, 0);
    auto lines = log.lines();
    // One line for each attempt: none is refused silently and none is reported twice.
    EXPECT_EQ(lines.size(), std::size(attempts));
    // rfind with position 0 can only match at the start, so a result of 0 means the line begins
    // with this text.
    for (const auto& line : lines) EXPECT_EQ(line.rfind("[Settings] refused", 0), 0u) << line;
}

TEST_P(SettingsContract, ObserversHearEachChangeUntilTheyLeave) {
    auto settings = open();
    std::vector<std::string> heard;
    auto token = settings->subscribe([&](const std::string& key) { heard.push_back(key); });

    ASSERT_TRUE(settings->setBool("a", true));
    ASSERT_TRUE(settings->setBool("a", true));  // the same value again still counts as a set
    ASSERT_TRUE(settings->remove("a"));
    ASSERT_TRUE(settings->remove("a"));  // nothing taken away: no news
    ASSERT_TRUE(settings->setText("b", "x"));
    // Three entries for "a" come from two sets and one remove. The second remove found nothing and
    // adds none.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "a", "b"}));

    settings->unsubscribe(token);
    ASSERT_TRUE(settings->setText("c", "y"));
    EXPECT_EQ(heard.size(), 4u);
}

TEST_P(SettingsContract, ObserversMayChangeSettingsAndLeaveFromTheirCallback) {
    auto settings = open();
    std::vector<std::string> heard;
    // Declared before the subscription so that the callback can refer to its own token. It has its
    // real value by the time a change first calls the callback.
    Settings::SubscriptionToken first = 0;
    first = settings->subscribe([&](const std::string& key) {
        heard.push_back("first:" + key);
        // Leaving has to come before the write below. Still subscribed, this callback would hear
        // its own change to "seen", write again and never come to an end.
        settings->unsubscribe(first);
        // Reading and writing from inside the callback must not deadlock.
        ASSERT_TRUE(settings->setInteger("seen", settings->integerValue("seen").value_or(0) + 1));
    });
    settings->subscribe([&](const std::string& key) { heard.push_back("second:" + key); });

    ASSERT_TRUE(settings->setBool("a", true));
    // The write inside the first callback notifies at once, while the round for "a" is still under
    // way. The first observer has left by then, so the second hears "seen" before it hears "a".
    EXPECT_EQ(heard, (std::vector<std::string>{"first:a", "second:seen", "second:a"}));
    EXPECT_EQ(settings->integerValue("seen"), 1);
}

TEST_P(SettingsContract, ABatchStoresAndRemovesTogether) {
    auto settings = open();
    ASSERT_TRUE(settings->setText("old", "x"));
    ASSERT_TRUE(settings->setInteger("kept", 1));
    std::vector<std::string> heard;
    settings->subscribe([&](const std::string& key) { heard.push_back(key); });

    std::vector<SettingChange> batch;
    batch.push_back({"a", SettingValue(std::int64_t{1})});
    batch.push_back({"old", std::nullopt});
    batch.push_back({"gone", std::nullopt});  // nothing to take away: no news
    batch.push_back({"b", SettingValue(std::vector<std::uint8_t>{1, 2})});
    batch.push_back({"a", SettingValue(std::int64_t{2})});  // the last change of a key wins
    ASSERT_TRUE(settings->apply(std::move(batch)));
    EXPECT_EQ(settings->integerValue("a"), 2);
    EXPECT_FALSE(settings->contains("old"));
    EXPECT_EQ(settings->dataValue("b"), (std::vector<std::uint8_t>{1, 2}));
    // Each key is announced once, in the order it first appears in the batch: "a" although it was
    // changed twice, then "old", then "b".
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "old", "b"}));

    // One value that would be refused refuses the whole batch.
    std::vector<SettingChange> refused;
    // The harmless removal comes first, so applying the batch one change at a time would already
    // have lost "kept" when the bad value turned up.
    refused.push_back({"kept", std::nullopt});
    refused.push_back({"bad", SettingValue(std::numeric_limits<double>::infinity())});
    {
        LogCapture log;
        EXPECT_FALSE(settings->apply(std::move(refused)));
    }
    EXPECT_EQ(settings->integerValue("kept"), 1);
    EXPECT_FALSE(settings->contains("bad"));
    // An empty batch has nothing to refuse and counts as a success.
    EXPECT_TRUE(settings->apply({}));
}

TEST_P(SettingsContract, MovesAValueOfAnyKind) {
    auto settings = open();
    ASSERT_TRUE(settings->setJson("from", json{{"x", 1}}));
    ASSERT_TRUE(settings->moveValue("from", "to"));
    EXPECT_FALSE(settings->contains("from"));
    EXPECT_EQ(settings->jsonValue("to"), (json{{"x", 1}}));
    EXPECT_FALSE(settings->moveValue("from", "elsewhere")) << "nothing to move";
    // Storing under the new key and then removing the old one would delete the value when both
    // keys are the same.
    EXPECT_TRUE(settings->moveValue("to", "to"));
    EXPECT_EQ(settings->jsonValue("to"), (json{{"x", 1}})) << "moving a value onto itself keeps it";
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsContract, ::testing::Values(Store::inMemory, Store::file, Store::fileBehind),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Store::inMemory: return "InMemory";
                                 case Store::file: return "File";
                                 case Store::fileBehind: return "FileWrittenBehind";
                             }
                             // Each enumerator has returned by now. This gives the lambda a result
                             // for a value outside the enumeration as well.
                             return "";
                         });

// MARK: The settings file

class FileSettingsTest : public ::testing::Test {
protected:
    // The file sits directly in the temporary folder, so a listing of that folder shows everything
    // the store leaves there.
    fs::path file() const { return folder_.path() / "settings.json"; }
    // Tests that inject faults pass their own writer and keep a pointer to it, so they can change
    // its hook while the store is open. Calling open() without one while another store is live
    // reads the file afresh, which shows what a restart would find.
    std::unique_ptr<FileSettings> open(std::shared_ptr<const AtomicFileWriter> writer = nullptr) {
        return std::make_unique<FileSettings>(file(), clock_, std::move(writer));
    }

    TempFolder folder_;
    FakeClock clock_{kCorruptionFound};
};

TEST_F(FileSettingsTest, KindsSurviveAReopenExactly) {
    // All 256 byte values, so an encoding that mishandled any one of them would not return the
    // same data.
    std::vector<std::uint8_t> everyByte(256);
    for (int i = 0; i < 256; ++i) everyByte[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
    const json document = {{"nested", {{"list", {1, "two", 3.25, false, nullptr}}}}, {"unicode", "नमस्ते"}};
    {
        auto settings = open();
        ASSERT_EQ(settings->loadOutcome(), FileSettings::LoadOutcome::missing);
        ASSERT_TRUE(settings->setBool("off", false));
        ASSERT_TRUE(settings->setInteger("one", 1));
        ASSERT_TRUE(settings->setDouble("oneAsDouble", 1.0));
        ASSERT_TRUE(settings->setDouble("tenth", 0.1));
        // The smallest positive double. Together with 0.1, which has no exact binary form, it
        // shows that enough digits are written to get back the identical value.
        ASSERT_TRUE(settings->setDouble("tiny", 5e-324));
        // The ends of the range need all 64 bits. Passing through a double would turn
        // 9223372036854775807 into 9223372036854775808, so integers must be written and read as
        // integers.
        ASSERT_TRUE(settings->setInteger("max", std::numeric_limits<std::int64_t>::max()));
        ASSERT_TRUE(settings->setInteger("min", std::numeric_limits<std::int64_t>::min()));
        ASSERT_TRUE(settings->setText("looksLikeBase64", "AQID"));
        ASSERT_TRUE(settings->setText("empty", ""));
        ASSERT_TRUE(settings->setData("everyByte", everyByte));
        ASSERT_TRUE(settings->setData("noBytes", {}));
        ASSERT_TRUE(settings->setJson("document", document));
        // A stored JSON null is a value and must stay distinct from a key that is absent.
        ASSERT_TRUE(settings->setJson("jsonNull", nullptr));
        ASSERT_TRUE(settings->setText("removed", "gone soon"));
        ASSERT_TRUE(settings->remove("removed"));
    }
    auto reopened = open();
    ASSERT_EQ(reopened->loadOutcome(), FileSettings::LoadOutcome::loaded);
    EXPECT_EQ(reopened->boolValue("off"), false);
    EXPECT_EQ(reopened->integerValue("one"), 1);
    // In plain JSON, 1 and 1.0 are easily confused. The kind stored with each value keeps them
    // apart, since an integer would also answer as a double but a double never answers as an
    // integer.
    EXPECT_EQ(reopened->integerValue("oneAsDouble"), std::nullopt) << "a double stays a double";
    EXPECT_EQ(reopened->doubleValue("oneAsDouble"), 1.0);
    EXPECT_EQ(reopened->doubleValue("tenth"), 0.1);
    EXPECT_EQ(reopened->doubleValue("tiny"), 5e-324);
    EXPECT_EQ(reopened->integerValue("max"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(reopened->integerValue("min"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(reopened->textValue("looksLikeBase64"), "AQID");
    // "AQID" is well-formed Base64, yet it was stored as text. The kind decides how it is read,
    // not the look of the content.
    EXPECT_EQ(reopened->dataValue("looksLikeBase64"), std::nullopt);
    EXPECT_EQ(reopened->textValue("empty"), "");
    EXPECT_EQ(reopened->dataValue("everyByte"), everyByte);
    EXPECT_EQ(reopened->dataValue("noBytes"), std::vector<std::uint8_t>{});
    EXPECT_EQ(reopened->jsonValue("document"), document);
    EXPECT_EQ(reopened->jsonValue("jsonNull"), json(nullptr));
    EXPECT_FALSE(reopened->contains("removed"));
}

TEST_F(FileSettingsTest, WritesTaggedValuesPrivately) {
    fs::path nested = folder_.path() / "config" / "vorstel" / "settings.json";
    {
        FileSettings settings(nested, clock_);
        // Neither the file nor its two parent folders exist until the first change is saved.
        ASSERT_TRUE(fs::is_empty(folder_.path())) << "opening creates nothing";
        ASSERT_TRUE(settings.setBool("vorstel_x", true));
        ASSERT_TRUE(settings.setData("blob", {0xDE, 0xAD}));
    }
    struct stat info {};
    ASSERT_EQ(::stat(nested.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(nested.parent_path().c_str(), &info), 0);
    // The folder created for the file is closed to other users too, not just the file itself.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Both sides are parsed, so spacing and the order of the keys do not matter. The bytes DE AD
    // split into the 6-bit groups 55, 42 and 52, which gives "3q0" and one padding sign.
    EXPECT_EQ(json::parse(settingsFileContent(nested)),
              json::parse(R"({"version":1,"values":{"vorstel_x":{"kind":"bool","value":true},
                                                    "blob":{"kind":"data","value":"3q0="}}})"));
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique in the table.
struct CorruptCase {
    const char* name;
    const char* content;
};

// The fixture already derives from ::testing::Test. WithParamInterface adds just the parameter,
// whereas TestWithParam would bring in a second Test base.
class CorruptSettingsFile : public FileSettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettingsFile, IsMovedAsideAndReported) {
    const std::string content = GetParam().content;
    ASSERT_TRUE(writeFileAtomically(file(), content).ok());
    LogCapture log;

    auto settings = open();
    EXPECT_EQ(settings->loadOutcome(), FileSettings::LoadOutcome::movedAside);
    // The suffix is the fixed clock's time, 2026-12-14 09:15:00, written as 20261214-091500. The
    // original name is free again, and nothing is created in its place yet.
    EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"settings.json.corrupt-20261214-091500"});
    EXPECT_EQ(settingsFileContent(folder_.path() / "settings.json.corrupt-20261214-091500"), content);

    auto lines = log.lines();
    // Moving the file aside is reported exactly once, and the line names the new file so that it
    // can be found.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[Settings] ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("settings.json.corrupt-20261214-091500"), std::string::npos) << lines[0];

    // The store starts empty and works; the kept file is left as it was.
    EXPECT_FALSE(settings->contains("k"));
    ASSERT_TRUE(settings->setText("k", "fresh"));
    // A second store reads the value back, so the new file is sound and did not inherit anything
    // from the broken one.
    EXPECT_EQ(open()->textValue("k"), "fresh");
    EXPECT_EQ(settingsFileContent(folder_.path() / "settings.json.corrupt-20261214-091500"), content);
}

// The cases go from broken syntax to a wrong outer shape to a single bad value.
// 9223372036854775808 is one more than a signed 64-bit integer holds, and 1e999 is beyond the
// largest double. The last case lacks its "value" member, which must not be taken for a JSON null.
// The read-only tests use the same table, so a new entry has to hold for both ways of opening.
const CorruptCase kCorruptCases[] = {
    CorruptCase{"NotJson", "{\"version\":1,\"values\":{"},
    CorruptCase{"Empty", ""},
    CorruptCase{"NotAnObject", "[1,2,3]"},
    CorruptCase{"NoVersion", R"({"values":{}})"},
    CorruptCase{"VersionZero", R"({"version":0,"values":{}})"},
    CorruptCase{"NoValues", R"({"version":1})"},
    CorruptCase{"ValuesNotObject", R"({"version":1,"values":[]})"},
    CorruptCase{"UntaggedValue", R"({"version":1,"values":{"k":true}})"},
    CorruptCase{"UnknownKind", R"({"version":1,"values":{"k":{"kind":"date","value":1}}})"},
    CorruptCase{"BoolNotBool", R"({"version":1,"values":{"k":{"kind":"bool","value":"yes"}}})"},
    CorruptCase{"IntegerWithFraction", R"({"version":1,"values":{"k":{"kind":"integer","value":1.5}}})"},
    CorruptCase{"IntegerTooLarge", R"({"version":1,"values":{"k":{"kind":"integer","value":9223372036854775808}}})"},
    CorruptCase{"DoubleOverflows", R"({"version":1,"values":{"k":{"kind":"double","value":1e999}}})"},
    CorruptCase{"DataNotBase64", R"({"version":1,"values":{"k":{"kind":"data","value":"not base64!"}}})"},
    CorruptCase{"DataBadPadding", R"({"version":1,"values":{"k":{"kind":"data","value":"A==="}}})"},
    CorruptCase{"TextNotText", R"({"version":1,"values":{"k":{"kind":"text","value":5}}})"},
    CorruptCase{"NoValueMember", R"({"version":1,"values":{"k":{"kind":"json"}}})"}};

INSTANTIATE_TEST_SUITE_P(Shapes, CorruptSettingsFile, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSettingsTest, ASecondCorruptFileInTheSameSecondDoesNotReplaceTheFirst) {
    LogCapture log;
    ASSERT_TRUE(writeFileAtomically(file(), "first bad").ok());
    // Opening alone moves the file aside; the store itself is not needed and is dropped at once.
    open();
    ASSERT_TRUE(writeFileAtomically(file(), "second bad").ok());
    EXPECT_EQ(open()->loadOutcome(), FileSettings::LoadOutcome::movedAside);
    EXPECT_EQ(settingsFileContent(folder_.path() / "settings.json.corrupt-20261214-091500"), "first bad");
    // The clock has not moved, so both files want the same name. The second gets "-2" instead of
    // replacing the first.
    EXPECT_EQ(settingsFileContent(folder_.path() / "settings.json.corrupt-20261214-091500-2"), "second bad");
}

// Files that are corrupt get moved aside, but these two are left where they are. The store then
// opens as unusable and refuses changes, since a save would destroy something it could not read.
TEST_F(FileSettingsTest, AFileThatCannotBeReadIsNeverOverwritten) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> checkUntouched;
    };
    // The kind "colour" is unknown here, which in a version 1 file would count as corrupt. The
    // version has to be judged before the values, or the file would be moved aside.
    const std::string newer = R"({"version":2,"values":{"k":{"kind":"colour","value":"red"}}})";
    const Case cases[] = {
        {"a folder where the file should be", [&] { fs::create_directory(file()); },
         [&] { EXPECT_TRUE(fs::is_directory(file())); }},
        {"a file from a newer version", [&] { ASSERT_TRUE(writeFileAtomically(file(), newer).ok()); },
         [&] { EXPECT_EQ(settingsFileContent(file()), newer); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, whether that is a folder or a file.
        fs::remove_all(file());
        c.prepare();
        LogCapture log;
        auto settings = open();
        EXPECT_EQ(settings->loadOutcome(), FileSettings::LoadOutcome::unusable);
        EXPECT_FALSE(settings->setBool("k", true));
        EXPECT_FALSE(settings->contains("k"));
        // A refused change also leaves an error behind, so a caller can ask for the reason after
        // setBool has returned false.
        ASSERT_TRUE(settings->lastWriteError().has_value());
        c.checkUntouched();
        EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"settings.json"});
        for (const auto& line : log.lines()) EXPECT_EQ(line.rfind("[Settings] ", 0), 0u) << line;
        EXPECT_GE(log.lines().size(), 2u) << "both the open and the refused change are reported";
    }
}

TEST_F(FileSettingsTest, ACrashBetweenWriteAndRenameKeepsTheOldValue) {
    auto writer = std::make_shared<AtomicFileWriter>();
    auto settings = open(writer);
    ASSERT_TRUE(settings->setInteger("count", 1));
    std::vector<std::string> heard;
    settings->subscribe([&](const std::string& key) { heard.push_back(key); });

    // The first value was saved without a fault. From here on the new content is prepared but
    // never takes the place of the old file.
    writer->setFaultHook([](AtomicWriteStep step, const fs::path&) {
        return step == AtomicWriteStep::rename ? StepFault::crash : StepFault::none;
    });
    {
        LogCapture log;
        EXPECT_FALSE(settings->setInteger("count", 2));
        EXPECT_FALSE(settings->remove("count"));
        // One line for the failed set and one for the failed remove.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0].rfind("[Settings] could not save count", 0), 0u) << log.lines()[0];
    }
    // Memory agrees with the file: the change did not happen.
    EXPECT_EQ(settings->integerValue("count"), 1);
    ASSERT_TRUE(settings->lastWriteError().has_value());
    EXPECT_NE(settings->lastWriteError()->message.find("settings.json"), std::string::npos);
    // Observers are told about changes that took place, and neither of these did.
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(open()->integerValue("count"), 1) << "what a restart would see";
    EXPECT_EQ(open()->loadOutcome(), FileSettings::LoadOutcome::loaded) << "the stale temporary file is not read";

    writer->setFaultHook(nullptr);
    ASSERT_TRUE(settings->setInteger("count", 3));
    EXPECT_FALSE(settings->lastWriteError().has_value());
    EXPECT_EQ(open()->integerValue("count"), 3);
    // The successful save has also cleared away the temporary file left by the simulated crash.
    EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"settings.json"});
}

TEST_F(FileSettingsTest, ABatchIsOneWriteAndAFailedOneChangesNothing) {
    auto writer = std::make_shared<AtomicFileWriter>();
    auto settings = open(writer);
    ASSERT_TRUE(settings->setInteger("count", 1));
    int writes = 0;
    bool fail = false;
    // Installed after the first save, so the count starts at 0. Creating the temporary file
    // happens once for each write, which makes it the step to count. The flag is captured by
    // reference, so the same hook later makes writes fail.
    writer->setFaultHook([&](AtomicWriteStep step, const fs::path&) {
        if (step == AtomicWriteStep::createTemp) ++writes;
        return fail && step == AtomicWriteStep::writeTemp ? StepFault::fail : StepFault::none;
    });
    std::vector<SettingChange> batch;
    for (int i = 0; i < 10; ++i) batch.push_back({"key" + std::to_string(i), SettingValue(std::int64_t{i})});
    batch.push_back({"count", std::nullopt});
    ASSERT_TRUE(settings->apply(std::move(batch)));
    // Eleven changes, ten sets and one removal, end up in a single write.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(open()->integerValue("key9"), 9);
    EXPECT_FALSE(open()->contains("count"));

    fail = true;
    std::vector<SettingChange> failing;
    failing.push_back({"key1", std::nullopt});
    failing.push_back({"new", SettingValue(std::string("x"))});
    {
        LogCapture log;
        EXPECT_FALSE(settings->apply(std::move(failing)));
        // The report names every key of the batch in the order given, not just the first.
        EXPECT_TRUE(log.contains("could not save key1, new"));
    }
    // The removal of "key1" was undone along with the new key: after a failed write, memory goes
    // back to what the file holds.
    EXPECT_EQ(settings->integerValue("key1"), 1);
    EXPECT_FALSE(settings->contains("new"));
    EXPECT_TRUE(settings->lastWriteError().has_value());
}

TEST_F(FileSettingsTest, ReadersAreNotHeldUpWhileTheFileIsWritten) {
    auto writer = std::make_shared<AtomicFileWriter>();
    auto settings = open(writer);
    ASSERT_TRUE(settings->setInteger("count", 1));
    std::promise<void> writing;
    std::promise<void> release;
    auto released = release.get_future().share();
    writer->setFaultHook([&, released](AtomicWriteStep step, const fs::path&) {
        if (step == AtomicWriteStep::writeTemp) {
            // A promise can be fulfilled once, so only one write may pass through this hook. The
            // test makes just one after installing it.
            writing.set_value();
            released.wait();
        }
        return StepFault::none;
    });
    std::thread background([&] { EXPECT_TRUE(settings->setInteger("count", 2)); });
    // From here the write is known to be held in the middle, so the read below falls inside it.
    writing.get_future().wait();

    // The read gets a thread of its own, so if it were blocked the test would time out after 5
    // seconds instead of hanging.
    auto read = std::async(std::launch::async, [&] { return settings->integerValue("count"); });
    const bool answered = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // The write is released and the thread joined before anything is asserted. An assertion that
    // returned earlier would destroy a thread that is still joinable, and that ends the program.
    release.set_value();
    background.join();
    ASSERT_TRUE(answered) << "a read waited for the file write";
    // The new value becomes visible only once it is on disk, so a reader is not shown something
    // that may yet be rolled back.
    EXPECT_EQ(read.get(), 1) << "the old value until the write has succeeded";
    EXPECT_EQ(settings->integerValue("count"), 2);
}

// MARK: Writes behind the setters

// A write behind the setters held at its first step until the test lets it go.
struct HeldWrite {
    std::promise<void> started;
    std::promise<void> release;
    // Must stay below release, because members are initialised in the order they are declared and
    // this one takes its future from it.
    std::shared_future<void> released = release.get_future().share();
    bool once = false;
    AtomicFileWriter::FaultHook hook() {
        return [this, released = released](AtomicWriteStep step, const fs::path&) {
            // Only the first write is held; later ones pass straight through. The flag also
            // prevents started from being fulfilled a second time, which would throw.
            if (step == AtomicWriteStep::createTemp && !once) {
                once = true;
                started.set_value();
                // The limit keeps a test that fails before releasing the write from hanging for
                // good.
                released.wait_for(std::chrono::seconds(20));
            }
            return StepFault::none;
        };
    }
};

// The reports of the writes behind the setters, as they came from the worker.
struct NotedReports {
    // Reports arrive on the worker thread while the test reads the list from its own, so both take
    // this lock.
    std::mutex mutex;
    std::vector<std::optional<FileError>> list;
    FileSettings::WriteReport reporter() {
        return [this](const std::optional<FileError>& failure) {
            std::lock_guard lock(mutex);
            list.push_back(failure);
        };
    }
    // Returns a copy, so the test can examine the reports without holding the lock.
    std::vector<std::optional<FileError>> seen() {
        std::lock_guard lock(mutex);
        return list;
    }
};

TEST_F(FileSettingsTest, WritesBehindTheSettersTheLatestValuesWinningInOneWrite) {
    auto writer = std::make_shared<AtomicFileWriter>();
    auto settings = open(writer);
    NotedReports reports;
    settings->writeBehind(reports.reporter());
    HeldWrite held;
    writer->setFaultHook(held.hook());

    ASSERT_TRUE(settings->setInteger("count", 1)) << "the setter returns while its write is held";
    // Waits until the first write has really begun. Otherwise the changes below could be merged
    // into it, and the count of writes would depend on timing.
    held.started.get_future().wait();
    EXPECT_EQ(settings->integerValue("count"), 1) << "readers see the value at once";
    EXPECT_FALSE(fs::exists(file()));
    // Changes made while the first write is under way go into one more write, with the last value.
    for (std::int64_t count = 2; count <= 50; ++count) ASSERT_TRUE(settings->setInteger("count", count));
    ASSERT_TRUE(settings->setText("name", "Acme"));
    held.release.set_value();
    // Returns when the waiting changes have been written too, so the file and the reports can be
    // checked without a race.
    settings->flush();

    EXPECT_EQ(settings->writeCount(), 2u);
    EXPECT_EQ(open()->integerValue("count"), 50) << "no older value lands after a newer one";
    EXPECT_EQ(open()->textValue("name"), "Acme");
    EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"settings.json"}) << "no temporary file left";
    const auto seen = reports.seen();
    // One report for each write, not for each change; an empty one means success.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].has_value());
    EXPECT_FALSE(seen[1].has_value());
}

TEST_F(FileSettingsTest, AFailedWriteBehindIsReportedAndTheNextChangeWritesEverything) {
    auto writer = std::make_shared<AtomicFileWriter>();
    auto settings = open(writer);
    NotedReports reports;
    settings->writeBehind(reports.reporter());
    writer->setFaultHook([](AtomicWriteStep step, const fs::path&) {
        return step == AtomicWriteStep::writeTemp ? StepFault::fail : StepFault::none;
    });
    {
        LogCapture log;
        // Unlike a store that writes in its setters, this one answers before the outcome is known.
        // A failure therefore shows up later, in the log, the report and lastWriteError, and the
        // value is not rolled back.
        EXPECT_TRUE(settings->setBool("sound", false)) << "the value is kept in memory";
        settings->flush();
        EXPECT_TRUE(log.contains("could not save the settings"));
    }
    EXPECT_EQ(settings->boolValue("sound"), false);
    ASSERT_TRUE(settings->lastWriteError().has_value());
    EXPECT_FALSE(fs::exists(file()));
    {
        const auto seen = reports.seen();
        ASSERT_EQ(seen.size(), 1u);
        ASSERT_TRUE(seen[0].has_value());
        EXPECT_NE(seen[0]->message.find("settings.json"), std::string::npos) << seen[0]->message;
    }

    writer->setFaultHook(nullptr);
    ASSERT_TRUE(settings->setInteger("count", 3));
    settings->flush();
    EXPECT_FALSE(settings->lastWriteError().has_value());
    // The second write carries all current values, not just the change that caused it, so "sound"
    // needs no retry of its own.
    EXPECT_EQ(open()->boolValue("sound"), false) << "the failed change is written with the next";
    EXPECT_EQ(open()->integerValue("count"), 3);
    EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"settings.json"});
    const auto seen = reports.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].has_value());
}

TEST_F(FileSettingsTest, AStoreClosedRightAfterAChangeHasWrittenIt) {
    auto writer = std::make_shared<AtomicFileWriter>();
    {
        auto settings = open(writer);
        settings->writeBehind();
        HeldWrite held;
        writer->setFaultHook(held.hook());
        ASSERT_TRUE(settings->setInteger("count", 1));
        // The first write holds the value 1 and is under way, so the 2 set next needs a write of
        // its own.
        held.started.get_future().wait();
        ASSERT_TRUE(settings->setInteger("count", 2));
        held.release.set_value();
        // Closed while the change waits behind the write under way.
    }
    // The store was closed without a flush, so finding 2 here shows that closing it waits for the
    // outstanding write.
    EXPECT_EQ(open()->integerValue("count"), 2);
}

TEST_F(FileSettingsTest, AFileThatWasNotLoadedRefusesChangesWrittenBehindToo) {
    fs::create_directories(file());  // a folder where the file should be: it cannot be read
    auto settings = open();
    ASSERT_EQ(settings->loadOutcome(), FileSettings::LoadOutcome::unusable);
    settings->writeBehind();
    LogCapture log;
    // The load outcome is known beforehand, so the refusal comes straight from the setter instead
    // of as a later report.
    EXPECT_FALSE(settings->setInteger("count", 1));
    EXPECT_FALSE(settings->contains("count"));
    settings->flush();
    // The refused change was not queued either: flush finds nothing to do.
    EXPECT_EQ(settings->writeCount(), 0u);
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(FileSettingsTest, StandardAndApplicationGroupStoresAreSeparateFilesInTheConfigFolder) {
    AppPaths paths;
    // Both stores take their folder from this one field; only the file name differs.
    paths.config = folder_.path() / "vorstel";
    auto standard = FileSettings::openStandard(paths, clock_);
    auto group = FileSettings::openApplicationGroup(paths, clock_);
    EXPECT_EQ(standard->file(), paths.config / "settings.json");
    EXPECT_EQ(group->file(), paths.config / "group.com.vorstel.app.json");

    ASSERT_TRUE(standard->setText("vorstel_widget_snapshot_v1", "standard"));
    ASSERT_TRUE(group->setText("vorstel_widget_snapshot_v1", "group"));
    // Both stores used the same key. Opening each again shows that neither wrote into the other's
    // file.
    EXPECT_EQ(FileSettings::openStandard(paths, clock_)->textValue("vorstel_widget_snapshot_v1"), "standard");
    EXPECT_EQ(FileSettings::openApplicationGroup(paths, clock_)->textValue("vorstel_widget_snapshot_v1"), "group");
}

// MARK: Read-only

class ReadOnlyCorruptSettingsFile : public FileSettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

// Runs the corrupt cases through the read-only way of opening. The same content that is otherwise
// moved aside and reported is here left in place, without a word in the log.
TEST_P(ReadOnlyCorruptSettingsFile, IsLeftExactlyAsItIsAndReadsAsEmpty) {
    const std::string content = GetParam().content;
    ASSERT_TRUE(writeFileAtomically(file(), content).ok());
    LogCapture log;

    auto settings = FileSettings::openReadOnly(file());
    EXPECT_EQ(settings->loadOutcome(), FileSettings::LoadOutcome::unusable);
    EXPECT_TRUE(settings->keys().empty());
    EXPECT_FALSE(settings->setText("k", "fresh"));
    EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"settings.json"});
    EXPECT_EQ(settingsFileContent(file()), content);
    // front() is evaluated only if the check fails, when there is at least one line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadOnlyCorruptSettingsFile, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSettingsTest, ReadOnlyReadsAGoodFileAndRefusesEveryChangeWithoutWriting) {
    // A writable store creates the file first and is closed at the end of the statement.
    ASSERT_TRUE(open()->setText("name", "Kestrel"));
    const std::string before = settingsFileContent(file());
    LogCapture log;

    auto settings = FileSettings::openReadOnly(file());
    EXPECT_EQ(settings->loadOutcome(), FileSettings::LoadOutcome::loaded);
    EXPECT_TRUE(settings->isReadOnly());
    EXPECT_EQ(settings->textValue("name"), "Kestrel");
    EXPECT_FALSE(settings->setText("name", "Osprey"));
    EXPECT_FALSE(settings->remove("name"));
    // A batch is refused just like the single setters, even for a key that does not exist yet.
    EXPECT_FALSE(settings->apply({SettingChange{"other", SettingValue{true}}}));
    EXPECT_EQ(settings->textValue("name"), "Kestrel");
    // The raw text is compared, so even rewriting the same values in another layout would be
    // noticed.
    EXPECT_EQ(settingsFileContent(file()), before);
    EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"settings.json"});
}

TEST_F(FileSettingsTest, ReadOnlyLeavesNewerOversizedAndMissingFilesAlone) {
    const std::string newer = R"({"version":2,"values":{}})";
    // Valid settings padded with spaces to the limit, and one byte past it.
    const std::string good = R"({"version":1,"values":{"k":{"kind":"bool","value":true}}})";
    // The padding fills the rest: the text's own length plus the spaces comes to exactly the
    // limit. JSON allows blanks at the end, so the content stays valid and the size alone
    // separates this case from the next.
    const std::string atLimit = good + std::string(FileSettings::kReadOnlyLimit - good.size(), ' ');
    const std::string pastLimit = atLimit + " ";
    struct Case {
        const char* name;
        // An empty optional means that no file is written, which differs from a file with no
        // content.
        std::optional<std::string> content;
        FileSettings::LoadOutcome outcome;
    };
    const Case cases[] = {
        {"newer version", newer, FileSettings::LoadOutcome::unusable},
        {"at the limit", atLimit, FileSettings::LoadOutcome::loaded},
        {"past the limit", pastLimit, FileSettings::LoadOutcome::unusable},
        {"missing", std::nullopt, FileSettings::LoadOutcome::missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file());
        if (c.content) {
            ASSERT_TRUE(writeFileAtomically(file(), *c.content).ok());
        }
        LogCapture log;
        auto settings = FileSettings::openReadOnly(file());
        EXPECT_EQ(settings->loadOutcome(), c.outcome);
        // The key is visible exactly when the file was loaded, so the text past the limit is not
        // read in part.
        EXPECT_EQ(settings->contains("k"), c.outcome == FileSettings::LoadOutcome::loaded);
        EXPECT_FALSE(settings->setBool("k", false));
        if (c.content) {
            EXPECT_EQ(settingsFileContent(file()), *c.content);
            EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"settings.json"});
        } else {
            // The refused change has not created the missing file either.
            EXPECT_TRUE(fs::is_empty(folder_.path()));
        }
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(FileSettingsTest, ReadOnlyOfAMissingFolderCreatesNothing) {
    // Here the folder is missing as well, which still counts as a missing file and not as an
    // unusable one.
    auto settings = FileSettings::openReadOnly(folder_.path() / "vorstel" / "settings.json");
    EXPECT_EQ(settings->loadOutcome(), FileSettings::LoadOutcome::missing);
    EXPECT_FALSE(settings->setBool("k", true));
    EXPECT_TRUE(fs::is_empty(folder_.path()));
}

}  // namespace
}  // namespace vorstel
