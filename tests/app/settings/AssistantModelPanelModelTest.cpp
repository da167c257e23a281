// The Assistant model panel and the drawer's banner over one download manager of a Qwen file: the
// section for each state with its texts, removing the model, the substitution and memory notes, and
// when the banner shows. The file's transfer is a held one the test moves along.
#include "settings/AssistantModelPanelModel.h"

#include "language/LanguageService.h"
#include "support/FakeModelBackend.h"
#include "support/HeldTransfer.h"
#include "support/TempFolder.h"

#include "app/AppFixture.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;

// The 9B file as a build with its digest would have it.
GemmaModelDescriptor withDigest(GemmaModelDescriptor file = GemmaModelDescriptor::qwen35_9B) {
    // Sixty-four characters, the length of a SHA-256 in hex. No test here completes a download
    // that matches it, so what counts is that it isn't empty: start() refuses a file without a
    // digest before any transfer.
    file.sha256 = std::string(64, 'a');
    return file;
}

// Tests make the manager and the panels as locals, so these are destroyed before the fixture
// members they were given.
class AssistantModelPanelModelTest : public ::testing::Test {
protected:
    // The destructor's body runs before the members are destroyed, so a transfer that a test left
    // held is told to end while the queue, the settings and the folder still exist.
    ~AssistantModelPanelModelTest() override { transfer.finish = true; }

    // Nothing here looks for an installed model again, since redetectTier is empty: a test that
    // wants one found or gone sets `available` itself.
    std::unique_ptr<GemmaModelDownloadManager> manager(GemmaModelDescriptor file = GemmaModelDescriptor::qwen35_9B) {
        return std::make_unique<GemmaModelDownloadManager>(
            std::move(file), GemmaModelDownloadManager::Services{.mainQueue = main,
                                                                 .http = transfer,
                                                                 .settings = settings,
                                                                 .modelsFolder = temp.path(),
                                                                 .redetectTier = [] {},
                                                                 .allowLoopbackHttp = false,
                                                                 .openStagingFile = {}});
    }
    // The lambdas read the fixture's fields at each call, so a test can change them after building
    // a panel and the same panel answers differently.
    OnDeviceModel runtime() {
        return OnDeviceModel{.isSupported = [this] { return supported; },
                             .isAvailable = [this] { return available; },
                             .descriptor = [this] { return inUse; },
                             .unload = [this] { ++unloads; }};
    }
    // Runs the main queue until `done` holds or five seconds pass.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            // Pending posts run before the check, because `done` reads state that those posts
            // change. The wait is capped at 10 ms, so the deadline is still noticed when nothing
            // is posted.
            main.runPending();
            if (done()) return true;
            main.waitForPosts(10ms);
        }
        return false;
    }

    TempFolder temp;
    ManualMainQueue main;
    InMemorySettings settings;
    HeldTransfer transfer;
    bool supported = true;
    // Stands for "a model is installed", whatever files lie in the temp folder.
    bool available = false;
    GemmaModelDescriptor inUse = GemmaModelDescriptor::qwen35_9B;
    int unloads = 0;
};

