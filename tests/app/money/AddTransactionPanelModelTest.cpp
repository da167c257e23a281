// The entry form's rules: reading amounts, GST pricing, splits, notes, corrections, the sentences
// under the fields and what happens when the store refuses an entry.
#include "app/AppFixture.h"
#include "app/QuickItems.h"
#include "store/StoreFixture.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankingOperations.h"
#include "store/transactions/TransactionOperations.h"

#include "controls/QtDate.h"
#include "figures/BookFigures.h"
#include "money/AddTransactionPanelModel.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"
#include "shell/WindowLoader.h"
#include "store/transactions/EntryCategories.h"
#include "support/StoreTestAccess.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <filesystem>

namespace vorstel::testing {
namespace {

using Panel = AddTransactionPanelModel;
using Outcome = AddTransactionPanelModel::SaveOutcome;

// The fixture for the form's tests: it puts a bridge and a set of screen services over the store
// and session that AppFixture provides, then builds panels against them. A test drives a panel
// through its setters, calls save, and reads the result back from the same store, so what is
// checked is the record that was written and not only what the form says.
class AddTransactionPanelTest : public AppFixture {
protected:
    // services is built from bridge, so bridge has to be initialised first. The order in which the
    // two members are declared decides that, not the order written here.
    AddTransactionPanelTest() : bridge(store()), services(bridge, *session) {}

    // The missing id is what makes the panel a new entry. With no arguments it is an expense whose
    // opener offers no bills, so the bills link stays hidden.
    std::unique_ptr<Panel> newEntry(TransactionType type = TransactionType::expense, bool hasBills = false) {
        return std::make_unique<Panel>(services, std::nullopt, type, hasBills);
    }
    // Passing an id opens the panel as a correction of that entry. The type argument is expense
    // here whatever the stored entry is, and an id the store does not hold still gives a panel,
    // one that reports the entry as gone.
    std::unique_ptr<Panel> correction(const Uuid& id) {
        return std::make_unique<Panel>(services, id, TransactionType::expense, false);
    }
    // A new expense that can be saved as it stands; `gst` chosen unless empty.
    std::unique_ptr<Panel> filled(const QString& amount, const QString& gst = QString()) {
        // Every field the form insists on is filled, so a test can spoil one field and know that
        // this field alone turned the form invalid. The GST choice is made before the category,
        // which works because a choice made by the person survives a later change of category.
        // With an empty `gst` the setter is not called at all, and the books' rule decides.
        auto panel = newEntry();
        panel->setTitle("Printer paper");
        panel->setAmount(amount);
        if (!gst.isEmpty()) panel->setGst(gst);
        panel->setCategory("Office");
        return panel;
    }
    // A new expense split into lines of (category, amount).
    std::unique_ptr<Panel> split(const QString& amount, const std::vector<std::pair<QString, QString>>& lines) {
        auto panel = newEntry();
        panel->setTitle("Stationery run");
        panel->setAmount(amount);
        // Switching the split on already gives two blank lines, so the loop adds only what is
        // missing: three pairs add one line, one pair adds none and leaves the second line blank.
        // The lines must exist before the indexed setters below reach them.
        panel->setSplitOn(true);
        while (panel->splits()->count() < int(lines.size())) panel->addSplitLine();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            panel->setSplitCategory(int(i), lines[i].first);
            panel->setSplitAmount(int(i), lines[i].second);
        }
        return panel;
    }
    // The store keeps the newest entry first. Calling front on an empty list is undefined, so a
    // test must know that something was stored before it calls this. The result is a reference
    // into the store's list, so ask again after a change instead of keeping it.
    const Transaction& newest() { return store().transactions().front(); }
    // Copies the extras, changes only the lock date and writes the whole set back, so the other
    // extras keep their values. It goes through the test access and not through an operation of
    // the store.
    void lockThrough(Date day) {
        BookExtras extras = store().extras();
        extras.lockedThrough = day;
        StoreTestAccess{store()}.setExtras(extras);
    }

