// The bill tools over the fixture's in-memory books: listing, the amount and open-bill rules of
// createBill, batches, paying and cancelling, and what confirmed cards change.
#include "agent/AgentBillTools.h"
#include "agent/AgentFixture.h"
#include "kit/NumberText.h"
#include "store/bills/BillOperations.h"
#include "store/proposals/ProposalOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Gives the bill tools a store and the ways to fill it: billOf() only builds a value, while
// drafted() and posted() send it through the store's own operations, so that its rules on saving
// and posting apply. The tests then call a tool's run step for a proposal, a question or a
// refusal, or its commit step to change the books.
class AgentBillToolsTest : public AgentFixture {
protected:
    AgentBillToolsTest() { AgentBillTools::attach(tools); }

    // Uses the tools' own formatter with the UTC calendar, so the expected texts follow the same
    // format as the replies.
    std::string dayText(Date date) const { return AgentTools::day(date, Calendar::utc(), "en_AU"); }
    // The day in the number is fixed and must agree with the fixture's clock. Only the sequence at
    // the end varies, so chatNumber(8) ends in "-8".
    std::string chatNumber(int sequence) const { return "CHAT-20260509-" + std::to_string(sequence); }

    // One line with a quantity of 1 and tax included makes the total equal the amount, so a bill
    // of 120 reads as $120.00 and not as 120 plus tax.
    static Bill billOf(std::string supplier, std::string number, double amount, Date issued, Date due) {
        return Bill(std::move(number), std::move(supplier), issued, due,
                    {BillLine("Item", 1, amount, 0, "", BillTax::gstInclusive)});
    }
    // A bill saved and posted through the store, issued ten days ago and due in `dueIn` days.
    Bill posted(std::string supplier, std::string number, double amount, int dueIn = 20) {
        const Bill bill = billOf(std::move(supplier), std::move(number), amount, day(-10), day(dueIn));
        EXPECT_TRUE(BillOperations(*store).saveBillDraft(bill).ok());
        auto result = BillOperations(*store).postBill(bill.id);
        // EXPECT is used because an ASSERT of GoogleTest returns without a value and does not
        // compile in a function that returns one. After a failure the unposted bill is handed
        // back, so the helper still has something to return.
        EXPECT_TRUE(result.ok()) << caseName(result.error());
        return result.ok() ? result.value() : bill;
    }
    // Leaves the bill unposted, with the same dates posted() uses by default, so the two differ in
    // their state and not in their due day.
    Bill drafted(std::string supplier, std::string number, double amount) {
        const Bill bill = billOf(std::move(supplier), std::move(number), amount, day(-10), day(20));
        EXPECT_TRUE(BillOperations(*store).saveBillDraft(bill).ok());
        return bill;
    }
    // Gives nullptr when no bill has the number, so callers check before they use it. It points at
    // the stored bill, so look it up again after a change to the books.
    const Bill* numbered(const std::string& number) const {
        for (const auto& bill : store->bills())
            if (bill.number == number) return &bill;
        return nullptr;
    }
};

// Guards the tool table itself: each bill tool needs a run step, and it has a commit step exactly
// when it is not a read tool. A changing tool without one could be proposed but not carried out.
TEST_F(AgentBillToolsTest, EveryBillRowHasItsSteps) {
    for (const auto& tool : tools.group(AgentTools::Group::bills)) {
        EXPECT_TRUE(tool.run) << tool.name;
        EXPECT_EQ(static_cast<bool>(tool.commit), tool.kind != AgentToolKind::read) << tool.name;
    }
}

// ---- listBills ---------------------------------------------------------------------------------------

