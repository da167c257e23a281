/*
 * Checks the JSON text that conversations are stored as, in both directions:
 * readConversationArchive turns text into an archive, and conversationArchiveText turns an archive
 * back into text. A reading carries the archive together with a verdict on whether all of it was
 * read, a problem text and the number of conversations found. A damaged conversation is dropped
 * while its neighbours survive, so a caller has to look at the verdict as well as the archive.
 * Most tests start from one small valid conversation and change a single thing in it.
 */
#include "memory/ConversationArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

using json::Json;

constexpr const char* kBusiness = "11111111-2222-3333-4444-555555555555";

// One conversation object with a message that carries only the required keys.
Json conversationJson(const std::string& id) {
    // Fractions such as .5 and .25 are exact in binary, so these times go through text and back
    // without rounding. The context holds its four required keys and nothing else.
    return Json::parse(R"({"id":")" + id + R"(","businessID":")" + kBusiness +
                       R"(","messages":[{"id":"AAAAAAAA-0000-4000-8000-000000000001","isUser":true,"text":"hello",)"
                       R"("createdAt":800000000.5}],"results":[],)"
                       R"("context":{"claims":[],"turnsSinceTopic":0,"facts":[],"recentTurns":[]},)"
                       R"("revision":2,"updatedAt":800000001.25})");
}

// Takes one digit only: the last group has eleven zeros here and needs twelve characters, so 10
// would make an ill-formed UUID.
std::string conversationID(int n) { return "CCCCCCCC-0000-4000-8000-00000000000" + std::to_string(n); }

TEST(ConversationArchive, AMessageLeavesOutItsFourOptionalKeysWhenAbsent) {
    const Json file = {{"conversations", Json::array({conversationJson(conversationID(1))})}};
    auto reading = readConversationArchive(file.dump());
    ASSERT_TRUE(reading.whole) << reading.problem;
    const StoredMessage& message = reading.archive.conversations.at(0).messages.at(0);
    // One check covers four optionals: a single one with a value makes the expression true and
    // fails the test.
    EXPECT_FALSE(message.actionLabel || message.actionTarget || message.calculation || message.resultID);

    auto text = conversationArchiveText(reading.archive);
    ASSERT_TRUE(text.ok());
    const Json written = Json::parse(text.value());
    const Json& writtenMessage = written["conversations"][0]["messages"][0];
    // The four keys left are id, isUser, text and createdAt. An absent optional is left out
    // entirely; writing it as null would raise the count.
    EXPECT_EQ(writtenMessage.size(), 4u) << writtenMessage.dump();
    EXPECT_FALSE(written.contains("activeID"));
}

TEST(ConversationArchive, WrittenCompactWithUpperCaseIDsAndDatesAsReferenceSeconds) {
    ConversationArchive archive;
    auto conversation =
        StoredConversation::make(*Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), Date{800000000.125});
    conversation.messages.push_back(StoredMessage(Uuid::random(), false, "Safe to spend is $1,200",
                                                  std::string("Open tax"), std::string("tax"),
                                                  std::string("1,500 - 300"), Uuid::random(), Date{800000000.5}));
    archive.activeID = conversation.id;
    archive.conversations.push_back(conversation);

    auto text = conversationArchiveText(archive);
    ASSERT_TRUE(text.ok());
    // The comparison fails on a single extra space or line break, because dump without an indent
    // writes none.
    EXPECT_EQ(text.value(), Json::parse(text.value()).dump());  // nothing but the compact form
    EXPECT_NE(text.value().find("\"businessID\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\""), std::string::npos);
    EXPECT_NE(text.value().find("\"updatedAt\":800000000.125"), std::string::npos);

    auto reading = readConversationArchive(text.value());
    ASSERT_TRUE(reading.whole);
    EXPECT_EQ(reading.archive, archive);
}

TEST(ConversationArchive, UnknownMembersAreIgnoredAndNotWrittenBack) {
    // Extra members are placed at three depths: in the message, in the conversation and in the
    // file. None of them makes the reading partial, but a file that is read and saved again loses
    // them.
    Json conversation = conversationJson(conversationID(1));
    conversation["pinned"] = true;
    conversation["messages"][0]["reaction"] = "thumbs up";
    const Json file = {{"conversations", Json::array({conversation})}, {"version", 7}};
    auto reading = readConversationArchive(file.dump());
    ASSERT_TRUE(reading.whole) << reading.problem;
    auto text = conversationArchiveText(reading.archive);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value().find("pinned"), std::string::npos);
    EXPECT_EQ(text.value().find("reaction"), std::string::npos);
    EXPECT_EQ(text.value().find("version"), std::string::npos);
}