    // Keep bridge above services: services is constructed from it and, as members are destroyed in
    // reverse order, is gone before it.
    StoreBridge bridge;
    ScreenServices services;
};

// ---- Reading the amount ---------------------------------------------------------------------------

TEST(AddTransactionPanelRules, ParseRemovesCommasAndTakesOnlyFiniteNumbersAbove0) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Only commas are removed, so "1,250.5" reads as 1250.5 while a space or a currency sign on
    // either side makes the text unreadable. The typographic minus U+2212 is refused like any
    // other stray character. 1e308 is accepted because it is finite; the limit on size belongs to
    // the form, not to parse.
    const Case cases[] = {
        {"1,250.5", 1250.5},   {"12.5", 12.5},        {"0", std::nullopt},  {"\u22125", std::nullopt},
        {"-5", std::nullopt},  {"abc", std::nullopt}, {"", std::nullopt},   {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e308", 1e308},      {" 5", std::nullopt}, {"5 ", std::nullopt},
        {"$5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = Panel::parse(c.text);
        // This has to be fatal: once both sides agree on having a value, the dereference of the
        // expected one below cannot hit an empty optional.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.expected);
        }
    }
}

TEST_F(AddTransactionPanelTest, AnAmountThatCannotBeSavedKeepsSaveOffAndSaysWhy) {
    struct Case {
        const char* text;
        bool valid;
        const char* sentence;
    };
    // Each refusal has its own sentence, and the neighbouring rows show where one ends and the
    // next begins. "-5" is a number, so it is told to be above 0, while U+2212 followed by 5 is
    // not read as one. 0.004 is above 0 but rounds to 0.00, so it fails on the smallest amount.
    // 100000000000000 is far below 1e308 and still too large to record.
    const Case cases[] = {
        {"1,250.5", true, ""},
        {"0", false, "Enter an amount above 0."},
        {"-5", false, "Enter an amount above 0."},
        {"\u22125", false, "Enter the amount as a number, like 1,250.50."},
        {"abc", false, "Enter the amount as a number, like 1,250.50."},
        {"inf", false, "Enter the amount as a number, like 1,250.50."},
        {"", false, "Enter an amount."},
        {"0.004", false, "Enter an amount of at least 0.01."},
        {"1e308", false, "This amount is too large to record."},
        {"100000000000000", false, "This amount is too large to record."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a form that could be saved with an amount of 1, so the amount set next is
        // the only possible reason for a refusal.
        auto panel = filled("1");
        panel->setAmount(c.text);
        EXPECT_EQ(panel->valid(), c.valid);
        EXPECT_EQ(panel->amountError(), QString::fromUtf8(c.sentence));
        // The store is shared by all rows and the first row does save, so the count is taken
        // afresh each time and compared as a difference.
        const std::size_t before = store().transactions().size();
        EXPECT_EQ(panel->save(false), c.valid ? Outcome::closed : Outcome::invalid);
        EXPECT_EQ(store().transactions().size(), before + (c.valid ? 1 : 0));
    }
}

TEST_F(AddTransactionPanelTest, AFreshFormShowsNoSentencesUntilTypedInOrSaved) {
    // The form is invalid from the start, yet silent: validity and the visible sentences are
    // separate things. A sentence appears once its own field has been touched or a save has been
    // tried.
    auto panel = newEntry();
    EXPECT_FALSE(panel->valid());
    EXPECT_EQ(panel->titleError(), "");
    EXPECT_EQ(panel->amountError(), "");
    EXPECT_EQ(panel->categoryError(), "");

    // Spaces alone count as no description. Only the title has been touched, so the equally empty
    // amount still says nothing.
    panel->setTitle("   ");
    EXPECT_EQ(panel->titleError(), "Enter a description.");
    EXPECT_EQ(panel->amountError(), "");

    // A failed save brings out the sentences of the fields nobody has touched yet, and it writes
    // nothing.
    EXPECT_EQ(panel->save(false), Outcome::invalid);
    EXPECT_EQ(panel->amountError(), "Enter an amount.");
    EXPECT_EQ(panel->categoryError(), "Choose a category.");
    EXPECT_TRUE(store().transactions().empty());

    // Picking the "+ New category" option satisfies the category field itself and moves the demand
    // to the name field, so the sentence changes place and does not appear twice.
    panel->setCategory("+ New category");
    EXPECT_EQ(panel->categoryError(), "");
    EXPECT_EQ(panel->newCategoryError(), "Enter a name for the new category.");
}

TEST_F(AddTransactionPanelTest, DescriptionIsSavedTrimmedAndOnlySpacesKeepSaveOff) {
    auto panel = filled("10");
    // A tab counts as blank too, so the emptiness check and the trimming on save must agree on
    // what white space is. The space inside "Coffee beans" is kept.
    panel->setTitle(" \t ");
    EXPECT_FALSE(panel->valid());
    panel->setTitle("  Coffee beans\t");
    ASSERT_TRUE(panel->valid());
    ASSERT_EQ(panel->save(false), Outcome::closed);
    EXPECT_EQ(newest().title, "Coffee beans");
}

// ---- GST ------------------------------------------------------------------------------------------

TEST_F(AddTransactionPanelTest, GSTChoicesPriceTheTypedAmountAtTheBooksRate) {
    // Every figure in the table below assumes a rate of 10%. The check is fatal so that another
    // default rate shows up here and not as nine unrelated failures.
    ASSERT_DOUBLE_EQ(BookFigures(store()).currentTaxRate(), 0.1);
    struct Case {
        const char* gst;
        const char* typed;
        double amount;
        std::optional<double> tax;
        std::optional<double> rate;
    };
    // Including GST, the tax is taken out of the typed amount: 99.99 / 11 is 9.09. Plus GST adds
    // it on top: 19.99 gains 1.999, which is stored as 2.00 and a total of 21.99. For 5325.45 the
    // tax is 532.545, recorded as 532.55, and the total is 5858.00. With nothing chosen, 50 / 11
    // gives 4.55. No GST stores a tax of 0 with no rate at all.
    const Case cases[] = {
        {"Includes GST", "110", 110, 10, 0.1},
        {"Includes GST", "99.99", 99.99, 9.09, 0.1},
        {"Plus GST", "100", 110, 10, 0.1},
        {"Plus GST", "19.99", 21.99, 2, 0.1},
        {"Plus GST", "5325.45", 5858, 532.55, 0.1},  // the exact half cent rounds up
        {"No GST", "50", 50, 0, std::nullopt},
        {"", "50", 50, 4.55, 0.1},                     // nothing chosen: the books' rule for Office
        {"Choose", "50", 50, 4.55, 0.1},               // not offered, so it changes nothing
        {"No GST", "12.125", 12.13, 0, std::nullopt},  // a new entry is rounded to cents, halves away from 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gst) + " " + c.typed);
        // The row with an empty `gst` never reaches setGst, so it tests the default. The "Choose"
        // row does call it and must end with the same figures, because a value outside the options
        // is ignored.
        auto panel = filled(c.typed, c.gst);
        ASSERT_EQ(panel->save(false), Outcome::closed);
        const Transaction& saved = newest();
        // The tolerance absorbs binary rounding only. It is far smaller than a cent, so a wrongly
        // rounded cent still fails.
        EXPECT_NEAR(saved.amount, c.amount, 1e-9);
        ASSERT_EQ(saved.taxAmount.has_value(), c.tax.has_value());
        if (c.tax) {
            EXPECT_NEAR(*saved.taxAmount, *c.tax, 1e-9);
        }
        ASSERT_EQ(saved.taxRate.has_value(), c.rate.has_value());
        if (c.rate) {
            EXPECT_NEAR(*saved.taxRate, *c.rate, 1e-12);
        }
        // True for the Plus GST rows as well: what is stored is the total with the tax already
        // inside it, 110 for a typed 100.
        EXPECT_TRUE(saved.taxInclusive);
        EXPECT_TRUE(saved.isTaxDeductible);
        EXPECT_EQ(saved.source, TransactionSource::manual);
        EXPECT_EQ(saved.currencyCode, "AUD");  // filled in by the store
    }
}

// Mended: a new entry's GST started at "Choose", which records no tax, so an entry saved without
// touching it was missing from the GST page.
TEST_F(AddTransactionPanelTest, ANewEntryStartsAtWhatTheRuleGivesItsCategory) {
    // "Choose" is not among the options of a new entry, so the person cannot go back to an
    // undecided state.
    EXPECT_EQ(newEntry()->gstOptions(), QStringList({"No GST", "Includes GST", "Plus GST"}));
    struct Case {
        bool registered;
        TransactionType type;
        const char* category;
        const char* amount;
        const char* gst;
        const char* note;
        double tax;
    };
    // 550 / 11 is exactly 50, and 88.50 / 11 is 8.045 and a little, shown and stored as 8.05. Bank
    // fees and Owner Contribution carry no GST under the rule, so they start at No GST with the
    // GST-free note. When the books are not registered the choice is also No GST, but the note
    // stays empty.
    const Case cases[] = {
        {true, TransactionType::income, "Services", "550", "Includes GST", "includes $50.00 GST", 50},
        {true, TransactionType::expense, "Supplies", "88.50", "Includes GST", "includes $8.05 GST", 8.05},
        {true, TransactionType::expense, "Bank fees", "10", "No GST", "GST-free", 0},
        {true, TransactionType::income, "Owner Contribution", "500", "No GST", "GST-free", 0},
        {false, TransactionType::income, "Services", "550", "No GST", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category + std::string(c.registered ? "" : ", not registered"));
        // Written before the form is made, so the form is built under it. The setting outlives the
        // row, which is why each row states its own value.
        services.settings().setBool(AccountingStore::kGstRegisteredKey, c.registered);
        auto panel = newEntry(c.type);
        panel->setTitle("Entry");
        panel->setAmount(c.amount);
        panel->setCategory(c.category);
        EXPECT_EQ(panel->gst(), c.gst);
        EXPECT_EQ(panel->gstNote(), c.note);
        ASSERT_EQ(panel->save(false), Outcome::closed);
        // An exact comparison of optionals: the stored figure must be the rounded 8.05 and not
        // 8.04545, and a tax of 0 is not the same as no tax recorded.
        EXPECT_EQ(newest().taxAmount, std::optional<double>(c.tax));
    }
}

TEST_F(AddTransactionPanelTest, TheRuleFollowsTheCategoryUntilThePersonChooses) {
    // No GST choice is passed to the helper, so the form is still following the rule and the
    // choice moves with the category.
    auto panel = filled("110");
    EXPECT_EQ(panel->gst(), "Includes GST");
    panel->setCategory("Bank fees");
    EXPECT_EQ(panel->gst(), "No GST");
    panel->setCategory("Office");
    // From this call on the choice belongs to the person. The rule would give Includes GST for
    // both Office and Supplies, so a form that went on following it would be caught by the check
    // after the next change of category.
    panel->setGst("No GST");  // marked GST-free by the person
    EXPECT_EQ(panel->gstNote(), "GST-free");
    panel->setCategory("Supplies");
    EXPECT_EQ(panel->gst(), "No GST") << "the person's choice stands";
    ASSERT_EQ(panel->save(false), Outcome::closed);
    EXPECT_EQ(newest().taxAmount, std::optional<double>(0));
}

TEST(AddTransactionPanelRules, WithoutATaxRateGSTAddsNothing) {
    // A rate of 0 must leave the total alone and yield a tax of 0, with no division or addition
    // going astray.
    const PricedAmount included = priced(110, GSTChoice::rate, 0);
    EXPECT_DOUBLE_EQ(included.total, 110);
    EXPECT_EQ(included.tax, 0.0);
    EXPECT_EQ(included.rate, 0.0);
    // Rounding to cents does not depend on there being any tax: 12.345 becomes 12.35 even though
    // nothing is added.
    const PricedAmount added = priced(12.345, GSTChoice::plus, 0);
    EXPECT_DOUBLE_EQ(added.total, 12.35);
    EXPECT_EQ(added.tax, 0.0);
}

// ---- Corrections ----------------------------------------------------------------------------------

TEST_F(AddTransactionPanelTest, APlusGSTEntryReopensAsIncludingGSTAndSavesUnchanged) {
    // A typed 100 is stored as a total of 110 with 10 of tax inside it, and that total is what the
    // form will read back.
    auto panel = filled("100", "Plus GST");
    ASSERT_EQ(panel->save(false), Outcome::closed);
    const Uuid id = newest().id;

    // The form shows the stored total, so it has to reopen as Includes GST. Reopened as Plus GST,
    // an untouched save would add the tax again and turn 110 into 121.
    auto edit = correction(id);
    EXPECT_TRUE(edit->editing());
    EXPECT_EQ(edit->headerTitle(), "Edit transaction");
    EXPECT_EQ(edit->saveTitle(), "Save changes");
    EXPECT_EQ(edit->amount(), "110.00");
    EXPECT_EQ(edit->gst(), "Includes GST");
    EXPECT_EQ(edit->category(), "Office");
    ASSERT_EQ(edit->save(false), Outcome::closed);
    // The correction replaces the entry under its own id, so anything that refers to the entry by
    // id still finds it.
    EXPECT_EQ(newest().id, id);
    EXPECT_DOUBLE_EQ(newest().amount, 110);
    EXPECT_DOUBLE_EQ(*newest().taxAmount, 10);
}

TEST_F(AddTransactionPanelTest, ACorrectionKeepsWhatTheFormDoesNotShowAndReposts) {
    Transaction stored = entry("Ride", 20, TransactionType::expense, "Travel", sydney(11));
    // The source and the attachment have no control on the form, so a correction has to carry them
    // over from the stored entry. The rate set below is different: it must disappear when No GST
    // is chosen.
    stored.source = TransactionSource::scan;
    stored.documentAttachmentUrl = "receipt-1.jpg";
    stored.taxRate = 0.1;
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(stored));
    // A record that cannot be right, as an older book may hold it.
    std::vector<Transaction> held = store().transactions();
    // A tax of -1 fits neither GST-free, which stores 0, nor a tax contained in the amount, so the
    // correction opens at "Choose". It is written through the test access, straight into the list
    // of entries.
    held.front().taxAmount = -1;
    StoreTestAccess{store()}.setTransactions(held);
    // Taken as a copy, because the correction gives the entry another journal id and the old one
    // is needed for the comparison below.
    const Uuid firstPosting = *newest().journalEntryId;
    ASSERT_TRUE(TransactionOperations(store()).setReviewed(true, {stored.id}));
    // Counted after the first posting, so the difference measured later belongs to the correction
    // alone.
    const std::size_t journalBefore = store().journalEntries().size();

    auto edit = correction(stored.id);
    EXPECT_EQ(edit->gst(), "Choose");
    EXPECT_EQ(edit->amount(), "20.00");
    EXPECT_EQ(edit->paidFrom(), "Bank");
    // Amount and GST are both changed, while the review mark, the source and the attachment must
    // come through untouched.
    edit->setAmount("12.125");
    edit->setGst("No GST");
    ASSERT_EQ(edit->save(false), Outcome::closed);

    const Transaction& saved = newest();
    EXPECT_EQ(saved.id, stored.id);
    EXPECT_EQ(saved.source, TransactionSource::scan);
    EXPECT_EQ(saved.documentAttachmentUrl, "receipt-1.jpg");
    EXPECT_TRUE(saved.reviewedAt().has_value());
    // A new entry would turn 12.125 into 12.13. A correction must not, or opening and saving an
    // entry finer than cents would change the books.
    EXPECT_DOUBLE_EQ(saved.amount, 12.125);  // a correction is stored as typed
    EXPECT_EQ(saved.taxAmount, 0.0);
    EXPECT_FALSE(saved.taxRate.has_value());
    EXPECT_EQ(saved.paymentSource, PaymentSource::bank);
    ASSERT_TRUE(saved.journalEntryId.has_value());
    EXPECT_NE(*saved.journalEntryId, firstPosting);
    // The posted journal entry is not edited in place. The correction adds one entry that reverses
    // it and one that posts the new figures, and the transaction then points to the latter.
    EXPECT_EQ(store().journalEntries().size(), journalBefore + 2);  // the reversal and the new posting
    EXPECT_EQ(store().transactions().size(), 1u);
    // Finer than cents, it reopens whole, so saving it unchanged changes nothing.
    EXPECT_EQ(correction(stored.id)->amount(), "12.125");
}

TEST_F(AddTransactionPanelTest, ChangingTheTypeOfACorrectionEmptiesTheCategoryAndIncomeHasNoPaymentSource) {
    Transaction stored = entry("Refund", 30, TransactionType::expense, "Office", sydney(11));
    stored.paymentSource = PaymentSource::card;
    // A stored tax of 0 is a definite answer and reads back as No GST, unlike the impossible
    // figure in the test above.
    stored.taxAmount = 0;
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(stored));

