// The customer, invoice-list, payment and account tools over the fixture's in-memory books.
#include "agent/AgentFixture.h"
#include "agent/AgentLedgerTools.h"
#include "store/invoices/InvoiceOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Supplies the books for the ledger tool tests: builders that make people and invoices in memory,
// and one helper that posts an invoice through the store. A tool's run step is driven through
// run() and yields text, a question, a failure or a proposal. A write tool changes the store only
// in its commit step, which commitTool() starts with the arguments a proposal carried. Most tests
// put records straight into the store with StoreTestAccess, while the payment tests that commit go
// through issued().
class AgentLedgerToolsTest : public AgentFixture {
protected:
    // The steps are attached here, before a test body runs, because the tests call the tools by
    // name and expect their run and commit steps to be in place.
    AgentLedgerToolsTest() { AgentLedgerTools::attach(tools); }

    // Defaults to a plain customer without an email, so a test spells out only the role or address
    // it is about.
    Person contact(std::string name, std::vector<PersonRole> roles = {PersonRole::customer},
                   std::optional<std::string> email = std::nullopt) const {
        return Person(Uuid::random(), std::move(name), std::nullopt, std::move(email), std::nullopt, std::nullopt,
                      std::move(roles), std::nullopt, std::nullopt, std::nullopt, day(-30), day(-30));
    }
    // Keeps the customer role, so when such a person is left out of a list the archive date alone
    // is the reason.
    Person archived(std::string name) const {
        Person person = contact(std::move(name));
        person.archivedAt = day(-1);
        return person;
    }
    Invoice invoice(std::string client, std::string number, double total, InvoiceStatus status = InvoiceStatus::sent,
                    double paid = 0) const {
        // The fixture's invoice is built first and then overwritten field by field. Nothing
        // recalculates, so a caller must pass a status and a paid amount that agree, such as
        // partiallyPaid with 40 of 100.
        Invoice made = sentInvoice(std::move(number), total);
        made.clientName = std::move(client);
        made.status = status;
        made.paidAmount = paid;
        return made;
    }
    // Issues the invoice through the store, so payments post against a real receivable.
    Invoice issued(std::string client, std::string number, double total) {
        const Invoice made = invoice(std::move(client), std::move(number), total);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method has to return the invoice.
        EXPECT_TRUE(InvoiceOperations(*store).addInvoice(made).ok());
        return made;
    }
    // Expected due dates use the agent's own day formatter with a fixed calendar and locale, so
    // the tests check which date is shown and not how dates are spelled.
    std::string dayText(Date date) const { return AgentTools::day(date, Calendar::utc(), "en_AU"); }
    // A balance that cannot be worked out reads as -1, which matches none of the expected balances
    // (100, 30 and 0), so a missing invoice cannot pass as a settled one.
    double balanceOf(const Uuid& id) const { return invoiceBalanceRemaining(*store, id).value_or(-1); }
};

TEST_F(AgentLedgerToolsTest, EveryLedgerRowHasItsSteps) {
    for (const auto& tool : tools.group(AgentTools::Group::ledger)) {
        EXPECT_TRUE(tool.run) << tool.name;
        // A commit step must be present exactly when the tool is a write. A read tool with one
        // fails here just as a write tool without one does.
        EXPECT_EQ(static_cast<bool>(tool.commit), tool.kind == AgentToolKind::write) << tool.name;
    }
}

TEST_F(AgentLedgerToolsTest, ListCustomersShowsTheFirstThirtyCustomersOnFileWithTheirEmail) {
    EXPECT_EQ(textOf(run("listCustomers", {})), "There are no customers yet.");
    // Neither person counts, each for a different reason: Bolt Supplies lacks the customer role
    // and Gone Pty has it but is archived.
    std::vector<Person> people = {contact("Bolt Supplies", {PersonRole::supplier}), archived("Gone Pty")};
    StoreTestAccess(*store).setPeople(people);
    EXPECT_EQ(textOf(run("listCustomers", {})), "There are no customers yet.")
        << "a supplier-only or archived contact is not a customer on file";

    // Holding the supplier role as well does not hide a customer; having the customer role among
    // the roles is enough.
    people.push_back(contact("Customer 1", {PersonRole::supplier, PersonRole::customer}, "one@example.com"));
    people.push_back(contact("Customer 2", {PersonRole::customer}, ""));
    // Customers 3 to 31 bring the total to 31, one more than the list shows. The two people left
    // out stand first in the vector, so they would shift the rows if they used up places.
    for (int i = 3; i <= 31; ++i) people.push_back(contact("Customer " + std::to_string(i)));
    StoreTestAccess(*store).setPeople(people);

    const auto listed = lines(textOf(run("listCustomers", {})));
    // Fatal, because the lines below index up to 29. Exactly 30 lines also means that no closing
    // note is added, unlike the invoice list.
    ASSERT_EQ(listed.size(), 30u);
    EXPECT_EQ(listed[0], "Customer 1 (one@example.com)");
    EXPECT_EQ(listed[1], "Customer 2");
    EXPECT_EQ(listed[29], "Customer 30");
}

