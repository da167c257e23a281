// The money categories screen's rules over the books and the learning memory: the two lists, adds,
// renames that re-file entries, removals, budget rows and the budget sheet.
#include "app/books/BooksFixture.h"

#include "categories/BudgetSheetModel.h"
#include "categories/MoneyCategoriesModel.h"
#include "figures/PeriodFigures.h"
#include "language/LearningMemoryEngine.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

// Checks the categories screen and the budget sheet as models, with no window, over one set of
// books and the session's learning memory. The names listed come from the memory's use counts,
// while entries and budgets live in the store, so a rename has to move all three and a removal
// touches the list alone. Tests record entries, work a sheet by opening it, setting its text and
// confirming, and then read the result from the rows, the memory and the store. The pure text and
// number rules are tested without books.
class MoneyCategoriesModelTest : public BooksFixture {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Queued events
    // are run before returning, so what follows from the new entry has happened when the test
    // reads it. The returned entry keeps its id for categoryOf().
    Transaction spend(double amount, const char* category, Date date) {
        Transaction t = entry(category, amount, TransactionType::expense, category, date);
        EXPECT_TRUE(TransactionOperations(store()).addTransaction(t));
        processEvents();
        return t;
    }
    // Keeps the rows' order, so comparing with a list checks the order as well as the names.
    static QStringList names(RowListModel* rows) {
        QStringList out;
        for (const QVariantMap& row : rows->rows()) out << row.value("name").toString();
        return out;
    }
    // The name must match in exact case. A missing row gives an empty map whose values read as "",
    // false or 0, the same as a row without a budget; the menu is what tells the two apart.
    static QVariantMap row(RowListModel* rows, const char* name) {
        for (const QVariantMap& r : rows->rows())
            if (r.value("name").toString() == QLatin1String(name)) return r;
        return {};
    }
    // Gives the spelling as stored in the entry, which may differ in case from the name on the
    // list, or an empty string when no entry has the id.
    std::string categoryOf(const Uuid& id) {
        for (const Transaction& t : store().transactions())
            if (t.id == id) return t.category.str();
        return {};
    }
    // Builds the figures anew on each call, so it reads the store as it is now and not as it was
    // before a save.
    std::optional<double> budget(const char* name) { return PeriodFigures(store()).budgetFor(name); }
    LearningMemoryEngine& memory() { return session->learningMemory(); }
};

TEST_F(MoneyCategoriesModelTest, NewBooksListOnePlaceholderEachAndNeverOther) {
    MoneyCategoriesModel screen(services);
    EXPECT_EQ(screen.moneyInHeader(), "MONEY IN (1)");
    EXPECT_EQ(screen.moneyOutHeader(), "MONEY OUT (1)");
    EXPECT_EQ(names(screen.moneyIn()), QStringList{"Sales"});
    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Expenses"});
    // Money in has no budgets, so its menu lacks the budget item that comes first on money out
    // rows.
    EXPECT_EQ(row(screen.moneyIn(), "Sales").value("menu").toStringList(), QStringList({"Rename", "Delete Column"}));

    // A recorded entry counts its category; "Other" is never listed.
    spend(20, "Fuel", sydney(12));
    // Fuel has taken the place of the "Expenses" placeholder. Other is recorded in the books too,
    // yet neither the list nor the number in the header counts it.
    spend(20, "Other", sydney(12));
    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Fuel"});
    EXPECT_EQ(screen.moneyOutHeader(), "MONEY OUT (1)");
}

