// The names and dates on the agent's cards, through the real loop with the real tool steps: a
// name the person never gave and the books do not hold makes the card ask instead, a due day the
// person never named or implied gives way to the rule's day, and what the person did say stands.
// The fixture's clock is Saturday 2026-05-09 (UTC).
#include "agent/AgentBillTools.h"
#include "agent/AgentFixture.h"
#include "agent/AgentLedgerTools.h"
#include "agent/AgentManageTools.h"
#include "agent/AgentReadTools.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Scripts one tool call from the model, sends a person's message through the loop and compares the
// card or question that comes back with the expected text. The constructor puts the real tool
// steps into the fixture's registry, so their own handling of names, dates and categories is what
// runs. Three things vary between cases: what the person said, what the model put in the call, and
// what the books hold. The loop keeps its session from one message to the next, so a test calls
// reset before an unrelated request and leaves it out when the next message is meant as an answer.
class AgentCardFactsTest : public AgentFixture {
protected:
    AgentCardFactsTest() {
        // Every tool is offered, whatever words the request has: the cases are about the cards.
        environment[std::string(AgentTools::kNoShortlistVariable)] = "";
        AgentReadTools::attach(tools, database);
        AgentBillTools::attach(tools);
        AgentLedgerTools::attach(tools);
        AgentManageTools::attach(tools);
    }

    // Builds a person with a fresh random id and a single role, leaving the optional details
    // empty. The role matters to the cases: Bright Co is on file as a customer and Paper Supplies
    // Pty as a supplier.
    static Person contact(std::string name, PersonRole role) {
        const Date made = Date::fromReferenceSeconds(799'000'000);
        return Person(Uuid::random(), std::move(name), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {role},
                      std::nullopt, std::nullopt, std::nullopt, made, made);
    }
    static std::string day(int year, int month, int dayOfMonth) {
        // Expected days go through the same formatter as the cards, with UTC and en_AU fixed, so
        // the cases pin which day is shown and not how a day is written. The date must exist in
        // the calendar, because the result is dereferenced without a check.
        return AgentTools::day(*Calendar::utc().date({year, month, dayOfMonth, 0, 0, 0}), Calendar::utc(), "en_AU");
    }
    // The rule's due day: 14 days from the fixture's now.
    static std::string ruleDue() { return day(2026, 5, 23); }

    // The card's text, or "reply: <text>" when the loop answered instead.
    std::string shown(const AgentLoop::Outcome& outcome) {
        // The prefix keeps a question from passing for a card with the same words. An outcome that
        // is neither card nor reply becomes "other", which matches no expected text here, so it
        // shows up as a failed comparison.
        if (const auto* card = std::get_if<AgentLoop::Card>(&outcome)) return card->text;
        if (const auto* reply = std::get_if<AgentLoop::Reply>(&outcome)) return "reply: " + reply->text;
        return "other";
    }
};

