// Dictation's state machine over a scripted recogniser and microphone on a manual main queue: the
// states and messages of every start, stop, cancel, result and error, the finalising wait of 1.5 s
// in the queue's virtual time, one call per completion, and the loudness level.
#include "capture/SpeechRecognitionService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;
using Kind = VoiceRecognitionState::Kind;

// A recogniser that answers as the test says and records what it was given.
class ScriptedDictation final : public DictationService {
public:
    bool available = true;
    bool onDevice = true;
    DictationAuthorization answer = DictationAuthorization::authorized;
    // When set, the permission reply arrives on a thread other than the caller's, which shows
    // whether the service moves it to the main queue.
    bool answerFromAnotherThread = false;

    bool isAvailable() const override { return available; }
    bool runsOnDevice() const override { return onDevice; }
    void requestAuthorization(std::function<void(DictationAuthorization)> reply) override {
        ++authorizationsAsked;
        if (answerFromAnotherThread) {
            // The thread is joined at once, so the reply has been made by the time this returns
            // and the test stays deterministic.
            std::thread([reply, a = answer] { reply(a); }).join();
        } else {
            reply(answer);
        }
    }
    // Keeps the handlers so that the test can speak as the recogniser later, at a moment of its
    // choosing.
    void begin(const DictationRequest& r, DictationHandlers h) override {
        request = r;
        handlers = std::move(h);
        open = true;
        ++begun;
    }
    // Counts samples only, which is enough to tell whether a buffer reached the recogniser.
    void append(std::span<const std::int16_t> samples) override { appended += samples.size(); }
    // Leaves the session open, because a recogniser told that the audio is over still owes its
    // final text. Only cancel closes it.
    void endAudio() override { ++ended; }
    // The handlers are kept on purpose: the cancel test sends a late result through them and
    // expects it to be ignored.
    void cancel() override {
        open = false;
        ++cancelled;
    }

    // What the recogniser says next (as its own thread would, through the handlers).
    void says(const std::string& text, bool isFinal = false) { handlers.result(text, isFinal); }
    // Needs a begin first, as does says: calling an empty std::function throws
    // std::bad_function_call.
    void failsWith(const std::string& description) { handlers.error(description); }

    int authorizationsAsked = 0;
    int begun = 0;
    int ended = 0;
    int cancelled = 0;
    bool open = false;
    std::size_t appended = 0;
    DictationRequest request;
    DictationHandlers handlers;
};

// A microphone that makes no sound of its own: a buffer reaches the service only when the test
// calls hears, on the test's thread, and only between a successful start and a stop.
class ScriptedMicrophone final : public AudioInput {
public:
    explicit ScriptedMicrophone(bool starts) : starts_(starts) {}
    bool start(BufferHandler onBuffer) override {
        // A failed start keeps no handler and never counts as running.
        if (!starts_) return false;
        handler = std::move(onBuffer);
        running = true;
        return true;
    }
    bool isRunning() const override { return running; }
    void stop() override { running = false; }
    void hears(const std::vector<std::int16_t>& samples) {
        if (running) handler(samples);
    }

    BufferHandler handler;
    bool running = false;

private:
    bool starts_;
};

// The queue and the engine belong to the fixture while each service is a local of its test, so the
// service is destroyed first and what it was given outlives it. Keep that order when adding tests.
class SpeechRecognitionServiceTest : public ::testing::Test {
protected:
    // failsToStart supplies a microphone whose start returns false, whereas missing supplies no
    // way to make one. The two end in different messages.
    enum class Microphone { works, failsToStart, missing };

