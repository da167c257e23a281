// The desktop's own microphone path, with nothing stood in: Qt Multimedia's default input on a
// sound server of the tests' own (TestSoundServer.h), an input on it that plays a
// committed voice at 44.1 kHz (so it is converted on its way to the recogniser's 16 kHz), the
// real MicrophoneInput, dictation service and offline recogniser; the input unplugged while it
// listens. And the same server with no input at all: no microphone, dictation off, and nothing
// starts.
#include "app/AppFixture.h"
#include "app/dictation/TestSoundServer.h"
#include "capture/DictationClips.h"

#include "dictation/ComposerMicrophoneModel.h"
#include "dictation/DictationSwitchModel.h"
#include "dictation/MicrophoneInput.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

class MicrophoneInputTest : public AppFixture {
protected:
    void SetUp() override {
        skipWithoutTestSoundServer();
        if (!MicrophoneInput::isBuilt()) GTEST_SKIP() << "this build reads no microphone (no Qt Multimedia)";
    }
    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
};

TEST_F(MicrophoneInputTest, DictationHearsTheDesktopsDefaultInput) {
    if (!ScreenServices::dictationRecognizerExists()) GTEST_SKIP() << "no offline recogniser installed";
    PipeSource input("vorstel_voice", 44100);
    ASSERT_TRUE(input.loaded()) << "the input could not be added to the tests' sound server";
    ASSERT_TRUE(eventsUntil([] { return MicrophoneInput::present(); })) << "Qt never saw the input";

    services.refreshMicrophone();
    SpeechRecognitionService& dictation = services.dictation();
    ASSERT_TRUE(dictation.canDictate());
    dictation.startListening();
    ASSERT_TRUE(eventsUntil([&] { return dictation.isListening(); })) << dictation.failureMessage().value_or("");
    input.play(readVoice("09.wav"));

    // The words come while the input plays, and stop changing once it has played.
    ASSERT_TRUE(eventsUntil([&] { return dictation.liveTranscript().rfind("twenty dollars", 0) == 0; }, 15000))
        << "heard so far: " << dictation.liveTranscript();
    ASSERT_TRUE(eventsUntil([&] { return input.played(); }, 10000));
    ASSERT_TRUE(eventsUntil([&] { return dictation.liveTranscript().find("parking") != std::string::npos; }, 10000))
        << "heard: " << dictation.liveTranscript();
    std::optional<std::optional<std::string>> heard;
    dictation.stopListening([&](std::optional<std::string> text) { heard = std::move(text); });
    ASSERT_TRUE(eventsUntil([&] { return heard.has_value(); }, 5000));
    ASSERT_TRUE(*heard);
    // The voice comes through two conversions, so a small word may differ ("on parking").
    EXPECT_EQ(heard->value().rfind("twenty dollars ", 0), 0u) << heard->value();
    EXPECT_NE(heard->value().find(" parking"), std::string::npos) << heard->value();
    EXPECT_EQ(dictation.state().kind, VoiceRecognitionState::Kind::idle);
}

TEST_F(MicrophoneInputTest, AnInputUnpluggedWhileListeningKeepsWhatWasHeard) {
    if (!ScreenServices::dictationRecognizerExists()) GTEST_SKIP() << "no offline recogniser installed";
    auto input = std::make_unique<PipeSource>("vorstel_unplugged", 48000);
    ASSERT_TRUE(input->loaded());
    ASSERT_TRUE(eventsUntil([] { return MicrophoneInput::present(); }));
    services.refreshMicrophone();
    SpeechRecognitionService& dictation = services.dictation();
    dictation.startListening();
    ASSERT_TRUE(eventsUntil([&] { return dictation.isListening(); })) << dictation.failureMessage().value_or("");
    input->play(readVoice("09.wav"));
    ASSERT_TRUE(eventsUntil([&] { return !dictation.liveTranscript().empty(); }, 15000));

    input.reset();  // the device is unplugged
    ASSERT_TRUE(eventsUntil([] { return !MicrophoneInput::present(); }));
    int completions = 0;
    std::optional<std::string> heard;
    dictation.stopListening([&](std::optional<std::string> text) {
        ++completions;
        heard = std::move(text);
    });
    ASSERT_TRUE(eventsUntil([&] { return completions > 0; }, 5000));
    EXPECT_TRUE(eventsUntil([&] { return !dictation.isProcessing(); }, 100));
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(heard) << "what was heard before the device went is kept";
    EXPECT_EQ(heard->rfind("twenty", 0), 0u) << *heard;

    // Without the device the next dictation cannot start, and says why.
    services.refreshMicrophone();
    EXPECT_FALSE(dictation.canDictate());
}

TEST_F(MicrophoneInputTest, WithNoInputThereIsNoMicrophoneAndNothingStarts) {
    ASSERT_TRUE(pactl({"list", "short", "sources"}).value_or("?").empty()) << "the tests' server has no input";
    ASSERT_TRUE(eventsUntil([] { return !MicrophoneInput::present(); }));
    MicrophoneInput microphone;
    EXPECT_FALSE(microphone.start([](std::span<const std::int16_t>) {}));
    EXPECT_FALSE(microphone.isRunning());

    services.refreshMicrophone();
    EXPECT_FALSE(services.microphonePresent());
    EXPECT_FALSE(services.dictation().canDictate());
    DictationSwitchModel toggle;
    toggle.setServices(&services);
    EXPECT_FALSE(toggle.turnedOn());
    EXPECT_EQ(toggle.note().toStdString(), ScreenServices::dictationRecognizerExists()
                                               ? DictationSwitchModel::kNoMicrophone
                                               : DictationSwitchModel::kNoRecognizer);
    ComposerMicrophoneModel chatMicrophone;
    chatMicrophone.setServices(&services);
    EXPECT_FALSE(chatMicrophone.available());

    // An input that comes later is found when asked again, and its going is seen too.
    {
        PipeSource input("vorstel_later", 16000);
        ASSERT_TRUE(input.loaded());
        ASSERT_TRUE(eventsUntil([] { return MicrophoneInput::present(); }));
        services.refreshMicrophone();
        EXPECT_TRUE(services.microphonePresent());
    }
    ASSERT_TRUE(eventsUntil([] { return !MicrophoneInput::present(); }));
    services.refreshMicrophone();
    EXPECT_FALSE(services.microphonePresent());
}

}  // namespace
}  // namespace vorstel::testing
