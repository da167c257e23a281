// The stock and bank-line tools over the fixture's in-memory books: what they list, how the one
// product or line is chosen, what the cards carry, and what a confirmed card changes.
#include "agent/AgentFixture.h"
#include "agent/AgentStockTools.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Drives the stock and bank-line tools through their two phases. The run step takes the model's
// arguments plus the words the person typed and answers with text, a question, a failure or a
// proposal. The commit step takes a proposal's arguments and changes the store. Seed data goes
// straight in through StoreTestAccess, so a test can set up states, or change them between
// proposal and commit, without going through the tools. The constructor attaches the steps to the
// fixture's tool table, which has to happen before a test runs or commits anything.
class AgentStockToolsTest : public AgentFixture {
protected:
    AgentStockToolsTest() { AgentStockTools::attach(tools); }

    // Items come out with a sale price of 12.50 and, unless told otherwise, a reorder point of 5.
    // An item with 5 on hand is therefore low by default and one with 6 is not.
    StockItem item(std::string name, double onHand, double reorder = 5, bool active = true) const {
        return StockItem(Uuid::random(), std::move(name), "", "Products", 12.5, 4, onHand, reorder, 20, "Units",
                         std::nullopt, std::nullopt, active, day(-10), day(-10));
    }
    ReconciliationItem line(std::string description, double amount, ReconciliationState state,
                            std::optional<Uuid> matched = std::nullopt) const {
        return ReconciliationItem(Uuid::random(), Uuid::random(), "x", day(-2), std::move(description), amount,
                                  TransactionType::expense, state, matched, std::nullopt, 0.9, std::nullopt);
    }
    // Looks the item up by id, so a test can check what a commit really stored. The last return
    // only gives the function a value after the failure is recorded, and it needs at least one
    // item in the store.
    const StockItem& stored(const Uuid& id) const {
        for (const auto& each : store->stockItems())
            if (each.id == id) return each;
        ADD_FAILURE() << "no item " << id.text();
        return store->stockItems().front();
    }
    // Goes straight to the tool table, with no card and no typed words. A refusal seen here comes
    // from the commit path itself and not from the checks in the run step.
    AgentToolOutcome commit(const std::string& tool, const AgentToolArguments& arguments) {
        return tools.commitTool(tool, arguments, *store);
    }
};

TEST_F(AgentStockToolsTest, EveryStockAndBankLineRowHasItsSteps) {
    for (const auto& tool : tools.group(AgentTools::Group::base)) {
        // The loop leans on the order of rows in the base group: the stock and bank-line rows come
        // before getMemory. A stock row placed after it would not be checked here.
        if (tool.name == "getMemory") break;  // the memory and settings tools attach on their own
        EXPECT_TRUE(tool.run) << tool.name;
        // Checked in both directions: a read tool must have no commit step, and a tool of another
        // kind must have one.
        EXPECT_EQ(static_cast<bool>(tool.commit), tool.kind != AgentToolKind::read) << tool.name;
    }
}

TEST_F(AgentStockToolsTest, ListStockShowsThirtyActiveItemsWithWholeCountsAndTheLowOnes) {
    EXPECT_EQ(textOf(run("listStock", {})), "There are no stock items.");
    // Each named item tests one rule. Beans has 5 on hand at a reorder point of 5, so reaching the
    // point already counts as low. Cups has 6 and is not low. Filters has 7.9, which is listed as
    // 7. Old is low but inactive.
    std::vector<StockItem> items = {item("Beans", 5), item("Cups", 6), item("Filters", 7.9), item("Old", 1, 5, false)};
    for (int i = 0; i < 30; ++i) items.push_back(item("Extra " + std::to_string(i), 50));
    StoreTestAccess(*store).setStockItems(items);
    const std::string text = textOf(run("listStock", {}));
    EXPECT_TRUE(
        text.starts_with("Beans: 5 on hand, price $12.50 (low)\nCups: 6 on hand, price $12.50\n"
                         "Filters: 7 on hand, price $12.50\n"))
        << text;
    // There are 33 active items, 3 named and 30 extra, so the cap of thirty is really reached.
    // Thirty lines joined without a trailing newline hold 29 newlines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 29) << "thirty lines";
    EXPECT_EQ(text.find("Old"), std::string::npos) << "an inactive item is never listed";
}

