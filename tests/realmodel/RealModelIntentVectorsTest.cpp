// The intent vectors through a whole chat turn: the session's chat assistant, as the desktop
// session makes it, with the rule-based router (no chat model) holding the real sentence embedding
// (all-MiniLM-L6-v2, which scripts/fetch-test-models.sh converts). The router reads the vectors'
// intent for small talk: a question the keyword rules leave to the general reply gets the reply of
// the intent the vectors find. A figure question is still answered with the figure the books give,
// and a question about something else gets no intent and no figure.

#if VORSTEL_HAVE_LLAMA

#include "RealModelFixture.h"

#include "figures/BookFigures.h"
#include "language/LlamaSentenceEmbedding.h"
#include "language/OnDeviceSemanticVectorEngine.h"
#include "llm/LlamaCppLibrary.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vorstel::testing {
namespace {

inline constexpr const char* kSentenceModelFile = "all-minilm-l6-v2-f16.gguf";

// The real-model fixture's stores and session parts, without its chat model: the router answers.
class RealModelIntentVectors : public RealModelFixture {
protected:
    void SetUp() override {  // in place of the fixture's, which loads the chat model
        const RealModelFolder found = RealModelFolder::find();
        const std::filesystem::path file = found.folder / kSentenceModelFile;
        if (!std::filesystem::is_regular_file(file)) {
            const std::string why = std::string(kSentenceModelFile) + " is not in " + found.folder.string() +
                                    ": run scripts/fetch-test-models.sh (after a build) to fetch and convert it";
            if (found.required) FAIL() << why;
            GTEST_SKIP() << why;
        }
        auto loaded = LlamaSentenceEmbedding::load(
            std::make_shared<LlamaCppLibrary>(LlamaCppLibrary::Options{.threads = 1}), file);
        ASSERT_TRUE(loaded) << loaded.error();
        embedding = loaded.value();

        add("Opening sale", 5000, TransactionType::income, "Sales", daysFromNow(-3));
        add("Office rent", 1200, TransactionType::expense, "Rent", daysFromNow(-2));
        add("Design work", 800, TransactionType::income, "Consulting", daysFromNow(-1));
    }

    // The session's chat assistant over the router as it now is.
    void makeChat() {
        const QuestionRouter& rules = router();  // makes the language service too
        chat = std::make_unique<SessionChatAssistant>(SessionChatAssistant::Services{.store = *store,
                                                                                     .conversations = conversations,
                                                                                     .memory = userMemory,
                                                                                     .language = *service,
                                                                                     .qwen = language.qwen,
                                                                                     .router = rules,
                                                                                     .coordinator = coordinator,
                                                                                     .mainQueue = language.queue,
                                                                                     .clock = *clock,
                                                                                     .calendar = Calendar::utc(),
                                                                                     .auditLog = database});
    }
    void useVectors() {
        useSentenceEmbedding(embedding, OnDeviceSemanticVectorEngine::anchorVectors(*embedding));
        makeChat();
    }

    // One chat turn to its end; every step of it runs on the manual queues.
    AskVorstelMessage ask(const std::string& question) {
        std::optional<AskVorstelMessage> out;
        spawn(chat->ask(question, [](const ChatAssistant::Stage&) {}, {}),
              [&out](AskVorstelMessage reply) { out.emplace(std::move(reply)); });
        for (int round = 0; !out && round < 1000; ++round) {
            language.queue.runPending();
            mainQueue.runPending();
            conversationQueue.runPending();
            clock->advance(0.1);  // the thinking stages' least showing time passes
        }
        EXPECT_TRUE(out) << "the turn never ended: " << question;
        return out.value_or(AskVorstelMessage::answer("(the turn never ended)"));
    }

    // The money figures an answer states.
    std::set<double> figuresIn(const AskVorstelMessage& answer) const { return service->statedAmounts(answer.text); }

    std::shared_ptr<const LlamaSentenceEmbedding> embedding;
};

TEST_F(RealModelIntentVectors, AQuestionOnlyTheVectorsReadGetsTheAnswerOfItsIntent) {
    constexpr const char* kQuestion = "what do you do";
    // The keyword rules alone take it for small talk of no particular kind.
    makeChat();
    EXPECT_EQ(ask(kQuestion).text, "Hey! What do you want to check in your business?");

    useVectors();
    const AskVorstelMessage answer = ask(kQuestion);
    EXPECT_TRUE(answer.text.starts_with("I'm your dedicated in-house business accountant inside Vorstel!"))
        << answer.text;
    EXPECT_FALSE(answer.snapshot) << answer.text;
}

TEST_F(RealModelIntentVectors, WithTheVectorsInUseAFigureQuestionGetsTheBooksFigure) {
    useVectors();
    const BookFigures figures(*store);
    ASSERT_GT(figures.taxReserved(), 0);
    ASSERT_GT(figures.safeToSpend(), 0);
    const std::pair<const char*, double> cases[] = {{"how much tax should i put aside", figures.taxReserved()},
                                                    {"how much can i spend safely", figures.safeToSpend()}};
    for (const auto& [question, figure] : cases) {
        const AskVorstelMessage answer = ask(question);
        EXPECT_TRUE(figuresIn(answer).contains(figure)) << question << ": " << answer.text << "\nlacks " << figure;
    }
}

TEST_F(RealModelIntentVectors, AQuestionAboutSomethingElseGetsNoIntentAndNoFigure) {
    useVectors();
    const AskVorstelMessage answer = ask("what does a koala eat");
    EXPECT_FALSE(answer.snapshot) << answer.text;
    EXPECT_TRUE(figuresIn(answer).empty()) << answer.text;
    EXPECT_FALSE(answer.text.starts_with("I'm your dedicated")) << answer.text;
}

}  // namespace
}  // namespace vorstel::testing

#endif  // VORSTEL_HAVE_LLAMA