TEST(ConversationArchive, ActiveIDMissingNullOrUnknown) {
    const Json base = {{"conversations", Json::array({conversationJson(conversationID(1))})}};
    Json nullActive = base;
    nullActive["activeID"] = nullptr;
    Json unknownActive = base;
    unknownActive["activeID"] = conversationID(9);
    EXPECT_FALSE(readConversationArchive(base.dump()).archive.activeID);
    EXPECT_FALSE(readConversationArchive(nullActive.dump()).archive.activeID);
    auto unknown = readConversationArchive(unknownActive.dump());
    ASSERT_TRUE(unknown.whole);
    // The reader does not check that the ID names a conversation in the list; ID 9 is not there.
    // Whoever uses the archive has to handle an ID that matches nothing, as the store does by
    // having no active conversation.
    EXPECT_EQ(unknown.archive.activeID, Uuid::parse(conversationID(9)));  // read as written
}

// A record that does not read makes the file unreadable as a whole; the conversations around it
// that do read are kept.
TEST(ConversationArchive, OneBadConversationCostsOnlyItself) {
    // Applies one change to a fresh, valid conversation 2 and returns its text, so that each row
    // fails for a single reason.
    const auto broken = [](auto change) {
        Json conversation = conversationJson(conversationID(2));
        change(conversation);
        return conversation.dump();
    };
    const struct {
        const char* name;
        std::string bad;
    } cases[] = {
        {"no results, not even empty", broken([](Json& c) { c.erase("results"); })},
        {"message without createdAt", broken([](Json& c) { c["messages"][0].erase("createdAt"); })},
        {"message without isUser", broken([](Json& c) { c["messages"][0].erase("isUser"); })},
        {"isUser as text", broken([](Json& c) { c["messages"][0]["isUser"] = "true"; })},
        {"ill-formed UUID", broken([](Json& c) { c["businessID"] = "11111111-2222-3333-4444-55555555555"; })},
        {"revision with a fraction", broken([](Json& c) { c["revision"] = 2.5; })},
        {"revision as text", broken([](Json& c) { c["revision"] = "2"; })},
        {"context without recentTurns", broken([](Json& c) { c["context"].erase("recentTurns"); })},
        {"a result without lines", broken([](Json& c) {
             // This result has every key but its lines. The fault lies in a nested record, yet it
             // costs the whole conversation around it.
             c["results"] =
                 Json::array({Json::parse(R"({"id":"AAAAAAAA-0000-4000-8000-0000000000FF","tool":"getRunway",)"
                                          R"("headline":"h","calculatedAt":1,"ledgerEntryCount":1})")});
         })},
    };
    for (const auto& c : cases) {
        // The bad record stands between two good ones, so the reader has to carry on after the
        // failure to reach conversation 3. The active ID names that last one, which shows that it
        // is read as well.
        const std::string text = "{\"conversations\":[" + conversationJson(conversationID(1)).dump() + "," + c.bad +
                                 "," + conversationJson(conversationID(3)).dump() + "],\"activeID\":\"" +
                                 conversationID(3) + "\"}";
        auto reading = readConversationArchive(text);
        EXPECT_FALSE(reading.whole) << c.name;
        EXPECT_FALSE(reading.problem.empty()) << c.name;
        // The count includes the record that was dropped: 3 found, 2 kept. A caller can work out
        // the loss from the two numbers.
        EXPECT_EQ(reading.found, 3u) << c.name;
        ASSERT_EQ(reading.archive.conversations.size(), 2u) << c.name;
        EXPECT_EQ(reading.archive.conversations[0].id, *Uuid::parse(conversationID(1))) << c.name;
        EXPECT_EQ(reading.archive.conversations[1].id, *Uuid::parse(conversationID(3))) << c.name;
        EXPECT_EQ(reading.archive.activeID, Uuid::parse(conversationID(3))) << c.name;
    }
}

TEST(ConversationArchive, UnreadableOutlinesGiveNothing) {
    const std::string tenMegabytes(10 * 1024 * 1024, 'x');
    // No row holds a conversation that could be saved: the text does not parse, the list is
    // missing, of the wrong type or empty, or its one entry is bad. The number 1e400 fails the
    // parse itself, although no conversation contains it.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", conversationJson(conversationID(1)).dump().substr(0, 40)},
        {"not JSON", "conversations"},
        {"a number too large for a double", R"({"conversations":[],"revision":1e400})"},
        {"an array", "[]"},
        {"conversations not an array", R"({"conversations":{}})"},
        {"10 MB of text", tenMegabytes},
        {"10 MB inside a UUID", R"({"conversations":[{"id":")" + tenMegabytes + R"("}]})"},
    };
    for (const auto& c : cases) {
        auto reading = readConversationArchive(c.text);
        EXPECT_FALSE(reading.whole) << c.name;
        EXPECT_TRUE(reading.archive.conversations.empty()) << c.name;
        // The last row would break this if the problem text quoted the bad value in full, as that
        // value is 10 MB long.
        EXPECT_LE(reading.problem.size(), 210u) << c.name;  // fit for one log line
    }
}

}  // namespace
}  // namespace vorstel
