// createInvoice and createInvoices over the fixture's in-memory books: resolving customers, the
// count and amount rules, numbering, and what a confirmed card adds.
#include "agent/AgentFixture.h"
#include "agent/AgentLedgerTools.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/proposals/ProposalOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Checks the two invoice tools in both of their stages. A run step turns the model's arguments and
// the person's own words into a question, a failure or a proposal and leaves the books alone. A
// commit step later gets the proposal's arguments back as plain strings and adds contacts and
// invoices from them. Most tests call one stage directly through the tool table; the last group
// goes through ProposalOperations, where the audit status decides whether a card can be confirmed
// again. All tests share the fixture's store and fixed clock, so due dates and invoice numbers can
// be written out in full.
class AgentInvoiceToolsTest : public AgentFixture {
protected:
    AgentInvoiceToolsTest() { AgentLedgerTools::attach(tools); }

    // Builds a contact without storing it: it is on file once the test hands it to setPeople. Each
    // call draws a new random id, so keep the returned value when the id is compared later.
    Person customer(std::string name) const {
        return Person(Uuid::random(), std::move(name), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                      {PersonRole::customer}, std::nullopt, std::nullopt, std::nullopt, day(-30), day(-30));
    }
    // Uses the tools' own day formatter, so an expected text follows any change to the format
    // instead of repeating it.
    std::string dayText(Date date) const { return AgentTools::day(date, Calendar::utc(), "en_AU"); }
    // The due date a run step puts on a card: 14 days after the clock, so 23 May 2026 with the
    // fixture's 9 May.
    std::string dueText() const { return dayText(Calendar::utc().addingDays(clock->now(), 14)); }

    // Matches the number exactly, with case and spaces. The result refers into the store's own
    // list, so read it before the next change to the books.
    const Invoice& invoiceNumbered(const std::string& number) const {
        for (const auto& invoice : store->invoices())
            if (invoice.number == number) return invoice;
        ADD_FAILURE() << "no invoice " << number;
        // A reference needs something to refer to after the failure is recorded; the static empty
        // invoice outlives the call, and the caller's own expectations then fail without a crash.
        static const Invoice none;
        return none;
    }
    // Books already holding `count` invoices, numbered "OLD-1" onwards.
    void holdInvoices(int count, std::vector<std::string> extraNumbers = {}) {
        std::vector<Invoice> invoices;
        // The numbers are appended to the by-value parameter, so the extra ones come on top of the
        // count: a count of 5 with two extras holds seven invoices.
        for (int i = 1; i <= count; ++i) extraNumbers.push_back("OLD-" + std::to_string(i));
        for (const auto& number : extraNumbers) invoices.push_back(sentInvoice(number, 10));
        // Replaces the whole list and bypasses the commit step, so any number can be planted, even
        // one with odd case or spaces.
        StoreTestAccess(*store).setInvoices(invoices);
    }
    void useBusiness(AppUsageMode mode, std::optional<double> rate) {
        // Changes a copy and puts it back, which keeps every other setting of the current
        // business.
        Business business = store->currentBusiness();
        business.usageMode = mode;
        business.customTaxRate = rate;
        StoreTestAccess(*store).setCurrentBusiness(business);
    }
};

// ---- Customers and the card's text ---------------------------------------------------------------

