// The keypad entry sheet's rules over in-memory books: a new entry's first state, the amount rule,
// the chips and what choosing one teaches, saving a new or repeating entry, corrections and what
// they keep, refusals that keep the sheet open, the receipt taken off on save only, and a scan.
#include "app/books/BooksFixture.h"
#include "store/transactions/EntryTax.h"

#include "entry/KeypadEntrySheetModel.h"
#include "entry/ReceiptScanModel.h"
#include "store/transactions/TransactionOperations.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUrl>

#include <filesystem>
#include <fstream>

namespace vorstel::testing {
namespace {

// Drives the sheet's model directly, without a window, against the in-memory store that
// BooksFixture provides. The usual path is to build a form with sheet() or editor(), type or set
// values, call save() or deleteEntry(), and read the outcome back from store(). Forms made in one
// test share the store and the learning memory, so what one form saves changes the chips and
// entries the next one sees. Tests that check learnt counts run the event loop after the write,
// before they read them. A second fixture further down swaps in a session on disk, because receipt
// files cannot be checked in memory.
class KeypadEntrySheetModelTest : public BooksFixture {
protected:
    // A sheet of that type over the fixture's books, filled as QML fills it.
    std::unique_ptr<KeypadEntrySheetModel> sheet(const char* type = "expense", const QString& editing = {}) {
        // begin() comes last: the services, the type and the id must be in place when the form
        // takes its first state. An empty editing id means a new entry.
        auto made = std::make_unique<KeypadEntrySheetModel>();
        made->setServices(&services);
        made->setType(type);
        made->setEditingId(editing);
        made->begin();
        return made;
    }
    std::unique_ptr<KeypadEntrySheetModel> editor(const Transaction& t) {
        // Only the id of the entry is used; the form reads the rest from the store. The entries
        // edited through this helper are all expenses, so the type is fixed.
        return sheet("expense", QString::fromStdString(t.id.text()));
    }
    static void typeOnPad(KeypadEntrySheetModel& form, const char* keys) {
        // One press for each character, so "12.5" is four presses. The named key "backspace"
        // cannot go through here, as it would be split into letters; tests press it with
        // pressKey().
        for (const char* k = keys; *k; ++k) form.pressKey(QString(QChar(*k)));
    }
    // Finds soft-deleted entries too, which the delete tests rely on. The result refers to the
    // stored entry and is not a copy, so copy it first if the old values are needed after another
    // write.
    const Transaction& stored(const Uuid& id) {
        for (const Transaction& t : store().transactions())
            if (t.id == id) return t;
        // A reference must refer to something, so a missing entry throws, which fails the test at
        // once.
        throw std::runtime_error("not in the books");
    }
    Transaction added(Transaction t) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(TransactionOperations(store()).addTransaction(t).ok());
        processEvents();
        // The stored entry is returned, not the argument, since adding fills in fields such as the
        // journalEntryId that a later test checks.
        return stored(t.id);
    }
};

TEST_F(KeypadEntrySheetModelTest, ANewEntryOpensEmptyOnTheFirstActiveCategory) {
    auto out = sheet("expense");
    EXPECT_EQ(out->sheetTitle(), "Money Out");
    EXPECT_EQ(out->amountShown(), "0.00");
    EXPECT_TRUE(out->amountEmpty());
    EXPECT_EQ(out->selectedCategory(), "Expenses");
    // The selected category is also the first chip, even before anybody has chosen one.
    EXPECT_EQ(out->chips().front(), "Expenses");
    EXPECT_TRUE(out->deductible());
    EXPECT_EQ(out->dateLabel(), "Today");
    EXPECT_EQ(out->frequency(), "One time");
    EXPECT_EQ(out->saveTitle(), "Save $0.00");
    // A new form is not savable although a category and a date are already set: the amount alone
    // is lacking.
    EXPECT_FALSE(out->canSave());
    EXPECT_EQ(out->categoryCaption(), "What was it for?");

    auto in = sheet("income");
    EXPECT_EQ(in->sheetTitle(), "Money In");
    EXPECT_EQ(in->selectedCategory(), "Sales");
    EXPECT_FALSE(in->expense()) << "no deductible row";
    EXPECT_FALSE(in->deductible());
    EXPECT_EQ(in->categoryCaption(), "Where from?");
}

TEST_F(KeypadEntrySheetModelTest, TheAmountDecidesTheSaveButton) {
    // canSave and problem are separate columns because they are not opposites: empty text cannot
    // be saved, yet shows no problem.
    struct Case {
        const char* typed;
        const char* title;
        bool canSave;
        bool problem;
    };
    // One form takes every row in turn, so a row also proves that the problem text of the row
    // before it is cleared.
    auto form = sheet();
    // The limit itself is allowed: 10000000 saves and 99999999 does not. 0.001 is above zero as
    // typed but is refused, and its title reads $0.00. Grouping commas are accepted, so "1,234.50"
    // becomes 1234.50, and the title shows no commas.
    for (const Case& c : {Case{"12.5", "Save $12.50", true, false}, Case{"99999999", "Save $0.00", false, true},
                          Case{"10000000", "Save $10000000.00", true, false}, Case{"0.001", "Save $0.00", false, true},
                          Case{"1,234.50", "Save $1234.50", true, false}, Case{"0.", "Save $0.00", false, true},
                          Case{"", "Save $0.00", false, false}}) {
        form->setAmountText(c.typed);
        EXPECT_EQ(form->saveTitle(), c.title) << c.typed;
        EXPECT_EQ(form->canSave(), c.canSave) << c.typed;
        EXPECT_EQ(form->amountProblem(), c.problem ? "Enter an amount above 0 and no more than 10,000,000." : "")
            << c.typed;
    }
    // The last row left the text empty, so this save() meets an empty amount. It must return false
    // itself and not count on the button being disabled.
    EXPECT_FALSE(form->save()) << "grey Save does nothing";
    EXPECT_TRUE(store().transactions().empty());
}

TEST_F(KeypadEntrySheetModelTest, EveryPressAsksForFeedbackBeforeTheTextChanges) {
    auto form = sheet();
    QStringList seen;
    // The callback reads the text at the moment it is called, so the list holds what stood there
    // before each press.
    form->setFeedback([&](HapticType) { seen << form->amountText(); });
    typeOnPad(*form, "0");
    typeOnPad(*form, "5.");
    form->pressKey("backspace");
    form->pressKey("backspace");
    form->pressKey("backspace");  // refused on empty text, still asks
    // Six presses give six readings. The 5 typed after a lone 0 replaces it, which is why the
    // third reading is "5" and not "05"; the last reading is empty because the second backspace
    // had already removed the 5.
    EXPECT_EQ(seen, QStringList({"", "0", "5", "5.", "5", ""}));
    EXPECT_EQ(form->amountText(), "");
}

TEST_F(KeypadEntrySheetModelTest, TenMillionSavesAndASaveClosesOnce) {
    auto form = sheet();
    QSignalSpy closed(form.get(), &KeypadEntrySheetModel::closeRequested);
    typeOnPad(*form, "10000000");
    ASSERT_TRUE(form->save());
    // The form does not go back to a savable state after it succeeds. Without that, a double click
    // would record the entry twice and ask to close twice.
    EXPECT_FALSE(form->save()) << "a second click saves nothing";
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(store().transactions().size(), 1u);
    const Transaction& saved = store().transactions().front();
    EXPECT_DOUBLE_EQ(saved.amount, 10'000'000);
    EXPECT_EQ(saved.title, "Expenses") << "no note: the category is the title";
    EXPECT_FALSE(saved.notes.has_value());
    // Nothing here touches the switch, so the value saved is the one a new expense starts with.
    EXPECT_TRUE(saved.isTaxDeductible);
    EXPECT_EQ(saved.source, TransactionSource::manual);
    EXPECT_EQ(form->saveTitle(), "Saving\u2026");
}

TEST_F(KeypadEntrySheetModelTest, LearntChipsComeMostUsedFirst) {
    // Amount and date are the same throughout, so only the number of uses, 3, 2 and 1, can set the
    // order. By alphabet Laundry would come before Rent, so that ordering would fail the check.
    for (int i = 0; i < 3; ++i) added(entry("Fuel", 10, TransactionType::expense, "Fuel", sydney(1)));
    for (int i = 0; i < 2; ++i) added(entry("Rent", 10, TransactionType::expense, "Rent", sydney(1)));
    added(entry("Laundry", 10, TransactionType::expense, "Laundry", sydney(1)));
    // The form is made after the entries, since its chips reflect what the memory has learnt by
    // then. It lives only for this statement, and the list is kept.
    const QStringList chips = sheet()->chips();
    ASSERT_GE(chips.size(), 3);
    EXPECT_EQ(chips.mid(0, 3), (QStringList{"Fuel", "Rent", "Laundry"}));
}

TEST_F(KeypadEntrySheetModelTest, ASavedEntryCountsItsCategoryOnceAndSaysTheBooksSign) {
    // The country is set before the form is made, and the Save title then carries the pound sign
    // in place of the dollar.
    setCountry("United Kingdom");
    auto form = sheet();
    form->chooseChip("Other");
    form->setCustomCategory("Laundry");
    typeOnPad(*form, "12.5");
    EXPECT_EQ(form->saveTitle(), "Save \u00A312.50");
    ASSERT_TRUE(form->save());
    // Runs the event loop before the counts are read, so that anything the save left queued has
    // been handled.
    processEvents();
    const auto& counts = services.learning().customExpenseCategories();
    ASSERT_TRUE(counts.contains("Laundry"));
    // Exactly 1: choosing "Other" and typing the name add no use of their own on top of the save.
    EXPECT_EQ(counts.at("Laundry"), 1);

    auto edit = editor(store().transactions().front());
    // Only the amount changes here. The category is the same, and the correction still counts as a
    // use of it, taking the count from 1 to 2.
    edit->setAmountText("20.00");
    ASSERT_TRUE(edit->save());
    processEvents();
    EXPECT_EQ(services.learning().customExpenseCategories().at("Laundry"), 2) << "the correction is one more use";
}

TEST_F(KeypadEntrySheetModelTest, ChipsHoldAtMostFiveAndOtherWithTheChosenFirst) {
    // Six learnt names are one more than the chips can hold, so the limit is really reached: five
    // categories and "Other" make the 6 expected below.
    for (const char* name : {"Fuel", "Rent", "Travel", "Phone", "Meals", "Parking"})
        added(entry(name, 10, TransactionType::expense, name, sydney(1)));
    auto form = sheet();
    QStringList chips = form->chips();
    EXPECT_EQ(chips.size(), 6);
    EXPECT_EQ(chips.back(), "Other");
    EXPECT_EQ(chips.front(), form->selectedCategory());

    form->chooseChip("Other");
    EXPECT_TRUE(form->showCustomCategory());
    EXPECT_EQ(form->customCategoryPlaceholder(), "Category name (e.g. Insurance)");
    EXPECT_EQ(form->chips().back(), "Other");
    ParsedDocument laundry;
    laundry.amount = 8.5;
    laundry.category = "Laundry";
    // The scan arrives while "Other" is chosen. Its category replaces that choice and goes to the
    // front, and the size stays 6, so another category gives up its place.
    form->applyScan(laundry);
    EXPECT_EQ(form->selectedCategory(), "Laundry");
    chips = form->chips();
    EXPECT_EQ(chips.front(), "Laundry") << "a scanned category not among the chips comes first, chosen";
    EXPECT_EQ(chips.size(), 6);
}

TEST_F(KeypadEntrySheetModelTest, AChipChosenWithANoteTeachesTheMemoryOtherNever) {
    // Asks the memory afresh on each call, so the answers before and after a choice can be
    // compared. It looks up the merchant name that the test later types as the note.
    auto suggested = [&](const char* merchant) {
        return services.learning()
            .suggestCategory(merchant, TransactionType::expense, store().activeTransactions())
            .category;
    };
    auto form = sheet();
    const std::string before = suggested("Zanzibar Deli");
    // If the memory already suggested "Meals", the check after the next choice could not tell
    // whether that choice had taught anything.
    ASSERT_NE(before, "Meals");
    form->chooseChip("Meals");  // no note yet: nothing taught
    EXPECT_EQ(suggested("Zanzibar Deli"), before);
    form->setNote("Zanzibar Deli");
    // A note is present now, so the only thing that keeps this choice from teaching is that
    // "Other" is not a category worth remembering.
    form->chooseChip("Other");
    EXPECT_EQ(suggested("Zanzibar Deli"), before);
    form->chooseChip("Supplies");
    EXPECT_EQ(suggested("Zanzibar Deli"), "Supplies");
}

TEST_F(KeypadEntrySheetModelTest, AMonthlyEntryOnThe31stAddsOneEntryAndOneRecurringItem) {
    auto form = sheet();
    typeOnPad(*form, "49.95");
    // Day 31 is chosen because shorter months lack it. The recurring item must keep 31 as its day
    // and not a day cut down to fit some other month.
    form->setDate(toDateTime(sydney(31, 9, 12)));
    form->setFrequency("Monthly");
    form->setNote("Gym");
    ASSERT_TRUE(form->save());
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(store().transactions().front().title, "Gym");
    EXPECT_EQ(store().transactions().front().notes, "Gym");
    // One save writes two things: the entry for the chosen date and the item that describes the
    // repetition. The note names both of them.
    ASSERT_EQ(store().recurringItems().size(), 1u);
    const RecurringItem& item = store().recurringItems().front();
    EXPECT_EQ(item.dayOfMonth, 31);
    EXPECT_EQ(item.frequency, "Monthly");
    EXPECT_EQ(item.name, "Gym");
    EXPECT_DOUBLE_EQ(item.amount, 49.95);

    // Correcting it while "Monthly" is chosen adds no second item.
    auto edit = editor(store().transactions().front());
    edit->setFrequency("Monthly");
    edit->setAmountText("50.00");
    ASSERT_TRUE(edit->save());
    EXPECT_EQ(store().recurringItems().size(), 1u);
}

TEST_F(KeypadEntrySheetModelTest, ARefusedRepeatingEntryStaysOpenAndAddsNoRecurringItem) {
    // The period is closed before the form is made. The first date tried falls on or before 30
    // November 2025 and is refused; the second, 2 December, lies after it.
    closeThrough(sydneyDay(2025, 11, 30));
    auto form = sheet();
    QSignalSpy closed(form.get(), &KeypadEntrySheetModel::closeRequested);
    typeOnPad(*form, "20");
    form->setDate(toDateTime(sydney(15, 9, 11)));
    form->setFrequency("Weekly");
    EXPECT_FALSE(form->save());
    EXPECT_EQ(form->saveError(), "That date is in a closed period. Nothing was saved.");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(store().transactions().empty());
    // The item must not be added ahead of the entry or in spite of its refusal, or the books would
    // repeat something that was never recorded.
    EXPECT_TRUE(store().recurringItems().empty());
    EXPECT_EQ(form->amountText(), "20") << "what was typed stays";
    EXPECT_TRUE(form->canSave());

    form->setDate(toDateTime(sydney(2)));
    // Changing the date clears the error at once, without waiting for the next save.
    EXPECT_EQ(form->saveError(), "");
    ASSERT_TRUE(form->save());
    // The frequency was not set again, so this item also shows that "Weekly" outlived the refused
    // attempt.
    EXPECT_EQ(store().recurringItems().size(), 1u);
}

TEST_F(KeypadEntrySheetModelTest, ACorrectionRecordsAPriceCorrectionAndKeepsWhatTheFormDoesNotShow) {
    Transaction t = entry("Officeworks", 42, TransactionType::expense, "Supplies", sydney(3));
    // The source, payment source, usage mode and split are not on the form. A save that built a
    // new entry from the form's own fields would lose them, so they are given values other than
    // the plain ones.
    t.source = TransactionSource::scan;
    t.paymentSource = PaymentSource::card;
    t.usageMode = AppUsageMode::business;
    t.setSplitMembers(std::vector<BillSplitMember>{BillSplitMember(Uuid::random(), "Sam", 21, false, std::nullopt)});
    // This is a copy, kept so that the split can be compared after the stored entry has changed.
    const Transaction before = added(t);
    ASSERT_TRUE(before.journalEntryId.has_value());

    auto same = editor(before);
    EXPECT_EQ(same->amountText(), "42.00");
    EXPECT_EQ(same->saveTitle(), "Save changes");
    // Saves without touching anything. The amount is compared, so an equal amount leaves no
    // history; otherwise opening and saving an entry would mark it as corrected.
    ASSERT_TRUE(same->save());
    EXPECT_FALSE(stored(t.id).editHistory().has_value()) << "42 to 42 adds nothing";
    EXPECT_FALSE(stored(t.id).isCorrected);

    auto edit = editor(stored(t.id));
    // Four presses take "42.00" down to "4", and "5.00" typed after it gives "45.00". The stored
    // amount is thus edited as ordinary text, not replaced by the first key.
    edit->pressKey("backspace");
    edit->pressKey("backspace");
    edit->pressKey("backspace");
    edit->pressKey("backspace");
    typeOnPad(*edit, "5.00");
    EXPECT_EQ(edit->amountText(), "45.00");
    ASSERT_TRUE(edit->save());
    const Transaction& after = stored(t.id);
    EXPECT_DOUBLE_EQ(after.amount, 45);
    ASSERT_TRUE(after.editHistory().has_value());
    // Size 1 also confirms that the unchanged save above left no record behind.
    ASSERT_EQ(after.editHistory()->size(), 1u);
    EXPECT_EQ(after.editHistory()->front().reason, "Price correction");
    EXPECT_DOUBLE_EQ(after.editHistory()->front().previousAmount, 42);
    EXPECT_DOUBLE_EQ(after.editHistory()->front().newAmount, 45);
    EXPECT_TRUE(after.isCorrected);
    EXPECT_EQ(after.previousAmount(), 42.0);
    // After a single correction the previous and the original amount are the same 42.
    EXPECT_EQ(after.originalAmount(), 42.0);
    EXPECT_EQ(after.source, TransactionSource::scan);
    EXPECT_EQ(after.paymentSource, PaymentSource::card);
    EXPECT_EQ(after.usageMode, AppUsageMode::business);
    // The split is kept as it was: Sam's share stays 21 although the total is now 45.
    EXPECT_EQ(after.splitMembers(), before.splitMembers());
    EXPECT_TRUE(after.journalEntryId.has_value());
}

TEST_F(KeypadEntrySheetModelTest, ACorrectedAmountCarriesItsTaxAtTheStoredRate) {
    Transaction t = entry("Printer", 110, TransactionType::expense, "Supplies", sydney(3));
    t.taxAmount = 10;
    t.taxRate = 0.1;
    added(t);
    auto edit = editor(stored(t.id));
    edit->setAmountText("220.00");
    ASSERT_TRUE(edit->save());
    // The amount includes its tax, so the tax is 220 - 220 / 1.1 = 20. Taking a tenth of the total
    // would give 22, and keeping the old figure would leave 10.
    EXPECT_EQ(stored(t.id).taxAmount, 20.0);
    EXPECT_EQ(stored(t.id).taxRate, 0.1);
}

TEST_F(KeypadEntrySheetModelTest, TheDescriptionAndTheNoteStayApart) {
    Transaction t = entry("Officeworks", 42, TransactionType::expense, "Supplies", sydney(3));
    t.notes = "for the Smith job";
    added(t);
    auto edit = editor(stored(t.id));
    EXPECT_EQ(edit->description(), "Officeworks");
    EXPECT_EQ(edit->note(), "for the Smith job");
    EXPECT_TRUE(edit->showNoteField());
    // Saved with nothing changed, to show that loading and writing back the two fields does not
    // swap or merge them.
    ASSERT_TRUE(edit->save());
    EXPECT_EQ(stored(t.id).title, "Officeworks");
    EXPECT_EQ(stored(t.id).notes, "for the Smith job");

    // An entry with no note. The form must show an empty note, not the title, and write back no
    // note at all.
    Transaction plain = added(entry("Bunnings", 30, TransactionType::expense, "Supplies", sydney(4)));
    auto second = editor(plain);
    EXPECT_EQ(second->note(), "");
    EXPECT_FALSE(second->showNoteField());
    ASSERT_TRUE(second->save());
    EXPECT_EQ(stored(plain.id).title, "Bunnings");
    EXPECT_FALSE(stored(plain.id).notes.has_value()) << "the title is not copied into the notes";
}

TEST_F(KeypadEntrySheetModelTest, ANewCustomCategoryIsCapitalisedWordByWord) {
    auto form = sheet();
    form->chooseChip("Other");
    form->setCustomCategory("  car rego ");
    form->setAmountText("5");
    ASSERT_TRUE(form->save());
    // The spaces at both ends are trimmed as well, so the same name typed with stray spaces does
    // not become another category.
    EXPECT_EQ(store().transactions().front().category, "Car Rego");
}

TEST_F(KeypadEntrySheetModelTest, ACorrectionUnderOtherKeepsTheStoredText) {
    // An entry whose category the memory does not offer (a memory reset after it was recorded).
    Transaction t = added(entry("Lodgement", 60, TransactionType::expense, "ATO fees", sydney(3)));
    // Adding the entry taught the memory its category, which would then be offered as a chip. The
    // reset comes after the add so that the form has to fall back to "Other".
    session->learningMemory().resetMemory();
    auto edit = editor(t);
    ASSERT_EQ(edit->selectedCategory(), "Other");
    EXPECT_EQ(edit->customCategory(), "ATO fees");
    ASSERT_TRUE(edit->save());
    // Unchanged text is written back as it stands. Capitalising it word by word would at least
    // turn "fees" into "Fees" and alter an entry nobody edited.
    EXPECT_EQ(stored(t.id).category, "ATO fees");

    // The save just made may have taught the category again, so the memory is reset once more
    // before the next form opens.
    session->learningMemory().resetMemory();
    auto changed = editor(stored(t.id));
    changed->setCustomCategory("tax agent fees");
    ASSERT_TRUE(changed->save());
    // Text that was changed counts as a new name and is capitalised, unlike the untouched text
    // above.
    EXPECT_EQ(stored(t.id).category, "Tax Agent Fees");
}

TEST_F(KeypadEntrySheetModelTest, AnEntryGoneWhileEditedIsNotSavedOrDeleted) {
    Transaction t = added(entry("Officeworks", 42, TransactionType::expense, "Supplies", sydney(3)));
    auto edit = editor(t);
    // Deletes the entry behind the open form, as another screen could. The form still holds the id
    // and the old values, so save() has to look at the store again.
    ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(t.id).ok());
    edit->setAmountText("50");
    EXPECT_FALSE(edit->save());
    EXPECT_EQ(edit->saveError(), "This entry no longer exists. Nothing was saved.");
    // Deletion only marks the entry, so it can still be found here, with its amount of 42 and not
    // the 50 typed.
    EXPECT_DOUBLE_EQ(stored(t.id).amount, 42);
    EXPECT_TRUE(stored(t.id).isDeleted) << "the deleted entry is not brought back";
    EXPECT_FALSE(edit->deleteEntry());
    EXPECT_EQ(edit->saveError(), "This entry no longer exists. Nothing was saved.");
}