TEST_F(AgentStockToolsTest, CreateStockItemTakesOnlyTypedFiguresAndStoresPricesInCents) {
    EXPECT_EQ(questionOf(run("createStockItem", {{"name", " "}})), "What is the product called?");
    // The price of 15 is only in the model's arguments. The typed words, "add mugs", hold no such
    // figure, so the tool asks instead of using it.
    EXPECT_EQ(questionOf(run("createStockItem", {{"name", "Mugs"}, {"price", "15"}}, {"add mugs"})),
              "What is the price of Mugs?");
    // Each bad figure is repeated in the typed words, so it is turned down for its value and not
    // because the person never typed it. 1e400 is beyond the range of a double.
    for (const std::string bad : {"1e400", "nan", "-3"})
        EXPECT_EQ(questionOf(run("createStockItem", {{"name", "Mugs"}, {"quantity", bad}}, {"add mugs " + bad})),
                  "What is the quantity of Mugs?")
            << bad;

    const auto proposal =
        proposalOf(run("createStockItem", {{"name", "Mugs"}, {"price", "12.5"}}, {"add mugs at 12.5 each"}));
    EXPECT_EQ(proposal.summary, "Add Mugs to stock.");
    EXPECT_EQ(proposal.amount, 12.5);
    // The arguments carry only what was given: no quantity key appears, and the commit fills in
    // its own default.
    EXPECT_EQ(proposal.arguments, (AgentToolArguments{{"name", "Mugs"}, {"price", "12.5"}}));
    const auto counted =
        proposalOf(run("createStockItem", {{"name", "Mugs"}, {"quantity", "24"}}, {"add mugs, we have 24 units"}));
    // This summary writes the count with a decimal, unlike the listing and the adjustment card,
    // which show whole counts.
    EXPECT_EQ(counted.summary, "Add Mugs to stock with 24.0 on hand.");

    // Committing directly skips the typed-figure check, so 19.999 reaches the rounding to cents
    // and is stored as 20.00.
    ASSERT_EQ(commit("createStockItem", {{"name", "Mugs"}, {"price", "19.999"}}).value(), "Mugs added to stock.");
    ASSERT_EQ(store->stockItems().size(), 1u);
    const StockItem& made = store->stockItems().front();
    EXPECT_DOUBLE_EQ(made.salesPrice, 20.0);
    // From here on the figures were left out of the arguments, so these are the defaults of the
    // commit step.
    EXPECT_EQ(made.quantityOnHand, 0);
    EXPECT_EQ(made.reorderPoint, 5);
    EXPECT_EQ(made.category, "Products");
    EXPECT_EQ(made.unitOfMeasure, "Units");
}

