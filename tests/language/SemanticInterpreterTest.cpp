/*
 * Checks how the text of a question becomes a request type, an intent and targets, from the
 * cleaning of its words to the finished reading. Questions go through read() to a
 * SemanticInterpreter built over a merchant memory, a category memory and a vector engine. The
 * fixture starts without an embedding, so the keyword rules decide; useEmbedding() swaps in
 * PhraseSpace, whose cosines the tests choose, and the vectors are then asked first. The
 * confidence shows which path answered: 0.95 from the rules, the phrase's score from the vectors.
 * The last tests exercise the vector engine and the cosine distance without an interpreter.
 */
#include "language/SemanticInterpreter.h"

#include "language/SemanticQueryCleaning.h"
#include "memory/MemoryFixture.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

using RequestType = SemanticRequestType;
using Intent = SemanticIntent;

// A sentence embedding in which every example phrase lies on an axis of its own and a question
// placed with place() has the given cosines with the given phrases and none with the others. Any
// other text has no vector.
class PhraseSpace final : public SentenceEmbedding {
public:
    // The map's size before an insertion is the new phrase's index, so the axes run from 0 without
    // gaps. A phrase listed twice keeps its first axis, because emplace() then inserts nothing and
    // the size stays put.
    PhraseSpace() {
        for (const auto& intent : OnDeviceSemanticVectorEngine::intentAnchors())
            for (std::string_view phrase : intent.anchors) axes_.emplace(std::string(phrase), axes_.size());
    }
    void place(std::string question, const std::vector<std::pair<std::string_view, double>>& cosines) {
        // One slot more than there are phrases: the last axis belongs to no phrase and takes up
        // the length that the given cosines leave over.
        std::vector<double> vector(axes_.size() + 1, 0.0);
        double rest = 1;
        for (const auto& [phrase, cosine] : cosines) {
            // at() throws for text that is not an example phrase, so a mistyped phrase in a test
            // fails loudly and is not taken as a cosine of 0.
            vector[axes_.at(std::string(phrase))] = cosine;
            rest -= cosine * cosine;
        }
        // Brings the vector to length 1, so its dot product with a phrase's axis is the cosine
        // itself. Cosines of 0.6 and 0.7 leave 1 - 0.36 - 0.49 = 0.15, and the last entry becomes
        // its root, about 0.387. fmax keeps a rounding error just below 0 from becoming NaN. The
        // squares of the given cosines must not add up to more than 1, or the vector grows too
        // long and the real cosines come out smaller than asked.
        vector.back() = std::sqrt(std::fmax(rest, 0.0));
        questions_[std::move(question)] = std::move(vector);
    }
    // Matches the text exactly, capitals and spaces included, and looks among the phrases first,
    // so a question placed under a phrase's own words would never be returned.
    std::optional<std::vector<double>> vector(std::string_view text) const override {
        if (auto axis = axes_.find(std::string(text)); axis != axes_.end()) {
            std::vector<double> vector(axes_.size() + 1, 0.0);
            vector[axis->second] = 1;
            return vector;
        }
        if (auto question = questions_.find(std::string(text)); question != questions_.end()) return question->second;
        return std::nullopt;
    }

private:
    std::map<std::string, std::size_t> axes_;
    std::map<std::string, std::vector<double>> questions_;
};

// The cosine at which a phrase scores `score`.
double cosineScoring(double score) { return 1 - OnDeviceSemanticVectorEngine::distanceScale * (1 - score); }

class SemanticInterpreterTest : public MemoryFixture {
protected:
    // The body runs after the member initializers, so memory and merchants already exist when the
    // first interpreter is built over them.
    SemanticInterpreterTest() { useEmbedding(nullptr); }

