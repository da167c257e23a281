// Dictation's switch in Settings and the chat composer's microphone, as view models over a session
// in memory: on by default where it can work and nothing to press while off; the switch turned on only where a
// recogniser and a microphone exist, saying which is missing otherwise; the composer's microphone
// starting and stopping one dictation and joining what it heard to the question.
#include "app/AppFixture.h"

#include "dictation/ComposerMicrophoneModel.h"
#include "dictation/DictationNames.h"
#include "dictation/DictationSwitchModel.h"
#include "entry/AddMoneyChooserModel.h"
#include "language/LearningMemoryEngine.h"
#include "platform/MainQueue.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// A microphone that starts and gives nothing.
class SilentMicrophone final : public AudioInput {
public:
    // Assigns and returns in one step, so starting succeeds each time; the handler is dropped, and
    // no samples ever reach the caller.
    bool start(BufferHandler) override { return running = true; }
    bool isRunning() const override { return running; }
    void stop() override { running = false; }
    bool running = false;
};

class DictationSwitchTest : public AppFixture {
protected:
    // The flag is captured by value, so what the services are told stays fixed until this is
    // called again. Each call of make hands over a new microphone.
    void withMicrophone(bool present) {
        services.setMicrophone(
            {.present = [present] { return present; }, .make = [] { return std::make_unique<SilentMicrophone>(); }});
    }
    // Declared before services, which is constructed from it; the reverse order would pass on an
    // object not yet built.
    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
};

TEST_F(DictationSwitchTest, OnByDefaultWhereItWorksAndNoMicrophoneShowsWhileOff) {
    withMicrophone(true);
    DictationSwitchModel toggle;
    toggle.setServices(&services);
    EXPECT_EQ(toggle.title(), "Dictation (offline, experimental)");
    // Compared with the recogniser's presence rather than with true, so the test holds on machines
    // with and without one.
    EXPECT_EQ(toggle.turnedOn(), ScreenServices::dictationRecognizerExists()) << "on by default where it works";
    EXPECT_EQ(services.dictation().canDictate(), ScreenServices::dictationRecognizerExists());
    toggle.setTurnedOn(false);
    EXPECT_FALSE(toggle.turnedOn());
    EXPECT_EQ(session->settings().boolValue(ScreenServices::kDictationKey), false) << "the choice is stored";
    EXPECT_FALSE(services.dictation().canDictate());
    // This model and the chooser are created after the switch went off, so they must read the
    // current state when given the services, with no change signal to prompt them.
    ComposerMicrophoneModel microphone;
    microphone.setServices(&services);
    EXPECT_FALSE(microphone.available());
    AddMoneyChooserModel chooser;
    chooser.setServices(&services);
    EXPECT_FALSE(chooser.dictation()) << "no \"Say it\" while off";
    // A press while off starts nothing.
    microphone.press();
    EXPECT_FALSE(services.dictation().isListening());
}

TEST_F(DictationSwitchTest, TurnedOnWhereTheRecogniserAndAMicrophoneExist) {
    if (!ScreenServices::dictationRecognizerExists()) GTEST_SKIP() << "no offline recogniser installed";
    withMicrophone(true);
    DictationSwitchModel toggle;
    toggle.setServices(&services);
    ComposerMicrophoneModel microphone;
    microphone.setServices(&services);
    AddMoneyChooserModel chooser;
    chooser.setServices(&services);
    // The spies are attached after setServices, so they count what the switch causes and not the
    // first set-up. The checks below ask for at least one signal, since the exact number is not
    // part of the rule.
    QSignalSpy microphoneChanges(&microphone, &ComposerMicrophoneModel::changed);
    QSignalSpy rows(&chooser, &AddMoneyChooserModel::rowsChanged);
    ASSERT_TRUE(toggle.canTurnOn());
    EXPECT_EQ(toggle.note().toStdString(), DictationSwitchModel::kWorks);

    // Turned off, then on again.
    toggle.setTurnedOn(false);
    ASSERT_FALSE(toggle.turnedOn());
    EXPECT_FALSE(microphone.available());
    toggle.setTurnedOn(true);
    EXPECT_TRUE(toggle.turnedOn());
    EXPECT_EQ(session->settings().boolValue(ScreenServices::kDictationKey), true);
    EXPECT_TRUE(services.dictation().canDictate());
    EXPECT_TRUE(microphone.available());
    EXPECT_GE(microphoneChanges.count(), 1) << "the composer hears of the switch";
    EXPECT_GE(rows.count(), 1);
    EXPECT_TRUE(chooser.dictation()) << "\"Say it\" is offered";

    // Turned off while listening: the recording stops with it.
    services.dictation().startListening();
    // Listening begins some time after the call, hence the wait of up to 5 s. It is an ASSERT
    // because the stop checked next would prove nothing if listening had never begun.
    ASSERT_TRUE(QTest::qWaitFor([this] { return services.dictation().isListening(); }, 5000));
    // No wait follows this call: the recording must have ended by the time the setter returns.
    toggle.setTurnedOn(false);
    EXPECT_FALSE(services.dictation().isListening());
    EXPECT_FALSE(microphone.available());
    EXPECT_EQ(session->settings().boolValue(ScreenServices::kDictationKey), false);
}

