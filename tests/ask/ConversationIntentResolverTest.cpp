/*
 * Pins how a typed message is read by rule alone. Phrase tables drive the yes-or-no predicates
 * first, then subject extraction, reference rewriting and reply matching, and finally resolve,
 * which turns a message plus the state of the conversation into one intent. That state is passed
 * in as arguments: an open question, a current scenario and a closing flag. Many rows are near
 * misses of a neighbouring row, so loosening one phrase rule usually shows up as a failure beside
 * it.
 */
#include "ask/ConversationIntentResolver.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

using Resolver = ConversationIntentResolver;

// The message is only a view, so rows must be built from string literals or other text that
// outlives the table.
struct Case {
    std::string_view message;
    bool expected;
};

// Takes a plain function pointer, so only a static predicate with a single string_view parameter
// fits; refersToPreviousAnswer also wants a word set and therefore gets its own loop. EXPECT keeps
// going after a failure, and the streamed message names the failing row.
void expectEach(const std::vector<Case>& cases, bool (*test)(std::string_view)) {
    for (const auto& [message, expected] : cases) EXPECT_EQ(test(message), expected) << message;
}

// "unstoppable" contains "stop" and must still be false, so a match inside a longer word does not
// count.
TEST(ConversationIntentResolver, Stop) {
    expectEach({{"stop", true},
                {"Leave it", true},
                {"unstoppable", false},
                {"never mind", true},
                {"nevermind.", true},
                {"I'm not buying it", true},
                {"how much did I spend", false}},
               &Resolver::saysSomethingMeaningStop);
    // Abandoning the subject is narrower than saying stop: "stop" and "leave it" are true in the
    // table above and false here, while "forget it" and "NEVERMIND" do drop the subject.
    expectEach({{"stop", false}, {"leave it", false}, {"forget it", true}, {"NEVERMIND", true}, {"scrapped", false}},
               &Resolver::abandonsSubject);
}

// A greeting word is not enough by itself: "thanks mate" passes, but one further word, "big",
// turns it into something else. Length does not decide either, as the long request for help with
// the books still passes. Text without any letters, such as "123" or "", is not small talk.
TEST(ConversationIntentResolver, SmallTalk) {
    expectEach({{"thanks mate", true},
                {"  Hey there!  ", true},
                {"thanks mate big invoice", false},
                {"thanks mate big", false},
                {"so I was wondering whether you could tell me, can you help with my books", true},
                {"123", false},
                {"", false},
                {"what can you do", true}},
               &Resolver::isSmallTalk);
}

// The verb alone does not settle it: "can i get a new laptop" asks to spend, "can i get the tax
// summary" does not. Where the phrase stands matters too, since "can i buy it" after a balance
// question is refused.
TEST(ConversationIntentResolver, PermissionToSpend) {
    expectEach({{"can i buy a van", true},
                {"how much can i spend on a van", false},
                {"can i get the tax summary", false},
                {"should i book a table", true},
                {"i want a van", false},
                {"Do we have enough for the lease", true},
                {"can i get a new laptop", true},
                {"can i see the chart", false},
                {"what's my balance, can i buy it", false}},
               &Resolver::asksPermissionToSpend);
    expectEach({{"what if i hire someone", true}, {"can i stretch to it", true}, {"what is my cash", false}},
               &Resolver::isScenarioQuestion);
}

// "where did" counts as a dispute only with a figure or a pointing word that "came from"
// somewhere; "where did you go" has the same opening and is false.
TEST(ConversationIntentResolver, ChallengesAndExplanations) {
    expectEach({{"where did that come from", true},
                {"Where did $400 come from", true},
                {"where did 400 come from", true},
                {"that's wrong", true},
                {"where did you go", false}},
               &Resolver::disputesAFigure);
    // These messages are already lower case because the function receives the text and its word
    // set separately; both must come from the same string. A bare "what" refers back, whereas
    // "what is my cash" is a question of its own.
    const std::pair<std::string_view, bool> explanations[] = {{"why", true},
                                                              {"huh?", true},
                                                              {"are you sure", true},
                                                              {"what", true},
                                                              {"what?? what", true},
                                                              {"explain please", true},
                                                              {"what is my cash", false},
                                                              {"how much is rent", false},
                                                              {"where did this come from", true}};
    for (const auto& [lower, expected] : explanations)
        EXPECT_EQ(Resolver::refersToPreviousAnswer(lower, Resolver::wordSet(lower)), expected) << lower;
}

