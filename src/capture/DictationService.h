#pragma once
// DictationService: a speech recogniser that turns 16 kHz mono speech into text on this computer.
// SpeechRecognitionService drives it; nothing else calls it.
//
// One recognition at a time:
//   begin(request, handlers)   opens a recognition in the request's locale, primed with its words
//   append(samples)            feeds the next piece of 16-bit, 16 kHz, mono audio (any thread)
//   endAudio()                 says the audio is over; the recogniser then gives its final text
//   cancel()                   drops the recognition; its handlers are not called afterwards
// Partial texts come through `handlers.result` with isFinal false, the last one with isFinal true;
// a failure comes through `handlers.error` with a sentence for the person. Handlers may be called
// on any thread; the caller hops to its own.
//
// `isAvailable` says whether a recogniser exists for the language at all; `runsOnDevice` whether it
// works without a server. Dictation uses only a recogniser that runs on the device: no audio leaves
// the computer.
//
// Thread-safety: append may be called from the audio thread while the main thread calls the rest;
// every other member is called on the main thread.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vorstel {

// The person's answer to whether speech may be recognised.
enum class DictationAuthorization { authorized, denied, restricted, notDetermined };

struct DictationRequest {
    std::string localeId;                      // "en_AU"
    std::vector<std::string> contextualWords;  // names the recogniser should expect (categories, merchants)
    bool requiresOnDeviceRecognition = true;
    bool addsPunctuation = true;
};

struct DictationHandlers {
    std::function<void(std::string text, bool isFinal)> result;
    std::function<void(std::string description)> error;
};

class DictationService {
public:
    virtual ~DictationService() = default;

    virtual bool isAvailable() const = 0;
    virtual bool runsOnDevice() const = 0;
    // The answer may come on any thread, now or later.
    virtual void requestAuthorization(std::function<void(DictationAuthorization)> answer) = 0;

    virtual void begin(const DictationRequest& request, DictationHandlers handlers) = 0;
    virtual void append(std::span<const std::int16_t> samples) = 0;
    virtual void endAudio() = 0;
    virtual void cancel() = 0;
};

// The recogniser of a computer without an offline speech model: it exists and is allowed, but it
// cannot recognise on the device, so every dictation ends in the offline sentence.
class OfflineDictationUnavailable final : public DictationService {
public:
    bool isAvailable() const override { return true; }
    bool runsOnDevice() const override { return false; }
    void requestAuthorization(std::function<void(DictationAuthorization)> answer) override {
        answer(DictationAuthorization::authorized);
    }
    void begin(const DictationRequest&, DictationHandlers) override {}
    void append(std::span<const std::int16_t>) override {}
    void endAudio() override {}
    void cancel() override {}
};

// Where the audio comes from: a microphone delivering 16-bit, 16 kHz, mono samples.
class AudioInput {
public:
    using BufferHandler = std::function<void(std::span<const std::int16_t>)>;
    virtual ~AudioInput() = default;
    // Starts capturing; `onBuffer` runs on the audio thread for every buffer. False when the device
    // cannot start.
    virtual bool start(BufferHandler onBuffer) = 0;
    virtual bool isRunning() const = 0;
    // Stops capturing; once it returns no buffer is handed on.
    virtual void stop() = 0;
};

}  // namespace vorstel
