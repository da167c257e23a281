#include "language/SemanticInterpreter.h"

#include "language/SemanticQueryCleaning.h"
#include "memory/MemoryFixture.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vorstel::testing {
namespace {

using RequestType = SemanticRequestType;
using Intent = SemanticIntent;

// A sentence embedding that knows the distance of chosen pairs (question, phrase); every other
// pair lies 1.5 apart, which scores nothing.
class DistanceTable final : public SentenceEmbedding {
public:
    std::optional<std::vector<double>> vector(std::string_view) const override { return std::nullopt; }
    std::optional<double> distance(std::string_view a, std::string_view b) const override {
        auto found = distances.find({std::string(a), std::string(b)});
        return found == distances.end() ? 1.5 : found->second;
    }
    std::map<std::pair<std::string, std::string>, double> distances;
};

class SemanticInterpreterTest : public MemoryFixture {
protected:
    SemanticInterpreterTest() { useEmbedding(nullptr); }

    void useEmbedding(std::shared_ptr<const SentenceEmbedding> embedding) {
        vectors = std::make_unique<OnDeviceSemanticVectorEngine>(std::move(embedding));
        interpreter =
            std::make_unique<SemanticInterpreter>(SemanticInterpreter::Dependencies{*memory, *merchants, *vectors});
    }

    SemanticInterpretation read(std::string_view query, std::optional<ConversationContext> context = std::nullopt) {
        return interpreter->interpretSemanticMeaning(query, context);
    }

    std::unique_ptr<NeuralVectorMemoryEngine> merchants = makeMerchants();
    std::unique_ptr<LearningMemoryEngine> memory =
        std::make_unique<LearningMemoryEngine>(LearningMemoryEngine::Dependencies{clock, writer, *merchants});
    std::unique_ptr<OnDeviceSemanticVectorEngine> vectors;
    std::unique_ptr<SemanticInterpreter> interpreter;
};

TEST(SemanticQueryCleaning, DropsFillersAndMendsMisspellings) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"um so can i afford it", "so can i afford it"},
        {"what about last month?", "last month?"},
        {"um can you tell me my cash", "can you tell me my cash"},
        {"UM can you tell me my cash", "can you tell me my cash"},
        {"can you tell me my cash", "my cash"},
        {"invoce,", "invoice"},
        {"who \"owned\" me", "who owed me"},
        {"money i own", "money i owe"},
        {"send the invois now", "send the invoice now"},
        {"cash, please!", "cash, please!"},
        {"it was sort of   pricey\n\tyou know", "it was pricey"},
        {"record that i spent 40 on fuel", "40 on fuel"},
        {"   ", ""},
    };
    for (const auto& [input, cleaned] : cases) EXPECT_EQ(normalizeSemanticQuery(input), cleaned) << input;
}

TEST(SemanticQueryCleaning, FollowUpWhyIsTheWholeQuestion) {
    for (std::string_view yes : {"why", "why?", "why so?", "why is that", "why did it change?"})
        EXPECT_TRUE(isFollowUpWhy(yes)) << yes;
    for (std::string_view no : {"why is rent up", "so why", "why??", ""}) EXPECT_FALSE(isFollowUpWhy(no)) << no;
}

struct Expected {
    std::string_view query;
    RequestType type;
    Intent intent;
    bool needsData = true;
    std::optional<std::string> merchant = std::nullopt;
    std::optional<std::string> period = std::nullopt;
    std::optional<std::string> reply = std::nullopt;
};

