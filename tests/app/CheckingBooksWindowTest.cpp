// The window while the books' whole check runs after opening: it says "Checking your books…" until
// the check has reported, and an entry saved meanwhile waits for the outcome: it is recorded into
// books that passed, and refused into books that failed, with everything typed left in the form.
#include "DesktopAppFixture.h"

#include "money/AddTransactionPanelModel.h"
#include "shell/ShellModel.h"
#include "store/AccountingStore.h"

#include "support/HeldChainCheck.h"

#include <chrono>
#include <thread>

namespace vorstel::testing {
namespace {

class CheckingBooksWindowTest : public DesktopAppFixture {
protected:
    ~CheckingBooksWindowTest() override {
        held.release();
        stop();
    }

    // Books with one entry, then a start whose check holds until released.
    void startWhileChecking() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(startLocally());
        addExpense("Paper", 12);
        ASSERT_NO_FATAL_FAILURE(quitWithKeys());
        chain = &held;
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(waitUntil([this] { return shown("sidebar"); })) << logText();
        ASSERT_TRUE(app->session()->store().isCheckingChain());
    }
    QString checkingText() const {
        QQuickItem* text = item("checkingBooksText");
        return text ? text->property("text").toString() : QString();
    }
    // The money-out form of the open workbench, filled in.
    AddTransactionPanelModel* fillMoneyOut() {
        app->root().shell()->setAddingTx(true);
        if (!waitUntil([this] { return shown("moneyOutPanel"); })) return nullptr;
        auto* form = item("moneyOutPanel")->property("form").value<AddTransactionPanelModel*>();
        if (!form) return nullptr;
        form->setTitle("Desk lamp");
        form->setAmount("89");
        form->setCategory(form->categoryOptions().at(1));
        settle();
        return form;
    }

    // Clicks Save while the check holds; the check is released a little later, from another thread,
    // while the click waits for it.
    void saveWhileTheCheckEnds() {
        std::jthread releaser([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            held.release();
        });
        click("saveButton");
    }

    HeldChainCheck held;
};

TEST_F(CheckingBooksWindowTest, TheWindowSaysItIsCheckingUntilTheCheckReports) {
    ASSERT_NO_FATAL_FAILURE(startWhileChecking());
    ASSERT_TRUE(waitUntil([this] { return shown("checkingBooks"); })) << logText();
    EXPECT_EQ(checkingText(), QStringLiteral("Checking your books…"));
    platformShot("checking-books");

    held.release();
    ASSERT_TRUE(waitUntil([this] { return !shown("checkingBooks"); })) << logText();
    EXPECT_FALSE(app->session()->store().isCheckingChain());
    EXPECT_FALSE(app->session()->store().readOnlyReason());
}

TEST_F(CheckingBooksWindowTest, AnEntrySavedDuringTheCheckWaitsAndIsRecordedIntoBooksThatPass) {
    ASSERT_NO_FATAL_FAILURE(startWhileChecking());
    AddTransactionPanelModel* form = fillMoneyOut();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(saveWhileTheCheckEnds());
    EXPECT_EQ(held.entriesWhenReported, std::optional<std::size_t>(1));
    ASSERT_TRUE(waitUntil([this] { return !app->root().shell()->addingTx(); })) << logText();
    EXPECT_EQ(app->session()->store().transactions().front().title, "Desk lamp");
    EXPECT_FALSE(shown("checkingBooks"));
}

TEST_F(CheckingBooksWindowTest, AnEntrySavedDuringACheckThatFailsStaysInTheFormWithTheReason) {
    ASSERT_NO_FATAL_FAILURE(startWhileChecking());
    held.problems = {LedgerIntegrity::Problem::modified(app->session()->store().journalEntries().front().id)};
    AddTransactionPanelModel* form = fillMoneyOut();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(saveWhileTheCheckEnds());
    settle();
    EXPECT_EQ(held.entriesWhenReported, std::optional<std::size_t>(1));
    EXPECT_TRUE(app->root().shell()->addingTx()) << "the form stays open";
    EXPECT_EQ(form->saveError().toStdString(), std::string(description(StoreRefusal::readOnly)));
    EXPECT_EQ(form->title(), "Desk lamp");
    EXPECT_EQ(form->amount(), "89");
    EXPECT_EQ(app->session()->store().transactions().size(), 1u);
    EXPECT_EQ(app->session()->store().readOnlyReason(),
              std::optional<std::string>(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_FALSE(shown("checkingBooks"));
    platformShot("checking-books-failed");
}

}  // namespace
}  // namespace vorstel::testing