TEST_F(AgentBillToolsTest, ListBillsDescribesEachBillAndLeavesOutVoidAndArchivedOnes) {
    EXPECT_EQ(textOf(run("listBills", {})), "There are no supplier bills recorded.");

    const Bill power = posted("AGL", "A-1", 120, -3);  // overdue since three days
    // Paying 20 of 120 makes the amount owed differ from the total, so the line "$100.00 owed of
    // $120.00" shows that the two are not mixed up.
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(power.id, 20, clock->now(), "", "", "").ok());
    Bill gone = billOf("Gone Co", "G-1", 10, day(-10), day(5));
    gone.lifecycle = BillLifecycle::voided;
    Bill hidden = billOf("Hidden Co", "H-1", 10, day(-10), day(5));
    hidden.archived = true;
    // setBills() replaces the whole list, so the voided and the archived bill are added to a copy
    // of the current one. Otherwise the AGL bill would be lost.
    std::vector<Bill> bills = store->bills();
    bills.push_back(gone);
    bills.push_back(hidden);
    StoreTestAccess(*store).setBills(bills);
    EXPECT_EQ(textOf(run("listBills", {})),
              "AGL, bill A-1: $100.00 owed of $120.00, due " + dayText(day(-3)) + ", overdue");

    // Added last, the draft is listed first.
    drafted("Draft Co", "D-1", 30);
    EXPECT_EQ(textOf(run("listBills", {})), "Draft Co, bill D-1: $30.00 owed of $30.00, due " + dayText(day(20)) +
                                                ", draft\n" + "AGL, bill A-1: $100.00 owed of $120.00, due " +
                                                dayText(day(-3)) + ", overdue")
        << "the store's order, newest first; drafts are listed";
}

TEST_F(AgentBillToolsTest, ListBillsShowsFifteenAndSaysHowManyMoreThereAre) {
    // Exactly fifteen bills come first, because the limit must not bring up the notice when
    // nothing is left out. One more bill then tips it over. They can share the number "N" since
    // they are set directly and not saved through the store.
    std::vector<Bill> bills;
    for (int i = 1; i <= 15; ++i) bills.push_back(billOf("Supplier " + std::to_string(i), "N", 10, day(-1), day(9)));
    StoreTestAccess(*store).setBills(bills);
    const std::string fifteen = textOf(run("listBills", {}));
    EXPECT_EQ(lines(fifteen).size(), 15u);
    EXPECT_EQ(fifteen.find("Showing"), std::string::npos);

    bills.push_back(billOf("Supplier 16", "N", 10, day(-1), day(9)));
    StoreTestAccess(*store).setBills(bills);
    const std::string sixteen = textOf(run("listBills", {}));
    const auto listed = lines(sixteen);
    // Fifteen bills and one notice make sixteen lines, so the sixteenth bill is counted in the
    // notice but not listed.
    ASSERT_EQ(listed.size(), 16u);
    // The twelve characters include the comma, so "Supplier 15" cannot be confused with a longer
    // name.
    EXPECT_EQ(listed[14].substr(0, 12), "Supplier 15,");
    EXPECT_EQ(listed[15],
              "(Showing 15 of 16 bills; others exist that are not listed here. To act on one, use its "
              "supplier name.)");
}

// ---- createBill --------------------------------------------------------------------------------------