TEST_F(AgentLedgerToolsTest, ListInvoicesLeavesOutVoidOnesAndNotesMoreThanTwenty) {
    std::vector<Invoice> invoices = {invoice("Gone", "INV-V", 10, InvoiceStatus::voided)};
    StoreTestAccess(*store).setInvoices(invoices);
    EXPECT_EQ(textOf(run("listInvoices", {})), "There are no invoices yet.");

    // Owed is total less paid: 100 - 40 gives the $60.00 expected below.
    invoices.push_back(invoice("Acme", "INV-1", 100, InvoiceStatus::partiallyPaid, 40));
    // A paid invoice still belongs in this list, at $0.00 owed, although payInvoice will not offer
    // it.
    invoices.push_back(invoice("Bolt", "INV-2", 80, InvoiceStatus::paid, 80));
    // Eighteen more make 20 that count. The store holds 21 with the void one, so a limit applied
    // before the void invoice is dropped would show only 19.
    for (int i = 3; i <= 20; ++i) invoices.push_back(invoice("Client", "INV-" + std::to_string(i), 5));
    StoreTestAccess(*store).setInvoices(invoices);
    auto listed = lines(textOf(run("listInvoices", {})));
    ASSERT_EQ(listed.size(), 20u) << "20 invoices that are not void: no note";
    EXPECT_EQ(listed[0], "Acme, invoice INV-1: $60.00 owed of $100.00, due " + dayText(day(12)) + ", partially_paid");
    EXPECT_EQ(listed[1], "Bolt, invoice INV-2: $0.00 owed of $80.00, due " + dayText(day(12)) + ", paid");

    // The twenty-first countable invoice tips the list over its limit: 20 rows plus the note make
    // 21 lines. The note's total is 21 although 22 are stored, because the void one is not
    // counted.
    invoices.push_back(invoice("Client", "INV-21", 5));
    StoreTestAccess(*store).setInvoices(invoices);
    listed = lines(textOf(run("listInvoices", {})));
    ASSERT_EQ(listed.size(), 21u);
    EXPECT_EQ(listed[19].substr(0, 20), "Client, invoice INV-");
    EXPECT_EQ(listed[20],
              "(Showing 20 of 21 invoices; others exist that are not listed here. To act on one, use its customer "
              "name.)");
}

TEST_F(AgentLedgerToolsTest, ListAccountsLeavesOutArchivedAccounts) {
    EXPECT_EQ(textOf(run("listAccounts", {})), "There are no accounts yet.");
    FinancialAccount everyday;
    everyday.id = Uuid::random();
    everyday.name = "Everyday";
    everyday.balance = 1234.5;
    // Copying the first account keeps its balance, so each copy needs its own id and name before
    // it stands for a separate account.
    FinancialAccount closed = everyday;
    closed.id = Uuid::random();
    closed.name = "Old savings";
    closed.archivedAt = day(-3);
    FinancialAccount cash = everyday;
    cash.id = Uuid::random();
    cash.name = "Cash";
    cash.balance = -12;
    StoreTestAccess(*store).setFinancialAccounts({everyday, closed, cash});
    // Accounts keep their stored order, and a negative balance puts the minus sign before the
    // dollar sign.
    EXPECT_EQ(textOf(run("listAccounts", {})), "Everyday: $1234.50\nCash: -$12.00");
}

