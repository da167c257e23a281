// The manage tools that correct transactions, contacts and invoices, over the fixture's books.
#include "agent/AgentFixture.h"
#include "agent/AgentManageTools.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/proposals/ProposalOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Takes the manage tools through their two steps: run turns the arguments and the person's words
// into a question, a proposal or a failure, and commit applies a proposal's arguments to the
// store. Both results are flattened to one line with a prefix such as ask, propose, failed or
// done, so cases compare plain strings. Records are seeded through the store's operations or, for
// contacts and some invoices, set directly through StoreTestAccess. Tests that commit then read
// the store back, to prove what changed or that nothing did.
class AgentManageToolsTest : public AgentFixture {
protected:
    AgentManageToolsTest() { AgentManageTools::attach(tools); }

    // 2025-03-03, a Monday, at 00:00 UTC.
    static Date march3() { return *Calendar::utc().date({2025, 3, 3, 0, 0, 0}); }

    // Goes through the store's own operation and hands back the local copy: its id finds the
    // stored record, while its fields keep the values from before any edit.
    Transaction added(std::string title, double amount, std::string category = "Food", Date date = march3()) {
        Transaction t = expense(std::move(title), amount, date);
        t.category = std::move(category);
        // EXPECT, not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
        return t;
    }
    // The id must have been added, since the search result is dereferenced without a check for the
    // end. A deleted transaction is still found, because deleting sets isDeleted and leaves it in
    // the list.
    const Transaction& stored(const Uuid& id) const {
        const auto& all = store->transactions();
        return *std::find_if(all.begin(), all.end(), [&](const Transaction& t) { return t.id == id; });
    }
    // The optional fields stay empty, so the contact counts as active until a test sets
    // archivedAt. It reaches the store through setPeople.
    Person contact(std::string name, std::vector<PersonRole> roles = {PersonRole::customer}) const {
        return Person(Uuid::random(), std::move(name), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                      std::move(roles), std::nullopt, std::nullopt, std::nullopt, day(-30), day(-30));
    }
    Invoice invoice(std::string client, std::string number, double total) const {
        Invoice made = sentInvoice(std::move(number), total);
        made.clientName = std::move(client);
        return made;
    }
    // Skips the run step, so a test can commit arguments that run would not propose, such as an
    // amount of 0 or an id that is not one.
    AgentToolOutcome commit(const std::string& tool, const AgentToolArguments& arguments) {
        return tools.commitTool(tool, arguments, *store);
    }
    AgentToolArguments proposed(const AgentToolResult& result) { return proposalOf(result).arguments; }
};

TEST_F(AgentManageToolsTest, EveryManageRowHasBothSteps) {
    const auto manage = tools.group(AgentTools::Group::manage);
    // Adding a tool to the group or removing one means changing this count. It also keeps the loop
    // below from passing on an empty group.
    ASSERT_EQ(manage.size(), 14u);
    for (const auto& tool : manage) {
        EXPECT_TRUE(tool.run) << tool.name;
        EXPECT_TRUE(tool.commit) << tool.name;
    }
}

TEST_F(AgentManageToolsTest, EditTransactionAsksForWhatItCannotTakeAndListsTheChanges) {
    added("Coffee", 4.5);
    // A second transaction makes the match choose: with Coffee alone, a tool that ignored the
    // match would pass too.
    added("Rent", 1200, "Housing");
    const std::string coffee = "Coffee, $4.50 expense on Mon, 3 Mar 2025";
    // The arguments stand for what the model filled in and said for what the person typed; the
    // tool compares the two.
    struct Case {
        const char* name;
        AgentToolArguments arguments;
        std::vector<std::string> said;
        std::string expected;
    };
    // An amount counts only if the person typed it: 5 is taken after "the coffee was $5", but
    // asked about after "the coffee was $7" or when no number was said. Typing is not enough for 0
    // or for 1e400, which is beyond the range of a double. The date is checked before the amount,
    // so a call with both wrong asks about the date. Changes are listed by argument name, so
    // amount comes before title although title was passed first, and the title loses its outer
    // spaces.
    const std::vector<Case> cases = {
        {"only match", {{"match", "coffee"}}, {"fix the coffee"}, "ask: What should change on " + coffee + "?"},
        {"blank changes are not given",
         {{"match", "coffee"}, {"title", "  "}, {"notes", "\n"}, {"category", ""}},
         {"fix the coffee"},
         "ask: What should change on " + coffee + "?"},
        {"an amount never typed",
         {{"match", "coffee"}, {"amount", "5"}},
         {"fix the coffee"},
         "ask: What should the amount be?"},
        {"one other amount typed",
         {{"match", "coffee"}, {"title", "Tea"}, {"amount", "5"}},
         {"the coffee was $7"},
         "ask: What should the amount be?"},
        {"an amount of 0",
         {{"match", "coffee"}, {"amount", "0"}},
         {"coffee should be 0"},
         "ask: What should the amount be?"},
        {"an amount too large for a number",
         {{"match", "coffee"}, {"amount", "1e400"}},
         {"coffee is 1e400"},
         "ask: What should the amount be?"},
        {"a bad date is asked about first",
         {{"match", "coffee"}, {"date", "someday"}, {"amount", "5"}},
         {"fix the coffee"},
         "ask: What date should it be?"},
        {"alphabetical change list",
         {{"match", "Coffee"}, {"title", " Coffee beans "}, {"amount", "5"}},
         {"the coffee was $5, call it coffee beans"},
         "propose: Change " + coffee + ": amount to 5.0, title to Coffee beans."},
        {"text over the books' limit",
         {{"match", "coffee"}, {"notes", std::string(1'000'000, 'x')}},
         {"fix the coffee"},
         "failed: A text is longer than 10,000 characters."},
        {"no such transaction", {{"match", "Lunch"}}, {"fix lunch"}, "failed: There is no transaction matching Lunch."},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(run("editTransaction", c.arguments, c.said)), c.expected) << c.name;
}