TEST_F(AgentBillToolsTest, CreateBillTakesOnlyAnAmountThePersonTyped) {
    // `arguments` is what the model passes, `said` what the person wrote. The amount must come
    // from the second; the first can only help to choose.
    struct Case {
        AgentToolArguments arguments;
        std::vector<std::string> said;
        std::optional<double> amount;  // nothing: the tool asks how much
    };
    // One typed amount wins over the model's, so 80 beats 95. With 80 and 90 both typed the
    // model's 80 picks one of them, while 70 matches neither and leads to a question, as does a
    // message with no amount.
    const std::vector<Case> cases = {
        {{{"supplier", "Acme"}}, {"bill from acme for 80"}, 80},
        {{{"supplier", "Acme"}, {"amount", "95"}}, {"bill from acme for 80"}, 80},
        {{{"supplier", "Acme"}, {"amount", "80"}}, {"bill from acme for 80", "no wait, 90"}, 80},
        {{{"supplier", "Acme"}, {"amount", "70"}}, {"bill from acme for 80", "no wait, 90"}, std::nullopt},
        {{{"supplier", "Acme"}}, {"bill from acme"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = run("createBill", c.arguments, c.said);
        if (!c.amount) {
            EXPECT_EQ(questionOf(result), "How much is the bill from Acme?") << c.said.back();
            continue;
        }
        const auto proposal = proposalOf(result);
        EXPECT_EQ(proposal.amount, *c.amount) << c.said.back();
        // The amount travels as text, so the shortest form that numbertext gives must be in the
        // arguments, the same one the commit step will read.
        EXPECT_EQ(proposal.arguments.at("amount"), numbertext::shortest(*c.amount));
    }
    // The amount is typed here, so the blank supplier is the one thing left to ask about.
    EXPECT_EQ(questionOf(run("createBill", {{"supplier", "  "}, {"amount", "80"}}, {"a bill for 80"})),
              "Who is the bill from?");
}

TEST_F(AgentBillToolsTest, AnOpenBillFromTheSupplierAsksUnlessThePersonSaidItIsABill) {
    // Both open bills differ in amount from what the messages below name, so the question does not
    // depend on an equal amount.
    posted("Telstra", "T-1", 60);
    posted("AGL", "A-1", 90);
    EXPECT_EQ(questionOf(run("createBill", {{"supplier", "telstra"}, {"amount", "80"}}, {"Telstra 80"})),
              "You already have an open bill from Telstra. Do you want to pay it, or record a new bill?");
    // Telstra gets a proposal once the message says "bill". "AGL power 120" gets one as well
    // although AGL has an open bill, and Origin has none that could raise the question.
    for (const auto& [supplier, said] :
         std::vector<std::pair<std::string, std::string>>{{"Telstra", "Telstra sent a bill for 80"},
                                                          {"AGL", "AGL power 120"},
                                                          {"Origin", "Origin 80"}})
        EXPECT_FALSE(proposalOf(run("createBill", {{"supplier", supplier}}, {said})).summary.empty()) << said;
}

TEST_F(AgentBillToolsTest, CreateBillProposesAChatNumberedBillWithItsSummary) {
    // Seven bills on file make the next chat number 8: the sequence starts at one more than the
    // number of bills.
    for (int i = 0; i < 7; ++i) drafted("Old " + std::to_string(i), "O-" + std::to_string(i), 5);
    const auto proposal = proposalOf(run(
        "createBill", {{"supplier", "Acme"}, {"amount", "80"}, {"category", " Phone "}}, {"acme 80 for the phone"}));
    // No due date is given, so the bill falls due fourteen days from the clock's time.
    const Date due = Calendar::utc().addingDays(clock->now(), 14);
    EXPECT_EQ(proposal.summary, "Record a bill from Acme for $80.00, due " + dayText(due) + ", under Phone.");
    EXPECT_EQ(proposal.counterparty, "Acme");
    // The whole map is compared, so an added or missing argument fails the test too. The category
    // has lost its outer spaces, and 80 is written as "80.0".
    EXPECT_EQ(proposal.arguments, (AgentToolArguments{{"supplier", "Acme"},
                                                      {"amount", "80.0"},
                                                      {"due", AgentTools::iso(due)},
                                                      {"category", "Phone"},
                                                      {"number", chatNumber(8)}}));
    EXPECT_EQ(store->bills().size(), 7u) << "a run step changes nothing";

    const auto numbered = proposalOf(run("createBill", {{"supplier", "Acme"}, {"number", "INV 9"}}, {"acme 80"}));
    // A number in the arguments is kept as it is and no chat number is made.
    EXPECT_EQ(numbered.arguments.at("number"), "INV 9");
    // Without a category the summary drops that part and must still end as a sentence.
    EXPECT_EQ(numbered.summary.back(), '.');
}

TEST_F(AgentBillToolsTest, ACreateBillCommitPostsTheBillOrLeavesADraftWithTheReason) {
    const Date due = day(14);
    // Written by hand in the form the run step produces, with a proposal id added so that repeats
    // can be recognised.
    AgentToolArguments card = {{"supplier", "Acme"},          {"amount", "80.0"},
                               {"due", AgentTools::iso(due)}, {"category", "Phone"},
                               {"number", chatNumber(1)},     {"_proposalId", Uuid::random().text()}};
    const auto outcome = tools.commitTool("createBill", card, *store);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_EQ(outcome.value(),
              "Bill " + chatNumber(1) + " from Acme for $80.00 is recorded, due " + dayText(due) + ".");
    ASSERT_EQ(store->bills().size(), 1u);
    const Bill& made = store->bills().front();
    EXPECT_EQ(made.lifecycle, BillLifecycle::posted);
    // The journal entry shows that the bill reached the ledger and did not just change its state.
    EXPECT_TRUE(made.journalEntryId);
    // The card has no description of its own, so the category becomes the text of the bill's line.
    EXPECT_EQ(made.lines.front().itemDescription, "Phone");
    EXPECT_EQ(made.lines.front().tax, BillTax::gstInclusive);

    EXPECT_TRUE(tools.commitTool("createBill", card, *store).ok());
    EXPECT_EQ(store->bills().size(), 1u) << "the same proposal records nothing twice";

    // With a new id the commit is no longer a repeat, so the store's check for matching bills has
    // to catch it. Saving and posting are separate steps: the draft is saved first and remains
    // when posting is refused, which gives two bills.
    card["_proposalId"] = Uuid::random().text();  // another card for a bill with the same number
    const auto duplicate = tools.commitTool("createBill", card, *store);
    ASSERT_FALSE(duplicate.ok());
    EXPECT_EQ(
        duplicate.error().message,
        "Saved as a draft, but not recorded: Possible duplicate bill: this supplier already has a matching bill.");
    ASSERT_EQ(store->bills().size(), 2u);
    EXPECT_EQ(store->bills().front().lifecycle, BillLifecycle::draft);

    // The due date must be in the form AgentTools::iso() writes. A word is turned down before
    // anything is saved, unlike the duplicate above.
    card["due"] = "tomorrow";
    EXPECT_EQ(tools.commitTool("createBill", card, *store).error().message,
              "The bill details were incomplete, so nothing was saved.");
}

// ---- createBills -------------------------------------------------------------------------------------

TEST_F(AgentBillToolsTest, CreateBillsProposesOneCardForTheNamesOfTheBatch) {
    // Commas, "and", "&" and "|" all separate names. The second "telstra" is dropped although its
    // letter case differs, and the first spelling stays. Four names at 25 each give the 100 on the
    // card.
    const auto proposal =
        proposalOf(run("createBills", {{"suppliers", "Telstra, AGL and Origin & optus | telstra"}, {"amount", "25"}},
                       {"bills of 25 each from Telstra, AGL, Origin and optus"}));
    const Date due = Calendar::utc().addingDays(clock->now(), 14);
    EXPECT_EQ(proposal.counterparty, "4 suppliers");
    EXPECT_EQ(proposal.amount, 100);
    EXPECT_EQ(proposal.summary, "4 bills of $25.00, $100.00 in all, due " + dayText(due) +
                                    ":\nTelstra: $25.00\nAGL: $25.00\nOrigin: $25.00\noptus: $25.00");
    // Whatever separators came in, the card holds the names joined with "|", the form the commit
    // step takes apart again.
    EXPECT_EQ(proposal.arguments.at("suppliers"), "Telstra|AGL|Origin|optus");

    // The comma after the last name must not count as another supplier, so the message says 51 and
    // not 52. That is one above the limit of 50.
    std::string many;
    for (int i = 1; i <= 51; ++i) many += "S" + std::to_string(i) + ",";
    EXPECT_EQ(failureOf(run("createBills", {{"suppliers", many}, {"amount", "25"}}, {"25 each"})),
              "That is 51 bills. I can prepare up to 50 at a time.");
    EXPECT_EQ(questionOf(run("createBills", {{"suppliers", "A, B"}}, {"bills from a and b"})),
              "How much is each bill for?");
    // A list of separators alone holds no names, so the tool asks instead of proposing an empty
    // batch.
    EXPECT_EQ(questionOf(run("createBills", {{"suppliers", " , "}}, {"25 each"})), "Who are the bills from?");
}

TEST_F(AgentBillToolsTest, ABatchCommitSkipsChatNumbersAlreadyTaken) {
    // Six drafts and the one below make seven bills, so counting on would give number 8. That
    // number is already taken, so the batch moves on to 9 for Telstra and 10 for AGL.
    for (int i = 0; i < 6; ++i) drafted("Old " + std::to_string(i), "O-" + std::to_string(i), 5);
    drafted("Older", chatNumber(8), 5);
    const auto outcome = tools.commitTool(
        "createBills", {{"suppliers", "Telstra|AGL"}, {"amount", "25.0"}, {"due", AgentTools::iso(day(14))}}, *store);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_EQ(outcome.value(), "2 bills of $25.00 are recorded for Telstra, AGL, due " + dayText(day(14)) + ".");
    // Both bills must exist before their suppliers are read, since numbered() gives nullptr for a
    // number it does not find.
    ASSERT_TRUE(numbered(chatNumber(9)) && numbered(chatNumber(10)));
    EXPECT_EQ(numbered(chatNumber(9))->supplier, "Telstra");
    EXPECT_EQ(numbered(chatNumber(10))->supplier, "AGL");
}

TEST_F(AgentBillToolsTest, ABatchWhoseSecondBillIsADuplicateSaysSoAndCannotBeConfirmedAgain) {
    // AGL already has a posted bill issued today for the same total.
    const Bill existing = billOf("AGL", "A-9", 25, clock->now(), day(5));
    // This bill is what the batch collides with. It is posted and not left as a draft, with AGL's
    // name and the same total of 25.
    ASSERT_TRUE(BillOperations(*store).saveBillDraft(existing).ok());
    ASSERT_TRUE(BillOperations(*store).postBill(existing.id).ok());

    // AGL stands in the middle, so the test also shows that a failure does not stop the bills
    // after it: Origin is still posted.
    const auto card = recordedCard(
        "createBills",
        {{"suppliers", "Telstra|AGL|Origin"}, {"amount", "25.0"}, {"category", ""}, {"due", AgentTools::iso(day(14))}});
    // One refused bill makes the whole commit return false, even though the other two were
    // recorded.
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card));
    EXPECT_EQ(auditStatus(card.id), "confirmed") << "bills were recorded, so the card is decided";
    // The existing bill and three new ones make four, because the refused AGL bill is kept as a
    // draft.
    ASSERT_EQ(store->bills().size(), 4u);
    std::map<std::string, BillLifecycle> made;
    // The existing AGL bill is left out because the map is keyed by supplier; it could otherwise
    // take the place of the new draft.
    for (const auto& bill : store->bills())
        if (bill.id != existing.id) made[bill.supplier] = bill.lifecycle;
    EXPECT_EQ(made, (std::map<std::string, BillLifecycle>{{"AGL", BillLifecycle::draft},
                                                          {"Origin", BillLifecycle::posted},
                                                          {"Telstra", BillLifecycle::posted}}));
    // The card is already decided, so a second confirmation fails without adding to the four
    // bills.
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card));
    EXPECT_EQ(store->bills().size(), 4u);

    // The tool's own step, repeated under the same proposal, saves nothing twice.
    auto arguments = std::get<AgentActionMutation>(card.mutation.value).arguments;
    arguments["_proposalId"] = card.id.text();
    const auto outcome = tools.commitTool("createBills", arguments, *store);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message,
              "Recorded 2 of 3 bills (Telstra, Origin). Not recorded: AGL (a matching bill "
              "may already exist today).");
    // Tells the caller that this error is not a clean refusal: part of the batch is in the books.
    EXPECT_TRUE(outcome.error().changedBooks);
    EXPECT_EQ(store->bills().size(), 4u);
}

