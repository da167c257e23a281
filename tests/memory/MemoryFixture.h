#pragma once
// The assistant's memories over in-memory settings: a fixed clock, a manual main queue and the
// write-behind that stores them. `flush` writes what the memories changed, as every way out does.

#include "memory/NeuralVectorMemoryEngine.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "platform/SettingsWriteBehind.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::testing {

// An embedding that knows a fixed set of texts.
class TableEmbedding final : public TextEmbedding {
public:
    explicit TableEmbedding(std::map<std::string, std::vector<double>, std::less<>> table) : table_(std::move(table)) {}
    std::optional<std::vector<double>> vector(std::string_view text) const override {
        auto found = table_.find(text);
        if (found == table_.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, std::vector<double>, std::less<>> table_;
};

// Embeddings a test chooses, counting how often each is looked up.
class FakeEnglishEmbeddings final : public EnglishEmbeddings {
public:
    std::shared_ptr<const TextEmbedding> sentenceEmbedding() override {
        ++sentenceLookups;
        return sentence;
    }
    std::shared_ptr<const TextEmbedding> wordEmbedding() override {
        ++wordLookups;
        return word;
    }
    std::shared_ptr<const TextEmbedding> sentence;
    std::shared_ptr<const TextEmbedding> word;
    int sentenceLookups = 0;
    int wordLookups = 0;
};

class MemoryFixture : public ::testing::Test {
public:
    MemoryFixture() : clock(Date::fromReferenceSeconds(800'000'000)) {}

    std::unique_ptr<NeuralVectorMemoryEngine> makeMerchants(EnglishEmbeddings& with) {
        return std::make_unique<NeuralVectorMemoryEngine>(NeuralVectorMemoryEngine::Dependencies{clock, writer, with});
    }
    std::unique_ptr<NeuralVectorMemoryEngine> makeMerchants() { return makeMerchants(noEmbeddings); }

    void flush() { writer.flush(); }

    // The stored bytes under `key` as text; nothing when absent or not data.
    std::optional<std::string> storedText(std::string_view key) const {
        auto data = settings.dataValue(key);
        if (!data) return std::nullopt;
        return std::string(data->begin(), data->end());
    }
    void storeText(std::string_view key, std::string_view text) {
        ASSERT_TRUE(settings.setData(key, std::vector<std::uint8_t>(text.begin(), text.end())));
    }
    // Keys that hold a copy of an unreadable value of `key`.
    std::vector<std::string> asideKeys(std::string_view key, int upTo = 3) const {
        std::vector<std::string> found;
        const std::string base = std::string(key) + ".unreadable." +
                                 std::to_string(static_cast<long long>(clock.now().secondsSinceReference));
        if (settings.contains(base)) found.push_back(base);
        for (int n = 2; n <= upTo; ++n)
            if (settings.contains(base + "-" + std::to_string(n))) found.push_back(base + "-" + std::to_string(n));
        return found;
    }

    FakeClock clock;
    InMemorySettings settings;
    ManualMainQueue mainQueue;
    SettingsWriteBehind writer{settings, mainQueue, "com.vorstel.memory-save"};
    UnavailableEnglishEmbeddings noEmbeddings;
};

}  // namespace vorstel::testing