TEST_F(AgentManageToolsTest, EditTransactionCommitsTheConfirmedChangesThroughTheStore) {
    const Transaction coffee = added("Coffee", 4.5);
    // The new date and amount both appear in the person's words, so neither is asked about.
    const auto arguments = proposed(
        run("editTransaction", {{"match", "coffee"}, {"amount", "5"}, {"date", "2025-03-14"}, {"notes", "oat"}},
            {"the coffee was $5 on 2025-03-14"}));
    // The proposal carries normalised values: the day becomes an instant at midnight UTC, 5
    // becomes 5.0, and the word coffee gives way to the id of the record it matched.
    EXPECT_EQ(arguments.at("date"), "2025-03-14T00:00:00Z");
    EXPECT_EQ(arguments.at("amount"), "5.0");
    EXPECT_EQ(arguments.at("id"), coffee.id.text());
    // Counted after the add, so that the difference below belongs to the edit alone.
    const std::size_t entries = store->journalEntries().size();

    EXPECT_EQ(outcome(commit("editTransaction", arguments)), "done: Updated Coffee.");
    const Transaction& edited = stored(coffee.id);
    EXPECT_EQ(edited.amount, 5);
    EXPECT_EQ(edited.date, *Calendar::utc().date({2025, 3, 14, 0, 0, 0}));
    EXPECT_EQ(edited.notes, "oat");
    EXPECT_EQ(store->journalEntries().size(), entries + 2) << "a reversal and the new entry";
}

TEST_F(AgentManageToolsTest, ANewDateIsShownAsTheLocalDayItStarts) {
    // East of UTC a local midnight is the day before in UTC; the card must still name the day typed.
    AccountingStore::Services eastern = services();
    // The fixture's services are copied with just the calendar replaced, so the tool must take the
    // time zone from the store it is given.
    eastern.calendar = Calendar::make("Australia/Sydney").value();
    AccountingStore sydney(eastern, false);
    // Midnight UTC on 3 March is 11:00 the same Monday in Sydney, so the old date reads the same
    // in both zones.
    Transaction coffee = expense("Coffee", 4.5, march3());
    ASSERT_TRUE(TransactionOperations(sydney).addTransaction(coffee).ok());
    const auto result =
        tools.named("editTransaction")
            ->run({{"match", "coffee"}, {"date", "2025-03-14"}},
                  AgentToolContext::make(sydney, {"move the coffee to 2025-03-14"}, clock->now(), *language));
    const auto proposal = proposalOf(result);
    EXPECT_EQ(proposal.summary, "Change Coffee, $4.50 expense on Mon, 3 Mar 2025: date to Fri, 14 Mar 2025.");
    // Sydney is 11 hours ahead in March, so 00:00 on the 14th there is 13:00 on the 13th in UTC.
    EXPECT_EQ(proposal.arguments.at("date"), "2025-03-13T13:00:00Z") << "the argument keeps the instant";
}

