// Dictation in the real application (offscreen, and in the Xvfb run on a real display), tried as a
// new person would: on in Settings › Preferences (turned off and on again there), then "Money out" held on the compact home
// while a committed voice plays into the microphone, the offline recogniser hears it, the voice
// review opens with the amount and category and Save records it; and the chat's microphone puts
// what it heard in the composer. The microphone is the only stand-in: it plays the clip instead of
// a sound card; the recogniser, the dictation service and every screen are the real ones.
#include "app/compact/CompactWindowFixture.h"
#include "app/dictation/TestSoundServer.h"
#include "capture/DictationClips.h"

#include "dictation/DictationSwitchModel.h"
#include "dictation/MicrophoneInput.h"
#include "language/LearningMemoryEngine.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"

#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vorstel::testing {
namespace {

// The clip both tests play, with what the recogniser hears of it the first time a recogniser hears
// anything (the same on every run).
constexpr const char* kClip = "09.wav";
constexpr const char* kHeard = "twenty dollars for parking today";

class DictationWindowTest : public CompactWindowFixture {
protected:
    void SetUp() override {
        if (!ScreenServices::dictationRecognizerExists()) GTEST_SKIP() << "no offline recogniser installed";
    }
    // The application with the committed voice as its microphone.
    void startWithTheClipAsMicrophone(const char* clip = kClip, QString heardFirst = QString(kHeard).left(14)) {
        ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
        ASSERT_NO_FATAL_FAILURE(startLocally());
        ScreenServices* services = app->root().services();
        ASSERT_NE(services, nullptr);
        heardStart = std::move(heardFirst);
        samples = readVoice(clip);
        ASSERT_FALSE(samples.empty());
        services->setMicrophone({.present = [] { return true; },
                                 .make = [this]() -> std::unique_ptr<AudioInput> {
                                     auto made = std::make_unique<ClipMicrophone>(samples, samples.size());
                                     microphone = made.get();
                                     return made;
                                 }});
    }
    // Settings › Preferences › "Dictation (offline, experimental)": on for a new user where it works;
    // turned off and on again with the mouse.
    void turnDictationOnInSettings() {
        ASSERT_NO_FATAL_FAILURE(openTheDictationSwitch());
        EXPECT_EQ(anywhere("dictationNote")->property("text").toString().toStdString(), DictationSwitchModel::kWorks);
        EXPECT_TRUE(anywhere("dictationEnabledSwitch")->property("checked").toBool()) << "on by default";
        clickAnywhere("dictationEnabledSwitch");
        ASSERT_TRUE(waitUntil([this] { return !app->root().services()->dictationTurnedOn(); }));
        EXPECT_FALSE(anywhere("dictationEnabledSwitch")->property("checked").toBool());
        platformShot("dictation-switch-off");
        clickAnywhere("dictationEnabledSwitch");
        ASSERT_TRUE(waitUntil([this] { return app->root().services()->dictationTurnedOn(); }));
        EXPECT_TRUE(anywhere("dictationEnabledSwitch")->property("checked").toBool());
        platformShot("dictation-switch-on");
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return item("settingsDrawer") == nullptr; }));
    }
    // Settings › Preferences with the mouse, scrolled to the dictation switch.
    void openTheDictationSwitch() {
        click("settingsRow");
        ASSERT_TRUE(waitUntil([this] { return shown("rowPreferences"); }));
        settle();
        click("rowPreferences");
        ASSERT_TRUE(waitUntil([this] { return shown("settingsDrawer"); }));
        settle();
        scrollIntoSight("dictationEnabledSwitch");
    }
    void scrollIntoSight(const char* name) {
        QQuickItem* target = anywhere(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr) << name;
        for (QQuickItem* at = target->parentItem(); at; at = at->parentItem())
            if (at->property("contentY").isValid() && at->property("contentHeight").isValid()) {
                auto* content = at->property("contentItem").value<QQuickItem*>();
                const double y = target->mapToItem(content, QPointF(0, 0)).y();
                const double most = std::max(0.0, at->property("contentHeight").toDouble() - at->height());
                at->setProperty("contentY", std::clamp(y - 40, 0.0, most));
                break;
            }
        settle(50);
    }
    // The clip has played, the words heard begin as the clip does, and they have stopped changing:
    // the recogniser has caught up. (On a loaded machine the decoder can fall behind the clip, and a
    // pause in what it shows is not yet the end of what it will hear.)
    bool heardTheWholeClip(const std::function<QString()>& words) {
        return heardTheWholeClip(words, [this] { return microphone && microphone->played(); });
    }
    bool heardTheWholeClip(const std::function<QString()>& words, const std::function<bool()>& played) {
        if (!waitUntil(played, 10000)) return false;
        const QString start = heardStart;
        QString last;
        QElapsedTimer still;
        still.start();
        return waitUntil(
            [&] {
                const QString now = words();
                if (now != last || !now.startsWith(start)) {
                    last = now;
                    still.restart();
                }
                return still.elapsed() > 600;
            },
            20000);
    }

    // Presses "Money out" on the Compact View's home and holds it until it listens, as a hand holds
    // the mouse button; homeRules and held say what is held and where.
    void holdMoneyOut() {
        homeRules = item("homeTab")->property("home").value<QObject*>();
        ASSERT_NE(homeRules, nullptr);
        ASSERT_TRUE(homeRules->property("canHold").toBool());
        moneyOut = item("homeMoneyOutButton");
        held = moneyOut->mapToScene(QPointF(moneyOut->width() / 2, moneyOut->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, held);
        ASSERT_TRUE(waitUntil([this] { return homeRules->property("holdingType").toString() == "expense"; }, 3000));
    }
    QObject* homeRules = nullptr;
    QQuickItem* moneyOut = nullptr;
    QPoint held;

    // How the words heard of the clip begin.
    QString heardStart;
    std::vector<std::int16_t> samples;
    ClipMicrophone* microphone = nullptr;
};

