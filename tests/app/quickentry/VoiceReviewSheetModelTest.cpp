// The voice review sheet's rules over in-memory books with their proposal audit log and the real
// learning memory: the category a heard entry opens on, the amount a save writes, what the card
// shows, what Save, "Change", "Cancel" and closing do to the books, the memory and the proposal, a
// refusal of the store, and the book's money sign.
#include "app/books/BooksFixture.h"

#include "ledger/LedgerMutationProposal.h"
#include "quickentry/VoiceReviewSheetModel.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankingOperations.h"

#include <QSignalSpy>

#include <tuple>

namespace vorstel::testing {
namespace {

// Takes VoiceReviewSheetModel through the life of a spoken entry, against in-memory books, the
// proposal audit log and the learning memory. start() or hear() loads an entry, choose() and the
// text setters adjust it, and save(), change(), cancel() or dismissed() ends it. An accepted save
// writes the transaction, adds a recurring item if a frequency was heard, teaches the memory and
// confirms the proposal; the other ways out reject it. The tests read the results back from those
// places. One sheet can serve several entries, since start() makes it ready again even after a
// save.
class VoiceReviewSheetModelTest : public BooksFixture {
protected:
    VoiceReviewSheetModelTest() { sheet.setServices(&services); }

    // The category is optional because the sheet tells "none heard" (nullopt) from an empty name.
    // Deductibility follows the type, so a test that wants a deductible income has to set the flag
    // afterwards.
    VoiceReviewEntry heard(std::string merchant, double amount, std::optional<std::string> category,
                           TransactionType type = TransactionType::expense) const {
        VoiceReviewEntry e;
        e.type = type;
        e.merchantTitle = std::move(merchant);
        e.amount = amount;
        e.category = std::move(category);
        e.date = clock->now();
        e.isTaxDeductible = type == TransactionType::expense;
        return e;
    }
    // A proposal recorded in the audit log as the utterance was understood.
    Uuid proposed() {
        LedgerMutationProposal proposal;
        proposal.id = Uuid::random();
        ProposedMutation::AddTransaction add;
        add.title = "Sparkle";
        add.amount = 25;
        add.date = clock->now();
        proposal.mutation = add;
        proposal.createdAt = clock->now();
        proposal.origin = ProposalOrigin::voice;
        EXPECT_TRUE(services.session()->database().recordProposalAudit(proposal).ok());
        return proposal.id;
    }
    // Only for ids that proposed() has recorded: an unknown id yields an empty optional, which
    // must not be dereferenced.
    std::string status(const Uuid& id) const { return store().database().fetchProposalAudit(id).value()->status; }
    // Merchants are remembered under lower-case keys, so "Gym Co" is looked up as "gym co". A
    // merchant not yet learnt counts as 0 instead of failing.
    std::int64_t uses(const char* merchantKey) const {
        const auto& counts = services.learning().merchantUsageCount();
        auto found = counts.find(merchantKey);
        return found == counts.end() ? 0 : found->second;
    }
    // Unlike merchants, categories are counted under the name as saved, so "car wash" is found as
    // "Car Wash".
    std::int64_t categoryUses(const char* name) const {
        const auto& counts = services.learning().customExpenseCategories();
        auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }
    // Needs at least one saved transaction. It refers into the store's list, so read it before the
    // next save.
    const Transaction& newest() const { return store().transactions().front(); }
    // The const overload lets status() and newest() read the books from const helpers; the other
    // one is for code that changes them, such as BankingOperations.
    const AccountingStore& store() const { return session->store(); }
    AccountingStore& store() { return session->store(); }

