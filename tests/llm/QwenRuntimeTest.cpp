// The runtime's life on the real library over the tiny model: the prompt cache and the head's
// checkpoint (read back from the trace line), loading and freeing, failures and shutdown.

#if VORSTEL_HAVE_LLAMA

#include "QwenFixture.h"

#include "llm/QwenRuntime.h"

#include <fstream>
#include <future>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;
using QwenRuntimeLife = QwenFixture;

// A system prompt whose block is exactly `tokens` tokens long.
std::string systemOf(int tokens) { return std::string(static_cast<std::size_t>(tokens - 10), 's'); }

// The cases run in order against one runtime, and each expected count depends on what the calls
// before it left in the cache and in the checkpoint. Reordering or removing a case changes the
// numbers after it.
TEST_F(QwenRuntimeLife, ThePromptCacheReadsOnlyWhatIsNew) {
    const std::string head64 = systemOf(64);
    const std::string head63 = systemOf(63);
    const std::string other64(54, 't');
    const std::vector<Message> first{{"system", head64}, {"user", "u1"}};
    std::vector<Message> step = first;
    step.push_back({"assistant", "ok"});
    step.push_back({"user", "u2"});
    // The head gives 64 tokens and the text "u1" two, for a first prompt of 91. The second case
    // repeats that prompt and the two tokens of the reply "ok", so it expects 93 tokens reused.
    const int firstTokens = 64 + 8 + 2 + 17;

    struct Case {
        const char* name;
        std::vector<Message> messages;
        int reused;
    };
    const Case cases[] = {
        {"a first prompt reads everything", first, 0},
        {"the next step repeats the previous prompt and reply: all of it is reused", step, firstTokens + 2},
        {"a differing prompt with the same head of 64 tokens restores the checkpoint",
         {{"system", head64}, {"user", "another question"}},
         64},
        {"an identical prompt is read again, from the checkpoint",
         {{"system", head64}, {"user", "another question"}},
         64},
        {"a head of 63 tokens is read from the start", {{"system", head63}, {"user", "u1"}}, 0},
        {"and keeps no checkpoint", {{"system", head63}, {"user", "u3"}}, 0},
        {"an identical prompt without a checkpoint is read again from the start",
         {{"system", head63}, {"user", "u3"}},
         0},
        {"a head too short for a checkpoint leaves the last one in place", {{"system", head64}, {"user", "u4"}}, 64},
        {"another head of 64 tokens is read and replaces the checkpoint", {{"system", other64}, {"user", "u"}}, 0},
        {"so the first head is read from the start again", {{"system", head64}, {"user", "u5"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(generate(c.messages, 8, exactly("ok")), "ok");
        EXPECT_EQ(lastTrace().reused, c.reused);
    }
    // Switching between heads never costs a reload: one load serves every case above.
    EXPECT_EQ(llama->modelsLoaded, 1);
    EXPECT_TRUE(errorLines().empty());
}

// This test builds its own runtime instead of using the fixture's back end, because it has to set
// the prompt and the head separately. The variable lookup answers only for the trace switch, whose
// line lastTrace() reads; every other name comes back as not set.
TEST_F(QwenRuntimeLife, AHeadThatIsTheWholePromptIsNotUsed) {
    QwenRuntime runtime(QwenRuntime::Services{llama, clock, queue,
                                              [this] {
                                                  return QwenRuntime::ModelFile{modelFile, tinyFile};
                                              },
                                              [](std::string_view name) -> std::optional<std::string> {
                                                  if (name == "VORSTEL_TRACE_QWEN") return "";
                                                  return std::nullopt;
                                              }});
    // Hands one request to the runtime and blocks until its reply is set. That wait is what lets
    // the submitted work capture the arguments and the promise by reference.
    auto run = [&runtime](std::string prompt, std::string head, std::string grammar) {
        std::promise<std::optional<std::string>> written;
        runtime.submit([&] {
            QwenRuntime::Request request;
            request.prompt = std::move(prompt);
            request.head = std::move(head);
            request.maxTokens = 8;
            request.grammar = std::move(grammar);
            written.set_value(runtime.run(request));
        });
        return written.get_future().get();
    };
    const std::string head(100, 'h');
    EXPECT_EQ(run(head, head, exactly("ab")), "ab");
    EXPECT_EQ(lastTrace().reused, 0);
    // The cache holds the head and "ab"; a prompt of the head and "zz" clears it. A checkpoint of
    // the head would now be restored.
    EXPECT_EQ(run(head + "zz", head, exactly("cd")), "cd");
    EXPECT_EQ(lastTrace().reused, 0) << "no checkpoint was made";
    // The run before had a prompt of 102 characters over a head of 100, so something was left to
    // read after the head and a checkpoint was kept. This prompt differs right after the head and
    // starts from those 100 tokens.
    EXPECT_EQ(run(head + "yy", head, exactly("ef")), "ef");
    EXPECT_EQ(lastTrace().reused, 100) << "the head was used once it was shorter than the prompt";
}

// Each use brings a check 601 seconds later, and the check frees the model only when 600 seconds
// have passed since the latest use, not since the use that brought the check.
TEST_F(QwenRuntimeLife, IdleFor600SecondsFreesTheModelAtTheCheckAfterTheLastUse) {
    const std::vector<Message> messages{{"system", systemOf(64)}, {"user", "u"}};
    ASSERT_EQ(generate(messages, 4, exactly("ok")), "ok");  // at 0 s
    advance(300);
    ASSERT_EQ(generate(messages, 4, exactly("ok")), "ok");  // at 300 s: its check comes at 901 s
    // At 601 s the latest use, at 300 s, is 301 seconds old, so this check must leave the model
    // loaded. At 901 s the same gap is 601 seconds and the model goes.
    advance(301);                                           // 601 s: the first use's check
    EXPECT_EQ(llama->modelsFreed, 0) << "a use in between keeps the model";
    advance(299);  // 900 s
    EXPECT_EQ(llama->modelsFreed, 0) << "600 quiet seconds have not passed";
    advance(1);  // 901 s
    EXPECT_EQ(llama->modelsFreed, 1);

    ASSERT_EQ(generate(messages, 4, exactly("ok")), "ok");
    EXPECT_EQ(llama->modelsLoaded, 2);
    EXPECT_EQ(lastTrace().reused, 0) << "no checkpoint survives freeing";
}

TEST_F(QwenRuntimeLife, UnloadFreesAndTheNextCallLoadsWithNoCheckpoint) {
    // A head of 70 tokens is long enough for a checkpoint, so the zero at the end shows that
    // unloading dropped it, not that none was ever made.
    const std::vector<Message> messages{{"system", systemOf(70)}, {"user", "u"}};
    ASSERT_EQ(generate(messages, 4, exactly("ok")), "ok");
    qwen->unload();
    // The count of freed models is read only after the runtime has worked through the unload.
    qwen->waitUntilIdle();
    EXPECT_EQ(llama->modelsFreed, 1);
    ASSERT_EQ(generate(messages, 4, exactly("ok")), "ok");
    EXPECT_EQ(llama->modelsLoaded, 2);
    EXPECT_EQ(lastTrace().reused, 0);
}

TEST_F(QwenRuntimeLife, WarmUpLoadsAndReadsTheHeadAheadOfTheFirstQuestion) {
    const std::string head = systemOf(80);
    qwen->warmUp(head);
    qwen->waitUntilIdle();
    EXPECT_EQ(llama->modelsLoaded, 1);
    ASSERT_EQ(traces().size(), 1u);
    EXPECT_EQ(lastTrace().promptTokens, 80 + 8 + 2 + 17) << "the head and the user text \"hi\"";
    EXPECT_LE(lastTrace().written, 1);

    ASSERT_EQ(generate({{"system", head}, {"user", "first question"}}, 4, exactly("ok")), "ok");
    EXPECT_EQ(lastTrace().reused, 80) << "the first question starts from the head's checkpoint";
    EXPECT_EQ(llama->modelsLoaded, 1);

    qwen->warmUp(std::nullopt);  // loaded already: nothing to read
    qwen->waitUntilIdle();
    // The two lines come from the first warm-up and the question. The warm-up without a head added
    // none.
    EXPECT_EQ(traces().size(), 2u);
}

// Every case breaks one thing, expects no reply and exactly one new error line, then puts the good
// file back and expects the very next call to succeed. The load and free counts cover the whole
// round, with the unload that some cases do first.
TEST_F(QwenRuntimeLife, FailuresAreLoggedOnceAndTheNextCallRecovers) {
    const std::vector<Message> messages{{"system", "s"}, {"user", "u"}};
    const std::string goodModel = (temp.path() / "good.gguf").string();
    std::filesystem::copy_file(modelFile, goodModel);
    // Taken while the file is still whole, since the cases below cut it, alter it and replace it.
    const auto size = std::filesystem::file_size(modelFile);
    auto unloadNow = [this] {
        qwen->unload();
        qwen->waitUntilIdle();
    };

    struct Case {
        const char* name;
        std::function<void()> before;
        std::optional<std::string> grammar;
        std::string line;
        // Counting an unload before, and the next call, which works again.
        int loadsAfter;
        int freesAfter;
        // The file check's reason, when the check refused the file before the library saw it.
        std::string checkSaid = "";
    };
    const std::string name = modelFile.filename().string();
    // The order matters: the third case rebuilds the back end without a known size or digest, and
    // the later cases run on that one. A refused file does not count as a load, so the three file
    // cases expect one load, from the recovering call. In the last two cases decode 1 reads the
    // prompt and decode 2 writes the reply; either failure drops the model, hence one free and one
    // load.
    const Case cases[] = {
        {"a truncated model file",
         [&] {
             unloadNow();
             std::filesystem::resize_file(modelFile, size / 2);
         },
         exactly("ok"), "[QwenLocalLLM] model load failed", 1, 1,
         "[ModelFileCheck] " + name + " is " + std::to_string(size / 2) + " bytes, not " + std::to_string(size)},
        {"a file of the right size with one byte altered",
         [&] {
             unloadNow();
             std::fstream file(modelFile, std::ios::in | std::ios::out | std::ios::binary);
             // Overwriting a byte in the middle keeps the size, so the size comparison passes and
             // only the digest can refuse the file.
             file.seekp(static_cast<std::streamoff>(size / 2));
             file.put('\x7f');
             file.close();
             // A changed file has a new modification time, so the earlier check no longer counts.
             std::filesystem::last_write_time(modelFile, std::filesystem::file_time_type::clock::now() + 1h);
         },
         exactly("ok"), "[QwenLocalLLM] model load failed", 1, 1,
         "[ModelFileCheck] " + name + " does not match its SHA-256 (found "},
        {"a file that is no model at all, where no size or digest is known, is refused by the library",
         [&] {
             unloadNow();
             pinned = false;
             make();
             std::ofstream(modelFile, std::ios::trunc) << "not a model\n";
         },
         exactly("ok"), "[QwenLocalLLM] model load failed", 1, 1},
        {"a grammar that does not parse keeps the model loaded", [] {}, std::string("root ::= \"unterminated"),
         "[QwenLocalLLM] grammar did not parse", 0, 0},
        {"reading the prompt fails", [&] { llama->failDecodeNumber = 1; }, exactly("ok"),
         "[QwenLocalLLM] reading the prompt failed (-3); reloading", 1, 1},
        {"writing the reply fails", [&] { llama->failDecodeNumber = 2; }, exactly("ok"),
         "[QwenLocalLLM] writing the reply failed; reloading", 1, 1},
    };
    // The model has to be loaded before the first case, or its unload would have nothing to free
    // and the count of one would not hold.
    ASSERT_EQ(generate(messages, 4, exactly("ok")), "ok");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int loads = llama->modelsLoaded;
        const int frees = llama->modelsFreed;
        const std::size_t errorsBefore = errorLines().size();
        c.before();
        EXPECT_EQ(generate(messages, 4, c.grammar), std::nullopt);
        const std::vector<std::string> errors = errorLines();
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        EXPECT_EQ(errors.back(), c.line);
        std::vector<std::string> checkLines;
        for (const std::string& line : log.lines()) {
            if (line.starts_with("[ModelFileCheck]")) checkLines.push_back(line);
        }
        if (c.checkSaid.empty()) {
            // GoogleTest evaluates the streamed text only when the expectation fails, so front()
            // is not called on an empty list.
            EXPECT_TRUE(checkLines.empty()) << checkLines.front();
        } else {
            ASSERT_EQ(checkLines.size(), 1u);
            // Only the beginning is compared, because the digest line goes on with the digest that
            // was found.
            EXPECT_TRUE(checkLines.front().starts_with(c.checkSaid)) << checkLines.front();
            // The next case counts check lines from zero, so the ones just examined have to go.
            // The error count is taken afresh at the top of each round.
            log.clear();
        }

        std::filesystem::copy_file(goodModel, modelFile, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(generate(messages, 4, exactly("ok")), "ok") << "the next call works again";
        EXPECT_EQ(llama->modelsLoaded - loads, c.loadsAfter);
        EXPECT_EQ(llama->modelsFreed - frees, c.freesAfter);
    }
}

TEST_F(QwenRuntimeLife, ShutdownStopsTheReplyInProgressFreesTheModelAndReturns) {
    std::promise<void> writing;
    QwenLocalLLM& backEnd = *qwen;
    // Runs on the runtime's thread and holds it after the first character, so shutdown surely
    // arrives in mid-reply. hasShutDown() has to turn true before shutdown() waits for that
    // thread, otherwise each would wait for the other. The length test also keeps the promise from
    // being set twice.
    auto waitForShutdown = [&](const std::string& text) {
        if (text.size() != 1) return;
        writing.set_value();
        while (!backEnd.hasShutDown()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    bool finished = false;
    // Starts with a text so that the empty reply checked later must have been delivered by the
    // callback.
    Reply reply = "unset";
    spawn(qwen->generate({{"user", "u"}}, 0, 200, exactly(filler(200, 'a')), waitForShutdown, {}), [&](Reply text) {
        finished = true;
        reply = std::move(text);
    });
    writing.get_future().wait();
    qwen->shutdown();  // on the main thread, while the reply is being written
    EXPECT_EQ(llama->modelsFreed, 1) << "freed before shutdown returned";
    waitFor(finished);
    EXPECT_EQ(reply, std::nullopt);

    EXPECT_EQ(generate({{"user", "u"}}, 4, exactly("ok")), std::nullopt) << "after shutdown every call gives nothing";
    qwen->warmUp("head");
    qwen->shutdown();  // again: harmless
    qwen.reset();
    // Still one load: neither the question nor the warm-up after shutdown brought the model back.
    EXPECT_EQ(llama->modelsLoaded, 1);
}

// The partial-reply callback runs on the thread that shutdown would otherwise wait for, so waiting
// there would never end. One partial out of a possible 50 characters shows that writing stops
// straight after the call.
TEST_F(QwenRuntimeLife, ShutdownFromTheRuntimesOwnThreadDoesNotWaitForItself) {
    QwenLocalLLM& backEnd = *qwen;
    int partials = 0;
    auto shutDownFromHere = [&](const std::string&) {
        ++partials;
        backEnd.shutdown();
    };
    EXPECT_EQ(generate({{"user", "u"}}, 50, exactly(filler(50, 'a')), 0, shutDownFromHere), std::nullopt);
    EXPECT_EQ(partials, 1);
    // Shutdown could not wait for the model to be freed here, so the test does it before reading
    // the count.
    qwen->waitUntilIdle();
    EXPECT_EQ(llama->modelsFreed, 1);
}

}  // namespace
}  // namespace vorstel::testing

#endif  // VORSTEL_HAVE_LLAMA