TEST_F(AgentInvoiceToolsTest, ACustomerNotOnFileIsNamedInTheSummaryAndAddedOnlyWhenConfirmed) {
    // The last argument is what the person typed. It has to contain 120, or the run step would ask
    // for the amount instead of proposing.
    const auto proposal =
        proposalOf(run("createInvoice", {{"customer", " Acme "}, {"amount", "120"}}, {"invoice acme 120"}));
    EXPECT_EQ(proposal.summary, "Invoice Acme for $120.00, due " + dueText() +
                                    ". Acme is not on file yet, so they are added as a customer.");
    EXPECT_EQ(proposal.counterparty, "Acme");
    EXPECT_EQ(proposal.amount, 120);
    // An empty personId is how the card says that the customer is not on file; the commit step
    // then adds the contact.
    EXPECT_EQ(proposal.arguments.at("personId"), "");
    // Card arguments are strings, so the amount travels as decimal text and is parsed again when
    // the card is committed.
    EXPECT_EQ(proposal.arguments.at("amount"), "120.0");
    EXPECT_TRUE(store->people().empty()) << "nobody is added before the card is confirmed";

    // The commit gets the arguments and not the summary, so whatever the invoice needs has to be
    // in them.
    const auto outcome = tools.commitTool("createInvoice", proposal.arguments, *store);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_EQ(outcome.value(), "Invoice INV-20260509-1 to Acme for $120.00 is recorded, due " + dueText() + ".");
    ASSERT_EQ(store->people().size(), 1u) << "the store's own check adds no second contact";
    const Person& added = store->people().front();
    EXPECT_EQ(added.displayName, "Acme");
    EXPECT_EQ(added.roles, std::vector<PersonRole>{PersonRole::customer});
    // The date is the clock's day and the suffix is one more than the number of invoices held:
    // none here, so 1.
    const Invoice& made = invoiceNumbered("INV-20260509-1");
    EXPECT_EQ(made.clientPersonId, added.id);
    // No description was given, and the commit fills the gap with "Services" on both the invoice
    // and its single line.
    EXPECT_EQ(made.item, "Services");
    EXPECT_EQ(made.total, 120);
    EXPECT_EQ(made.status, InvoiceStatus::sent);
    ASSERT_EQ(made.lineItems.size(), 1u);
    EXPECT_EQ(made.lineItems[0].itemDescription, "Services");
    EXPECT_EQ(made.lineItems[0].quantity, 1);
}

TEST_F(AgentInvoiceToolsTest, APartialNameThatFitsOneCustomerCarriesTheirFullNameAndId) {
    const Person acme = customer("Acme Pty Ltd");
    StoreTestAccess(*store).setPeople({acme, customer("Bolt")});
    // "acme" is contained in "Acme Pty Ltd", ignoring case, and not in "Bolt", so one candidate is
    // left and the card takes its stored name and id.
    const auto proposal =
        proposalOf(run("createInvoice", {{"customer", "acme"}, {"amount", "120"}, {"description", "Logo design"}},
                       {"invoice acme 120 for logo design"}));
    EXPECT_EQ(proposal.summary, "Invoice Acme Pty Ltd for $120.00, due " + dueText() + " for Logo design.");
    EXPECT_EQ(proposal.arguments.at("customer"), "Acme Pty Ltd");
    EXPECT_EQ(proposal.arguments.at("personId"), acme.id.text());
    EXPECT_EQ(proposal.arguments.at("item"), "Logo design");

    // An exact name wins over the names that merely contain it.
    StoreTestAccess(*store).setPeople({acme, customer("acme")});
    // "ACME" fits both contacts, but equals "acme" once case is ignored, so there is no question,
    // and the card shows the stored spelling.
    EXPECT_EQ(proposalOf(run("createInvoice", {{"customer", "ACME"}, {"amount", "120"}}, {"acme 120"})).counterparty,
              "acme");
}

TEST_F(AgentInvoiceToolsTest, TwoCustomersThatFitAreAskedAbout) {
    StoreTestAccess(*store).setPeople({customer("Acme North"), customer("Acme South"), customer("Bolt")});
    EXPECT_EQ(questionOf(run("createInvoice", {{"customer", "acme"}, {"amount", "120"}}, {"invoice acme 120"})),
              "Which customer? Acme North, Acme South");
    // In a batch the question names the entry that is unclear. Bolt fits one contact and is not
    // mentioned.
    EXPECT_EQ(questionOf(run("createInvoices", {{"customers", "Bolt, acme"}, {"amount", "50"}}, {"bolt and acme 50"})),
              "Which customer is acme? Acme North, Acme South");
}

