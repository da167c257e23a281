/*
 * Runs one dictation at a time: permission is asked, microphone samples are streamed to an
 * on-device recogniser, and the text heard goes to a completion. Callbacks are posted to the main
 * queue and reach the service through a weak pointer; results and errors also carry a recognition
 * number, which drops those of an ended recording. startListening leads through answered to
 * beginAudioEngineRecording. stopListening then waits for the final text, an error or a timeout,
 * whichever comes first, and deliver answers the completion once.
 */
#include "capture/SpeechRecognitionService.h"

#include "kit/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace vorstel {

// alive_ is the lasting strong reference to a pointer to this; callbacks hold weak ones, so their
// lock fails once the destructor has reset it.
SpeechRecognitionService::SpeechRecognitionService(Dependencies dependencies)
    : services_(std::move(dependencies)), alive_(std::make_shared<SpeechRecognitionService*>(this)) {}

SpeechRecognitionService::~SpeechRecognitionService() {
    // A completion still waiting is never lost: it gets nothing, as after a cancel.
    Completion waiting = std::exchange(pendingCompletion_, nullptr);
    finalizeTimeout_.cancel();
    cleanupAudio();
    // Reset before the completion runs, so callbacks still queued find no service to call.
    alive_.reset();
    if (waiting) waiting(std::nullopt);
}

bool SpeechRecognitionService::canDictate() const {
    return services_.recognizer && services_.recognizer->isAvailable() && services_.recognizer->runsOnDevice();
}

std::optional<std::string> SpeechRecognitionService::failureMessage() const {
    if (state_.kind != VoiceRecognitionState::Kind::failed) return std::nullopt;
    return state_.message;
}