TEST_F(AgentManageToolsTest, TransactionCommitsFailWithTheStoresSentenceAndChangeNothing) {
    const Transaction old = added("Old lunch", 12, "Food", day(-40));
    const Transaction coffee = added("Coffee", 4.5, "Food", day(-1));
    // Locking comes after both adds. The lock at day -10 closes over the lunch at day -40 and
    // leaves the coffee at day -1 open.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(-10)).ok());
    const std::size_t entries = store->journalEntries().size();

    EXPECT_EQ(outcome(commit("editTransaction", {{"id", old.id.text()}, {"title", "Lunch"}})),
              "failed: That date is in a closed period.");
    EXPECT_EQ(outcome(commit("deleteTransaction", {{"id", old.id.text()}})),
              "failed: That date is in a closed period.");
    // The run step would ask about a 0; committed directly, it shows that the store refuses it as
    // well.
    EXPECT_EQ(outcome(commit("editTransaction", {{"id", coffee.id.text()}, {"amount", "0"}})),
              "failed: The amount must be more than zero.");
    // The coffee itself is in the open period, so it is the new date, day -30, that is refused.
    EXPECT_EQ(outcome(commit("editTransaction", {{"id", coffee.id.text()}, {"date", AgentTools::iso(day(-30))}})),
              "failed: That date is in a closed period.")
        << "moving an entry into the closed period";
    EXPECT_EQ(stored(old.id).title, "Old lunch");
    EXPECT_FALSE(stored(old.id).isDeleted);
    EXPECT_EQ(stored(coffee.id).amount, 4.5);
    // An edit posts a reversal and a new entry, so an unchanged count shows that no failed commit
    // left either behind.
    EXPECT_EQ(store->journalEntries().size(), entries);
}

TEST_F(AgentManageToolsTest, ATransactionGoneSinceTheCardWasMadeCannotBeFound) {
    const Transaction coffee = added("Coffee", 4.5);
    // The card is kept and committed twice: the first commit deletes, the second meets a record
    // that is already deleted.
    const auto card = proposed(run("deleteTransaction", {{"match", "coffee"}}));
    EXPECT_EQ(outcome(commit("deleteTransaction", card)), "done: Deleted.");
    EXPECT_TRUE(stored(coffee.id).isDeleted);

    const std::string gone = "failed: That transaction could not be found.";
    EXPECT_EQ(outcome(commit("deleteTransaction", card)), gone) << "deleted meanwhile";
    EXPECT_EQ(outcome(commit("editTransaction", {{"id", coffee.id.text()}, {"title", "Tea"}})), gone);
    // An unknown id, text that is no id and an empty string all end in the same sentence as a
    // deleted record.
    for (const std::string& id : {Uuid::random().text(), std::string("not-an-id"), std::string()}) {
        EXPECT_EQ(outcome(commit("deleteTransaction", {{"id", id}})), gone) << id;
        EXPECT_EQ(outcome(commit("editTransaction", {{"id", id}, {"title", "Tea"}})), gone) << id;
    }
    EXPECT_EQ(outcome(run("deleteTransaction", {{"match", "coffee"}})),
              "failed: There is no transaction matching coffee.")
        << "a deleted transaction is no candidate";
}

TEST_F(AgentManageToolsTest, ContactToolsFindEveryActiveContactButNoArchivedOne) {
    Person gone = contact("Old Co");
    gone.archivedAt = day(-1);
    const Person bolt = contact("Bolt Supplies", {PersonRole::supplier});
    const Person sam = contact("Sam", {PersonRole::team});
    // The order matters below, where people()[1] is Bolt Supplies and people()[2] is Sam.
    StoreTestAccess(*store).setPeople({contact("Acme"), bolt, sam, gone});

    // Part of the name in lower case is enough to find the contact, a supplier is found as a
    // customer would be, and the blank phone is dropped from the changes.
    EXPECT_EQ(outcome(run("editCustomer", {{"customer", "bolt"}, {"email", "a@bolt.test"}, {"phone", " "}})),
              "propose: Change Bolt Supplies: email to a@bolt.test.");
    EXPECT_EQ(outcome(run("editCustomer", {{"customer", "Sam"}})), "ask: What should change for Sam?");
    EXPECT_EQ(outcome(run("archiveCustomer", {{"customer", "Sam"}})), "propose: Archive Sam.");
    EXPECT_EQ(outcome(run("archiveCustomer", {{"customer", "Old Co"}})),
              "failed: There is no customer matching Old Co.");
    EXPECT_EQ(outcome(run("editCustomer", {{"customer", "old co"}, {"name", "New Co"}})),
              "failed: There is no customer matching old co.");

    const auto edit = proposed(run("editCustomer", {{"customer", "bolt"}, {"email", "a@bolt.test"}}));
    EXPECT_EQ(outcome(commit("editCustomer", edit)), "done: Updated Bolt Supplies.");
    EXPECT_EQ(store->people()[1].email, "a@bolt.test");
    EXPECT_EQ(outcome(commit("archiveCustomer", proposed(run("archiveCustomer", {{"customer", "Sam"}})))),
              "done: Archived.");
    EXPECT_TRUE(store->people()[2].archivedAt.has_value());
}