TEST_F(DictationSwitchTest, WithoutAMicrophoneItCannotBeTurnedOnAndSaysSo) {
    withMicrophone(false);
    DictationSwitchModel toggle;
    toggle.setServices(&services);
    EXPECT_FALSE(toggle.canTurnOn());
    // When both are missing, the recogniser is the one named; the microphone is blamed only where
    // a recogniser exists.
    const std::string_view expected = ScreenServices::dictationRecognizerExists() ? DictationSwitchModel::kNoMicrophone
                                                                                  : DictationSwitchModel::kNoRecognizer;
    EXPECT_EQ(toggle.note().toStdString(), expected);
    toggle.setTurnedOn(true);
    EXPECT_FALSE(toggle.turnedOn());
    EXPECT_FALSE(session->settings().contains(ScreenServices::kDictationKey)) << "nothing stored";

    // Stored on from a computer with a microphone: still nothing to press here.
    session->settings().setBool(ScreenServices::kDictationKey, true);
    // The setting is written past the model here, so turnedOn() must weigh the stored true against
    // what this computer has, not just repeat it.
    EXPECT_FALSE(toggle.turnedOn());
    EXPECT_FALSE(services.dictation().canDictate());
}

// The names dictation listens for: the person's categories of both directions, then the learnt
// merchants, each once whatever its letter case, and as the memory stands when asked.
TEST_F(AppFixture, DictationListensForThePersonsCategoriesAndMerchants) {
    LearningMemoryEngine& memory = session->learningMemory();
    memory.addCustomCategory("Dog grooming", TransactionType::expense);
    memory.addCustomCategory("Tutoring", TransactionType::income);
    memory.addCustomCategory("Bunnings", TransactionType::expense);
    // Teaches a merchant whose name differs from the custom category "Bunnings" only in letter
    // case, which sets up the duplicate that the list must fold into one.
    memory.recordUserCorrection("bunnings", "Hardware", true);
    using Names = std::vector<std::string>;
    // The lists are compared as vectors, so order counts as well as content. "Dog grooming" was
    // added with a small g and comes back as "Dog Grooming".
    EXPECT_EQ(DictationNames::of(memory, 100), (Names{"Bunnings", "Dog Grooming", "Hardware", "Tutoring"}))
        << "the merchant is given once beside the category of the same name";
    // A limit of 0 leaves no room for merchants, yet "Hardware" stays: the correction above
    // brought it in as a category.
    EXPECT_EQ(DictationNames::of(memory, 0), (Names{"Bunnings", "Dog Grooming", "Hardware", "Tutoring"}))
        << "the limit bounds the merchants only";

    // The old name is given as it was first typed, not as the list shows it. Removing "Tutoring"
    // takes away the one income category added here, and "Sales" then appears in its place.
    memory.renameCustomCategory("Dog grooming", "Pet grooming", TransactionType::expense);
    memory.removeCustomCategory("Tutoring", TransactionType::income);
    EXPECT_EQ(DictationNames::of(memory, 100), (Names{"Bunnings", "Hardware", "Pet Grooming", "Sales"}))
        << "renamed and removed at once; money in with no category of its own keeps the one it offers";
}

// A recogniser that hears what the test says, or fails with the test's sentence.
class ScriptedRecognizer final : public DictationService {
public:
    std::string heard;
    // While set, it wins over heard: endAudio() reports the error and delivers no result.
    std::optional<std::string> failure;
    bool isAvailable() const override { return true; }
    bool runsOnDevice() const override { return true; }
    // Replies before returning, so permission never holds up a start in these tests.
    void requestAuthorization(std::function<void(DictationAuthorization)> reply) override {
        reply(DictationAuthorization::authorized);
    }
    // Keeps the handlers and reports nothing yet, which lets a test send partial words itself
    // between the start and the stop.
    void begin(const DictationRequest&, DictationHandlers h) override { handlers = std::move(h); }
    void append(std::span<const std::int16_t>) override {}
    // Answers within the call, with true marking the result as final; the partial words a test
    // sends carry false. Both heard and failure must therefore be set before the press that stops.
    void endAudio() override {
        if (failure) handlers.error(*failure);
        else handlers.result(heard, true);
    }
    void cancel() override {}
    DictationHandlers handlers;
};

