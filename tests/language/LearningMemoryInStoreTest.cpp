// The real learning memory behind the accounting store: what the store tells it, it learns.
#include "language/LearningMemoryEngine.h"

#include "store/StoreFixture.h"
#include "store/proposals/ProposalOperations.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

// Puts both real memories behind the store in place of the fixture's fake one. They have their own
// queue and writer, so a test decides when their saves happen, apart from the saves of the books.
class LearningMemoryInStore : public StoreFixture {
protected:
    // With load left at true the constructor reads the books, and that is when an empty memory is
    // seeded. The store gets a plain pointer to the memory, which the fixture owns, so the store
    // must not outlive the fixture.
    std::unique_ptr<AccountingStore> makeStoreWithMemory(bool load = true) {
        auto withMemory = services();
        withMemory.learning = memory.get();
        auto made = std::make_unique<AccountingStore>(withMemory, load);
        made->setAgentTools(&agentTools);
        made->setNotifications(&notifications);
        return made;
    }

    // Writes the audit record before handing the proposal back, so that the id passed to
    // commitProposal is one the database already knows.
    LedgerMutationProposal recorded(ProposedMutation mutation) {
        LedgerMutationProposal proposal;
        proposal.id = Uuid::random();
        proposal.mutation = std::move(mutation);
        proposal.origin = ProposalOrigin::conversationalAI;
        proposal.createdAt = clock->now();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(database->recordProposalAudit(proposal));
        return proposal;
    }

    ManualMainQueue memoryQueue;
    // The writer, the merchant memory and the learning memory are declared in the order they need
    // each other. Destruction runs the other way, so none loses what it refers to.
    SettingsWriteBehind writer{settings, memoryQueue, "com.vorstel.memory-save"};
    // Stands in for a system without embeddings, so merchants are matched here without them.
    UnavailableEnglishEmbeddings embeddings;
    std::unique_ptr<NeuralVectorMemoryEngine> merchants =
        std::make_unique<NeuralVectorMemoryEngine>(NeuralVectorMemoryEngine::Dependencies{*clock, writer, embeddings});
    std::unique_ptr<LearningMemoryEngine> memory =
        std::make_unique<LearningMemoryEngine>(LearningMemoryEngine::Dependencies{*clock, writer, *merchants});
};

TEST_F(LearningMemoryInStore, AddedAndEditedTransactionsAreLearnt) {
    auto store = makeStoreWithMemory();
    Transaction paper = expense("Officeworks", 45.5, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(paper));
    EXPECT_EQ(memory->merchantCategoryMemory().at("officeworks"), "Supplies");

    // The same transaction object keeps its id, so this is an edit of the stored row and not a
    // second purchase.
    paper.category = "Stationery";
    paper.amount = 50;
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(paper));
    EXPECT_EQ(memory->merchantCategoryMemory().at("officeworks"), "Stationery");
    // The store teaches the memory on the edit as well as on the add, and each counts as a use.
    EXPECT_EQ(memory->merchantUsageCount().at("officeworks"), 2);
    EXPECT_EQ(memory->merchantMedianAmount().at("officeworks"), 50);
    EXPECT_EQ(
        memory->suggestCategory("officeworks ink", TransactionType::expense, store->activeTransactions()).category,
        "Stationery");
}

// Writes the books through one store and opens them with another, so that whatever the real memory
// knows can only come from the load.
TEST_F(LearningMemoryInStore, LoadedBooksSeedAnEmptyMemoryOnce) {
    {
        auto writing = makeStore();  // with the fake memory: the books only
        for (auto [title, category] : std::vector<std::pair<std::string, std::string>>{{"Uber", "Travel"},
                                                                                       {"UBER", "Client Travel"},
                                                                                       {"Corner Shop", "Other"},
                                                                                       {"Bakery", ""}}) {
            Transaction t = expense(title, 10, day(-2));
            t.category = category;
            ASSERT_TRUE(TransactionOperations(*writing).addTransaction(t));
        }
        // The saves must be finished before the second store reads the books.
        finishSaves();
    }
    auto store = makeStoreWithMemory();
    // Both spellings of Uber are one merchant, and the rows under "Other" and with no category
    // teach nothing.
    EXPECT_EQ(memory->merchantCategoryMemory().size(), 1u);
    EXPECT_EQ(memory->merchantUsageCount().at("uber"), 1);
    const std::string seeded = memory->merchantCategoryMemory().at("uber");
    // The two Uber rows have the same day, so the date does not settle which is newest, and either
    // category is accepted.
    EXPECT_TRUE(seeded == "Travel" || seeded == "Client Travel") << seeded;

    // A second load finds a memory that knows merchants and leaves it alone.
    store->loadData();
    EXPECT_EQ(memory->merchantUsageCount().at("uber"), 1);
}

TEST_F(LearningMemoryInStore, ARememberedCorrectionRepointsTheMerchant) {
    auto store = makeStoreWithMemory();
    // The helper makes an expense, so type and category are changed before the add. The uses are
    // then counted among the income categories.
    Transaction retainer = expense("Acme retainer", 500, day(-2));
    retainer.type = TransactionType::income;
    retainer.category = "Sales";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(retainer));

    // Committing the proposal edits the transaction and also records the correction, so the memory
    // is told of the new category by two routes.
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(
        recorded(ProposedMutation::CorrectCategory{retainer.id, "Retainers", true})));
    EXPECT_EQ(memory->merchantCategoryMemory().at("acme retainer"), "Retainers");
    EXPECT_EQ(memory->userCorrectionHistory().at("acme retainer"), "Retainers");
    // One use as the edited transaction is learnt, one as the correction is recorded.
    EXPECT_EQ(memory->customIncomeCategories().at("Retainers"), 2);
    // The correction reaches the merchant memory too, so both give the same category.
    EXPECT_EQ(merchants->findBestMatch("acme retainer")->category, "Retainers");
    // The empty history leaves the learnt merchant as the source: "acme retainer" is found as
    // whole words in the longer title.
    EXPECT_EQ(memory->suggestCategory("Acme retainer June", TransactionType::income, std::vector<Transaction>{}),
              (CategorySuggestion{"Retainers", false}));
}

TEST_F(LearningMemoryInStore, ResettingAllDataEmptiesBothMemoriesAndTheirKeys) {
    auto store = makeStoreWithMemory();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Uber", 30, day(-1))));
    // Gets the keys into the settings, so that the checks after the reset have something to miss.
    writer.flush();
    ASSERT_TRUE(settings.contains(memCatKey));
    ASSERT_TRUE(settings.contains(NeuralVectorMemoryEngine::storageKey));

    ASSERT_TRUE(resetBooks(*store));
    EXPECT_TRUE(memory->merchantCategoryMemory().empty());
    EXPECT_EQ(merchants->entryCount(), 0u);
    // Any save still queued must run before the keys are checked, since a late one could bring
    // them back.
    memoryQueue.runPending();
    writer.flush();
    for (std::string_view key : learningMemoryKeys) EXPECT_FALSE(settings.contains(key)) << key;
    EXPECT_FALSE(settings.contains(NeuralVectorMemoryEngine::storageKey));
}

}  // namespace
}  // namespace vorstel::testing
