// Proposal cards: what a card proposes, the decision on it, replaced cards and forgotten ones.
#include "AgentFixture.h"

#include "ledger/SqliteConnection.h"
#include "store/proposals/ProposalOperations.h"

namespace vorstel::testing {
namespace {

// Follows a proposal from the model's tool call to a card, then through the person's decision and
// back into the loop's session. The tools' run steps give canned proposals, and payBill also has a
// commit step that notes its arguments and returns whatever outcome the test has set. Carrying out
// a card takes two calls in order: ProposalOperations commits or rejects it in the store, then
// decide tells the loop, which continues or ends the session. The audit row's status, read by card
// id, shows where a card stands, and the model's recorded requests show what the loop told it.
class AgentCardsTest : public AgentFixture {
protected:
    // payBill proposes; its commit step answers as the test sets.
    void SetUp() override {
        resultTool("payBill",
                   proposeResult("Pay Acme $120.00", "Acme", 120, {{"supplier", "Acme"}, {"amount", "120"}}));
        resultTool("voidBill", proposeResult("Void Acme's bill", "Acme", 0, {{"supplier", "Acme"}}));
        // The step captures the fixture and reads commitOutcome when it runs, so a test can change
        // the outcome at any point before the commit.
        ASSERT_TRUE(tools.attachCommit("payBill", [this](const AgentToolArguments& args, AccountingStore&) {
            committed.push_back(args);
            return commitOutcome;
        }));
    }

    // Each call uses up one scripted model reply and adds one entry to model.requests, which the
    // tests that count requests rely on.
    LedgerMutationProposal payCard(const std::string& message = "pay acme 120") {
        model.reply(callText("payBill", {{"supplier", "Acme"}, {"amount", "120"}}));
        return cardOf(respond(message));
    }

    AgentToolOutcome commitOutcome = std::string("Paid Acme $120.");
    // Gets one entry for each run of payBill's commit step, refused runs included, so an empty
    // list means that nothing was carried out.
    std::vector<AgentToolArguments> committed;
};

TEST_F(AgentCardsTest, ACardProposesTheToolsCommitWithTheBooksSafeToSpendUnchanged) {
    const auto outcome = respond("x");  // nothing scripted: no card
    EXPECT_TRUE(std::holds_alternative<AgentLoop::None>(outcome));

    model.reply(callText("payBill", {{"supplier", "Acme"}, {"amount", "120"}}));
    const auto made = respond("pay acme 120");
    ASSERT_TRUE(std::holds_alternative<AgentLoop::Card>(made));
    EXPECT_EQ(std::get<AgentLoop::Card>(made).text, "Pay Acme $120.00");
    const auto card = std::get<AgentLoop::Card>(made).proposal;
    const auto& action = std::get<ProposedMutation::AgentAction>(card.mutation.value);
    EXPECT_EQ(action.tool, "payBill");
    EXPECT_EQ(action.arguments, (AgentToolArguments{{"supplier", "Acme"}, {"amount", "120"}}));
    EXPECT_FALSE(action.destructive);
    EXPECT_EQ(card.merchantOrCounterparty, "Acme");
    EXPECT_EQ(card.amount, 120);
    EXPECT_EQ(card.explanation, "Pay Acme $120.00");
    // The proposal from this tool does not forecast its effect on safe to spend: current and
    // projected are equal and the delta is 0, even though the card is for $120.
    EXPECT_EQ(card.currentSafeToSpend, card.projectedSafeToSpend);
    EXPECT_EQ(card.safeToSpendDelta, 0);
    EXPECT_EQ(card.origin, ProposalOrigin::toolCall);
    EXPECT_EQ(card.rawUtterance, "pay acme 120");
    EXPECT_EQ(card.createdAt, clock->now());
    EXPECT_EQ(auditStatus(card.id), "proposed");
    EXPECT_TRUE(committed.empty()) << "a run step never commits";

    model.reply(callText("voidBill", {{"supplier", "Acme"}}));
    const auto voided = cardOf(respond("void acme's bill"));
    // SetUp gives no destructive flag for either tool, yet the void card must carry one and the
    // payment card must not.
    EXPECT_TRUE(std::get<ProposedMutation::AgentAction>(voided.mutation.value).destructive);
}

TEST_F(AgentCardsTest, ConfirmingContinuesTheSessionWithTheCommitText) {
    const auto card = payCard();
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(card));
    ASSERT_EQ(committed.size(), 1u);

    // The model adds nothing of its own after the commit, so the reply falls back on the commit's
    // text. The same text is also passed to the model behind "RESULT: done."
    model.nothing();
    const auto after = decide(card, true);
    ASSERT_TRUE(after);
    EXPECT_EQ(replyOf(*after), "Paid Acme $120.");
    EXPECT_EQ(model.requests.back().back().text, "RESULT: done. Paid Acme $120.");

