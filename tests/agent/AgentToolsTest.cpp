// The tool table: its rows, the shortlist for a request's words, lookups and the commit entry.
#include "AgentFixture.h"
#include "store/proposals/ProposalOperations.h"

namespace vorstel::testing {
namespace {

using Group = AgentTools::Group;

// Checks the tool table itself: the order and kinds of its rows, which rows a request's words
// bring into the shortlist, lookup by name, and the single entry through which a confirmed change
// is committed. The first tests use a bare table with no steps attached and a made-up environment.
// The last ones use the fixture's store and a recording commit step, and follow a card from the
// model's call through the store to that step. Row order matters throughout, because lists of
// names are compared element by element.
std::vector<std::string> namesOf(const std::vector<AgentTool>& tools) {
    std::vector<std::string> names;
    for (const auto& tool : tools) names.push_back(tool.name);
    return names;
}

// Joins the groups in the order given, so a caller has to name them in table order for the result
// to compare equal to a list taken from the table.
std::vector<std::string> groupsNames(const AgentTools& tools, std::initializer_list<Group> groups) {
    std::vector<std::string> names;
    for (Group group : groups)
        for (const auto& tool : tools.group(group)) names.push_back(tool.name);
    return names;
}

class AgentToolsTest : public ::testing::Test {
protected:
    std::map<std::string, std::string> environment;
    // The lookup reads the map when it is called, so a test can set a variable after the table is
    // built. An absent name gives nullopt, which is distinct from a variable that is set. The map
    // is declared first so that it exists before the table and outlives it.
    AgentTools tools{[this](std::string_view name) -> std::optional<std::string> {
        auto found = environment.find(std::string(name));
        if (found == environment.end()) return std::nullopt;
        return found->second;
    }};
};

TEST_F(AgentToolsTest, TheTableHoldsTheFiftyNineToolsInOrderWithTheirGroupsAndKinds) {
    const auto& all = tools.all();
    ASSERT_EQ(all.size(), 59u);
    EXPECT_EQ(all.front().name, "canAfford");
    // These indexes sit at group borders: rows 0 to 15 are the 16 reads, bills start at 16, and 55
    // is the single importer, after 16 + 5 + 7 + 14 + 13 rows.
    EXPECT_EQ(all[15].name, "addTransaction");
    EXPECT_EQ(all[16].name, "listBills");
    EXPECT_EQ(all[55].name, "importStatement");
    EXPECT_EQ(all.back().name, "getReport");
    // Equality with the joined groups shows that each group is one unbroken run of rows and that
    // no row is missing or in two groups.
    EXPECT_EQ(namesOf(tools.all()), groupsNames(tools, {Group::reads, Group::bills, Group::ledger, Group::manage,
                                                        Group::base, Group::importers, Group::screens}));
    const std::vector<std::pair<Group, std::size_t>> sizes = {
        {Group::reads, 16}, {Group::bills, 5},     {Group::ledger, 7}, {Group::manage, 14},
        {Group::base, 13},  {Group::importers, 1}, {Group::screens, 3}};
    for (auto [group, size] : sizes) EXPECT_EQ(tools.group(group).size(), size);

    std::set<std::string> unique;
    std::map<AgentToolKind, int> kinds;
    for (const auto& tool : all) {
        // The set drops repeats, so its size of 59 below proves that the names are unique, which
        // lookup by name relies on.
        unique.insert(tool.name);
        ++kinds[tool.kind];
        EXPECT_FALSE(tool.summary.empty()) << tool.name;
        EXPECT_FALSE(tool.run) << tool.name << ": the tool groups attach run steps";
    }
    EXPECT_EQ(unique.size(), 59u);
    EXPECT_EQ(kinds[AgentToolKind::destructive], 8);
    EXPECT_EQ(kinds[AgentToolKind::navigate], 3);
    EXPECT_EQ(tools.named("voidBill")->kind, AgentToolKind::destructive);
    EXPECT_EQ(tools.named("addTransaction")->kind, AgentToolKind::write);
    EXPECT_EQ(tools.named("openReport")->kind, AgentToolKind::navigate);
}

TEST_F(AgentToolsTest, TheShortlistOffersTheGroupsTheWordsCallFor) {
    // The wide choice, used when the words single out no narrower set. It leaves out only the
    // three screen tools, hence 56 of 59 in the last check.
    const std::vector<Group> notScreens = {Group::reads,  Group::bills, Group::ledger,
                                           Group::manage, Group::base,  Group::importers};
    const std::vector<Group> every = {Group::reads, Group::bills,     Group::ledger, Group::manage,
                                      Group::base,  Group::importers, Group::screens};
    struct Case {
        const char* text;
        std::vector<Group> groups;
    };
    // The reads are offered in each case. "pay the plumber's bill" adds bills and ledger, while
    // "open the bills page" adds bills and screens but no ledger. PAYMENT in capitals works like
    // pay, so case does not matter.
    const std::vector<Case> cases = {
        {"", notScreens},
        {"how much cash do I have", notScreens},
        {"pay the plumber's bill", {Group::reads, Group::bills, Group::ledger}},
        {"open the bills page", {Group::reads, Group::bills, Group::screens}},
        {"show me the profit and loss", every},
        {"what are my settings", notScreens},
        {"remember that I'm GST registered", {Group::reads, Group::base, Group::importers}},
        {"transfer 200 to savings", notScreens},
        {"PAYMENT for the supplier", {Group::reads, Group::bills, Group::ledger}},
        {"show my p&l", every},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (Group g : c.groups)
            for (const auto& tool : tools.group(g)) expected.push_back(tool.name);
        EXPECT_EQ(namesOf(tools.shortlist(c.text)), expected) << c.text;
    }
    EXPECT_EQ(tools.shortlist("how much cash do I have").size(), 56u);
}

TEST_F(AgentToolsTest, WithoutTheShortlistEveryToolIsOfferedEvenWhenTheVariableIsEmpty) {
    environment["VORSTEL_NO_SHORTLIST"] = "";
    // With the shortlist on, these words would give only 28 tools: 16 reads, 5 bills and 7 ledger.
    EXPECT_EQ(namesOf(tools.shortlist("pay the plumber's bill")), namesOf(tools.all()));
    EXPECT_EQ(tools.shortlist("").size(), 59u);
}

TEST_F(AgentToolsTest, LookupIsExactAndNeverFindsTheAnswer) {
    EXPECT_EQ(tools.named("answer"), nullptr);
    EXPECT_EQ(tools.named("listbills"), nullptr);
    ASSERT_NE(tools.named("listBills"), nullptr);
    EXPECT_EQ(tools.named("listBills")->name, "listBills");
    // Attaching to a name that is not in the table reports false and adds no row.
    EXPECT_FALSE(tools.attachRun("nosuchTool", {}));
}

class AgentToolsCommit : public AgentFixture {};

TEST_F(AgentToolsCommit, ACommitRunsOnlyATableToolWithACommitStep) {
    std::vector<AgentToolArguments> calls;
    // The step records its arguments instead of paying anything, so the test can tell whether it
    // was reached.
    ASSERT_TRUE(tools.attachCommit("payBill", [&calls](const AgentToolArguments& args, AccountingStore&) {
        calls.push_back(args);
        return AgentToolOutcome(std::string("Paid Acme $120.00."));
    }));

    // Four ways to be refused with one message: listBills is in the table but has no commit step,
    // answer and nosuchTool are not rows, and paybill differs in case.
    for (const char* name : {"listBills", "answer", "nosuchTool", "paybill"}) {
        auto outcome = tools.commitTool(name, {}, *store);
        ASSERT_FALSE(outcome.ok()) << name;
        EXPECT_EQ(outcome.error().message, "That action is not available.") << name;
    }
    EXPECT_TRUE(calls.empty());
    auto paid = tools.commitTool("payBill", {{"supplier", "Acme"}}, *store);
    ASSERT_TRUE(paid.ok());
    EXPECT_EQ(paid.value(), "Paid Acme $120.00.");
    ASSERT_EQ(calls.size(), 1u);
}

TEST_F(AgentToolsCommit, TheStoreCommitsAConfirmedCardThroughTheTableWithItsProposalId) {
    AgentToolArguments seen;
    ASSERT_TRUE(tools.attachCommit("payBill", [&seen](const AgentToolArguments& args, AccountingStore&) {
        seen = args;
        return AgentToolOutcome(std::string("Paid Acme $120.00."));
    }));
    // The run step is replaced by a fixed proposal and the model's reply is scripted, so respond
    // yields a known card for the store to commit.
    resultTool("payBill", proposeResult("Pay Acme $120.00", "Acme", 120, {{"supplier", "Acme"}}));
    model.reply(callText("payBill", {{"supplier", "Acme"}, {"amount", "120"}}));
    const auto card = cardOf(respond("pay acme 120"));

    ASSERT_TRUE(ProposalOperations(*store).commitProposal(card));
    EXPECT_EQ(seen.at("supplier"), "Acme");
    // The proposal's arguments held only the supplier. The id is added on the way through the
    // store, so a commit step can tell which card it is carrying out.
    EXPECT_EQ(seen.at("_proposalId"), card.id.text());
    EXPECT_EQ(auditStatus(card.id), "confirmed");
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(card)) << "a decided card is not carried out twice";
}

}  // namespace
}  // namespace vorstel::testing