    // Replaces the engine and then the interpreter, in that order: the interpreter is built from
    // *vectors, and the assignment destroys the engine that the previous one was given. What a
    // test has taught memory and merchants survives the swap.
    void useEmbedding(std::shared_ptr<const SentenceEmbedding> embedding) {
        vectors = std::make_unique<OnDeviceSemanticVectorEngine>(std::move(embedding));
        interpreter =
            std::make_unique<SemanticInterpreter>(SemanticInterpreter::Dependencies{*memory, *merchants, *vectors});
    }

    SemanticInterpretation read(std::string_view query, std::optional<ConversationContext> context = std::nullopt) {
        return interpreter->interpretSemanticMeaning(query, context);
    }

    // The order of these members matters. memory's initializer dereferences merchants, so
    // merchants must be declared first, and members are destroyed from the bottom up, so the
    // interpreter goes before the objects it was built over.
    std::unique_ptr<NeuralVectorMemoryEngine> merchants = makeMerchants();
    std::unique_ptr<LearningMemoryEngine> memory =
        std::make_unique<LearningMemoryEngine>(LearningMemoryEngine::Dependencies{clock, writer, *merchants});
    std::unique_ptr<OnDeviceSemanticVectorEngine> vectors;
    std::unique_ptr<SemanticInterpreter> interpreter;
};

// Cleaning is not repeated until nothing changes: "um can you tell me my cash" loses just its
// "um", although "can you tell me my cash" by itself is cut to "my cash". Punctuation on a mended
// word goes with the misspelling ("invoce," gives "invoice"), while words left as they are keep
// theirs, as in "cash, please!".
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

// The match covers the whole text. "why is rent up" brings a subject of its own and "so why" has a
// word in front, so neither counts, and one question mark is accepted where two are not.
TEST(SemanticQueryCleaning, FollowUpWhyIsTheWholeQuestion) {
    for (std::string_view yes : {"why", "why?", "why so?", "why is that", "why did it change?"})
        EXPECT_TRUE(isFollowUpWhy(yes)) << yes;
    for (std::string_view no : {"why is rent up", "so why", "why??", ""}) EXPECT_FALSE(isFollowUpWhy(no)) << no;
}

// A row states what differs from the defaults. The optional targets are compared even when left
// out, so a row without a merchant or period also asserts that none was found.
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
    // Blank text, a plain greeting and text of white space share this one reply.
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
    // Several rows depend on which rule is tried first. "gst owing soon" is about money owed
    // although "how much gst" is about tax, and "uber costs this month" is a merchant comparison
    // whose period stays empty despite the words "this month". Text that fits no rule, such as
    // "asdf", ends in cashTightDiagnostics and still needs data.
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.query);
        const auto result = read(c.query);
        EXPECT_EQ(result.requestType, c.type);
        EXPECT_EQ(result.intent, c.intent);
        EXPECT_EQ(result.needsData, c.needsData);
        EXPECT_EQ(result.targetMerchant, c.merchant);
        EXPECT_EQ(result.targetPeriod, c.period);
        EXPECT_EQ(result.conversationalResponse, c.reply);
        // The rules report this fixed number whatever they matched, so exact comparison is right
        // here.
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

    // A bare "why" names nothing itself, so its category, merchant and period come from the
    // previous question.
    const auto why = read("Why?", context);
    EXPECT_EQ(why.requestType, RequestType::explanation);
    EXPECT_EQ(why.targetCategory, "Rent");
    EXPECT_EQ(why.targetMerchant, "Landlord Co");
    EXPECT_EQ(why.targetPeriod, "this_month");

    const auto before = read("and before that?", context);
    EXPECT_EQ(before.intent, Intent::followUpComparison);
    EXPECT_EQ(before.targetCategory, "Rent");
    EXPECT_EQ(before.targetPeriod, "last_month") << "a comparison looks at last month, not the carried period";

    // Asking for the items behind an answer carries the category but drops the period, unlike
    // "why", which keeps both.
    const auto which = read("show me those", context);
    EXPECT_EQ(which.targetCategory, "Rent");
    EXPECT_EQ(which.targetPeriod, std::nullopt);
}