// ---- payBill -----------------------------------------------------------------------------------------

TEST_F(AgentBillToolsTest, PayBillPaysTheWholeOutstandingUnlessThePersonTypedAnAmount) {
    const Bill bill = posted("Telstra", "T-1", 100);
    // The part payment separates what is owed from the total, so a proposal for 100 would show
    // that the wrong one was used.
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(bill.id, 20, clock->now(), "", "", "").ok());  // 80 owed
    // `amount` is the model's figure and `said` the person's message; `pays` is the amount the
    // proposal must hold.
    struct Case {
        std::optional<std::string> amount;
        std::string said;
        std::optional<double> pays;  // nothing: a question
    };
    // Without a usable figure the whole 80 is proposed, and the unreadable "abc" counts as none.
    // 80.004 is taken as the debt itself and not as a typed amount. A 30 that differs from the
    // debt needs the person to have typed it.
    const std::vector<Case> cases = {
        {std::nullopt, "pay telstra", 80},   {"80.004", "pay telstra", 80},  // within half a cent: exactly what is owed
        {"30", "pay telstra 30", 30},                                        // typed
        {"30", "pay telstra", std::nullopt},                                 // never typed
        {"abc", "pay telstra", 80},
    };
    for (const auto& c : cases) {
        AgentToolArguments arguments = {{"supplier", "telstra"}};
        // Without an amount the key is left out altogether, which is a different case from an
        // empty text.
        if (c.amount) arguments["amount"] = *c.amount;
        const auto result = run("payBill", arguments, {c.said});
        if (!c.pays) {
            EXPECT_EQ(questionOf(result), "Telstra is owed $80.00. How much do you want to record as paid?");
            continue;
        }
        const auto proposal = proposalOf(result);
        EXPECT_EQ(proposal.amount, *c.pays) << c.said;
        // The bill is named by its id, so the commit step does not have to search by supplier
        // again.
        EXPECT_EQ(proposal.arguments,
                  (AgentToolArguments{{"billId", bill.id.text()}, {"amount", numbertext::shortest(*c.pays)}}));
        EXPECT_EQ(proposal.summary, "Record a payment of " + AgentTools::money(*c.pays) + " to Telstra for bill T-1.");
    }
    // 81 is typed, so it counts as the person's wish, but it is above the 80 owed and is refused
    // instead of being cut down.
    EXPECT_EQ(failureOf(run("payBill", {{"supplier", "telstra"}, {"amount", "81"}}, {"pay telstra 81"})),
              "That is more than is owed. Telstra is owed $80.00.");
}