TEST_F(DictationWindowTest, HoldingMoneyOutHearsTheEntryAndTheVoiceReviewSavesIt) {
    ASSERT_NO_FATAL_FAILURE(startWithTheClipAsMicrophone());
    ASSERT_NO_FATAL_FAILURE(turnDictationOnInSettings());
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    ASSERT_TRUE(waitUntil([this] { return shown("homeMoneyOutButton"); }));
    EXPECT_TRUE(shown("homeAssistantMic")) << "the assistant bar's microphone shows once dictation works";
    // Press and hold "Money out" with the mouse: after 0.35 s it listens.
    ASSERT_NO_FATAL_FAILURE(holdMoneyOut());
    ASSERT_TRUE(heardTheWholeClip([&] { return homeRules->property("liveTranscript").toString(); })) << logText();
    EXPECT_EQ(findQuickItem(moneyOut, "holdOrTapListening")->property("text").toString(),
              homeRules->property("liveTranscript").toString())
        << "the button shows the words heard so far";
    platformShot("dictation-money-out-held");
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, held);

    // The words heard open the voice review with the amount and category.
    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") != nullptr; }, 5000)) << logText();
    settle();
    EXPECT_EQ(anywhere("voiceReviewHeading")->property("text").toString(), "Money Out");
    EXPECT_EQ(anywhere("voiceReviewAmount")->property("text").toString(), "$20.00");
    const QString category = anywhere("voiceReviewCategory")->property("text").toString();
    EXPECT_FALSE(category.isEmpty());
    platformShot("dictation-voice-review");
    EXPECT_TRUE(store().transactions().empty()) << "nothing is saved before Save";

    clickAnywhere("voiceReviewSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") == nullptr; })) << logText();
    ASSERT_EQ(store().transactions().size(), 1u);
    const Transaction& saved = store().transactions().front();
    EXPECT_EQ(saved.type, TransactionType::expense);
    EXPECT_DOUBLE_EQ(saved.amount, 20.0);
    EXPECT_EQ(QString::fromStdString(saved.category.str()), category);

    // Nothing heard is kept: the books' folder holds no sound.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path().toStdString()))
        EXPECT_NE(entry.path().extension(), ".wav") << entry.path();
}

