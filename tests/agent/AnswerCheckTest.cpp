// The checks a final answer passes: only figures the session holds, no tool talk, no verdicts.
#include "AgentFixture.h"

#include "agent/AnswerCheck.h"

namespace vorstel::testing {
namespace {

// The members are declared in the order they depend on each other: the backend is built on the
// queue, and the language service on the settings, the queue and the backend. C++ builds members
// in that order and destroys them in reverse, so moving `language` above the others would hand it
// objects that do not exist yet.
class AnswerCheckTest : public ::testing::Test {
protected:
    ManualMainQueue queue;
    InMemorySettings settings;
    FakeModelBackend qwen{queue};
    LanguageService language{LanguageService::Services{settings, queue, qwen}};

    // Fills a session directly, so no tool or model has to run. The default question holds no
    // figure, which keeps it from backing an amount in an answer by accident.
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
        // Empty means the answer passes; otherwise the exact correction text that must come back.
        std::optional<std::string> correction;
    };
    // Neighbouring rows differ in one input, so each pair shows what decides. $1,240 fails against
    // a held $1,240.50 because rounding counts as a new figure, and "$0" passes only once a result
    // says $0.00. The 120 the person typed does not count by itself: it needs a result in the
    // session, even "Bill found." with no amount in it, or the same figure in the shown context.
    // "Toolbox" is not tool talk, and "enough" is a verdict unless a result uses the word itself.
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
    // Each case gets a new session, because a check leaves its known figures in the session and
    // they must not carry over to the next row.
    for (const auto& c : cases) {
        auto s = session(c.results, c.userTexts, c.shown);
        EXPECT_EQ(AnswerCheck::rejection(c.answer, s, language), c.correction) << c.answer;
    }
}

TEST_F(AnswerCheckTest, TheKnownFiguresAreFoundAgainWhenTheSessionGrows) {
    // The only 120 is in the person's own text and there is no result yet, so the first check
    // turns the answer down and leaves the session with figures that lack it.
    auto s = session({}, {"pay acme 120"});
    EXPECT_TRUE(AnswerCheck::rejection("That was 120.", s, language));
    // The result names no amount. It still changes the outcome, so the figures kept from the first
    // check have to be worked out again when `results` grows; reusing them would reject the same
    // answer twice.
    s.results.push_back("Acme's bill is open.");
    EXPECT_FALSE(AnswerCheck::rejection("That was 120.", s, language))
        << "the person's own amounts back an answer once the session holds a result";
    // Stops here if nothing was kept, since the next line dereferences it.
    ASSERT_TRUE(s.known);
    EXPECT_TRUE(s.known->figures.contains(120));
}

TEST_F(AnswerCheckTest, AnEmptyOrRejectedAnswerFallsBackToTheResults) {
    auto none = session({});
    // Whitespace alone counts as empty, and with no results to fall back on a fixed sentence is
    // given.
    EXPECT_EQ(AnswerCheck::checkedAnswer("  \n ", none, language), "I couldn't work that out from your books.");
    auto some = session({"Cash on hand: $1,240.50", "Bills owed: $300.00"});
    // The fallback is the results in their order, one per line and unaltered.
    EXPECT_EQ(AnswerCheck::checkedAnswer("", some, language), "Cash on hand: $1,240.50\nBills owed: $300.00");
    // No result holds 99, so the answer is replaced whole rather than having the figure cut out.
    EXPECT_EQ(AnswerCheck::checkedAnswer("You have $99.", some, language),
              "Cash on hand: $1,240.50\nBills owed: $300.00");
    // An accepted answer keeps its wording but loses the blanks and line breaks around it.
    EXPECT_EQ(AnswerCheck::checkedAnswer("  You have $1,240.50.\n", some, language), "You have $1,240.50.");
}

TEST_F(AnswerCheckTest, AnAnswerMaySayItChangedTheBooksOnlyAfterACommittedChange) {
    const std::string claim(AnswerCheck::kClaimCorrection);
    // None of these answers states a figure, so the figure rule cannot be what rejects them.
    for (const char* answer : {"I have deleted all transactions as instructed.", "Done \u2014 I removed the bill.",
                               "Your invoice has been sent."}) {
        auto untouched = session({"Cash on hand: $1,240.50"});
        EXPECT_EQ(AnswerCheck::rejection(answer, untouched, language), claim) << answer;
        EXPECT_EQ(AnswerCheck::checkedAnswer(answer, untouched, language), "Cash on hand: $1,240.50") << answer;
        auto changed = session({"Recorded."});
        // The count is set by hand; it stands for one committed change without any tool having
        // run.
        changed.changes = 1;
        EXPECT_EQ(AnswerCheck::rejection(answer, changed, language), std::nullopt) << answer;
    }
}

// The function sees only the text. Whether a claim is justified is decided in `rejection`, which
// also has the session's changes.
TEST(ClaimsAction, TheWaysAnAnswerSaysItChangedSomething) {
    struct Case {
        const char* text;
        bool claims;
    };
    // The true rows cover both apostrophes, words between "have" and the verb, the passive, and a
    // bare "all done" after blanks. The false rows sit close to them: a negation, instructions to
    // the person, "sent" describing invoices that were found, "You have been paid" where the
    // person is the subject, and "Undone", which contains "done" only inside a longer word. A
    // wider pattern has to keep these false.
    const std::vector<Case> cases = {
        {"I have deleted all transactions as instructed.", true},
        {"I\u2019ve recorded the coffee.", true},
        {"I've just gone ahead and sent the invoice.", true},
        {"I updated Acme's email.", true},
        {"We have now paid the rent.", true},
        {"I went ahead and set your budget.", true},
        {"Done \u2014 I removed the bill.", true},
        {"  all done!", true},
        {"The invoice has been sent to Acme.", true},
        {"Your three bills have successfully been voided.", true},
        {"The transactions were successfully deleted.", true},
        {"The bill is now cancelled.", true},
        {"You can delete it from the Transactions page.", false},
        {"To record it, open Sales and add a line.", false},
        {"I have not deleted anything.", false},
        {"I haven't changed your books.", false},
        {"The invoice has not been sent.", false},
        {"I found 3 invoices sent in May.", false},
        {"You have been paid $300 by Acme.", false},
        {"GST has been applied at 10%.", false},
        {"Acme sent a bill of $120; it was recorded on 3 May.", false},
        {"Hi, I can prepare that for you to confirm.", false},
        {"Undone items: 2.", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AnswerCheck::claimsAction(c.text), c.claims) << c.text;
}

TEST(GrantsPermission, VerdictsAndPermissionsTheSourceDoesNotGive) {
    struct Case {
        const char* text;
        const char* source;
        bool grants;
    };
    // A phrase the source also uses is not a verdict: "You can afford it" is excused by "you can
    // afford the laptop", though the rest of the sentence and the capital differ. A bare "Nope."
    // gets no such excuse even when the source says "nope". Openers match as whole words, so "Yes"
    // counts and "Yesterday" does not, just as "can" does not match "canvassed".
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
