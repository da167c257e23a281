// The offline recogniser on committed voices (tests/fixtures/capture/dictation: twenty money
// phrases in two synthetic voices, with their texts): what it hears of each, the word error rate,
// whether the entry parser then reads the right amount and direction, and how fast it runs (all
// printed); and dictation's state machine driven by the real recogniser with a microphone that
// plays a clip.
// The transcripts depend on the model's version, so the table is printed, not pinned.
#include "capture/DictationClips.h"
#include "capture/DictationLanguageModel.h"
#include "capture/PocketSphinxDictation.h"
#include "capture/SpeechRecognitionService.h"
#include "language/EntryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;
using Kind = VoiceRecognitionState::Kind;

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Substitutions, deletions and insertions over the reference's word count.
double wordErrorRate(const std::string& reference, const std::string& heard) {
    const std::vector<std::string> ref = wordsOf(reference);
    const std::vector<std::string> hyp = wordsOf(heard);
    std::vector<std::size_t> row(hyp.size() + 1);
    for (std::size_t j = 0; j <= hyp.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= ref.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= hyp.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (ref[i - 1] == hyp[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return ref.empty() ? 0 : static_cast<double>(row[hyp.size()]) / static_cast<double>(ref.size());
}

TEST(WordErrorRate, CountsEachKindOfMistakeOverTheReference) {
    EXPECT_DOUBLE_EQ(wordErrorRate("spent twelve dollars", "spent twelve dollars"), 0);
    EXPECT_DOUBLE_EQ(wordErrorRate("spent twelve dollars", "spent twenty dollars"), 1.0 / 3);
    EXPECT_DOUBLE_EQ(wordErrorRate("spent twelve dollars", "spent dollars"), 1.0 / 3);
    EXPECT_DOUBLE_EQ(wordErrorRate("spent twelve dollars", "i spent twelve dollars today"), 2.0 / 3);
    EXPECT_DOUBLE_EQ(wordErrorRate("spent twelve", ""), 1);
}

// One recognition straight on the recogniser: every partial, then the final text or the error.
struct Heard {
    std::vector<std::string> partials;
    std::optional<std::string> final;
    std::optional<std::string> error;
};

Heard recognise(PocketSphinxDictation& recognizer, const std::vector<std::int16_t>& samples,
                std::vector<std::string> names = {"Acme", "Fuel", "Groceries"}) {
    std::mutex mutex;
    std::condition_variable done;
    Heard heard;
    bool ended = false;
    DictationHandlers handlers;
    handlers.result = [&](std::string text, bool isFinal) {
        std::lock_guard lock(mutex);
        if (!isFinal) {
            heard.partials.push_back(std::move(text));
            return;
        }
        heard.final = std::move(text);
        ended = true;
        done.notify_all();
    };
    handlers.error = [&](std::string description) {
        std::lock_guard lock(mutex);
        heard.error = std::move(description);
        ended = true;
        done.notify_all();
    };
    recognizer.begin({.localeId = "en_AU", .contextualWords = std::move(names)}, handlers);
    // As a microphone gives them: a tenth of a second at a time.
    for (std::size_t at = 0; at < samples.size(); at += 1600) {
        recognizer.append(std::span(samples).subspan(at, std::min<std::size_t>(1600, samples.size() - at)));
    }
    recognizer.endAudio();
    std::unique_lock lock(mutex);
    EXPECT_TRUE(done.wait_for(lock, 60s, [&] { return ended; })) << "the recognition ended";
    recognizer.cancel();  // no handler runs once this returns, so `heard` may go
    return heard;
}

class OfflineDictationTest : public EntryFixture {
protected:
    void SetUp() override {
        if (!recognizer.isAvailable()) GTEST_SKIP() << "no offline recogniser in this build or no model installed";
    }
    PocketSphinxDictation recognizer;
};

// The direction of an entry said after holding "Money in" or "Money out" is the button's; the words
// heard still carry it when the entry parser's reading of a typed line would take them as money in
// (or out) too. The line gets a figure of its own, as typed lines need one.
bool wordsSayMoneyIn(const EntryParser& parser, const std::string& heard) {
    const auto typed = parser.parseQuickEntry(heard + " 1");
    return typed && typed->type == TransactionType::income;
}

TEST_F(OfflineDictationTest, TheCommittedTextsAreOnesTheParserReads) {
    // So that the table below measures the recogniser, not the parser.
    for (const Phrase& p : phrases()) {
        EXPECT_EQ(wordsSayMoneyIn(parser(), p.text), p.moneyIn) << p.text;
        const auto spoken = parser().parseVoiceEntry(
            p.text, p.moneyIn ? TransactionType::income : TransactionType::expense, SuggestionHistory());
        ASSERT_TRUE(spoken && spoken->amount) << p.text;
        EXPECT_NEAR(*spoken->amount, p.amount, 0.005) << p.text;
    }
}

// The twenty phrases are measured a voice at a time, ten to a test, so that neither half takes
// long enough to trouble the tests' time budget on a slow machine; the two printed tables together
// are the measurement.
class OfflineDictationVoiceTest : public OfflineDictationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OfflineDictationVoiceTest, PrintsWhatItHearsOfItsTenPhrases) {
    std::vector<Phrase> table;
    for (const Phrase& p : phrases())
        if (p.voice == GetParam()) table.push_back(p);
    ASSERT_EQ(table.size(), 10u);
    // What a person's books give dictation to listen for: categories of both directions, their
    // own among them, and a merchant.
    const std::vector<std::string> names{"Fuel", "Groceries", "Dog grooming", "Pottery", "Sales", "Acme"};
    // The model loads on the first recognition; the timing is of recognition alone.
    recognise(recognizer, readVoice(table.front().clip), names);

    int right = 0;
    double audioSeconds = 0;
    double errorSum = 0;
    std::chrono::duration<double> decoding{0};
    std::string report = "clip  voice     WER   amount  dir  right  heard\n";
    for (const Phrase& p : table) {
        const std::vector<std::int16_t> samples = readVoice(p.clip);
        audioSeconds += static_cast<double>(samples.size()) / 16000.0;
        const auto started = std::chrono::steady_clock::now();
        const Heard heard = recognise(recognizer, samples, names);
        decoding += std::chrono::steady_clock::now() - started;
        EXPECT_FALSE(heard.error) << p.clip << ": " << heard.error.value_or("");
        const std::string text = heard.final.value_or("");
        EXPECT_FALSE(text.empty()) << p.clip << " was heard as something";

        const double wer = wordErrorRate(p.text, text);
        errorSum += wer;
        const bool heardIn = wordsSayMoneyIn(parser(), text);
        const bool directionRight = heardIn == p.moneyIn;
        const auto spoken = parser().parseVoiceEntry(
            text, p.moneyIn ? TransactionType::income : TransactionType::expense, SuggestionHistory());
        const std::optional<double> amount = spoken ? spoken->amount : std::nullopt;
        const bool amountRight = amount && std::abs(*amount - p.amount) < 0.005;
        if (amountRight && directionRight) ++right;
        char row[160];
        std::snprintf(row, sizeof row, "%-5s %-9s %4.2f  %7s  %-3s  %-5s  ", p.clip.substr(0, 2).c_str(),
                      p.voice.c_str(), wer,
                      amount ? std::to_string(*amount).substr(0, std::to_string(*amount).find('.') + 3).c_str() : "-",
                      heardIn ? "in" : "out", amountRight && directionRight ? "yes" : "no");
        report += row + text + "   [said: " + p.text + "]\n";
    }
    const double factor = decoding.count() / audioSeconds;
    std::printf(
        "%s\nright amount and direction: %d of %zu; mean WER %.2f; %.1f s of audio in %.2f s (real-time factor "
        "%.2f)\n",
        report.c_str(), right, table.size(), errorSum / static_cast<double>(table.size()), audioSeconds,
        decoding.count(), factor);
    // The speed is reported, not held to a bar here: a shared machine makes it vary.
}

INSTANTIATE_TEST_SUITE_P(Voices, OfflineDictationVoiceTest, ::testing::Values("en-us", "en-us+f3"),
                         [](const auto& info) { return std::string(info.param) == "en-us" ? "Male" : "Female"; });

TEST_F(OfflineDictationTest, ReportsNothingHeardForSilence) {
    const Heard heard = recognise(recognizer, std::vector<std::int16_t>(16000, 0));
    EXPECT_FALSE(heard.final);
    EXPECT_EQ(heard.error, std::string(PocketSphinxDictation::kNothingHeardMessage));
}

TEST_F(OfflineDictationTest, EachNewListOfNamesIsListenedForFromTheNextRecognition) {
    // The model is made again for each change of names, and the decoder keeps hearing through it.
    const std::vector<std::int16_t> samples = readVoice("09.wav");
    const std::vector<std::vector<std::string>> namesInTurn{{"Acme"},
                                                            {"Joe's Plumbing", "Bunnings"},
                                                            {"Acme"},
                                                            {"Acme"},
                                                            {}};
    for (const std::vector<std::string>& names : namesInTurn) {
        const Heard heard = recognise(recognizer, samples, names);
        EXPECT_FALSE(heard.error) << heard.error.value_or("");
        EXPECT_EQ(heard.final.value_or("").rfind("twenty dollars", 0), 0u) << heard.final.value_or("");
    }
}

TEST_F(OfflineDictationTest, ACategoryThePersonMadeIsHeardOnlyWhileItIsAmongTheNames) {
    const std::vector<NamedPhrase> table = namedPhrases();
    ASSERT_FALSE(table.empty());
    for (const NamedPhrase& p : table) {
        const std::vector<std::int16_t> samples = readVoice(p.clip);
        std::string name;
        for (const std::string& word : DictationLanguageModel::wordsOf(p.name))
            name += (name.empty() ? "" : " ") + word;
        // What a recogniser hears depends on what it heard before (it measures the voice as it
        // goes), so each phrase is the first dictation of a recogniser of its own.
        PocketSphinxDictation fresh;

        const Heard with = recognise(fresh, samples, {"Acme", p.name, "Fuel"});
        ASSERT_TRUE(with.final) << p.clip << ": " << with.error.value_or("");
        std::printf("%s  with %-14s heard: %s   [said: %s]\n", p.clip.c_str(), ("\"" + p.name + "\"").c_str(),
                    with.final->c_str(), p.text.c_str());
        EXPECT_NE(with.final->find(name), std::string::npos) << p.clip << " with the category: " << *with.final;
        const auto spoken = parser().parseVoiceEntry(*with.final, TransactionType::expense, SuggestionHistory());
        ASSERT_TRUE(spoken && spoken->amount) << *with.final;
        EXPECT_NEAR(*spoken->amount, p.amount, 0.005) << *with.final;

        const Heard without = recognise(fresh, samples, {"Acme", "Fuel"});
        std::printf("%s  without it          heard: %s\n", p.clip.c_str(), without.final.value_or("-").c_str());
        EXPECT_EQ(without.final.value_or("").find(name), std::string::npos)
            << p.clip << " without the category: " << without.final.value_or("");
    }
}

TEST_F(OfflineDictationTest, TheFirstDictationAfterTheStartIsHeardAsWellAsLaterOnes) {
    // Two phrases a recogniser misheard when it began from the model's own measure of the voice
    // ("got paid one hundred on a week", "one hundred eighty dollars"), each the first it hears.
    const std::vector<Phrase> all = phrases();
    for (const std::string clip : {"02.wav", "08.wav"}) {
        const auto p = std::find_if(all.begin(), all.end(), [&](const Phrase& q) { return q.clip == clip; });
        ASSERT_NE(p, all.end()) << clip;
        PocketSphinxDictation fresh;
        const Heard heard = recognise(fresh, readVoice(clip), {"Fuel", "Groceries", "Sales", "Acme"});
        ASSERT_TRUE(heard.final) << clip << ": " << heard.error.value_or("");
        EXPECT_EQ(wordsSayMoneyIn(parser(), *heard.final), p->moneyIn) << *heard.final;
        const auto spoken = parser().parseVoiceEntry(
            *heard.final, p->moneyIn ? TransactionType::income : TransactionType::expense, SuggestionHistory());
        ASSERT_TRUE(spoken && spoken->amount) << *heard.final;
        EXPECT_NEAR(*spoken->amount, p->amount, 0.005) << *heard.final;
    }
}

TEST(OfflineDictationModel, AMissingModelIsUnavailableAndARecognitionSaysSo) {
    PocketSphinxDictation missing({"/nonexistent/hmm", "/nonexistent/lm.bin", "/nonexistent/dict"});
    EXPECT_FALSE(missing.isAvailable());
    EXPECT_TRUE(missing.runsOnDevice());
    std::vector<std::int16_t> samples(3200, 100);
    PocketSphinxDictation& recognizer = missing;
    const Heard heard = recognise(recognizer, samples);
    EXPECT_FALSE(heard.final);
    const std::string expected(PocketSphinxDictation::isBuilt() ? PocketSphinxDictation::kModelFailedMessage
                                                                : PocketSphinxDictation::kUnavailableMessage);
    EXPECT_EQ(heard.error, expected);
}

class DictationStatesTest : public OfflineDictationTest {
protected:
    std::unique_ptr<SpeechRecognitionService> serviceHearing(std::vector<std::int16_t> samples,
                                                             std::size_t playUpTo = SIZE_MAX) {
        SpeechRecognitionService::Dependencies d{.mainQueue = queue};
        d.recognizer = &recognizer;
        d.audioInput = [this, samples, playUpTo]() -> std::unique_ptr<AudioInput> {
            auto made = std::make_unique<ClipMicrophone>(samples, playUpTo);
            mic = made.get();
            return made;
        };
        d.contextualWords = [](std::size_t) { return std::vector<std::string>{"Coffee"}; };
        return std::make_unique<SpeechRecognitionService>(std::move(d));
    }
    // Runs the main queue's posts until `ready` holds; false when it never does.
    template <class Ready>
    bool until(Ready ready) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            queue.waitForPosts(50ms);
            queue.runPending();
        }
        return true;
    }

    ManualMainQueue queue;
    ClipMicrophone* mic = nullptr;
};