TEST_F(AgentInvoiceToolsTest, AnAmountThePersonDidNotTypeIsAskedFor) {
    // The model supplied 120, but the person's message has no such figure. An amount the model may
    // have made up must not reach a card, so the tool asks.
    EXPECT_EQ(questionOf(run("createInvoice", {{"customer", "Acme"}, {"amount", "120"}}, {"invoice acme"})),
              "How much is the invoice for Acme?");
    EXPECT_EQ(questionOf(run("createInvoices", {{"customers", "Ann, Bob"}, {"amount", "50"}}, {"invoice ann and bob"})),
              "How much is each invoice for?");
    // The amount is stated here, so the blank name alone causes the question.
    EXPECT_EQ(questionOf(run("createInvoice", {{"customer", " "}, {"amount", "120"}}, {"invoice 120"})),
              "Who is the invoice for?");
    // Once split at the comma, the semicolon and " and ", nothing but blanks is left, which counts
    // as no customers at all.
    EXPECT_EQ(questionOf(run("createInvoices", {{"customers", " , and ;"}, {"amount", "5"}}, {"invoice 5"})),
              "Who are the invoices for?");
}

TEST_F(AgentInvoiceToolsTest, BatchNamesSplitAtSeparatorsAndAndWithRepeatsDropped) {
    const auto proposal =
        proposalOf(run("createInvoices", {{"customers", "Ann and Bob, ann"}, {"amount", "50"}}, {"ann and bob 50"}));
    // "ann" repeats "Ann" when case is ignored, so it is dropped and the first spelling stays. The
    // names are joined with "|" for the commit step.
    EXPECT_EQ(proposal.arguments.at("customers"), "Ann|Bob");
    // One place per customer, in the order of the names, joined with "|". Two customers who are
    // not on file give two empty places and so a lone "|".
    EXPECT_EQ(proposal.arguments.at("personIds"), "|");
    EXPECT_EQ(proposal.counterparty, "2 customers");

    const auto more = proposalOf(run("createInvoices", {{"customers", "Cara; Dan & Eve|Fay and Gus"}, {"amount", "5"}},
                                     {"cara, dan, eve, fay and gus, 5 each"}));
    EXPECT_EQ(more.arguments.at("customers"), "Cara|Dan|Eve|Fay|Gus");
    EXPECT_EQ(
        proposalOf(run("createInvoices", {{"customers", "Band of Andes"}, {"amount", "5"}}, {"band of andes, each 5"}))
            .arguments.at("customers"),
        "Band of Andes")
        << "only \" and \" with its spaces splits";
}

TEST_F(AgentInvoiceToolsTest, BatchCardListsEachCustomerAndTheConfirmedBatchIsRecorded) {
    const Person bob = customer("Bob Stone");
    StoreTestAccess(*store).setPeople({bob});
    const auto proposal = proposalOf(run(
        "createInvoices", {{"customers", "Ann, bob, Cara"}, {"count", "1"}, {"amount", "50"}}, {"ann bob cara 50"}));
    EXPECT_EQ(proposal.summary, "3 invoices, $150.00 in all, due " + dueText() +
                                    ":\nAnn: 1 × $50.00 = $50.00\nBob Stone: 1 × $50.00 = $50.00\nCara: 1 × $50.00 = "
                                    "$50.00");
    EXPECT_EQ(proposal.amount, 150);
    // Ann and Cara have empty places on either side of Bob's id. The places must stay aligned with
    // the names, or an invoice would go to the wrong contact.
    EXPECT_EQ(proposal.arguments.at("personIds"), "|" + bob.id.text() + "|");
    EXPECT_EQ(proposal.arguments.at("count"), "1");

    const auto outcome = tools.commitTool("createInvoices", proposal.arguments, *store);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_EQ(outcome.value(), "3 invoices of $50.00 are recorded for Ann, Bob Stone, Cara, due " + dueText() + ".");
    ASSERT_EQ(store->invoices().size(), 3u);
    // Numbers follow the order of the names on the card: Ann gets 1, Bob 2 and Cara 3.
    EXPECT_EQ(invoiceNumbered("INV-20260509-2").clientPersonId, bob.id);
    EXPECT_EQ(store->people().size(), 3u) << "Ann and Cara are added, Bob is on file";
}

// ---- The count ------------------------------------------------------------------------------------

