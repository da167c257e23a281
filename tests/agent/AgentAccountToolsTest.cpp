// The manage tools for accounts, transfers, budgets, categories and regular payments.
#include "agent/AgentFixture.h"
#include "agent/AgentManageTools.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Starts each test with two active accounts and one archived one, so a correct lookup has
// something to skip. Tests follow the path of a chat request: run() turns the model's arguments
// and the person's words into a proposal, a question or a failure, and commit() applies the
// proposed arguments to the store. outcome() flattens either result into one line that begins with
// "propose:", "ask:", "failed:" or "done:".
class AgentAccountToolsTest : public AgentFixture {
protected:
    AgentAccountToolsTest() {
        AgentManageTools::attach(tools);
        // The accounts are set directly and not created through the tool, so these tests do not
        // depend on createAccount. Later counts build on these three.
        StoreTestAccess(*store).setFinancialAccounts(
            {account("Everyday", 500), account("Savings", 2000), account("Old cheque", 10, true)});
    }

    // An archived account gets a date five days back; an active one has no archive date, and that
    // is the whole difference between them.
    FinancialAccount account(std::string name, double balance, bool archived = false) const {
        FinancialAccount made(Uuid::random(), std::move(name), "Bank", FinancialAccountType::bankChecking, "", balance,
                              "AUD", false);
        if (archived) made.archivedAt = day(-5);
        return made;
    }
    // Expects the exact name of an account on file, letter case included. The tests call it again
    // after each commit instead of keeping the reference, so they read the current balance and
    // name.
    const FinancialAccount& named(const std::string& name) const {
        const auto& all = store->financialAccounts();
        return *std::find_if(all.begin(), all.end(), [&](const FinancialAccount& a) { return a.name == name; });
    }
    // Sets only the id, name and amount; the other fields keep their defaults, since the deletion
    // and read-only tests do not look at them.
    RecurringItem recurring(std::string name, double amount) const {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = std::move(name);
        item.amount = amount;
        return item;
    }
    // Goes straight to the tool's commit step without a recorded card, so a test can also send
    // arguments that run() would not have proposed, such as a broken id or a zero amount.
    AgentToolOutcome commit(const std::string& tool, AgentToolArguments arguments) {
        return tools.commitTool(tool, arguments, *store);
    }
    // Yields the arguments as run() settled them, with names already turned into ids and amounts
    // into what the person typed. Passing them on to commit() tests that the two steps fit
    // together.
    AgentToolArguments proposed(const AgentToolResult& result) { return proposalOf(result).arguments; }
    // Empty when the category has no budget, which the tests use to tell a removed budget from a
    // changed one.
    std::optional<double> budget(std::string_view category) const {
        return store->currentBusiness().categoryBudget(category);
    }
};

// The type is read loosely: "Visa credit card" gives a credit card, "savings or cash" gives
// savings, and "card" alone or no type at all falls back to checking. The balance is stricter. 150
// passes because the person typed $150, while 90 was never typed and leads to a question. A typed
// 0 is asked about too, and no balance at all means $0.00.
TEST_F(AgentAccountToolsTest, CreateAccountReadsTheTypeAndOnlyATypedBalance) {
    struct Case {
        AgentToolArguments arguments;
        std::string said;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{{"name", "Visa"}, {"type", "Visa credit card"}},
         "add my visa",
         "propose: Add a credit card called Visa with $0.00."},
        {{{"name", "Everyday"}, {"type", "bank"}},
         "add a bank account",
         "propose: Add a checking account called Everyday with $0.00."},
        {{{"name", "Everyday"}, {"type", "card"}},
         "add a card",
         "propose: Add a checking account called Everyday with $0.00."},
        {{{"name", "Everyday"}}, "add everyday", "propose: Add a checking account called Everyday with $0.00."},
        {{{"name", "Jar"}, {"type", "savings or cash"}},
         "add a jar",
         "propose: Add a savings account called Jar with $0.00."},
        {{{"name", "Till"}, {"type", "CASH"}, {"balance", "150"}},
         "add the till with $150",
         "propose: Add a cash on hand called Till with $150.00."},
        {{{"name", "Jar"}, {"balance", "0"}}, "add a jar with 0", "ask: What is the opening balance?"},
        {{{"name", "Jar"}, {"balance", "90"}}, "add a jar", "ask: What is the opening balance?"},
        {{{"name", " "}}, "add an account", "ask: What is the account called?"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(run("createAccount", c.arguments, {c.said})), c.expected) << c.said;
}

