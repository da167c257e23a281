#pragma once
// SwitchedDictation: the offline recogniser behind the person's switch. It is available only while
// dictation is turned on (Settings, "Dictation (offline, experimental)"), a microphone is there and
// the recogniser exists on this computer; screens show their microphone only then. The recogniser
// itself (PocketSphinxDictation, with its worker and, once a recognition begins, its model) is
// made on the first recognition, so a person who never dictates pays nothing for it.
//
// Thread-safety: as DictationService: `append` may come from the audio thread once `begin` made
// the recogniser on the main thread; every other member belongs to the main thread.

#include "capture/DictationService.h"

#include <functional>
#include <memory>

namespace vorstel {

class SwitchedDictation final : public DictationService {
public:
    // `turnedOn`: whether the person turned dictation on and a microphone is there. `make` makes
    // the recogniser; `exists` says, without making it, whether it can work here.
    SwitchedDictation(std::function<bool()> turnedOn, bool exists,
                      std::function<std::unique_ptr<DictationService>()> make);
    ~SwitchedDictation() override;

    // Whether a recogniser can work on this computer, switch or no switch.
    bool exists() const { return exists_; }

    bool isAvailable() const override { return exists_ && turnedOn_(); }
    bool runsOnDevice() const override { return true; }
    void requestAuthorization(std::function<void(DictationAuthorization)> answer) override;
    void begin(const DictationRequest& request, DictationHandlers handlers) override;
    void append(std::span<const std::int16_t> samples) override;
    void endAudio() override;
    void cancel() override;

private:
    std::function<bool()> turnedOn_;
    bool exists_;
    std::function<std::unique_ptr<DictationService>()> make_;
    std::unique_ptr<DictationService> recognizer_;
};

}  // namespace vorstel