TEST_F(AgentInvoiceToolsTest, ACountAboveOneMustBeOneThePersonWrote) {
    // One row: the count the model passed, the person's words, and the count expected on the card.
    struct Case {
        const char* count;
        const char* said;
        std::optional<std::string> passes;  // the count the card carries; none: the question
    };
    // A fraction is cut off before the check, so 3.5 becomes 3 and needs a 3 or "three" in the
    // message. Numbers are compared whole: 13 does not vouch for 3. Zero, negative and oversized
    // counts are asked about even when the person wrote them. Text that is no number, such as
    // "lots", falls back to 1, which needs no mention.
    const std::vector<Case> cases = {
        {"3", "3 invoices each for ann, $50", "3"},
        {"3", "three invoices each for ann, $50", "3"},
        {"3.5", "3 invoices for ann at $50", "3"},
        {"3", "invoices for ann at $50", std::nullopt},
        {"3", "13 invoices for ann at $50", std::nullopt},
        {"3.5", "three and a half? $50 for ann", "3"},
        {"12", "twelve for ann, $50", "12"},
        {"13", "invoices for ann, $50", std::nullopt},
        {"0", "0 invoices for ann, $50", std::nullopt},
        {"-2", "-2 invoices for ann, $50", std::nullopt},
        {"999999999999999999999", "999999999999999999999 invoices for ann, $50", std::nullopt},
        {"lots", "invoices for ann, $50", "1"},
    };
    for (const auto& c : cases) {
        const auto result =
            run("createInvoices", {{"customers", "Ann"}, {"count", c.count}, {"amount", "50"}}, {c.said});
        if (c.passes) EXPECT_EQ(proposalOf(result).arguments.at("count"), *c.passes) << c.count << " / " << c.said;
        else EXPECT_EQ(questionOf(result), "How many invoices for each customer?") << c.count << " / " << c.said;
    }
}

TEST_F(AgentInvoiceToolsTest, ABatchIsAtMostFiftyInvoices) {
    // Ten names make the limit easy to hit from both sides: 10 × 5 is exactly 50 and passes, 10 ×
    // 6 is 60 and is refused.
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += (i > 1 ? "," : "") + std::string("Client ") + std::to_string(i);
    // The first 28 characters end right after "in all", which leaves the due date and the ten
    // customer rows out of the comparison.
    EXPECT_EQ(proposalOf(run("createInvoices", {{"customers", ten}, {"count", "5"}, {"amount", "20"}},
                             {"5 each for " + ten + ", $20"}))
                  .summary.substr(0, 28),
              "50 invoices, $1000.00 in all");
    EXPECT_EQ(failureOf(run("createInvoices", {{"customers", ten}, {"count", "6"}, {"amount", "20"}},
                            {"6 each for ten clients, $20"})),
              "That is 60 invoices. I can prepare up to 50 at a time.");

    std::string thousand;
    // Leaves a comma at the end on purpose: the blank piece after it must not count, so the
    // failure says 1000 and not 1001.
    for (int i = 1; i <= 1000; ++i) thousand += "Name " + std::to_string(i) + ",";
    EXPECT_EQ(failureOf(run("createInvoices", {{"customers", thousand}, {"amount", "20"}}, {"all of them, $20"})),
              "That is 1000 invoices. I can prepare up to 50 at a time.");

    // A count the person wrote whose product with the names does not fit a whole number.
    const std::string huge = "4611686018427387904";
    // The count is 2^62, which fits a signed 64-bit integer, but three times that does not.
    // Wrapped around, the product would be negative and slip under the limit of 50, so the
    // multiplication itself has to be checked. The answer is the count question, not the limit's
    // failure.
    const auto overflow = run("createInvoices", {{"customers", "Ann, Bob, Cara"}, {"count", huge}, {"amount", "20"}},
                              {huge + " each, $20"});
    EXPECT_EQ(questionOf(overflow), "How many invoices for each customer?");
}

// ---- Numbers, descriptions and what a commit makes ---------------------------------------------