TEST_F(AgentAccountToolsTest, ANewAccountHoldsTheBooksCurrencyAndNoMadeUpNumber) {
    // The fixture's accounts are in AUD, so only books in another currency can show that a new
    // account takes the currency of the books.
    settings.setText(AccountingStore::kSelectedCountryKey, "United Kingdom");
    ASSERT_NE(store->currencyCode(), "AUD") << "the fixture needs books in another currency";

    auto arguments = proposed(
        run("createAccount", {{"name", "Till"}, {"type", "cash"}, {"balance", "150"}}, {"add the till with $150"}));
    // The proposal id ties both commits to one card. The second commit is answered like the first
    // but adds nothing, so three accounts become four and not five.
    arguments["_proposalId"] = Uuid::random().text();
    EXPECT_EQ(outcome(commit("createAccount", arguments)), "done: Account Till added.");
    EXPECT_EQ(outcome(commit("createAccount", arguments)), "done: Account Till added.") << "a repeated commit";
    ASSERT_EQ(store->financialAccounts().size(), 4u) << "made once";
    // The new account is appended, which makes it the last in the list.
    const FinancialAccount& till = store->financialAccounts().back();
    EXPECT_EQ(till.currency, store->currencyCode());
    EXPECT_EQ(till.accountNumberMask, "");
    EXPECT_EQ(till.accountType, FinancialAccountType::cashOnHand);
    EXPECT_EQ(till.balance, 150);
    EXPECT_EQ(till.institutionName, "Bank");
}

TEST_F(AgentAccountToolsTest, RenameAndArchiveAccountPickOnlyActiveAccounts) {
    // The blank new name is asked about although the account does not exist either, so the name is
    // checked before the account is looked up.
    EXPECT_EQ(outcome(run("renameAccount", {{"account", "nothing like it"}, {"name", " "}})),
              "ask: What should it be called?");
    EXPECT_EQ(outcome(run("renameAccount", {{"account", "old cheque"}, {"name", "Cheque"}})),
              "failed: There is no account matching old cheque.");
    EXPECT_EQ(outcome(run("archiveAccount", {{"account", "Old cheque"}})),
              "failed: There is no account matching Old cheque.");

    const Uuid everyday = named("Everyday").id;
    // "every" is enough to find Everyday: part of the name will do, in another letter case. The
    // commit then works with the id that run() found.
    EXPECT_EQ(
        outcome(commit("renameAccount", proposed(run("renameAccount", {{"account", "every"}, {"name", "Daily"}})))),
        "done: Renamed to Daily.");
    EXPECT_EQ(outcome(commit("archiveAccount", proposed(run("archiveAccount", {{"account", "daily"}})))),
              "done: Daily archived.");
    // Renaming and archiving leave the id alone, so whatever refers to the account by id still
    // finds it.
    EXPECT_EQ(named("Daily").id, everyday);
    EXPECT_EQ(named("Daily").archivedAt, clock->now());
    // A well-formed id that belongs to no account and a text that is no id get the same reply, so
    // neither reaches another account.
    for (const char* tool : {"renameAccount", "archiveAccount"})
        for (const std::string& id : {Uuid::random().text(), std::string("x")})
            EXPECT_EQ(outcome(commit(tool, {{"id", id}, {"name", "Z"}})), "failed: That account could not be found.")
                << tool << " " << id;
}