TEST_F(SemanticInterpreterTest, AnInvoiceRequestOffersToPrepareItAndSaysNothingWasDone) {
    // The contact is found in lower case and comes back capitalised, both in the target and inside
    // the reply. needsData is false because the answer is an offer that quotes no figures from the
    // books.
    const auto withAmount = read("make an invoice for acme for $450");
    EXPECT_EQ(withAmount.requestType, RequestType::prepareAction);
    EXPECT_EQ(withAmount.intent, Intent::prepareInvoice);
    EXPECT_FALSE(withAmount.needsData);
    EXPECT_EQ(withAmount.targetContact, "Acme");
    EXPECT_EQ(withAmount.targetAmount, 450);
    EXPECT_EQ(withAmount.conversationalResponse, "I can prepare that invoice for Acme. Let's review the details.");

    // With no name to be found, the word "Customer" fills both the target and the reply, so the
    // sentence still reads properly.
    const auto noContact = read("send an invoice to my new client");
    EXPECT_EQ(noContact.targetContact, "Customer");
    EXPECT_EQ(noContact.targetAmount, std::nullopt);
    EXPECT_EQ(noContact.conversationalResponse, "I can prepare that invoice for Customer. Let's review the details.");

    EXPECT_EQ(read("draft an invoice for sarah of 0").targetAmount, std::nullopt) << "no amount above 0";
    EXPECT_EQ(read("draft an invoice for sarah of 0").targetContact, "Sarah");
    // This row of nines is too long for a 64-bit integer, so the amount has to be read as a
    // floating-point number. It rounds to the same double as the literal 1e23, which is why exact
    // comparison holds.
    EXPECT_EQ(read("create invoice 99999999999999999999999 for jones").targetAmount, 1e23);
}

TEST_F(SemanticInterpreterTest, MerchantsComeFromTheFixedListInOrderThenFromTheMemory) {
    EXPECT_EQ(interpreter->detectMerchantInQuery("github bill"), "Github");
    EXPECT_EQ(interpreter->detectMerchantInQuery("slack and adobe"), "Adobe") << "list order, not text order";
    // Asked before anything is learnt, as a baseline for the same question below, once "rent" is a
    // known merchant and sits inside "current".
    EXPECT_EQ(interpreter->detectMerchantInQuery("what's my current cash"), std::nullopt);

    // Both names are outside the fixed list, so a match on them can come from the memory alone.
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
    // Adding the same category twice must leave detection as it was. The name is stored from
    // lower-case text and comes back as "Office Supplies".
    memory->addCustomCategory("office supplies", TransactionType::expense);

    EXPECT_EQ(interpreter->detectCategoryInQuery("what did office supplies cost"), "Office Supplies");
    EXPECT_EQ(interpreter->detectCategoryInQuery("rent this month"), "Rent");
    EXPECT_EQ(interpreter->detectCategoryInQuery("what's my current cash"), std::nullopt);

    // "higher" makes this a comparison, and as the question names no period the reading supplies
    // last_month. "so far" below gives this_month instead.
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
    // "another" and "mother" both contain "other", so a plain substring search would name the
    // category "Other" here. Said as a word of its own, as in "other spending", it does count.
    EXPECT_EQ(interpreter->detectCategoryInQuery("another question"), std::nullopt);
    EXPECT_EQ(interpreter->detectCategoryInQuery("my mother paid"), std::nullopt);
    EXPECT_EQ(interpreter->detectCategoryInQuery("other spending"), "Other");

    memory->addCustomCategory("Expenses", TransactionType::expense);
    EXPECT_EQ(interpreter->detectCategoryInQuery("my expenses this month"), "Expenses")
        << "a category the person uses by that name is a category";

    // Everyday words lead to a category even though none of these categories has been added to the
    // memory. The last check puts one of them through the full reading as well.
    const std::pair<std::string_view, std::string_view> clusters[] = {
        {"how much on coffee", "Meals"}, {"taxi rides", "Travel"},       {"printer paper", "Supplies"},
        {"chatgpt plan", "Software"},    {"vercel hosting", "Software"}, {"zoom plan", "Software"},
    };
    for (const auto& [question, category] : clusters)
        EXPECT_EQ(interpreter->detectCategoryInQuery(question), std::string(category)) << question;
    EXPECT_EQ(read("how much on coffee").targetCategory, "Meals");
}