    std::unique_ptr<SpeechRecognitionService> make(DictationService* recognizer,
                                                   Microphone microphone = Microphone::works) {
        SpeechRecognitionService::Dependencies d{.mainQueue = queue};
        d.recognizer = recognizer;
        d.localeId = "en_AU";
        d.contextualWords = [this](std::size_t limit) {
            // Notes how many words the service asked for, so a test can check the limit as well as
            // the words.
            askedLimit = limit;
            return std::vector<std::string>{"Officeworks", "Cafe Luna"};
        };
        // Without this the factory stays an empty std::function, which is how the service learns
        // that there is no microphone.
        if (microphone != Microphone::missing) {
            d.audioInput = [this, microphone]() -> std::unique_ptr<AudioInput> {
                auto made = std::make_unique<ScriptedMicrophone>(microphone == Microphone::works);
                // A borrowed pointer: ownership passes to the service on return, so mic may be
                // used only while the service still holds the microphone.
                mic = made.get();
                return made;
            };
        }
        auto service = std::make_unique<SpeechRecognitionService>(std::move(d));
        service->subscribe([this] { ++notices; });
        return service;
    }
    // A completion that notes each call.
    SpeechRecognitionService::Completion noting(std::vector<std::optional<std::string>>& calls) {
        // The list is captured by reference and must outlive the completion. That is why the tests
        // declare it before the service, so that a call made during the service's destruction
        // still finds it.
        return [&calls](std::optional<std::string> text) { calls.push_back(std::move(text)); };
    }
    // A service listening, with the words heard so far.
    std::unique_ptr<SpeechRecognitionService> listeningTo(const std::string& heard) {
        // The first run of the queue delivers the permission answer and brings the service to
        // listening, the second publishes the partial words. An empty text skips the words, which
        // leaves a service that has heard nothing.
        auto service = make(&engine);
        service->startListening();
        queue.runPending();
        EXPECT_EQ(service->state().kind, Kind::listening);
        if (!heard.empty()) engine.says(heard);
        queue.runPending();
        return service;
    }

    ManualMainQueue queue;
    ScriptedDictation engine;
    ScriptedMicrophone* mic = nullptr;
    std::size_t askedLimit = 0;
    int notices = 0;
};

// One row for each outcome of a start. Denied and restricted end in the same state, while an
// undetermined answer leaves the default state, neither failed nor denied. A missing microphone
// shares the offline message with a recogniser that cannot run on the device.
TEST_F(SpeechRecognitionServiceTest, EveryWayAStartEndsHasItsStateAndMessage) {
    struct Case {
        const char* name;
        bool hasRecognizer;
        bool available;
        bool onDevice;
        DictationAuthorization answer;
        Microphone microphone;
        VoiceRecognitionState state;
        bool listening;
        bool denied;
    };
    const auto failed = [](std::string_view m) { return VoiceRecognitionState::failed(std::string(m)); };
    const Case cases[] = {
        {"no recogniser", false, true, true, DictationAuthorization::authorized, Microphone::works,
         failed(SpeechRecognitionService::kUnavailableMessage), false, false},
        {"recogniser unavailable", true, false, true, DictationAuthorization::authorized, Microphone::works,
         failed(SpeechRecognitionService::kUnavailableMessage), false, false},
        {"denied",
         true,
         true,
         true,
         DictationAuthorization::denied,
         Microphone::works,
         {Kind::denied, {}},
         false,
         true},
        {"restricted",
         true,
         true,
         true,
         DictationAuthorization::restricted,
         Microphone::works,
         {Kind::denied, {}},
         false,
         true},
        {"not determined",
         true,
         true,
         true,
         DictationAuthorization::notDetermined,
         Microphone::works,
         {},
         false,
         false},
        {"not on the device", true, true, false, DictationAuthorization::authorized, Microphone::works,
         failed(SpeechRecognitionService::kOfflineMessage), false, false},
        {"no microphone", true, true, true, DictationAuthorization::authorized, Microphone::missing,
         failed(SpeechRecognitionService::kOfflineMessage), false, false},
        {"microphone does not start", true, true, true, DictationAuthorization::authorized, Microphone::failsToStart,
         failed(SpeechRecognitionService::kAudioEngineMessage), false, false},
        {"started",
         true,
         true,
         true,
         DictationAuthorization::authorized,
         Microphone::works,
         {Kind::listening, {}},
         true,
         false},
    };
    for (const Case& c : cases) {
        // A new recogniser for each case, so that open tells about this start alone. It is
        // declared before the service and therefore outlives it.
        ScriptedDictation recognizer;
        recognizer.available = c.available;
        recognizer.onDevice = c.onDevice;
        recognizer.answer = c.answer;
        auto service = make(c.hasRecognizer ? &recognizer : nullptr, c.microphone);
        service->startListening();
        queue.runPending();
        EXPECT_EQ(service->state(), c.state) << c.name;
        EXPECT_EQ(service->isListening(), c.listening) << c.name;
        EXPECT_EQ(service->permissionDenied(), c.denied) << c.name;
        EXPECT_FALSE(service->isProcessing()) << c.name;
        // A message exists exactly when the state is failed; a denial is reported through
        // permissionDenied and carries none.
        EXPECT_EQ(service->failureMessage().has_value(), c.state.kind == Kind::failed) << c.name;
        // Only a recognition that runs keeps the recogniser and the microphone.
        EXPECT_EQ(recognizer.open, c.listening) << c.name;
    }
    // Pins the wording itself. The table above compares with the constant and would not notice a
    // changed text.
    EXPECT_EQ(std::string(SpeechRecognitionService::kOfflineMessage),
              "Offline dictation isn't available on this computer.");
}