    VoiceReviewSheetModel sheet;
};

TEST_F(VoiceReviewSheetModelTest, TheHeardCategoryChoosesWhatTheChooserShows) {
    struct Case {
        std::optional<std::string> heard;
        QString selected;
        QString custom;
        bool chooser;
        bool customField;
        // nullopt means that no category is settled and Save stays off. An empty string does count
        // as settled: the card shows the same blank chooser for both, but only the empty string
        // can be saved.
        std::optional<std::string> resolved;
    };
    const Case cases[] = {
        {"car wash", "Other", "car wash", true, true, "Car Wash"},
        {std::nullopt, "", "", true, false, std::nullopt},
        {"", "", "", true, false, ""},
        {"Other", "Other", "", true, true, "Other"},
        {"Expenses", "Expenses", "", false, false, "Expenses"},
        {"expenses", "Other", "expenses", true, true, "Expenses"},
    };
    // The cases below rest on this list. "Expenses" matches a chip exactly and hides the chooser,
    // while "expenses" matches none, goes into the custom field under Other and comes out
    // capitalised.
    ASSERT_EQ(sheet.categories(), QStringList({"Expenses", "Other"})) << "the offered list of empty books";
    for (const Case& c : cases) {
        const std::string name = c.heard.value_or("(none)");
        sheet.start(heard("Sparkle", 25, c.heard));
        EXPECT_EQ(sheet.selectedCategory(), c.selected) << name;
        EXPECT_EQ(sheet.customCategoryText(), c.custom) << name;
        EXPECT_EQ(sheet.showsChooser(), c.chooser) << name;
        EXPECT_EQ(sheet.showsCustomField(), c.customField) << name;
        EXPECT_EQ(sheet.resolvedCategory(), c.resolved) << name;
        EXPECT_EQ(sheet.canSave(), c.resolved.has_value()) << name;
    }
    EXPECT_EQ(sheet.customLabel(), "What was it?");
    EXPECT_EQ(sheet.customPlaceholder(), "e.g. Insurance");
}

TEST_F(VoiceReviewSheetModelTest, ACarWashIsShownAndSavedAsCarWashWithOneUseAndTheProposalConfirmed) {
    const Uuid proposal = proposed();
    VoiceReviewEntry e = heard("Sparkle", 25, "car wash");
    e.proposalId = proposal;
    sheet.start(e);
    EXPECT_EQ(sheet.displayTitle(), "Sparkle");
    EXPECT_EQ(sheet.categoryLine(), "Car Wash");
    EXPECT_EQ(sheet.accountsText(), "Cash & Bank \u2192 Operating Expenses") << "the accounts the entry posts to";
    EXPECT_EQ(sheet.runwayText(), "-$25.00 Safe to Spend");
    EXPECT_EQ(sheet.saveText(), "Save $25.00");
    EXPECT_EQ(sheet.scheduleSubtitle(), "Today");
    QSignalSpy closed(&sheet, &VoiceReviewSheetModel::closeRequested);
    ASSERT_TRUE(sheet.save());
    // Closing normally rejects a proposal, so this call checks that a dismissal after a successful
    // save leaves it confirmed.
    sheet.dismissed();  // the sheet goes away after the save
    processEvents();
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(newest().title, "Sparkle");
    EXPECT_EQ(newest().category, "Car Wash");
    // The notes hold the merchant as it was heard, separately from the title, which may fall back
    // to something else.
    EXPECT_EQ(newest().notes, "Sparkle");
    EXPECT_EQ(newest().source, TransactionSource::voice);
    EXPECT_EQ(newest().id, proposal) << "the entry carries its proposal, so it is never booked twice";
    EXPECT_TRUE(newest().isTaxDeductible);
    EXPECT_EQ(categoryUses("Car Wash"), 1);
    EXPECT_EQ(uses("sparkle"), 1);
    EXPECT_EQ(status(proposal), "confirmed");
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(store().recurringItems().empty());
}

TEST_F(VoiceReviewSheetModelTest, WithoutACategorySaveWaitsAndTheCardNamesTheDefaultAccounts) {
    struct Case {
        TransactionType type;
        const char* merchant;
        const char* title;
        const char* accounts;
    };
    for (const Case& c : {Case{TransactionType::expense, "", "Expense", "Cash & Bank \u2192 Operating Expenses"},
                          Case{TransactionType::income, "", "Income", "Cash & Bank \u2190 Sales Revenue"},
                          Case{TransactionType::income, "Acme", "Acme", "Cash & Bank \u2190 Sales Revenue"}}) {
        // The amount is 80, so the missing category is the only thing that can hold Save back.
        // With no merchant either, the title falls back to the name of the type.
        sheet.start(heard(c.merchant, 80, std::nullopt, c.type));
        EXPECT_TRUE(sheet.showsChooser());
        EXPECT_EQ(sheet.selectedCategory(), "") << "no chip chosen";
        EXPECT_FALSE(sheet.canSave());
        EXPECT_FALSE(sheet.save());
        EXPECT_EQ(sheet.displayTitle(), c.title);
        EXPECT_EQ(sheet.accountsText(), c.accounts);
    }
    EXPECT_TRUE(store().transactions().empty());
    // A category the chart maps names the account the saved entry posts to.
    for (const auto& [type, category, accounts] :
         {std::tuple{TransactionType::expense, "Fuel", "Cash & Bank \u2192 Travel & Transport"},
          std::tuple{TransactionType::expense, "Coffee beans", "Cash & Bank \u2192 Cost of Goods Sold"},
          std::tuple{TransactionType::income, "Consulting", "Cash & Bank \u2190 Client Services Revenue"}}) {
        sheet.start(heard("Shop", 80, std::string(category), type));
        EXPECT_EQ(sheet.accountsText(), accounts) << category;
    }
    // The labels follow the type of the entry started last, here an income; an expense asks "What
    // was it?" instead.
    EXPECT_EQ(sheet.customLabel(), "Name it");
    EXPECT_EQ(sheet.customPlaceholder(), "e.g. Sponsorship");
}

TEST_F(VoiceReviewSheetModelTest, AnUncertainAmountSavesWhatIsTypedWhenItReadsAboveZero) {
    struct Case {
        const char* typed;
        double heardAmount;
        double saved;  // 0: Save stays off
    };
    // Text that does not read as an amount above zero falls back to the heard one. A comma counts
    // only as a thousands separator, so "12,50" is refused and 40 stays. "inf", "nan" and "0x10"
    // are forms the C number parser accepts, and "1e400" overflows a double, so each must be
    // turned away explicitly. "abc" over a heard 0 leaves nothing to save.
    const Case cases[] = {
        {"1,250.5", 40, 1250.50}, {"12,50", 40, 40}, {" 7.005 ", 40, 7.01},
        {"inf", 40, 40},          {"nan", 40, 40},   {"1e400", 40, 40},
        {"0x10", 40, 40},         {"-5", 40, 40},    {"0", 40, 40},
        {"coffee", 40, 40},       {"", 40, 40},      {"abc", 0, 0},
    };
    for (const Case& c : cases) {
        VoiceReviewEntry e = heard("Cafe Luna", c.heardAmount, "Expenses");
        e.isAmountUncertain = true;
        sheet.start(e);
        // The field opens on the heard amount with two decimals, or blank when nothing above zero
        // was heard, so that no "0.00" has to be cleared first.
        EXPECT_EQ(sheet.amountString(), c.heardAmount > 0 ? "40.00" : "") << c.typed;
        sheet.setAmountString(c.typed);
        EXPECT_DOUBLE_EQ(sheet.displayAmount(), c.saved) << c.typed;
        EXPECT_EQ(sheet.canSave(), c.saved > 0) << c.typed;
        if (c.saved > 0) {
            ASSERT_TRUE(sheet.save()) << c.typed;
            EXPECT_DOUBLE_EQ(newest().amount, c.saved) << c.typed;
        }
    }
}

TEST_F(VoiceReviewSheetModelTest, ACertainZeroCannotBeSavedAndChangesSafeToSpendByNothing) {
    for (TransactionType type : {TransactionType::expense, TransactionType::income}) {
        // "Other" settles the category, so the zero amount alone keeps Save off.
        sheet.start(heard("Cafe Luna", 0, "Other", type));
        EXPECT_EQ(sheet.saveText(), "Save $0.00");
        EXPECT_FALSE(sheet.canSave());
        EXPECT_FALSE(sheet.save());
        // Zero takes a plus sign for both types; an expense of nothing must not read "-$0.00".
        EXPECT_EQ(sheet.runwayText(), "+$0.00 Safe to Spend");
        EXPECT_EQ(sheet.amountString(), "");
    }
    // Money in adds its amount less the 10.91 of GST in it, which is owed, and less the income tax
    // set aside on the rest (20 % of 109.09).
    sheet.start(heard("Acme", 120, "Sales", TransactionType::income));
    // 120 less 10.91 of GST is 109.09; 20 % of that is 21.82, which leaves 87.27.
    EXPECT_EQ(sheet.runwayText(), "+$87.27 Safe to Spend");
    EXPECT_TRUE(store().transactions().empty());
}

// Mended: the card named fixed account codes ("1010 Cash → 6090 Car Wash") whatever the books would
// post, and its runway impact left out the tax set aside on money in. Now the card names the
// person's account and the chart's account the commit posts, and its runway impact is the one the
// assistant's card shows for the same entry.
TEST_F(VoiceReviewSheetModelTest, TheCardNamesThePersonsAccountAndWhatTheCommitPosts) {
    // Once the person has an account of their own, the card names it in place of the default "Cash
    // & Bank". Its opening 1000 is the base for the balance check at the end.
    FinancialAccount everyday(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1234", 1000, "",
                              false);
    ASSERT_TRUE(BankingOperations(store()).addFinancialAccount(everyday));
    struct Case {
        TransactionType type;
        const char* category;
        double amount;
        const char* accounts;
        const char* posted;  // the account of the chart the category side posts to
        const char* runway;
    };
    // The order matters: the income's figure builds on the 45 already saved by the first case. 545
    // less 45.46 of GST owed and 90.91 of tax (20 % of 454.54) gives 408.63.
    const Case cases[] = {
        // Deductible spending with no profit yet: no income tax is freed, and its 4.09 of GST to
        // claim is no cash while nothing is owed; the cash moves by 45.
        {TransactionType::expense, "Meals", 45, "Everyday \u2192 Meals & Entertainment", "Meals & Entertainment",
         "-$45.00 Safe to Spend"},
        // 545 in (49.55 of GST) on 45 spent (4.09): 45.46 of GST owed, and 454.54 of profit, 20 % of
        // it set aside.
        {TransactionType::income, "Consulting", 545, "Everyday \u2190 Client Services Revenue",
         "Client Services Revenue", "+$408.63 Safe to Spend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        sheet.start(heard("Cafe Luna", c.amount, std::string(c.category), c.type));
        EXPECT_EQ(sheet.accountsText(), c.accounts);
        // Read before save(), while the entry is still only a proposed change to the books.
        EXPECT_EQ(sheet.runwayText(), c.runway);
        ASSERT_TRUE(sheet.save());
        processEvents();
        const Transaction& saved = newest();
        EXPECT_EQ(saved.financialAccountId(), everyday.id) << "the account the card named";
        const JournalEntry& posted = store().journalEntries().front();
        // Ties the journal entry to the transaction just saved, so that the postings checked below
        // cannot belong to another one.
        ASSERT_EQ(std::optional(posted.id), saved.journalEntryId);
        // Spending debits its category and income credits it. Matching the direction as well as
        // the name rules out a posting on the opposite side of the entry.
        const BalanceDirection categorySide =
            c.type == TransactionType::expense ? BalanceDirection::debit : BalanceDirection::credit;
        bool named = false;
        for (const JournalPosting& posting : posted.postings)
            if (posting.direction == categorySide && posting.accountName() == c.posted) named = true;
        EXPECT_TRUE(named) << "the journal posts the account the card named";
    }
    // Only the full amounts move the bank balance, to 1500; the GST and the tax set aside lower
    // Safe to Spend but take no cash out of the account.
    EXPECT_DOUBLE_EQ(AccountBalances(store()).of(everyday.id).value(), 1000 - 45 + 545);
}

// A saved spoken entry was learnt twice (the store's add, then again with its frequency), so its use
// count rose by two.
TEST_F(VoiceReviewSheetModelTest, AWeeklyEntryFromYesterdayIsSavedWithItsItemAndLearntOnceWithItsFrequency) {
    VoiceReviewEntry e = heard("Gym Co", 30, "Fitness");
    e.frequency = RepeatFrequency::weekly;
    e.date = sydney(12, 18);
    sheet.start(e);
    EXPECT_EQ(sheet.scheduleSubtitle(), "Weekly \u00B7 Yesterday");
    ASSERT_TRUE(sheet.save());
    processEvents();
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(newest().date, sydney(12, 18));
    ASSERT_EQ(store().recurringItems().size(), 1u);
    const RecurringItem& item = store().recurringItems().front();
    EXPECT_EQ(item.frequency, "Weekly");
    // The day comes from the entry's own date, the 12th, not from the clock's 13th, and is filled
    // in even for a weekly item.
    EXPECT_EQ(item.dayOfMonth, 12);
    EXPECT_EQ(item.name, "Gym Co");
    EXPECT_EQ(item.category, "Fitness");
    EXPECT_DOUBLE_EQ(item.amount, 30);
    EXPECT_FALSE(item.dueDate.has_value());
    EXPECT_EQ(uses("gym co"), 1);
    EXPECT_EQ(categoryUses("Fitness"), 1);
    EXPECT_EQ(services.learning().merchantFrequencyMemory().at("gym co"), RepeatFrequency::weekly);

    sheet.start(heard("Cafe Luna", 12, "Meals"));
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(uses("cafe luna"), 1);
    EXPECT_EQ(categoryUses("Meals"), 1);
    // A one-off leaves no frequency behind for its merchant, so only entries heard with one feed
    // this memory.
    EXPECT_FALSE(services.learning().merchantFrequencyMemory().contains("cafe luna"));
    EXPECT_EQ(store().recurringItems().size(), 1u) << "a one-off adds no item";
}

TEST_F(VoiceReviewSheetModelTest, AnIncomeHeardAsDeductibleIsSavedNotDeductibleWhileChangeHandsBackTrue) {
    VoiceReviewEntry e = heard("Acme", 500, "Sales", TransactionType::income);
    // Overrides what heard() sets for income. The sheet carries the flag untouched through
    // change(), and only save() drops it for money in.
    e.isTaxDeductible = true;
    e.frequency = RepeatFrequency::monthly;
    sheet.start(e);
    QStringList order;
    QVariantMap values;
    QObject::connect(&sheet, &VoiceReviewSheetModel::closeRequested, [&] { order << "close"; });
    // The map arrives by reference and need not outlive the signal, so it is copied for the checks
    // after change() returns.
    QObject::connect(&sheet, &VoiceReviewSheetModel::changeRequested, [&](const QVariantMap& v) {
        order << "change";
        values = v;
    });
    sheet.change();
    EXPECT_EQ(order, QStringList({"close", "change"}));
    EXPECT_EQ(values.value("type"), "income");
    EXPECT_EQ(values.value("amount").toDouble(), 500);
    EXPECT_EQ(values.value("category"), "Sales");
    EXPECT_EQ(values.value("frequency"), "Monthly");
    EXPECT_EQ(values.value("merchantTitle"), "Acme");
    EXPECT_EQ(values.value("isTaxDeductible"), true);
    EXPECT_TRUE(store().transactions().empty()) << "Change saves nothing";

    // change() has ended the first round, so the same entry is started again before it can be
    // saved.
    sheet.start(e);
    ASSERT_TRUE(sheet.save());
    EXPECT_FALSE(newest().isTaxDeductible);
    EXPECT_EQ(newest().type, TransactionType::income);

    // Without a category, "Change" hands back the type's own.
    sheet.start(heard("", 10, std::nullopt));
    sheet.change();
    EXPECT_EQ(values.value("category"), "Other");
}

TEST_F(VoiceReviewSheetModelTest, EveryWayOutButSaveRejectsTheProposalAndNoIdTouchesNoRow) {
    enum class Way { change, cancel, closed, save };
    struct Case {
        Way way;
        const char* status;
    };
    for (const Case& c : {Case{Way::change, "rejected"}, Case{Way::cancel, "rejected"}, Case{Way::closed, "rejected"},
                          Case{Way::save, "confirmed"}}) {
        const Uuid proposal = proposed();
        VoiceReviewSheetModel one;
        one.setServices(&services);
        VoiceReviewEntry e = heard("Sparkle", 25, "Expenses");
        e.proposalId = proposal;
        one.start(e);
        // Closes the sheet as its window would: dismissed() runs at once, inside the call that
        // sent closeRequested. In the save case it therefore runs before save() returns, and the
        // proposal must still end up confirmed.
        QObject::connect(&one, &VoiceReviewSheetModel::closeRequested, &one, &VoiceReviewSheetModel::dismissed);
        switch (c.way) {
            case Way::change: one.change(); break;
            case Way::cancel: one.cancel(); break;
            case Way::closed: one.dismissed(); break;
            case Way::save: one.save(); break;
        }
        one.dismissed();  // a close after any of them changes nothing more
        EXPECT_EQ(status(proposal), c.status) << int(c.way);
    }

    // Without an id no row is touched; an id without a row changes nothing.
    const Uuid untouched = proposed();
    sheet.start(heard("Sparkle", 25, "Expenses"));
    sheet.cancel();
    sheet.dismissed();
    VoiceReviewEntry unknown = heard("Sparkle", 25, "Expenses");
    // An id that was never recorded: dismissing must neither fail nor create a row for it.
    unknown.proposalId = Uuid::random();
    sheet.start(unknown);
    sheet.dismissed();
    EXPECT_EQ(status(untouched), "proposed");
    EXPECT_FALSE(store().database().fetchProposalAudit(*unknown.proposalId).value().has_value());
    // Four proposals from the loop and the untouched one make five; the unknown id added none.
    EXPECT_EQ(store().database().fetchProposalAudits().value().size(), 5u);
}

// The voice sheet closed after the store refused the entry, marked its proposal confirmed and added
// the recurring item all the same.
TEST_F(VoiceReviewSheetModelTest, ARefusedEntryKeepsTheSheetOpenTheProposalUndecidedAndAddsNoItem) {
    // The entry's date, the 10th, falls inside the closed period, so the store refuses it.
    // Everything that follows an accepted save must then stay undone.
    closeThrough(sydney(11));
    const Uuid proposal = proposed();
    VoiceReviewEntry e = heard("Gym Co", 30, "Fitness");
    e.frequency = RepeatFrequency::weekly;
    e.date = sydney(10, 18);
    e.proposalId = proposal;
    sheet.start(e);
    QSignalSpy closed(&sheet, &VoiceReviewSheetModel::closeRequested);
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(sheet.problem(), "That date is in a closed period.");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(sheet.canSave()) << "it may be tried again";
    EXPECT_EQ(status(proposal), "proposed");
    EXPECT_TRUE(store().transactions().empty());
    EXPECT_TRUE(store().recurringItems().empty());
    // Nothing is learnt from a refused entry; otherwise each further try would raise the
    // merchant's count.
    EXPECT_EQ(uses("gym co"), 0);
    sheet.cancel();
    // The failed save left the proposal open, so leaving the sheet now still decides it.
    sheet.dismissed();
    EXPECT_EQ(status(proposal), "rejected");
}

TEST_F(VoiceReviewSheetModelTest, AChipTeachesTheMerchantsCategoryUnlessItIsOtherOrNoMerchantWasHeard) {
    sheet.start(heard("Sparkle", 25, std::nullopt));
    // Other names no real category, so it only opens the custom field. With that field blank the
    // entry still resolves to "Other" and can be saved.
    sheet.choose("Other");
    EXPECT_TRUE(services.learning().userCorrectionHistory().empty());
    EXPECT_TRUE(sheet.showsCustomField());
    EXPECT_EQ(sheet.resolvedCategory(), "Other");
    // The correction is stored as soon as the chip is pressed, without waiting for a save, and a
    // settled category hides the chooser.
    sheet.choose("Expenses");
    EXPECT_EQ(services.learning().userCorrectionHistory().at("sparkle"), "Expenses");
    EXPECT_FALSE(sheet.showsChooser());

    sheet.start(heard("", 25, std::nullopt));
    // With no merchant there is no key to store a correction under, so the history keeps its
    // single entry for "sparkle".
    sheet.choose("Expenses");
    EXPECT_EQ(services.learning().userCorrectionHistory().size(), 1u);

    // "Other" with the field blank saves "Other" and counts no category use.
    sheet.start(heard("Sparkle", 25, std::nullopt));
    sheet.choose("Other");
    // Spaces count as blank, so the entry falls back to "Other" instead of saving a category made
    // of spaces.
    sheet.setCustomCategoryText("   ");
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(newest().category, "Other");
    EXPECT_EQ(categoryUses("Other"), 0);
}

TEST_F(VoiceReviewSheetModelTest, AMerchantOfSpacesFallsBackToTheCategoryWhileTheNotesKeepTheSpaces) {
    // The title takes the first that is not blank: the merchant, then the category, then the name
    // of the type. Only the title falls back; the notes are not trimmed.
    sheet.start(heard("   ", 25, "Expenses"));
    EXPECT_EQ(sheet.displayTitle(), "Expenses");
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(newest().title, "Expenses");
    EXPECT_EQ(newest().notes, "   ");
}

// "$" was written whatever the book's currency.
TEST_F(VoiceReviewSheetModelTest, AmountsCarryTheBooksMoneySign) {
    setCountry("United Kingdom");
    sheet.start(heard("Tube", 1250.5, "Travel"));
    EXPECT_EQ(sheet.amountText(), "\u00a31250.50");
    EXPECT_EQ(sheet.saveText(), "Save \u00a31250.50");
    // The minus goes before the money sign. Cents are shown on this sheet's Save button too,
    // unlike the quick-add one.
    EXPECT_EQ(sheet.runwayText(), "-\u00a31250.50 Safe to Spend");
    EXPECT_EQ(sheet.moneySign(), "\u00a3");
}

TEST_F(VoiceReviewSheetModelTest, ATranscriptIsReadAsTheHomeScreenReadsIt) {
    EXPECT_FALSE(sheet.hear("make it fifty", false)) << "an edit is no entry of its own";
    // The amount is spoken as a word, twelve, and "yesterday" is counted from the fixture's clock,
    // so the result does not depend on the day the test runs.
    ASSERT_TRUE(sheet.hear("spent twelve dollars on coffee yesterday", false));
    EXPECT_DOUBLE_EQ(sheet.displayAmount(), 12);
    EXPECT_EQ(sheet.scheduleSubtitle(), "Yesterday");
    EXPECT_EQ(sheet.heading(), "Money Out");
}

}  // namespace
}  // namespace vorstel::testing