TEST_F(AgentManageToolsTest, ContactCommitsFailForAnUnknownContactOrReadOnlyBooks) {
    const Person acme = contact("Acme");
    StoreTestAccess(*store).setPeople({acme});
    const std::string gone = "failed: That customer could not be found.";
    // One id is well formed but belongs to nobody, the other cannot be read as an id.
    for (const std::string& id : {Uuid::random().text(), std::string("12")}) {
        EXPECT_EQ(outcome(commit("editCustomer", {{"id", id}, {"name", "X"}})), gone) << id;
        EXPECT_EQ(outcome(commit("archiveCustomer", {{"id", id}})), gone) << id;
    }
    // Set after the unknown ids, so the failures above come from the ids and those below from the
    // read-only books.
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    const std::string readOnly = "failed: The books are read-only, so nothing was changed.";
    EXPECT_EQ(outcome(commit("editCustomer", {{"id", acme.id.text()}, {"name", "Acme Pty"}})), readOnly);
    EXPECT_EQ(outcome(commit("archiveCustomer", {{"id", acme.id.text()}})), readOnly);
    EXPECT_EQ(store->people().front().displayName, "Acme");
    EXPECT_FALSE(store->people().front().archivedAt);
}

TEST_F(AgentManageToolsTest, DeleteInvoiceAsksWhichUnlessThePersonNamedOne) {
    Invoice three = invoice("Acme", "INV-0003", 120);
    StoreTestAccess(*store).setInvoices({three, invoice("Bob", "INV-0002", 50), invoice("Cara", "INV-0001", 10)});
    struct Case {
        const char* name;
        AgentToolArguments arguments;
        std::string said;
        std::string expected;
    };
    // The arguments alone do not pick an invoice: "delete that invoice" names none, so the tool
    // lists all three even though customer and number were filled in. A client word or a whole
    // number in the person's words lets the choice go ahead. Saying acme does that for "delete
    // acme's 0003", but the number 0003 is not equal to INV-0003, so nothing matches. When the
    // arguments also lack a customer, the tool asks without a list.
    const std::vector<Case> cases = {
        {"no naming words",
         {{"customer", "Acme"}, {"number", "INV-0003"}},
         "delete that invoice",
         "ask: Which invoice? Acme, $120.00; Bob, $50.00; Cara, $10.00"},
        {"the number ignoring case",
         {{"customer", "Acme"}, {"number", "inv-0003"}},
         "delete inv-0003",
         "propose: Delete invoice INV-0003 to Acme for $120.00."},
        {"part of a number is no number",
         {{"customer", "Acme"}, {"number", "0003"}},
         "delete acme's 0003",
         "failed: There is no invoice matching Acme."},
        {"no customer and no such number", {{"number", "0003"}}, "delete acme's 0003", "ask: Which invoice?"},
        {"a client word",
         {{"customer", "cara"}},
         "remove cara's invoice",
         "propose: Delete invoice INV-0001 to Cara for $10.00."},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(run("deleteInvoice", c.arguments, {c.said})), c.expected) << c.name;

    // A client whose name has no word of three letters is named only by a number.
    StoreTestAccess(*store).setInvoices({invoice("Al Bo", "INV-0007", 30), invoice("Cara", "INV-0001", 10)});
    EXPECT_EQ(outcome(run("deleteInvoice", {{"customer", "Al Bo"}}, {"delete al bo's invoice"})),
              "ask: Which invoice? Al Bo, $30.00; Cara, $10.00");
    // The number in the person's words settles that an invoice was named, and the customer
    // argument then finds it.
    EXPECT_EQ(outcome(run("deleteInvoice", {{"customer", "Al Bo"}}, {"delete inv-0007"})),
              "propose: Delete invoice INV-0007 to Al Bo for $30.00.");

    // With one invoice the words play no part.
    StoreTestAccess(*store).setInvoices({three});
    // Even the sole invoice is not assumed when the arguments name nothing.
    EXPECT_EQ(outcome(run("deleteInvoice", {}, {"delete it"})), "ask: Which invoice?");
    EXPECT_EQ(outcome(run("deleteInvoice", {{"customer", "Zed"}}, {"delete it"})),
              "failed: There is no invoice matching Zed.");
}