TEST_F(SpeechRecognitionServiceTest, TheDefaultServiceOfThisComputerSaysOfflineDictationIsNotAvailable) {
    OfflineDictationUnavailable none;
    auto service = make(&none);
    EXPECT_FALSE(service->canDictate());
    service->startListening();
    queue.runPending();
    EXPECT_EQ(service->failureMessage(), "Offline dictation isn't available on this computer.");
    EXPECT_FALSE(service->isListening());
    EXPECT_EQ(queue.pendingCount(), 0) << "nothing left waiting: no hang";
    // A usable recogniser counts as able to dictate before any start and before permission is
    // asked.
    EXPECT_TRUE(make(&engine)->canDictate());
}

TEST_F(SpeechRecognitionServiceTest, ARecognitionIsPrimedWithTheLocaleAndTheLearntMerchants) {
    auto service = listeningTo("");
    EXPECT_EQ(engine.request.localeId, "en_AU");
    EXPECT_EQ(engine.request.contextualWords, (std::vector<std::string>{"Officeworks", "Cafe Luna"}));
    EXPECT_EQ(askedLimit, 100u);
    EXPECT_TRUE(engine.request.requiresOnDeviceRecognition);
}

TEST_F(SpeechRecognitionServiceTest, ADeniedStartClearsTheDenialOnTheNextStartBeforeAsking) {
    engine.answer = DictationAuthorization::denied;
    auto service = make(&engine);
    service->startListening();
    queue.runPending();
    ASSERT_TRUE(service->permissionDenied());
    engine.answer = DictationAuthorization::authorized;
    // The engine replies within this call, but the reply takes effect only when the queue runs.
    // The line after it therefore sees the gap between the two, where the old denial must already
    // be gone.
    service->startListening();
    EXPECT_FALSE(service->permissionDenied()) << "cleared before the answer comes";
    queue.runPending();
    EXPECT_EQ(service->state().kind, Kind::listening);
    // Permission is asked again on each start; the earlier denial is not remembered as the answer.
    EXPECT_EQ(engine.authorizationsAsked, 2);
}

TEST_F(SpeechRecognitionServiceTest, AnAnswerFromAnotherThreadIsHandledOnTheMainQueue) {
    engine.answerFromAnotherThread = true;
    auto service = make(&engine);
    // The replying thread has been joined when this returns, so the answer has been given already.
    // The state is still idle only because the service queued the work.
    service->startListening();
    EXPECT_EQ(service->state().kind, Kind::idle) << "not before the main queue runs";
    queue.runPending();
    EXPECT_EQ(service->state().kind, Kind::listening);
}