TEST_F(DictationWindowTest, ACategoryThePersonMadeIsHeardAndReviewed) {
    // "spent twenty on dog grooming", the person's first dictation: no word of the category is one
    // dictation knows by itself.
    ASSERT_NO_FATAL_FAILURE(startWithTheClipAsMicrophone("n1.wav", "spent twenty"));
    ASSERT_NE(app->root().services()->teachableLearning(), nullptr);
    app->root().services()->teachableLearning()->addCustomCategory("Dog grooming", TransactionType::expense);
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    ASSERT_TRUE(waitUntil([this] { return shown("homeMoneyOutButton"); }));
    ASSERT_NO_FATAL_FAILURE(holdMoneyOut());
    ASSERT_TRUE(heardTheWholeClip([&] { return homeRules->property("liveTranscript").toString(); }))
        << homeRules->property("liveTranscript").toString().toStdString() << logText();
    EXPECT_TRUE(homeRules->property("liveTranscript").toString().endsWith("dog grooming"))
        << homeRules->property("liveTranscript").toString().toStdString();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, held);

    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") != nullptr; }, 5000)) << logText();
    settle();
    EXPECT_EQ(anywhere("voiceReviewAmount")->property("text").toString(), "$20.00");
    EXPECT_TRUE(anywhere("voiceReviewTitle")->property("text").toString().endsWith("dog grooming", Qt::CaseInsensitive))
        << anywhere("voiceReviewTitle")->property("text").toString().toStdString();
    // The category heard is the person's own, chosen already.
    EXPECT_EQ(anywhere("voiceReviewCategory")->property("text").toString(), "Dog Grooming");
    EXPECT_EQ(anywhere("chip_Dog Grooming"), nullptr) << "a category heard folds the chooser away";
    platformShot("dictation-own-category");
    clickAnywhere("voiceReviewSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") == nullptr; })) << logText();
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_DOUBLE_EQ(store().transactions().front().amount, 20.0);
    EXPECT_EQ(store().transactions().front().category.str(), "Dog Grooming");
}

TEST_F(DictationWindowTest, TheChatsMicrophonePutsWhatItHeardInTheComposer) {
    ASSERT_NO_FATAL_FAILURE(startWithTheClipAsMicrophone());
    app->root().services()->tips().setEnabled(true);
    app->root().shell()->setShowAI(true);
    ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
    settle();
    ASSERT_TRUE(waitUntil([this] { return shown("microphoneButton"); })) << "on by default where it works";
    ASSERT_TRUE(waitUntil([this] { return anywhere("dictateTip") != nullptr; }));
    platformShot("dictation-chat-tip");
    ASSERT_TRUE(app->root().services()->setDictationTurnedOn(false));
    ASSERT_TRUE(waitUntil([this] { return !shown("microphoneButton"); })) << "no microphone while dictation is off";
    ASSERT_TRUE(waitUntil([this] { return anywhere("dictateTip") == nullptr; })) << "nor its tip";

    ASSERT_TRUE(app->root().services()->setDictationTurnedOn(true));
    ASSERT_TRUE(waitUntil([this] { return shown("microphoneButton"); }));

    click("microphoneButton");
    QObject* rules = window->findChild<QObject*>("chatMicrophoneRules");
    ASSERT_NE(rules, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rules->property("listening").toBool(); }, 3000)) << logText();
    EXPECT_FALSE(app->root().services()->tips().isEligible("dictate")) << "the press closed the tip";
    // The composer's hint shows the words heard so far ("Listening…" before the first).
    ASSERT_TRUE(heardTheWholeClip([&] { return item("chatComposer")->property("placeholderText").toString(); }))
        << logText();
    platformShot("dictation-chat-listening");
    click("microphoneButton");
    ASSERT_TRUE(waitUntil([this] { return !text("chatComposer").isEmpty(); }, 5000)) << logText();
    // On a loaded machine the last words may still be decoding when the 1.5 s after the stop run
    // out, and the words heard by then are what the composer gets: the amount is always among them.
    EXPECT_TRUE(text("chatComposer").startsWith(QString(kHeard).left(14))) << text("chatComposer").toStdString();
    EXPECT_FALSE(rules->property("listening").toBool());
    EXPECT_EQ(text("speechNotice"), "");
    EXPECT_TRUE(item("sendButton")->isEnabled()) << "the question heard can be sent";
    platformShot("dictation-chat-heard");
}