TEST_F(AgentInvoiceToolsTest, NewNumbersCountOnFromTheInvoicesInTheBooksSkippingTakenOnes) {
    holdInvoices(5, {"INV-20260509-7", " inv-20260509-9 "});
    // Five "OLD-" invoices and two extras make seven, so counting starts at 8, although 7 and 9
    // are the suffixes already in use.
    EXPECT_EQ(AgentTools::nextInvoiceNumber(*store, clock->now()), "INV-20260509-8");
    const auto outcome = tools.commitTool("createInvoices",
                                          {{"customers", "Ann"},
                                           {"personIds", ""},
                                           {"count", "2"},
                                           {"amount", "50.0"},
                                           {"item", ""},
                                           {"due", AgentTools::iso(day(14))}},
                                          *store);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    // The store lists the newest invoice first, so index 0 is the second one made.
    EXPECT_EQ(store->invoices()[0].number, "INV-20260509-10") << "9 is taken, ignoring case and spaces";
    EXPECT_EQ(store->invoices()[1].number, "INV-20260509-8");
    // The time is the fixture's clock plus 300 days, which is 5 March 2027. Nine invoices are held
    // by now, so the suffix is 10: it does not start over on a new day.
    EXPECT_EQ(AgentTools::nextInvoiceNumber(*store, Date::fromReferenceSeconds(800'000'000 + 86'400 * 300)),
              "INV-20270305-10");
}

TEST_F(AgentInvoiceToolsTest, DescriptionsThatRepeatTheRequestBecomeServices) {
    struct Case {
        std::optional<std::string_view> description;
        const char* usable;
    };
    // Refused texts come back empty: those that open with a request word, contain the customer's
    // name in any case, or run to seven words. Six words still pass, with their inner spacing
    // kept. "Invoicing" is a different word from "invoice", so that description stays.
    for (const auto& c : std::vector<Case>{
             {"  Logo design ", "Logo design"},
             {std::nullopt, ""},
             {"   ", ""},
             {"Invoice for logo", ""},
             {"create a website", ""},
             {"bill me for it", ""},
             {"in the name of Acme", ""},
             {"Work for ACME this week", ""},
             {"one two three four five six seven", ""},
             {"one two three four five  six", "one two three four five  six"},
             {"Invoicing software setup", "Invoicing software setup"},
         })
        EXPECT_EQ(AgentTools::usableDescription(c.description, "Acme"), c.usable) << c.description.value_or("(none)");

    // The commit step is what turns an empty item into "Services"; usableDescription itself just
    // returns an empty text.
    const auto outcome = tools.commitTool(
        "createInvoice", {{"customer", "Acme"}, {"amount", "99.5"}, {"item", ""}, {"due", AgentTools::iso(day(14))}},
        *store);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(store->invoices().front().item, "Services");
}

TEST_F(AgentInvoiceToolsTest, LockedBooksKeepTheNewCustomerButSaveNoInvoice) {
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(clock->now()).ok());
    // The contact is added before the invoice is tried, and the lock stops the invoice alone, so
    // Acme remains.
    const auto outcome = tools.commitTool(
        "createInvoice", {{"customer", "Acme"}, {"amount", "120.0"}, {"due", AgentTools::iso(day(14))}}, *store);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message, "The invoice could not be saved.");
    // The flag is about invoices: the added contact does not set it, and so the card can still be
    // confirmed later.
    EXPECT_FALSE(outcome.error().changedBooks);
    EXPECT_TRUE(store->invoices().empty());
    ASSERT_EQ(store->people().size(), 1u);
    EXPECT_EQ(store->people().front().displayName, "Acme");
}

TEST_F(AgentInvoiceToolsTest, AContactThatIsGoneOrAnIdThatIsNoneGetsANewContactOfThatName) {
    // Three ways to have no contact: an empty id, text that is no UUID, and a well-formed UUID
    // that belongs to nobody in the books.
    for (const char* personId : {"", "not-a-uuid", "0A0A0A0A-0000-4000-8000-000000000000"}) {
        // Each round needs empty books, or the Acme added in the round before would be found by
        // name and used again.
        StoreTestAccess(*store).setPeople({});
        StoreTestAccess(*store).setInvoices({});
        const auto outcome = tools.commitTool(
            "createInvoice",
            {{"customer", "Acme"}, {"personId", personId}, {"amount", "10"}, {"due", AgentTools::iso(day(14))}},
            *store);
        ASSERT_TRUE(outcome.ok()) << personId;
        ASSERT_EQ(store->people().size(), 1u) << personId;
        EXPECT_EQ(store->people().front().displayName, "Acme");
        EXPECT_EQ(store->invoices().front().clientPersonId, store->people().front().id) << personId;
    }
}