TEST_F(AgentBillToolsTest, PickingABillAsksOrRefusesWhenItCannotTellWhichOne) {
    // The names overlap on purpose: "tel" is found in Telstra and also inside "Hotel Co", so a
    // part of a name fits two unpaid bills.
    posted("Telstra", "1043", 50);
    posted("Hotel Co", "H-7", 70);
    drafted("Telstra Draft", "D-1", 10);
    // The draft is missing from this list although its name fits "tel" as well, because a draft is
    // not a bill that can be paid.
    const std::string both =
        "There is more than one. Which bill number?\nHotel Co, bill H-7: $70.00 owed of $70.00, due " +
        dayText(day(20)) + ", unpaid\nTelstra, bill 1043: $50.00 owed of $50.00, due " + dayText(day(20)) + ", unpaid";
    struct Case {
        std::string tool;
        AgentToolArguments arguments;
        std::string said;
        std::string question;  // or
        std::string refusal;   // or, both empty, a proposal for `proposes`
        std::string proposes;
    };
    // A number in the person's message settles an unclear supplier, in any letter case: "h-7"
    // picks Hotel Co. payBill looks among unpaid bills and voidBill also among drafts, so "telstra
    // d" can cancel Telstra Draft. The two refusals are worded accordingly.
    const std::vector<Case> cases = {
        {"payBill", {}, "pay a bill", "Which supplier's bill?", "", ""},
        {"voidBill", {{"supplier", " "}}, "cancel a bill", "Which supplier's bill?", "", ""},
        {"payBill", {{"supplier", "tel"}}, "pay tel", both, "", ""},
        {"payBill", {{"supplier", "Acme"}}, "pay acme", "", "There is no unpaid bill from Acme.", ""},
        {"voidBill", {{"supplier", "Acme"}}, "cancel acme", "", "There is no bill from Acme.", ""},
        {"payBill", {{"number", "X-1"}}, "pay bill x-1", "", "There is no unpaid bill from that supplier.", ""},
        {"payBill", {{"supplier", "tel"}, {"number", "h-7"}}, "pay tel h-7", "", "", "Hotel Co"},
        // The model's number the person never wrote is ignored: the supplier alone decides.
        {"payBill", {{"supplier", "telstra"}, {"number", "9999"}}, "pay telstra", "", "", "Telstra"},
        {"voidBill", {{"supplier", "telstra d"}}, "cancel telstra d", "", "", "Telstra Draft"},
    };
    // The filled field selects the check: a question first, then a refusal, and otherwise the
    // supplier of the proposal.
    for (const auto& c : cases) {
        const auto result = run(c.tool, c.arguments, {c.said});
        if (!c.question.empty()) EXPECT_EQ(questionOf(result), c.question) << c.said;
        else if (!c.refusal.empty()) EXPECT_EQ(failureOf(result), c.refusal) << c.said;
        else EXPECT_EQ(proposalOf(result).counterparty, c.proposes) << c.said;
    }
}

