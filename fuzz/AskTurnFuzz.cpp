// Fuzz target for one whole assistant turn in the rule tier: what a person types goes through the
// ask engine (reading, the turns it answers itself, the router, the grounded writer) over small
// books, twice in one conversation so the second turn reads the state the first one left. The
// input holds the two questions, separated by 0x1E.
//
// What must hold: every turn ends within one drain of the main queue with a reply; the books keep
// their transactions; the stage hooks are cleared; every saved turn line is valid UTF-8 and at most
// twelve are kept; a reply's snapshot is one the conversation holds.
#include "FuzzSupport.h"
#include "support/LearntMemory.h"

#include "ask/AskVorstelEngine.h"
#include "ask/RuleBasedAssistant.h"
#include "kit/Text.h"
#include "ledger/AccountingDatabase.h"
#include "llm/LocalModelBackend.h"
#include "memory/ConversationStore.h"
#include "platform/SerialQueue.h"
#include "store/AccountingStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace vorstel;

// The agent loop is never asked in the rule tier.
class NoAgent final : public TurnAgent {
public:
    bool hooked = false;
    bool isAwaitingReply() const override { return false; }
    void setHooks(AgentLoop::Hook onActivity, AgentLoop::Hook onWriting) override {
        hooked = static_cast<bool>(onActivity) || static_cast<bool>(onWriting);
    }
    Task<AgentLoop::Outcome> respond(std::string, std::vector<std::string>, std::stop_token) override {
        fuzzing::fail("the agent loop was asked in the rule tier");
    }
    Task<std::optional<AgentLoop::Outcome>> afterDecision(LedgerMutationProposal, bool, std::stop_token) override {
        fuzzing::fail("the agent loop was asked in the rule tier");
    }
};

class Books : public testing::LearntMemory {
public:
    Books()
        : LearntMemory(Date::fromReferenceSeconds(800'000'000)),  // 2026-05-09
          database_(AccountingDatabase::makeInMemory(std::make_shared<FakeClock>(clock.now())).value()),
          store_(AccountingStore::Services{.database = database_,
                                           .settings = booksSettings_,
                                           .clock = clock,
                                           .calendar = Calendar::utc(),
                                           .mainQueue = queue,
                                           .saveQueue = saveQueue_},
                 false) {
        const double day = 86'400;
        add("Invoice 12 paid", 4200, TransactionType::income, "Sales", -3 * day);
        add("Rent", 1800, TransactionType::expense, "Rent", -5 * day);
        add("Servo", 88.1, TransactionType::expense, "Fuel", -35 * day);
    }

    // Two questions in a new conversation.
    void converse(std::string_view first, std::string_view second) {
        ConversationStore conversations(ConversationStore::Services{.clock = clock,
                                                                    .mainQueue = conversationQueue_,
                                                                    .folder = std::nullopt,
                                                                    .resetAgentLoop = [] {}});
        for (std::string_view question : {first, second}) {
            AskVorstelEngine engine(AskVorstelEngine::Services{.store = store_,
                                                               .conversations = conversations,
                                                               .language = language_,
                                                               .router = assistant_.router(),
                                                               .agent = agent_,
                                                               .mainQueue = queue,
                                                               .auditLog = database_});
            std::optional<AskVorstelMessage> reply;
            spawn(engine.evaluateSemanticGroundedQuery(std::string(question)),
                  [&](AskVorstelMessage message) { reply = std::move(message); });
            queue.runPending();
            if (!reply) fuzzing::fail("a turn did not end within one drain");
            if (engine.onStage || agent_.hooked) fuzzing::fail("a hook outlived the turn");
            const ConversationContext& context = conversations.context();
            if (context.recentTurns.size() > AskVorstelEngine::kRecentTurnLimit) fuzzing::fail("too many turn lines");
            for (const auto& line : context.recentTurns)
                if (!text::isValidUtf8(line)) fuzzing::fail("a turn line that is not UTF-8");
            if (reply->snapshot && !conversations.result(reply->snapshot->id))
                fuzzing::fail("a snapshot the conversation does not hold");
        }
        conversationQueue_.runPending();
    }

    std::size_t transactionCount() const { return store_.transactions().size(); }

private:
    void add(std::string title, double amount, TransactionType type, std::string category, double offset) {
        const Transaction t(Uuid::random(), std::move(title), amount, type, std::move(category),
                            clock.now().addingSeconds(offset));
        if (!store_.addTransaction(t).ok()) fuzzing::fail("the books refused a fixture transaction");
    }

    InMemorySettings booksSettings_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;
    AccountingStore store_;
    ManualMainQueue conversationQueue_;
    UnavailableModelBackend noModel_;
    LanguageService language_{LanguageService::Services{settings, queue, noModel_}};
    RuleBasedAssistant assistant_{RuleBasedAssistant::Services{.language = language_,
                                                               .learning = memory,
                                                               .merchants = merchants,
                                                               .clock = clock,
                                                               .calendar = Calendar::utc(),
                                                               .localeId = "en_US",
                                                               .auditLog = database_,
                                                               .sendsBooksToCloud = {}}};
    NoAgent agent_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzzing::silenceLog(), true);
    (void)quiet;
    static Books books;
    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 2);
    const std::size_t before = books.transactionCount();
    books.converse(parts[0], parts[1]);
    if (books.transactionCount() != before) fuzzing::fail("a turn changed the books");
    return 0;
}