TEST_F(DictationStatesTest, StartPartialStopFinalWithTheRealRecogniser) {
    auto service = serviceHearing(readVoice("01.wav"));
    service->startListening();
    queue.runPending();
    ASSERT_EQ(service->state().kind, Kind::listening);
    EXPECT_TRUE(service->isListening());
    // Words come while the person is still speaking.
    ASSERT_TRUE(until([&] { return !service->liveTranscript().empty(); })) << "a partial text while listening";
    EXPECT_EQ(service->state().kind, Kind::listening);
    mic->waitUntilPlayed();

    std::vector<std::optional<std::string>> completions;
    service->stopListening([&](std::optional<std::string> text) { completions.push_back(std::move(text)); });
    EXPECT_EQ(service->state().kind, Kind::processing);
    // The final text comes from the recogniser: the 1.5 s wait runs only in the queue's virtual time.
    ASSERT_TRUE(until([&] { return !completions.empty(); })) << "the final text";
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_TRUE(completions[0]);
    EXPECT_NE(completions[0]->find("dollars"), std::string::npos) << *completions[0];
    EXPECT_EQ(service->state().kind, Kind::idle);
    EXPECT_FALSE(service->isProcessing());
}

TEST_F(DictationStatesTest, CancelDropsTheRecognitionAndTheNextOneStartsClean) {
    auto service = serviceHearing(readVoice("02.wav"));
    service->startListening();
    queue.runPending();
    ASSERT_TRUE(until([&] { return !service->liveTranscript().empty(); }));
    std::vector<std::optional<std::string>> completions;
    service->stopListening([&](std::optional<std::string> text) { completions.push_back(std::move(text)); });
    service->cancelListening();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0]) << "a cancel completes with nothing";
    EXPECT_EQ(service->state().kind, Kind::idle);
    // Whatever the worker was deciding is not reported.
    queue.waitForPosts(200ms);
    queue.runPending();
    EXPECT_TRUE(service->liveTranscript().empty());
    EXPECT_EQ(completions.size(), 1u);

    service->startListening();
    queue.runPending();
    ASSERT_EQ(service->state().kind, Kind::listening);
    mic->waitUntilPlayed();
    service->stopListening([&](std::optional<std::string> text) { completions.push_back(std::move(text)); });
    ASSERT_TRUE(until([&] { return completions.size() == 2; }));
    // What is heard of this voice varies with what the recogniser heard before it (it adapts to the
    // level of the speech), so only that something was heard is stable.
    ASSERT_TRUE(completions[1]);
    EXPECT_FALSE(completions[1]->empty());
}

TEST_F(DictationStatesTest, NothingHeardEndsInFailedWithTheRecognisersSentence) {
    auto service = serviceHearing(std::vector<std::int16_t>(12000, 0));
    service->startListening();
    queue.runPending();
    ASSERT_EQ(service->state().kind, Kind::listening);
    mic->waitUntilPlayed();
    std::vector<std::optional<std::string>> completions;
    service->stopListening([&](std::optional<std::string> text) { completions.push_back(std::move(text)); });
    ASSERT_TRUE(until([&] { return !completions.empty(); }));
    EXPECT_FALSE(completions[0]);
    EXPECT_EQ(service->state(),
              VoiceRecognitionState::failed(std::string(PocketSphinxDictation::kNothingHeardMessage)));
}

}  // namespace
}  // namespace vorstel::testing
