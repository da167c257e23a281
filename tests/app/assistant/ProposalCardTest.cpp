// The proposal cards in the chat: what they show, and what confirming and dismissing them does.

#include "app/assistant/ChatFixture.h"

namespace vorstel::testing {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Builds an agent-tool proposal, the kind ProposalSummary words by tool name and arguments. The
// defaults matter: with an empty who and a zero amount the summary gets no Who or Amount row from
// the proposal and the receipt no such parts, so a case that passes neither tests the arguments
// alone.
LedgerMutationProposal action(std::string tool, std::map<std::string, std::string> arguments, bool destructive = false,
                              std::string who = "", double amount = 0) {
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    proposal.mutation = ProposedMutation::AgentAction{std::move(tool), std::move(arguments), destructive};
    proposal.merchantOrCounterparty = std::move(who);
    proposal.amount = amount;
    // The origin decides more than bookkeeping: a toolCall card hides the answer text above it,
    // while the same kind of action with origin conversationalAI keeps it. The buffer test at the
    // end overrides this value for that reason.
    proposal.origin = ProposalOrigin::toolCall;
    return proposal;
}

TEST(ProposalSummaryTest, AgentActionsAndEntries) {
    // Locale and time zone are fixed so the expected texts don't depend on the machine. The empty
    // entryTitle means that no entry can be looked up by id here.
    const ProposalSummary::Context sydney{.localeId = "en_AU", .timeZoneId = "Australia/Sydney", .entryTitle = {}};
    struct Case {
        const char* name;
        LedgerMutationProposal proposal;
        ProposalSummary expected;
    };
    // Not an agent action, so its rows come from the proposal's own fields. A negative
    // safeToSpendDelta puts the sign before the money sign: -12.5 reads "-$12.50".
    LedgerMutationProposal entry;
    entry.mutation = ProposedMutation::AddTransaction{};
    entry.merchantOrCounterparty = "Cafe Luna";
    entry.amount = 12.5;
    entry.safeToSpendDelta = -12.5;
    // Expected values run title, confirm label, rows, destructive, agent action, receipt wording.
    // Arguments live in a std::map, sorted by key, so the invoice's order of Customer, For,
    // Amount, Due has to come from the summary; its number, UUID and empty notes give no row.
    // "1200" becomes "$1200.00" with no grouping added, while "1,200" is left as typed. 09:00 UTC
    // on 1 March is 20:00 in Sydney, still Sunday the 1st. The name createBills is one letter off
    // createBill and must fall to the general wording, not match by prefix.
    const std::vector<Case> cases{
        {"an entry",
         entry,
         {"Review entry",
          "Record it",
          {{"Amount", "$12.50"}, {"Who", "Cafe Luna"}, {"Safe to spend", "-$12.50"}},
          false,
          false,
          "Recorded"}},
        {"ordered, hidden and formatted",
         action("createInvoice", {{"customer", "Acme"},
                                  {"amount", "450"},
                                  {"item", "Website"},
                                  {"due", "friday"},
                                  {"number", "INV-0042"},
                                  {"personId", Uuid::random().text()},
                                  {"notes", ""}}),
         {"New invoice", "Create invoice",
          Rows{{"Customer", "Acme"}, {"For", "Website"}, {"Amount", "$450.00"}, {"Due", "friday"}}, false, true, ""}},
        {"grouped amount stays, plain one is money",
         action("setBudget", {{"amount", "1,200"}, {"cost", "1200"}}),
         {"Budget", "Set budget", Rows{{"Amount", "1,200"}, {"Cost", "$1200.00"}}, false, true, ""}},
        {"internet date-time is a local date, a plain date stays",
         action("createBill", {{"due", "2026-03-01T09:00:00Z"}, {"date", "2026-03-01"}}),
         {"New bill", "Create bill", Rows{{"Due", "Sun, 1 Mar 2026"}, {"Date", "2026-03-01"}}, false, true, ""}},
        {"UUID values give no row, unlisted keys follow alphabetically",
         action("adjustStock",
                {{"item", Uuid::random().text()}, {"type", "expense"}, {"delta", "5"}, {"balance", "10"}}),
         {"Adjust stock", "Adjust", Rows{{"Balance", "$10.00"}, {"Change", "5"}, {"Type", "expense"}}, false, true,
          ""}},
        {"unknown tool", action("createBills", {}), {"Review change", "Confirm", {}, false, true, "Changed"}},
        {"unknown destructive tool",
         action("createBills", {}, true),
         {"Review change", "Delete", {}, true, true, "Changed"}},
        // A destructive card used to show no name or amount.
        {"destructive names what goes",
         action("deleteTransaction", {{"id", Uuid::random().text()}}, true, "Harbour Print", 89.5),
         {"Delete transaction", "Delete", Rows{{"Who", "Harbour Print"}, {"Amount", "$89.50"}}, true, true, ""}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the case name
    // tells which one broke.
    for (const auto& c : cases) EXPECT_EQ(ProposalSummary::of(c.proposal, sydney), c.expected) << c.name;

    // The receipt joins its parts with a middle dot: what was done, then who, then the amount.
    LedgerMutationProposal paid = action("payBill", {}, false, "Harbour Print", 89.5);
    EXPECT_EQ(ProposalSummary::receipt(ProposalSummary::of(paid, sydney), paid),
              "Pay bill \u00B7 Harbour Print \u00B7 $89.50");
    // With no name and a zero amount both parts drop out together with their separators, so no dot
    // or "$0.00" trails the text.
    LedgerMutationProposal bare = action("payBill", {});
    EXPECT_EQ(ProposalSummary::receipt(ProposalSummary::of(bare, sydney), bare), "Pay bill");
    // A recorded entry used to read "Review entry · …", as if still waiting.
    EXPECT_EQ(ProposalSummary::receipt(ProposalSummary::of(entry, sydney), entry),
              "Recorded \u00B7 Cafe Luna \u00B7 $12.50");
    // A tool without its own wording leads with "Changed" instead of its title "Review change".
    // The name is given but the amount is zero, so just one dot appears.
    LedgerMutationProposal unknown = action("createBills", {}, false, "Harbour Print");
    EXPECT_EQ(ProposalSummary::receipt(ProposalSummary::of(unknown, sydney), unknown), "Changed \u00B7 Harbour Print");
}

// A category correction used to read "Review entry" / "Record it".
TEST(ProposalSummaryTest, ACategoryCorrectionSaysWhatChanges) {
    // The proposal refers to the entry by id alone. The lookup in the context must turn that id
    // into a title for the Entry row, and it answers nullopt for a different id, so passing the
    // wrong id can't produce the expected text.
    const Uuid entry = Uuid::random();
    LedgerMutationProposal proposal;
    proposal.mutation = ProposedMutation::CorrectCategory{entry, "Travel", true};
    proposal.merchantOrCounterparty = "Uber";
    const ProposalSummary::Context context{.localeId = "en_AU",
                                           .timeZoneId = "UTC",
                                           .entryTitle = [entry](const Uuid& id) -> std::optional<std::string> {
                                               if (id == entry) return "Uber trip to airport";
                                               return std::nullopt;
                                           }};
    // The flag set to true in the correction becomes the row "Remember for this merchant: Yes".
    // The amount was never set, so the receipt ends after "Uber".
    const ProposalSummary summary = ProposalSummary::of(proposal, context);
    EXPECT_EQ(summary.title, "Change category");
    EXPECT_EQ(
        summary.rows,
        (Rows{{"Entry", "Uber trip to airport"}, {"New category", "Travel"}, {"Remember for this merchant", "Yes"}}));
    EXPECT_EQ(ProposalSummary::receipt(summary, proposal), "Category changed \u00B7 Uber");
}

// Each answered question adds two rows to the chat, the question and then the answer with its
// card. The first card is therefore row 1 and the second row 3, which is what the fixed indices
// below rely on.
class ProposalCardTest : public ChatFixture {
protected:
    // The confirm tip shows in the application; tests switch the tips on as it does.
    ProposalCardTest() { services->tips().setEnabled(true); }
    // Plays one whole turn that ends in a card. With recorded false, confirming that card later
    // ends as "refused" instead of "confirmed".
    void answerCard(const LedgerMutationProposal& proposal, bool recorded = true,
                    const char* text = "Here is the card.") {
        AskVorstelMessage answer = cardAnswer(proposal, recorded);
        answer.text = text;
        // The answer must be queued before the question is sent: the scripted chat takes its next
        // answer when asked, and with an empty script it replies "ok" without a card.
        chat().answers.push_back(answer);
        sendText("please");
        // The queue's time is moved by hand, so the turn's delayed work runs here and the card is
        // in place when the helper returns.
        queue.advance(std::chrono::milliseconds(450));
    }
};

TEST_F(ProposalCardTest, ConfirmingWritesOnceAndShowsTheReceipt) {
    const auto before = store().transactions().size();
    answerCard(entryProposal());
    // The key is taken once, so both confirmations below aim at the same card.
    const QString key = keyOfLast();
    EXPECT_EQ(lastRow().value("cardOutcome"), "pending");
    EXPECT_EQ(lastRow().value("cardTip"), true);
    EXPECT_EQ(lastRow().value("showsText"), true) << "an entry card keeps the answer above it";
    model->confirmCard(key);
    model->confirmCard(key);  // a double click
    // Time moves on before anything is counted, so a second write that was merely delayed would
    // show up too.
    queue.advance(std::chrono::milliseconds(450));
    EXPECT_EQ(store().transactions().size(), before + 1);
    EXPECT_EQ(chat().decisions.size(), 1u);
    EXPECT_EQ(row(1).value("cardOutcome"), "confirmed");
    EXPECT_EQ(row(1).value("cardLine"), "Recorded \u00B7 Cafe Luna \u00B7 $12.50");
}

// A refused commit used to show the green check and the receipt.
TEST_F(ProposalCardTest, ARefusedCommitSaysNotRecorded) {
    answerCard(entryProposal(), false);
    // The queue isn't advanced before the checks: the outcome must be on the card when confirmCard
    // returns. The line then uses the title "Review entry", since "Recorded" would claim a write
    // that didn't happen.
    model->confirmCard(keyOfLast());
    EXPECT_EQ(row(1).value("cardOutcome"), "refused");
    EXPECT_EQ(row(1).value("cardLine"), "Not recorded \u00B7 Review entry");
}

// The confirm tip showed on every first pending card, again and again: it shows once.
TEST_F(ProposalCardTest, TheConfirmTipShowsOnceInTheFirstPendingCard) {
    answerCard(entryProposal("Cafe Luna"));
    EXPECT_EQ(row(1).value("cardTip"), true);
    services->tips().invalidate("confirm");  // the card's three seconds are over
    EXPECT_EQ(row(1).value("cardTip"), false);
    // Both cards are pending now, yet neither shows the tip: once invalidated, it doesn't move on
    // to a newer card.
    answerCard(entryProposal("Bakery", 4));
    EXPECT_EQ(row(1).value("cardTip"), false);
    EXPECT_EQ(row(3).value("cardTip"), false);
}

TEST_F(ProposalCardTest, DismissingRejectsAndSaysDismissed) {
    answerCard(entryProposal());
    model->dismissCard(keyOfLast());
    EXPECT_EQ(row(1).value("cardLine"), "Dismissed \u00B7 Review entry");
    // The second value of a decision is the confirmed flag, so false shows that the assistant was
    // told of the rejection.
    EXPECT_EQ(chat().decisions.front().second, false);
}

TEST_F(ProposalCardTest, OnlyTheNewestPendingCardTakesTheKeysAndReturnNeverConfirmsADestructiveOne) {
    // Two cards are left pending at rows 1 and 3, both non-destructive, so the order alone decides
    // which one gets Return and Escape.
    answerCard(entryProposal("Cafe Luna"));
    answerCard(entryProposal("Bakery", 4));
    EXPECT_EQ(row(1).value("cardEscape"), false);
    EXPECT_EQ(row(3).value("cardReturn"), true);
    EXPECT_EQ(row(1).value("cardTip"), true) << "the tip shows in the first pending card";
    EXPECT_EQ(row(3).value("cardTip"), false);

    // Text in the input takes Return away from the card. returnPressed then gives false, meaning
    // no card used the key, and clearing the text gives it back.
    type("typing");
    EXPECT_EQ(row(3).value("cardReturn"), false);
    EXPECT_FALSE(model->returnPressed());
    type("");
    EXPECT_TRUE(model->returnPressed());
    EXPECT_EQ(row(3).value("cardOutcome"), "confirmed");
    EXPECT_EQ(row(1).value("cardReturn"), true) << "the older card takes the keys now";

    // The newest card is now destructive while the one at row 1 still waits. Return gives false,
    // but Escape still works, because dismissing deletes nothing.
    answerCard(action("deleteTransaction", {}, true, "Harbour Print", 89.5));
    EXPECT_EQ(lastRow().value("cardDestructive"), true);
    EXPECT_EQ(lastRow().value("showsText"), false) << "the agent's card stands in for the answer";
    EXPECT_EQ(lastRow().value("cardReturn"), false);
    EXPECT_EQ(lastRow().value("cardEscape"), true);
    EXPECT_FALSE(model->returnPressed());
    EXPECT_EQ(lastRow().value("cardOutcome"), "pending");
    EXPECT_TRUE(model->escapePressed());
    EXPECT_EQ(lastRow().value("cardOutcome"), "dismissed");
}

TEST_F(ProposalCardTest, ThePendingCardIsDisabledDuringATurn) {
    answerCard(entryProposal());
    // Holding starts after the card has arrived; set earlier, it would keep the card's own answer
    // waiting as well. The next question is never released, so the turn stays open until the test
    // ends.
    chat().holds = true;
    sendText("slow");
    EXPECT_EQ(row(1).value("cardEnabled"), false);
    EXPECT_EQ(row(1).value("cardReturn"), false);
    // Calls the model directly, past the disabled button, to show that the model itself refuses a
    // decision during a turn.
    model->confirmCard(row(1).value("key").toString());
    EXPECT_EQ(row(1).value("cardOutcome"), "pending");
}

TEST_F(ProposalCardTest, TheEnginesOwnBufferCardKeepsItsAnswerText) {
    LedgerMutationProposal buffer = action("changeSetting", {{"setting", "safety buffer"}, {"value", "5000.00"}});
    // This origin is the difference from the destructive agent card above, whose answer text is
    // hidden.
    buffer.origin = ProposalOrigin::conversationalAI;
    answerCard(buffer, true, "I'll keep $5000 aside from now on.");
    EXPECT_EQ(lastRow().value("showsText"), true);
    EXPECT_EQ(lastRow().value("cardTitle"), "Change setting");
    EXPECT_EQ(lastRow().value("cardConfirm"), "Save");
    const QVariantList rows = lastRow().value("cardRows").toList();
    // An ASSERT, because the lines below index both rows. The value stays "5000.00" without a
    // money sign: a setting's value is shown as text, unlike an argument named amount or cost.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("value"), "safety buffer");
    EXPECT_EQ(rows[1].toMap().value("value"), "5000.00");
}

}  // namespace
}  // namespace vorstel::testing
