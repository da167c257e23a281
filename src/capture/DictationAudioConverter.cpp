/*
 * Turns interleaved samples into one channel at kRecognitionRate, averaging when the source rate
 * is at least that high and interpolating when it is lower. partFrame_, frames_ and position_
 * carry over between calls, so a recording may be cut into chunks anywhere. An object therefore
 * serves one recording, fed in order.
 */
#include "capture/DictationAudioConverter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vorstel {

namespace {

std::int16_t toSample(double value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

}  // namespace

DictationAudioConverter::DictationAudioConverter(int sampleRate, int channels)
    : rate_(sampleRate), channels_(channels) {}

bool DictationAudioConverter::isValid() const {
    return rate_ >= kLowestRate && rate_ <= kHighestRate && channels_ >= 1 && channels_ <= kMostChannels;
}

std::vector<std::int16_t> DictationAudioConverter::convert(std::span<const std::int16_t> interleaved) {
    if (!isValid()) return {};
    if (passesThrough()) return {interleaved.begin(), interleaved.end()};

    // Whole frames, each the mean of its channels.
    const auto channels = static_cast<std::size_t>(channels_);
    // A chunk may end inside a frame: of five stereo samples, the fifth waits in partFrame_ for
    // the next call.
    for (std::int16_t sample : interleaved) {
        partFrame_.push_back(sample);
        if (partFrame_.size() < channels) continue;
        double sum = 0;
        for (std::int16_t s : partFrame_) sum += s;
        frames_.push_back(sum / static_cast<double>(channels));
        partFrame_.clear();
    }

    std::vector<std::int16_t> out;
    const std::int64_t tick = kRecognitionRate;
    const auto available = static_cast<std::int64_t>(frames_.size());
    if (rate_ >= kRecognitionRate) {
        // Each output sample is the mean of the frames from its position to the next one's.
        while (position_ + rate_ <= available * tick) {
            const auto first = static_cast<std::size_t>(position_ / tick);
            // With rate_ at 1.5 times tick, the first sample takes frame 0 and the second, at
            // position 1.5, the mean of frames 1 and 2. The max keeps the divisor below at least
            // 1.
            const auto end = std::max(first + 1, static_cast<std::size_t>((position_ + rate_) / tick));
            double sum = 0;
            for (std::size_t i = first; i < end; ++i) sum += frames_[i];
            out.push_back(toSample(sum / static_cast<double>(end - first)));
            position_ += rate_;
        }
    } else {
        // Between two frames, on the straight line joining them.
        while (position_ / tick + 1 < available) {
            const auto first = static_cast<std::size_t>(position_ / tick);
            // position_ counts in 1/tick of a frame, so whole-number steps of rate_ add no
            // rounding drift. Halfway between frames of 100 and 200 this is 0.5, giving 150.
            const double along = static_cast<double>(position_ % tick) / static_cast<double>(tick);
            out.push_back(toSample(frames_[first] * (1 - along) + frames_[first + 1] * along));
            position_ += rate_;
        }
    }
    // The frames no later sample reaches.
    const auto used = std::min(frames_.size(), static_cast<std::size_t>(position_ / tick));
    frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(used));
    // Must drop by exactly the frames erased: at 2.25 frames, two go and 0.25 remains for the next
    // call.
    position_ -= static_cast<std::int64_t>(used) * tick;
    return out;
}

}  // namespace vorstel