    // The first decision uses up the card's pending session, so a repeated click gets no outcome
    // and cannot continue the session twice.
    EXPECT_FALSE(decide(card, true)) << "a second decision finds nothing";
}

TEST_F(AgentCardsTest, ACardCommittedWithoutAnOutcomeIsRecorded) {
    const auto card = payCard();
    model.reply(answerText("Done."));
    // The decision comes without a commit through ProposalOperations, so the loop has no outcome
    // text to pass on. The model hears a bare "RESULT: done." and its own answer becomes the
    // reply.
    const auto after = decide(card, true);
    ASSERT_TRUE(after);
    EXPECT_EQ(replyOf(*after), "Done.");
    EXPECT_EQ(model.requests.back().back().text, "RESULT: done.");
}

TEST_F(AgentCardsTest, ARefusedCommitIsTheReplyWithoutAskingTheModel) {
    // This must be set before the commit runs, since the outcome is read at that moment.
    commitOutcome = makeFailure(AgentToolFailure{"That's more than is owed. The most you can record is $80.00."});
    const auto card = payCard();
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card));
    // Taken before the decision, so that the equal count afterwards proves the refusal went
    // straight to the person. A model asked to reword it could alter the $80.00 limit.
    const auto steps = model.requests.size();
    const auto after = decide(card, true);
    ASSERT_TRUE(after);
    EXPECT_EQ(replyOf(*after), "That's more than is owed. The most you can record is $80.00.");
    EXPECT_EQ(model.requests.size(), steps);
    EXPECT_FALSE(loop->isAwaitingReply()) << "the session ends with the refusal";
}

TEST_F(AgentCardsTest, DismissingLeavesTheBooksAndTheNextMessageContinuesTheSession) {
    const auto card = payCard();
    ProposalOperations(*store).rejectProposal(card, std::nullopt);
    // The loop answers a dismissal with a fixed sentence and keeps the session open, so that a
    // correction such as "make it 100" still has the first request to refer to.
    EXPECT_EQ(replyOf(*decide(card, false)), "Okay, I've left that as it was.");
    EXPECT_TRUE(loop->isAwaitingReply());
    EXPECT_TRUE(committed.empty());

    model.nothing();
    respond("make it 100");
    const auto& messages = model.requests.back();
    // Guards the index below: the size is unsigned, so subtracting 2 from a shorter list would
    // wrap round to a huge number.
    ASSERT_GE(messages.size(), 2u);
    // The dismissal note waits until the next message and goes just before it, as a separate
    // entry. The model thus learns that nothing was changed before it reads the correction.
    EXPECT_EQ(messages[messages.size() - 2].text,
              "RESULT: the person dismissed that and nothing was changed. Do not carry on with any other step. If "
              "their next message corrects the request, do it again with the correction.");
    EXPECT_EQ(messages.back().text, "make it 100");
}

TEST_F(AgentCardsTest, AfterADismissedCardTheAnswerMayNotSayItWasDone) {
    const auto card = payCard();
    ProposalOperations(*store).rejectProposal(card, std::nullopt);
    ASSERT_TRUE(decide(card, false));
    // The false claim is scripted twice, so that a second attempt repeating it is turned down as
    // well. The person then gets the general fallback instead of either claim.
    model.reply(answerText("I've paid Acme."));
    model.reply(answerText("I've paid Acme."));
    EXPECT_EQ(replyOf(respond("thanks")), "I couldn't work that out from your books.");
    EXPECT_TRUE(committed.empty());
}

TEST_F(AgentCardsTest, WhileACardIsOpenAConfirmationPointsToItsButton) {
    const auto card = payCard();
    textTool("listInvoices", "Nobody owes you.");
    // Case, surrounding spaces and closing punctuation do not matter: " OK! " counts the same as
    // "yes". A typed yes commits nothing; it only points to the button.
    for (const char* message : {"yes", " OK! ", "go ahead", "  sure.  "})
        EXPECT_EQ(replyOf(respond(message)), "Click the button on the card to confirm it, or tell me what to change.")
            << message;
    EXPECT_EQ(replyOf(respond("who owes me")), "Nobody owes you.");
    // The one request is the one that made the card. Neither the four confirmations nor the
    // question about invoices reached the model, and a question that is answered this way does not
    // replace the open card.
    EXPECT_EQ(model.requests.size(), 1u);
    EXPECT_EQ(auditStatus(card.id), "proposed") << "the card stays open";
    EXPECT_TRUE(loop->drainSupersededCards().empty());
}

TEST_F(AgentCardsTest, ANewMessageReplacesTheCardAndContinuesItsSession) {
    const auto card = payCard();
    model.reply(callText("payBill", {{"supplier", "Acme"}, {"amount", "150"}}));
    const auto replacement = cardOf(respond("make it 150"));

    EXPECT_EQ(auditStatus(card.id), "rejected");
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card)) << "a replaced card can no longer be carried out";
    // Draining hands over the replaced ids once and empties the list, so the second call returns
    // nothing. The caller has to keep the ids it gets if it still needs them.
    EXPECT_EQ(loop->drainSupersededCards(), std::vector<Uuid>{card.id});
    EXPECT_TRUE(loop->drainSupersededCards().empty());

    const auto& messages = model.requests.back();
    // The new message sits inside the replacement note, so there is no fifth entry. After a
    // dismissal, by contrast, the note and the message are two separate entries.
    EXPECT_EQ(messages.size(), 4u) << "the same session: system, request, call, the replacement note";
    EXPECT_EQ(messages[3].text,
              "RESULT: the person did not confirm that card and nothing was changed. They now say: make it 150\nIf "
              "this corrects or adds to the request, do the whole request again with the correction. If it is "
              "something new, do that instead.");
    EXPECT_EQ(replacement.rawUtterance, "make it 150");
    EXPECT_EQ(auditStatus(replacement.id), "proposed");
}