TEST_F(SpeechRecognitionServiceTest, StopWaitsForTheFinalTextOrGivesThePartialOneAfterOneAndAHalfSeconds) {
    struct Case {
        const char* heard;
        std::optional<std::string> finalText;  // none: the recogniser never finishes
        std::optional<std::string> delivered;
        std::chrono::milliseconds after;
    };
    // Text is trimmed before delivery, and text that trims to nothing becomes no value, not an
    // empty string. A final text replaces the partial one even when blank: "spent" followed by a
    // final "   " delivers nothing.
    const Case cases[] = {
        {"  coffee twelve  ", std::nullopt, "coffee twelve", 1500ms},
        {"", std::nullopt, std::nullopt, 1500ms},
        {"spent twelve", " spent twelve dollars\n", "spent twelve dollars", 0ms},
        {"spent", "   ", std::nullopt, 0ms},
    };
    for (const Case& c : cases) {
        std::vector<std::optional<std::string>> calls;
        auto service = listeningTo(c.heard);
        service->stopListening(noting(calls));
        EXPECT_EQ(service->state().kind, Kind::processing) << c.heard;
        EXPECT_FALSE(service->isListening());
        EXPECT_TRUE(service->isProcessing());
        EXPECT_EQ(engine.ended, 1) << "the recogniser is told the audio is over";
        EXPECT_FALSE(mic->running);
        // Sent before the queue runs, so completion must follow without any virtual time passing.
        if (c.finalText) engine.says(*c.finalText, true);
        queue.runPending();
        if (c.after > 0ms) {
            EXPECT_TRUE(calls.empty()) << c.heard;
            // Stops at 1499 ms and then adds one more, which pins the wait to exactly 1500 ms.
            queue.advance(c.after - 1ms);
            EXPECT_TRUE(calls.empty()) << "not before 1.5 s: " << c.heard;
            queue.advance(1ms);
        }
        ASSERT_EQ(calls.size(), 1u) << c.heard;
        EXPECT_EQ(calls[0], c.delivered) << c.heard;
        EXPECT_EQ(service->state().kind, Kind::idle);
        EXPECT_FALSE(service->isProcessing());
        // Runs well past the deadline: where a final text came early, the timer of that stop must
        // not complete a second time.
        queue.advance(5000ms);
        EXPECT_EQ(calls.size(), 1u) << "once: " << c.heard;
        // The engine is shared by the cases and its counter only grows, so it is reset for the
        // next case to expect 1 again.
        engine.ended = 0;
    }
}

// Times from the first stop: the second stop comes at 500 ms and starts a wait of its own, so its
// completion is due at 500 + 1500 = 2000 ms.
TEST_F(SpeechRecognitionServiceTest, StoppingTwiceCompletesTheFirstAtOnceAndTheSecondLaterWithTheSameWords) {
    std::vector<std::optional<std::string>> first, second;
    auto service = listeningTo(" lunch at Cafe Luna ");
    service->stopListening(noting(first));
    queue.advance(500ms);
    service->stopListening(noting(second));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], "lunch at Cafe Luna");
    EXPECT_TRUE(second.empty());
    EXPECT_GE(engine.cancelled, 1) << "the audio was cleaned up";
    EXPECT_EQ(service->state().kind, Kind::processing);
    // Now at 1999 ms, past the 1500 ms mark of the first wait. The first timer must not have
    // completed the second stop.
    queue.advance(1499ms);
    EXPECT_TRUE(second.empty());
    queue.advance(1ms);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], "lunch at Cafe Luna");
    // Neither timer may call a completion again, so the two lists together hold two calls.
    queue.advance(5000ms);
    EXPECT_EQ(first.size() + second.size(), 2u);
}

TEST_F(SpeechRecognitionServiceTest, CancelGivesTheWaitingCompletionNothingAndClearsEverything) {
    std::vector<std::optional<std::string>> calls;
    auto service = listeningTo("forty dollars");
    // Samples of 8000 give 8000 / 32768 * 5, about 1.22, capped at 1. The level is thus above zero
    // before the cancel, and the later check for 0 means something.
    mic->hears(std::vector<std::int16_t>(1024, 8000));
    queue.runPending();
    EXPECT_GT(service->audioPower(), 0.f);
    service->stopListening(noting(calls));
    // The waiting completion is called inside this call, without the queue running, and gets no
    // value although words had been heard: cancelling discards them.
    service->cancelListening();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::nullopt);
    EXPECT_EQ(service->state().kind, Kind::idle);
    EXPECT_FALSE(service->isListening());
    EXPECT_FALSE(service->isProcessing());
    EXPECT_FALSE(service->permissionDenied());
    EXPECT_EQ(service->liveTranscript(), "");
    EXPECT_EQ(service->audioPower(), 0.f);
    EXPECT_FALSE(engine.open);
    // A late final text of the cancelled recognition and the timer change nothing.
    engine.says("forty dollars", true);
    // Twice the finalising wait, so a timer left from the stop would have fired by now.
    queue.advance(3000ms);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(service->liveTranscript(), "");
}