// The order of the checks decides which question the person sees when several details are missing.
// "move it" from an unknown account asks for the amount, and an empty source is asked about before
// the unknown destination is reported.
TEST_F(AgentAccountToolsTest, TransferMoneySettlesTheAmountThenTheSourceThenTheDestination) {
    struct Case {
        const char* name;
        AgentToolArguments arguments;
        std::string said;
        std::string expected;
    };
    // In the first case the typed 200 replaces the model's 250. With 200 and 300 both typed the
    // model's figure could choose between them, but 250 is neither, so the tool asks. The two
    // names of the last case differ in letter case and still lead to the same account.
    const std::vector<Case> cases = {
        {"the typed amount moves",
         {{"from", "everyday"}, {"to", "savings"}, {"amount", "250"}},
         "move 200 to savings",
         "propose: Move $200.00 from Everyday to Savings."},
        {"two typed amounts, the model's neither",
         {{"from", "everyday"}, {"to", "savings"}, {"amount", "250"}},
         "move 200 or 300 to savings",
         "ask: How much should move?"},
        {"no amount before a bad account",
         {{"from", "nowhere"}, {"to", "savings"}},
         "move it",
         "ask: How much should move?"},
        {"an empty source is asked about first",
         {{"from", ""}, {"to", "nowhere"}, {"amount", "200"}},
         "move 200",
         "ask: Which account to take it from?"},
        {"an unknown destination",
         {{"from", "everyday"}, {"to", "nowhere"}, {"amount", "200"}},
         "move 200",
         "failed: There is no account to put it in matching nowhere."},
        {"an archived account is no candidate",
         {{"from", "old cheque"}, {"to", "savings"}, {"amount", "200"}},
         "move 200",
         "failed: There is no account to take it from matching old cheque."},
        {"the same account",
         {{"from", "savings"}, {"to", "Savings"}, {"amount", "200"}},
         "move 200",
         "failed: Those are the same account."},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(run("transferMoney", c.arguments, {c.said})), c.expected) << c.name;
}

TEST_F(AgentAccountToolsTest, ATransferTheStoreRefusesIsNotReportedAsMoved) {
    // The same arguments are committed twice, once against closed books and once after they are
    // unlocked, so the refusal can only come from the closed period.
    const auto card = proposed(run("transferMoney", {{"from", "everyday"}, {"to", "savings"}}, {"move 200"}));
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(clock->now()).ok());
    EXPECT_EQ(outcome(commit("transferMoney", card)),
              "failed: The transfer was not recorded. That date is in a closed period.");
    // A refused transfer must leave the balance alone. Once accepted, 200 leaves 500 and joins
    // 2000, giving 300 and 2200.
    EXPECT_EQ(named("Everyday").balance, 500);
    ASSERT_TRUE(PeriodCloseOperations(*store).unlockBooks().ok());
    EXPECT_EQ(outcome(commit("transferMoney", card)), "done: Moved $200.00.");
    EXPECT_EQ(named("Everyday").balance, 300);
    EXPECT_EQ(named("Savings").balance, 2200);

    // Each row spoils one field of a good card: an amount too large for a double, an empty amount,
    // a name where an id belongs, and a text that is no id. All four stop before the store is
    // asked.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"amount", "1e400"},
                                                                                     {"amount", ""},
                                                                                     {"from", "everyday"},
                                                                                     {"to", "12"}}) {
        AgentToolArguments broken = card;
        broken[key] = value;
        EXPECT_EQ(outcome(commit("transferMoney", broken)), "failed: The transfer details were incomplete.")
            << key << "=" << value;
    }
    AgentToolArguments broken = card;
    broken = card;
    // Zero is a readable number, so the details count as complete. The refusal comes from
    // recording the transfer and carries the reason after the usual sentence.
    broken["amount"] = "0";
    EXPECT_EQ(outcome(commit("transferMoney", broken)),
              "failed: The transfer was not recorded. The amount must be more than zero.");
}