float SpeechRecognitionService::audioLevel(std::span<const std::int16_t> samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (std::int16_t sample : samples) sum += std::abs(static_cast<int>(sample));
    // Mean magnitude over full scale, times five, held to 0-1: samples all at 4096 or -4096 give
    // 4096 / 32768 * 5 = 0.625, and a mean of 6554 or more gives 1.
    const double level = sum / static_cast<double>(samples.size()) / 32768.0 * 5.0;
    return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

void SpeechRecognitionService::fail(std::string_view message) {
    state_ = VoiceRecognitionState::failed(std::string(message));
    isListening_ = false;
    observers_.notify();
}

void SpeechRecognitionService::startListening() {
    liveTranscript_.clear();
    permissionDenied_ = false;
    DictationService* recognizer = services_.recognizer;
    if (!recognizer || !recognizer->isAvailable()) {
        fail(kUnavailableMessage);
        return;
    }
    observers_.notify();
    std::weak_ptr<SpeechRecognitionService*> alive = alive_;
    MainQueue& main = services_.mainQueue;
    recognizer->requestAuthorization([alive, &main](DictationAuthorization answer) {
        // May come on any thread; `main` outlives the service by the contract of its owner, and the
        // answer is dropped once the service is gone.
        main.post([alive, answer] {
            if (auto self = alive.lock()) (*self)->answered(answer);
        });
    });
}

void SpeechRecognitionService::answered(DictationAuthorization answer) {
    switch (answer) {
        case DictationAuthorization::authorized: beginAudioEngineRecording(); return;
        case DictationAuthorization::denied:
        case DictationAuthorization::restricted:
            permissionDenied_ = true;
            state_ = {VoiceRecognitionState::Kind::denied, {}};
            isListening_ = false;
            break;
        case DictationAuthorization::notDetermined:
            state_ = {};
            isListening_ = false;
            break;
    }
    observers_.notify();
}

void SpeechRecognitionService::beginAudioEngineRecording() {
    cleanupAudio();
    DictationService* recognizer = services_.recognizer;
    // Dictation never falls back to a recogniser on a server.
    if (!recognizer || !recognizer->runsOnDevice()) {
        fail(kOfflineMessage);
        return;
    }
    input_ = services_.audioInput ? services_.audioInput() : nullptr;
    if (!input_) {
        fail(kOfflineMessage);
        return;
    }

    DictationRequest request;
    request.localeId = services_.localeId;
    if (services_.contextualWords) request.contextualWords = services_.contextualWords(kContextualWordLimit);
    // Each recording gets a fresh number, and 0 in recognition_ means none is active. A result
    // posted under 3 is dropped when recognition_ is already 4.
    const std::uint64_t recognition = ++lastRecognition_;
    recognition_ = recognition;
    std::weak_ptr<SpeechRecognitionService*> alive = alive_;
    MainQueue& main = services_.mainQueue;
    DictationHandlers handlers;
    handlers.result = [alive, &main, recognition](std::string text, bool isFinal) {
        main.post([alive, recognition, text = std::move(text), isFinal] {
            if (auto self = alive.lock()) (*self)->resultArrived(recognition, text, isFinal);
        });
    };
    handlers.error = [alive, &main, recognition](std::string description) {
        main.post([alive, recognition, description = std::move(description)] {
            if (auto self = alive.lock()) (*self)->errorArrived(recognition, description);
        });
    };
    recognizer->begin(request, std::move(handlers));

    tap_ = std::make_shared<Tap>();
    tap_->open = true;
    // The callback holds its own share of the tap, so the flag stays readable after tap_ is reset;
    // once it is closed, later samples are dropped.
    std::shared_ptr<Tap> tap = tap_;
    const bool started = input_->start([tap, recognizer, alive, &main](std::span<const std::int16_t> samples) {
        if (!tap->open) return;
        recognizer->append(samples);
        const float level = audioLevel(samples);
        main.post([alive, level] {
            if (auto self = alive.lock()) {
                SpeechRecognitionService& service = **self;
                if (!service.input_) return;  // a level that outlived its recording
                service.audioPower_ = level;
                service.observers_.notify();
            }
        });
    });
    if (!started) {
        cleanupAudio();
        fail(kAudioEngineMessage);
        return;
    }
    state_ = {VoiceRecognitionState::Kind::listening, {}};
    isListening_ = true;
    observers_.notify();
}

void SpeechRecognitionService::resultArrived(std::uint64_t recognition, const std::string& text, bool isFinal) {
    if (recognition != recognition_) return;
    liveTranscript_ = text;
    observers_.notify();
    // With no completion waiting deliver returns at once, so a final result that comes before
    // stopListening just stays in liveTranscript_.
    if (isFinal) deliver(liveTranscript_);
}

void SpeechRecognitionService::errorArrived(std::uint64_t recognition, const std::string& description) {
    if (recognition != recognition_) return;
    // With no words heard the error is the outcome, so the failed state is set before deliver,
    // which keeps it. With words heard, they are delivered and the error is not shown.
    if (liveTranscript_.empty() && pendingCompletion_) {
        state_ = VoiceRecognitionState::failed(description);
        observers_.notify();
    }
    deliver(liveTranscript_);
}

void SpeechRecognitionService::stopListening(Completion completion) {
    // A second stop before the first is answered gives the earlier completion the text so far,
    // rather than overwriting it unanswered.
    if (pendingCompletion_) deliver(liveTranscript_);
    state_ = {VoiceRecognitionState::Kind::processing, {}};
    isListening_ = false;
    isProcessing_ = true;
    pendingCompletion_ = std::move(completion);
    // Only the microphone stops here. recognition_ keeps its number, so the final result that
    // follows endAudio still passes the check in resultArrived.
    if (input_ && input_->isRunning()) {
        input_->stop();
        if (tap_) tap_->open = false;
        if (recognition_ != 0 && services_.recognizer) services_.recognizer->endAudio();
    }
    finalizeTimeout_.cancel();
    std::weak_ptr<SpeechRecognitionService*> alive = alive_;
    // When neither a final result nor an error comes within kFinalizeDelay, the latest partial
    // text is delivered. This also answers a stop made while nothing was recording.
    finalizeTimeout_ = services_.mainQueue.postAfter(kFinalizeDelay, [alive] {
        if (auto self = alive.lock()) (*self)->deliver((*self)->liveTranscript_);
    });
    observers_.notify();
}

void SpeechRecognitionService::deliver(const std::string& text) {
    if (!pendingCompletion_) return;
    Completion completion = std::exchange(pendingCompletion_, nullptr);
    finalizeTimeout_.cancel();
    finalizeTimeout_ = {};
    const std::string trimmed = text::trimmed(text);
    cleanupAudio();
    isProcessing_ = false;
    if (state_.kind != VoiceRecognitionState::Kind::failed) state_ = {};
    observers_.notify();
    // Called last, once the state is settled and observers are told, so the completion finds
    // processing ended; blank text reaches it as nullopt.
    completion(trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed));
}

void SpeechRecognitionService::cleanupAudio() {
    if (tap_) tap_->open = false;
    if (input_) {
        if (input_->isRunning()) input_->stop();
        input_.reset();
    }
    tap_.reset();
    if (recognition_ != 0) {
        // Zeroed before cancel, so a result or error that the cancel brings about no longer
        // matches and is dropped.
        recognition_ = 0;
        if (services_.recognizer) services_.recognizer->cancel();
    }
    audioPower_ = 0;
}

void SpeechRecognitionService::cancelListening() {
    // Unlike stopListening, this discards the text: the waiting completion gets nullopt even when
    // words were heard, and a failed state is cleared too.
    Completion waiting = std::exchange(pendingCompletion_, nullptr);
    finalizeTimeout_.cancel();
    finalizeTimeout_ = {};
    state_ = {};
    isListening_ = false;
    isProcessing_ = false;
    liveTranscript_.clear();
    cleanupAudio();
    observers_.notify();
    if (waiting) waiting(std::nullopt);
}

}  // namespace vorstel
