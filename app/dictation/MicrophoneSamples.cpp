/*
 * Reassembles samples from writes of any length, narrows them to 16 bits and passes them through
 * the converter. The bytes of an unfinished sample wait in pending_ between calls, so one object
 * must see a stream's writes in order.
 */
#include "dictation/MicrophoneSamples.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace vorstel {

namespace {

std::int16_t sampleOf(const char* bytes, MicrophoneSamples::Format format) {
    switch (format) {
        case MicrophoneSamples::Format::int16: {
            std::int16_t value = 0;
            // Copied bytewise because the buffer of chars promises no alignment for wider types.
            std::memcpy(&value, bytes, sizeof value);
            return value;
        }
        case MicrophoneSamples::Format::int32: {
            std::int32_t value = 0;
            std::memcpy(&value, bytes, sizeof value);
            // Keeps the upper 16 bits: 2147483647 becomes 32767 and 65536 becomes 1.
            return static_cast<std::int16_t>(value >> 16);
        }
        case MicrophoneSamples::Format::float32: {
            float value = 0;
            std::memcpy(&value, bytes, sizeof value);
            if (!std::isfinite(value)) return 0;
            // Clamping first keeps the product within 16 bits: 0.5 gives 16383.5, rounded to
            // 16384, and -1.5 gives -32767.
            return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
        }
    }
    return 0;
}

}  // namespace

MicrophoneSamples::MicrophoneSamples(Format format, int sampleRate, int channels)
    : format_(format), converter_(sampleRate, channels) {}

std::vector<std::int16_t> MicrophoneSamples::take(std::span<const char> bytes) {
    if (!isValid()) return {};
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    const auto size = static_cast<std::size_t>(bytesPerSample(format_));
    const std::size_t whole = pending_.size() / size;
    samples_.resize(whole);
    for (std::size_t i = 0; i < whole; ++i) samples_[i] = sampleOf(pending_.data() + i * size, format_);
    // Removes only whole samples: of 5 bytes of int16, 4 make two samples and 1 stays for the next
    // call.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole * size));
    if (converter_.passesThrough()) return samples_;
    return converter_.convert(samples_);
}

}  // namespace vorstel