// The same window with the desktop's own microphone: the default input of the tests' sound server
// (TestSoundServer.h) plays the voice at 48 kHz, so the sound card is the only thing stood in.
class MicrophoneWindowTest : public DictationWindowTest {
protected:
    void SetUp() override {
        DictationWindowTest::SetUp();
        if (IsSkipped()) return;
        skipWithoutTestSoundServer();
        if (!MicrophoneInput::isBuilt()) GTEST_SKIP() << "this build reads no microphone (no Qt Multimedia)";
    }
};

TEST_F(MicrophoneWindowTest, HoldingMoneyOutHearsTheDefaultInputAndTheVoiceReviewSavesIt) {
    heardStart = QString(kHeard).left(14);
    PipeSource input("vorstel_voice", 48000);
    ASSERT_TRUE(input.loaded()) << "the input could not be added to the tests' sound server";
    ASSERT_TRUE(waitUntil([] { return MicrophoneInput::present(); })) << "Qt never saw the input";
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    ASSERT_TRUE(waitUntil([this] { return shown("homeMoneyOutButton"); }));
    EXPECT_TRUE(shown("homeAssistantMic"));
    // Holds only once the microphone was found and dictation is on.
    ASSERT_NO_FATAL_FAILURE(holdMoneyOut());
    // The person speaks once the button listens.
    input.play(readVoice(kClip));
    ASSERT_TRUE(heardTheWholeClip([&] { return homeRules->property("liveTranscript").toString(); },
                                  [&] { return input.played(); }))
        << homeRules->property("liveTranscript").toString().toStdString() << logText();
    platformShot("dictation-microphone-held");
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, held);

    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") != nullptr; }, 5000)) << logText();
    settle();
    EXPECT_EQ(anywhere("voiceReviewAmount")->property("text").toString(), "$20.00");
    const QString category = anywhere("voiceReviewCategory")->property("text").toString();
    EXPECT_FALSE(category.isEmpty());
    platformShot("dictation-microphone-review");
    clickAnywhere("voiceReviewSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") == nullptr; })) << logText();
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(store().transactions().front().type, TransactionType::expense);
    EXPECT_DOUBLE_EQ(store().transactions().front().amount, 20.0);
    EXPECT_EQ(QString::fromStdString(store().transactions().front().category.str()), category);
}

TEST_F(MicrophoneWindowTest, WithNoInputTheSettingsSaySoAndNothingElseChanges) {
    ASSERT_TRUE(pactl({"list", "short", "sources"}).value_or("?").empty()) << "the tests' server has no input";
    ASSERT_TRUE(waitUntil([] { return !MicrophoneInput::present(); }));
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    ASSERT_NO_FATAL_FAILURE(startLocally());

    ASSERT_NO_FATAL_FAILURE(openTheDictationSwitch());
    EXPECT_EQ(anywhere("dictationNote")->property("text").toString().toStdString(),
              DictationSwitchModel::kNoMicrophone);
    EXPECT_FALSE(anywhere("dictationEnabledSwitch")->property("checked").toBool());
    EXPECT_FALSE(anywhere("dictationEnabledSwitch")->property("enabled").toBool());
    platformShot("dictation-no-microphone");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return item("settingsDrawer") == nullptr; }));

    // The chat works without its microphone.
    app->root().shell()->setShowAI(true);
    ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
    settle();
    EXPECT_FALSE(shown("microphoneButton"));
    EXPECT_TRUE(shown("chatComposer"));

    // The compact home's "Money out" is a button to tap, and opens the entry sheet.
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    ASSERT_TRUE(waitUntil([this] { return shown("homeMoneyOutButton"); }));
    EXPECT_FALSE(shown("homeAssistantMic"));
    QObject* homeRules = item("homeTab")->property("home").value<QObject*>();
    ASSERT_NE(homeRules, nullptr);
    EXPECT_FALSE(homeRules->property("canHold").toBool());
    EXPECT_TRUE(store().transactions().empty());
}

}  // namespace
}  // namespace vorstel::testing
