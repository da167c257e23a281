// The sixteen read tools over real calculations on the fixture's in-memory books.
#include "agent/AgentFixture.h"
#include "agent/AgentReadTools.h"

namespace vorstel::testing {
namespace {

// Runs the read tools by name on in-memory books and compares their texts, questions and failures.
// The constructor attaches the run steps to the fixture's tool table; each test then passes
// arguments and, where a price or amount matters, the words the person typed. Several expected
// texts come from running another tool on the same books, so those tests pin how the tools relate
// and not the exact wording. The last test goes through the whole loop with a prepared model
// reply.
class AgentReadToolsTest : public AgentFixture {
protected:
    AgentReadToolsTest() { AgentReadTools::attach(tools, database); }

    // Edits a copy of the current business and puts it back, so nothing but the usage mode
    // changes.
    void usePersonalBooks() {
        Business business = store->currentBusiness();
        business.usageMode = AppUsageMode::personal;
        StoreTestAccess(*store).setCurrentBusiness(business);
    }
    // Bunnings is the largest at 120 and Telstra comes next at 89; the limit test below depends on
    // that order.
    void addExpenses() {
        std::vector<Transaction> spent;
        for (const auto& [title, amount] :
             std::vector<std::pair<std::string, double>>{{"Bunnings", 120}, {"Officeworks", 45.5}, {"Telstra", 89}})
            spent.push_back(expense(title, amount, day(-1)));
        StoreTestAccess(*store).setTransactions(spent);
    }
};

TEST_F(AgentReadToolsTest, EverySixteenReadRowHasARunStepAndNoCommit) {
    for (const auto& tool : tools.group(AgentTools::Group::reads)) {
        EXPECT_TRUE(tool.run) << tool.name;
        EXPECT_FALSE(tool.commit) << tool.name;
    }
    // The table holds this row from the start, but its run step stays empty because the
    // constructor attaches the read tools alone.
    EXPECT_FALSE(tools.named("listBills")->run) << "other groups attach their own";
}

TEST_F(AgentReadToolsTest, AddTransactionRecordsOnlyAnAmountThePersonTyped) {
    struct Case {
        const char* said;
        std::optional<std::string> amount;
        std::optional<double> recorded;  // none: the tool asks
    };
    // The amount is compared with the typed one with less than a cent of slack. Against $42.00,
    // 42.004 is 0.004 away and is taken as it stands, while 42.01 is a full cent away and leads to
    // the question. An amount the person never typed leads there too, even when the model supplies
    // one.
    const std::vector<Case> cases = {
        {"I spent $42.00 at Bunnings", "42", 42},
        {"I spent $42.00 at Bunnings", "$42.00", 42},  // the calculation gets "42.0", which it reads
        {"I spent $42.00 at Bunnings", "42.004", 42.004},
        {"I spent $42.00 at Bunnings", "42.01", std::nullopt},
        {"I spent $42.00 at Bunnings", std::nullopt, std::nullopt},
        {"I spent some money at Bunnings", "42", std::nullopt},
    };
    for (const auto& c : cases) {
        // Type and merchant are always filled in, so the amount is the one thing left to ask
        // about.
        AgentToolArguments arguments = {{"type", "expense"}, {"merchant", "Bunnings"}};
        if (c.amount) arguments["amount"] = *c.amount;
        const auto result = run("addTransaction", arguments, {c.said});
        if (!c.recorded) {
            EXPECT_EQ(questionOf(result), "How much was it?") << c.said << " / " << c.amount.value_or("-");
            continue;
        }
        const auto* ready = std::get_if<AgentToolResult::Proposal>(&result.value);
        ASSERT_TRUE(ready) << c.amount.value_or("-");
        EXPECT_DOUBLE_EQ(ready->proposal.amount, *c.recorded);
        EXPECT_FALSE(ready->text.empty());
        EXPECT_EQ(auditStatus(ready->proposal.id), "proposed") << "the calculations record their own proposal";
    }
    EXPECT_TRUE(store->transactions().empty()) << "a run step never writes";
}

TEST_F(AgentReadToolsTest, AddTransactionPassesTheExecutorsRefusalOn) {
    // "$42" is among the typed words, so the amount passes and the blank merchant is what gets
    // refused.
    EXPECT_EQ(failureOf(run("addTransaction", {{"type", "expense"}, {"amount", "42"}, {"merchant", " "}}, {"$42"})),
              "Missing merchant name");
}

TEST_F(AgentReadToolsTest, PersonalBooksHaveNoCustomersOrInvoices) {
    usePersonalBooks();
    for (const char* tool : {"getMoneyOwed", "getRevenue"})
        EXPECT_EQ(failureOf(run(tool, {{"period", "thisMonth"}})),
                  "These are personal finances, so there are no customers or invoices.")
            << tool;
    EXPECT_FALSE(textOf(run("getExpenses", {{"period", "thisMonth"}})).empty());
}

TEST_F(AgentReadToolsTest, TheSnapshotJoinsItsCalculationsOnePerLine) {
    // Empty books: each part is its calculation's own sentence, as the wrappers give it.
    const std::vector<std::string> business = {
        textOf(run("getCurrentCash", {})), textOf(run("getRevenue", {{"period", "thisMonth"}})),
        textOf(run("getExpenses", {{"period", "thisMonth"}})), textOf(run("getMoneyOwed", {}))};
    // The parts above were run for thisMonth while the snapshot is given lastMonth, so equal texts
    // show that the argument had no effect.
    EXPECT_EQ(textOf(run("businessSnapshot", {{"period", "lastMonth"}})),
              business[0] + "\n" + business[1] + "\n" + business[2] + "\n" + business[3])
        << "four parts in business mode; the model's arguments are ignored";
    EXPECT_EQ(business[0], "No cash balance or transactions are recorded yet.");

    usePersonalBooks();
    const std::string personal = textOf(run("businessSnapshot", {}));
    // Two line breaks mean three parts, one fewer than in business mode.
    EXPECT_EQ(std::count(personal.begin(), personal.end(), '\n'), 2) << personal;
    EXPECT_NE(personal.find(business[1]), std::string::npos) << "the revenue part stays in personal mode";
}

TEST_F(AgentReadToolsTest, HorizonArgumentsAreTheExecutors) {
    addExpenses();
    // A whole number out of range is reported, while text that is no number falls back to the
    // default horizon.
    EXPECT_EQ(failureOf(run("getUpcomingBills", {{"days", "400"}})), "Horizon days must be between 1 and 365");
    EXPECT_EQ(textOf(run("getUpcomingBills", {{"days", "soon"}})), textOf(run("getUpcomingBills", {})))
        << "not a whole number: the default horizon";
}

TEST_F(AgentReadToolsTest, UndeclaredArgumentsReachTheCalculationUnchanged) {
    addExpenses();
    const std::string all = textOf(run("getLargestExpenses", {}));
    // With a limit of 1 only the 120 at Bunnings may remain; the 89 at Telstra shows up in the
    // unlimited list above.
    const std::string one = textOf(run("getLargestExpenses", {{"limit", "1"}}));
    EXPECT_NE(all.find("Telstra"), std::string::npos) << all;
    EXPECT_NE(one.find("Bunnings"), std::string::npos) << one;
    EXPECT_EQ(one.find("Telstra"), std::string::npos) << "the limit reached the calculation: " << one;
}

TEST_F(AgentReadToolsTest, CanAffordHandsBackTheTrimmedWhatAndATypedPriceOnly) {
    // The model offers 1500, but the person typed no price, so the price is dropped and the
    // description is kept.
    const auto untyped = run("canAfford", {{"what", "  a new laptop \n"}, {"price", "1500"}}, {"can I get a laptop?"});
    const auto* afford = std::get_if<AgentToolResult::Affordability>(&untyped.value);
    ASSERT_TRUE(afford);
    EXPECT_EQ(afford->description, "a new laptop");
    EXPECT_EQ(afford->price, std::nullopt);

    // The typed "$1,500" backs the argument, which is read as 1500 despite its sign and comma. A
    // missing description becomes empty text.
    const auto typedPrice = run("canAfford", {{"price", "$1,500"}}, {"can I afford a $1,500 laptop?"});
    afford = std::get_if<AgentToolResult::Affordability>(&typedPrice.value);
    ASSERT_TRUE(afford);
    EXPECT_EQ(afford->description, "");
    EXPECT_EQ(afford->price, 1500);
}

TEST_F(AgentReadToolsTest, TheLoopAnswersASingleFigureWithTheToolsOwnText) {
    addExpenses();
    const std::string cash = textOf(run("getCurrentCash", {}));
    std::vector<std::string> calls;
    loop->onCall = [&calls](const std::string& name) { calls.push_back(name); };
    // The model's one prepared reply is the tool call; the answer is then the tool's text, word
    // for word.
    model.reply(callText("getCurrentCash"));
    EXPECT_EQ(replyOf(respond("cash please")), cash);
    EXPECT_EQ(calls, std::vector<std::string>{"getCurrentCash"});
}

}  // namespace
}  // namespace vorstel::testing
