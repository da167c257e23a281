/*
 * Checks the shell's state without a window: which page is open, which sidebar row is selected,
 * which overlays exclude each other and which banner is due. The shells share one bridge to the
 * store, one settings store and one coordinator, so a test can prepare any of these before it
 * makes a shell, or make a second shell to see what was remembered. Store changes reach the banner
 * through the event loop, so the tests process events before they read it. The last tests call the
 * choice of banner directly, with no shell or store.
 */
#include "AppFixture.h"

#include "shell/ShellModel.h"
#include "shell/StoreBridge.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

class ShellModelTest : public AppFixture {
protected:
    // Made on request and not in the constructor, because some tests must set up the coordinator
    // first or need a new shell over the same settings.
    std::unique_ptr<ShellModel> makeShell() {
        return std::make_unique<ShellModel>(bridge, session->settings(), session->coordinator());
    }
    // Flattens the rows to "kind:title", such as "group:SALES" or "row:Bills", so that one
    // comparison covers kind, title and order, and a kind can be counted by its prefix.
    QStringList sidebar(const ShellModel& shell) {
        QStringList rows;
        // sidebarRows() cannot be called on a const shell; the cast is for reading only.
        auto* list = const_cast<ShellModel&>(shell).sidebarRows();
        for (int i = 0; i < list->count(); ++i)
            rows << list->value(i, "kind").toString() + ":" + list->value(i, "title").toString();
        return rows;
    }

    // Set up from the fixture's store and kept for the whole test, so it outlives the shells that
    // the test bodies hold.
    StoreBridge bridge{store()};
};

TEST_F(ShellModelTest, SidebarHoldsOverviewThenTheFourGroupsInOrder) {
    auto shell = makeShell();
    EXPECT_EQ(shell->section(), "Overview");
    EXPECT_EQ(sidebar(*shell), QStringList({"row:Overview", "group:SALES", "row:Invoices", "row:Customers",
                                            "group:PURCHASES", "row:Bills", "group:MONEY", "row:Transactions",
                                            "row:Accounts", "group:REPORTING", "row:Reports", "row:GST & Tax"}));
    EXPECT_EQ(shell->sidebarWidth(), 232);
}

TEST_F(ShellModelTest, CollapsingIsRememberedAndTurnsGroupTitlesIntoDividers) {
    {
        // This shell is gone at the end of the block, so the next one can know about the collapse
        // only from the settings.
        auto shell = makeShell();
        shell->toggleCollapsed();
        EXPECT_EQ(shell->sidebarWidth(), 64);
        EXPECT_EQ(sidebar(*shell).filter("group:").size(), 0);
        // One divider takes the place of each of the four group titles.
        EXPECT_EQ(sidebar(*shell).filter("divider:").size(), 4);
        EXPECT_EQ(shell->sidebarToggleHelp(), "Open sidebar  Ctrl+Shift+S");
    }
    // Compared as an optional: a key that was never written would fail here and not pass for
    // false.
    EXPECT_EQ(session->settings().boolValue(ShellModel::kCollapsedKey), true);
    auto again = makeShell();
    EXPECT_TRUE(again->collapsed());
    again->toggleCollapsed();
    EXPECT_EQ(session->settings().boolValue(ShellModel::kCollapsedKey), false);
    EXPECT_EQ(again->sidebarToggleHelp(), "Close sidebar  Ctrl+Shift+S");
}