TEST_F(AgentInvoiceToolsTest, IncompleteCardsSaveNothing) {
    const std::string due = AgentTools::iso(day(14));
    // One fault per card: an amount that is no number, a due date that is a bare day instead of
    // the form AgentTools::iso writes, and a blank name.
    for (const AgentToolArguments& card :
         std::vector<AgentToolArguments>{{{"customer", "Acme"}, {"amount", "ten"}, {"due", due}},
                                         {{"customer", "Acme"}, {"amount", "10"}, {"due", "2026-05-23"}},
                                         {{"customer", " "}, {"amount", "10"}, {"due", due}}}) {
        const auto outcome = tools.commitTool("createInvoice", card, *store);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error().message, "The invoice details were incomplete, so nothing was saved.");
    }
    // The commit step applies the rules again instead of relying on the run step. It refuses the
    // fraction 1.5 rather than cutting it off, and applies the limit to the product: 2 names × 26
    // is 52. A blank name between two others and a missing due date are refused as well.
    for (const AgentToolArguments& card :
         std::vector<AgentToolArguments>{{{"customers", "Ann"}, {"count", "1.5"}, {"amount", "10"}, {"due", due}},
                                         {{"customers", "Ann"}, {"count", "0"}, {"amount", "10"}, {"due", due}},
                                         {{"customers", "Ann"}, {"count", "51"}, {"amount", "10"}, {"due", due}},
                                         {{"customers", "Ann|Bob"}, {"count", "26"}, {"amount", "10"}, {"due", due}},
                                         {{"customers", "Ann||Bob"}, {"count", "1"}, {"amount", "10"}, {"due", due}},
                                         {{"customers", "Ann"}, {"count", "1"}, {"amount", "10"}}}) {
        const auto outcome = tools.commitTool("createInvoices", card, *store);
        ASSERT_FALSE(outcome.ok()) << card.at("customers");
        EXPECT_EQ(outcome.error().message, "The invoice details were incomplete, so nothing was saved.");
    }
    EXPECT_TRUE(store->invoices().empty());
    // The details are checked before any contact is added, so a refused card leaves no stray
    // customer behind.
    EXPECT_TRUE(store->people().empty());
}

TEST_F(AgentInvoiceToolsTest, BusinessInvoicesIncludeTaxAtTheBooksRateAndPersonalOnesNone) {
    const AgentToolArguments card = {{"customer", "Acme"}, {"amount", "110"}, {"due", AgentTools::iso(day(14))}};
    useBusiness(AppUsageMode::business, 0.1);
    ASSERT_TRUE(tools.commitTool("createInvoice", card, *store).ok());
    const Invoice business = store->invoices().front();
    EXPECT_TRUE(business.isTaxIncluded);
    EXPECT_EQ(business.taxRate, 0.1);
    // The amount already includes the tax: 110 at 10% is 100 plus 10.
    EXPECT_EQ(business.calculatedTaxAmount(), 10);

    useBusiness(AppUsageMode::personal, 0.1);
    // The card has no "_proposalId", so committing it a second time makes a second invoice, which
    // is then at the front.
    ASSERT_TRUE(tools.commitTool("createInvoice", card, *store).ok());
    // The books still hold a rate of 0.1; personal mode alone keeps it off the invoice.
    EXPECT_FALSE(store->invoices().front().taxRate);
    EXPECT_EQ(store->invoices().front().calculatedTaxAmount(), 0);
}

// ---- Confirming a card through the store -----------------------------------------------------------

TEST_F(AgentInvoiceToolsTest, AConfirmedInvoiceCardFromTheModelIsRecorded) {
    // ScriptedModel checks this reply against the step's grammar, so the arguments must stand in
    // the tool's own order, customer before amount.
    model.reply(callText("createInvoice", {{"customer", "Acme"}, {"amount", "120"}}));
    const auto card = cardOf(respond("invoice Acme $120"));
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(card));
    ASSERT_EQ(store->invoices().size(), 1u);
    EXPECT_EQ(store->invoices().front().clientName, "Acme");
    EXPECT_EQ(store->invoices().front().total, 120);
    EXPECT_EQ(auditStatus(card.id), "confirmed");
}