TEST_F(AgentBillToolsTest, APaymentCommitRecordsOnceUnderItsProposal) {
    const Bill bill = posted("Telstra", "T-1", 100);
    const AgentToolArguments card = {{"billId", bill.id.text()},
                                     {"amount", "30.0"},
                                     {"_proposalId", Uuid::random().text()}};
    // Both rounds use the same proposal id and must give the same reply, yet only one payment of
    // 3000 cents may be stored. Without the id's check the second round would make it 6000.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto outcome = tools.commitTool("payBill", card, *store);
        ASSERT_TRUE(outcome.ok()) << outcome.error().message;
        EXPECT_EQ(outcome.value(), "Paid $30.00 to Telstra. Bill T-1 is now part paid.");
    }
    EXPECT_EQ(storedBill(bill.id).payments.size(), 1u);
    EXPECT_EQ(storedBill(bill.id).paidCents(), 3000);

    // After the 30 paid above 70 is left, so 75 is refused. No proposal id is passed, so this is
    // not taken for a repeat of the first payment.
    const auto over = tools.commitTool("payBill", {{"billId", bill.id.text()}, {"amount", "75.0"}}, *store);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().message, "That's more than is owed. The most you can record is $70.00.");
    // A text that is no bill id is reported as incomplete details, before any amount is compared.
    EXPECT_EQ(tools.commitTool("payBill", {{"billId", "nope"}, {"amount", "5"}}, *store).error().message,
              "The payment details were incomplete, so nothing was recorded.");
}