// A made-up name and a made-up date are handled differently. A card cannot do without a name, so
// the loop asks for one; a due day has a rule to fall back on and a bill's category can be left
// out, so those cards still appear.
TEST_F(AgentCardFactsTest, NamesAndDatesTheModelMadeUpNeverReachACard) {
    // Matching against these two contacts is loose, while the card keeps the stored spelling:
    // "BRIGHT  CO", with other case and two spaces, comes out as "Bright Co". Nguyen & Sons is
    // left out on purpose of the cases, which need a name that was said but is not on file.
    StoreTestAccess(*store).setPeople(
        {contact("Bright Co", PersonRole::customer), contact("Paper Supplies Pty", PersonRole::supplier)});
    // Here said is the person's message, call is the model's scripted answer to it, and shown is
    // the expected result in the form that shown() returns.
    struct Case {
        const char* name;
        std::string said;
        std::string call;
        std::string shown;
    };
    // Counted from Saturday 9 May, "next friday" is 15 May and "in 30 days" is 8 June, so those
    // dues stand. "June 5" has no year and resolves to 2026. 2026-06-06 is one day off the 5 June
    // that was said, so it gives way to 23 May. "Bri" occurs only inside "Brighton" and does not
    // count as said. In a batch, one unknown name turns the whole request into a question, with no
    // card for the good name.
    const std::vector<Case> cases = {
        {"a customer nobody named", "create an invoice for Bright Co for 500",
         callText("createInvoice", {{"customer", "John Doe"}, {"amount", "500"}}), "reply: Who is the invoice for?"},
        {"the books' spelling of a customer on file", "create an invoice for brightco for 500",
         callText("createInvoice", {{"customer", "BRIGHT  CO"}, {"amount", "500"}}),
         "Invoice Bright Co for $500.00, due " + ruleDue() + "."},
        {"a new customer the person named", "invoice Nguyen & Sons 500",
         callText("createInvoice", {{"customer", "Nguyen & Sons"}, {"amount", "500"}}),
         "Invoice Nguyen & Sons for $500.00, due " + ruleDue() +
             ". Nguyen & Sons is not on file yet, so they are added as a customer."},
        {"part of a word is no name said", "invoice Brighton for 500",
         callText("createInvoice", {{"customer", "Bri"}, {"amount", "500"}}), "reply: Who is the invoice for?"},
        {"a due day nobody implied gives way to the rule", "create an invoice for Bright Co for 500",
         callText("createInvoice", {{"customer", "Bright Co"}, {"amount", "500"}, {"due", "2022-01-01"}}),
         "Invoice Bright Co for $500.00, due " + ruleDue() + "."},
        {"a weekday the person said", "invoice Bright Co 500 due next friday",
         callText("createInvoice", {{"customer", "Bright Co"}, {"amount", "500"}, {"due", "2026-05-15"}}),
         "Invoice Bright Co for $500.00, due " + day(2026, 5, 15) + "."},
        {"a day counted from today", "invoice Bright Co 500, due in 30 days",
         callText("createInvoice", {{"customer", "Bright Co"}, {"amount", "500"}, {"due", "2026-06-08"}}),
         "Invoice Bright Co for $500.00, due " + day(2026, 6, 8) + "."},
        {"a written date, as the model words it", "invoice Bright Co 500 due 5 June",
         callText("createInvoice", {{"customer", "Bright Co"}, {"amount", "500"}, {"due", "June 5"}}),
         "Invoice Bright Co for $500.00, due " + day(2026, 6, 5) + "."},
        {"a day next to the one written", "invoice Bright Co 500 due 5 June",
         callText("createInvoice", {{"customer", "Bright Co"}, {"amount", "500"}, {"due", "2026-06-06"}}),
         "Invoice Bright Co for $500.00, due " + ruleDue() + "."},
        {"a batch with one made-up customer", "invoice Bright Co and Nguyen & Sons 200 each",
         callText("createInvoices", {{"customers", "Bright Co, Acme Holdings"}, {"amount", "200"}}),
         "reply: Who are the invoices for?"},
        {"a supplier nobody named", "record a bill from Paper Supplies for 80",
         callText("createBill", {{"supplier", "Office Depot"}, {"amount", "80"}}), "reply: Who is the bill from?"},
        {"a supplier on file and a made-up category", "record a bill from paper supplies pty for 80",
         callText("createBill", {{"supplier", "Paper Supplies Pty"}, {"amount", "80"}, {"category", "Zebra Feed"}}),
         "Record a bill from Paper Supplies Pty for $80.00, due " + ruleDue() + "."},
        {"a category the person said", "record a bill from Paper Supplies Pty for 80 for zebra feed",
         callText("createBill", {{"supplier", "Paper Supplies Pty"}, {"amount", "80"}, {"category", "Zebra Feed"}}),
         "Record a bill from Paper Supplies Pty for $80.00, due " + ruleDue() + ", under Zebra Feed."},
        {"a batch of bills with one made-up supplier", "bills from Paper Supplies Pty and Inkwell for 40 each",
         callText("createBills", {{"suppliers", "Paper Supplies Pty, Staples"}, {"amount", "40"}}),
         "reply: Who are the bills from?"},
        {"a new customer the person never named", "add a new customer",
         callText("createCustomer", {{"name", "Jane Smith"}}), "reply: What is the customer's name?"},
        {"a payment to someone nobody named", "I spent 45 on fuel",
         callText("addTransaction", {{"type", "expense"}, {"amount", "45"}, {"merchant", "Shell Coles Express"}}),
         "reply: " + std::string(AgentReadTools::kWhoWith)},
    };
    for (const auto& c : cases) {
        // Cases that end in a question leave the loop waiting for an answer, and the next case's
        // message would be taken as that answer. Clearing the script also drops any model reply
        // the previous case did not use.
        loop->reset();
        model.script.clear();
        model.reply(c.call);
        EXPECT_EQ(shown(respond(c.said)), c.shown) << c.name;
    }
}