    auto edit = correction(stored.id);
    EXPECT_EQ(edit->gst(), "No GST");
    EXPECT_EQ(edit->paidFrom(), "Card");
    // Categories are listed by type, so Office cannot stay on an income entry. Emptying the field
    // makes the form invalid until a category is picked, which keeps an expense category from
    // being saved on income.
    edit->setType("income");
    EXPECT_EQ(edit->category(), "");
    EXPECT_FALSE(edit->valid());
    EXPECT_FALSE(edit->showPaidFrom());
    edit->setCategory("Sales");
    ASSERT_EQ(edit->save(false), Outcome::closed);
    EXPECT_EQ(newest().type, TransactionType::income);
    // The card recorded on the expense has to be dropped along with the type; otherwise an income
    // entry would keep a payment source that the form no longer shows and the person could not
    // remove.
    EXPECT_FALSE(newest().paymentSource.has_value());
    EXPECT_FALSE(newest().isTaxDeductible);
}

// ---- Splits ---------------------------------------------------------------------------------------

TEST_F(AddTransactionPanelTest, SplitStatusMeasuresTheLinesAgainstTheAmount) {
    struct Case {
        const char* second;
        const char* status;
        bool valid;
    };
    // The lines are compared with the amount in whole cents. 60 + 40.004 is 100.004, which rounds
    // to 100.00 and counts as balanced, while 39.99 and 40.01 each miss by a full cent and keep
    // the form from being saved. The status gives the size and direction of the gap; the error
    // sentence is the same for both directions.
    const Case cases[] = {
        {"40", "Balanced", true},     {"39.99", "$0.01 left to allocate", false}, {"40.01", "$0.01 over", false},
        {"40.004", "Balanced", true}, {"35", "$5.00 left to allocate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        auto panel = split("100", {{"Office", "60"}, {"Travel", c.second}});
        EXPECT_EQ(panel->splitStatus(), QString::fromUtf8(c.status));
        EXPECT_EQ(panel->valid(), c.valid);
        EXPECT_EQ(panel->splitError(), c.valid ? QString() : QStringLiteral("The lines must add up to the amount."));
    }
}

TEST_F(AddTransactionPanelTest, EveryLineNeedsACategoryAndAnAmount) {
    // 60 and 40 do add up, so the status says Balanced while the form stays invalid: a matching
    // sum is necessary but not sufficient.
    auto panel = split("100", {{"Office", "60"}, {"", "40"}});
    EXPECT_EQ(panel->splitStatus(), "Balanced");
    EXPECT_FALSE(panel->valid());
    EXPECT_EQ(panel->splitError(), "Choose a category for every line.");

    // Only one line is given, and the second of the two that a split starts with remains blank. It
    // is not skipped on the ground that the first line already covers the whole amount.
    auto untouched = split("100", {{"Office", "100"}});
    EXPECT_EQ(untouched->splits()->count(), 2);
    EXPECT_EQ(untouched->splitStatus(), "Balanced");
    EXPECT_FALSE(untouched->valid());  // the second line was never filled

    // The sum matches to the last digit, 100 + 0.004, but the second line on its own would be
    // stored as 0.00. Each line becomes a record of its own, so each must reach a cent.
    auto tiny = split("100.004", {{"Office", "100"}, {"Travel", "0.004"}});
    EXPECT_FALSE(tiny->valid());  // a line that rounds to nothing cannot be stored
    EXPECT_EQ(tiny->splitError(), "Enter an amount of at least 0.01 on every line.");
}

TEST_F(AddTransactionPanelTest, ASplitWithPlusGSTSavesOneRecordPerLinePricedOnItsOwn) {
    auto panel = split("100", {{"Office", "60"}, {"Travel", "40"}});
    // The choice applies to the whole form, yet each line is priced separately: 60 becomes 66 with
    // 6 of tax and 40 becomes 44 with 4, together the 110 that an unsplit 100 would give.
    panel->setGst("Plus GST");
    panel->setPaidFrom("Card");
    panel->setNotes("team offsite");
    ASSERT_TRUE(panel->valid());
    ASSERT_EQ(panel->save(false), Outcome::closed);

    ASSERT_EQ(store().transactions().size(), 2u);
    // Lines are written in form order and the store puts the newest first, so the records come out
    // in reverse.
    const Transaction& travel = store().transactions()[0];  // the last line saved is first
    const Transaction& office = store().transactions()[1];
    EXPECT_EQ(office.category, "Office");
    EXPECT_DOUBLE_EQ(office.amount, 66);
    EXPECT_DOUBLE_EQ(*office.taxAmount, 6);
    EXPECT_EQ(travel.category, "Travel");
    EXPECT_DOUBLE_EQ(travel.amount, 44);
    EXPECT_DOUBLE_EQ(*travel.taxAmount, 4);
    // Title, date, notes and payment source are typed once and must be repeated on each record.
    // The date comparison says something only for the Travel line, which is measured against
    // Office.
    for (const Transaction* t : {&office, &travel}) {
        EXPECT_EQ(t->title, "Stationery run");
        EXPECT_EQ(t->date, office.date);
        EXPECT_EQ(t->notes, "team offsite");
        EXPECT_EQ(t->paymentSource, PaymentSource::card);
    }
}

TEST_F(AddTransactionPanelTest, SaveAndAddAfterASplitLeavesAnEmptyFormKeepingTypeDateAndPaymentSource) {
    // The extra 0.004 passes the balance check and is then rounded away, so the Travel record
    // below holds exactly 40.
    auto panel = split("100", {{"Office", "60"}, {"Travel", "40.004"}});
    panel->setPaidFrom("Cash");
    panel->setShowMore(true);
    const QDateTime chosen = toDateTime(sydney(5));
    panel->setDate(chosen);
    // The count shows that saving with the wish to add another does not ask the host to close the
    // panel; the form empties itself in place instead.
    QSignalSpy closes(panel.get(), &Panel::closeRequested);
    ASSERT_EQ(panel->save(true), Outcome::reset);
    EXPECT_EQ(closes.count(), 0);
    EXPECT_DOUBLE_EQ(store().transactions()[0].amount, 40);

    EXPECT_EQ(panel->title(), "");
    EXPECT_EQ(panel->amount(), "");
    EXPECT_EQ(panel->category(), "");
    EXPECT_EQ(panel->gst(), "Includes GST");  // the books' rule again, not the last choice
    EXPECT_FALSE(panel->splitOn());
    EXPECT_FALSE(panel->showSplitEditor());
    // The split is off again, but its two starting lines remain, blank, so switching it on shows
    // the same as on a new form.
    ASSERT_EQ(panel->splits()->count(), 2);
    for (const Split& line : panel->splits()->lines()) {
        EXPECT_TRUE(line.category.isEmpty());
        EXPECT_TRUE(line.amount.isEmpty());
    }
    // These are the things likely to be the same for the next entry, so the reset leaves them
    // alone: type, date, payment source and whether the extra fields are open.
    EXPECT_EQ(panel->type(), "expense");
    EXPECT_EQ(panel->date(), chosen);
    EXPECT_EQ(panel->paidFrom(), "Cash");
    EXPECT_TRUE(panel->showMore());
    EXPECT_EQ(panel->titleError(), "");  // the empty form is fresh again
}

// Mended: "Paid from" offered Bank, Cash, Card and Personal funds only, never the person's own
// accounts, so money out moved no account's balance.
TEST_F(AddTransactionPanelTest, PaidFromOffersThePersonsAccountsAndTheEntryMovesTheOneChosen) {
    // The opening balances, 5000 here and 0 on the card, are the baseline for the balance checks
    // below. The order of adding matters too, since the first account becomes the default.
    const FinancialAccount everyday(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1234",
                                    5000, "", false);
    const FinancialAccount card(Uuid::random(), "Visa", "Bank", FinancialAccountType::creditCard, "4321", 0, "", false);
    ASSERT_TRUE(BankingOperations(store()).addFinancialAccount(everyday));
    ASSERT_TRUE(BankingOperations(store()).addFinancialAccount(card));
    auto panel = filled("45");
    // Once the books hold accounts, their names replace Bank, Cash and Card in the list. Personal
    // funds stays, because that money comes from none of them.
    EXPECT_EQ(panel->paidFromOptions(), QStringList({"Everyday", "Visa", "Personal funds"}));
    EXPECT_EQ(panel->paidFrom(), "Everyday") << "the first account is the default";
    // A value that is not on offer is ignored and the earlier choice kept, so this call changes
    // nothing.
    panel->setPaidFrom("Cash");
    EXPECT_EQ(panel->paidFrom(), "Everyday") << "no kind of money is offered beside the accounts";
    panel->setPaidFrom("Visa");
    EXPECT_EQ(panel->paidFrom(), "Visa");
    ASSERT_EQ(panel->save(false), Outcome::closed);
    const Transaction& saved = store().transactions()[0];
    // The entry records both the exact account and the kind of money, which for a credit card
    // account is card.
    EXPECT_EQ(saved.financialAccountId(), card.id);
    EXPECT_EQ(saved.paymentSource, PaymentSource::card);
    // Spending on the card takes it from 0 to -45, while the account that was the default stays at
    // 5000. A posting to the wrong account would show in one figure or the other.
    EXPECT_DOUBLE_EQ(AccountBalances(store()).of(card.id).value(), -45);
    EXPECT_DOUBLE_EQ(AccountBalances(store()).of(everyday.id).value(), 5000);

    auto personal = filled("20");
    personal->setPaidFrom("Personal funds");
    ASSERT_EQ(personal->save(false), Outcome::closed);
    // Personal funds names no account, so there is no balance for the entry to move.
    EXPECT_FALSE(store().transactions()[0].financialAccountId().has_value());
    EXPECT_DOUBLE_EQ(AccountBalances(store()).of(everyday.id).value(), 5000) << "the owner's own money";
}

// ---- Notes and categories -------------------------------------------------------------------------

TEST(AddTransactionPanelRules, SupplierAndReferenceAreFoldedIntoTheNotes) {
    struct Case {
        const char* supplier;
        const char* reference;
        const char* notes;
        std::optional<std::string> expected;
    };
    // The parts come in a fixed order, supplier, reference, then notes, joined by a middle dot
    // with spaces around it, and empty parts leave no separator behind. With all three empty the
    // result is no value and not an empty string. Notes made of spaces only are not empty and are
    // kept exactly as typed.
    const Case cases[] = {
        {"Acme", "INV-1", "", "Supplier: Acme \u00B7 Ref: INV-1"},
        {"", "", "", std::nullopt},
        {"", "", "   ", "   "},
        {"Acme", "", "paid early", "Supplier: Acme \u00B7 paid early"},
        {"", "INV-1", "", "Ref: INV-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.supplier) + "|" + c.reference + "|" + c.notes);
        EXPECT_EQ(Panel::composedNotes(c.supplier, c.reference, c.notes), c.expected);
    }
}

TEST_F(AddTransactionPanelTest, CategoryListsComeFromTheBooksForTheType) {
    auto panel = newEntry();
    const QStringList options = panel->categoryOptions();
    // A fatal check, because options[1] is used further down. With three or more items, the second
    // is a real category between the blank choice and the "+ New category" option.
    ASSERT_GE(options.size(), 3);
    EXPECT_EQ(options.front(), "");
    EXPECT_EQ(options.back(), "+ New category");
    // The list for split lines begins with the same blank choice but has no "+ New category", so a
    // new category cannot be started from a line.
    QStringList fromStore{""};
    for (const auto& name : EntryCategories(store()).categories(TransactionType::expense))
        fromStore << QString::fromStdString(name);
    EXPECT_EQ(panel->splitCategoryOptions(), fromStore);

    // A choice is made and then cleared because an untouched field stays silent; the sentence
    // appears only after the field has been used.
    panel->setCategory(options[1]);
    panel->setCategory("");  // "Select category" clears the choice
    EXPECT_EQ(panel->categoryError(), "Choose a category.");
}

TEST_F(AddTransactionPanelTest, TheBillsLinkShowsOnlyForANewExpenseWhoseOpenerOffersBills) {
    // Two conditions have to hold together for a new entry, the expense type and an opener that
    // offers bills. The next two checks take away one at a time.
    EXPECT_TRUE(newEntry(TransactionType::expense, true)->showBillsLink());
    EXPECT_FALSE(newEntry(TransactionType::expense, false)->showBillsLink());
    EXPECT_FALSE(newEntry(TransactionType::income, true)->showBillsLink());
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Rent", 900, TransactionType::expense, "Rent", sydney(1))));
    // Built directly and not with the correction helper, which passes false for bills. Here bills
    // are offered, so the link can be hidden only because this is a correction.
    auto edit = std::make_unique<Panel>(services, newest().id, TransactionType::expense, true);
    EXPECT_FALSE(edit->showBillsLink());
    EXPECT_FALSE(edit->showSplitToggle());
}

TEST_F(AddTransactionPanelTest, PersonalFundsShowTheOwnerEquityNote) {
    // The note depends on the payment source alone: it is absent on a fresh form and appears as
    // soon as Personal funds is chosen, with nothing else filled in.
    auto panel = newEntry();
    EXPECT_FALSE(panel->showPersonalNote());
    panel->setPaidFrom("Personal funds");
    EXPECT_TRUE(panel->showPersonalNote());
    EXPECT_EQ(Panel::kPersonalNote,
              "You paid personally. This is booked as money the business owes you (owner equity), and business "
              "cash is unchanged.");
}

// ---- Leaving the form -----------------------------------------------------------------------------

TEST_F(AddTransactionPanelTest, CancelAsksOnlyWhenANewEntryHasSomethingTyped) {
    auto untouched = newEntry();
    // Nothing was typed, so the close request comes straight from cancel, with no question in
    // between.
    QSignalSpy closedAtOnce(untouched.get(), &Panel::closeRequested);
    untouched->cancel();
    EXPECT_EQ(closedAtOnce.count(), 1);

    auto typed = newEntry();
    QSignalSpy closes(typed.get(), &Panel::closeRequested);
    typed->setAmount("12");
    EXPECT_TRUE(typed->dirty());
    // With something typed, cancel only raises the question. The close request waits for discard,
    // which is why the count stays at 0 here.
    typed->cancel();
    EXPECT_TRUE(typed->confirmDiscard());
    EXPECT_EQ(closes.count(), 0);
    // Dropping the question must leave the entry as it was. The next cancel raises it again, and
    // discard then sends exactly one close request without storing anything.
    typed->setConfirmDiscard(false);  // dismissing the question
    EXPECT_EQ(typed->amount(), "12");
    typed->cancel();
    typed->discard();
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(store().transactions().empty());

    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Rent", 900, TransactionType::expense, "Rent", sydney(1))));
    auto edit = correction(newest().id);
    QSignalSpy editCloses(edit.get(), &Panel::closeRequested);
    // A correction does not count as dirty even with a changed title, so cancel closes it without
    // asking. The stored entry still exists, and only the edit is lost.
    edit->setTitle("Rent for December");
    EXPECT_FALSE(edit->dirty());
    edit->cancel();
    EXPECT_EQ(editCloses.count(), 1);
}

// ---- When the store refuses ------------------------------------------------------------------------

TEST_F(AddTransactionPanelTest, ARefusedEntryKeepsTheFormOpenWithEverythingTyped) {
    // The 10th, set on the form below, falls inside the closed period. The form itself has no
    // objection, so the refusal comes from the store during save.
    lockThrough(sydney(12));
    auto panel = filled("45.50", "Includes GST");
    panel->setDate(toDateTime(sydney(10)));
    QSignalSpy closes(panel.get(), &Panel::closeRequested);
    EXPECT_EQ(panel->save(false), Outcome::refused);
    EXPECT_EQ(closes.count(), 0);
    EXPECT_TRUE(store().transactions().empty());
    EXPECT_EQ(panel->saveError(), "That date is in a closed period.");
    EXPECT_EQ(panel->title(), "Printer paper");
    EXPECT_EQ(panel->amount(), "45.50");
    EXPECT_EQ(panel->gst(), "Includes GST");
    EXPECT_EQ(panel->category(), "Office");

    // Changing the date removes the old sentence at once, before another save, so the form does
    // not go on showing a refusal that may no longer apply. The 13th lies after the lock, and the
    // same form can then be saved without typing anything again.
    panel->setDate(toDateTime(sydney(13)));
    EXPECT_EQ(panel->saveError(), "");
    EXPECT_EQ(panel->save(false), Outcome::closed);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(store().transactions().size(), 1u);
}

TEST_F(AddTransactionPanelTest, ARefusedCorrectionStaysOpen) {
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Rent", 900, TransactionType::expense, "Rent", sydney(1))));
    auto edit = correction(newest().id);
    // The lock comes after the entry was added and the form opened. Set earlier, it would have
    // refused the entry this test needs.
    lockThrough(sydney(12));
    edit->setAmount("950");
    QSignalSpy closes(edit.get(), &Panel::closeRequested);
    EXPECT_EQ(edit->save(false), Outcome::refused);
    EXPECT_EQ(closes.count(), 0);
    EXPECT_EQ(edit->saveError(), "That date is in a closed period.");
    // The store still holds 900, so a refused correction has not been applied in part.
    EXPECT_DOUBLE_EQ(newest().amount, 900);
}

TEST_F(AddTransactionPanelTest, ALineRefusedAfterEarlierLinesWereSavedIsReportedAndNotSavedTwice) {
    // The books close while the split is being written: after the first line lands, the rest is
    // in a locked period.
    bool locked = false;
    // The flag is set before the lock is written, so a further change of the transactions cannot
    // run the body twice. The callback holds a reference to this local flag, so it has to be
    // unsubscribed before the test ends. The scenario depends on the form's default date falling
    // within the period closed through the 20th.
    const auto token = store().subscribe([&](StoreChange change) {
        if (change == StoreProperty::transactions && !locked) {
            locked = true;
            lockThrough(sydney(20));
        }
    });
    // The third line is added by hand and brings the sum to 50 + 30 + 20 = 100. Without it the
    // split would be 20 short and the save would stop as invalid before anything was written.
    auto panel = split("100", {{"Office", "50"}, {"Travel", "30"}});
    panel->addSplitLine();
    panel->setSplitCategory(2, "Meals");
    panel->setSplitAmount(2, "20");
    ASSERT_TRUE(panel->valid());
    EXPECT_EQ(panel->save(false), Outcome::refused);
    store().unsubscribe(token);

    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(newest().category, "Office");
    // Lines are numbered from 1 as the person sees them, and the range wording is used even when a
    // single line was saved. The store's own reason follows.
    EXPECT_EQ(panel->saveError(), "Lines 1 to 1 were saved; line 2 was not. That date is in a closed period.");
    // The line that was saved is taken off the form and the amount falls with it, 100 - 50 = 50,
    // which equals the remaining 30 + 20. The form is therefore balanced again, and a second save
    // has no Office line left to write.
    ASSERT_EQ(panel->splits()->count(), 2);
    EXPECT_EQ(panel->splits()->lines()[0].category, "Travel");
    EXPECT_EQ(panel->splits()->lines()[1].category, "Meals");
    EXPECT_EQ(panel->amount(), "50.00");

    // Once the books are open again the rest goes through, and Office is not written twice.
    BookExtras extras = store().extras();
    // Clearing the lock date removes the lock altogether and does not move it to another day.
    extras.lockedThrough.reset();
    StoreTestAccess{store()}.setExtras(extras);
    ASSERT_TRUE(panel->valid());
    EXPECT_EQ(panel->save(false), Outcome::closed);
    // One record from the first save and two from the second.
    ASSERT_EQ(store().transactions().size(), 3u);
    int offices = 0;
    for (const Transaction& t : store().transactions()) offices += t.category == "Office" ? 1 : 0;
    EXPECT_EQ(offices, 1);
}

TEST_F(AddTransactionPanelTest, ACorrectionOfAnEntryThatIsGoneCannotBeSaved) {
    // A random id matches nothing in the store, and the form says so as soon as it is opened,
    // before any save.
    auto edit = correction(Uuid::random());
    EXPECT_EQ(edit->saveError(), "That entry no longer exists.");
    edit->setTitle("Something");
    edit->setAmount("5");
    edit->setCategory("Office");
    // The fields are all acceptable, so the outcome is refused and not invalid. The form must not
    // fall back to storing a new entry under the missing id.
    EXPECT_EQ(edit->save(false), Outcome::refused);
    EXPECT_TRUE(store().transactions().empty());
}

// ---- The form as QML lays it out ------------------------------------------------------------------

class AddTransactionPanelViewTest : public AddTransactionPanelTest {
protected:
    // The panel alone in a window, as the transaction drawer (header on) or the workbench (header
    // off) makes it; `closes` counts its `closed` signal.
    void load(const QString& editingId, bool showHeader) {
        WindowLoader::prepareProcess();
        // The import path has to be known before the component's text is set, since that is when
        // its imports are resolved. The context property likewise has to exist before create,
        // because the text refers to it by name.
        engine.addImportPath(QStringLiteral("qrc:/vorstel/imports"));
        engine.rootContext()->setContextProperty(QStringLiteral("testServices"), &services);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Window
            import Vorstel.Money
            Window {
                property int closes: 0
                width: 440
                height: 900
                visible: true
                AddTransactionPanel {
                    objectName: "panel"
                    anchors.fill: parent
                    services: testServices
                    editingId: "%1"
                    showHeader: %2
                    onClosed: parent.Window.window.closes += 1
                }
            }
        )")
                              .arg(editingId, showHeader ? "true" : "false")
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Money/PanelHost.qml")));
        // The holder owns the root object, and `window` below is only a view of it that becomes
        // invalid when the holder lets go.
        holder.reset(component.create());
        // A fatal check leaves only this function and not the test that called it. The tests
        // therefore check `window` again after load before they use anything in it.
        ASSERT_NE(holder, nullptr) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(holder.get());
        ASSERT_NE(window, nullptr);
        // On a display the first frame (and the layouts' polish with it) comes when the window is
        // exposed, which a loaded machine can delay past a few turns of the event loop.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        processEvents();
    }
    QQuickItem* find(const QString& name) { return window ? findQuickItem(window->contentItem(), name) : nullptr; }
    bool shown(const QString& name) { return window && quickItemShown(window->contentItem(), name); }
    // Reaches the form object behind the panel, so a test can type through the setters and still
    // look at the controls. It does not check the lookup, so call it only after load has
    // succeeded.
    Panel* form() { return find("panel")->property("form").value<Panel*>(); }
    int closes() { return holder->property("closes").toInt(); }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        // The click lands on the centre of the item, converted to window coordinates, so it goes
        // through the real mouse handling and would miss an item that is covered or laid out
        // elsewhere. Events are processed afterwards so that the bindings have settled before the
        // next check.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        processEvents();
    }

    // The engine is declared before the holder so that it is destroyed after it; QML objects must
    // not outlive their engine. The services come from the base class and last longer than both.
    QQmlEngine engine;
    std::unique_ptr<QObject> holder;
    QQuickWindow* window = nullptr;
};

