/*
 * Checks the fixed replies the engine gives when a person disputes a figure or asks about tax, by
 * calling challengeAnswer and regulatedTopicAnswer directly instead of running a whole turn. Each
 * test first puts claims, a past result or business details in place, and the answer is worked out
 * from that state. A disputed figure is looked for among the conversation's claims and in the last
 * result; if nothing supports it, it is withdrawn, which also changes the context. The tax reply
 * depends on the country, on business or personal use and on the recorded entries.
 */
#include "AskEngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

class AskEngineReplies : public testing::AskEngineFixture {
protected:
    // An accepted claim about available funds. The tests vary the source, since that decides which
    // reply a matching figure gets.
    AmountClaim claim(double value, ClaimSource source, std::optional<std::string> quote = std::nullopt) {
        return AmountClaim(Uuid::random(), value, AmountRole::availableFunds, source, ClaimStatus::accepted,
                           std::move(quote), clock->now());
    }
    // The full withdrawal text, used both for a figure the assistant made up and for one with no
    // source at all. `amount` is written without the symbol or separators, as in "2500".
    static std::string withdrawn(const std::string& amount) {
        return "You're right \u2014 $" + amount +
               " didn't come from your records or from anything you told me. I shouldn't have used it. I've dropped "
               "that calculation; tell me the real figure and I'll redo it.";
    }
    // The reply for a figure that was calculated or recorded. It points to the breakdown and
    // withdraws nothing.
    static std::string fromRecords(const std::string& amount) {
        return "$" + amount +
               " came out of your records, not from me. The breakdown is under View calculation on that answer.";
    }
};

// Without a figure there is nothing to look up, so the engine asks for one instead of guessing.
TEST_F(AskEngineReplies, NoFigureAsksWhichOne) {
    EXPECT_EQ(engine().challengeAnswer(std::nullopt).text,
              "Which figure do you mean? I'll show you where it came from.");
}

