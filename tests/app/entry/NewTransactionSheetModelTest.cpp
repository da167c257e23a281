// The form-style "Add transaction" sheet over in-memory books: how amounts read, what an expense,
// an income and a transfer record, the GST part in business books, the notes, a new category,
// "Save & add another", the accounts a transfer offers, and a refusal of the store.
#include "app/accounts/AccountsFixture.h"

#include "entry/EntryRules.h"
#include "entry/NewTransactionSheetModel.h"
#include "figures/BookFigures.h"
#include "store/settings/SettingsOperations.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Drives the sheet model through its setters and save, then compares what the model shows with
// what the store holds. Each test gets a fresh fixture and so a blank sheet, with the services
// attached before a test touches it. Events are processed after a mode change or a save and before
// the store is read, so that queued work has run. The tests share no state, but within one test
// the order of the setters matters, since a change of kind clears the category.
class NewTransactionSheetModelTest : public AccountsFixture {
protected:
    NewTransactionSheetModelTest() { sheet.setServices(&services); }

    void fillExpense(const char* title, const char* amount, const char* category = "Expenses") {
        sheet.setTitle(title);
        sheet.setAmountText(amount);
        sheet.setCategory(category);
    }
    // Changes the mode through the settings of the store and not on the sheet, so the sheet has to
    // follow a change made after its services were set. A failed ASSERT leaves only this helper;
    // the calling test goes on.
    void setMode(AppUsageMode mode) {
        ASSERT_TRUE(SettingsOperations(store()).setUsageMode(mode).ok());
        processEvents();
    }
    // Relies on the store listing the latest entry first, and on there being at least one entry.
    const Transaction& newest() { return store().transactions().front(); }

    NewTransactionSheetModel sheet;
};

TEST_F(NewTransactionSheetModelTest, AmountsReadAsTheWholeTextInCentsUpToTenMillion) {
    struct Case {
        const char* typed;
        std::optional<double> value;
    };
    // A comma passes only as a thousands separator: "1,250.50" reads as 1250.5, while "12,5" is
    // refused instead of turning into 125. Values go to whole cents, so 2.125 gives 2.13, and
    // 0.004, which is 0 in cents, is refused. 10,000,000 is the last amount taken; one cent more
    // is refused. Spaces around the number are refused too.
    for (const Case& c :
         {Case{"1,250.50", 1250.5}, Case{"12,5", std::nullopt}, Case{"2.125", 2.13}, Case{"10,000,000", 1e7},
          Case{" 12", std::nullopt}, Case{"12 ", std::nullopt}, Case{"$12", std::nullopt}, Case{"inf", std::nullopt},
          Case{"nan", std::nullopt}, Case{"1e309", std::nullopt}, Case{"10000000.01", std::nullopt},
          Case{"0.004", std::nullopt}, Case{"0", std::nullopt}, Case{"-5", std::nullopt}, Case{"", std::nullopt}}) {
        // Title and category are valid in each case, so canSave can differ only through the
        // amount.
        fillExpense("Paper", c.typed);
        EXPECT_EQ(sheet.amount(), c.value) << c.typed;
        EXPECT_EQ(sheet.canSave(), c.value.has_value()) << c.typed;
        // An empty field blocks saving but shows no message; the message is for text that was
        // typed and cannot be used.
        const bool problem = !std::string_view(c.typed).empty() && !c.value;
        EXPECT_EQ(sheet.amountProblem(), problem ? "Enter an amount above 0 and no more than 10,000,000." : "")
            << c.typed;
    }
}

TEST_F(NewTransactionSheetModelTest, AnExpenseInBusinessBooksIsDeductibleAndCarriesItsGstPart) {
    setMode(AppUsageMode::business);
    const double rate = BookFigures(store()).currentTaxRate();
    // The tax of 10 expected below holds only at this rate, so the test stops if the books use
    // another.
    ASSERT_DOUBLE_EQ(rate, 0.1);
    EXPECT_TRUE(sheet.showGst());
    fillExpense("  Printer  ", "110");
    sheet.setGst("Includes GST");
    sheet.setReference(" INV-7 ");
    sheet.setNotes("Paid by card");
    QSignalSpy closing(&sheet, &NewTransactionSheetModel::closeRequested);
    ASSERT_TRUE(sheet.save(false));
    processEvents();
    EXPECT_EQ(closing.count(), 1);
    const Transaction& t = newest();
    EXPECT_EQ(t.title, "Printer");
    EXPECT_DOUBLE_EQ(t.amount, 110);
    EXPECT_EQ(t.type, TransactionType::expense);
    EXPECT_EQ(t.category, "Expenses");
    EXPECT_EQ(t.source, TransactionSource::manual);
    EXPECT_TRUE(t.isTaxDeductible) << "an expense of business books is a deduction";
    // The tax is a part of the amount and is not added to it: 110 * 0.1 / 1.1 = 10, and the amount
    // stays 110.
    EXPECT_EQ(t.taxAmount, 10.0);
    EXPECT_EQ(t.taxRate, 0.1);
    EXPECT_TRUE(t.taxInclusive);
    EXPECT_EQ(t.notes, "Ref: INV-7 \u00B7 Paid by card");
}