TEST_F(SemanticInterpreterTest, ReadsQuestionsByRule) {
    const std::string greeting = "Hey! What do you want to check in the business?";
    const Expected cases[] = {
        {"", RequestType::naturalConversation, Intent::casualGreeting, false, {}, {}, greeting},
        {"  \n", RequestType::naturalConversation, Intent::casualGreeting, false, {}, {}, greeting},
        {"Why?", RequestType::explanation, Intent::explanationQuery},
        {"What about last month?", RequestType::comparison, Intent::followUpComparison, true, {}, "last_month"},
        {"which ones", RequestType::explanation, Intent::explanationQuery},
        {"are we big",
         RequestType::clarificationNeeded,
         Intent::clarification,
         false,
         {},
         {},
         "Do you mean you want to know whether the business is growing, or how large it is based on your recorded "
         "numbers?"},
        {"Should I invest in bitcoin",
         RequestType::outsideScope,
         Intent::outsideScope,
         false,
         {},
         {},
         "I'm designed to answer questions strictly from your recorded Vorstel business data, rather than offering "
         "general stock, investment, or market advice."},
        {"uber costs this month", RequestType::comparison, Intent::merchantHistory, true, "Uber"},
        {"my uber trips", RequestType::businessQuery, Intent::merchantHistory, true, "Uber"},
        {"how are you",
         RequestType::naturalConversation,
         Intent::checkIn,
         false,
         {},
         {},
         "Doing good \U0001F604 What do you want to look at today?"},
        {"hello", RequestType::naturalConversation, Intent::casualGreeting, false, {}, {}, greeting},
        {"thanks heaps", RequestType::naturalConversation, Intent::appreciation, false, {}, {}, "Anytime. \U0001F44D"},
        {"how am i doing this month", RequestType::businessQuery, Intent::cashTightDiagnostics},
        {"who owes me", RequestType::businessQuery, Intent::moneyOwed},
        {"what's coming up", RequestType::businessQuery, Intent::upcomingObligations, true, {}, "near_future"},
        {"any suggestions", RequestType::attentionOrSuggestion, Intent::attentionOrSuggestions},
        {"where did most of it go", RequestType::businessQuery, Intent::spendingBreakdown, true, {}, "this_month"},
        {"can i buy a laptop", RequestType::businessQuery, Intent::safeToSpend},
        {"gst owing soon", RequestType::businessQuery, Intent::moneyOwed},
        {"how much gst", RequestType::businessQuery, Intent::taxSummary},
        {"monthly snapshot", RequestType::businessQuery, Intent::monthlySummary, true, {}, "this_month"},
        {"asdf", RequestType::businessQuery, Intent::cashTightDiagnostics},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.query);
        const auto result = read(c.query);
        EXPECT_EQ(result.requestType, c.type);
        EXPECT_EQ(result.intent, c.intent);
        EXPECT_EQ(result.needsData, c.needsData);
        EXPECT_EQ(result.targetMerchant, c.merchant);
        EXPECT_EQ(result.targetPeriod, c.period);
        EXPECT_EQ(result.conversationalResponse, c.reply);
        EXPECT_EQ(result.confidence, 0.95);
        EXPECT_EQ(result.targetCategory, std::nullopt);
        EXPECT_EQ(result.targetContact, std::nullopt);
    }
}

TEST_F(SemanticInterpreterTest, FollowUpsCarryTheLastQuestionsTargets) {
    ConversationContext context;
    context.lastCategory = "Rent";
    context.lastMerchant = "Landlord Co";
    context.lastPeriod = "this_month";

    const auto why = read("Why?", context);
    EXPECT_EQ(why.requestType, RequestType::explanation);
    EXPECT_EQ(why.targetCategory, "Rent");
    EXPECT_EQ(why.targetMerchant, "Landlord Co");
    EXPECT_EQ(why.targetPeriod, "this_month");

    const auto before = read("and before that?", context);
    EXPECT_EQ(before.intent, Intent::followUpComparison);
    EXPECT_EQ(before.targetCategory, "Rent");
    EXPECT_EQ(before.targetPeriod, "last_month") << "a comparison looks at last month, not the carried period";

    const auto which = read("show me those", context);
    EXPECT_EQ(which.targetCategory, "Rent");
    EXPECT_EQ(which.targetPeriod, std::nullopt);
}

TEST_F(SemanticInterpreterTest, AnInvoiceRequestOffersToPrepareItAndSaysNothingWasDone) {
    const auto withAmount = read("make an invoice for acme for $450");
    EXPECT_EQ(withAmount.requestType, RequestType::prepareAction);
    EXPECT_EQ(withAmount.intent, Intent::prepareInvoice);
    EXPECT_FALSE(withAmount.needsData);
    EXPECT_EQ(withAmount.targetContact, "Acme");
    EXPECT_EQ(withAmount.targetAmount, 450);
    EXPECT_EQ(withAmount.conversationalResponse, "I can prepare that invoice for Acme. Let's review the details.");

    const auto noContact = read("send an invoice to my new client");
    EXPECT_EQ(noContact.targetContact, "Customer");
    EXPECT_EQ(noContact.targetAmount, std::nullopt);
    EXPECT_EQ(noContact.conversationalResponse, "I can prepare that invoice for Customer. Let's review the details.");

    EXPECT_EQ(read("draft an invoice for sarah of 0").targetAmount, std::nullopt) << "no amount above 0";
    EXPECT_EQ(read("draft an invoice for sarah of 0").targetContact, "Sarah");
    EXPECT_EQ(read("create invoice 99999999999999999999999 for jones").targetAmount, 1e23);
}

