// The agent's model step on the real runtime over the tiny model file: the grammar decides what
// random weights write, so a grammar that allows one call makes the step exact.

#if VORSTEL_HAVE_LLAMA

#include "AgentFixture.h"

#include "agent/AgentModel.h"
#include "llm/LlamaCppLibrary.h"
#include "llm/QwenLocalLLM.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TinyModelFile.h"

#include <cmath>

namespace vorstel::testing {
namespace {

class AgentModelTest : public AgentFixture {
protected:
    AgentModelTest() {
        std::filesystem::create_directories(models);
        EXPECT_TRUE(writeTinyModel(models / "Qwen3.5-4B-Q4_K_M.gguf"));
        MachineFacts machine;
        machine.physicalMemory = [] { return std::uint64_t{8'589'934'592}; };
        machine.environment = [](std::string_view) { return std::optional<std::string>(); };
        QwenLocalLLM::QwenFiles files;
        files.smaller.expectedBytes = 0;  // the tiny file stands in for the 4B file, unchecked
        files.smaller.sha256.clear();
        qwen = std::make_unique<QwenLocalLLM>(QwenLocalLLM::Services{mainQueue, *clock, models, machine, llama, files});
        step = AgentModel::make(*qwen, mainQueue, [this](const std::string& text) {
            partials.push_back(text);
            loop->partial(text);
        });
    }
    ~AgentModelTest() override { qwen->shutdown(); }

    // Runs a task to its end while the runtime works on its own thread.
    template <class T>
    T waitFor(Task<T> task) {
        std::optional<T> out;
        spawn(std::move(task), [&out](T value) { out.emplace(std::move(value)); });
        while (!out) {
            mainQueue.runPending();
            if (out) break;
            if (!mainQueue.waitForPosts(std::chrono::seconds(60))) {
                ADD_FAILURE() << "the model never answered";
                return T{};
            }
        }
        return std::move(*out);
    }

    LogCapture log;
    TempFolder temp{"vorstel-agent-model"};
    std::filesystem::path models = temp.path() / "VorstelModels";
    std::shared_ptr<LlamaCppLibrary> llama = std::make_shared<LlamaCppLibrary>(LlamaCppLibrary::Options{.threads = 1});
    std::unique_ptr<QwenLocalLLM> qwen;
    AgentLoop::ModelFunction step;
    std::vector<std::string> partials;
};

TEST_F(AgentModelTest, OneStepThroughTheModelRunsTheCalledToolAndAnswersWithItsText) {
    const std::string call = callText("getCurrentCash");
    const std::string forced = "root ::= \"" + std::string(R"({\"tool\":\"getCurrentCash\",\"arguments\":{}})") + "\"";
    std::vector<std::string> grammars;
    std::vector<std::vector<LocalModelBackend::Message>> conversations;
    // The tiny vocabulary has one token per byte, so the 9 KB system prompt (some 2,300 tokens for
    // the real model) would not fit its context: the step gets a short stand-in for it.
    AgentLoop::ModelFunction forcing = [this, forced, &grammars, &conversations](
                                           std::vector<LocalModelBackend::Message> messages, std::string grammar) {
        conversations.push_back(messages);
        grammars.push_back(std::move(grammar));
        messages.front().text = "You are Vorstel.";
        return step(std::move(messages), forced);
    };
    textTool("getCurrentCash", "Cash on hand: $1,240.50");

    const auto outcome = waitFor(loop->respond("cash please", {}, forcing));
    EXPECT_EQ(replyOf(outcome), "Cash on hand: $1,240.50");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].tool, "getCurrentCash");
    ASSERT_EQ(grammars.size(), 1u);
    EXPECT_EQ(conversations[0].front().text, loop->systemPrompt());
    EXPECT_TRUE(grammars[0].starts_with("root ::= "));
    ASSERT_FALSE(partials.empty()) << "every partial reply reaches the main queue";
    EXPECT_EQ(partials.back(), call);
}

TEST_F(AgentModelTest, TheGrammarOfTheWholeTableParsesInTheRuntime) {
    const std::string all = StepGrammar::grammar(tools.all());
    const auto reply = waitFor(step({{"system", "s"}, {"user", "cash please"}}, all));
    ASSERT_TRUE(reply.has_value()) << "a grammar the runtime refuses gives nothing";
    EXPECT_TRUE(reply->starts_with("{")) << *reply;
    EXPECT_FALSE(log.contains("grammar did not parse"));

    // The check above can fail: a grammar the runtime refuses is reported and gives nothing.
    const auto refused = waitFor(step({{"user", "cash please"}}, "root ::= (((\n"));
    EXPECT_FALSE(refused.has_value());
    EXPECT_TRUE(log.contains("grammar did not parse"));
}

TEST_F(AgentModelTest, TheGrammarTakesEachArgumentOnceInTheToolsOrder) {
    // The tiny vocabulary has a token per byte (its id is the byte, below "~"), so a reply is fed to
    // the grammar byte by byte and the next byte's token is allowed or not.
    llama->initialiseBackend();
    llama_model* model = llama->loadModel((models / "Qwen3.5-4B-Q4_K_M.gguf").string());
    ASSERT_NE(model, nullptr);
    const llama_vocab* vocab = llama->vocabulary(model);
    const std::string grammar = StepGrammar::grammar({*tools.named("payBill")});  // supplier, amount?, number?
    auto allowsNext = [&](const std::string& written, char next) {
        llama_sampler* sampler = llama->grammarSampler(vocab, grammar);
        for (char byte : written) llama->accept(sampler, static_cast<unsigned char>(byte));
        LlamaCandidate candidate{static_cast<unsigned char>(next), 1.0f, 0.0f};
        llama->apply(sampler, &candidate, 1);
        llama->freeSampler(sampler);
        return std::isfinite(candidate.logit);
    };
    const std::string arguments = R"({"tool":"payBill","arguments":{)";
    struct Case {
        const char* name;
        std::string written;
        char next;
        bool allowed;
    };
    const Case cases[] = {
        {"the first argument", arguments + "\"", 's', true},
        {"a later one first", arguments + "\"", 'a', true},
        {"another after it", arguments + R"("amount":1,")", 'n', true},
        {"the same one again", arguments + R"("amount":1,")", 'a', false},
        {"an earlier one after a later one", arguments + R"("amount":1,")", 's', false},
        {"the end after the last", arguments + R"("supplier":"a","amount":1,"number":2)", '}', true},
        {"nothing after the last", arguments + R"("supplier":"a","amount":1,"number":2)", ',', false},
    };
    for (const Case& c : cases) EXPECT_EQ(allowsNext(c.written, c.next), c.allowed) << c.name;
    llama->freeModel(model);
}

TEST_F(AgentModelTest, AnUnavailableModelGivesNothingAtOnce) {
    std::filesystem::remove_all(models);
    const auto reply = waitFor(step({{"user", "cash please"}}, "root ::= \"x\""));
    EXPECT_FALSE(reply.has_value());
}

}  // namespace
}  // namespace vorstel::testing

#endif  // VORSTEL_HAVE_LLAMA