TEST_F(AskEngineReplies, FirstMatchingClaimSaysWhereTheFigureCameFrom) {
    const std::string toldMe =
        "$1250 is what you told me \u2014 you said \u201cI have 1250\u201d. If that's not "
        "right, tell me the correct figure.";
    // Figures are compared in whole cents. 1250.004 and 1250 both come to 125000 cents and match,
    // while 1250.01 comes to 125001 and is withdrawn, though its reply shows it without cents as
    // $1250. When two claims have the same value, the first in the list decides the reply.
    const struct {
        const char* name;
        std::vector<AmountClaim> claims;
        double disputed;
        std::string reply;
    } cases[] = {
        {"the person's claim, within a cent",
         {claim(1250, ClaimSource::userStatement, "I have 1250")},
         1250.004,
         toldMe},
        // 1250.01 − 1250 is a hair under 0.01 as doubles; in cents they differ.
        {"one cent off is no match",
         {claim(1250, ClaimSource::userStatement, "I have 1250")},
         1250.01,
         withdrawn("1250")},
        {"the person first, the tool later",
         {claim(1250, ClaimSource::userStatement, "I have 1250"), claim(1250, ClaimSource::toolResult)},
         1250,
         toldMe},
        {"from a calculation", {claim(1250, ClaimSource::toolResult)}, 1250, fromRecords("1250")},
        {"no quote",
         {claim(80, ClaimSource::userStatement)},
         80,
         "$80 is what you told me \u2014 you said \u201c\u201d. If that's not right, tell me the correct figure."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole list of claims, so no case sees those of the one before.
        setContext([&](ConversationContext& context) { context.claims = c.claims; });
        const AskVorstelMessage reply = engine().challengeAnswer(c.disputed);
        EXPECT_EQ(reply.text, c.reply);
        EXPECT_FALSE(reply.isUser);
    }
    // A figure from a ledger record also gets a button to the activity screen, where the person
    // can find the entry.
    setContext([&](ConversationContext& context) { context.claims = {claim(1250, ClaimSource::ledgerRecord)}; });
    const AskVorstelMessage records = engine().challengeAnswer(1250);
    EXPECT_EQ(records.actionLabel, std::optional<std::string>("View Activity"));
    EXPECT_EQ(records.actionTarget, std::optional<std::string>("activity"));
}

// The assistant's own claim comes first, so the figure is withdrawn although the person stated the
// same one later. Both claims of 2500 become disputed, which keeps the figure from being used
// again through the second; the claim of 10 stays accepted.
TEST_F(AskEngineReplies, WithdrawingMarksEveryMatchDisputedAndDropsTheCalculation) {
    const PendingToolCall pending(StructuredToolCall(ToolName::simulateScenario, {}), PendingQuestion::bufferChoice, "",
                                  std::nullopt);
    setContext([&](ConversationContext& c) {
        c.claims = {claim(2500, ClaimSource::assistantClaim), claim(2500, ClaimSource::userStatement, "2500"),
                    claim(10, ClaimSource::userStatement)};
        c.scenario = pending.call;
        c.pendingTool = pending;
        c.openQuestionText = "How much would you want to keep untouched?";
    });
    EXPECT_EQ(engine().challengeAnswer(2500).text, withdrawn("2500"));
    const auto c = context();
    EXPECT_EQ(c.claims[0].status, ClaimStatus::disputed);
    EXPECT_EQ(c.claims[1].status, ClaimStatus::disputed);
    EXPECT_EQ(c.claims[2].status, ClaimStatus::accepted);
    // The calculation is held in two places, as the scenario and as the pending call, and both
    // must go. If one stayed, a later message could take up the withdrawn figure again. The open
    // question's text is not part of the calculation and is kept.
    EXPECT_EQ(c.scenario, std::nullopt);
    EXPECT_EQ(c.pendingTool, std::nullopt);
    EXPECT_EQ(c.openQuestionText, std::optional<std::string>("How much would you want to keep untouched?"));
}

TEST_F(AskEngineReplies, AFigureTheLastAnswerCalculatedIsNotWithdrawn) {
    // No claim records $2,500, but the last answer worked it out from the books. Before, it was
    // "withdrawn" as if the assistant had made it up.
    const ResultSnapshot last(Uuid::random(), ToolName::getSafeToSpend, std::nullopt, "You have $2,500 safe to spend.",
                              {CalculationLine("Bills due", "$310", FigureSource::recorded),
                               CalculationLine("Your savings", "$900", FigureSource::provided)},
                              clock->now(), 0);
    // Both steps are needed: the result is stored in the conversation, and the context names it by
    // its id as the last one.
    conversations.append(last);
    setContext([&](ConversationContext& c) { c.lastResultID = last.id; });
    // The context has no claims, so the last result decides. 2500 is found in the answer's
    // sentence, where it is written "$2,500", so separators must not prevent a match. 310 is found
    // in a calculation line marked as recorded.
    EXPECT_EQ(engine().challengeAnswer(2500).text, fromRecords("2500"));
    EXPECT_EQ(engine().challengeAnswer(310).text, fromRecords("310"));
    // A figure the person gave is not the records'.
    EXPECT_EQ(engine().challengeAnswer(900).text, withdrawn("900"));
    // 7 appears neither in the claims nor in the last result, so the search ends in a withdrawal.
    EXPECT_EQ(engine().challengeAnswer(7).text, withdrawn("7"));
}

// Needs no books or conversation, because the check looks at the question's words alone. Upper and
// lower case count the same, and inflected forms such as "taxes" and "deductions" are matched, as
// is "write off" with a space or a hyphen. A word that merely contains a term is not: "first"
// holds "irs" and "private" holds "vat".
TEST(AskEngineRegulated, WholeWordsOnly) {
    const struct {
        const char* question;
        bool touches;
    } cases[] = {
        {"How much tax do I owe?", true},
        {"are my taxes done", true},
        {"is this deductible", true},
        {"what deductions can I take", true},
        {"GST on sales", true},
        {"can I write off my laptop", true},
        {"is it a write-off", true},
        {"what claims are open", true},
        {"lodge my BAS", true},
        {"will the IRS audit me", true},
        // Before, these matched inside longer words ("irs", "vat", "tax", "bas").
        {"my first sale", false},
        {"private school fees", false},
        {"taxi fare last week", false},
        {"based on last month", false},
        {"how much cash do I have", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(AskVorstelEngine::touchesRegulatedTopic(c.question), c.touches);
    }
}

// The country picks the name of the tax, here GST, and business use brings the reserve and the
// button to the tax summary. The expense adds nothing to the reserve, so it is stated as $0
// instead of being left out.
TEST_F(AskEngineReplies, RegulatedTopicOnBusinessBooksInAustralia) {
    editBusiness([](Business& b) {
        b.country = "Australia";
        b.usageMode = AppUsageMode::business;
    });
    add("Rent", 900, TransactionType::expense, "Rent", daysFromNow(-2), true);
    const auto reply = engine().regulatedTopicAnswer("what tax do I need to file?");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text,
              "You're set up in Australia, so GST is what applies here. From your records you've set aside $0 so "
              "far.\n\nI can show you what's reserved and what you've recorded, but I can't tell you what to file or "
              "what you're allowed to claim \u2014 that one's worth asking an accountant.");
    EXPECT_EQ(reply->actionLabel, std::optional<std::string>("View Tax Summary"));
    EXPECT_EQ(reply->actionTarget, std::optional<std::string>("tax"));
    // "first" and "taxi" contain "irs" and "tax" but are other words. No value means the question
    // is not about tax and can be answered elsewhere.
    EXPECT_EQ(engine().regulatedTopicAnswer("my first taxi"), std::nullopt);
}

// Income raises the reserve: $1000 of sales gives $200 set aside, a fifth. The country entered as
// "UK" is written out in the reply, and "vat?" is recognised in lower case with its question mark.
TEST_F(AskEngineReplies, RegulatedTopicStatesTheReserve) {
    editBusiness([](Business& b) {
        b.country = "UK";
        b.usageMode = AppUsageMode::business;
    });
    add("Consulting", 1000, TransactionType::income, "Sales", daysFromNow(-2));
    const auto reply = engine().regulatedTopicAnswer("vat?");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(
        reply->text.starts_with("You're set up in United Kingdom, so VAT is what applies here. From your "
                                "records you've set aside $200 so far."))
        << reply->text;
}

// Personal use changes the whole reply: it gives no reserve and no button, since no business tax
// is tracked. The tax is still named for the country, so the person knows what switching to
// business would bring in.
TEST_F(AskEngineReplies, RegulatedTopicOnPersonalBooksInTheUnitedStates) {
    editBusiness([](Business& b) {
        b.country = "United States";
        b.usageMode = AppUsageMode::personal;
    });
    const auto reply = engine().regulatedTopicAnswer("can I deduct this?");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text,
              "This is your personal account, so I'm not tracking a business tax position here \u2014 Sales Tax "
              "applies to businesses in United States.\n\nIf you want tax tracked, switch these books to Business in "
              "your profile. Either way, what you can claim is a question for an accountant, not for me.");
    EXPECT_EQ(reply->actionLabel, std::nullopt);
    EXPECT_EQ(reply->actionTarget, std::nullopt);
}

}  // namespace
}  // namespace vorstel
