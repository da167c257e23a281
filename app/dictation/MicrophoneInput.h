#pragma once
// MicrophoneInput: the desktop's default audio input as dictation hears it: 16-bit, 16 kHz mono
// samples. It asks the device for that format and, when the device refuses it, takes the device's
// own (16 or 32-bit integers or floating point, any rate and channel count the converter takes)
// and converts it (DictationAudioConverter). What it captures goes to the handler and nowhere
// else: nothing is written to disk.
//
// A build without Qt Multimedia has no microphone: `present` is false and `start` fails.
//
// Thread-safety: made, started and stopped on the GUI thread; the device hands its audio to this
// thread's event loop, so the handler runs there too, for a few milliseconds of audio at a time
// (the recogniser decodes on its own worker).

#include "capture/DictationService.h"

#include <memory>

namespace vorstel {

class MicrophoneInput final : public AudioInput {
public:
    // Whether this build reads microphones at all.
    static bool isBuilt();
    // Whether the desktop has an audio input device now.
    static bool present();

    MicrophoneInput();
    ~MicrophoneInput() override;
    MicrophoneInput(const MicrophoneInput&) = delete;
    MicrophoneInput& operator=(const MicrophoneInput&) = delete;

    // False when there is no input device, its format cannot be converted or it does not start.
    bool start(BufferHandler onBuffer) override;
    bool isRunning() const override;
    void stop() override;

private:
    struct Capture;
    std::unique_ptr<Capture> capture_;
};

}  // namespace vorstel
