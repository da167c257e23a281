/*
 * Puts a recogniser that is made late behind the ordinary dictation interface. begin creates it
 * and later calls are forwarded to it; before that, append, endAudio and cancel do nothing.
 */
#include "dictation/SwitchedDictation.h"

#include <string>

namespace vorstel {

SwitchedDictation::SwitchedDictation(std::function<bool()> turnedOn, bool exists,
                                     std::function<std::unique_ptr<DictationService>()> make)
    : turnedOn_(std::move(turnedOn)), exists_(exists), make_(std::move(make)) {}

SwitchedDictation::~SwitchedDictation() = default;

void SwitchedDictation::requestAuthorization(std::function<void(DictationAuthorization)> answer) {
    // Nothing on this desktop asks the person: the switch, which isAvailable reads, is their answer.
    answer(DictationAuthorization::authorized);
}

void SwitchedDictation::begin(const DictationRequest& request, DictationHandlers handlers) {
    // Made once and reused by later recognitions. If make_ returns null, nothing is kept and the
    // next begin tries again.
    if (!recognizer_ && exists_ && make_) recognizer_ = make_();
    if (!recognizer_) {
        // The failure is reported through the handler, before begin returns, since begin itself
        // has no result.
        if (handlers.error) handlers.error("Offline dictation isn't available on this computer.");
        return;
    }
    recognizer_->begin(request, std::move(handlers));
}

void SwitchedDictation::append(std::span<const std::int16_t> samples) {
    if (recognizer_) recognizer_->append(samples);
}

void SwitchedDictation::endAudio() {
    if (recognizer_) recognizer_->endAudio();
}

void SwitchedDictation::cancel() {
    if (recognizer_) recognizer_->cancel();
}

}  // namespace vorstel
