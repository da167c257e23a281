/*
 * Checks how a WidgetSnapshotSource picks the figures to show: the application's group file first,
 * then the widget program's own copy, then the empty snapshot. Files are written through the same
 * settings classes the application uses, or overwritten with damaged bytes, and read back through
 * a source made for the two folders. The tests also hold the source to leaving the application's
 * folder as it was, and to reading whole snapshots while another thread keeps writing.
 */
#include "WidgetSnapshotSource.h"

#include "kit/JsonCoding.h"
#include "platform/Settings.h"
#include "store/WidgetDataManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so comparisons are byte for byte. A file that cannot be opened gives an empty
// string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only the first figure varies, so comparing whole snapshots tells which write was read.
WidgetSnapshot figures(double safe) { return WidgetSnapshot{safe, 40, 900, 300, 2, 80, true, "$", Date{}}; }

// A config home where the application (its FileSettings and WidgetDataManager) writes snapshots.
class WidgetSnapshotSourceTest : public ::testing::Test {
protected:
    fs::path appConfig() const { return home.path() / "vorstel"; }
    fs::path groupFile() const { return FileSettings::applicationGroupFile(appConfig()); }
    fs::path ownFile() const { return home.path() / "vorstel-widgets" / "settings.json"; }
    WidgetSnapshotSource source() const {
        return WidgetSnapshotSource::forFolders(appConfig(), home.path() / "vorstel-widgets");
    }

    // Writes `snapshot` as the application does, to its group settings (and its own, not read here).
    void appWrites(const WidgetSnapshot& snapshot) {
        FileSettings group(groupFile(), clock);
        InMemorySettings standard;
        DesktopWidgetReloader reloader;
        WidgetDataManager(&group, standard, appConfig(), reloader, clock).saveSnapshot(snapshot);
    }
    // Stores the encoded snapshot as data under the same key the data manager uses, but in the
    // widget program's own file.
    void ownHolds(const WidgetSnapshot& snapshot) {
        FileSettings own(ownFile(), clock);
        const auto text = json::encode(snapshot).value().dump();
        ASSERT_TRUE(own.setData(WidgetDataManager::snapshotKey, {text.begin(), text.end()}));
    }

    testing::TempFolder home;
    FakeClock clock{Date::fromReferenceSeconds(800'000'000)};
    // Later than the writing clock by 100 million seconds, so a date taken from the writer cannot
    // pass for the reading moment.
    Date now = Date::fromReferenceSeconds(900'000'000);
};

TEST_F(WidgetSnapshotSourceTest, ReadsWhatTheApplicationWrote) {
    appWrites(figures(1234.56));
    EXPECT_EQ(source().read(now), figures(1234.56));
}

TEST_F(WidgetSnapshotSourceTest, NoConfigFolderGivesTheEmptySnapshotAndCreatesNothing) {
    EXPECT_EQ(source().read(now), WidgetSnapshot::defaultSnapshot(now));
    // Reading must not create either settings folder.
    EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST_F(WidgetSnapshotSourceTest, ABadGroupFileFallsToTheOwnCopyOrTheEmptySnapshotAndStaysUntouched) {
    // The comma operator runs the write first and then yields the path, so `good` is the text of a
    // real group file.
    const std::string good = fileText((appWrites(figures(5)), groupFile()));
    struct Case {
        const char* name;
        std::string content;
    };
    // The damage ranges from broken JSON to a well-formed file with a wrong value. The last case
    // is intact JSON followed by spaces, which makes it longer than the read limit, so size alone
    // has to reject it.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"not JSON", "\x89PNG\r\n"},
        {"wrong-typed value", R"({"version":1,"values":{"vorstel_widget_snapshot_v1":{"kind":"text","value":"x"}}})"},
        {"snapshot not decodable",
         R"({"version":1,"values":{"vorstel_widget_snapshot_v1":{"kind":"data","value":"e30="}}})"},
        {"enormous", good + std::string(FileSettings::kReadOnlyLimit, ' ')},
    };
    // The round without an own copy must come first, because the own file stays in place once
    // written.
    for (bool withOwnCopy : {false, true}) {
        if (withOwnCopy) ownHolds(figures(77));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withOwnCopy ? ", own copy" : ""));
            { std::ofstream(groupFile(), std::ios::binary | std::ios::trunc) << c.content; }
            const auto read = source().read(now);
            EXPECT_EQ(read, withOwnCopy ? figures(77) : WidgetSnapshot::defaultSnapshot(now));
            EXPECT_EQ(fileText(groupFile()), c.content);
            EXPECT_EQ(std::distance(fs::directory_iterator(appConfig()), fs::directory_iterator{}), 2)
                << "the group file and the snapshot file, nothing moved aside";
        }
    }
}

TEST_F(WidgetSnapshotSourceTest, AReaderNeverSeesAWriteInProgress) {
    // Written before the thread starts, so the first read already finds a file.
    appWrites(figures(1));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 2; i < 300; ++i) appWrites(figures(i));
        done = true;
    });
    int reads = 0;
    int fallbacks = 0;
    const auto reader = source();
    do {
        // The written figures run from 1 to 299, so a zero can only come from the empty snapshot,
        // meaning that a read failed.
        if (reader.read(now).safeToSpend == 0) ++fallbacks;
        ++reads;
    } while (!done);
    writer.join();
    EXPECT_EQ(fallbacks, 0) << "out of " << reads << " reads";
    EXPECT_GT(reads, 0);
}

}  // namespace
}  // namespace vorstel