TEST_F(AgentLedgerToolsTest, CreateCustomerComparesOnlyCustomersOnFileIgnoringCase) {
    // Only Acme Pty can block a new customer. Bolt is on file just as a supplier and Crane is
    // archived, so both names stay free.
    StoreTestAccess(*store).setPeople(
        {contact("Acme Pty"), contact("Bolt", {PersonRole::supplier}), archived("Crane")});
    EXPECT_EQ(questionOf(run("createCustomer", {{"name", "  "}})), "What is the customer's name?");
    // The name is trimmed and compared without regard to case, but the failure repeats the
    // person's own spelling and not the one on file.
    EXPECT_EQ(failureOf(run("createCustomer", {{"name", " acme PTY "}})), "acme PTY is already a customer.");
    for (const char* name : {"Bolt", "crane"}) {
        // The proposal keeps the name as typed, so "crane" is not changed to match the archived
        // "Crane".
        const auto proposal = proposalOf(run("createCustomer", {{"name", name}}, {"add " + std::string(name)}));
        EXPECT_EQ(proposal.summary, "Add " + std::string(name) + " as a customer.");
        EXPECT_EQ(proposal.counterparty, name);
    }
}

TEST_F(AgentLedgerToolsTest, ConfirmedCustomerIsAddedWithTheDetailsGiven) {
    const auto proposal =
        proposalOf(run("createCustomer", {{"name", " Dee Lim "}, {"email", " dee@example.com "}, {"phone", ""}},
                       {"add Dee Lim, dee@example.com"}));
    // The proposal already carries the trimmed values. What the person confirms is therefore
    // exactly what the commit step receives.
    EXPECT_EQ(proposal.arguments,
              (AgentToolArguments{{"name", "Dee Lim"}, {"email", "dee@example.com"}, {"phone", ""}}));
    EXPECT_TRUE(store->people().empty()) << "the run step changes nothing";

    const auto outcome = tools.commitTool("createCustomer", proposal.arguments, *store);
    // Fatal, since the next line reads the outcome's value.
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.value(), "Dee Lim is added as a customer.");
    ASSERT_EQ(store->people().size(), 1u);
    const Person& added = store->people().front();
    EXPECT_EQ(added.displayName, "Dee Lim");
    EXPECT_EQ(added.roles, std::vector<PersonRole>{PersonRole::customer});
    EXPECT_EQ(added.email, "dee@example.com");
    EXPECT_FALSE(added.phone);
    EXPECT_FALSE(added.archivedAt);
}

TEST_F(AgentLedgerToolsTest, CustomerRefusedByReadOnlyBooksIsReportedAsNotAdded) {
    // The store turns read-only before the commit, so the refusal comes from the write itself and
    // has to reach the person as a failure.
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    const auto outcome = tools.commitTool("createCustomer", {{"name", "Dee"}}, *store);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message, "The books are read-only, so nothing was changed.");
    EXPECT_TRUE(store->people().empty());
}

TEST_F(AgentLedgerToolsTest, PayInvoiceFindsOneOpenInvoiceOrSaysWhy) {
    StoreTestAccess(*store).setInvoices({
        invoice("Acme North", "INV-1", 100),
        invoice("Acme South", "INV-2", 50, InvoiceStatus::partiallyPaid, 20),
        invoice("Bolt", "INV-3", 80, InvoiceStatus::paid, 80),
        invoice("Crane", "INV-4", 70, InvoiceStatus::voided),
    });
    const std::string due = dayText(day(12));
    // Each case expects either a question or a failure. The loop picks the check by whether
    // question is filled in, so a case must fill in just one of them.
    struct Case {
        const char* label;
        AgentToolArguments arguments;
        const char* said;
        std::string question;  // or
        std::string failure;
    };
    // A customer matches on part of the name in any case: "acme" fits both Acme North and Acme
    // South, while "south" fits one. Paid and void invoices are passed over, so naming their
    // customer gives the same failure as naming nobody known.
    const std::vector<Case> cases = {
        {"nothing named", {{"customer", " "}}, "paid", "Which customer's invoice?", ""},
        {"only a number",
         {{"customer", ""}, {"number", "INV-9"}},
         "paid",
         "",
         "There is no unpaid invoice from INV-9."},
        {"paid in full", {{"customer", "bolt"}}, "bolt paid", "", "There is no unpaid invoice from bolt."},
        {"void", {{"customer", "Crane"}}, "crane paid", "", "There is no unpaid invoice from Crane."},
        {"two fits",
         {{"customer", "acme"}},
         "acme paid",
         "There is more than one. Which invoice number?\nAcme North, invoice INV-1: $100.00 owed of $100.00, due " +
             due + ", sent\nAcme South, invoice INV-2: $30.00 owed of $50.00, due " + due + ", partially_paid",
         ""},
        {"an amount not typed",
         {{"customer", "south"}, {"amount", "30"}},
         "south paid",
         "Acme South owes $30.00. How much did they pay?",
         ""},
    };
    for (const auto& c : cases) {
        // The last argument is what the person typed. In the final case the model supplies 30 but
        // "south paid" contains no such figure, so the tool asks for the amount although 30
        // happens to be the balance.
        const auto result = run("payInvoice", c.arguments, {c.said});
        if (!c.question.empty()) EXPECT_EQ(questionOf(result), c.question) << c.label;
        else EXPECT_EQ(failureOf(result), c.failure) << c.label;
    }
}