TEST_F(AddTransactionPanelViewTest, ACorrectionShowsItsHeaderAndClosesWithoutAsking) {
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Rent", 900, TransactionType::expense, "Rent", sydney(1))));
    // The id travels to the panel as text in its editingId property; an empty text there opens a
    // new entry instead.
    load(QString::fromStdString(newest().id.text()), true);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(shown("panelTitle"));
    EXPECT_EQ(find("panelTitle")->property("text").toString(), "Edit transaction");
    EXPECT_TRUE(shown("typePicker"));
    EXPECT_FALSE(shown("saveAndAddButton"));
    EXPECT_FALSE(shown("billsLink"));
    EXPECT_EQ(find("descriptionField")->property("text").toString(), "Rent");
    EXPECT_EQ(find("amountField")->property("text").toString(), "900.00");
    EXPECT_EQ(find("saveButton")->property("text").toString(), "Save changes");

    // The title is changed but not saved. One click on cancel closes the panel, and the stored
    // title must still be the old one.
    form()->setTitle("Rent for December");
    click("cancelButton");
    EXPECT_EQ(closes(), 1);
    EXPECT_EQ(newest().title, "Rent");
}

TEST_F(AddTransactionPanelViewTest, LeavingATypedNewEntryAsksFirstAndARefusalShowsUnderTheButtons) {
    load("", false);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(shown("panelTitle"));
    // The button follows the form's validity, so on an empty form it cannot be clicked, and the
    // sentences that a failed save brings out do not appear.
    EXPECT_FALSE(find("saveButton")->property("enabled").toBool());

    form()->setTitle("Printer paper");
    form()->setAmount("45");
    // Position 0 is the blank choice, so position 1 is the first real category, whatever its name.
    form()->setCategory(form()->categoryOptions().at(1));
    form()->setDate(toDateTime(sydney(2)));
    // The chosen date, the 2nd, is inside this lock. The save button stays enabled all the same,
    // because validity covers only what was typed, and the refusal shows up after the click.
    lockThrough(sydney(5));
    processEvents();
    ASSERT_TRUE(find("saveButton")->property("enabled").toBool());
    click("saveButton");
    EXPECT_EQ(closes(), 0);
    ASSERT_TRUE(shown("saveError"));
    EXPECT_EQ(find("saveError")->property("text").toString(), "That date is in a closed period.");
    EXPECT_EQ(find("descriptionField")->property("text").toString(), "Printer paper");

    click("cancelButton");
    EXPECT_EQ(closes(), 0);
    EXPECT_TRUE(form()->confirmDiscard());
    QObject* dialog = nullptr;
    // The dialog is looked up among the QObject children of the root, because the item search used
    // elsewhere starts from the window's content item.
    for (QObject* o : holder->findChildren<QObject*>())
        if (o->objectName() == "discardDialog") dialog = o;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), "Discard this entry?");
    // The answer is given on the form and not by a click in the dialog. The panel must still pass
    // it on as its closed signal, counted once.
    form()->discard();
    processEvents();
    EXPECT_EQ(closes(), 1);
    EXPECT_TRUE(store().transactions().empty());
}