TEST_F(ShellModelTest, PageRequestsByName) {
    // A known name opens its page and is cleared from the coordinator; an unknown one changes
    // nothing and stays there. Names are matched by case, so "Expenses" ends on Transactions while
    // "expenses" is unknown. A page without a row of its own can select a related one, as Quotes
    // does with Invoices, or none, as Archive does.
    struct Case {
        const char* request;
        const char* section;  // where the shell ends
        bool requestCleared;
        const char* rowShown;  // the sidebar row shown selected, "" for none
    };
    const Case cases[] = {
        {"Expenses", "Transactions", true, "Transactions"},
        {"expenses", "Overview", false, "Overview"},
        {"Quotes", "Quotes", true, "Invoices"},
        {"Recurring", "Recurring", true, "Invoices"},
        {"Archive", "Archive", true, ""},
        {"Overview", "Overview", true, "Overview"},
        {"Nowhere", "Overview", false, "Overview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // A new shell starts on Overview, so a request that was not taken shows as "Overview"
        // whatever the case before it opened.
        auto shell = makeShell();
        session->coordinator().setRequestedPage(std::string(c.request));
        EXPECT_EQ(shell->section(), c.section);
        EXPECT_EQ(session->coordinator().requestedPage().has_value(), !c.requestCleared);
        // Looks at the other rows too, so a second selected row would fail. For Archive the
        // expected name is empty and equals no title, so each of these rows must be unselected.
        for (const QString title : {"Overview", "Invoices", "Customers", "Bills", "Transactions", "Accounts", "Reports",
                                    "GST & Tax", "Settings"})
            EXPECT_EQ(shell->rowSelected(title), title == c.rowShown) << title.toStdString();
        // The unknown names are still in the coordinator, and a new shell takes a waiting request
        // when it is made, so the next case must start without one.
        session->coordinator().setRequestedPage(std::nullopt);
    }
}

TEST_F(ShellModelTest, ARequestMadeBeforeTheShellExistsIsTakenWhenItAppears) {
    session->coordinator().setRequestedPage(std::string("Bills"));
    auto shell = makeShell();
    EXPECT_EQ(shell->section(), "Bills");
    EXPECT_FALSE(session->coordinator().requestedPage().has_value());
}

TEST_F(ShellModelTest, OpeningOneOverlayClosesTheOnesItExcludes) {
    auto shell = makeShell();
    shell->selectSection("Bills");

    shell->setSelectedBill("bill-1");
    shell->setNewBill(true);
    shell->setShowAI(true);  // closes the bill panel, keeps the new-bill form
    EXPECT_TRUE(shell->showAI());
    EXPECT_TRUE(shell->selectedBill().isEmpty());
    EXPECT_TRUE(shell->newBill());

    shell->setAddingTx(true);  // closes the drawer and the new-bill form
    EXPECT_FALSE(shell->showAI());
    EXPECT_FALSE(shell->newBill());

    shell->setSelectedTx("tx-1");  // keeps the workbench
    EXPECT_TRUE(shell->addingTx());

    shell->setSelectedBill("bill-2");  // closes the workbench
    EXPECT_FALSE(shell->addingTx());

    // The invoice form and the new-bill form exclude each other, tried in both orders.
    shell->setAddingInvoice(true);
    shell->setNewBill(true);
    EXPECT_FALSE(shell->addingInvoice());
    shell->setAddingInvoice(true);
    EXPECT_FALSE(shell->newBill());

    shell->setShowAI(true);
    shell->setSelectedInvoice("inv-1");
    EXPECT_FALSE(shell->showAI());

    // Changes to false or to no selection set nothing else.
    shell->setSelectedTx("tx-2");
    // Opening the workbench over a selected transaction keeps the selection, just as selecting one
    // above kept the workbench. Closing it must not clear the selection either.
    shell->setAddingTx(true);
    shell->setAddingTx(false);
    EXPECT_EQ(shell->selectedTx(), "tx-2");
}

TEST_F(ShellModelTest, ChangingPageClosesEverythingButKeepsTheNewBillFormOnBills) {
    auto shell = makeShell();
    shell->selectSection("Reports");
    shell->setDrill("profit");
    shell->setSelectedTx("tx-1");
    EXPECT_TRUE(shell->hasDetail());
    // Set while still on Reports: the form is the one thing that survives the move to Bills, while
    // the drill and the selected transaction are cleared.
    shell->setNewBill(true);
    shell->selectSection("Bills");
    EXPECT_TRUE(shell->newBill());
    EXPECT_TRUE(shell->drill().isEmpty());
    EXPECT_TRUE(shell->selectedTx().isEmpty());
    EXPECT_FALSE(shell->hasDetail());

    shell->setShowAI(true);
    // Leaving Bills closes the form, so it is kept by the page moved to and not by having been
    // open.
    shell->selectSection("Customers");
    EXPECT_FALSE(shell->newBill());
    EXPECT_FALSE(shell->showAI());

    shell->setAddingTx(true);
    // Does three things in one call: changes the page, closes the workbench and leaves the
    // new-bill form open. The form has to survive the clearing that goes with a change of page.
    shell->workbenchOpensBills();
    EXPECT_EQ(shell->section(), "Bills");
    EXPECT_TRUE(shell->newBill());
    EXPECT_FALSE(shell->addingTx());
    EXPECT_FALSE(shell->showAI());
}

TEST_F(ShellModelTest, TheDetailPanelOpensOnlyForItsOwnPage) {
    auto shell = makeShell();
    shell->setSelectedInvoice("inv-1");
    // The selection is set, but a panel needs its own page as well, and the overview has none for
    // an invoice.
    EXPECT_FALSE(shell->hasDetail());  // on the overview
    shell->selectSection("Invoices");
    // Selected again because the change of page above cleared it.
    shell->setSelectedInvoice("inv-1");
    EXPECT_TRUE(shell->hasDetail());
    shell->selectSection("Quotes");  // the change clears it, and quotes has no panel anyway
    EXPECT_FALSE(shell->hasDetail());
    shell->selectSection("Reports");
    shell->setDrill("revenue");
    EXPECT_TRUE(shell->hasDetail());
    // An empty string means no selection, for the drill as for the bill below.
    shell->setDrill("");
    EXPECT_FALSE(shell->hasDetail());
    shell->selectSection("Bills");
    shell->setSelectedBill("bill-1");
    EXPECT_TRUE(shell->hasDetail());
    shell->setSelectedBill("");
    EXPECT_FALSE(shell->hasDetail());
}

TEST_F(ShellModelTest, TheIntegrityBannerWinsOverTheSaveErrorAndAnEmptyErrorStillShows) {
    auto shell = makeShell();
    EXPECT_FALSE(shell->bannerVisible());
    // The first book's save is answered first: its success would take the sentence set below away.
    StoreTestAccess{store()}.saveQueue().waitUntilIdle();
    // The wait above finishes the queue's work; its answer is delivered only when events are
    // processed, so both steps are needed, in this order.
    processEvents();

    StoreTestAccess{store()}.setPersistenceError(std::string(AccountingStore::kSaveFailureMessage));
    processEvents();
    EXPECT_TRUE(shell->bannerVisible());
    EXPECT_EQ(shell->bannerSymbol(), "exclamationmark.triangle.fill");
    EXPECT_FALSE(shell->bannerText().contains("Mac"));
    EXPECT_TRUE(shell->bannerText().startsWith("Your latest changes could not be saved."));

    // An error that is present but empty still shows the banner, with no text. Whether there is an
    // error decides, not whether it says anything, unlike the selections, where empty means none.
    StoreTestAccess{store()}.setPersistenceError(std::string());
    processEvents();
    EXPECT_TRUE(shell->bannerVisible());
    EXPECT_EQ(shell->bannerText(), "");
}

// An entry marked in the file as stored without a ledger key in an earlier run: the banner gives
// its number and total and asks; confirming links it, disowning makes the books read-only.
class ShellWaitingEntriesTest : public ShellModelTest, public ::testing::WithParamInterface<bool> {
protected:
    // One recorded expense, then a 500.00 rent entry marked as stored without a key, written behind
    // the store's back; returns how many entries were linked before it.
    std::int64_t markAnEntryStoredWithoutAKey() {
        // Gives the chain a linked entry first, so that the count returned is above zero and a
        // later change in it means something.
        EXPECT_TRUE(TransactionOperations(store()).addTransaction(
            entry("Paper", 12, TransactionType::expense, "Office", sydney(10))));
        // An absent chain head reads as a count of zero, which the check below turns into a clear
        // failure.
        const std::int64_t linked = books().chainHead().value().value_or(LedgerIntegrity::ChainHead{}).count;
        EXPECT_GT(linked, 0);
        const std::string id = Uuid::random().text();
        // Amounts are in cents: 50000 is the $500.00 of the banner. The debit to Rent and the
        // credit to Cash & Bank are equal and match the entry's two totals, so the entry balances.
        const auto line = [&](const char* account, const char* name, const char* direction) {
            return "INSERT INTO journal_lines VALUES ('" + Uuid::random().text() + "', '" + id + "', '" + account +
                   "', '" + name + "', '" + direction + "', 50000); ";
        };
        // The entry, its two lines and the mark in journal_keyless_appends share one id, which
        // ties them together. They go straight into the database, so the store learns of them only
        // when it checks the books again.
        EXPECT_TRUE(books()
                        .withWriter([&](SqliteConnection& db) {
                            db.execute(
                                "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, "
                                "totalDebitsCents, totalCreditsCents, isBalanced, createdAt, reversesEntryId, "
                                "isReversal) VALUES ('" +
                                id +
                                "', NULL, NULL, '2025-12-01 09:30:00.000', 'Rent', 50000, 50000, 1, "
                                "'2025-12-01 09:30:00.000', NULL, 0); " +
                                line("6010", "Rent", "debit") + line("1010", "Cash & Bank", "credit") +
                                "INSERT INTO journal_keyless_appends (entryId) VALUES ('" + id + "')");
                        })
                        .ok());
        return linked;
    }
    // The store hands out its database as const; the helper needs to write to it directly.
    AccountingDatabase& books() { return const_cast<AccountingDatabase&>(store().database()); }
};

TEST_P(ShellWaitingEntriesTest, TheBannerAsksAboutEntriesStoredWithoutAKeyAndTakesTheAnswer) {
    const bool recorded = GetParam();
    auto shell = makeShell();
    const std::int64_t linkedBefore = markAnEntryStoredWithoutAKey();
    // Without this check the shell would have nothing to ask about, since the entry was written
    // past the store.
    store().verifyLedgerIntegrity();  // as the next start checks the books
    processEvents();
    ASSERT_TRUE(shell->bannerAsksConfirmation());
    EXPECT_TRUE(shell->bannerText().startsWith("1 entry totalling $500.00 was recorded while"))
        << shell->bannerText().toStdString();

    // The same waiting entry is answered either way, by the test's parameter.
    if (recorded) shell->confirmWaitingEntries();
    else shell->disownWaitingEntries();
    // Confirmed, the books are read again off the window's thread.
    ASSERT_TRUE(eventsUntil([this] { return !store().isOpeningBooks(); }));
    processEvents();
    EXPECT_FALSE(shell->bannerAsksConfirmation());
    // Confirming links the one waiting entry, so a count of 1 becomes 2; disowning leaves it at 1.
    EXPECT_EQ(books().chainHead().value()->count, recorded ? linkedBefore + 1 : linkedBefore);
    // Only the disowned entry makes the books read-only, and then a banner stays, though it no
    // longer asks.
    EXPECT_EQ(store().isReadOnlyForIntegrity(), !recorded);
    EXPECT_EQ(shell->bannerVisible(), !recorded);
}

// Bool() runs the test with false and with true; the names keep the two apart in the results.
INSTANTIATE_TEST_SUITE_P(Answers, ShellWaitingEntriesTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Recorded" : "NotRecorded"); });

TEST(ShellBannerChoice, IntegrityProblemsComeFirst) {
    const auto banner = ShellModel::bannerFor(true, std::string("Could not save."));
    ASSERT_TRUE(banner.has_value());
    // The shield belongs to the integrity sentence; the save error in the test above came with the
    // triangle.
    EXPECT_EQ(banner->symbol, "exclamationmark.shield.fill");
    EXPECT_EQ(banner->text.toStdString(), std::string(ShellModel::kIntegrityBanner));
    EXPECT_EQ(ShellModel::bannerFor(false, std::string("Could not save."))->text, "Could not save.");
    // With nothing to say there is no banner at all, which differs from a banner with empty text.
    EXPECT_FALSE(ShellModel::bannerFor(false, std::nullopt).has_value());
}

TEST(ShellBannerChoice, PausedBackupsAreSaidAloneOrAfterTheBannerDue) {
    const std::string paused(BackupArchive::pausedForIntegrity);
    auto alone = ShellModel::bannerFor(false, std::nullopt, std::nullopt, paused);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->text.toStdString(), paused);
    // The pause does not replace the notice but follows it, joined by one space.
    auto after = ShellModel::bannerFor(false, std::nullopt, std::string("No ledger key."), paused);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text.toStdString(), "No ledger key. " + paused);
}