TEST_F(SemanticInterpreterTest, IntentVectorsDecideBeforeTheKeywordRules) {
    // PhraseSpace finds a question by its exact text, so the questions below are written just as
    // the engine will be asked for them. One that cleaning altered would have no vector and would
    // drop to the keyword rules.
    auto embedding = std::make_shared<PhraseSpace>();
    embedding->place("hello there friend", {{"hello there", cosineScoring(0.8)}});
    embedding->place("who is behind on paying", {{"who owes me money", cosineScoring(0.6)}});
    embedding->place("how is this month shaping up", {{"how is this month looking", 1.0}});
    useEmbedding(embedding);

    const auto greeting = read("hello there friend");
    EXPECT_EQ(greeting.intent, Intent::casualGreeting);
    EXPECT_EQ(greeting.conversationalResponse, "Hey! What do you want to check in the business?");
    // The vector's own score is passed on as the confidence. It has been through cosineScoring()
    // and back, hence the comparison that allows for rounding.
    EXPECT_DOUBLE_EQ(greeting.confidence, 0.8);

    const auto owed = read("who is behind on paying");
    EXPECT_EQ(owed.intent, Intent::moneyOwed);
    EXPECT_DOUBLE_EQ(owed.confidence, 0.6);

    // The vectors match this with a cosine of 1, so a decision by them would show a confidence of
    // 1. The 0.95 below proves that the keyword rules gave the answer.
    const auto month = read("how is this month shaping up");
    EXPECT_EQ(month.intent, Intent::monthlySummary) << "the vectors' month summary goes on to the keyword rules";
    EXPECT_EQ(month.confidence, 0.95);
}

TEST_F(SemanticInterpreterTest, OutsideTextOfEveryShapeGetsADefinedReading) {
    // Nearly every kind of leftover a conversation can hold is filled in, so that a question which
    // is no follow-up is seen to be read the same with it as without it.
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
    // Eight characters 1250 times make the 10,000 checked below. With the fillers gone, what
    // remains is a long run of "what", which fits no rule.
    for (int i = 0; i < 1250; ++i) huge += "um what ";
    const std::pair<std::string, Intent> cases[] = {
        {" \t\n\u00A0 ", Intent::casualGreeting},
        {"\U0001F600\U0001F44D", Intent::cashTightDiagnostics},
        {huge, Intent::cashTightDiagnostics},
        {"who owes \xff\xfe me", Intent::moneyOwed},
        {std::string("why\0?", 5), Intent::cashTightDiagnostics},
    };
    // The explicit length of 5 in the last case keeps the zero byte inside the string. Without it
    // the text would end at "why" and be read as a follow-up. The stray bytes in "who owes" are
    // not valid UTF-8, yet the words around them still decide.
    for (const auto& [query, intent] : cases) {
        for (const auto& context : {std::optional<ConversationContext>(), std::optional(full)}) {
            const auto result = read(query, context);
            EXPECT_EQ(result.intent, intent) << query.substr(0, 40);
            EXPECT_EQ(result.confidence, 0.95);
        }
    }
    EXPECT_EQ(huge.size(), 10000u);
    // The same context does reach a real follow-up, so the loop above did not pass merely because
    // the context was ignored.
    EXPECT_EQ(read("Why?", full).targetMerchant, "Uber");
}

