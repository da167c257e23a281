// Generation on the real library over the tiny model: the grammar forces what random weights write.

#if VORSTEL_HAVE_LLAMA

#include "QwenFixture.h"

#include <condition_variable>
#include <future>

namespace vorstel::testing {
namespace {

using QwenGeneration = QwenFixture;

const std::string kToolCall = R"({"tool":"getCurrentCash","arguments":{}})";

std::vector<LocalModelBackend::Message> question(std::string user = "How much cash do I have?") {
    return {{"system", "You are the books' assistant."}, {"user", std::move(user)}};
}

// The grammar allows a single text, so the reply is known although the model's weights are random.
TEST_F(QwenGeneration, AGrammarMakesTheReplyExactAndEveryTokenShowsTheGrowingText) {
    std::vector<std::string> partials;
    auto collect = [&partials](const std::string& text) { partials.push_back(text); };
    const Reply reply = generate(question(), 64, exactly(kToolCall), 0.7f, collect);

    EXPECT_EQ(reply, kToolCall);
    ASSERT_EQ(partials.size(), kToolCall.size()) << "one token per byte in the tiny vocabulary";
    // The callback gets the whole text so far, not just the new piece: first {, then {" and so on.
    for (std::size_t i = 0; i < partials.size(); ++i) EXPECT_EQ(partials[i], kToolCall.substr(0, i + 1));
    EXPECT_EQ(llama->chains().back(), std::vector<std::string>{"greedy"}) << "a grammar is greedy at 0.7 too";
    // Whatever ends the reply is not counted as written.
    EXPECT_EQ(lastTrace().written, static_cast<int>(kToolCall.size()));
}

TEST_F(QwenGeneration, TheSamplerChainFollowsTemperatureAndGrammar) {
    struct Case {
        const char* name;
        float temperature;
        std::optional<std::string> grammar;
        std::vector<std::string> chain;
    };
    const std::vector<std::string> sampling{"top-k 40", "top-p 0.95 keeping 1", "temperature 0.70", "distribution"};
    const Case cases[] = {
        {"temperature 0 is greedy", 0.0f, std::nullopt, {"greedy"}},
        {"below 0 is greedy", -1.0f, std::nullopt, {"greedy"}},
        {"a grammar at 0.7 is greedy", 0.7f, exactly("ok"), {"greedy"}},
        {"0.7 alone samples", 0.7f, std::nullopt, sampling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is ignored, since without a grammar the random weights may write anything;
        // only the samplers matter here.
        generate(question(), 3, c.grammar, c.temperature);
        EXPECT_EQ(llama->chains().back(), c.chain);
    }
    // The second generation to ask for a seed. The first was the last case of the table, and the
    // greedy cases make no distribution sampler, so two seeds are expected in all.
    generate(question(), 3, std::nullopt, 0.7f);
    const std::vector<std::uint32_t> seeds = llama->seeds();
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_NE(seeds[0], seeds[1]) << "every sampling generation is seeded afresh";
}

TEST_F(QwenGeneration, WhatAReplyEndsAs) {
    struct Case {
        const char* name;
        int maxTokens;
        std::string grammar;
        // No value means no answer at all; an empty or blank text is turned into that too.
        Reply expected;
    };
    // Ordinary text costs one token per byte, so a budget of 3 cuts "abcdef" to "abc". The two
    // bytes C3 A9 form one character: a budget of 1 leaves C3 alone, which reads as U+FFFD, and a
    // budget of 2 completes it. The long piece is a single token, so it fits a budget of 4.
    const Case cases[] = {
        {"a budget of 0 writes nothing", 0, exactly("ok"), std::nullopt},
        {"a spent budget keeps the text so far", 3, exactly("abcdef"), "abc"},
        {"a grammar allowing nothing at the first token", 16, exactly("~"), std::nullopt},
        {"a grammar that stops allowing tokens later keeps the text so far", 16, R"(root ::= "ab" "~")", "ab"},
        {"blanks are nothing", 16, exactly("  \n \t"), std::nullopt},
        {"only a reasoning block is nothing", 32, exactly("<think>\nmaybe\n</think>\n\n"), std::nullopt},
        {"the text after the reasoning, trimmed", 32, exactly("<think>x</think> Cash is $5. "), "Cash is $5."},
        {"a token longer than 64 bytes is kept whole", 4, exactly(kTinyModelLongPiece), kTinyModelLongPiece},
        {"a character cut off by the budget reads as U+FFFD", 1, exactly("\xC3\xA9"), "\xEF\xBF\xBD"},
        {"and whole once its bytes have come", 2, exactly("\xC3\xA9"), "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(generate(question(), c.maxTokens, c.grammar), c.expected);
    }
    EXPECT_EQ(traces().size(), std::size(cases)) << "every prompt was read, a budget of 0 included";
    // The first case is the one with a budget of 0.
    EXPECT_EQ(traces().front().written, 0);
    // A grammar that leaves no token to choose is an ordinary end of the reply, not a failure, so
    // it logs no error.
    EXPECT_TRUE(errorLines().empty());
}

// The prompt and the budget together must stay below 8192 tokens: 8000 + 191 = 8191 fits, 8000 +
// 192 = 8192 does not. A budget of 0 does not relax the limit for the prompt itself.
TEST_F(QwenGeneration, APromptFitsWhenItAndTheBudgetStayBelowTheContext) {
    struct Case {
        int maxTokens;
        int promptTokens;
        bool fits;
    };
    const Case cases[] = {
        {8000, 191, true},
        {8000, 192, false},
        {0, 8191, true},  // read in four chunks
        {0, 8192, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.promptTokens);
        // Traces and decodes add up over the cases, so each case compares with the counts from
        // before it.
        const std::size_t tracesBefore = traces().size();
        const int decodesBefore = llama->decodes;
        // The filler is one token per byte, so a prompt of 191 tokens needs 191 - 25 = 166
        // letters.
        const std::vector<Message> messages{{"user", filler(c.promptTokens - kUserPromptTokens)}};
        const Reply reply = generate(messages, c.maxTokens, exactly("ok"));
        if (c.fits) {
            ASSERT_EQ(traces().size(), tracesBefore + 1);
            EXPECT_EQ(lastTrace().promptTokens, c.promptTokens);
            // With a budget of 0 the prompt is read and traced, yet there is no reply.
            EXPECT_EQ(reply, c.maxTokens > 0 ? Reply("ok") : std::nullopt);
        } else {
            EXPECT_EQ(reply, std::nullopt);
            EXPECT_EQ(errorLines().back(),
                      "[QwenLocalLLM] prompt of " + std::to_string(c.promptTokens) + " tokens does not fit");
            EXPECT_EQ(llama->decodes, decodesBefore) << "nothing was decoded";
            EXPECT_EQ(traces().size(), tracesBefore);
        }
    }
    EXPECT_EQ(llama->modelsFreed, 0) << "a prompt that does not fit leaves the model loaded";
}

TEST_F(QwenGeneration, AStopDuringTheReplyGivesNothingNotThePartialText) {
    std::stop_source caller;
    std::vector<std::string> partials;
    auto stopAtFirstToken = [&](const std::string& text) {
        partials.push_back(text);
        caller.request_stop();  // on the runtime's thread, as a deadline or a new question would
    };
    EXPECT_EQ(generate(question(), 10, exactly("abcdefghij"), 0, stopAtFirstToken, caller.get_token()), std::nullopt);
    EXPECT_EQ(partials, std::vector<std::string>{"a"}) << "the reply stopped at the next token";

    // This call has a stop token of its own, so the earlier stop does not reach it.
    EXPECT_EQ(generate(question(), 10, exactly("abc")), "abc") << "the runtime is free for the next question";
}

TEST_F(QwenGeneration, AStoppedJobStillInTheQueueGivesNothingWithoutLoading) {
    // The first generation holds the runtime's queue in its first token until released.
    std::promise<void> firstTokenReached;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    // Called again as the text grows, but it acts only on the first byte: a promise can be set
    // once, and a second set_value would throw.
    auto hold = [&](const std::string& text) {
        if (text.size() != 1) return;
        firstTokenReached.set_value();
        std::unique_lock lock(mutex);
        // The condition is checked before sleeping and after waking, so neither an early release
        // nor a spurious wake-up breaks the hold.
        changed.wait(lock, [&] { return released; });
    };
    bool firstDone = false;
    Reply first;
    spawn(qwen->generate(question(), 0, 4, exactly("abcd"), hold, {}), [&](Reply text) {
        firstDone = true;
        first = std::move(text);
    });
    // Without this wait, the unload and the second request could come before the first generation
    // is running, and the order under test would be left to chance.
    firstTokenReached.get_future().wait();

    qwen->unload();  // after the first generation the model is freed...
    std::stop_source caller;
    bool secondDone = false;
    // A starting value that differs from the expected one, so the check below cannot pass unless
    // the callback stored a result.
    Reply second = "unset";
    spawn(qwen->generate(question(), 0, 4, exactly("abcd"), {}, caller.get_token()), [&](Reply text) {
        secondDone = true;
        second = std::move(text);
    });
    caller.request_stop();  // ...and the second, stopped while it waits, must not load it again
    {
        // Changed under the mutex, so the waiting thread cannot miss it between checking the
        // condition and going to sleep.
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    // The callbacks refer to locals of this test, so both must have run before it returns.
    waitFor(firstDone);
    waitFor(secondDone);

    EXPECT_EQ(first, "abcd");
    EXPECT_EQ(second, std::nullopt);
    // A load by the second job would make this 2; the one model freed is the first generation's,
    // by the unload.
    EXPECT_EQ(llama->modelsLoaded, 1);
    EXPECT_EQ(llama->modelsFreed, 1);
}

TEST_F(QwenGeneration, AnUnavailableBackEndGivesNothingAndLoadsNothing) {
    // One byte short of the memory the back end needs.
    memory = kEightGiB - 1;
    make();
    EXPECT_EQ(generate(question(), 8, exactly("ok")), std::nullopt);
    qwen->warmUp("You are the books' assistant.");
    // warmUp hands back no result, so the queue must be idle before the count of loads means
    // anything.
    qwen->waitUntilIdle();

    // The memory is put back first, so the missing file is the only reason left for being
    // unavailable.
    memory = kEightGiB;
    std::filesystem::remove(modelFile);
    make();
    EXPECT_EQ(generate(question(), 8, exactly("ok")), std::nullopt);
    qwen->warmUp("You are the books' assistant.");
    qwen->waitUntilIdle();
    EXPECT_EQ(llama->modelsLoaded, 0);
    EXPECT_TRUE(errorLines().empty()) << "being unavailable is said by isAvailable, not in the log";
}

TEST_F(QwenGeneration, RespondSamplesAtTemperature0Point7WithinAtMost512Tokens) {
    bool finished = false;
    spawn(qwen->respond("You are the books' assistant.", "Say something.", {}), [&](Reply) { finished = true; });
    waitFor(finished);
    const std::vector<std::string> sampling{"top-k 40", "top-p 0.95 keeping 1", "temperature 0.70", "distribution"};
    EXPECT_EQ(llama->chains().back(), sampling);
    const QwenTrace trace = lastTrace();
    // The system block is 10 tokens and 29 bytes of text, the user block 8 and 14, and the opening
    // of the assistant's reply 17, which makes 78. The 8 and the 17 together are
    // kUserPromptTokens.
    EXPECT_EQ(trace.promptTokens, kSystemBlockTokens + 29 + 8 + 14 + 17) << "a system and a user message";
    // Only an upper bound can be checked, because the sampled text, and so its length, is not
    // known beforehand.
    EXPECT_LE(trace.written, 512);
}

}  // namespace
}  // namespace vorstel::testing

#else

#include <gtest/gtest.h>

// Keeps the suite's name in the results as skipped, so a build without the runtime shows that
// generation was not tested.
TEST(QwenGeneration, NeedsTheModelRuntime) {
    GTEST_SKIP() << "built without the model runtime (scripts/setup.sh fetches it)";
}

#endif  // VORSTEL_HAVE_LLAMA
