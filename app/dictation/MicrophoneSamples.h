#pragma once
// MicrophoneSamples: the bytes a sound card writes, as dictation's 16 kHz mono 16-bit samples.
// The device's samples (16 or 32-bit integers, or floating point from -1 to 1, clamped) become
// 16-bit ones, then DictationAudioConverter brings the frames to 16 kHz mono. A write may end inside
// a sample or a frame: the rest comes with the next, so how the device splits its writes never
// changes what is heard.
//
// Thread-safety: one stream, one thread at a time.

#include "capture/DictationAudioConverter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vorstel {

class MicrophoneSamples {
public:
    enum class Format { int16, int32, float32 };

    MicrophoneSamples(Format format, int sampleRate, int channels);

    // A rate and channel count the converter takes.
    bool isValid() const { return converter_.isValid(); }
    static int bytesPerSample(Format format) { return format == Format::int16 ? 2 : 4; }

    // The recogniser's samples the next bytes complete.
    std::vector<std::int16_t> take(std::span<const char> bytes);

private:
    Format format_;
    DictationAudioConverter converter_;
    std::vector<char> pending_;
    std::vector<std::int16_t> samples_;
};

}  // namespace vorstel