TEST_F(AgentLedgerToolsTest, PayInvoiceProposesATypedAmountUpToTheBalanceOrTheWholeBalance) {
    // 40 of 100 is paid, so 60 is the most any proposal here may record.
    const Invoice acme = invoice("Acme", "INV-7", 100, InvoiceStatus::partiallyPaid, 40);
    StoreTestAccess(*store).setInvoices({acme, invoice("Bolt", "INV-8", 10)});
    struct Case {
        AgentToolArguments arguments;
        const char* said;
        double pay;
    };
    // A typed 25 is below the balance and stays 25; a typed 500 is cut to 60; with no amount given
    // the whole 60 is proposed. The last case finds the invoice by its number in lower case.
    for (const auto& c : std::vector<Case>{{{{"customer", "acme"}, {"amount", "25"}}, "acme paid 25", 25},
                                           {{{"customer", "acme"}, {"amount", "500"}}, "acme paid 500", 60},
                                           {{{"customer", ""}, {"number", "inv-7"}}, "inv-7 is paid", 60}}) {
        const auto proposal = proposalOf(run("payInvoice", c.arguments, {c.said}));
        EXPECT_EQ(proposal.summary, "Record " + AgentTools::money(c.pay) + " received from Acme on invoice INV-7.");
        EXPECT_EQ(proposal.counterparty, "Acme");
        EXPECT_EQ(proposal.amount, c.pay);
        // The id settles which invoice is paid, so the commit step does not have to match names
        // again.
        EXPECT_EQ(proposal.arguments.at("id"), acme.id.text());
        EXPECT_EQ(AgentTools::number(proposal.arguments.at("amount")), c.pay);
    }
}

TEST_F(AgentLedgerToolsTest, ConfirmedPaymentStatesHowFarTheBalanceWentDown) {
    // Posted through the store, as the payments below need a receivable to reduce.
    const Invoice acme = issued("Acme", "INV-1", 100);
    // One card is committed three times, with the balance at 100, then 30, then 0. It asks for 70
    // each time.
    const AgentToolArguments card = {{"id", acme.id.text()}, {"amount", "70.0"}};

    auto outcome = tools.commitTool("payInvoice", card, *store);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_EQ(outcome.value(), "Recorded $70.00 from Acme on invoice INV-1.");
    EXPECT_EQ(balanceOf(acme.id), 30);

    // The same card again, after the balance fell to 30: only what is still owed is recorded.
    outcome = tools.commitTool("payInvoice", card, *store);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_EQ(outcome.value(), "Recorded $30.00 from Acme on invoice INV-1.");
    EXPECT_EQ(balanceOf(acme.id), 0);

    // Nothing is owed any more, so the third commit fails instead of recording a payment of zero,
    // and the invoice keeps just two payments.
    outcome = tools.commitTool("payInvoice", card, *store);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message, "The payment was not recorded.");
    EXPECT_EQ(store->invoices().front().payments.size(), 2u);
}

TEST_F(AgentLedgerToolsTest, PaymentForAnInvoiceThatCannotBeFoundRecordsNothing) {
    const Invoice acme = issued("Acme", "INV-1", 100);
    // A malformed id, an unknown id, an amount that is not a number and a missing amount all end
    // in the same message. The last two name a real invoice, so the balance check after the loop
    // shows that it was left alone.
    for (const AgentToolArguments& card :
         std::vector<AgentToolArguments>{{{"id", "not-a-uuid"}, {"amount", "10"}},
                                         {{"id", Uuid::random().text()}, {"amount", "10"}},
                                         {{"id", acme.id.text()}, {"amount", "ten"}},
                                         {{"id", acme.id.text()}}}) {
        const auto outcome = tools.commitTool("payInvoice", card, *store);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error().message, "That invoice could not be found.");
    }
    EXPECT_EQ(balanceOf(acme.id), 100);
}

}  // namespace
}  // namespace vorstel::testing