TEST_F(AgentStockToolsTest, AdjustStockReadsCountsAndDirectionsAndChecksWhatIsOnHand) {
    // The count of 7.9 is shown as 7 in messages. The inactive "Old coffee" also contains the word
    // asked for. If it took part in the choice, "coffee" would fit two products and the cases
    // below would end in a question.
    const StockItem coffee = item("Coffee beans", 7.9);
    StoreTestAccess(*store).setStockItems({coffee, item("Old coffee", 100, 5, false)});
    struct Case {
        std::string quantity, direction, said;
        std::string expected;  // the summary, the question or the failure
    };
    // The quantity has to match a figure in the typed words, and "five" counts as 5. For "add 250
    // coffee" the model's 25 is refused, because part of a typed number is not that number.
    // Removing 8 fails against 7.9 on hand, and the message gives the whole count, 7.
    const std::vector<Case> cases = {
        {"5", "remove", "remove 5 units of coffee", "Remove 5 Coffee beans from stock."},
        {"5", "sold", "we sold five", "Remove 5 Coffee beans from stock."},
        {"5", "less", "5 less coffee", "Remove 5 Coffee beans from stock."},
        {"5", "unless", "5 coffee unless", "Remove 5 Coffee beans from stock."},
        {"5", "take away", "take away 5", "Add 5 Coffee beans to stock."},
        {"2.5", "add", "add 2.5 kg of coffee", "Add 2 Coffee beans to stock."},
        {"8", "remove", "remove 8 coffee", "Only 7 of Coffee beans are on hand."},
        {"5", "remove", "remove some coffee", "How many?"},
        {"0", "remove", "remove 0 coffee", "How many?"},
        {"1e400", "add", "add 1e400 coffee", "How many?"},
        {"25", "add", "add 250 coffee", "How many?"},
    };
    for (const auto& c : cases) {
        const auto result =
            run("adjustStock", {{"item", "coffee"}, {"quantity", c.quantity}, {"direction", c.direction}}, {c.said});
        // A result holds one alternative, so at most one of these lines sets the text. An outcome
        // of another kind leaves it empty, and the comparison then fails and shows the typed
        // words.
        std::string got;
        if (const auto* p = std::get_if<AgentToolResult::Propose>(&result.value)) got = p->summary;
        if (const auto* q = std::get_if<AgentToolResult::Ask>(&result.value)) got = q->question;
        if (const auto* f = std::get_if<AgentToolResult::Failed>(&result.value)) got = f->reason;
        EXPECT_EQ(got, c.expected) << c.said;
    }
    const auto proposal = proposalOf(
        run("adjustStock", {{"item", "coffee"}, {"quantity", "2.5"}, {"direction", "add"}}, {"add 2.5 kg of coffee"}));
    // The card's summary says 2, but the arguments keep the exact 2.5. They also name the product
    // by id, so the commit does not have to choose by words again.
    EXPECT_EQ(proposal.arguments, (AgentToolArguments{{"id", coffee.id.text()}, {"delta", "2.5"}, {"reason", ""}}));

    ASSERT_EQ(commit("adjustStock", proposal.arguments).value(), "Coffee beans is now 10 on hand.");
    // 7.9 plus 2.5 is 10.4 in the store, while the message above gives it as 10. The comparison
    // allows for floating-point rounding in the sum.
    EXPECT_DOUBLE_EQ(stored(coffee.id).quantityOnHand, 10.4);
    ASSERT_FALSE(store->stockMovements().empty());
    // The request gave no reason, so the movement carries this standing text.
    EXPECT_EQ(store->stockMovements().front().reason, "Chat adjustment");
    EXPECT_EQ(store->stockMovements().front().journalEntryId, std::nullopt);
    // The stock's value reaches Inventory as a stock adjustment, no cost of a sale.
    ASSERT_EQ(store->journalEntries().size(), 1u);
    EXPECT_EQ(store->journalEntries()[0].memo, "Stock adjustment for Coffee beans");
}

TEST_F(AgentStockToolsTest, ARemovalIsCheckedAgainAtCommitAndRefusalsAreNeverReportedAsDone) {
    const StockItem cups = item("Cups", 5);
    StoreTestAccess(*store).setStockItems({cups});
    // Removing all 5 of the 5 on hand is allowed, so a proposal comes back here.
    const auto proposal = proposalOf(
        run("adjustStock", {{"item", "cups"}, {"quantity", "5"}, {"direction", "remove"}}, {"remove 5 cups"}));
    // Two sold meanwhile: the card's removal would take the count below zero.
    StockItem fewer = cups;
    fewer.quantityOnHand = 3;
    // The copy keeps its id, so the commit still finds the product and has to refuse on the count:
    // 3 less 5 would be -2.
    StoreTestAccess(*store).setStockItems({fewer});
    auto outcome = commit("adjustStock", proposal.arguments);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message, "Only 3 of Cups are on hand.");
    EXPECT_EQ(stored(cups.id).quantityOnHand, 3);

    for (const std::string tool : {"adjustStock", "editStockItem", "deleteStockItem"}) {
        // One set of arguments serves all three tools. The random id matches no product, so the
        // answer must be the same whichever fields a tool reads.
        auto gone = commit(tool, {{"id", Uuid::random().text()}, {"delta", "1"}, {"name", "X"}});
        ASSERT_FALSE(gone) << tool;
        EXPECT_EQ(gone.error().message, "That product could not be found.") << tool;
    }
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    for (const std::string tool : {"adjustStock", "editStockItem", "deleteStockItem"}) {
        // The id is that of a stored product, so the refusal can only come from the read-only
        // state and not from a failed lookup.
        auto readOnly = commit(tool, {{"id", cups.id.text()}, {"delta", "1"}, {"name", "X"}});
        ASSERT_FALSE(readOnly) << tool;
        EXPECT_EQ(readOnly.error().message, "The books are read-only, so nothing was changed.") << tool;
    }
    EXPECT_EQ(stored(cups.id).name, "Cups");
}