TEST_F(AssistantModelPanelModelTest, SizesAndPercentages) {
    // Gigabytes are decimal: 5,680,522,464 / 10^9 is 5.68, shown as 5.7. Dividing by 2^30 would
    // give 5.3.
    EXPECT_EQ(AssistantModelPanelModel::gigabytes(5'680'522'464), "5.7");
    EXPECT_EQ(AssistantModelPanelModel::gigabytes(2'740'937'888), "2.7");
    const struct {
        // Percentages are cut, not rounded: 0.999 reads 99%, so 100% does not show before the last
        // byte is in.
        double progress;
        const char* text;
    } table[] = {{0, "Downloading 0%"}, {0.5, "Downloading 50%"}, {0.999, "Downloading 99%"}, {1, "Downloading 100%"}};
    for (const auto& row : table) EXPECT_EQ(AssistantModelPanelModel::downloadingText(row.progress), row.text);
}

TEST_F(AssistantModelPanelModelTest, FollowsTheDownloadThroughItsStates) {
    settings.setText(GemmaModelDownloadManager::kHostKey, "https://models.example");
    auto file = manager(withDigest());
    // Two models over one manager: what is started in one must show in the other, since the state
    // they follow is the manager's.
    AssistantModelPanelModel panel(*file, runtime(), nullptr);
    AssistantModelPanelModel banner(*file, runtime(), nullptr);
    EXPECT_EQ(panel.title(), "Qwen3.5 9B");
    EXPECT_EQ(panel.section(), "download");
    EXPECT_EQ(panel.downloadLabel(), "Download \u00B7 5.7 GB");
    EXPECT_TRUE(banner.bannerShown());
    QStringList sections;
    // Records the section at each state the manager reports. "verifying" can come and go within
    // one run of the queue, where the polling in runUntil would miss it.
    file->subscribe([&](const GemmaModelState&) { sections << panel.section(); });

    panel.start();
    // Started in the panel, shown in the banner at once.
    EXPECT_EQ(banner.section(), "downloading");
    EXPECT_EQ(banner.progressText(), "Downloading 0%");
    // The held transfer counts to 1000, so 999 gives a progress of 0.999: past the 0.99 waited
    // for, yet still shown as 99%.
    transfer.written = 999;
    ASSERT_TRUE(runUntil([&] { return banner.progress() > 0.99; }));
    EXPECT_EQ(panel.progressText(), "Downloading 99%");
    transfer.written = 1000;
    ASSERT_TRUE(runUntil([&] { return panel.progress() == 1.0; }));
    EXPECT_EQ(panel.progressText(), "Downloading 100%");

    transfer.finish = true;  // the transfer ends with nothing written: the check refuses it
    ASSERT_TRUE(runUntil([&] { return panel.section() == "failed"; }));
    EXPECT_TRUE(sections.contains("verifying"));
    EXPECT_EQ(panel.failure(), QString::fromUtf8(GemmaModelDownloadManager::kWrongSizeMessage.data()));
    EXPECT_EQ(banner.failure(), panel.failure());
    EXPECT_TRUE(banner.bannerShown());
}

TEST_F(AssistantModelPanelModelTest, CancelGoesBackToTheDownloadButton) {
    settings.setText(GemmaModelDownloadManager::kHostKey, "https://models.example");
    auto file = manager(withDigest());
    AssistantModelPanelModel panel(*file, runtime(), nullptr);
    panel.start();
    EXPECT_EQ(panel.section(), "downloading");
    // The section changes within the call. The queue is run afterwards so that a late report from
    // the cancelled transfer would surface as a failure here.
    panel.cancel();
    EXPECT_EQ(panel.section(), "download");
    main.runPending();
    EXPECT_EQ(panel.failure(), "");  // a cancel is not a failure
}

TEST_F(AssistantModelPanelModelTest, AFailureSaysWhyAndTryAgainStartsAgain) {
    settings.setText(GemmaModelDownloadManager::kHostKey, "http://models.example");
    auto file = manager(withDigest());
    AssistantModelPanelModel panel(*file, runtime(), nullptr);
    panel.start();
    ASSERT_TRUE(runUntil([&] { return panel.section() == "failed"; }));
    EXPECT_EQ(panel.failure(), QString::fromUtf8(GemmaModelDownloadManager::kHostNotSecureMessage.data()));
    // The same manager and panel go on: the host is read again at the next start, so correcting
    // the setting is enough to leave "failed".
    settings.setText(GemmaModelDownloadManager::kHostKey, "https://models.example");
    panel.start();
    EXPECT_EQ(panel.section(), "downloading");
    EXPECT_EQ(panel.progressText(), "Downloading 0%");
}

TEST_F(AssistantModelPanelModelTest, AFileThisBuildCannotCheckSaysSoInPanelAndBannerWithoutDownloading) {
    auto file = manager(GemmaModelDescriptor::qwen35_9B);
    // The test rests on this build having no digest for the 9B file; with one, start() would take
    // another path.
    ASSERT_TRUE(file->descriptor().sha256.empty());
    AssistantModelPanelModel panel(*file, runtime(), nullptr);
    AssistantModelPanelModel banner(*file, runtime(), nullptr);
    // Started from the banner this time. The refusal comes within the call, so both models show it
    // before the queue has run.
    banner.start();
    const QString why = QString::fromUtf8(GemmaModelDownloadManager::kUnverifiableMessage.data());
    EXPECT_EQ(panel.section(), "failed");
    EXPECT_EQ(panel.failure(), why);
    EXPECT_EQ(banner.failure(), why);
    panel.start();  // "Try again" refuses the same way
    main.runPending();
    EXPECT_EQ(panel.failure(), why);
    EXPECT_EQ(transfer.downloads.load(), 0);
}

TEST_F(AssistantModelPanelModelTest, RemoveDeletesUnloadsAndClearsThePreference) {
    // The contents don't matter. The file is there so that its removal can be seen on disk.
    std::ofstream(temp.path() / GemmaModelDescriptor::qwen35_9B.fileName) << "model";
    FakeModelBackend qwen(main);
    LanguageService language(LanguageService::Services{settings, main, qwen});
    // Stored first, so that the missing key at the end shows that remove() cleared it.
    language.setPreferredModelTier(ActiveModelTier::qwen);
    auto file = manager();
    available = true;
    AssistantModelPanelModel panel(*file, runtime(), &language);
    EXPECT_EQ(panel.section(), "installed");
    EXPECT_FALSE(panel.bannerShown());
    // Set by hand before remove(), because the section is read from this flag and the fixture's
    // redetectTier does not update it.
    available = false;
    panel.remove();
    EXPECT_EQ(panel.section(), "download");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / GemmaModelDescriptor::qwen35_9B.fileName));
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(settings.contains(LanguageService::kPreferredTierKey));
    EXPECT_TRUE(panel.bannerShown());
}

TEST_F(AssistantModelPanelModelTest, SubstitutionAndMemoryNotes) {
    auto file = manager();
    AssistantModelPanelModel panel(*file, runtime(), nullptr);
    EXPECT_EQ(panel.substitutionNote(), "");
    available = true;
    // The note needs an installed model that differs from the panel's own file: 4B in use under a
    // 9B panel gives it, 9B in use does not.
    inUse = GemmaModelDescriptor::qwen35_4B;
    EXPECT_EQ(panel.substitutionNote(), "Using Qwen3.5 4B, already on this computer. Qwen3.5 9B gives better answers.");
    EXPECT_FALSE(panel.bannerShown());  // a model is installed
    inUse = GemmaModelDescriptor::qwen35_9B;
    EXPECT_EQ(panel.substitutionNote(), "");

    available = false;
    // With no model installed the banner would show, as it does after a removal; too little memory
    // hides it all the same.
    supported = false;
    EXPECT_FALSE(panel.supported());
    EXPECT_EQ(panel.memoryNote(), "Needs a computer with 8 GB of memory or more.");
    EXPECT_FALSE(panel.bannerShown());

    // The label follows the manager's own file, not the model in use, which is still the 9B here:
    // 2.74 decimal gigabytes read as 2.7.
    auto smaller = manager(GemmaModelDescriptor::qwen35_4B);
    AssistantModelPanelModel small(*smaller, runtime(), nullptr);
    EXPECT_EQ(small.downloadLabel(), "Download \u00B7 2.7 GB");
}

}  // namespace
}  // namespace vorstel::testing