// The books hold no people here, so the name can only come from what the person says. It arrives
// in the second message alone, which shows that an answer to the question counts as naming the
// customer.
TEST_F(AgentCardFactsTest, AQuestionForTheNameIsAnsweredAndTheCardThenNamesWhatThePersonSaid) {
    model.reply(callText("createInvoice", {{"customer", "John Doe"}, {"amount", "500"}, {"due", "2022-01-01"}}));
    EXPECT_EQ(shown(respond("create an invoice for 500")), "reply: Who is the invoice for?");
    ASSERT_TRUE(loop->isAwaitingReply());

    // There is no reset before this call, because the session has to carry over. The model repeats
    // its made-up due day, so the rule must replace it again on the second attempt.
    model.reply(callText("createInvoice", {{"customer", "Bright Co"}, {"amount", "500"}, {"due", "2022-01-01"}}));
    const auto outcome = respond("Bright Co");
    EXPECT_EQ(shown(outcome), "Invoice Bright Co for $500.00, due " + ruleDue() +
                                  ". Bright Co is not on file yet, so they are added as a customer.");
    const auto card = cardOf(outcome);
    const auto& action = std::get<AgentActionMutation>(card.mutation.value);
    EXPECT_EQ(action.arguments.at("customer"), "Bright Co");
    // The stored argument is a full UTC timestamp, while the card's text shows just the day.
    // Checking it proves that the commit would use the corrected date too, not only the wording.
    EXPECT_EQ(action.arguments.at("due"), "2026-05-23T06:13:20Z") << "the rule's day, not the one made up";
}

// An edit has no rule's day to fall back on, so a date the person did not give is turned into a
// question, unlike the due day of a new invoice.
TEST_F(AgentCardFactsTest, AChangedDateOrCategoryIsOnlyOneThePersonGave) {
    Transaction coffee;
    coffee.id = Uuid::random();
    coffee.title = "Bean There";
    coffee.amount = 4.5;
    coffee.type = TransactionType::expense;
    coffee.category = "Meals";
    coffee.date = Date::fromReferenceSeconds(799'900'000);
    StoreTestAccess(*store).setTransactions({coffee});

    model.reply(callText("editTransaction", {{"match", "Bean There"}, {"date", "2024-02-02"}}));
    EXPECT_EQ(shown(respond("fix the date on the Bean There payment")), "reply: What date should it be?");

    loop->reset();
    model.reply(callText("editTransaction", {{"match", "Bean There"}, {"date", "2026-05-08"}}));
    const std::string moved = shown(respond("the Bean There payment was yesterday"));
    // Only the part about the date is searched for, which leaves the rest of the card's wording
    // free. With the clock on 9 May, "yesterday" is 8 May, so the model's date agrees with the
    // message and is kept.
    EXPECT_NE(moved.find("date to " + day(2026, 5, 8)), std::string::npos) << moved;

    // A category nobody gave is dropped; with nothing left to change, the card asks what should.
    loop->reset();
    model.reply(callText("editTransaction", {{"match", "Bean There"}, {"category", "Zebra Feed"}}));
    const std::string asked = shown(respond("change the Bean There payment"));
    // Only the start of the question is compared, up to the payment's name, so the words after it
    // may change without breaking this test.
    EXPECT_TRUE(asked.starts_with("reply: What should change on Bean There")) << asked;
}

}  // namespace
}  // namespace vorstel::testing