// Puts a real SpeechRecognitionService behind the services, with the scripted recogniser and the
// silent microphone beneath it, so these tests need no installed recogniser and no skip.
class ComposerMicrophoneTest : public DictationSwitchTest {
protected:
    ComposerMicrophoneTest() {
        SpeechRecognitionService::Dependencies d{.mainQueue = queue};
        d.recognizer = &recognizer;
        d.audioInput = [] { return std::make_unique<SilentMicrophone>(); };
        speech = std::make_unique<SpeechRecognitionService>(std::move(d));
        services.setDictation(speech.get());
        // The "dictate" tip is checked as eligible before the first press, so tips are switched on
        // here.
        services.tips().setEnabled(true);
        // Comes after setDictation, so the model meets the replaced service from the outset.
        microphone.setServices(&services);
    }
    // queue and recognizer are declared before speech, which is built over them, so they are
    // destroyed after it.
    ManualMainQueue queue;
    ScriptedRecognizer recognizer;
    std::unique_ptr<SpeechRecognitionService> speech;
    ComposerMicrophoneModel microphone;
};

TEST_F(ComposerMicrophoneTest, APressStartsAndTheNextStopsWithTheWordsHeard) {
    ASSERT_TRUE(microphone.available());
    ASSERT_TRUE(services.tips().isEligible("dictate"));
    QSignalSpy heard(&microphone, &ComposerMicrophoneModel::heard);
    EXPECT_EQ(microphone.placeholder(), "Ask about your business\u2026");

    microphone.press();
    // Work posted to this queue waits until the test runs it, so the effects of a press are
    // checked after this call.
    queue.runPending();
    EXPECT_FALSE(services.tips().isEligible("dictate")) << "the press closes the tip";
    ASSERT_TRUE(microphone.listening());
    EXPECT_EQ(microphone.placeholder(), "Listening\u2026");
    // Partial words change the placeholder but do not emit heard: the count after the stop is
    // still 1.
    recognizer.handlers.result("what did i spend", false);
    queue.runPending();
    EXPECT_EQ(microphone.placeholder(), "what did i spend") << "the words so far";

    // The final words replace the partial ones, and the spaces and newline around them are trimmed
    // before the signal carries them.
    recognizer.heard = "  what did I spend on fuel \n";
    microphone.press();
    queue.runPending();
    EXPECT_FALSE(microphone.listening());
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard[0][0].toString(), "what did I spend on fuel");
    EXPECT_EQ(microphone.notice(), "");
}

TEST_F(ComposerMicrophoneTest, NothingHeardChangesNothingAndAFailureIsTheNotice) {
    QSignalSpy heard(&microphone, &ComposerMicrophoneModel::heard);
    // Two presses follow, a start and a stop; the stop makes the recogniser fail with this
    // sentence, which must reach notice() unchanged while heard stays silent.
    recognizer.failure = "No speech was heard.";
    microphone.press();
    queue.runPending();
    microphone.press();
    queue.runPending();
    EXPECT_EQ(heard.count(), 0);
    EXPECT_EQ(microphone.notice(), "No speech was heard.");
    // The next dictation clears it.
    recognizer.failure.reset();
    // This press starts and is not followed by a stop, so the old notice must go when a dictation
    // begins, not when it ends.
    microphone.press();
    queue.runPending();
    EXPECT_EQ(microphone.notice(), "");
}

TEST(ComposerMicrophone, TheWordsHeardJoinTheQuestionAfterOneSpace) {
    const struct {
        const char* question;
        const char* heard;
        const char* joined;
    } cases[] = {
        {"", "what is my cash", "what is my cash"},
        {"and", "what about fuel", "and what about fuel"},
        {"cash", "", "cash"},
    };
    // The space is added only between two non-empty parts: "and" with "what about fuel" gains one,
    // while an empty question or nothing heard leaves the other part as it was.
    for (const auto& c : cases)
        EXPECT_EQ(ComposerMicrophoneModel::joinedQuestion(QString::fromUtf8(c.question), QString::fromUtf8(c.heard)),
                  QString::fromUtf8(c.joined))
            << c.question << " + " << c.heard;
}

}  // namespace
}  // namespace vorstel::testing
