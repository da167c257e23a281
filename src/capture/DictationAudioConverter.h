#pragma once
// DictationAudioConverter: a microphone's 16-bit samples as the recogniser takes them, 16 kHz mono,
// for a device that refuses that format. The channels of each frame are averaged; a faster rate is
// brought down by averaging the frames each output sample spans (which also keeps most of what
// lies above 8 kHz from folding back into speech), a slower one brought up by straight lines
// between frames. Buffers may split frames and output samples anywhere: converting a stream in
// pieces gives the same samples as converting it whole.
//
// Thread-safety: one stream, one thread at a time (the audio thread's).

#include <cstdint>
#include <span>
#include <vector>

namespace vorstel {

class DictationAudioConverter {
public:
    static constexpr int kRecognitionRate = 16000;
    static constexpr int kLowestRate = 8000;
    static constexpr int kHighestRate = 192000;
    static constexpr int kMostChannels = 8;

    DictationAudioConverter(int sampleRate, int channels);

    // A rate from kLowestRate to kHighestRate and 1 to kMostChannels channels; an invalid converter
    // gives nothing.
    bool isValid() const;
    bool passesThrough() const { return rate_ == kRecognitionRate && channels_ == 1; }

    // The 16 kHz mono samples the next buffer of interleaved frames completes.
    std::vector<std::int16_t> convert(std::span<const std::int16_t> interleaved);

private:
    int rate_;
    int channels_;
    // Where the next output sample falls in `frames_`, in sixteen-thousandths of a frame: exact, so
    // that how the stream was split never moves a sample. An output sample spans `rate_` of them.
    std::int64_t position_ = 0;
    std::vector<double> frames_;           // mono frames not yet wholly used
    std::vector<std::int16_t> partFrame_;  // the samples of a frame the last buffer split
};

}  // namespace vorstel