TEST_F(AgentStockToolsTest, EditStockItemListsChangesInOrderAndKeepsExactFiguresAtCommit) {
    const StockItem cups = item("Cups", 5);
    const StockItem inactive = item("Paper cups", 5, 5, false);
    StoreTestAccess(*store).setStockItems({cups, inactive});
    EXPECT_EQ(questionOf(run("editStockItem", {{"item", "cups"}})), "What should change on Cups?");
    const auto proposal =
        proposalOf(run("editStockItem", {{"item", "cups"}, {"price", "19.5"}, {"name", "Mugs"}, {"cost", "3"}},
                       {"cups now cost 3 and sell for 19.5, call them mugs"}));
    // The changes are listed by field name in alphabetical order, although the arguments were
    // written as price, name, cost.
    EXPECT_EQ(proposal.summary, "Change Cups: cost to 3.0, name to Mugs, price to 19.5.");
    ASSERT_EQ(commit("editStockItem", proposal.arguments).value(), "Updated Mugs.");
    EXPECT_DOUBLE_EQ(stored(cups.id).purchaseCost, 3);
    AgentToolArguments exact = proposal.arguments;
    exact["price"] = "19.999";
    ASSERT_EQ(commit("editStockItem", exact).value(), "Updated Mugs.");
    // Editing and creating differ here: createStockItem turns 19.999 into 20.00, while an edit
    // stores it unrounded.
    EXPECT_DOUBLE_EQ(stored(cups.id).salesPrice, 19.999) << "an edited price is kept as it reads";
    // An inactive product is not chosen by words but is found by its id.
    EXPECT_EQ(commit("editStockItem", {{"id", inactive.id.text()}, {"reorder", "2"}}).value(), "Updated Paper cups.");
}

TEST_F(AgentStockToolsTest, TwoProductsContainingTheWordsAreAskedAbout) {
    StoreTestAccess(*store).setStockItems({item("Blue mug", 1), item("Red mug", 1)});
    // Neither name wins over the other, so the question lists both, one to a line. With no
    // candidate at all the result is a failure, as the next check shows, because there is nothing
    // to pick from.
    EXPECT_EQ(questionOf(run("deleteStockItem", {{"item", "mug"}})),
              "There is more than one. Which product?\nBlue mug\nRed mug");
    EXPECT_EQ(failureOf(run("deleteStockItem", {{"item", "Teapot"}})), "There is no product matching Teapot.");
}