// The subject is a single lower-case word taken after a spending verb and its article, so "the red
// car" gives "red". A candidate that fails does not end the search: "buy 2 vans" gives nothing,
// yet "buy 2 vans or get a truck" goes on to "truck". "rebuy" is not the verb "buy", a one-letter
// word is no subject, and the accented letter in "café" must not be cut.
TEST(ConversationIntentResolver, SubjectOfAMessage) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"can I afford the red car", "red"},
        {"forget it", std::nullopt},
        {"buy it", std::nullopt},
        {"buy 2 vans", std::nullopt},
        {"buy 2 vans or get a truck", "truck"},
        {"Should I BUY a Ute", "ute"},
        {"rebuy the van", std::nullopt},
        {"pay for some x", std::nullopt},
        {"get café supplies", "café"},
    };
    for (const auto& [message, subject] : cases) EXPECT_EQ(Resolver::subject(message), subject) << message;
}

// A rewritten question comes back in lower case, while one left alone keeps its typing exactly, so
// the capitals in the expected text tell which path ran.
TEST(ConversationIntentResolver, ResolvesReferencesOnlyInSpendingFollowUps) {
    const std::optional<std::string> car = "car";
    EXPECT_EQ(Resolver::resolveReferences("Then can I purchase or not", car), "then can i purchase the car or not");
    // The subject is inserted after the spending verb and the pronoun is not removed, hence
    // "afford the car it".
    EXPECT_EQ(Resolver::resolveReferences("so can we afford it", car), "so can we afford the car it");
    EXPECT_EQ(Resolver::resolveReferences("Who owes me money?", car), "Who owes me money?");
    EXPECT_EQ(Resolver::resolveReferences("Is that still right?", car), "Is that still right?")
        << "refers back, but asks nothing about spending";
    EXPECT_EQ(Resolver::resolveReferences("Can I buy the Car then", car), "Can I buy the Car then")
        << "names its own subject";
    // With "do it" in place of a spending verb, the subject goes to the end of the text.
    EXPECT_EQ(Resolver::resolveReferences("so what if it breaks, can I still do it", car),
              "so what if it breaks, can i still do it the car");
    EXPECT_EQ(Resolver::resolveReferences("then can i purchase or not", std::nullopt), "then can i purchase or not");
    // An empty subject must act like an absent one; otherwise the rewrite would insert "the" with
    // nothing after it.
    EXPECT_EQ(Resolver::resolveReferences("then can i purchase or not", std::string()), "then can i purchase or not");
}

// Each row asks only whether the reply settles the open question, not which way, so "no" answers
// the savings question just as "yep" does. An argument needs an amount above zero: "about 450"
// passes, "0" and "dunno" do not.
TEST(ConversationIntentResolver, RepliesToTheOpenQuestion) {
    // The argument name is the same for each kind, so differing results come from the kind of
    // question and the message.
    const auto pending = [](PendingQuestion kind) { return PendingToolCall({}, kind, "availableFunds", std::nullopt); };
    const std::tuple<PendingQuestion, std::string_view, bool> cases[] = {
        {PendingQuestion::argument, "about 450", true},
        {PendingQuestion::argument, "dunno", false},
        {PendingQuestion::argument, "0", false},
        {PendingQuestion::bufferChoice, "keep 2k", true},
        {PendingQuestion::outsideSavings, "yep", true},
        {PendingQuestion::outsideSavings, "no", true},
        {PendingQuestion::outsideSavings, "maybe", false},
        {PendingQuestion::amountMeaning, "that's the price", true},
        {PendingQuestion::amountMeaning, "that's all I have", true},
        {PendingQuestion::amountMeaning, "total price", false},
        {PendingQuestion::amountMeaning, "hmm", false},
    };
    for (const auto& [kind, message, expected] : cases)
        EXPECT_EQ(Resolver::replyAnswers(pending(kind), message), expected) << message;
}

// Resolves with a scenario but no open question and a false last flag, so whatever is recognised
// as a follow-up here is recognised because of the scenario.
class ResolveWithAScenario : public ::testing::Test {
protected:
    TurnIntent resolve(std::string_view message) { return Resolver::resolve(message, std::nullopt, scenario, false); }

    // Both figures are set on purpose: a new number could replace the 6000 expense or the 8000 in
    // funds, which is what makes "make it 4500" ambiguous.
    StructuredToolCall scenario{ToolName::simulateScenario,
                                {{"hypotheticalExpense", "6000"}, {"availableFunds", "8000"}}};
};