// The GST control of the real sheet starts at the books' rule for the category, says what the
// entry includes, takes the person's change, and the entry saved carries what it showed.
TEST_F(AddTransactionPanelViewTest, TheGstControlStartsAtTheRuleAndThePersonMayChangeIt) {
    load("", false);
    ASSERT_NE(window, nullptr);
    form()->setTitle("Printer paper");
    form()->setAmount("88.50");
    form()->setCategory("Supplies");
    // Lets the bindings catch up with the three setters before the controls are read.
    processEvents();
    EXPECT_EQ(find("gstSelect")->property("selection").toString(), "Includes GST");
    ASSERT_TRUE(shown("gstNote"));
    EXPECT_EQ(find("gstNote")->property("text").toString(), "includes $8.05 GST");

    // The first click opens the list, and the second picks an entry that can be found by the word
    // "option" and its label. Going to No GST and back shows that the note is worked out again for
    // each choice.
    click("gstSelect");
    click("option No GST");
    EXPECT_EQ(find("gstSelect")->property("selection").toString(), "No GST");
    EXPECT_EQ(find("gstNote")->property("text").toString(), "GST-free");
    click("gstSelect");
    click("option Includes GST");
    EXPECT_EQ(find("gstNote")->property("text").toString(), "includes $8.05 GST");
    // Leaves a picture of the form in the temporary directory. No check depends on it, and the
    // result of the save is not looked at.
    window->grabWindow().save(
        QString::fromStdString((std::filesystem::temp_directory_path() / "vorstel-entry-form-gst.png").string()));

    click("saveButton");
    EXPECT_EQ(closes(), 1);
    ASSERT_EQ(store().transactions().size(), 1u);
    // 88.50 / 11 rounds to 8.05, the same figure as the note showed, now stored together with the
    // rate it came from.
    EXPECT_EQ(newest().taxAmount, std::optional<double>(8.05));
    EXPECT_EQ(newest().taxRate, std::optional<double>(0.1));
}