TEST_F(AgentInvoiceToolsTest, ABatchThatStoppedPartWayCannotBeConfirmedAgain) {
    // The second name is too long for the books, so its invoices are refused after Ann's are saved.
    const std::string tooLong(10'001, 'x');
    // The card is recorded directly, since this test is about the commit. Two names × 2 asks for
    // four invoices, of which Ann's two can be saved.
    const auto card = recordedCard("createInvoices", {{"customers", "Ann|" + tooLong},
                                                      {"personIds", "|"},
                                                      {"count", "2"},
                                                      {"amount", "50.0"},
                                                      {"item", ""},
                                                      {"due", AgentTools::iso(day(14))}});
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card));
    EXPECT_EQ(store->invoices().size(), 2u);
    EXPECT_EQ(auditStatus(card.id), "confirmed") << "the books changed, so the card is decided";
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card));
    EXPECT_EQ(store->invoices().size(), 2u) << "confirming again makes nothing twice";

    // The tool's own step, repeated under the same proposal, finds Ann's invoices and adds none.
    auto arguments = std::get<AgentActionMutation>(card.mutation.value).arguments;
    // With the proposal's id among the arguments, the tool can tell invoices this card has already
    // made from new ones.
    arguments["_proposalId"] = card.id.text();
    const auto outcome = tools.commitTool("createInvoices", arguments, *store);
    EXPECT_EQ(store->invoices().size(), 2u);
    ASSERT_FALSE(outcome.ok());
    // The first 36 characters end after "(Ann", before the rest of the message.
    EXPECT_EQ(outcome.error().message.substr(0, 36), "Only 2 of 4 invoices were saved (Ann");
    // This attempt added nothing itself; the flag is still true because invoices from the same
    // proposal are in the books.
    EXPECT_TRUE(outcome.error().changedBooks);
}

TEST_F(AgentInvoiceToolsTest, ABatchThatSavedNothingStaysUndecided) {
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(clock->now()).ok());
    const auto card =
        recordedCard("createInvoices",
                     {{"customers", "Ann|Bob"}, {"count", "1"}, {"amount", "50.0"}, {"due", AgentTools::iso(day(14))}});
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card));
    // Nothing was saved, so the card keeps its first status. Marking it confirmed here would block
    // the retry below.
    EXPECT_EQ(auditStatus(card.id), "proposed");
    ASSERT_TRUE(PeriodCloseOperations(*store).unlockBooks().ok());
    EXPECT_TRUE(ProposalOperations(*store).commitProposal(card)) << "once the cause is gone the card can be confirmed";
    EXPECT_EQ(store->invoices().size(), 2u);
    EXPECT_EQ(store->people().size(), 2u) << "the contacts the first attempt added are used again";
}

TEST_F(AgentInvoiceToolsTest, ARepeatedCommitOfTheSameProposalMakesNothingTwice) {
    const AgentToolArguments batch = {{"customers", "Ann|Bob"},
                                      {"count", "2"},
                                      {"amount", "50.0"},
                                      {"due", AgentTools::iso(day(14))},
                                      {"_proposalId", Uuid::random().text()}};
    // The second pass must give the same text and the same totals as the first, 2 names × 2 = 4
    // invoices, so a repeat looks like a success to the caller.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto outcome = tools.commitTool("createInvoices", batch, *store);
        ASSERT_TRUE(outcome.ok()) << outcome.error().message;
        EXPECT_EQ(outcome.value(), "4 invoices of $50.00 are recorded for Ann, Bob, due " + dayText(day(14)) + ".");
        EXPECT_EQ(store->invoices().size(), 4u) << attempt;
        EXPECT_EQ(store->people().size(), 2u) << attempt;
    }
    AgentToolArguments single = {{"customer", "Cara"},
                                 {"amount", "5"},
                                 {"due", AgentTools::iso(day(14))},
                                 {"_proposalId", Uuid::random().text()}};
    ASSERT_TRUE(tools.commitTool("createInvoice", single, *store).ok());
    const auto again = tools.commitTool("createInvoice", single, *store);
    ASSERT_TRUE(again.ok());
    // The repeat reports the number of the invoice already made. Cara's was the fifth in the
    // books, and a new one would have been 6.
    EXPECT_EQ(again.value(), "Invoice INV-20260509-5 to Cara for $5.00 is recorded, due " + dayText(day(14)) + ".");
    EXPECT_EQ(store->invoices().size(), 5u);
}

}  // namespace
}  // namespace vorstel::testing