TEST_F(AgentManageToolsTest, DeleteInvoiceSaysWhatTheStoreDid) {
    Invoice draft = invoice("Dana", "INV-0010", 40);
    draft.status = InvoiceStatus::draft;
    const Invoice posted = invoice("Acme", "INV-0011", 100);
    const Invoice paid = invoice("Bolt", "INV-0012", 60);
    const Invoice partly = invoice("Cara", "INV-0013", 80);
    // The draft is set first because setInvoices replaces the whole list and would drop invoices
    // added before it.
    StoreTestAccess(*store).setInvoices({draft});
    for (const auto& made : {posted, paid, partly}) ASSERT_TRUE(InvoiceOperations(*store).addInvoice(made).ok());
    // Paying 60 of 60 settles this invoice, while 30 of 80 below leaves 50 owing and the status
    // partiallyPaid.
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(paid.id, 60, clock->now(), std::nullopt).ok());
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(partly.id, 30, clock->now(), std::nullopt).ok());
    // Looks the invoice up afresh on each call and gives null once it has left the list, which is
    // how the erased draft is told from the archived ones.
    auto find = [&](const Uuid& id) -> const Invoice* {
        // Bound by reference, so the address returned is that of the store's invoice and not of a
        // loop copy.
        for (const auto& i : store->invoices())
            if (i.id == id) return &i;
        return nullptr;
    };

    EXPECT_EQ(outcome(commit("deleteInvoice", {{"id", draft.id.text()}})), "done: Invoice INV-0010 deleted.");
    EXPECT_EQ(find(draft.id), nullptr);
    EXPECT_EQ(outcome(commit("deleteInvoice", {{"id", posted.id.text()}})),
              "done: Invoice cancelled. It is kept in the Archive, not erased.");
    EXPECT_EQ(find(posted.id)->status, InvoiceStatus::voided);
    EXPECT_TRUE(find(posted.id)->archived);
    EXPECT_EQ(outcome(commit("deleteInvoice", {{"id", paid.id.text()}})),
              "done: Invoice INV-0012 was paid, so it is kept in the Archive, not erased.");
    EXPECT_TRUE(find(paid.id)->archived);
    EXPECT_EQ(outcome(commit("deleteInvoice", {{"id", partly.id.text()}})),
              "failed: Money has been paid or credited against that invoice, so it cannot be voided or removed.");
    EXPECT_EQ(find(partly.id)->status, InvoiceStatus::partiallyPaid);
    EXPECT_FALSE(find(partly.id)->archived);
    // The draft's id no longer finds anything, and an invoice number is not accepted in place of
    // an id.
    for (const std::string& id : {draft.id.text(), std::string("INV-0010")})
        EXPECT_EQ(outcome(commit("deleteInvoice", {{"id", id}})), "failed: That invoice could not be found.") << id;
}

TEST_F(AgentManageToolsTest, DeleteInvoiceInAClosedPeriodSaysSo) {
    const Invoice posted = invoice("Acme", "INV-0011", 100);
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(posted).ok());
    // The invoice must be added before the lock, so that it is the deletion that meets the closed
    // period.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(clock->now()).ok());
    EXPECT_EQ(outcome(commit("deleteInvoice", {{"id", posted.id.text()}})), "failed: That date is in a closed period.");
    EXPECT_EQ(store->invoices().front().status, InvoiceStatus::sent);
    EXPECT_FALSE(store->invoices().front().archived);
}

TEST_F(AgentManageToolsTest, ACardFromTheModelIsCommittedOnlyWhileItsRecordIsThere) {
    const Transaction coffee = added("Coffee", 4.5);
    const Transaction rent = added("Rent", 1200, "Housing");
    // The reply has to be queued before respond, which asks the model and returns the turn that
    // holds the card.
    model.reply(callText("editTransaction", {{"match", "coffee"}, {"title", "Tea"}}));
    const auto edit = cardOf(respond("call the coffee tea"));
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(coffee.id).ok())
        << "deleted on the transactions page meanwhile";
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(edit));
    EXPECT_EQ(stored(coffee.id).title, "Coffee");
    // A failed commit leaves the audit record at proposed; it becomes confirmed when the commit
    // succeeds, as with the rent below.
    EXPECT_EQ(auditStatus(edit.id), "proposed");

    model.reply(callText("deleteTransaction", {{"match", "rent"}}));
    const auto card = cardOf(respond("delete the rent"));
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(card));
    EXPECT_TRUE(stored(rent.id).isDeleted);
    EXPECT_EQ(auditStatus(card.id), "confirmed");
}

}  // namespace
}  // namespace vorstel::testing