// Without a keyring the banner ends by saying what to do, in plain words, and leaves the key file
// (an environment variable) to its "Learn more".
TEST(ShellBannerChoice, WithoutAKeyringTheBannerSaysWhatToDoAndLearnMoreExplainsTheKeyFile) {
    const std::string noKey(AccountingStore::kNoKeyNotice);
    const std::string pausedForKeyring(BackupArchive::pausedForKeyring);
    const std::string advice(ShellModel::kKeyringAdvice);
    // The inputs vary by notice, pause and read-only state; text is the whole sentence expected,
    // so order and spacing count.
    struct Case {
        const char* name;
        bool readOnly;
        std::optional<std::string> notice;
        std::optional<std::string> paused;
        std::string text;
        bool learnMore;
    };
    // After the no-key notice the pause shrinks to the short kBackupsPausedToo, as the reason has
    // just been given. After the integrity sentence the notice is dropped, so the pause keeps its
    // full wording. The advice comes last, and once, wherever the keyring is the cause; another
    // notice or another pause gets neither advice nor "Learn more".
    const Case cases[] = {
        {"the notice alone", false, noKey, std::nullopt, noKey + " " + advice, true},
        {"the notice and the pause", false, noKey, pausedForKeyring,
         noKey + " " + std::string(ShellModel::kBackupsPausedToo) + " " + advice, true},
        {"the pause alone", false, std::nullopt, pausedForKeyring, pausedForKeyring + " " + advice, true},
        {"after the books' own integrity sentence", true, noKey, pausedForKeyring,
         std::string(ShellModel::kIntegrityBanner) + " " + pausedForKeyring + " " + advice, true},
        {"another notice", false, std::string("No ledger key."), std::nullopt, "No ledger key.", false},
        {"another pause", false, std::nullopt, std::string(BackupArchive::pausedForIntegrity),
         std::string(BackupArchive::pausedForIntegrity), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The save error is absent in these cases, so it cannot take the place of the notice.
        const auto banner = ShellModel::bannerFor(c.readOnly, std::nullopt, c.notice, c.paused);
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->text.toStdString(), c.text);
        EXPECT_FALSE(banner->text.contains("VORSTEL_SECRET_STORE"));
        // Title and text come together or not at all, so one of them alone is a failure.
        EXPECT_EQ(!banner->learnMoreText.isEmpty(), c.learnMore);
        EXPECT_EQ(!banner->learnMoreTitle.isEmpty(), c.learnMore);
        if (c.learnMore) {
            // The variable kept out of the banner's own text must be named here, or the reader
            // would have no way to find it.
            EXPECT_TRUE(banner->learnMoreText.contains("VORSTEL_SECRET_STORE set to file"));
        }
    }
}

}  // namespace
}  // namespace vorstel::testing
