// The window while the books' whole check runs after opening: it says "Checking your books…" until
// the check has reported, and an entry saved meanwhile is recorded at once, the click never waiting
// for the check; books the check then finds altered keep it and turn read-only with the reason.
#include "DesktopAppFixture.h"

#include "money/AddTransactionPanelModel.h"
#include "shell/ShellModel.h"
#include "store/AccountingStore.h"

#include "support/HeldChainCheck.h"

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

    // Clicks Save while the check holds; true when the click did not wait for it.
    bool saveWhileHeld() {
        return clickWithoutWaiting("saveButton", [this] { held.release(); });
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

TEST_F(CheckingBooksWindowTest, AnEntrySavedDuringTheCheckIsRecordedAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startWhileChecking());
    AddTransactionPanelModel* form = fillMoneyOut();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(saveWhileHeld()) << "the click waited for the check";
    ASSERT_TRUE(waitUntil([this] { return !app->root().shell()->addingTx(); })) << logText();
    EXPECT_EQ(app->session()->store().transactions().front().title, "Desk lamp");
    EXPECT_TRUE(app->session()->store().isCheckingChain()) << "recorded while the check still runs";

    held.release();
    ASSERT_TRUE(waitUntil([this] { return !shown("checkingBooks"); })) << logText();
    EXPECT_FALSE(app->session()->store().readOnlyReason());
    EXPECT_EQ(app->session()->store().transactions().size(), 2u);
}

TEST_F(CheckingBooksWindowTest, AnEntrySavedDuringACheckThatFailsIsKeptAndTheBooksTurnReadOnly) {
    ASSERT_NO_FATAL_FAILURE(startWhileChecking());
    held.problems = {LedgerIntegrity::Problem::modified(app->session()->store().journalEntries().front().id)};
    AddTransactionPanelModel* form = fillMoneyOut();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(saveWhileHeld()) << "the click waited for the check";
    ASSERT_TRUE(waitUntil([this] { return !app->root().shell()->addingTx(); })) << logText();

    held.release();
    ASSERT_TRUE(waitUntil([this] { return app->session()->store().readOnlyReason().has_value(); })) << logText();
    EXPECT_EQ(app->session()->store().readOnlyReason(),
              std::optional<std::string>(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(app->session()->store().transactions().size(), 2u) << "the entry made meanwhile is the person's";
    EXPECT_EQ(app->session()->store().transactions().front().title, "Desk lamp");
    EXPECT_EQ(app->session()->store().journalEntries().size(), 2u);
    settle();
    EXPECT_FALSE(shown("checkingBooks"));
    platformShot("checking-books-failed");
}

}  // namespace
}  // namespace vorstel::testing