// "make it 4500" must ask back, but adding "price" settles the meaning, and "4500" alone or "4500
// instead" is taken as an update. An amount by itself does not tie a message to the scenario:
// payroll and "who owes me 400" are new requests.
TEST_F(ResolveWithAScenario, ReadsANewFigure) {
    const auto ambiguous = TurnIntent::ambiguous("Do you mean $4500 as the price, or as what you have available?");
    const std::pair<std::string_view, TurnIntent> cases[] = {
        {"make it 4500", ambiguous},
        {"make it 4500 instead", ambiguous},
        {"4500 instead", TurnIntent::updateScenario(4500)},
        {"make it 4500 price", TurnIntent::updateScenario(4500)},
        {"4500", TurnIntent::updateScenario(4500)},
        {"we need 4500 on payroll next week", TurnIntent::of(TurnIntent::Kind::newRequest)},
        {"forget it", TurnIntent::of(TurnIntent::Kind::cancelScenario)},
        {"where did 8000 come from", TurnIntent::challengeFigure(8000)},
        {"that's wrong", TurnIntent::challengeFigure(std::nullopt)},
        {"why", TurnIntent::of(TurnIntent::Kind::explainLastResult)},
        {"who owes me 400", TurnIntent::of(TurnIntent::Kind::newRequest)},
    };
    for (const auto& [message, intent] : cases) {
        const auto got = resolve(message);
        // The kind is compared first so that a failure shows whether the wrong branch was taken or
        // only the figure or question text differs.
        EXPECT_EQ(got.kind, intent.kind) << message;
        EXPECT_EQ(got, intent) << message;
    }
}

TEST_F(ResolveWithAScenario, AScenarioWithoutBothFiguresIsNeverAmbiguous) {
    // The fixture is built anew for each test, so erasing the argument here does not affect the
    // table above.
    scenario.arguments.erase("availableFunds");
    EXPECT_EQ(resolve("make it 4500"), TurnIntent::updateScenario(4500));
}

// With no scenario, the open question or the last argument has to justify a follow-up. "forget it"
// cancels only when a question is open, and "why" explains only when the last argument is true.
TEST(ConversationIntentResolver, ResolveWithoutScenario) {
    using Kind = TurnIntent::Kind;
    const PendingToolCall askingFunds({ToolName::simulateScenario, {}}, PendingQuestion::argument, "availableFunds",
                                      std::nullopt);
    EXPECT_EQ(Resolver::resolve("forget it", std::nullopt, std::nullopt, false).kind, Kind::newRequest)
        << "nothing to drop";
    EXPECT_EQ(Resolver::resolve("forget it", askingFunds, std::nullopt, false).kind, Kind::cancelScenario);
    EXPECT_EQ(Resolver::resolve("about 3000", askingFunds, std::nullopt, false).kind, Kind::answerClarification);
    EXPECT_EQ(Resolver::resolve("3000 in tax", askingFunds, std::nullopt, false).kind, Kind::answerClarification)
        << "another topic with an amount still answers the open question";
    EXPECT_EQ(Resolver::resolve("what's my tax", askingFunds, std::nullopt, false).kind, Kind::newRequest);
    EXPECT_EQ(Resolver::resolve("why", std::nullopt, std::nullopt, true).kind, Kind::explainLastResult);
    EXPECT_EQ(Resolver::resolve("why", std::nullopt, std::nullopt, false).kind, Kind::newRequest);
}

// The amount is cut, not rounded: 4500.99 gives 4500, where rounding would give 4501. 1e20 is
// beyond a 64-bit integer and infinity has no integer value, so the text cannot be made by
// converting to an integer type first.
TEST(ConversationIntentResolver, TheClarifyingQuestionCutsTheFractionOfAnyAmount) {
    EXPECT_EQ(Resolver::clarifyingQuestion(4500.99), "Do you mean $4500 as the price, or as what you have available?");
    EXPECT_EQ(Resolver::clarifyingQuestion(1e20),
              "Do you mean $100000000000000000000 as the price, or as what you have available?");
    EXPECT_EQ(Resolver::clarifyingQuestion(std::numeric_limits<double>::infinity()),
              "Do you mean $inf as the price, or as what you have available?");
}

// A claim needs both the right source and accepted status. Of the five, 60 from a tool and 90 from
// the ledger remain; the ledger's 70 is dropped because it is disputed.
TEST(ConversationIntentResolver, OnlyFiguresFromTheBooksOrACalculationSurviveATopicChange) {
    const auto claim = [](double value, ClaimSource source, ClaimStatus status = ClaimStatus::accepted) {
        return AmountClaim(Uuid::random(), value, AmountRole::availableFunds, source, status, std::nullopt, Date());
    };
    const std::vector<AmountClaim> claims{claim(60, ClaimSource::toolResult), claim(8000, ClaimSource::userStatement),
                                          claim(5000, ClaimSource::assistantClaim),
                                          claim(70, ClaimSource::ledgerRecord, ClaimStatus::disputed),
                                          claim(90, ClaimSource::ledgerRecord)};
    // The expected claims are picked from the input because each call of the lambda draws a new
    // random id, so freshly built ones would not be the same claims. Order is kept.
    EXPECT_EQ(Resolver::claimsSurvivingTopicChange(claims), (std::vector<AmountClaim>{claims[0], claims[4]}));
}

}  // namespace
}  // namespace vorstel::testing
