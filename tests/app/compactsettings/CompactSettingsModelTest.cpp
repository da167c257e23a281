// The compact settings page's rules over the in-memory session: the twenty keys' defaults and the
// desktop panels seeing each change (and the reverse), the section list and its summaries, the
// engine menu, the remembered facts of the current business, the learning reset, the cash buffer
// read with the amount rule and stored only on commit, the usage mode, and both exports asking where
// to save and saying where the file went or why it did not.
#include "compactsettings/CompactSettingsModel.h"
#include "settings/AppLockPanelModel.h"
#include "settings/PreferencesPanelModel.h"

#include "app/books/BooksFixture.h"
#include "language/LanguageService.h"
#include "store/settings/SettingsOperations.h"
#include "support/HeldTransfer.h"
#include "support/TempFolder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace vorstel::testing {
namespace {

// Checks the compact settings page against the session's real store and settings. Each test builds
// its own page model, changes something through it, the desktop panels, the store or the settings,
// then reads the page's texts and the stored values to see that they agree. The tests that need a
// model file join a download manager to the fixture's hand-run queue and held transfer, so nothing
// moves until the test says so. These two are shared by reference, and the manager and page that
// use them are locals of a test, gone before the fixture's members. Exports are followed to the
// file on disk and to the page's report signal.
class CompactSettingsModelTest : public BooksFixture {
protected:
    Settings& settings() { return session->settings(); }
    // Copies the current business, changes the name alone and puts the copy back, so its other
    // fields keep their values. The events run before it returns, so a page built next starts from
    // the new name.
    void setBusinessName(const std::string& name) {
        Business business = store().currentBusiness();
        business.name = name;
        StoreTestAccess{store()}.setCurrentBusiness(business);
        processEvents();
    }
    // Empty means no buffer is set, which is a different state from a stored 0.0; the buffer tests
    // rely on telling them apart.
    std::optional<double> storedBuffer() { return store().currentBusiness().safetyBuffer; }
    // Each call makes a fresh random id, so two facts with the same text stay separate and one can
    // be forgotten by its id.
    static RememberedFact fact(std::string text, RememberedKind kind, Date at) {
        RememberedFact made;
        made.id = Uuid::random();
        made.kind = kind;
        made.text = std::move(text);
        made.confirmedAt = at;
        return made;
    }
    // A model file of the test's own (the 9B file with a digest), whose transfer the test moves along.
    std::unique_ptr<GemmaModelDownloadManager> modelFile() {
        settings().setText(GemmaModelDownloadManager::kHostKey, "https://models.example");
        GemmaModelDescriptor file = GemmaModelDescriptor::qwen35_9B;
        // Sixty-four hex digits, the length of a SHA-256 digest written as text. It belongs to no
        // real file; the failed download in these tests is refused for its size.
        file.sha256 = std::string(64, 'a');
        // The manager works on the fixture's queue and transfer themselves, which is why setting
        // transfer.written or transfer.finish later in a test steers a download already started.
        // Its folder is the temporary one, so installing and removing touch only that.
        return std::make_unique<GemmaModelDownloadManager>(
            file, GemmaModelDownloadManager::Services{.mainQueue = modelQueue,
                                                      .http = transfer,
                                                      .settings = settings(),
                                                      .modelsFolder = models.path(),
                                                      .redetectTier = [] {},
                                                      .allowLoopbackHttp = false,
                                                      .openStagingFile = {}});
    }
    // The caller chooses whether the computer can run the model. Availability is false in both
    // cases, so no model ever counts as running, and each unload is counted. That lambda holds the
    // fixture's address, so the result must not outlive the test.
    OnDeviceModel runtime(bool supported) {
        return OnDeviceModel{.isSupported = [supported] { return supported; },
                             .isAvailable = [] { return false; },
                             .descriptor = [] { return GemmaModelDescriptor::qwen35_9B; },
                             .unload = [this] { ++unloads; }};
    }
    // Runs the model file's queue until `done` holds or five seconds pass.
    bool runModelQueueUntil(const std::function<bool()>& done) {
        // The steady clock does not jump when the system time is changed, so the limit stays five
        // seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            // Posted work runs here, on the test's own thread, and the condition is checked
            // straight after it. The condition can therefore read the page without locking.
            modelQueue.runPending();
            if (done()) return true;
            // Waits in short slices so that the deadline is looked at again even when nothing is
            // posted.
            modelQueue.waitForPosts(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Lets go of a transfer that a test left held, for instance after a failed ASSERT returned
    // early. GoogleTest calls this before the fixture's members are destroyed, so the transfer
    // still exists.
    void TearDown() override { transfer.finish = true; }
    static std::string fileText(const QString& path) {
        // A file that cannot be opened gives an empty text, not an error, so a caller's search in
        // it simply finds nothing.
        std::ifstream in(path.toStdString());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Declared first and so destroyed last: the folder is still there while the queue and the
    // transfer go.
    TempFolder models;
    ManualMainQueue modelQueue;
    HeldTransfer transfer;
    int unloads = 0;
};

TEST_F(CompactSettingsModelTest, TheTwentyKeysShowTheirDefaultsAndReadingWritesNothing) {
    CompactSettingsModel page(services);
    // Taken once the page exists, so the comparison at the end is about the getters: a default
    // must be answered without its key being stored. Only key names are compared.
    const std::vector<std::string> before = settings().keys();
    EXPECT_TRUE(page.hapticsEnabled());
    EXPECT_EQ(page.hapticIntensity(), "Standard");
    EXPECT_TRUE(page.hapticKeypad());
    EXPECT_TRUE(page.hapticVoice());
    EXPECT_TRUE(page.soundEnabled());
    EXPECT_TRUE(page.soundVoiceChime());
    EXPECT_EQ(page.paymentTerms(), "Net 14");
    EXPECT_EQ(page.bankDetails(), "");
    EXPECT_EQ(page.invoiceNotes(), "Payment due within terms. Thank you for your business!");
    EXPECT_TRUE(page.notifyInvoices());
    EXPECT_TRUE(page.notifyBills());
    EXPECT_FALSE(page.notifyMorningBriefing());
    EXPECT_EQ(page.currencySymbol(), "$");
    EXPECT_FALSE(page.showDecimals());
    EXPECT_TRUE(page.firstDayMonday());
    EXPECT_FALSE(page.privacyShield());
    EXPECT_FALSE(page.compactRows());
    EXPECT_EQ(page.typoSensitivity(), "Balanced");
    EXPECT_TRUE(page.learnCategories());
    EXPECT_FALSE(page.voiceInstantAdd());
    EXPECT_EQ(page.openSection(), "");
    EXPECT_EQ(page.bufferText(), "");
    EXPECT_EQ(settings().keys(), before);
}

TEST_F(CompactSettingsModelTest, AChangeOnEitherSideShowsOnTheOtherAtOnce) {
    CompactSettingsModel page(services);
    PreferencesPanelModel desktop(services);
    QSignalSpy pageChanged(&page, &CompactSettingsModel::changed);
    QSignalSpy desktopChanged(&desktop, &PreferencesPanelModel::changed);

    desktop.setShowDecimals(true);
    EXPECT_TRUE(page.showDecimals());
    // No events are run in between: the page hears of the desktop's change inside the setter call.
    EXPECT_EQ(pageChanged.count(), 1);
    page.setFirstDayMonday(false);
    EXPECT_FALSE(desktop.weekStartsMonday());
    // Two signals: one for the panel's own change of decimals, one for the week start changed in
    // the page.
    EXPECT_EQ(desktopChanged.count(), 2);
    EXPECT_EQ(page.weekSubtitle(), "Weeks run Sunday to Saturday");
    page.setPaymentTerms("Net 30");
    EXPECT_EQ(desktop.terms(), "Net 30");
    EXPECT_EQ(page.currencySummary(), "$ \u00B7 Sun start");

    // Haptics off hides its rows in the page and keeps their values.
    page.setHapticIntensity("Firm");
    page.setHapticsEnabled(false);
    EXPECT_EQ(settings().textValue("vorstel_haptic_intensity"), "Firm");
    EXPECT_EQ(page.hapticIntensity(), "Firm");
}

TEST_F(CompactSettingsModelTest, SummariesFollowTheSettings) {
    CompactSettingsModel page(services);
    const struct {
        bool haptics;
        const char* intensity;
        bool sound;
        const char* summary;
    } haptics[] = {{true, "Standard", true, "Standard \u00B7 sound on"},
                   {true, "Firm", false, "Firm \u00B7 sound off"},
                   {false, "Firm", true, "Haptics off \u00B7 sound on"},
                   {false, "Subtle", false, "Both off"}};
    // One page serves all rows, so each row sets all three values and leaves nothing over from the
    // row before. With haptics off the intensity is still stored but not shown: the third row
    // stores Firm and reads "Haptics off".
    for (const auto& row : haptics) {
        page.setHapticsEnabled(row.haptics);
        page.setHapticIntensity(row.intensity);
        page.setSoundEnabled(row.sound);
        EXPECT_EQ(page.hapticsSummary().toStdString(), row.summary);
    }
    // Invoices and bills are on by default and the morning briefing is off, which makes 2 of 3;
    // turning the first two off leaves 0.
    EXPECT_EQ(page.notificationsSummary(), "2 of 3 on");
    page.setNotifyInvoices(false);
    page.setNotifyBills(false);
    EXPECT_EQ(page.notificationsSummary(), "0 of 3 on");
    EXPECT_EQ(page.currencySummary(), "$ \u00B7 Mon start");
    EXPECT_EQ(page.memorySummary(), "Nothing saved");
    EXPECT_EQ(page.intelligenceSummary(), "Basic");
    EXPECT_EQ(page.privacySummary(), "Lock off");
    EXPECT_EQ(page.backupTitle(), "On This Computer Only");

    // The lock through the desktop panel's rules: a PIN first, then the switch.
    AppLockPanelModel lock(services);
    // setPIN gives a value only when it refuses, so an empty result means the PIN was taken. It is
    // passed twice, as the PIN and its confirmation.
    ASSERT_FALSE(session->appLock().setPIN("482913", "482913").has_value());
    lock.setEnabled(true);
    ASSERT_TRUE(session->appLock().isEnabled());
    // The page was not told anything: it reads the session's lock, so a change made through the
    // desktop panel shows here too.
    EXPECT_EQ(page.privacySummary(), "your password on");
    EXPECT_EQ(page.lockSwitchTitle(), "Require your password");
}

TEST_F(CompactSettingsModelTest, TheBackupTitleByItsFourCases) {
    CompactSettingsModel page(services);
    EXPECT_EQ(page.backupTitle(), "On This Computer Only");
    EXPECT_EQ(page.backupSubtitle(), "Sign in to keep an encrypted copy in the cloud");
    session->auth().signUp("mira@dijk.example", std::string("Mira"), "Dijk", "Australia", "Other",
                           AppUsageMode::business, std::string("cloud-user-1"), std::nullopt);
    processEvents();
    EXPECT_EQ(page.backupTitle(), "Not Backed Up Yet");
    // 5 * 60 = 300 seconds before the test's clock, which the title words as 5 minutes ago.
    store().cloudSynced(clock->now().addingSeconds(-5 * 60));
    processEvents();
    EXPECT_EQ(page.backupTitle(), "Cloud Backup: Synced 5 minutes ago");
    // The switch outranks the sync time: the books still have a last sync, yet the title says only
    // that backup is off.
    settings().setBool("vorstel_cloud_sync_enabled", false);
    EXPECT_EQ(page.backupTitle(), "Cloud Backup Off");
    EXPECT_EQ(page.safetyCopiesSubtitle(), "A dated copy is saved daily and before every restore")
        << "books in memory have no archive folder";
}

TEST_F(CompactSettingsModelTest, TenSectionsInBusinessUseNineInPersonalAndOneOpenAtATime) {
    CompactSettingsModel page(services);
    ASSERT_EQ(store().currentBusiness().usageMode, AppUsageMode::business);
    // Under the usage card: ten items in business use, nine in personal use.
    EXPECT_EQ(page.sectionTitles().size(), 9);
    EXPECT_TRUE(page.sectionTitles().contains("Invoice Defaults"));

    page.chooseUsageMode("personal");
    EXPECT_EQ(store().currentBusiness().usageMode, AppUsageMode::personal);
    EXPECT_EQ(page.usageMode(), "personal");
    // One fewer than in business use, 9 - 1 = 8: the invoice section is the one that goes.
    EXPECT_EQ(page.sectionTitles().size(), 8);
    EXPECT_FALSE(page.sectionTitles().contains("Invoice Defaults"));

    page.toggleSection("Haptics & Sound");
    EXPECT_EQ(page.openSection(), "Haptics & Sound");
    // A single title is held as the open section, so opening Memory closes Haptics & Sound without
    // a second call. Toggling the title that is already open leaves it empty, meaning all are
    // closed.
    page.toggleSection("Memory");
    EXPECT_EQ(page.openSection(), "Memory");
    page.toggleSection("Memory");
    EXPECT_EQ(page.openSection(), "");
}

TEST_F(CompactSettingsModelTest, ChoosingTheModeAlreadyChosenStillSavesTheBooks) {
    CompactSettingsModel page(services);
    int businessChanges = 0;
    // The callback counts into a local by reference, so it has to be unsubscribed before the test
    // returns. A count of 1 shows that an equal value is still written and announced, unlike an
    // unchanged cash buffer, which is not.
    const auto token = store().subscribe([&](StoreChange p) {
        if (p == StoreProperty::currentBusiness) ++businessChanges;
    });
    page.chooseUsageMode("business");
    EXPECT_EQ(businessChanges, 1);
    store().unsubscribe(token);
}

TEST_F(CompactSettingsModelTest, TheEngineMenuListsOnlyTiersThatRunHere) {
    CompactSettingsModel page(services);
    // In memory no model file is found: the rules answer.
    EXPECT_EQ(page.engineLabel(), "Automatic \u00B7 Basic");
    // The first entry stands for no pin, the second for the built-in rules; the Qwen tier is not
    // offered because its file is not here.
    EXPECT_EQ(page.engineItems(), QStringList({"Automatic", "Deterministic Fallback"}));
    EXPECT_TRUE(page.engineStatus().startsWith("No model is running. Answers come from built-in rules only"));
    EXPECT_FALSE(page.engineStatus().contains("Apple"));

    page.selectEngine("Deterministic Fallback");
    EXPECT_EQ(settings().textValue("vorstel_preferred_model_tier"), "Deterministic Fallback");
    EXPECT_EQ(page.engineLabel(), "Basic");
    EXPECT_EQ(page.intelligenceSummary(), "Pinned \u00B7 Basic");
    // A page opened again starts on the stored pin.
    EXPECT_EQ(CompactSettingsModel(services).engineChoice(), "Deterministic Fallback");

    page.selectEngine("Automatic");
    // Automatic is stored as the absence of the key, not as a text, and the page's choice is then
    // empty.
    EXPECT_FALSE(settings().contains("vorstel_preferred_model_tier"));
    EXPECT_EQ(page.engineChoice(), "");
    EXPECT_EQ(page.intelligenceSummary(), "Basic");

    // A stored Qwen pin shows as pinned even while the file is not here.
    settings().setText("vorstel_preferred_model_tier", "Qwen3.5 9B");
    EXPECT_EQ(CompactSettingsModel(services).intelligenceSummary(), "Pinned \u00B7 Qwen");
    // A pin to a tier this system has no runtime for, or to a text that names no tier, shows as
    // automatic.
    for (const char* stored : {"qwen", "Gemma 4 E2B (LiteRT)", "Apple Intelligence"}) {
        // The pin is written straight to the settings and read by a new page each time. Tier names
        // must match exactly: "qwen" counts for nothing while "Qwen3.5 9B" above is a pin.
        settings().setText("vorstel_preferred_model_tier", stored);
        CompactSettingsModel opened(services);
        EXPECT_EQ(opened.engineChoice(), "") << stored;
        EXPECT_EQ(opened.engineLabel(), "Automatic \u00B7 Basic") << stored;
    }
}

TEST_F(CompactSettingsModelTest, TheModelRowFollowsTheDownloadAndTryAgainStartsAgain) {
    auto file = modelFile();
    CompactSettingsModel page(services, *file, runtime(true));
    EXPECT_EQ(page.modelState(), "download");
    EXPECT_EQ(page.modelDescription(),
              "Qwen3.5 9B \u2014 a 5.7 GB download. Once installed it answers questions entirely on this computer, "
              "offline, with nothing sent to a server.");
    EXPECT_EQ(page.engineStatus(),
              "No model is running. Answers come from built-in rules only \u2014 install Qwen3.5 9B below.");
    QStringList states;
    QObject::connect(&page, &CompactSettingsModel::changed, [&] {
        // The changed signal also fires for progress and other settings, so repeats of the same
        // state are dropped and the list holds only the transitions.
        if (states.isEmpty() || states.back() != page.modelState()) states << page.modelState();
    });

    page.startDownload();
    EXPECT_EQ(page.modelState(), "downloading");
    transfer.written = 999;
    ASSERT_TRUE(runModelQueueUntil([&] { return page.modelProgress() > 0.99; }));
    // The percentage does not round up: a fraction above 0.99 still reads 99% while the transfer
    // is open.
    EXPECT_EQ(page.modelProgressText(), "Downloading 99%");
    transfer.finish = true;  // the transfer ends with nothing written, and its check refuses it
    ASSERT_TRUE(runModelQueueUntil([&] { return page.modelState() == "failed"; }));
    // Even a transfer that ends with nothing written passes through verifying, because it is the
    // check that refuses it.
    EXPECT_EQ(states, QStringList({"downloading", "verifying", "failed"}));
    EXPECT_EQ(page.modelFailure(), QString::fromUtf8(GemmaModelDownloadManager::kWrongSizeMessage.data()));

    // "Try again" starts from 0; "Cancel" goes back to the download button.
    transfer.finish = false;
    // Both the end flag and the count are put back before the retry; otherwise the new transfer
    // would finish at once or start with the old progress.
    transfer.written = 0;
    page.startDownload();
    EXPECT_EQ(page.modelState(), "downloading");
    EXPECT_EQ(page.modelProgressText(), "Downloading 0%");
    page.cancelDownload();
    EXPECT_EQ(page.modelState(), "download");
}

TEST_F(CompactSettingsModelTest, RemovingThePinnedModelShowsAutomaticAndKeepsTheStoredPin) {
    const auto installed = GemmaModelDownloadManager::installedModelURL(models.path(), GemmaModelDescriptor::qwen35_9B);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // manager and page look for it. Its few bytes match neither the size nor the digest, so being
    // installed goes by the file's presence.
    std::ofstream(installed) << "weights";
    auto file = modelFile();
    CompactSettingsModel page(services, *file, runtime(true));
    EXPECT_EQ(page.modelState(), "installed");
    EXPECT_EQ(page.modelInstalledText(), "Qwen3.5 9B installed");
    page.selectEngine("Qwen3.5 9B");
    EXPECT_EQ(page.engineLabel(), "Qwen");

    page.removeModel();
    EXPECT_FALSE(std::filesystem::exists(installed));
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(page.modelState(), "download");
    // The open page falls back to automatic, but the stored key is left alone. The choice is thus
    // not lost: a page opened later reads the same pin again.
    EXPECT_EQ(page.engineLabel(), "Automatic \u00B7 Basic");
    EXPECT_EQ(settings().textValue("vorstel_preferred_model_tier"), "Qwen3.5 9B");
    EXPECT_EQ(CompactSettingsModel(services).intelligenceSummary(), "Pinned \u00B7 Qwen") << "opened again";
}

TEST_F(CompactSettingsModelTest, WithTooLittleMemoryTheModelRowOnlySaysSo) {
    auto file = modelFile();
    CompactSettingsModel page(services, *file, runtime(false));
    EXPECT_EQ(page.modelState(), "unsupported");
    EXPECT_EQ(page.modelDescription(), "Needs a computer with 8 GB of memory or more.");
    EXPECT_EQ(page.engineStatus(), "No model is running. Answers come from built-in rules only.");
    page.startDownload();
    // Asked of the manager, not the page, to show that the call never reached a download rather
    // than being hidden by the unsupported state.
    EXPECT_EQ(file->state().kind, GemmaModelState::Kind::notDownloaded) << "nothing is fetched";
}

TEST_F(CompactSettingsModelTest, MemoryListsTheCurrentBusinessFactsAndForgetsOnlyThem) {
    UserMemoryStore& memory = session->userMemory();
    const Uuid other = Uuid::random();
    // A fact goes to the business in scope when it is remembered, so the scope is set to the other
    // business first. The page's scopeMemory below then moves it to the current one; without that
    // step the new facts would join the other's.
    memory.scope(other);
    memory.remember(fact("Other business fact", RememberedKind::goal, sydney(1)));
    CompactSettingsModel page(services);
    page.scopeMemory();
    EXPECT_EQ(page.memorySummary(), "Nothing saved");
    memory.remember(fact("Save for a van", RememberedKind::goal, sydney(13)));
    memory.remember(fact("Prefers weekly summaries", RememberedKind::preference, sydney(12)));
    memory.remember(fact("Sells at markets", RememberedKind::context, sydney(11)));
    EXPECT_EQ(page.memorySummary(), "3 saved");
    const QVariantList facts = page.facts();
    ASSERT_EQ(facts.size(), 3);
    EXPECT_EQ(facts[0].toMap()["text"], "Save for a van");
    EXPECT_EQ(facts[0].toMap()["line"], "Goal \u00B7 saved 13 Dec 2025");
    // Cut to 26 characters, 18 for the heading, 3 for the spaced dot and 5 for "saved", so the
    // date stays out of the comparison.
    EXPECT_EQ(facts[2].toMap()["line"].toString().left(26), "About the business \u00B7 saved");

    // The list is a copy taken earlier, so its ids stay usable after the store changes.
    page.forgetFact(facts[1].toMap()["id"].toString());
    EXPECT_EQ(page.memorySummary(), "2 saved");
    page.forgetAllFacts();
    EXPECT_EQ(page.memorySummary(), "Nothing saved");
    EXPECT_EQ(memory.byBusiness().at(other.text()).size(), 1u) << "another business keeps its facts";
}

TEST_F(CompactSettingsModelTest, ResetForgetsWhatWasLearntAndShowsClearedForTwoSecondsFromTheFirstTap) {
    LearningMemoryEngine& learning = session->learningMemory();
    learning.learnCorrection("Officeworks", "Office Supplies", std::nullopt);
    const auto suggested = [&] {
        return learning.suggestCategory("Officeworks", TransactionType::expense, store().activeTransactions()).category;
    };
    ASSERT_EQ(suggested(), "Office Supplies");
    CompactSettingsModel page(services);
    page.resetLearning();
    EXPECT_TRUE(page.learningCleared());
    // Only the learnt answer has to be gone; the engine may still suggest another category by
    // other means.
    EXPECT_NE(suggested(), "Office Supplies");
    // qWait keeps the event loop running, which the page's timer needs in order to fire.
    QTest::qWait(1500);
    EXPECT_TRUE(page.learningCleared());
    // A second tap does not put off the end of the first one's 2 s.
    page.resetLearning();
    // 1500 + 700 = 2200 ms after the first tap but only 700 ms after the second. Had the second
    // tap restarted the 2 s, the text would still be showing here.
    QTest::qWait(700);
    EXPECT_FALSE(page.learningCleared());
}

TEST_F(CompactSettingsModelTest, TheCashBufferIsReadWithTheAmountRuleAndStoredOnlyOnCommit) {
    CompactSettingsModel page(services);
    // Commas and outer spaces are accepted, a currency sign is not. The range includes both ends,
    // 0 and 10,000,000. An empty text is a valid entry that removes the buffer, while "0" stores a
    // buffer of zero.
    const struct {
        const char* typed;
        bool stored;
        std::optional<double> buffer;
    } table[] = {
        {"1,500", true, 1500},     {" 250 ", true, 250},      {"1500.75", true, 1500.75}, {"0", true, 0.0},
        {"10,000,000", true, 1e7}, {"10,000,001", false, {}}, {"-50", false, {}},         {"$100", false, {}},
        {"abc", false, {}},        {"inf", false, {}},        {"nan", false, {}},         {"", true, std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.typed);
        // Every row starts from 42, a value no row types, so a refused entry is seen to leave the
        // old buffer and an accepted one to replace it.
        ASSERT_TRUE(SettingsOperations(store()).updateFinancialSettings({.safetyBuffer = 42.0}));
        page.setBufferText(QString::fromUtf8(row.typed));
        EXPECT_EQ(storedBuffer(), 42.0) << "nothing is stored while typing";
        EXPECT_EQ(page.commitBuffer(), row.stored);
        if (row.stored) {
            EXPECT_EQ(storedBuffer(), row.buffer);
            EXPECT_EQ(page.bufferError(), "");
        } else {
            EXPECT_EQ(storedBuffer(), 42.0);
            EXPECT_EQ(page.bufferError(), "Enter an amount from $0 to $10,000,000");
        }
    }
    // Typing again clears the message.
    page.setBufferText("12");
    EXPECT_EQ(page.bufferError(), "");
}

TEST_F(CompactSettingsModelTest, AStoredBufferIsShownAsItIsAndNotRewritten) {
    ASSERT_TRUE(SettingsOperations(store()).updateFinancialSettings({.safetyBuffer = 1500.75}));
    CompactSettingsModel page(services);
    EXPECT_EQ(page.bufferText(), "");
    int businessChanges = 0;
    const auto token = store().subscribe([&](StoreChange p) {
        if (p == StoreProperty::currentBusiness) ++businessChanges;
    });
    // The field stays empty until this call, even when a buffer is stored. Loading only fills the
    // text and writes nothing.
    page.loadBuffer();
    EXPECT_EQ(page.bufferText(), "1500.75");
    EXPECT_TRUE(page.commitBuffer());  // leaving the field unchanged
    EXPECT_EQ(storedBuffer(), 1500.75);
    // Counting began after the setup's own write, so zero means that neither loading nor
    // committing the same amount touched the business.
    EXPECT_EQ(businessChanges, 0);
    store().unsubscribe(token);
    EXPECT_EQ(page.bufferHint(), "Kept out of Safe to Spend and every affordability answer.");
    // A whole amount is shown without decimals or a thousands comma, and 1500.75 above keeps its
    // cents.
    EXPECT_EQ(CompactSettingsModel::bufferShown(1500.0), "1500");

    page.setBufferText("");
    EXPECT_TRUE(page.commitBuffer());
    EXPECT_EQ(storedBuffer(), std::nullopt);
    EXPECT_EQ(page.bufferHint(),
              "Not set \u2014 nothing is being held back, so Safe to Spend shows every dollar as spendable.");
}

TEST_F(CompactSettingsModelTest, ExportNamesAndTheSpreadsheetWrittenOwnerOnly) {
    setBusinessName("Baker's Caf\u00E9 Co");
    CompactSettingsModel page(services);
    // The apostrophe and each space become an underscore and the accented letter stays. The two
    // names differ by a day at the same moment: the backup is dated the 13th while the UTC day
    // used for the spreadsheet is still the 12th.
    EXPECT_EQ(page.backupFileName(), "Vorstel_Backup_Baker_s_Caf\u00E9_Co_2025-12-13.vorstel");
    EXPECT_EQ(page.spreadsheetFileName(), "vorstel_transactions_2025-12-12.csv") << "the UTC day";
    addFixtureBooks();

    QTemporaryDir folder;
    QSignalSpy reported(&page, &CompactSettingsModel::reported);
    const QString file = folder.filePath(page.spreadsheetFileName());
    page.exportSpreadsheetTo(file);
    EXPECT_TRUE(page.exporting()) << "written on the ledger worker";
    // Asked for before any events run, so the first export is still under way and this one is
    // dropped. It leaves neither a file nor a report, hence the single report below.
    page.exportSpreadsheetTo(folder.filePath("second.csv"));
    ASSERT_TRUE(eventsUntil([&] { return !page.exporting(); }));
    EXPECT_FALSE(QFile::exists(folder.filePath("second.csv"))) << "a second export while one is under way";
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported[0][0], "Spreadsheet saved");
    EXPECT_TRUE(reported[0][1].toString().contains(file));
    const std::string csv = fileText(file);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "Date,Type,Description,Category,Amount,Currency,Tax Deductible,Source,Notes");
    EXPECT_NE(csv.find("Officeworks"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &info), 0);
    // The mask drops the file-type bits and keeps the permissions: 0600 is read and write for the
    // owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A folder that cannot be written: the alert names the path and the reason.
    const QString blocked = folder.filePath("gone/again.csv");
    // The folder "gone" was never made, and the export does not create it, so opening the file
    // fails. The exporting flag must still clear, or every later export would be dropped.
    page.exportSpreadsheetTo(blocked);
    ASSERT_TRUE(eventsUntil([&] { return !page.exporting(); }));
    ASSERT_EQ(reported.count(), 2);
    EXPECT_EQ(reported[1][0], "Export failed");
    EXPECT_TRUE(reported[1][1].toString().contains(blocked));
    EXPECT_TRUE(reported[1][1].toString().contains("No such file or directory"))
        << reported[1][1].toString().toStdString();
    EXPECT_FALSE(QFile::exists(blocked));
}

TEST_F(CompactSettingsModelTest, BothExportsAskWhereToSaveFirst) {
    CompactSettingsModel page(services);
    QSignalSpy reported(&page, &CompactSettingsModel::reported);
    page.exportSpreadsheet();
    EXPECT_TRUE(services.files().asking());
    EXPECT_EQ(reported.count(), 0) << "nothing written before a place is chosen";
    // The first question is closed before the second export, so the next asking() can only be
    // about the backup. Cancelling is silent: no report follows either one.
    services.files().cancel();
    page.exportBackup();
    EXPECT_TRUE(services.files().asking());
    services.files().cancel();
    EXPECT_EQ(reported.count(), 0);
}

}  // namespace
}  // namespace vorstel::testing