TEST_F(AgentCardsTest, ACardThatCannotBeRecordedIsNotShown) {
    // Without this table the proposal cannot be recorded, which forces the failure under test. The
    // assertion stops the test if the drop itself fails, since the checks below would then mean
    // nothing.
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("DROP TABLE proposal_audit_log"); }));
    model.reply(callText("payBill", {{"supplier", "Acme"}, {"amount", "120"}}));
    EXPECT_EQ(replyOf(respond("pay acme 120")),
              "I couldn't record that safely, so I haven't proposed it. Please try again.");
    model.nothing();
    respond("yes");
    // One request proposed the payment and the other carried the "yes". Had a card been left open,
    // the loop would have answered with the hint about the button and the count would be 1.
    EXPECT_EQ(model.requests.size(), 2u) << "no card is open, so a yes goes to the model";
}

TEST_F(AgentCardsTest, AReadyMadeProposalBecomesACardOnlyWhenItsAuditRowExists) {
    LedgerMutationProposal recorded;
    recorded.id = Uuid::random();
    recorded.mutation = ProposedMutation(AgentActionMutation{"x", {}, false});
    recorded.explanation = "Add $42.00 for coffee";
    recorded.createdAt = clock->now();
    recorded.origin = ProposalOrigin::toolCall;
    // Only this proposal gets an audit row. The copy below differs from it in nothing but its id,
    // so the missing row is the one reason for the refusal.
    ASSERT_TRUE(database->recordProposalAudit(recorded));
    LedgerMutationProposal unrecorded = recorded;
    unrecorded.id = Uuid::random();

    resultTool("addTransaction", {AgentToolResult::Proposal{unrecorded, "Add $42.00 for coffee"}});
    model.reply(callText("addTransaction", {{"amount", "42"}}));
    EXPECT_EQ(replyOf(respond("I spent $42 on coffee")),
              "I couldn't record that safely, so I haven't proposed it. Please try again.");

    // Registering the tool again under the same name puts this result in place of the earlier one.
    resultTool("addTransaction", {AgentToolResult::Proposal{recorded, "Add $42.00 for coffee"}});
    model.reply(callText("addTransaction", {{"amount", "42"}}));
    const auto card = respond("I spent $42 on coffee");
    ASSERT_TRUE(std::holds_alternative<AgentLoop::Card>(card));
    // The whole proposal is compared, id included: the loop shows the one it was given and does
    // not build a new one around the text.
    EXPECT_EQ(std::get<AgentLoop::Card>(card).proposal, recorded);
    EXPECT_EQ(std::get<AgentLoop::Card>(card).text, "Add $42.00 for coffee");
}

TEST_F(AgentCardsTest, ResetRejectsOpenCardsSoTheyCannotCommitIntoOtherBooks) {
    const auto card = payCard();
    // The card is still open here. Reset has to reject it in the store as well as forget the
    // session, because the commit goes through ProposalOperations and not through the loop.
    loop->reset();
    EXPECT_EQ(auditStatus(card.id), "rejected");
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card));
    EXPECT_TRUE(committed.empty());
    EXPECT_FALSE(decide(card, true)) << "the forgotten card's session is gone";

    // A card whose commit already ran keeps its confirmation.
    const auto confirmed = payCard();
    // The commit has run but the loop has not been told through decide, so the loop may still
    // count this card as open when it is reset. The stored "confirmed" status has to win over the
    // rejection.
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(confirmed));
    loop->reset();
    EXPECT_EQ(auditStatus(confirmed.id), "confirmed");
}

TEST_F(AgentCardsTest, AnAffordabilityQuestionGoesBackToTheEngine) {
    resultTool("canAfford", {AgentToolResult::Affordability{"a new laptop", 1800}});
    model.reply(callText("canAfford", {{"what", "a new laptop"}, {"price", "1800"}}));
    const auto outcome = respond("can I afford a $1800 laptop?");
    ASSERT_TRUE(std::holds_alternative<AgentLoop::Affordability>(outcome));
    // Description and price come from the tool's result, with the price as a number, and not from
    // the wording of the message. The loop gives no verdict of its own and passes both on as a
    // separate kind of outcome.
    EXPECT_EQ(std::get<AgentLoop::Affordability>(outcome).description, "a new laptop");
    EXPECT_EQ(std::get<AgentLoop::Affordability>(outcome).price, 1800);
}

}  // namespace
}  // namespace vorstel::testing