// Left to choose, an entry of business books takes the tax every way of recording gives it;
// "No GST" marks it GST-free (tax 0); personal books record no tax.
TEST_F(NewTransactionSheetModelTest, GstChoicesFollowTheOneRuleAndPersonalBooksRecordNoTax) {
    struct Case {
        AppUsageMode mode;
        const char* gst;
        const char* kind;
        std::optional<double> tax;
        bool deductible;
    };
    // At a rate of 0.1, 50 holds 50 / 11 = 4.545 of tax, recorded as 4.55. Zero and no value are
    // different results: "No GST" records 0.0, while personal books leave the tax unset even when
    // "Includes GST" was chosen. Only an expense in business books is deductible.
    for (const Case& c : {Case{AppUsageMode::business, "Choose", "Expense", 4.55, true},
                          Case{AppUsageMode::business, "No GST", "Expense", 0.0, true},
                          Case{AppUsageMode::business, "Includes GST", "Income", 4.55, false},
                          Case{AppUsageMode::personal, "Includes GST", "Expense", std::nullopt, false}}) {
        setMode(c.mode);
        EXPECT_EQ(sheet.showGst(), c.mode == AppUsageMode::business);
        // The kind comes before the category, because changing the kind would clear a category
        // already set.
        sheet.setKind(c.kind);
        // The string_view makes this compare the text; two plain char pointers would compare
        // addresses.
        fillExpense("Item", "50", c.kind == std::string_view("Income") ? "Sales" : "Expenses");
        sheet.setGst(c.gst);
        // Saving with true keeps the sheet in use, so the next case can fill the same one.
        ASSERT_TRUE(sheet.save(true)) << c.gst;
        processEvents();
        EXPECT_EQ(newest().taxAmount, c.tax) << c.gst;
        EXPECT_EQ(newest().isTaxDeductible, c.deductible) << c.gst;
        EXPECT_TRUE(newest().taxInclusive);
    }
}

TEST_F(NewTransactionSheetModelTest, NotesJoinTheTrimmedReferenceAndTheNoteAsTyped) {
    struct Case {
        const char* reference;
        const char* notes;
        std::optional<std::string> joined;
    };
    // Only the reference is trimmed: a tab counts as no reference, while a note of two spaces is
    // kept. The "Ref: " prefix needs a reference, the middle dot needs both parts, and with
    // neither there is no value rather than an empty string.
    for (const Case& c : {Case{"INV-7", "", "Ref: INV-7"}, Case{"", "  ", "  "}, Case{"\t", "", std::nullopt},
                          Case{"INV-7", "Paid by card", "Ref: INV-7 \u00B7 Paid by card"}}) {
        sheet.setReference(c.reference);
        sheet.setNotes(c.notes);
        EXPECT_EQ(sheet.composedNotes(), c.joined) << c.reference << "|" << c.notes;
    }
}

TEST_F(NewTransactionSheetModelTest, ANewCategoryIsTrimmedAndAKindChangeClearsTheCategory) {
    // This option is a marker and not a category of its own: it opens the field for a name, and
    // the trimmed name is what gets saved.
    fillExpense("Lease", "1200", "+ New category");
    EXPECT_TRUE(sheet.addingCategory());
    EXPECT_FALSE(sheet.canSave()) << "no name yet";
    sheet.setNewCategory("   ");
    EXPECT_FALSE(sheet.canSave());
    sheet.setNewCategory("  Rent  ");
    EXPECT_EQ(sheet.resolvedCategory(), "Rent");
    sheet.setTitle("   ");
    EXPECT_FALSE(sheet.canSave()) << "a description of spaces is none";
    sheet.setTitle("Lease");
    ASSERT_TRUE(sheet.save(false));
    processEvents();
    EXPECT_EQ(newest().category, "Rent");
    EXPECT_TRUE(services.learning().getActiveCategories(TransactionType::expense).front() == "Rent")
        << "the new category is counted as used";

    // A second model over the same services starts with blank fields, so the change of kind is
    // tried apart from the saved sheet.
    NewTransactionSheetModel next;
    next.setServices(&services);
    EXPECT_EQ(next.categoryTitles().front(), "Select category");
    EXPECT_EQ(next.categoryOptions().back(), "+ New category");
    next.setCategory("Rent");
    next.setKind("Income");
    EXPECT_EQ(next.category(), "") << "another kind clears the category";
    EXPECT_FALSE(next.categoryOptions().contains("Rent")) << "and lists the other kind's";
}