TEST_F(AgentAccountToolsTest, BudgetsAreKeyedByTheLowerCasedCategory) {
    // The 400 comes from the model alone and is not in the message, so it is asked for. The
    // category loses its outer spaces and is quoted without them.
    EXPECT_EQ(outcome(run("setBudget", {{"category", " Groceries "}, {"amount", "400"}}, {"a budget for groceries"})),
              "ask: How much a month for Groceries?");
    // A category the person never gave and the books do not hold is asked for.
    EXPECT_EQ(outcome(run("setBudget", {{"category", "Groceries"}, {"amount", "400"}}, {"budget 400 for food"})),
              "ask: Which category?");
    EXPECT_EQ(outcome(run("setBudget", {{"amount", "400"}}, {"budget 400"})), "ask: Which category?");
    EXPECT_EQ(outcome(commit("setBudget", proposed(run("setBudget", {{"category", "Groceries"}, {"amount", "400"}},
                                                       {"groceries budget 400"})))),
              "done: Budget set.");
    // Once it has a budget the category is on file, in the books' spelling.
    const auto raised = proposed(run("setBudget", {{"category", "groceries"}, {"amount", "450"}}, {"make it 450"}));
    EXPECT_EQ(raised.at("category"), "groceries");
    EXPECT_EQ(outcome(commit("setBudget", raised)), "done: Budget set.");
    // Set as "Groceries" and found under both spellings, so a budget cannot exist twice because of
    // letter case.
    EXPECT_EQ(budget("Groceries"), 450);

    // An amount that is not above 0 would remove the budget: it is refused, not reported as set.
    for (const char* amount : {"0", "-5", "0.001", "1e400"})
        EXPECT_FALSE(commit("setBudget", {{"category", "Groceries"}, {"amount", amount}}).ok()) << amount;
    // The loop above also refuses 0.001, which is above zero but less than a cent, and 1e400,
    // which no double can hold.
    EXPECT_EQ(outcome(commit("setBudget", {{"category", "Groceries"}, {"amount", "0"}})),
              "failed: The amount must be more than zero.");
    EXPECT_EQ(budget("groceries"), 450);

    // Proposing a removal does not require that a budget exists: Fuel has none here.
    EXPECT_EQ(outcome(run("removeBudget", {{"category", "Fuel"}})), "propose: Remove the budget for Fuel.");
    EXPECT_EQ(outcome(commit("removeBudget", {{"category", "GROCERIES"}})), "done: Budget removed.");
    EXPECT_FALSE(budget("groceries"));
}

// Entries and budgets are matched differently. Entries need the exact spelling, while budget keys
// ignore letter case, so renaming "fuel" moves the budget of 200 to Transport and leaves the entry
// under "Fuel".
TEST_F(AgentAccountToolsTest, RenameCategoryMovesTheBudgetButOnlyExactlyNamedEntries) {
    Transaction fuel = expense("BP", 60, day(-3));
    fuel.category = "Fuel";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(fuel).ok());
    ASSERT_TRUE(SettingsOperations(*store).setBudget(200, "Fuel").ok());
    // Without a new name the tool asks for both names in one question.
    EXPECT_EQ(outcome(run("renameCategory", {{"from", "fuel"}})), "ask: Which category, and what should it be called?");

    EXPECT_EQ(
        outcome(commit("renameCategory", proposed(run("renameCategory", {{"from", "fuel"}, {"to", "Transport"}})))),
        "done: Category renamed.");
    EXPECT_EQ(store->transactions().front().category, "Fuel") << "letter case counts for entries";
    EXPECT_EQ(budget("transport"), 200);
    EXPECT_FALSE(budget("fuel"));

    // Entries in a closed period keep their name, and the reply says so.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(-1)).ok());
    EXPECT_EQ(outcome(commit("renameCategory", {{"from", "Fuel"}, {"to", "Car"}})),
              "done: Category renamed. 1 entry in a closed period keeps Fuel.");
    // Set last, since the steps before it have to write. The budget staying under Transport shows
    // that the refused rename did not move it halfway.
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(outcome(commit("renameCategory", {{"from", "Transport"}, {"to", "Car"}})),
              "failed: The books are read-only, so nothing was changed.");
    EXPECT_EQ(budget("transport"), 200);
}