TEST_F(KeypadEntrySheetModelTest, DeleteSoftDeletesTheEntry) {
    Transaction t = added(entry("Officeworks", 42, TransactionType::expense, "Supplies", sydney(3)));
    auto edit = editor(t);
    QSignalSpy closed(edit.get(), &KeypadEntrySheetModel::closeRequested);
    ASSERT_TRUE(edit->deleteEntry());
    EXPECT_TRUE(stored(t.id).isDeleted);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(sheet()->deleteEntry()) << "a new entry has nothing to delete";
}

// Without a scan this form would stay on today, "Expenses" and deductible, so each value given
// here differs from the first state and a field that was skipped would show.
TEST_F(KeypadEntrySheetModelTest, AScanFillsAmountNoteCategoryDateAndDeductibility) {
    auto form = sheet();
    ParsedDocument read;
    read.amount = 23.5;
    read.merchantOrPayer = "Corner Cafe";
    read.category = "Meals";
    read.date = sydney(11);
    read.isTaxDeductible = false;
    form->applyScan(read);
    EXPECT_EQ(form->amountText(), "23.50");
    EXPECT_EQ(form->note(), "Corner Cafe");
    EXPECT_TRUE(form->showNoteField());
    EXPECT_EQ(form->selectedCategory(), "Meals");
    EXPECT_EQ(form->dateLabel(), "Dec 11");
    EXPECT_FALSE(form->deductible());

    auto nothing = sheet();
    // A result with nothing in it must leave the first state alone and not write a zero amount or
    // an empty category over it.
    nothing->applyScan(ParsedDocument{});
    EXPECT_EQ(nothing->amountText(), "");
    EXPECT_EQ(nothing->selectedCategory(), "Expenses");
    EXPECT_EQ(nothing->dateLabel(), "Today");
}