TEST_F(SemanticInterpreterTest, MerchantsComeFromTheFixedListInOrderThenFromTheMemory) {
    EXPECT_EQ(interpreter->detectMerchantInQuery("github bill"), "Github");
    EXPECT_EQ(interpreter->detectMerchantInQuery("slack and adobe"), "Adobe") << "list order, not text order";
    EXPECT_EQ(interpreter->detectMerchantInQuery("what's my current cash"), std::nullopt);

    merchants->learn("Harbour Bakery", "Meals", true, std::nullopt);
    merchants->learn("rent", "Rent", true, std::nullopt);
    EXPECT_EQ(interpreter->detectMerchantInQuery("harbour bakery spend"), "Harbour Bakery");
    EXPECT_EQ(interpreter->detectMerchantInQuery("what's my current cash"), std::nullopt)
        << "a learnt merchant inside another word is no match";
    EXPECT_EQ(read("harbour bakery price rise").intent, Intent::merchantHistory);
}

TEST_F(SemanticInterpreterTest, CategoriesComeFromTheActiveListAsStoredAndWholeWords) {
    memory->addCustomCategory("Rent", TransactionType::expense);
    memory->addCustomCategory("office supplies", TransactionType::expense);
    memory->addCustomCategory("office supplies", TransactionType::expense);

    EXPECT_EQ(interpreter->detectCategoryInQuery("what did office supplies cost"), "Office Supplies");
    EXPECT_EQ(interpreter->detectCategoryInQuery("rent this month"), "Rent");
    EXPECT_EQ(interpreter->detectCategoryInQuery("what's my current cash"), std::nullopt);

    const auto compared = read("is rent higher");
    EXPECT_EQ(compared.requestType, RequestType::comparison);
    EXPECT_EQ(compared.intent, Intent::categorySpend);
    EXPECT_EQ(compared.targetCategory, "Rent");
    EXPECT_EQ(compared.targetPeriod, "last_month");
    EXPECT_EQ(read("rent so far").targetPeriod, "this_month");
}

TEST_F(SemanticInterpreterTest, OnlyRealCategoriesAreNamed) {
    // No category used yet: the list is the placeholder "Expenses" and "Other".
    EXPECT_EQ(interpreter->detectCategoryInQuery("my expenses this month"), std::nullopt);
    EXPECT_EQ(interpreter->detectCategoryInQuery("another question"), std::nullopt);
    EXPECT_EQ(interpreter->detectCategoryInQuery("my mother paid"), std::nullopt);
    EXPECT_EQ(interpreter->detectCategoryInQuery("other spending"), "Other");

    memory->addCustomCategory("Expenses", TransactionType::expense);
    EXPECT_EQ(interpreter->detectCategoryInQuery("my expenses this month"), "Expenses")
        << "a category the person uses by that name is a category";

    const std::pair<std::string_view, std::string_view> clusters[] = {
        {"how much on coffee", "Meals"}, {"taxi rides", "Travel"},       {"printer paper", "Supplies"},
        {"chatgpt plan", "Software"},    {"vercel hosting", "Software"}, {"zoom plan", "Software"},
    };
    for (const auto& [question, category] : clusters)
        EXPECT_EQ(interpreter->detectCategoryInQuery(question), std::string(category)) << question;
    EXPECT_EQ(read("how much on coffee").targetCategory, "Meals");
}

TEST_F(SemanticInterpreterTest, IntentVectorsDecideBeforeTheKeywordRules) {
    auto embedding = std::make_shared<DistanceTable>();
    embedding->distances[{"hello there friend", "hello there"}] = 0.3;
    embedding->distances[{"who is behind on paying", "who owes me money"}] = 0.6;
    embedding->distances[{"how is this month shaping up", "how is this month looking"}] = 0.0;
    useEmbedding(embedding);

    const auto greeting = read("hello there friend");
    EXPECT_EQ(greeting.intent, Intent::casualGreeting);
    EXPECT_EQ(greeting.conversationalResponse, "Hey! What do you want to check in the business?");
    EXPECT_DOUBLE_EQ(greeting.confidence, 0.8);

    const auto owed = read("who is behind on paying");
    EXPECT_EQ(owed.intent, Intent::moneyOwed);
    EXPECT_DOUBLE_EQ(owed.confidence, 0.6);

    const auto month = read("how is this month shaping up");
    EXPECT_EQ(month.intent, Intent::monthlySummary) << "the vectors' month summary goes on to the keyword rules";
    EXPECT_EQ(month.confidence, 0.95);
}