TEST_F(MoneyCategoriesModelTest, AddingCleansTheNameCountsItOnceAndIgnoresBlanksAndOther) {
    MoneyCategoriesModel screen(services);
    screen.openAdd(false);
    EXPECT_TRUE(screen.sheetShown());
    EXPECT_EQ(screen.sheetTitle(), "New Money Out category");
    EXPECT_EQ(screen.sheetPlaceholder(), "e.g. Coffee Beans, Equipment");
    EXPECT_EQ(screen.sheetConfirmText(), "Add");
    screen.setSheetText("   ");
    EXPECT_FALSE(screen.sheetCanConfirm());
    screen.confirmSheet();
    EXPECT_TRUE(screen.sheetShown()) << "a blank name cannot be added";

    // The outer spaces go and the word is capitalised, so this is stored as "Rent".
    screen.setSheetText("  rent ");
    ASSERT_TRUE(screen.sheetCanConfirm());
    screen.confirmSheet();
    EXPECT_FALSE(screen.sheetShown());
    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Rent"});
    screen.openAdd(false);
    EXPECT_EQ(screen.sheetText(), "") << "the field starts empty";
    // Cleans to "Rent" again, so the existing name's count goes from 1 to 2 and no second row
    // appears.
    screen.setSheetText("RENT");
    screen.confirmSheet();
    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Rent"});
    EXPECT_EQ(memory().customExpenseCategories().at("Rent"), 2);

    screen.openAdd(true);
    EXPECT_EQ(screen.sheetTitle(), "New Money In category");
    EXPECT_EQ(screen.sheetPlaceholder(), "e.g. Catering, Consulting");
    // Cleaning comes before the check for the reserved name, so lower case does not get "Other"
    // onto the list; the sheet is confirmed but the placeholder stays.
    screen.setSheetText("other");
    screen.confirmSheet();
    EXPECT_EQ(names(screen.moneyIn()), QStringList{"Sales"});
    screen.openAdd(true);
    screen.setSheetText("coffee BEANS");
    screen.cancelSheet();
    EXPECT_FALSE(screen.sheetShown());
    EXPECT_EQ(names(screen.moneyIn()), QStringList{"Sales"}) << "Cancel adds nothing";
}

TEST_F(MoneyCategoriesModelTest, MoneyOutRowsCompareThisMonthsSpendingWithTheBudget) {
    spend(180.40, "Fuel", sydney(3));
    // The last argument is the month. Were this entry counted, Fuel would stand at 279.40 and be
    // over its budget.
    spend(99, "Fuel", sydney(20, 9, 11));  // last month: not counted
    spend(250, "Rent", sydney(1));
    spend(200, "Meals", sydney(2));
    spend(5, "Coffee", sydney(2));
    ASSERT_TRUE(SettingsOperations(store()).setBudget(200, "Fuel"));
    // Set in lower case on purpose: the row named "Rent" must still find it.
    ASSERT_TRUE(SettingsOperations(store()).setBudget(200, "rent"));
    ASSERT_TRUE(SettingsOperations(store()).setBudget(200, "Meals"));
    processEvents();
    MoneyCategoriesModel screen(services);

    const QVariantMap fuel = row(screen.moneyOut(), "Fuel");
    EXPECT_EQ(fuel.value("figure"), "$180 / $200");
    EXPECT_FALSE(fuel.value("over").toBool());
    // The bar uses the exact amounts, 180.40 / 200 = 0.902, although the figure beside it shows
    // whole units. The small tolerance allows for floating point division.
    EXPECT_NEAR(fuel.value("progress").toDouble(), 0.902, 1e-9);
    EXPECT_EQ(fuel.value("menu").toStringList(), QStringList({"Edit budget", "Rename", "Delete Column"}));
    const QVariantMap rent = row(screen.moneyOut(), "Rent");
    EXPECT_EQ(rent.value("figure"), "$250 / $200");
    EXPECT_TRUE(rent.value("over").toBool());
    // 250 / 200 would be 1.25, but the bar stops at full; only the "over" flag tells overspending
    // from a budget spent exactly.
    EXPECT_EQ(rent.value("progress").toDouble(), 1.0);
    const QVariantMap meals = row(screen.moneyOut(), "Meals");
    EXPECT_FALSE(meals.value("over").toBool()) << "spending exactly the budget is not over";
    EXPECT_EQ(meals.value("progress").toDouble(), 1.0);
    const QVariantMap coffee = row(screen.moneyOut(), "Coffee");
    EXPECT_EQ(coffee.value("figure"), "");
    // With no budget there is nothing to divide by, so the bar stays empty and the figure blank.
    EXPECT_EQ(coffee.value("progress").toDouble(), 0.0);
    EXPECT_EQ(coffee.value("menu").toStringList(), QStringList({"Set budget", "Rename", "Delete Column"}));
}

