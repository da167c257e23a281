// A switch in Settings in the running application, while the settings file's writer is held or
// fails: the window goes on while the file is written behind it, the newest value is the one on
// disk, a failed write says why on the page until a later one succeeds, and a change made just
// before quitting is on disk once the program has gone.
#include "app/settings/SettingsWindowFixture.h"

#include "platform/AtomicFile.h"
#include "settings/PreferencesPanelModel.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace vorstel::testing {
namespace {

// The settings file's writer, which the test holds at its first step or makes fail.
struct SettingsFileGate {
    std::atomic<bool> failing{false};
    std::atomic<bool> holding{false};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> heldWrites{0};

    // The writer keeps the gate: the session may write after the test has gone.
    static std::shared_ptr<AtomicFileWriter> writer(std::shared_ptr<SettingsFileGate> gate) {
        return std::make_shared<AtomicFileWriter>([gate](AtomicWriteStep step, const std::filesystem::path& target) {
            if (target.filename() != FileSettings::kStandardFileName) return StepFault::none;
            if (step == AtomicWriteStep::createTemp && gate->holding) {
                ++gate->heldWrites;
                gate->released.wait_for(std::chrono::seconds(20));
            }
            return gate->failing && step == AtomicWriteStep::writeTemp ? StepFault::fail : StepFault::none;
        });
    }
    std::atomic<bool> let{false};
    void letGo() {
        holding = false;
        if (!let.exchange(true)) release.set_value();
    }
};

class SettingsSaveWindowTest : public SettingsWindowFixture {
protected:
    SettingsSaveWindowTest() {
        adjustSession = [this](DesktopSession::Options& options) {
            options.settingsWriter = SettingsFileGate::writer(gate);
        };
    }
    ~SettingsSaveWindowTest() override { gate->letGo(); }
    std::filesystem::path settingsFile() const { return paths().config / FileSettings::kStandardFileName; }
    // What a reader of the file finds now.
    std::optional<bool> onDisk(std::string_view key) const {
        return FileSettings::openReadOnly(settingsFile())->boolValue(key);
    }
    bool decimals() const { return app->session()->settings().boolValue(kDecimals).value_or(false); }

    static constexpr std::string_view kDecimals = PreferencesPanelModel::kDecimalsKey;
    std::shared_ptr<SettingsFileGate> gate = std::make_shared<SettingsFileGate>();
};

TEST_F(SettingsSaveWindowTest, ASwitchIsWrittenBehindTheWindowAndTheNewestValueLands) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowPreferences"));
    app->session()->settings().flush();
    const bool before = decimals();

    gate->holding = true;
    click("showDecimalsSwitch");
    EXPECT_EQ(decimals(), !before) << "the value holds at once";
    ASSERT_TRUE(waitUntil([this] { return gate->heldWrites == 1; }));
    EXPECT_TRUE(timersRun()) << "the window's thread waits for the settings file";
    // Two more flips while the first write is held: the file ends on the last.
    click("showDecimalsSwitch");
    click("showDecimalsSwitch");
    EXPECT_EQ(decimals(), !before);
    EXPECT_NE(onDisk(kDecimals), std::optional<bool>(!before)) << "not written while held";
    platformShot("settings-save-held");

    gate->letGo();
    ASSERT_TRUE(waitUntil([&] { return onDisk(kDecimals) == std::optional<bool>(!before); })) << logText();
    app->session()->settings().flush();
    EXPECT_EQ(onDisk(kDecimals), std::optional<bool>(!before)) << "no older value after the newest";
    EXPECT_FALSE(shown("settingsSaveProblem"));
}

TEST_F(SettingsSaveWindowTest, AFailedWriteIsSaidOnThePageUntilALaterOneSucceeds) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowPreferences"));
    const bool before = decimals();

    gate->failing = true;
    click("showDecimalsSwitch");
    ASSERT_TRUE(waitUntil([this] { return shown("settingsSaveProblem"); })) << logText();
    const QString problem = text("settingsSaveProblem");
    EXPECT_TRUE(problem.startsWith("Vorstel couldn't save your settings: ")) << problem.toStdString();
    EXPECT_TRUE(problem.contains("settings.json")) << "says which file and why: " << problem.toStdString();
    EXPECT_EQ(decimals(), !before) << "the change holds in the window";
    platformShot("settings-save-failed");

    gate->failing = false;
    click("weekStartsMondaySwitch");
    ASSERT_TRUE(waitUntil([this] { return !shown("settingsSaveProblem"); })) << logText();
    EXPECT_EQ(onDisk(kDecimals), std::optional<bool>(!before)) << "the failed change went with the next write";
}

// The change waits behind a write under way when the person quits: the way out waits for both.
TEST_F(SettingsSaveWindowTest, AChangeMadeRightBeforeQuittingIsOnDisk) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowPreferences"));
    constexpr std::string_view kMonday = PreferencesPanelModel::kMondayKey;
    const bool monday = app->session()->settings().boolValue(kMonday).value_or(true);

    gate->holding = true;
    click("showDecimalsSwitch");
    ASSERT_TRUE(waitUntil([this] { return gate->heldWrites == 1; }));
    click("weekStartsMondaySwitch");
    ASSERT_EQ(app->session()->settings().boolValue(kMonday), !monday);
    std::thread later([gate = gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        gate->letGo();
    });
    ASSERT_NO_FATAL_FAILURE(quitWithKeys());
    later.join();
    EXPECT_EQ(onDisk(kMonday), std::optional<bool>(!monday));
}

}  // namespace
}  // namespace vorstel::testing