// A photographed receipt's GST line was read and then dropped: the entry carried no GST.
TEST_F(KeypadEntrySheetModelTest, AScannedReceiptsGstIsTheEntrysWhileItsTotalStands) {
    QVariantMap scanned{{"amount", 42.90}, {"merchant", "Blue Wren Cafe"}, {"gst", 3.90}, {"deductible", true}};
    auto form = sheet();
    // The scan arrives here as a map of named values, not as a ParsedDocument, and is handed over
    // with the same method.
    form->applyScan(scanned);
    // Nothing is edited between scan and save, so the total is still the receipt's and its GST of
    // 3.90 goes with it.
    ASSERT_TRUE(form->save());
    ASSERT_EQ(store().transactions().size(), 1u);
    const Transaction& saved = store().transactions().front();
    EXPECT_EQ(saved.amount, 42.90);
    ASSERT_TRUE(saved.taxAmount.has_value());
    EXPECT_EQ(*saved.taxAmount, 3.90);
    EXPECT_TRUE(saved.taxInclusive);

    // A total changed by hand no longer carries the receipt's GST: the entry takes what the one rule
    // gives every entry of its category.
    auto changed = sheet();
    changed->applyScan(scanned);
    // Changing the total breaks its link with the receipt: 3.90 belongs to 42.90 and says nothing
    // about 50.00.
    changed->setAmountText("50.00");
    ASSERT_TRUE(changed->save());
    ASSERT_EQ(store().transactions().size(), 2u);
    for (const Transaction& t : store().transactions()) {
        if (t.amount == 50) {
            // The expected tax is asked of the same rule and not written as a number, so this
            // holds for whatever the rule gives the category. An entry with no tax counts as zero
            // in the comparison.
            const EntryTaxAmount ruled = EntryTax(store()).of(50, TransactionType::expense, t.category.str(), false);
            EXPECT_EQ(t.taxAmount.value_or(0), ruled.tax);
            EXPECT_NE(t.taxAmount.value_or(0), 3.90);
        }
    }
}