TEST(OnDeviceSemanticVectorEngine, ScoresTheClosestIntent) {
    constexpr double threshold = OnDeviceSemanticVectorEngine::minimumScore;
    auto embedding = std::make_shared<PhraseSpace>();
    // These two questions sit on either side of the limit: a score equal to minimumScore is
    // accepted, and one 0.01 lower gives no intent.
    embedding->place("at the edge", {{"upcoming payments", cosineScoring(threshold)}});
    embedding->place("just short", {{"upcoming payments", cosineScoring(threshold - 0.01)}});
    // Equal cosines make equal scores, so the order of the intents has to settle it. The squares
    // add up to 0.98, which leaves room for both in one vector of length 1.
    embedding->place("tied", {{"how am i doing this month", 0.7}, {"how are we doing financially", 0.7}});
    embedding->place("closer to the second", {{"how am i doing this month", 0.6}, {"who owes me money", 0.7}});
    embedding->place("opposite", {{"hello there", -1.0}});
    const OnDeviceSemanticVectorEngine engine(embedding);
    using C = OnDeviceSemanticVectorEngine::Classification;

    EXPECT_EQ(engine.classify("who owes me money"), (C{Intent::moneyOwed, 1})) << "a verbatim phrase scores 1";
    // PhraseSpace tells capitals apart, so this passes only if the engine looks up the text
    // without lowering its case first.
    EXPECT_EQ(engine.classify("can I afford this purchase"), (C{Intent::safeToSpend, 1})) << "capital I as written";
    EXPECT_EQ(engine.classify("at the edge"), (C{Intent::upcomingObligations, threshold})) << "the threshold counts";
    EXPECT_EQ(engine.classify("just short"), std::nullopt);
    const auto tied = engine.classify("tied");
    ASSERT_TRUE(tied);
    EXPECT_EQ(tied->intent, Intent::monthlySummary) << "the earlier intent wins a tie";
    // A cosine of 0.7 is a distance of 0.3, and the score is 1 less that distance divided by
    // distanceScale.
    EXPECT_NEAR(tied->confidence, 1 - 0.3 / OnDeviceSemanticVectorEngine::distanceScale, 1e-9);
    EXPECT_EQ(engine.classify("closer to the second")->intent, Intent::moneyOwed);
    EXPECT_EQ(engine.classify("opposite"), std::nullopt) << "an opposite vector scores 0, not below";
    EXPECT_EQ(engine.classify("no vector at all"), std::nullopt);
    // An engine without an embedding is allowed and classifies nothing, which is the state the
    // interpreter fixture starts in.
    EXPECT_EQ(OnDeviceSemanticVectorEngine(nullptr).classify("who owes me money"), std::nullopt);
}

TEST(OnDeviceSemanticVectorEngine, TakesAnotherEmbeddingWithItsPhrasesVectors) {
    auto embedding = std::make_shared<PhraseSpace>();
    OnDeviceSemanticVectorEngine engine(nullptr);
    EXPECT_EQ(engine.classify("hello there"), std::nullopt);
    // The phrase vectors are made from the same embedding that will place the questions. Cosines
    // between vectors of two different embeddings would mean nothing, so the two must be replaced
    // together.
    engine.use(embedding, OnDeviceSemanticVectorEngine::anchorVectors(*embedding));
    EXPECT_EQ(engine.classify("hello there")->intent, Intent::casualGreeting);
    engine.use(nullptr, {});
    EXPECT_EQ(engine.classify("hello there"), std::nullopt) << "a removed model file decides nothing";
}

TEST(SentenceEmbedding, DistanceIsOneMinusTheCosineOfTheVectors) {
    // Overrides vector() alone, so the distances below are worked out by the base class. The
    // lengths 2, 1 and 3 differ on purpose: without dividing by them, "up" against itself would
    // give 1 - 4 = -3 instead of 0.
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
    // A zero vector has no direction and would mean dividing by 0, so there is no distance, just
    // as for text without a vector.
    EXPECT_EQ(embedding.distance("up", "zero"), std::nullopt);
    EXPECT_EQ(embedding.distance("up", "unknown"), std::nullopt);
}

}  // namespace
}  // namespace vorstel::testing
