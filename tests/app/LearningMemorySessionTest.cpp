// The window's session installs the assistant's learning memory: the books teach it, its changes
// are stored on the way out and read back at the next start, books opened with an empty memory
// seed it, and logging out empties it and the merchant memory.
#include "AppFixture.h"

#include "accounts/StoreWorkspaceBooks.h"
#include "language/LearningMemoryCoding.h"
#include "shell/SceneLifecycle.h"
#include "store/AccountingStore.h"
#include "store/transactions/TransactionOperations.h"

#include <QTemporaryDir>

namespace vorstel::testing {
namespace {

// Stands in for the backup step that the log-out test passes through StoreWorkspaceBooks. It
// reports success without writing a copy, so no outcome there depends on a real backup.
class AllowingBackups final : public SafetyBackupWriter {
public:
    // The answer is given before this call returns, so a caller's continuation runs inside its own
    // call.
    void safetySnapshotThen(const AccountingStore&, std::string_view, std::function<void(bool)> done) override {
        done(true);
    }
    bool safetyCopyOfBooksFile(const AccountingDatabase&, std::string_view) override { return true; }
};

// Sessions made from options() within one test share a folder and a clock, so destroying one and
// making another acts as a restart on the same books.
class LearningMemorySession : public ::testing::Test {
protected:
    DesktopSession::Options options() const { return onDiskOptions(folder.path().toStdString(), clock); }

    // Each call makes a new id, so calling twice gives two transactions even for the same title;
    // to edit one, change the returned value and pass it to updateTransaction. The date lies
    // 273,200 seconds, a little over three days, before the fixture's clock.
    static Transaction expense(std::string title, std::string category) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = 45.5;
        t.type = TransactionType::expense;
        t.category = std::move(category);
        t.date = Date::fromReferenceSeconds(787'000'000);
        return t;
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
};

TEST_F(LearningMemorySession, TheBooksTeachTheMemoryAndItSurvivesARestart) {
    ASSERT_TRUE(folder.isValid());
    {
        // The inner scope destroys this session before the next one opens the same folder.
        DesktopSession session(options());
        auto officeworks = expense("  Officeworks ", "Supplies");
        ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(officeworks));
        officeworks.category = "Stationery";
        ASSERT_TRUE(TransactionOperations(session.store()).updateTransaction(officeworks));
        EXPECT_EQ(session.learningMemory().merchantCategoryMemory().at("officeworks"), "Stationery");
        // Adding and then recategorising the one transaction counts twice, while the category
        // above is simply the latest.
        EXPECT_EQ(session.learningMemory().merchantUsageCount().at("officeworks"), 2);
        EXPECT_EQ(session.merchantMemory().findBestMatch("officeworks")->category, "Stationery");

        // What the window does on every way out.
        SceneLifecycle lifecycle([&session] { session.saveNow(); }, [&session] { session.saveSoon(); });
        lifecycle.leaving();
        for (std::string_view key : learningMemoryKeys) EXPECT_TRUE(session.settings().contains(key)) << key;
        EXPECT_TRUE(session.settings().contains(NeuralVectorMemoryEngine::storageKey));
    }

    DesktopSession again(options());
    // Seeding from the books would count their single transaction once and give 1, so 2 can only
    // come from the stored memory.
    EXPECT_EQ(again.learningMemory().merchantUsageCount().at("officeworks"), 2) << "read back, not seeded again";
    EXPECT_EQ(again.learningMemory().getActiveCategories(TransactionType::expense),
              (std::vector<std::string>{"Stationery", "Supplies", "Other"}));
    // The lookup ignores case, yet the entry keeps the title as it was entered, outer spaces
    // included.
    EXPECT_EQ(again.merchantMemory().findBestMatch("OFFICEWORKS")->merchantName, "  Officeworks ");
}

TEST_F(LearningMemorySession, BooksOpenedWithAnEmptyMemorySeedItOnce) {
    ASSERT_TRUE(folder.isValid());
    {
        DesktopSession session(options());
        ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(expense("Uber", "Travel")));
        ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(expense("uber", "Client Travel")));
        ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(expense("Corner Shop", "Other")));
        // Emptying the memory after the adds leaves three transactions in the books with nothing
        // learned from them, and the save below carries that state to the next start.
        session.learningMemory().resetMemory();
        session.saveNow();
    }
    DesktopSession again(options());
    const auto& categories = again.learningMemory().merchantCategoryMemory();
    // "Uber" and "uber" share the key "uber" and "Corner Shop" adds nothing, so three transactions
    // leave one merchant.
    ASSERT_EQ(categories.size(), 1u) << "Other is skipped";
    EXPECT_EQ(again.learningMemory().merchantUsageCount().at("uber"), 1) << "the first transaction per merchant";
    EXPECT_EQ(again.merchantMemory().entryCount(), 1u);
}

TEST_F(LearningMemorySession, LoggingOutEmptiesBothMemoriesAndTheirKeys) {
    ASSERT_TRUE(folder.isValid());
    DesktopSession session(options());
    session.auth().signUp("owner@example.com", std::nullopt, "Shop", "Australia", "Cafe", AppUsageMode::business,
                          std::nullopt, std::nullopt);
    ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(expense("Uber", "Travel")));
    session.saveNow();
    // Shows the key was stored, so its absence at the end means that logging out removed it.
    ASSERT_TRUE(session.settings().contains(memCatKey));

    // Declared before books, which is given its address, so it is destroyed after it.
    AllowingBackups backups;
    StoreWorkspaceBooks books(session.store(), &backups);
    std::optional<AuthService::LogOutOutcome> ended;
    // The callback writes to ended by reference; the optional stays empty until the answer comes,
    // which the wait below relies on.
    session.auth().logOut(books, [&](AuthService::LogOutOutcome result) { ended = result; });
    ASSERT_TRUE(eventsUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(ended, AuthService::LogOutOutcome::ended);
    EXPECT_TRUE(session.learningMemory().merchantCategoryMemory().empty());
    EXPECT_EQ(session.merchantMemory().entryCount(), 0u);
    // A save after the log-out must not write the emptied memories back under their keys.
    session.saveNow();
    for (std::string_view key : learningMemoryKeys) EXPECT_FALSE(session.settings().contains(key)) << key;
    EXPECT_FALSE(session.settings().contains(NeuralVectorMemoryEngine::storageKey));
    EXPECT_FALSE(session.settings().contains(AccountingStore::kBusinessTypeKey));
}

}  // namespace
}  // namespace vorstel::testing