// A file the scan cannot decode (not a picture, whatever its name) says so and fills nothing.
TEST_F(KeypadEntrySheetModelTest, AnUndecodableFileSaysSoAndHandsNothingOver) {
    TempFolder folder;
    const std::filesystem::path bad = folder.path() / "receipt.png";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // scan opens the file.
    std::ofstream(bad) << "not a picture at all";
    ReceiptScanModel scan;
    scan.setServices(&services);
    EXPECT_EQ(scan.accessibleName(), "Scan expense receipt");
    scan.setType("income");
    EXPECT_EQ(scan.accessibleName(), "Scan income document");
    QSignalSpy scanned(&scan, &ReceiptScanModel::scanned);
    scan.read(QUrl::fromLocalFile(QString::fromStdString(bad.string())));
    // read() returns while the work is still going on; the result comes later, through the event
    // loop.
    EXPECT_TRUE(scan.reading());
    QElapsedTimer timer;
    // The 30 second limit turns a scan that never ends into a failure below, not a test run that
    // hangs.
    timer.start();
    while (scan.reading() && timer.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(scan.reading());
    EXPECT_EQ(scan.message(), "Couldn't read enough. Enter manually.");
    EXPECT_EQ(scanned.count(), 0);
    scan.pressed();
    EXPECT_EQ(scan.message(), "") << "a new press clears the message";
}

// Receipts on disk: taking one off the form deletes its file only when the correction is saved, and
// only when nothing else names it.
class KeypadEntrySheetReceiptTest : public AppFixture {
protected:
    // The base has already made a session, which is closed before one over the temporary folder
    // takes its place. The bridge and services refer to that session, so they are built after it,
    // in this order.
    KeypadEntrySheetReceiptTest() {
        session.reset();
        session = std::make_unique<DesktopSession>(onDiskOptions(folder.path(), clock));
        bridge = std::make_unique<StoreBridge>(session->store());
        services = std::make_unique<ScreenServices>(*bridge, *session);
    }
    // Taken down in the reverse order, since the services refer to the bridge and the session. The
    // session belongs to the base and would outlive this class's folder, so it has to be closed
    // here while the folder still exists.
    ~KeypadEntrySheetReceiptTest() override {
        services.reset();
        bridge.reset();
        session.reset();
    }
    // Entries store the bare file name; the receipts lie in the "Receipts" folder of the session's
    // data folder.
    std::filesystem::path file(const std::string& name) const { return folder.path() / "Receipts" / name; }
    // Several entries may be given the same name, which is how one file comes to be shared.
    Transaction withReceipt(const std::string& name, const char* title) {
        Transaction t = entry(title, 20, TransactionType::expense, "Supplies", sydney(3));
        t.documentAttachmentUrl = name;
        EXPECT_TRUE(TransactionOperations(session->store()).addTransaction(t).ok());
        return t;
    }
    std::unique_ptr<KeypadEntrySheetModel> editor(const Transaction& t) {
        auto made = std::make_unique<KeypadEntrySheetModel>();
        made->setServices(services.get());
        made->setEditingId(QString::fromStdString(t.id.text()));
        made->begin();
        return made;
    }
    const Transaction& storedOf(const Uuid& id) {
        for (const Transaction& t : session->store().transactions())
            if (t.id == id) return t;
        throw std::runtime_error("not in the books");
    }

    TempFolder folder;
    std::unique_ptr<StoreBridge> bridge;
    std::unique_ptr<ScreenServices> services;
};

TEST_F(KeypadEntrySheetReceiptTest, TheFileGoesOnSaveNotBeforeAndNotWhileNamedElsewhere) {
    ASSERT_NE(session->receiptStorage(), nullptr);
    // The storage picks the file name and returns it; the test uses that name and never builds one
    // itself.
    const std::string name = *session->receiptStorage()->saveReceiptData("picture", Uuid::random());
    ASSERT_TRUE(std::filesystem::exists(file(name)));
    const Transaction t = withReceipt(name, "Officeworks");

    {
        // The inner block ends this form's life without a save, which is all that cancelling
        // amounts to for the model.
        auto cancelled = editor(t);
        ASSERT_TRUE(cancelled->receiptAttached());
        cancelled->removeReceipt();
        EXPECT_FALSE(cancelled->receiptAttached());
        EXPECT_TRUE(std::filesystem::exists(file(name))) << "nothing is deleted before Save";
    }  // "Cancel": the sheet goes unsaved
    EXPECT_EQ(storedOf(t.id).documentAttachmentUrl, name);

    // From here two entries name the one file, so the next save may clear the field of the first
    // but must leave the file.
    const Transaction other = withReceipt(name, "Same receipt");
    auto edit = editor(t);
    edit->removeReceipt();
    ASSERT_TRUE(edit->save());
    EXPECT_FALSE(storedOf(t.id).documentAttachmentUrl.has_value());
    EXPECT_TRUE(std::filesystem::exists(file(name))) << "another entry still names it";

    // The first entry no longer names the file, so this one is the last that does, and its save
    // removes the file too.
    auto last = editor(other);
    last->removeReceipt();
    ASSERT_TRUE(last->save());
    EXPECT_FALSE(std::filesystem::exists(file(name)));
}

}  // namespace
}  // namespace vorstel::testing
