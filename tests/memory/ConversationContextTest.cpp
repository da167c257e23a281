/*
 * Checks how the working memory of a conversation is turned into JSON and read back. Encoding
 * leaves out optional fields that are not set, and decoding accepts them as missing or null, but
 * it refuses the whole context when a required key is absent or a value has the wrong form. That
 * strictness matters to the conversation archive, where a context that does not read costs its
 * conversation. The enumerations are stored by their raw texts, which differ from their names in
 * the code.
 */
#include "memory/ConversationContext.h"

#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

using json::Json;

// Gives the fields values other than their defaults, so that one lost in coding shows up as an
// inequality. A field added to ConversationContext has to be set here too: left at its default, it
// would compare equal even if the coding skipped it.
ConversationContext everyFieldSet() {
    ConversationContext context;
    context.lastRequestType = SemanticRequestType::comparison;
    context.lastIntent = SemanticIntent::prepareRecurring;
    context.lastCategory = "Fuel";
    context.lastMerchant = "Bunnings";
    context.lastContact = "Acme";
    context.lastPeriod = "last_month";
    context.lastMetric = "spend";
    context.lastQueryResultType = "comparison";
    // The amount 1200.5 and the times ending in .25 and .5 are exact in binary, so comparing for
    // equality after the trip through text is sound.
    context.pendingTool = PendingToolCall(StructuredToolCall(ToolName::simulateScenario, {{"amount", "900"}}),
                                          PendingQuestion::bufferChoice, "bufferOverride", 1200.5);
    context.scenario = StructuredToolCall(ToolName::simulateScenario, {{"description", "buy a van"}});
    context.claims = {AmountClaim(Uuid::random(), 9000, AmountRole::purchasePrice, ClaimSource::userStatement,
                                  ClaimStatus::accepted, std::string("a van for 9k"), Date{800000100.25})};
    context.lastResultID = Uuid::random();
    context.topic = "van";
    context.turnsSinceTopic = 3;
    context.openQuestionText = "How much do you want to keep aside?";
    context.facts = {ConfirmedFact("Safe to spend", "$4,200", FigureSource::recorded, 12, Date{800000050.5})};
    context.recentTurns = {"you: can I buy a van", "vorstel: how much is it?"};
    context.earlierDigest = "asked about fuel";
    return context;
}

Json emptyContextJson() { return Json::parse(R"({"claims":[],"turnsSinceTopic":0,"facts":[],"recentTurns":[]})"); }

TEST(ConversationContext, EveryFieldSetRoundTripsEqual) {
    const ConversationContext context = everyFieldSet();
    auto encoded = json::encode(context);
    ASSERT_TRUE(encoded.ok());
    // Going through dumped text, and not just the Json value, also covers how numbers and strings
    // are printed and parsed.
    auto decoded = json::decodeText<ConversationContext>(encoded.value().dump());
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(decoded.value(), context);
    EXPECT_EQ(encoded.value()["lastRequestType"], "comparison");
    EXPECT_EQ(encoded.value()["lastResultID"], context.lastResultID->text());
}

TEST(ConversationContext, AnEmptyContextWritesItsFourRequiredKeysOnly) {
    auto encoded = json::encode(ConversationContext{});
    ASSERT_TRUE(encoded.ok());
    // Json equality compares the key sets too, so an unset optional written as null would fail
    // here.
    EXPECT_EQ(encoded.value(), emptyContextJson());
}

TEST(ConversationContext, StrictReading) {
    // Sets or replaces one key in an otherwise valid empty context, so a refusal can be traced to
    // that key.
    const auto with = [](const char* key, Json value) {
        Json object = emptyContextJson();
        object[key] = std::move(value);
        return object;
    };
    const auto without = [](const char* key) {
        Json object = emptyContextJson();
        object.erase(key);
        return object;
    };
    // The same fact is used with and without recordedAt. The whole one reads, so the missing date
    // alone explains the refusal of the other.
    Json factWithoutRecordedAt =
        Json::parse(R"({"label":"Cash","value":"$5","source":"recorded","ledgerEntryCount":2})");
    Json fact = factWithoutRecordedAt;
    fact["recordedAt"] = 800000000.5;
    const struct {
        const char* name;
        Json document;
        bool reads;
    } cases[] = {
        {"no topic", emptyContextJson(), true},
        {"topic null", with("topic", nullptr), true},
        {"an intent null", with("lastIntent", nullptr), true},
        {"without recentTurns", without("recentTurns"), false},
        {"without claims", without("claims"), false},
        {"without facts", without("facts"), false},
        {"without turnsSinceTopic", without("turnsSinceTopic"), false},
        {"recentTurns null", with("recentTurns", nullptr), false},
        {"turnsSinceTopic as text", with("turnsSinceTopic", "3"), false},
        {"intent in another case", with("lastIntent", "Casual_greeting"), false},
        {"request type by case name", with("lastRequestType", "businessQuery"), false},
        {"fact without recordedAt", with("facts", Json::array({factWithoutRecordedAt})), false},
        {"fact with a source outside the table", with("facts", Json::array({[&] {
                                                          // A copy is changed here because the untouched fact
                                                          // is needed by the next row, which must read.
                                                          Json f = fact;
                                                          f["source"] = "guessed";
                                                          return f;
                                                      }()})),
         false},
        {"a whole fact", with("facts", Json::array({fact})), true},
        {"lastResultID not a UUID", with("lastResultID", "not-a-uuid"), false},
        {"lastResultID lower case", with("lastResultID", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), true},
    };
    // Enumeration texts must match exactly: "Casual_greeting" fails on its capital, and
    // "businessQuery" fails because the stored text is "business_data_question". UUIDs are more
    // lenient and read in lower case too.
    for (const auto& c : cases) EXPECT_EQ(json::decode<ConversationContext>(c.document).ok(), c.reads) << c.name;
}

TEST(ConversationContext, RawTextsOfTheSemanticEnumerations) {
    Json object = emptyContextJson();
    object["lastRequestType"] = "business_data_question";
    object["lastIntent"] = "casual_greeting";
    auto decoded = json::decode<ConversationContext>(object);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value().lastRequestType, SemanticRequestType::businessQuery);
    EXPECT_EQ(decoded.value().lastIntent, SemanticIntent::casualGreeting);

    // Declaration order is part of the stored format's meaning: first and last of each.
    EXPECT_EQ(allCases<SemanticIntent>().front().raw, "casual_greeting");
    EXPECT_EQ(allCases<SemanticIntent>().back().raw, "outside_scope");
    // The two enumerations have nearly the same text here, plural for the intent and singular for
    // the request type. Swapping them would make stored contexts unreadable.
    EXPECT_EQ(rawValue(SemanticIntent::attentionOrSuggestions), "attention_suggestions");
    EXPECT_EQ(rawValue(SemanticRequestType::attentionOrSuggestion), "attention_suggestion");
    EXPECT_EQ(allCases<SemanticRequestType>().back().raw, "outside_scope");
}

}  // namespace
}  // namespace vorstel