TEST_F(NewTransactionSheetModelTest, SaveAndAddAnotherKeepsKindCategoryAndDate) {
    sheet.setKind("Income");
    fillExpense("Retainer", "500", "Sales");
    sheet.setGst("No GST");
    sheet.setReference("INV-9");
    sheet.setNotes("March");
    // Three days off the sheet's starting date, so a date that was kept can be told from one that
    // was reset.
    const QDateTime day = sheet.date().addDays(-3);
    sheet.setDate(day);
    QSignalSpy closing(&sheet, &NewTransactionSheetModel::closeRequested);
    ASSERT_TRUE(sheet.save(true));
    processEvents();
    EXPECT_EQ(closing.count(), 0) << "the sheet stays open";
    EXPECT_EQ(newest().type, TransactionType::income);
    EXPECT_EQ(sheet.kind(), "Income");
    EXPECT_EQ(sheet.category(), "Sales");
    EXPECT_EQ(sheet.date(), day);
    for (const QString& emptied : {sheet.title(), sheet.amountText(), sheet.reference(), sheet.notes()})
        EXPECT_EQ(emptied, "");
    EXPECT_EQ(sheet.gst(), "Includes GST") << "the person's choice goes; the rule gives Sales GST";
    EXPECT_FALSE(sheet.canSave());
}

TEST_F(NewTransactionSheetModelTest, ATransferOffersAccountsInUseAndNeedsTwoDifferentOnes) {
    // The kind is chosen while there are no accounts yet, so transferPossible has to follow
    // accounts added and archived later.
    sheet.setKind("Transfer");
    account("Everyday", 1000);
    EXPECT_FALSE(sheet.transferPossible()) << "one account";
    const FinancialAccount savings = account("Savings", 50);
    const FinancialAccount old = account("Old card", 0);
    archiveAccount(old);
    EXPECT_EQ(sheet.accountTitles(), QStringList({"Choose account", "Everyday", "Savings"})) << "no archived account";
    EXPECT_TRUE(sheet.transferPossible());

    sheet.setAmountText("250");
    // Index 0 is the prompt, as in the titles, so index 1 is the id of Everyday.
    sheet.setFromId(sheet.accountOptions()[1]);
    EXPECT_FALSE(sheet.canSave()) << "no To account";
    sheet.setToId(sheet.accountOptions()[1]);
    EXPECT_FALSE(sheet.canSave()) << "the same account twice";
    sheet.setToId(QString::fromStdString(old.id.text()));
    EXPECT_FALSE(sheet.canSave()) << "an archived account";
    sheet.setToId(QString::fromStdString(savings.id.text()));
    EXPECT_TRUE(sheet.canSave()) << "no description or category needed";
    const auto entries = store().transactions().size();
    ASSERT_TRUE(sheet.save(false));
    processEvents();
    // Savings held 50 and receives 250.
    EXPECT_DOUBLE_EQ(stored(savings.id)->balance, 300);
    EXPECT_EQ(store().transactions().size(), entries) << "a transfer is not money in or out";

    archiveAccount(savings);
    EXPECT_FALSE(sheet.transferPossible()) << "under two accounts in use";
}

TEST_F(NewTransactionSheetModelTest, ARefusedSaveKeepsTheSheetOpenWithWhatWasTypedAndSaysWhy) {
    // The books are closed up to and including 12 December, so the entry dated the 1st is refused
    // and the 13th is the first open day.
    closeThrough(sydney(12));
    fillExpense("Paper", "45.50", "+ New category");
    sheet.setNewCategory("Stationery");
    sheet.setDate(QDateTime(QDate(2025, 12, 1), QTime(12, 0)));
    QSignalSpy closing(&sheet, &NewTransactionSheetModel::closeRequested);
    const auto entries = store().transactions().size();
    EXPECT_FALSE(sheet.save(false));
    processEvents();
    EXPECT_EQ(closing.count(), 0);
    EXPECT_EQ(store().transactions().size(), entries);
    EXPECT_EQ(sheet.saveError(), "That date is in a closed period. Nothing was saved.");
    EXPECT_EQ(sheet.title(), "Paper");
    EXPECT_EQ(sheet.amountText(), "45.50");
    // A name is learnt only with a recorded entry; learning it before the store accepts would
    // leave Stationery in the list after a refusal.
    const auto learnt = services.learning().getActiveCategories(TransactionType::expense);
    EXPECT_EQ(std::count(learnt.begin(), learnt.end(), "Stationery"), 0) << "a refused entry teaches nothing";
    // Only the date changes here, so the final save also shows that the typed texts and the new
    // category survived the refusal.
    sheet.setDate(QDateTime(QDate(2025, 12, 13), QTime(9, 0)));
    EXPECT_EQ(sheet.saveError(), "") << "a change clears the reason";
    EXPECT_TRUE(sheet.save(false));
}

}  // namespace
}  // namespace vorstel::testing