TEST_F(MoneyCategoriesModelTest, TheBudgetSheetSavesRoundedToCentsKeepsCentsAndRemoves) {
    spend(180.40, "Fuel", sydney(3));
    BudgetSheetModel sheet(services);
    sheet.open("Fuel");
    EXPECT_TRUE(sheet.shown());
    EXPECT_EQ(sheet.title(), "Monthly budget for Fuel");
    EXPECT_EQ(sheet.spentLine(), "Spent this month: $180");
    EXPECT_EQ(sheet.leftText(), "Cancel");
    EXPECT_EQ(sheet.text(), "");
    EXPECT_FALSE(sheet.canSave());

    // Each text is rounded to cents before it is stored: 99.999 becomes 100 and 12.345 becomes
    // 12.35. The last row must stay 250.75, because the steps after the loop read the budget it
    // leaves.
    const struct {
        const char* typed;
        double stored;
    } saves[] = {{"99.999", 100}, {"12.345", 12.35}, {"1e3", 1000}, {"250.75", 250.75}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.typed);
        // Saving closes the sheet, so each pass opens it again; from the second pass on it starts
        // with the budget saved before, which setText replaces.
        sheet.open("Fuel");
        sheet.setText(c.typed);
        ASSERT_TRUE(sheet.canSave());
        sheet.save();
        EXPECT_FALSE(sheet.shown());
        EXPECT_EQ(budget("Fuel"), c.stored);
    }

    // Opened again, the budget keeps its cents: saved unchanged it stays 250.75.
    sheet.open("Fuel");
    EXPECT_EQ(sheet.text(), "250.75");
    EXPECT_EQ(sheet.leftText(), "Remove");
    sheet.save();
    EXPECT_EQ(budget("Fuel"), 250.75);

    // Budgets ignore letter case.
    sheet.open("fuel");
    EXPECT_EQ(sheet.text(), "250.75");

    sheet.open("Fuel");
    // leave() is the left button, and what it does follows its label: here a budget exists, so it
    // removes it. Opened again with none, the same call only closes the sheet.
    sheet.leave();
    EXPECT_FALSE(sheet.shown());
    EXPECT_FALSE(budget("Fuel").has_value());
    sheet.open("Fuel");
    EXPECT_EQ(sheet.leftText(), "Cancel");
    sheet.leave();
    EXPECT_FALSE(budget("Fuel").has_value()) << "Cancel changes nothing";
}

TEST(BudgetTextTest, OnlyAPlainNumberAboveZeroAtCentsIsABudget) {
    // The whole text must be a number, so spaces, signs of money and commas are refused, whether
    // the comma groups thousands or marks decimals. The amount must also be finite and above zero
    // after rounding: 0.004 rounds to 0.00 and is no budget. Exponents are read, so 1e3 is 1000.
    const struct {
        const char* typed;
        std::optional<double> read;
    } cases[] = {{"1200", 1200},          {"99.5", 99.5},        {"1e3", 1000},          {"12.345", 12.35},
                 {"1,200", std::nullopt}, {" 50", std::nullopt}, {"50 ", std::nullopt},  {"0", std::nullopt},
                 {"-5", std::nullopt},    {"", std::nullopt},    {"inf", std::nullopt},  {"nan", std::nullopt},
                 {"0.004", std::nullopt}, {"$50", std::nullopt}, {"12,5", std::nullopt}, {"abc", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(BudgetSheetModel::readBudget(c.typed), c.read);
    }
    // Whole amounts are shown without decimals and others with two, so 250 stays "250" and 12.5
    // becomes "12.50". The text must be one that readBudget accepts, since saving an untouched
    // sheet reads it back.
    const struct {
        double budget;
        const char* text;
    } prefills[] = {{250.75, "250.75"}, {250, "250"}, {12.5, "12.50"}, {13.5, "13.50"}, {100, "100"}, {0.1, "0.10"}};
    for (const auto& c : prefills) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BudgetSheetModel::budgetText(c.budget), c.text);
    }
}