// ---- voidBill ----------------------------------------------------------------------------------------

TEST_F(AgentBillToolsTest, VoidBillRefusesWhileAPaymentCountsAndCancelsOtherwise) {
    // A draft can be proposed for cancelling as well. Nothing is committed for it, which the last
    // check of this test relies on.
    const Bill draft = drafted("Draft Co", "D-1", 40);
    EXPECT_EQ(proposalOf(run("voidBill", {{"supplier", "draft co"}}, {"cancel draft co"})).summary,
              "Cancel bill D-1 from Draft Co for $40.00. This reverses it in the books.");

    const Bill paid = posted("Telstra", "T-1", 100);
    // The result is kept because the reversal further down needs the id of this payment.
    auto withPayment = BillOperations(*store).recordBillPayment(paid.id, 100, clock->now(), "", "", "");
    ASSERT_TRUE(withPayment.ok());
    EXPECT_EQ(failureOf(run("voidBill", {{"supplier", "telstra"}}, {"cancel telstra"})),
              "Bill T-1 from Telstra has payments on it. Reverse those first.");
    // The reversed payment no longer counts, so the same request that was refused before now gives
    // a proposal over the full 100.
    ASSERT_TRUE(BillOperations(*store).reverseBillPayment(paid.id, withPayment.value().payments.front().id).ok());
    const auto proposal = proposalOf(run("voidBill", {{"supplier", "telstra"}}, {"cancel telstra"}));
    EXPECT_EQ(proposal.arguments, (AgentToolArguments{{"billId", paid.id.text()}}));
    EXPECT_EQ(proposal.amount, 100);

    const auto outcome = tools.commitTool("voidBill", proposal.arguments, *store);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    EXPECT_EQ(outcome.value(), "Bill T-1 from Telstra is cancelled.");
    EXPECT_EQ(storedBill(paid.id).lifecycle, BillLifecycle::voided);
    // The second commit finds the bill already cancelled and is refused, so it cannot be reversed
    // in the books twice.
    EXPECT_EQ(tools.commitTool("voidBill", proposal.arguments, *store).error().message, "Reverse the payments first.")
        << "a bill already void";
    EXPECT_EQ(tools.commitTool("voidBill", {{"billId", ""}}, *store).error().message, "That bill could not be found.");
    // Cancelling the Telstra bill must not touch the other one, and its earlier proposal alone
    // changed nothing.
    EXPECT_EQ(storedBill(draft.id).lifecycle, BillLifecycle::draft);
}

TEST_F(AgentBillToolsTest, AConfirmedBillCardFromTheModelIsRecorded) {
    // The model's reply has to be queued before respond() asks for it. From there the test follows
    // the whole path: message, tool call, card, confirmation and posted bill.
    model.reply(callText("createBill", {{"supplier", "Acme"}, {"amount", "120"}}));
    const auto card = cardOf(respond("Acme sent a bill for $120"));
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(card));
    ASSERT_EQ(store->bills().size(), 1u);
    EXPECT_EQ(store->bills().front().supplier, "Acme");
    EXPECT_EQ(store->bills().front().lifecycle, BillLifecycle::posted);
    // The total is compared in cents, 120 becoming 12000, so no tax is added on top of the amount
    // the person gave.
    EXPECT_EQ(store->bills().front().totalCents(store->billRate()), 12000);
    // The audit entry of the card must say confirmed as well, so the record agrees with the books.
    EXPECT_EQ(auditStatus(card.id), "confirmed");
}

}  // namespace
}  // namespace vorstel::testing