// ---- New categories and the learning memory (a store with a learning memory) ----------------------

class AddTransactionPanelLearningTest : public StoreFixture {
protected:
    // The store is made by the fixture and owned here. The bridge refers to it and the services to
    // the bridge, and the services also receive the learning memory, which the other fixtures in
    // these tests do not set up.
    AddTransactionPanelLearningTest()
        : books(makeStore(false)),
          bridge(*books),
          services(bridge, *clock, Calendar::utc(), "en_AU", settings, memory) {}
    // The members form a chain: the writer takes the queue, the merchant engine takes the writer
    // and the embeddings, the memory takes both engines' needs, and the services take the memory.
    // Each must be declared after what it refers to, or it would be constructed on something not
    // yet built and outlive it at the end.
    ManualMainQueue memoryQueue;
    SettingsWriteBehind writer{settings, memoryQueue, "com.vorstel.memory-save"};
    UnavailableEnglishEmbeddings embeddings;
    NeuralVectorMemoryEngine merchants{{*clock, writer, embeddings}};
    LearningMemoryEngine memory{{*clock, writer, merchants}};
    std::unique_ptr<AccountingStore> books;
    StoreBridge bridge;
    ScreenServices services;
};

TEST_F(AddTransactionPanelLearningTest, ANewCategoryIsSavedTrimmedAndItsUseRecordedOnce) {
    Panel panel(services, std::nullopt, TransactionType::expense, false);
    panel.setTitle("Policy");
    panel.setAmount("300");
    panel.setCategory("+ New category");
    EXPECT_TRUE(panel.addingCategory());
    // A name of spaces only counts as missing, just like a description made of spaces.
    panel.setNewCategory("   ");
    EXPECT_FALSE(panel.valid());
    panel.setNewCategory("  Insurance\t");
    // Saving with the wish to add another empties the form but keeps the panel, so the second half
    // of the test can go on with the same object.
    ASSERT_EQ(panel.save(true), Outcome::reset);
    EXPECT_EQ(books->transactions().front().category, "Insurance");
    // Fatal, because the entry at index 0 is read next. The recorded name is the trimmed one,
    // matching the category stored on the entry.
    ASSERT_EQ(learning.usages.size(), 1u);
    EXPECT_EQ(learning.usages[0], (FakeLearning::Usage{"Insurance", TransactionType::expense}));

    // A category picked from the list records no use.
    panel.setTitle("Policy");
    panel.setAmount("300");
    // The name is the one just created, but chosen as an existing category this time. The count
    // must stay at 1, so use is recorded for the act of adding and not for each save.
    panel.setCategory("Insurance");
    ASSERT_EQ(panel.save(false), Outcome::closed);
    EXPECT_EQ(learning.usages.size(), 1u);
}

}  // namespace
}  // namespace vorstel::testing

namespace vorstel::testing {
namespace {

TEST_F(AddTransactionPanelTest, ACategoryRecordedElsewhereJoinsTheOpenFormsList) {
    auto form = newEntry();
    // Makes sure the name is not there beforehand; otherwise the checks after the entry is added
    // would prove nothing.
    ASSERT_FALSE(form->categoryOptions().contains(QStringLiteral("Zebra hire")));
    // The entry goes to the store directly, past the open form, as another screen would do it. The
    // form has to pick up the new name from the store's change.
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Zoo", 10, TransactionType::expense, "Zebra hire", sydney(12))));
    processEvents();
    EXPECT_TRUE(form->categoryOptions().contains(QStringLiteral("Zebra hire")));
    EXPECT_TRUE(form->splitCategoryOptions().contains(QStringLiteral("Zebra hire")));
    form->setType(QStringLiteral("income"));  // the list follows the type
    EXPECT_FALSE(form->categoryOptions().contains(QStringLiteral("Zebra hire")));
}

}  // namespace
}  // namespace vorstel::testing
