#pragma once
// The committed voices of dictation's tests (tests/fixtures/capture/dictation: twenty money phrases
// in two synthetic voices, with their texts in phrases.tsv, and one that ends in a category name of
// the person's, in names.tsv), read as 16 kHz samples, and a microphone that plays one of them.
#include "capture/DictationService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vorstel::testing {

inline const std::string kVoices = std::string(VORSTEL_TEST_FIXTURES) + "/capture/dictation/";

inline std::uint32_t little(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

inline std::int16_t fromMuLaw(unsigned char byte) {
    byte = static_cast<unsigned char>(~byte);
    const int exponent = (byte >> 4) & 0x07;
    const int magnitude = (((byte & 0x0F) << 3) + 0x84) << exponent;
    return static_cast<std::int16_t>((byte & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}

// A 16 kHz mono WAV of 16-bit PCM or 8-bit mu-law, as samples.
inline std::vector<std::int16_t> readVoice(const std::string& name) {
    std::ifstream file(kVoices + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 44u) << name;
    if (bytes.size() <= 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
    std::uint32_t format = 0;
    std::vector<std::int16_t> samples;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = little(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) break;
        if (id == "fmt ") {
            format = little(bytes, body, 2);
            EXPECT_EQ(little(bytes, body + 2, 2), 1u) << name << " is mono";
            EXPECT_EQ(little(bytes, body + 4, 4), 16000u) << name << " is at 16 kHz";
        } else if (id == "data") {
            if (format == 7) {
                for (std::size_t i = 0; i < size; ++i)
                    samples.push_back(fromMuLaw(static_cast<unsigned char>(bytes[body + i])));
            } else if (format == 1) {
                for (std::size_t i = 0; i + 1 < size; i += 2)
                    samples.push_back(static_cast<std::int16_t>(little(bytes, body + i, 2)));
            }
        }
        at = body + size + (size & 1);
    }
    EXPECT_FALSE(samples.empty()) << name;
    return samples;
}

struct Phrase {
    std::string clip;
    std::string voice;
    std::string text;
    double amount = 0;
    bool moneyIn = false;
};

inline std::vector<Phrase> phrases() {
    std::ifstream table(kVoices + "phrases.tsv");
    std::string line;
    std::getline(table, line);  // the heading
    std::vector<Phrase> out;
    while (std::getline(table, line)) {
        std::istringstream cells(line);
        Phrase p;
        std::string amount;
        std::string direction;
        std::getline(cells, p.clip, '\t');
        std::getline(cells, p.voice, '\t');
        std::getline(cells, p.text, '\t');
        std::getline(cells, amount, '\t');
        std::getline(cells, direction, '\t');
        p.amount = std::stod(amount);
        p.moneyIn = direction == "in";
        out.push_back(p);
    }
    return out;
}

// A phrase that ends in a name the person gave a category (names.tsv), one outside the words the
// recogniser hears without it.
struct NamedPhrase {
    std::string clip;
    std::string voice;
    std::string text;
    std::string name;
    double amount = 0;
};

inline std::vector<NamedPhrase> namedPhrases() {
    std::ifstream table(kVoices + "names.tsv");
    std::string line;
    std::getline(table, line);  // the heading
    std::vector<NamedPhrase> out;
    while (std::getline(table, line)) {
        std::istringstream cells(line);
        NamedPhrase p;
        std::string amount;
        std::getline(cells, p.clip, '\t');
        std::getline(cells, p.voice, '\t');
        std::getline(cells, p.text, '\t');
        std::getline(cells, p.name, '\t');
        std::getline(cells, amount, '\t');
        p.amount = std::stod(amount);
        out.push_back(p);
    }
    return out;
}

// A microphone that plays the first `playUpTo` samples of a clip on its own thread, a tenth of a
// second at a time, as fast as the recogniser takes them, then stays silent until stopped.
class ClipMicrophone final : public AudioInput {
public:
    ClipMicrophone(std::vector<std::int16_t> samples, std::size_t playUpTo)
        : samples_(std::move(samples)), playUpTo_(std::min(playUpTo, samples_.size())) {}
    ~ClipMicrophone() override { stop(); }
    bool start(BufferHandler onBuffer) override {
        running_ = true;
        player_ = std::thread([this, onBuffer = std::move(onBuffer)] {
            for (std::size_t at = 0; at < playUpTo_ && running_; at += 1600) {
                onBuffer(std::span(samples_).subspan(at, std::min<std::size_t>(1600, playUpTo_ - at)));
            }
            std::lock_guard lock(mutex_);
            played_ = true;
            playedAll_.notify_all();
        });
        return true;
    }
    bool isRunning() const override { return running_; }
    void stop() override {
        running_ = false;
        if (player_.joinable()) player_.join();
    }
    bool played() {
        std::lock_guard lock(mutex_);
        return played_;
    }
    void waitUntilPlayed() {
        std::unique_lock lock(mutex_);
        playedAll_.wait_for(lock, std::chrono::seconds(30), [this] { return played_; });
    }

private:
    std::vector<std::int16_t> samples_;
    std::size_t playUpTo_;
    std::atomic<bool> running_{false};
    std::thread player_;
    std::mutex mutex_;
    std::condition_variable playedAll_;
    bool played_ = false;
};

}  // namespace vorstel::testing
