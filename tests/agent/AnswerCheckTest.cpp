// The checks a final answer passes: only figures the session holds, no tool talk, no verdicts.
#include "AgentFixture.h"

#include "agent/AnswerCheck.h"

namespace vorstel::testing {
namespace {

class AnswerCheckTest : public ::testing::Test {
protected:
    ManualMainQueue queue;
    InMemorySettings settings;
    FakeModelBackend qwen{queue};
    LanguageService language{LanguageService::Services{settings, queue, qwen}};

    AgentSession session(std::vector<std::string> results, std::vector<std::string> userTexts = {"how much cash"},
                         std::string shown = {}) {
        AgentSession s({}, std::move(userTexts));
        s.results = std::move(results);
        s.shownContext = std::move(shown);
        return s;
    }
};

TEST_F(AnswerCheckTest, AnAnswerMayStateOnlyFiguresItsSessionHolds) {
    const std::string figure(AnswerCheck::kFigureCorrection);
    const std::string tools(AnswerCheck::kToolTalkCorrection);
    const std::string verdict(AnswerCheck::kVerdictCorrection);
    struct Case {
        const char* answer;
        std::vector<std::string> results;
        std::vector<std::string> userTexts;
        std::string shown;
        std::optional<std::string> correction;
    };
    const std::vector<Case> cases = {
        {"You have $1,240.50.", {"Cash on hand: $1,240.50"}, {"cash?"}, "", std::nullopt},
        {"You have about $1,240.", {"Cash on hand: $1,240.50"}, {"cash?"}, "", figure},
        {"You said 120.", {}, {"pay acme 120"}, "", figure},
        {"You said 120.", {}, {"pay acme 120"}, "Earlier: acme sent a bill of 120", std::nullopt},
        {"You said 120.", {"Bill found."}, {"pay acme 120"}, "", std::nullopt},
        {"You have $0 left", {"Cash on hand: $1,240.50"}, {"cash?"}, "", figure},
        {"You have $0 left", {"Cash on hand: $0.00"}, {"cash?"}, "", std::nullopt},
        {"I used the getCurrentCash tool", {}, {"cash?"}, "", tools},
        {"Your toolbox is tidy.", {}, {"cash?"}, "", std::nullopt},
        {"Yes, you can buy it.", {"Cash on hand: $1,240.50"}, {"can I buy it?"}, "", verdict},
        {"You could wait a month.", {}, {"hmm"}, "", verdict},
        {"That is enough for now.", {"Cash on hand: $1,240.50"}, {"cash?"}, "", verdict},
        {"That is enough for now.", {"Not enough cash for the bill."}, {"cash?"}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        auto s = session(c.results, c.userTexts, c.shown);
        EXPECT_EQ(AnswerCheck::rejection(c.answer, s, language), c.correction) << c.answer;
    }
}

TEST_F(AnswerCheckTest, TheKnownFiguresAreFoundAgainWhenTheSessionGrows) {
    auto s = session({}, {"pay acme 120"});
    EXPECT_TRUE(AnswerCheck::rejection("That was 120.", s, language));
    s.results.push_back("Acme's bill is open.");
    EXPECT_FALSE(AnswerCheck::rejection("That was 120.", s, language))
        << "the person's own amounts back an answer once the session holds a result";
    ASSERT_TRUE(s.known);
    EXPECT_TRUE(s.known->figures.contains(120));
}

TEST_F(AnswerCheckTest, AnEmptyOrRejectedAnswerFallsBackToTheResults) {
    auto none = session({});
    EXPECT_EQ(AnswerCheck::checkedAnswer("  \n ", none, language), "I couldn't work that out from your books.");
    auto some = session({"Cash on hand: $1,240.50", "Bills owed: $300.00"});
    EXPECT_EQ(AnswerCheck::checkedAnswer("", some, language), "Cash on hand: $1,240.50\nBills owed: $300.00");
    EXPECT_EQ(AnswerCheck::checkedAnswer("You have $99.", some, language),
              "Cash on hand: $1,240.50\nBills owed: $300.00");
    EXPECT_EQ(AnswerCheck::checkedAnswer("  You have $1,240.50.\n", some, language), "You have $1,240.50.");
}

TEST(GrantsPermission, VerdictsAndPermissionsTheSourceDoesNotGive) {
    struct Case {
        const char* text;
        const char* source;
        bool grants;
    };
    const std::vector<Case> cases = {
        {"You can afford it", "", true},
        {"You can afford it", "you can afford the laptop", false},
        {"  Nope.", "nope", true},
        {"Yes, it is paid.", "", true},
        {"Yesterday you paid it.", "", false},
        {"Therefore it is paid.", "", true},
        {"You can\u2019t pay that yet.", "", true},
        {"You can pay it on the card.", "", true},
        {"You canvassed customers.", "", false},
        {"It's fine.", "it's fine", false},
        {"Your cash is $1,240.50.", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AnswerCheck::grantsPermission(c.text, c.source), c.grants) << c.text;
}

}  // namespace
}  // namespace vorstel::testing