TEST_F(AgentAccountToolsTest, AddRecurringReadsDayFrequencyAndTypeOrAsks) {
    struct Case {
        AgentToolArguments arguments;
        std::string expected;
    };
    // emplace() adds the name and amount only where a case has not set them, so a case lists just
    // the detail it is about.
    auto rent = [](AgentToolArguments more) {
        more.emplace("name", "Rent");
        more.emplace("amount", "1200");
        return more;
    };
    // The day is held between 1 and 28, and 28 is a day every month has. So 31 becomes 28, 0
    // becomes 1, and numbers too long for an integer end at the limit on their side; a word such
    // as "first" counts as 1. Frequency and type are not guessed: "annually" and "salary" lead to
    // a question. In the last case the typed 1200 replaces the model's 1300.
    const std::vector<Case> cases = {
        {rent({}), "propose: Repeat Rent, $1200.00 expense, monthly from day 1."},
        {rent({{"day", "31"}}), "propose: Repeat Rent, $1200.00 expense, monthly from day 28."},
        {rent({{"day", "0"}}), "propose: Repeat Rent, $1200.00 expense, monthly from day 1."},
        {rent({{"day", "first"}}), "propose: Repeat Rent, $1200.00 expense, monthly from day 1."},
        {rent({{"day", "99999999999999999999"}}), "propose: Repeat Rent, $1200.00 expense, monthly from day 28."},
        {rent({{"day", "-99999999999999999999"}}), "propose: Repeat Rent, $1200.00 expense, monthly from day 1."},
        {rent({{"day", "+15"}}), "propose: Repeat Rent, $1200.00 expense, monthly from day 15."},
        {rent({{"frequency", "fortnight"}}), "propose: Repeat Rent, $1200.00 expense, fortnightly from day 1."},
        {rent({{"frequency", "yearly"}}), "propose: Repeat Rent, $1200.00 expense, yearly from day 1."},
        {rent({{"frequency", "annually"}}), "ask: How often does Rent repeat: weekly, fortnightly, monthly or yearly?"},
        {rent({{"frequency", "every month"}}),
         "ask: How often does Rent repeat: weekly, fortnightly, monthly or yearly?"},
        {rent({{"type", "Income"}}), "propose: Repeat Rent, $1200.00 income, monthly from day 1."},
        {rent({{"type", "salary"}}), "ask: Is Rent an income or an expense?"},
        {{{"amount", "1200"}}, "ask: What is it called?"},
        {{{"name", "Rent"}, {"amount", "1300"}}, "propose: Repeat Rent, $1200.00 expense, monthly from day 1."},
    };
    for (const auto& c : cases) {
        // This text only labels a failing case with its arguments. What the person says is the
        // same in each: "rent is $1200".
        std::string said;
        for (const auto& [key, value] : c.arguments) said += key + "=" + value + " ";
        EXPECT_EQ(outcome(run("addRecurring", c.arguments, {"rent is $1200"})), c.expected) << said;
    }
    // No amount appears in the message, so the model's 1300 is not used.
    EXPECT_EQ(outcome(run("addRecurring", {{"name", "Rent"}, {"amount", "1300"}}, {"add my rent"})),
              "ask: How much is Rent?");
}

TEST_F(AgentAccountToolsTest, AddRecurringCommitsThroughTheStore) {
    // The input holds a day past the limit and a blank category, so the stored item shows both
    // corrections: day 28 and the category "Other".
    auto arguments = proposed(run(
        "addRecurring", {{"name", "Rent"}, {"amount", "1200"}, {"day", "31"}, {"category", " "}}, {"rent is $1200"}));
    arguments["_proposalId"] = Uuid::random().text();
    EXPECT_EQ(outcome(commit("addRecurring", arguments)), "done: Rent will repeat.");
    EXPECT_EQ(outcome(commit("addRecurring", arguments)), "done: Rent will repeat.") << "a repeated commit";
    ASSERT_EQ(store->recurringItems().size(), 1u);
    const RecurringItem& item = store->recurringItems().front();
    EXPECT_EQ(item.category, "Other");
    EXPECT_EQ(item.dayOfMonth, 28);
    EXPECT_EQ(item.frequency, "Monthly");
    EXPECT_EQ(item.type, TransactionType::expense);

    // A fresh proposal id is needed here. Under the old one the commit would count as a repeat and
    // be answered as done before the zero amount mattered.
    arguments["_proposalId"] = Uuid::random().text();
    arguments["amount"] = "0";
    EXPECT_EQ(outcome(commit("addRecurring", arguments)), "failed: The amount must be more than zero.");
    EXPECT_EQ(store->recurringItems().size(), 1u);
}

