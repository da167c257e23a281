// A microphone's format brought to the recogniser's 16 kHz mono: the length and content of what
// comes out for faster, slower and stereo devices, and the same samples whatever the buffers.
#include "capture/DictationAudioConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

// `seconds` of a tone at `frequency`, the same in every channel.
std::vector<std::int16_t> tone(int rate, int channels, double frequency, double seconds) {
    std::vector<std::int16_t> samples;
    const int frames = static_cast<int>(rate * seconds);
    for (int i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(
            std::lround(10000 * std::sin(2 * std::numbers::pi * frequency * i / static_cast<double>(rate))));
        for (int c = 0; c < channels; ++c) samples.push_back(value);
    }
    return samples;
}

int signChanges(const std::vector<std::int16_t>& samples) {
    int changes = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) changes += (samples[i - 1] < 0) != (samples[i] < 0);
    return changes;
}

double loudness(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples) sum += std::abs(static_cast<double>(s));
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

TEST(DictationAudioConverter, EveryDeviceFormatComesOutAsASecondOfTheSameTone) {
    struct Case {
        int rate;
        int channels;
    };
    for (const Case c : {Case{16000, 1}, Case{48000, 2}, Case{44100, 1}, Case{22050, 2}, Case{8000, 1}}) {
        DictationAudioConverter converter(c.rate, c.channels);
        ASSERT_TRUE(converter.isValid());
        const std::vector<std::int16_t> out = converter.convert(tone(c.rate, c.channels, 440, 1.0));
        EXPECT_NEAR(static_cast<double>(out.size()), 16000, 2) << c.rate << " Hz, " << c.channels << " channels";
        // A 440 Hz tone crosses zero 880 times a second, at any rate.
        EXPECT_NEAR(signChanges(out), 880, 2) << c.rate;
        EXPECT_NEAR(loudness(out), 10000 * 2 / std::numbers::pi, 150) << c.rate;
    }
}

TEST(DictationAudioConverter, AveragesTheChannelsOfAFrame) {
    DictationAudioConverter converter(16000, 2);
    EXPECT_EQ(converter.convert(std::vector<std::int16_t>{1000, 3000, -2000, 0, 32767, 32767}),
              (std::vector<std::int16_t>{2000, -1000, 32767}));
}

TEST(DictationAudioConverter, AFasterDeviceLosesMostOfWhatLiesAboveSpeech) {
    // 15 kHz cannot be kept at 16 kHz; left in, it would fold back as a 1 kHz whistle.
    DictationAudioConverter converter(48000, 1);
    const std::vector<std::int16_t> out = converter.convert(tone(48000, 1, 15000, 0.5));
    EXPECT_LT(loudness(out), 0.15 * loudness(tone(48000, 1, 15000, 0.5)));
}

TEST(DictationAudioConverter, BuffersOfAnySizeGiveTheSameSamples) {
    for (const int rate : {48000, 8000, 44100}) {
        const std::vector<std::int16_t> input = tone(rate, 2, 300, 0.3);
        const std::vector<std::int16_t> whole = DictationAudioConverter(rate, 2).convert(input);
        DictationAudioConverter pieces(rate, 2);
        std::vector<std::int16_t> joined;
        // Odd sizes split frames and output samples.
        for (std::size_t at = 0, size = 1; at < input.size(); at += size, size = size % 997 + 131) {
            const std::size_t take = std::min(size, input.size() - at);
            const std::vector<std::int16_t> part = pieces.convert(std::span(input).subspan(at, take));
            joined.insert(joined.end(), part.begin(), part.end());
        }
        EXPECT_EQ(joined, whole) << rate;
    }
}

TEST(DictationAudioConverter, AFormatOutsideTheRangeGivesNothing) {
    for (const auto& [rate, channels] :
         {std::pair{4000, 1}, std::pair{16000, 0}, std::pair{384000, 2}, std::pair{48000, 9}}) {
        DictationAudioConverter converter(rate, channels);
        EXPECT_FALSE(converter.isValid()) << rate << " " << channels;
        EXPECT_TRUE(converter.convert(tone(16000, 1, 440, 0.1)).empty());
    }
}

}  // namespace
}  // namespace vorstel::testing
