#pragma once
// SpeechRecognitionService: dictation of a question or an entry, on this computer only. It drives
// a DictationService (the recogniser) and an AudioInput (the microphone), shows the words heard so
// far and a loudness level while the person speaks, and hands the final text to one completion
// when the person stops.
//
// States and what moves them:
//   startListening()         recogniser missing or unavailable        -> failed (kUnavailableMessage)
//                            then the authorisation answer:
//                              denied or restricted                   -> denied, permissionDenied
//                              not determined                         -> idle
//                              authorised, recogniser not on device
//                              or no microphone                       -> failed (kOfflineMessage)
//                              authorised, microphone does not start  -> failed (kAudioEngineMessage)
//                              authorised, microphone started         -> listening
//   stopListening(done)      -> processing; `done` gets the final text, or the words heard so far
//                               kFinalizeDelay after the stop when the final text is late
//   recogniser error         with nothing heard and a completion waiting -> failed (its sentence)
//   a completion delivered   -> idle (a failed state stays)
//   cancelListening()        -> idle, every flag off, the waiting completion gets nothing
// A result or error that comes while listening, before the stop, only updates the live transcript.
//
// Completions: each is called exactly once, on the main thread, with the text trimmed of white
// space and line ends, or with nothing when that is empty. A second stop first completes the
// earlier one with the current words; cancel completes it with nothing.
//
// Level: the mean magnitude of a buffer's samples over full scale, times 5, capped at 1.
//
// Thread-safety: main thread only. The authorisation answer, the recogniser's results and the
// audio level arrive on other threads and are posted to the main queue; they do nothing once the
// service is gone (the main queue, the recogniser and the input's owner outlive it). The finalising timer runs on the main queue's timers (virtual time in tests).

#include "capture/DictationService.h"
#include "memory/ChangeObservers.h"
#include "platform/MainQueue.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct VoiceRecognitionState {
    enum class Kind { idle, listening, processing, denied, failed };
    Kind kind = Kind::idle;
    std::string message;  // only for failed

    static VoiceRecognitionState failed(std::string message) { return {Kind::failed, std::move(message)}; }
    bool operator==(const VoiceRecognitionState&) const = default;
};

class SpeechRecognitionService {
public:
    using Completion = std::function<void(std::optional<std::string>)>;
    using AudioInputFactory = std::function<std::unique_ptr<AudioInput>()>;

    static constexpr std::string_view kUnavailableMessage = "Speech recognition isn't available right now.";
    static constexpr std::string_view kOfflineMessage = "Offline dictation isn't available on this computer.";
    static constexpr std::string_view kAudioEngineMessage = "Audio engine failed to start";
    static constexpr std::chrono::milliseconds kFinalizeDelay{1500};
    static constexpr std::size_t kContextualWordLimit = 100;

    struct Dependencies {
        MainQueue& mainQueue;
        // The recogniser for the person's language; none when there is none.
        DictationService* recognizer = nullptr;
        // Makes the microphone's input; none, or one that gives nothing, when there is no device.
        AudioInputFactory audioInput = {};
        // The names to prime the recogniser with (the person's categories and learnt merchants), asked as each
        // dictation begins; `limit` bounds the merchants.
        std::function<std::vector<std::string>(std::size_t limit)> contextualWords = {};
        std::string localeId = "en_AU";
    };

    explicit SpeechRecognitionService(Dependencies dependencies);
    ~SpeechRecognitionService();
    SpeechRecognitionService(const SpeechRecognitionService&) = delete;
    SpeechRecognitionService& operator=(const SpeechRecognitionService&) = delete;

    // Whether a dictation can succeed here: a recogniser that exists and runs on the device. Screens
    // show their microphone only then.
    bool canDictate() const;

    void startListening();
    void stopListening(Completion completion);
    void cancelListening();

    const VoiceRecognitionState& state() const { return state_; }
    bool isListening() const { return isListening_; }
    bool isProcessing() const { return isProcessing_; }
    const std::string& liveTranscript() const { return liveTranscript_; }
    float audioPower() const { return audioPower_; }
    bool permissionDenied() const { return permissionDenied_; }
    // The message of a failed state; nothing otherwise.
    std::optional<std::string> failureMessage() const;

    // The level of one buffer of 16-bit samples: 0 for silence, 1 at full scale and above 1/5 of it.
    static float audioLevel(std::span<const std::int16_t> samples);

    // Told on the main thread after every change of the published members.
    ChangeObservers::Token subscribe(ChangeObservers::Observer observer) { return observers_.add(std::move(observer)); }
    void unsubscribe(ChangeObservers::Token token) { observers_.remove(token); }

private:
    // What the audio thread shares with the main thread: whether buffers still go to the recogniser.
    struct Tap {
        std::atomic<bool> open{false};
    };

    void answered(DictationAuthorization answer);
    void beginAudioEngineRecording();
    void resultArrived(std::uint64_t recognition, const std::string& text, bool isFinal);
    void errorArrived(std::uint64_t recognition, const std::string& description);
    void deliver(const std::string& text);
    void cleanupAudio();
    void fail(std::string_view message);

    Dependencies services_;
    ChangeObservers observers_;
    std::shared_ptr<SpeechRecognitionService*> alive_;

    VoiceRecognitionState state_;
    bool isListening_ = false;
    bool isProcessing_ = false;
    std::string liveTranscript_;
    float audioPower_ = 0;
    bool permissionDenied_ = false;

    std::unique_ptr<AudioInput> input_;
    std::shared_ptr<Tap> tap_;
    // The recognition in progress (0: none); results of an earlier one are dropped.
    std::uint64_t recognition_ = 0;
    std::uint64_t lastRecognition_ = 0;
    Completion pendingCompletion_;
    TimerHandle finalizeTimeout_;
};

}  // namespace vorstel