TEST(CategoryTextTest, FiguresRoundWholeUnitsHalfAwayAndKeptNamesAreCounted) {
    // Spent and limit are rounded separately, halves away from zero: 2.5 of 12.5 reads "$3 / $13".
    // The tax summary rounds differently and turns 2.5 into 2. A limit of zero is only written
    // out, never divided by.
    const struct {
        double spent;
        double limit;
        const char* sign;
        const char* figure;
    } figures[] = {{180.40, 200, "$", "$180 / $200"},
                   {180.5, 200, "$", "$181 / $200"},
                   {2.5, 12.5, "$", "$3 / $13"},
                   {0, 0, "$", "$0 / $0"},
                   {1234.5, 1000, "\u00A3", "\u00A31235 / \u00A31000"}};
    for (const auto& c : figures) {
        SCOPED_TRACE(c.figure);
        EXPECT_EQ(MoneyCategoriesModel::budgetFigure(c.spent, c.limit, c.sign), QString::fromUtf8(c.figure));
    }
    // No entries kept gives an empty text, so there is nothing to tell. One entry "keeps" the name
    // and several "keep" it.
    EXPECT_EQ(MoneyCategoriesModel::keptOldName(0, "Fuel"), "");
    EXPECT_EQ(MoneyCategoriesModel::keptOldName(1, "Fuel"), "1 entry in a closed period keeps the name Fuel.");
    EXPECT_EQ(MoneyCategoriesModel::keptOldName(3, "Fuel"), "3 entries in a closed period keep the name Fuel.");
    // A line break at the end is trimmed like a space, and each word gets one capital whatever
    // case was typed.
    EXPECT_EQ(MoneyCategoriesModel::cleanName("  coffee BEANS \n"), "Coffee Beans");
}

TEST_F(MoneyCategoriesModelTest, RenamingReFilesEntriesInAnyCaseThroughTheStoreAndSaysWhatAClosedPeriodKept) {
    // This entry has to be recorded before closeThrough() below, which closes the books up to the
    // end of November and so takes in its date, 2 November, but not the December ones.
    const Transaction closed = spend(30, "fuel", sydney(2, 9, 11));
    const Transaction lower = spend(40, "fuel", sydney(3));
    const Transaction capital = spend(50, "Fuel", sydney(4));
    const Transaction income = entry("Fuel rebate", 25, TransactionType::income, "Fuel", sydney(4));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(income));
    ASSERT_TRUE(SettingsOperations(store()).setBudget(200, "Fuel"));
    closeThrough(sydneyDay(2025, 11, 30));
    // Counted after the closing, so that the difference checked later comes from the rename alone.
    const auto journalBefore = store().journalEntries().size();
    MoneyCategoriesModel screen(services);
    // Read now, because the rename takes the count away from "Fuel" and gives it to "Petrol".
    const std::int64_t fuelUses = memory().customExpenseCategories().at("Fuel");

    screen.openRename("Fuel", false);
    EXPECT_EQ(screen.sheetTitle(), "Rename category");
    EXPECT_EQ(screen.sheetPlaceholder(), "Category name");
    EXPECT_EQ(screen.sheetConfirmText(), "Save");
    EXPECT_EQ(screen.sheetText(), "Fuel");
    screen.setSheetText("petrol");
    screen.confirmSheet();
    processEvents();

    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Petrol"});
    EXPECT_EQ(memory().customExpenseCategories().at("Petrol"), fuelUses) << "the count moves with the name";
    EXPECT_EQ(categoryOf(lower.id), "Petrol");
    EXPECT_EQ(categoryOf(capital.id), "Petrol");
    EXPECT_EQ(categoryOf(closed.id), "fuel") << "the closed period keeps its entry";
    EXPECT_EQ(categoryOf(income.id), "Fuel") << "money in is another list";
    // Two entries are re-filed, and each edit adds two journal entries, hence 4. The closed entry
    // and the income entry add none.
    EXPECT_EQ(store().journalEntries().size(), journalBefore + 4) << "each re-filed entry is an ordinary edit";
    // The budget follows the name; left under "Fuel" it would no longer belong to a listed
    // category.
    EXPECT_EQ(budget("Petrol"), 200);
    EXPECT_EQ(screen.alertTitle(), "Category renamed");
    EXPECT_EQ(screen.alertMessage(), "1 entry in a closed period keeps the name Fuel.");
    screen.closeAlert();

    // A name of spaces changes nothing.
    screen.openRename("Petrol", false);
    screen.setSheetText("   ");
    screen.confirmSheet();
    // A blank name leaves the sheet open, so the test has to cancel it.
    EXPECT_TRUE(screen.sheetShown());
    screen.cancelSheet();
    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Petrol"});
    EXPECT_EQ(categoryOf(lower.id), "Petrol");
}

