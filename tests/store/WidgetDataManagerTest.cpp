/*
 * Checks how a widget snapshot is written to and read from three places: the group settings, the
 * application's own settings and a JSON file in the group folder. A save goes to whichever places
 * exist and then asks the widget to reload; a read tries the group settings, then the own copy,
 * then falls back to a default dated now. A stored text that does not decode is passed over and
 * left as it was. The last tests cover upcomingBills, which counts and totals the expenses due in
 * a thirty-day window.
 */
#include "store/WidgetDataManager.h"
#include "support/CountingReloader.h"

#include "kit/Calendar.h"
#include "kit/JsonCoding.h"
#include "support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorstel {
namespace {

using testing::CountingReloader;

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fixed figures apart from the amount and the date, so two samples differ just where a test makes
// them differ.
WidgetSnapshot sample(double safe, Date when) {
    return WidgetSnapshot{safe, 12.5, 3000, 1800.25, 3, 240.5, true, "Rs", when};
}

class WidgetDataManagerTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    InMemorySettings group;
    InMemorySettings standard;
    CountingReloader reloader;
    FakeClock clock{Date::fromReferenceSeconds(800'000'000)};
    // Built last, as it is handed the settings, reloader and clock declared above it. Its folder
    // is a subfolder of the temporary one that the fixture does not create.
    WidgetDataManager manager{&group, standard, folder.path() / "group", reloader, clock};
};

TEST_F(WidgetDataManagerTest, NothingStoredReadsAsTheDefaultSnapshot) {
    const auto snapshot = manager.loadSnapshot();
    EXPECT_EQ(snapshot.safeToSpend, 0);
    EXPECT_EQ(snapshot.dailyPocketMoney, 0);
    EXPECT_EQ(snapshot.thisMonthIncome, 0);
    EXPECT_EQ(snapshot.thisMonthExpenses, 0);
    EXPECT_EQ(snapshot.upcomingBillsCount, 0);
    EXPECT_EQ(snapshot.upcomingBillsTotal, 0);
    EXPECT_FALSE(snapshot.isPersonalMode);
    EXPECT_EQ(snapshot.currencySymbol, "$");
    // The default is dated by the manager's clock, so a fake clock makes this exact.
    EXPECT_EQ(snapshot.lastUpdated, clock.now());
}

TEST_F(WidgetDataManagerTest, WritingTwiceLeavesOnlyTheSecondEverywhere) {
    const auto first = sample(100, clock.now());
    const auto second = sample(250, clock.now().addingSeconds(60));
    manager.saveSnapshot(first);
    manager.saveSnapshot(second);

    EXPECT_EQ(reloader.reloads, 2);
    EXPECT_EQ(manager.loadSnapshot(), second);
    // Passing no group settings forces the read on to the own copy, which the manager's own
    // loadSnapshot would not reach while the group copy decodes.
    EXPECT_EQ(WidgetDataManager::readSnapshot(nullptr, standard, clock.now()), second);
    auto fromFile = json::decodeText<WidgetSnapshot>(fileText(folder.path() / "group" / "widget_snapshot.json"));
    ASSERT_TRUE(fromFile.ok()) << fromFile.error().description();
    EXPECT_EQ(*fromFile, second);
}