TEST_F(SpeechRecognitionServiceTest, AnErrorAfterStoppingFailsOnlyWhenNothingWasHeard) {
    struct Case {
        const char* heard;
        VoiceRecognitionState state;
        std::optional<std::string> delivered;
    };
    // With nothing heard, the recogniser's description becomes the failure message unchanged. With
    // words heard, they are delivered trimmed and the error is dropped.
    const Case cases[] = {
        {"", VoiceRecognitionState::failed("No speech detected"), std::nullopt},
        {" twelve on coffee ", {}, "twelve on coffee"},
    };
    for (const Case& c : cases) {
        std::vector<std::optional<std::string>> calls;
        auto service = listeningTo(c.heard);
        service->stopListening(noting(calls));
        engine.failsWith("No speech detected");
        // No virtual time passes here, so it is the error that ends the wait and not the timer.
        queue.runPending();
        ASSERT_EQ(calls.size(), 1u) << c.heard;
        EXPECT_EQ(calls[0], c.delivered) << c.heard;
        EXPECT_EQ(service->state(), c.state) << c.heard;
        EXPECT_FALSE(service->isProcessing());
        queue.advance(3000ms);
        EXPECT_EQ(calls.size(), 1u);
    }
}

// Even a final result does not end the session while listening, and neither does an error: the
// words are kept and the state stays as it is.
TEST_F(SpeechRecognitionServiceTest, ResultsAndErrorsWhileListeningOnlyUpdateTheTranscript) {
    auto service = listeningTo("twelve");
    engine.says("twelve dollars", true);
    engine.failsWith("The recogniser stopped");
    queue.runPending();
    EXPECT_EQ(service->liveTranscript(), "twelve dollars");
    EXPECT_EQ(service->state().kind, Kind::listening);
    EXPECT_TRUE(mic->running) << "the microphone keeps running until stop or cancel";
}

TEST_F(SpeechRecognitionServiceTest, TheLevelIsTheMeanMagnitudeTimesFiveCappedAtOne) {
    struct Case {
        std::vector<std::int16_t> samples;
        float level;
    };
    // The magnitude is averaged, not the signed value: 3277 and -3277 would cancel out to 0 but
    // give 3277 / 32768 * 5, about 0.5. The magnitude of -32768 does not fit in 16 bits, so that
    // row guards the widening. No samples must give 0 and not a division by zero.
    const Case cases[] = {
        {std::vector<std::int16_t>(1024, 0), 0.f},
        {std::vector<std::int16_t>(1024, 32767), 1.f},
        {std::vector<std::int16_t>(1024, -32768), 1.f},
        {{3277, -3277}, 3277.f / 32768.f * 5.f},
        {{}, 0.f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SpeechRecognitionService::audioLevel(c.samples), c.level);

    // The microphone's buffers go to the recogniser and the level to the screen, until the stop.
    auto service = listeningTo("");
    // Starting has already sent notices, so the count begins again and the one expected below
    // belongs to the buffer.
    notices = 0;
    mic->hears(std::vector<std::int16_t>(1024, 32767));
    EXPECT_EQ(service->audioPower(), 0.f) << "published on the main queue";
    queue.runPending();
    EXPECT_FLOAT_EQ(service->audioPower(), 1.f);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(engine.appended, 1024u);
    service->stopListening([](std::optional<std::string>) {});
    // The stop has halted the microphone, so this buffer goes nowhere and the recogniser's count
    // stays at 1024.
    mic->hears(std::vector<std::int16_t>(1024, 100));
    EXPECT_EQ(engine.appended, 1024u);
}

TEST_F(SpeechRecognitionServiceTest, AServiceGoneBeforeItsAnswersChangesNothingAndLosesNoCompletion) {
    engine.answerFromAnotherThread = true;
    std::vector<std::optional<std::string>> calls;
    {
        auto service = listeningTo("rent");
        service->stopListening(noting(calls));
        service->startListening();  // its answer is queued
    }
    // Leaving the block destroyed the service, and no virtual time has passed since the stop, so
    // the completion was not left to the 1.5 s timer.
    EXPECT_EQ(calls.size(), 1u);
    queue.advance(3000ms);  // the answer and the timer find the service gone
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace vorstel::testing