TEST_F(AgentAccountToolsTest, DeleteRecurringPicksByNameAndFailsForOneGone) {
    // Two payments share a name so that the name alone cannot settle the choice; the question
    // lists their amounts to tell them apart.
    StoreTestAccess(*store).setRecurringItems({recurring("Rent", 1200), recurring("Rent", 1300), recurring("Gym", 20)});
    EXPECT_EQ(outcome(run("deleteRecurring", {{"name", "rent"}})),
              "ask: There is more than one. Which regular payment?\nRent, $1200.00\nRent, $1300.00");
    // The words around the name do no harm: "the gym payment" still finds Gym.
    const auto card = proposed(run("deleteRecurring", {{"name", "the gym payment"}}));
    EXPECT_EQ(outcome(commit("deleteRecurring", card)), "done: Stopped.");
    EXPECT_EQ(store->recurringItems().size(), 2u);
    // Unlike a repeated addition, a repeated deletion without a proposal id is reported as a
    // failure, because its target has gone.
    EXPECT_EQ(outcome(commit("deleteRecurring", card)), "failed: That could not be found.") << "gone meanwhile";
    EXPECT_EQ(outcome(commit("deleteRecurring", {{"id", "gym"}})), "failed: That could not be found.");
}

TEST_F(AgentAccountToolsTest, ReadOnlyBooksRefuseEveryAccountCommit) {
    // The ids are read first so that the commits below name real accounts and a real payment. A
    // made-up id would fail as not found and hide the read-only refusal.
    const Uuid everyday = named("Everyday").id;
    const Uuid savings = named("Savings").id;
    StoreTestAccess(*store).setRecurringItems({recurring("Gym", 20)});
    const std::string gym = store->recurringItems().front().id.text();
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    // Taken after the setup, so that an accepted change in the loop would show as a different
    // revision.
    const std::int64_t revision = store->booksRevision();

    const std::string readOnly = "The books are read-only, so nothing was changed.";
    // The arguments of each row are complete, which leaves the read-only state as the reason for
    // refusal. transferMoney is the one row that puts its own sentence before that reason.
    const std::vector<std::tuple<std::string, AgentToolArguments, std::string>> commits = {
        {"createAccount", {{"name", "Jar"}, {"type", "Savings Account"}, {"balance", "0.0"}}, readOnly},
        {"renameAccount", {{"id", everyday.text()}, {"name", "Daily"}}, readOnly},
        {"archiveAccount", {{"id", everyday.text()}}, readOnly},
        {"transferMoney",
         {{"from", everyday.text()}, {"to", savings.text()}, {"amount", "5.0"}},
         "The transfer was not recorded. " + readOnly},
        {"setBudget", {{"category", "Fuel"}, {"amount", "50.0"}}, readOnly},
        {"removeBudget", {{"category", "Fuel"}}, readOnly},
        {"renameCategory", {{"from", "Fuel"}, {"to", "Car"}}, readOnly},
        {"addRecurring",
         {{"name", "Rent"}, {"amount", "5.0"}, {"type", "expense"}, {"frequency", "Monthly"}, {"day", "1"}},
         readOnly},
        {"deleteRecurring", {{"id", gym}}, readOnly},
    };
    for (const auto& [tool, arguments, expected] : commits)
        EXPECT_EQ(outcome(commit(tool, arguments)), "failed: " + expected) << tool;
    EXPECT_EQ(store->booksRevision(), revision);
    EXPECT_EQ(store->financialAccounts().size(), 3u);
    EXPECT_EQ(store->recurringItems().size(), 1u);
}

}  // namespace
}  // namespace vorstel::testing