TEST_F(WidgetDataManagerTest, TheSnapshotFileIsReadableByThePersonAlone) {
    manager.saveSnapshot(sample(100, clock.now()));
    manager.saveSnapshot(sample(200, clock.now()));  // a rewrite keeps it so
    const auto file = folder.path() / "group" / "widget_snapshot.json";
    const auto permissions = std::filesystem::status(file).permissions();
    // The mask keeps the nine read, write and execute bits, so the comparison demands exactly 0600
    // on a POSIX system.
    EXPECT_EQ(permissions & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(WidgetDataManagerTest, WritesTheNineKeysWithReferenceDates) {
    // A date with a half second shows that lastUpdated is stored as a plain number with its
    // fraction, neither rounded nor turned into text.
    manager.saveSnapshot(sample(100, Date::fromReferenceSeconds(1234.5)));
    const auto data = group.dataValue(WidgetDataManager::snapshotKey);
    ASSERT_TRUE(data);
    const auto parsed = nlohmann::json::parse(std::string(data->begin(), data->end()));
    EXPECT_EQ(parsed.size(), 9u);
    EXPECT_EQ(parsed.at("lastUpdated"), 1234.5);
    EXPECT_EQ(parsed.at("upcomingBillsCount"), 3);
    EXPECT_EQ(parsed.at("isPersonalMode"), true);
    EXPECT_EQ(parsed.at("currencySymbol"), "Rs");
}

TEST_F(WidgetDataManagerTest, AnUnreadableSourceFallsToTheNextAndStaysInPlace) {
    const auto good = sample(75, clock.now());
    auto json = json::encode(good).value();
    // The text stays valid JSON but lacks one required member, so the whole snapshot is rejected
    // and not filled in with a default date.
    json.erase("lastUpdated");
    const auto missingDate = bytes(json.dump());
    // Here the amount is the text "1" where a number is needed; the other eight members are well
    // formed.
    const std::string wrongType = R"({"safeToSpend":"1","dailyPocketMoney":0,"thisMonthIncome":0,)"
                                  R"("thisMonthExpenses":0,"upcomingBillsCount":0,"upcomingBillsTotal":0,)"
                                  R"("isPersonalMode":false,"currencySymbol":"$","lastUpdated":0})";
    const auto goodBytes = bytes(json::encode(good).value().dump());

    group.setData(WidgetDataManager::snapshotKey, missingDate);
    standard.setData(WidgetDataManager::snapshotKey, goodBytes);
    EXPECT_EQ(manager.loadSnapshot(), good);
    // Reading does not repair or remove the bad copy, even though a good one was found elsewhere.
    EXPECT_EQ(group.dataValue(WidgetDataManager::snapshotKey), missingDate);

    // Now both settings hold unusable text, which leaves the default.
    standard.setData(WidgetDataManager::snapshotKey, bytes(wrongType));
    const auto fallback = manager.loadSnapshot();
    EXPECT_EQ(fallback, WidgetSnapshot::defaultSnapshot(clock.now()));
}

// The stored text, with one member replaced (or added) as raw JSON.
std::string snapshotText(std::string_view member = {}, std::string_view raw = {}) {
    auto json = nlohmann::json::parse(R"({"safeToSpend":1234.56,"dailyPocketMoney":40,"thisMonthIncome":900,)"
                                      R"("thisMonthExpenses":300,"upcomingBillsCount":2,"upcomingBillsTotal":80,)"
                                      R"("isPersonalMode":true,"currencySymbol":"A$","lastUpdated":0})");
    std::string text = json.dump();
    if (member.empty()) return text;
    json.erase(std::string(member));
    text = json.dump();
    // Inserted as text just after the opening brace, because building it through the JSON library
    // would refuse a raw value such as 1e400. For upcomingBillsCount and 1.5 the result begins
    // {"upcomingBillsCount":1.5, and the remaining members follow, so the trailing comma is always
    // valid.
    text.insert(1, fmt::format("\"{}\":{},", member, raw));
    return text;
}

struct DecodeCase {
    const char* name;
    // Empty means the text is used whole. A name the snapshot does not have is added as an extra
    // member, since erasing an absent key does nothing.
    const char* member;
    const char* raw;
    bool decodes;
};

class WidgetSnapshotDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WidgetSnapshotDecoding, ARejectedGroupSnapshotFallsToTheOwnCopyUntouched) {
    const auto& c = GetParam();
    InMemorySettings group;
    InMemorySettings own;
    const auto stored = bytes(snapshotText(c.member, c.raw));
    group.setData(WidgetDataManager::snapshotKey, stored);
    auto ownSnapshot = sample(7, Date::fromReferenceSeconds(5));
    own.setData(WidgetDataManager::snapshotKey, bytes(json::encode(ownSnapshot).value().dump()));

    // The three possible answers are told apart by their values: the group text has 1234.56, the
    // own copy has 7 dated 5, and a default would be dated 99.
    const auto read = WidgetDataManager::readSnapshot(&group, own, Date::fromReferenceSeconds(99));
    if (c.decodes) {
        EXPECT_EQ(read.safeToSpend, 1234.56);
        EXPECT_EQ(read.currencySymbol, "A$");
    } else {
        EXPECT_EQ(read, ownSnapshot);
    }
    // Holds in both outcomes: the stored bytes are the same after the read.
    EXPECT_EQ(group.dataValue(WidgetDataManager::snapshotKey), stored);
}

// An unknown member is tolerated, but a known one must have its exact JSON type: 1.5 is not cut
// down to a count of 1, and 1 is not taken as true. The figure 1e400 is beyond the largest double,
// about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Members, WidgetSnapshotDecoding,
                         ::testing::Values(DecodeCase{"Whole", "", "", true},
                                           DecodeCase{"ExtraKey", "shownOnWatch", "true", true},
                                           DecodeCase{"CountWithAFraction", "upcomingBillsCount", "1.5", false},
                                           DecodeCase{"ModeAsNumber", "isPersonalMode", "1", false},
                                           DecodeCase{"FigureBeyondDouble", "safeToSpend", "1e400", false},
                                           DecodeCase{"SymbolAsNumber", "currencySymbol", "36", false},
                                           DecodeCase{"DateAsText", "lastUpdated", "\"2001-01-01\"", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetSnapshotDatesTest, LastUpdatedZeroIsTheStartOf2001InUtc) {
    InMemorySettings group;
    InMemorySettings own;
    group.setData(WidgetDataManager::snapshotKey, bytes(snapshotText()));
    const auto read = WidgetDataManager::readSnapshot(&group, own, Date::fromReferenceSeconds(99));
    // From 1970 to 2001 there are 31 years with 8 leap days, 11,323 days of 86,400 seconds, which
    // gives 978,307,200.
    EXPECT_EQ(read.lastUpdated.unixSeconds(), 978'307'200);
    EXPECT_EQ(Calendar::utc().dayText(read.lastUpdated), "2001-01-01");
}

TEST(WidgetDataManagerPlacesTest, WithoutGroupSettingsOrFolderOnlyTheOwnCopyIsWrittenAndReloadStillAsked) {
    InMemorySettings standard;
    CountingReloader reloader;
    FakeClock clock;
    // Both group places are absent: a null settings pointer and no folder.
    WidgetDataManager manager(nullptr, standard, std::nullopt, reloader, clock);
    manager.updateSnapshot(10, 1, 2, 3, 4, 5, false, "£");
    EXPECT_EQ(reloader.reloads, 1);
    const auto stored = manager.loadSnapshot();
    EXPECT_EQ(stored.safeToSpend, 10);
    EXPECT_EQ(stored.currencySymbol, "£");
    EXPECT_EQ(stored.lastUpdated, clock.now());
}

TEST(WidgetDataManagerPlacesTest, AnUnwritableFolderDoesNotStopTheSettingsOrTheReload) {
    testing::TempFolder folder;
    const auto blocker = folder.path() / "not-a-folder";
    // A regular file stands where the folder should be, so the snapshot file cannot be created
    // beneath it. The temporary stream closes at the end of the statement, before the manager
    // runs.
    std::ofstream(blocker) << "x";
    InMemorySettings group, standard;
    CountingReloader reloader;
    FakeClock clock;
    WidgetDataManager manager(&group, standard, blocker, reloader, clock);
    manager.saveSnapshot(sample(5, clock.now()));
    EXPECT_EQ(reloader.reloads, 1);
    EXPECT_EQ(manager.loadSnapshot().safeToSpend, 5);
    EXPECT_TRUE(standard.contains(WidgetDataManager::snapshotKey));
}

TEST(WidgetDataManagerPlacesTest, DefaultSnapshotReplacesTheFigures) {
    InMemorySettings group, standard;
    CountingReloader reloader;
    FakeClock clock(Date::fromReferenceSeconds(500));
    WidgetDataManager manager(&group, standard, std::nullopt, reloader, clock);
    manager.saveSnapshot(sample(900, clock.now()));
    // Moves the clock from 500 to 530, so the default's date proves it was made at the second
    // save.
    clock.advance(30);
    manager.saveDefaultSnapshot();
    EXPECT_EQ(manager.loadSnapshot(), WidgetSnapshot::defaultSnapshot(Date::fromReferenceSeconds(530)));
    // The own copy is replaced as well; a leftover there would still read 900.
    EXPECT_EQ(WidgetDataManager::readSnapshot(nullptr, standard, clock.now()).safeToSpend, 0);
}

// Three expenses, one due only next year, and one income.
TEST(UpcomingBillsTest, CountsOccurrencesInTheSameThirtyDaysAsTheTotal) {
    const auto calendar = Calendar::utc();
    const Date now = *calendar.date({2026, 3, 10, 9, 30, 0});
    auto item = [](std::string name, double amount, TransactionType type, int day, RepeatFrequency frequency,
                   std::optional<Date> due) {
        // A null due date leaves the occurrence to be worked out from the day of the month; the
        // value() call assumes the item is valid.
        return RecurringItem::make(Uuid::random(), std::move(name), amount, type, day, "Bills",
                                   std::string(rawValue(frequency)), due)
            .value();
    };
    const std::vector<RecurringItem> items{
        item("Rent", 1000, TransactionType::expense, 15, RepeatFrequency::monthly, std::nullopt),
        item("Phone", 49.99, TransactionType::expense, 1, RepeatFrequency::monthly, std::nullopt),  // 1 April
        item("Insurance", 700, TransactionType::expense, 1, RepeatFrequency::yearly, *calendar.date({2027, 1, 20})),
        item("Salary", 5000, TransactionType::income, 20, RepeatFrequency::monthly, std::nullopt),
    };
    const auto bills = upcomingBills(items, now, calendar);
    // From 10 March, Rent falls on 15 March and Phone on 1 April, both within thirty days.
    // Insurance is due in 2027 and Salary is income, so the total is 1000 + 49.99.
    EXPECT_EQ(bills.count, 2);
    EXPECT_DOUBLE_EQ(bills.total, 1049.99);
}

TEST(UpcomingBillsTest, AWeeklyBillCountsEachTime) {
    const auto calendar = Calendar::utc();
    const Date now = *calendar.date({2026, 3, 1});
    // Due at the very moment the window opens, which counts as its first occurrence.
    const auto weekly = RecurringItem::make(Uuid::random(), "Cleaner", 80, TransactionType::expense, 1, "Services",
                                            std::string(rawValue(RepeatFrequency::weekly)), now)
                            .value();
    const auto bills = upcomingBills({weekly}, now, calendar);
    // 1, 8, 15, 22 and 29 March; the window ends on 31 March.
    EXPECT_EQ(bills.count, 5);
    // Each occurrence adds its amount, so five visits at 80 make 400.
    EXPECT_DOUBLE_EQ(bills.total, 400);
}

}  // namespace
}  // namespace vorstel