TEST_F(AgentStockToolsTest, BankLinesAreListedConfirmedAndLeftOut) {
    EXPECT_EQ(textOf(run("listBankLines", {})), "Every bank line is matched.");
    Transaction paid = expense("Officeworks", 42, day(-2));
    // The expense is really entered in the books, so the suggested match below points to a
    // transaction that exists.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(paid).ok());
    const ReconciliationItem suggested = line("OFFICEWORKS 123", 42, ReconciliationState::suggestedMatch, paid.id);
    const ReconciliationItem open = line("TELSTRA BILL", 80, ReconciliationState::unmatched);
    std::vector<ReconciliationItem> lines = {suggested, open, line("DONE", 1, ReconciliationState::matched)};
    // This makes 25 open lines: the suggested one, the Telstra one and 23 cards. The matched line
    // does not count, and the listing stops at twenty.
    for (int i = 0; i < 23; ++i) lines.push_back(line("Card " + std::to_string(i), 5, ReconciliationState::unmatched));
    StoreTestAccess(*store).setReconciliationItems(lines);

    const std::string listed = textOf(run("listBankLines", {}));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 19) << "twenty of the open lines";
    EXPECT_TRUE(listed.starts_with("OFFICEWORKS 123, $42.00 expense on " +
                                   AgentTools::day(suggested.date, store->calendar(), store->localeId()) +
                                   ": suggested match\nTELSTRA BILL, $80.00 expense on "))
        << listed;
    EXPECT_EQ(listed.find("DONE"), std::string::npos);

    // The Telstra line exists but is unmatched. Only a line with a suggested match can be
    // confirmed, so it is not a candidate here, though excludeBankLine accepts it below.
    EXPECT_EQ(failureOf(run("confirmBankLine", {{"match", "telstra"}})),
              "There is no bank line with a suggested match matching telstra.");
    const auto confirm = proposalOf(run("confirmBankLine", {{"match", "officeworks"}}));
    EXPECT_EQ(confirm.summary, "Confirm the match for OFFICEWORKS 123, $42.00.");
    EXPECT_EQ(commit("confirmBankLine", confirm.arguments).value(), "Matched.");
    const auto exclude = proposalOf(run("excludeBankLine", {{"match", "telstra"}}));
    EXPECT_EQ(exclude.summary, "Leave out TELSTRA BILL, $80.00.");
    EXPECT_EQ(commit("excludeBankLine", exclude.arguments).value(), "Left out.");
    // Indexes 0 and 1 follow the order in which the lines were seeded. Confirming keeps the link
    // to the expense, and leaving out ends with no link.
    EXPECT_EQ(store->reconciliationItems()[0].state, ReconciliationState::manuallyConfirmed);
    EXPECT_EQ(store->reconciliationItems()[0].matchedTransactionId, paid.id);
    EXPECT_EQ(store->reconciliationItems()[1].state, ReconciliationState::excluded);
    EXPECT_EQ(store->reconciliationItems()[1].matchedTransactionId, std::nullopt);

    for (const std::string tool : {"confirmBankLine", "excludeBankLine"}) {
        auto gone = commit(tool, {{"id", Uuid::random().text()}});
        ASSERT_FALSE(gone) << tool;
        EXPECT_EQ(gone.error().message, "That bank line could not be found.") << tool;
    }
}

TEST(AgentStockCounts, WholeCountsAreWrittenWithoutOverflow) {
    // The fraction is cut toward zero, so -3.5 gives -3 and not -4, and -0.4 gives 0 without a
    // minus sign. 1e21 is larger than a 64-bit integer can hold, so the text cannot be made by
    // converting to one.
    EXPECT_EQ(AgentStockTools::wholeCount(7.9), "7");
    EXPECT_EQ(AgentStockTools::wholeCount(-3.5), "-3");
    EXPECT_EQ(AgentStockTools::wholeCount(0.4), "0");
    EXPECT_EQ(AgentStockTools::wholeCount(-0.4), "0");
    EXPECT_EQ(AgentStockTools::wholeCount(1e21), "1000000000000000000000");
}

TEST_F(AgentStockToolsTest, AHugeTypedCountIsReadAndWrittenWhole) {
    StoreTestAccess(*store).setStockItems({item("Grains", 1)});
    // A double holds 1e21 exactly, so the digits in the summary can match the typed ones to the
    // last place.
    const auto proposal = proposalOf(
        run("adjustStock", {{"item", "grains"}, {"quantity", "1000000000000000000000"}, {"direction", "add"}},
            {"add 1000000000000000000000 grains"}));
    EXPECT_EQ(proposal.summary, "Add 1000000000000000000000 Grains to stock.");
}

}  // namespace
}  // namespace vorstel::testing
