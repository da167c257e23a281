// What a sound card writes becomes what the recogniser hears: each sample format read right, the
// loudest floating-point samples clamped, and writes split anywhere (inside a sample, inside a
// frame) giving the same samples as one write.
#include "dictation/MicrophoneSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace vorstel {
namespace {

template <class T>
std::vector<char> bytesOf(const std::vector<T>& samples) {
    std::vector<char> bytes(samples.size() * sizeof(T));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

using Format = MicrophoneSamples::Format;

TEST(MicrophoneSamples, EachFormatBecomesSixteenBitSamples) {
    {
        MicrophoneSamples mono(Format::int16, 16000, 1);
        EXPECT_EQ(mono.take(bytesOf<std::int16_t>({0, 1000, -32768, 32767})),
                  (std::vector<std::int16_t>{0, 1000, -32768, 32767}));
    }
    {
        MicrophoneSamples mono(Format::int32, 16000, 1);
        EXPECT_EQ(mono.take(bytesOf<std::int32_t>({0, 1000 << 16, std::numeric_limits<std::int32_t>::min()})),
                  (std::vector<std::int16_t>{0, 1000, -32768}));
    }
    {
        MicrophoneSamples mono(Format::float32, 16000, 1);
        EXPECT_EQ(mono.take(bytesOf<float>({0.0f, 0.5f, -1.0f, 4.0f, -7.0f, std::numeric_limits<float>::quiet_NaN()})),
                  (std::vector<std::int16_t>{0, 16384, -32767, 32767, -32767, 0}))
            << "beyond full scale is full scale; not a number is silence";
    }
}

TEST(MicrophoneSamples, WritesSplitAnywhereGiveTheSameSamples) {
    // Stereo at 48 kHz, as many desktops offer: brought to 16 kHz mono.
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 960; ++i) {
        frames.push_back(static_cast<std::int16_t>(i * 20));
        frames.push_back(static_cast<std::int16_t>(-i * 10));
    }
    const std::vector<char> bytes = bytesOf(frames);
    MicrophoneSamples whole(Format::int16, 48000, 2);
    const std::vector<std::int16_t> once = whole.take(bytes);
    ASSERT_GE(once.size(), 319u) << "a third of the frames";
    ASSERT_LE(once.size(), 320u);

    MicrophoneSamples pieces(Format::int16, 48000, 2);
    std::vector<std::int16_t> split;
    for (std::size_t at = 0; at < bytes.size(); at += 7) {  // 7 bytes: inside samples and frames
        const std::size_t length = std::min<std::size_t>(7, bytes.size() - at);
        const std::vector<std::int16_t> got = pieces.take(std::span(bytes).subspan(at, length));
        split.insert(split.end(), got.begin(), got.end());
    }
    EXPECT_EQ(split, once);
}

TEST(MicrophoneSamples, ARateTheConverterCannotTakeGivesNothing) {
    MicrophoneSamples tooSlow(Format::int16, 4000, 1);
    EXPECT_FALSE(tooSlow.isValid());
    EXPECT_TRUE(tooSlow.take(bytesOf<std::int16_t>({1, 2, 3})).empty());
    EXPECT_FALSE(MicrophoneSamples(Format::float32, 16000, 0).isValid());
}

}  // namespace
}  // namespace vorstel