TEST_F(MoneyCategoriesModelTest, RenamingMoneyInMovesOnlyIncome) {
    const Transaction income = entry("Catering job", 300, TransactionType::income, "catering", sydney(4));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(income));
    // The same category name on an expense: a rename in one list must look at the entry's type as
    // well as its category.
    const Transaction cost = spend(20, "Catering", sydney(4));
    MoneyCategoriesModel screen(services);
    ASSERT_EQ(names(screen.moneyIn()), QStringList{"Catering"});
    screen.openRename("Catering", true);
    screen.setSheetText("events");
    screen.confirmSheet();
    processEvents();
    EXPECT_EQ(names(screen.moneyIn()), QStringList{"Events"});
    EXPECT_EQ(categoryOf(income.id), "Events");
    EXPECT_EQ(categoryOf(cost.id), "Catering");
    // With no closed period every matching entry moved, so no alert is raised.
    EXPECT_EQ(screen.alertTitle(), "") << "nothing was kept under the old name";
}

TEST_F(MoneyCategoriesModelTest, DeleteColumnDropsTheNameOnlyUntilItsNextUse) {
    const Transaction fuel = spend(40, "Fuel", sydney(3));
    ASSERT_TRUE(SettingsOperations(store()).setBudget(100, "Fuel"));
    MoneyCategoriesModel screen(services);
    // The name leaves the memory, and as no other is left the placeholder shows. The entry keeps
    // its category and the budget its amount, as the list is not built from the entries in the
    // books.
    screen.remove("Fuel", false);
    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Expenses"});
    EXPECT_EQ(categoryOf(fuel.id), "Fuel");
    EXPECT_EQ(budget("Fuel"), 100);
    screen.remove("Expenses", false);  // the placeholder comes back
    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Expenses"});
    // A new use counts the name in the memory again, which lists Fuel once more and drops the
    // placeholder.
    spend(10, "Fuel", sydney(5));
    EXPECT_EQ(names(screen.moneyOut()), QStringList{"Fuel"});
}

TEST_F(MoneyCategoriesModelTest, RefusedChangesSayWhyAndLeaveTheBooksAsTheyWere) {
    // Declared first so that it is destroyed last, after the session, the bridge and the services
    // that are built below it.
    std::shared_ptr<AccountingDatabase> database;
    spend(40, "Fuel", sydney(3));
    auto readOnly = readOnlySession(database);
    StoreBridge readOnlyBridge{readOnly->store()};
    ScreenServices readOnlyServices{readOnlyBridge, *readOnly};
    // Without this check a session that could write would make the later failures hard to read:
    // they would look like missing alerts.
    ASSERT_TRUE(readOnly->store().readOnlyReason().has_value());

    BudgetSheetModel sheet(readOnlyServices);
    sheet.open("Fuel");
    sheet.setText("100");
    sheet.save();
    // Staying open keeps the typed amount in front of the person while the alert gives the reason.
    EXPECT_TRUE(sheet.shown()) << "the sheet stays open";
    EXPECT_EQ(sheet.alertTitle(), "Couldn't save the budget");
    EXPECT_EQ(sheet.alertMessage(), "The books are read-only, so nothing was changed.");
    EXPECT_FALSE(PeriodFigures(readOnly->store()).budgetFor("Fuel").has_value());

    MoneyCategoriesModel screen(readOnlyServices);
    screen.openAdd(false);
    screen.setSheetText("Fuel");
    screen.confirmSheet();
    screen.openRename("Fuel", false);
    screen.setSheetText("Petrol");
    screen.confirmSheet();
    EXPECT_EQ(screen.alertTitle(), "Couldn't rename Fuel");
    EXPECT_EQ(screen.alertMessage(), "The books are read-only, so nothing was changed.");
    // The name must not move in the memory when the store refuses to re-file the entries, or the
    // list would show a category that the entries do not have.
    EXPECT_EQ(names(screen.moneyOut()).contains("Petrol"), false) << "the list keeps the old name";
}

}  // namespace
}  // namespace vorstel::testing