TEST_F(SemanticInterpreterTest, OutsideTextOfEveryShapeGetsADefinedReading) {
    ConversationContext full;
    full.lastRequestType = RequestType::comparison;
    full.lastIntent = Intent::prepareRecurring;
    full.lastCategory = "Rent";
    full.lastMerchant = "Uber";
    full.lastContact = "Acme";
    full.lastPeriod = "last_month";
    full.lastMetric = "expenses";
    full.lastQueryResultType = "list";
    full.pendingTool = PendingToolCall({ToolName::addTransaction, {}}, PendingQuestion::argument, "amount", 5);
    full.scenario = StructuredToolCall(ToolName::simulateScenario, {{"hypotheticalExpense", "1"}});
    full.lastResultID = Uuid::random();
    full.topic = "car";
    full.turnsSinceTopic = 3;
    full.openQuestionText = "How much?";
    full.recentTurns = {"you: hi", "vorstel: hello"};
    full.earlierDigest = "earlier";

    std::string huge;
    for (int i = 0; i < 1250; ++i) huge += "um what ";
    const std::pair<std::string, Intent> cases[] = {
        {" \t\n\u00A0 ", Intent::casualGreeting},
        {"\U0001F600\U0001F44D", Intent::cashTightDiagnostics},
        {huge, Intent::cashTightDiagnostics},
        {"who owes \xff\xfe me", Intent::moneyOwed},
        {std::string("why\0?", 5), Intent::cashTightDiagnostics},
    };
    for (const auto& [query, intent] : cases) {
        for (const auto& context : {std::optional<ConversationContext>(), std::optional(full)}) {
            const auto result = read(query, context);
            EXPECT_EQ(result.intent, intent) << query.substr(0, 40);
            EXPECT_EQ(result.confidence, 0.95);
        }
    }
    EXPECT_EQ(huge.size(), 10000u);
    EXPECT_EQ(read("Why?", full).targetMerchant, "Uber");
}

TEST(OnDeviceSemanticVectorEngine, ScoresTheClosestIntent) {
    auto embedding = std::make_shared<DistanceTable>();
    embedding->distances[{"who owes me money", "who owes me money"}] = 0;
    embedding->distances[{"at the edge", "upcoming payments"}] = 0.9;
    embedding->distances[{"just short", "upcoming payments"}] = 0.915;  // 0.39
    embedding->distances[{"tied", "how am i doing this month"}] = 0.3;
    embedding->distances[{"tied", "how are we doing financially"}] = 0.3;
    embedding->distances[{"unplaceable", "hello there"}] = -0.1;  // no real distance is negative: capped at 1
    const OnDeviceSemanticVectorEngine engine(embedding);
    using C = OnDeviceSemanticVectorEngine::Classification;

    EXPECT_EQ(engine.classify("who owes me money"), (C{Intent::moneyOwed, 1}));
    EXPECT_EQ(engine.classify("at the edge"), (C{Intent::upcomingObligations, 0.4})) << "exactly 0.4 counts";
    EXPECT_EQ(engine.classify("just short"), std::nullopt);
    EXPECT_EQ(engine.classify("tied"), (C{Intent::monthlySummary, 0.8})) << "the earlier intent wins a tie";
    EXPECT_EQ(engine.classify("nothing near"), std::nullopt);
    EXPECT_EQ(OnDeviceSemanticVectorEngine(nullptr).classify("who owes me money"), std::nullopt);
}

TEST(SentenceEmbedding, DistanceIsOneMinusTheCosineOfTheVectors) {
    class Vectors final : public SentenceEmbedding {
    public:
        std::optional<std::vector<double>> vector(std::string_view text) const override {
            if (text == "up") return std::vector<double>{0, 2};
            if (text == "down") return std::vector<double>{0, -1};
            if (text == "right") return std::vector<double>{3, 0};
            if (text == "zero") return std::vector<double>{0, 0};
            return std::nullopt;
        }
    } embedding;
    EXPECT_EQ(embedding.distance("up", "up"), 0);
    EXPECT_EQ(embedding.distance("up", "right"), 1);
    EXPECT_EQ(embedding.distance("up", "down"), 2);
    EXPECT_EQ(embedding.distance("up", "zero"), std::nullopt);
    EXPECT_EQ(embedding.distance("up", "unknown"), std::nullopt);
}

}  // namespace
}  // namespace vorstel::testing
