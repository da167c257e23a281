// The "Categories" drawer's rules: the list, renames and merges, budgets, and the one commit
// before the drawer closes.
#include "app/books/BooksFixture.h"

#include "money/CategoriesDrawerModel.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

// Each test fills an in-memory store with expenses, builds a drawer over it, types into rows found
// by category name, commits, and then checks both the drawer's rows and the store. Typed text
// stays in the drawer until a commit writes it to the store, singly for one field or all together
// as on closing. The helpers call processEvents after changing entries, so the store's notices are
// delivered before a drawer is read. A new drawer over the same store stands for the next opening.
class CategoriesDrawerModelTest : public BooksFixture {
protected:
    // ASSERT_TRUE inside a void helper leaves the helper, not the test, so a refused entry also
    // shows up in the checks that follow.
    void expense(const char* title, double amount, const char* category, Date date, bool voided = false) {
        Transaction t = entry(title, amount, TransactionType::expense, category, date);
        if (!voided) {
            ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
        } else {
            // A voided entry as the books keep one: still listed, marked deleted.
            t.isDeleted = true;
            // The voided entry is put straight into a copy of the list, which then replaces the
            // store's own, so addTransaction is not involved.
            std::vector<Transaction> all(store().transactions().begin(), store().transactions().end());
            all.insert(all.begin(), t);
            StoreTestAccess{store()}.setTransactions(std::move(all));
        }
        processEvents();
    }
    // Names are compared exactly, case included. A name that is not listed gives an empty map,
    // whose values then fail the comparison instead of crashing the test.
    QVariantMap row(CategoriesDrawerModel& drawer, const char* name) {
        for (const QVariantMap& r : drawer.rowList()->rows())
            if (r.value("name").toString() == QLatin1String(name)) return r;
        return {};
    }
    QStringList names(CategoriesDrawerModel& drawer) {
        QStringList out;
        for (const QVariantMap& r : drawer.rowList()->rows()) out << r.value("name").toString();
        return out;
    }
    std::optional<double> budget(const char* name) { return store().currentBusiness().categoryBudget(name); }
    // Voided entries are counted and income is not, as in the drawer's captions.
    int countIn(const char* category) {
        int n = 0;
        for (const Transaction& t : store().transactions())
            if (t.type == TransactionType::expense && t.category == category) ++n;
        return n;
    }
};

TEST_F(CategoriesDrawerModelTest, ListsBuiltInsThenUsedNamesThenOtherWithCountsAndTotals) {
    expense("Lunch", 1000, "Meals", sydney(2));
    expense("Dinner", 200, "Meals", sydney(3));
    expense("Snack", 34.5, "Meals", sydney(4), true);  // voided entries count too
    expense("Garage", 40, "Parking", sydney(5));
    expense("Flat white", 5, "Coffee", sydney(6));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Refund", 99, TransactionType::income, "Parking", sydney(6))));
    processEvents();
    CategoriesDrawerModel drawer(services);
    // Parking was entered before Coffee yet is listed after it, so the used names do not follow
    // the order of entry.
    EXPECT_EQ(names(drawer), QStringList({"Software", "Supplies", "Marketing", "Travel", "Meals", "Fuel", "Equipment",
                                          "Contractors", "Coffee", "Parking", "Other"}));
    // 1000 + 200 + 34.50 makes $1,234.50. A whole sum, such as Parking's $40, is shown without
    // cents.
    EXPECT_EQ(row(drawer, "Meals").value("caption"), "3 entries \u00B7 $1,234.50");
    EXPECT_EQ(row(drawer, "Parking").value("caption"), "1 entry \u00B7 $40") << "income is not counted";
    EXPECT_EQ(row(drawer, "Travel").value("caption"), "No entries yet");
    // Travel has no entry here and is not renamable. Later tests rename it once it holds entries.
    EXPECT_EQ(row(drawer, "Travel").value("renamable"), false);
    EXPECT_EQ(row(drawer, "Parking").value("renamable"), true);
    EXPECT_EQ(row(drawer, "Parking").value("renameText"), "Parking");
}

TEST_F(CategoriesDrawerModelTest, RenamingOntoAnExistingNameMergesAndMovesTheBudget) {
    expense("Garage", 40, "Parking", sydney(5));
    expense("Meter", 4, "Parking", sydney(6));
    ASSERT_TRUE(SettingsOperations(store()).setBudget(80, "Parking").ok());
    CategoriesDrawerModel drawer(services);
    // The field keeps the outer spaces as typed; the commit drops them, so the name meets the
    // built-in Travel and the two merge.
    drawer.setRenameText("Parking", " Travel ");
    EXPECT_EQ(row(drawer, "Parking").value("renameText"), " Travel ");
    drawer.commitRename("Parking");
    processEvents();
    EXPECT_FALSE(names(drawer).contains("Parking"));
    // 40 + 4 from Parking, now under Travel.
    EXPECT_EQ(row(drawer, "Travel").value("caption"), "2 entries \u00B7 $44");
    EXPECT_EQ(budget("Travel"), 80.0) << "Travel had no budget of its own";
    EXPECT_FALSE(budget("Parking").has_value());

    // A name of spaces changes nothing and the field shows the name again.
    drawer.setRenameText("Travel", "   ");
    drawer.commitRename("Travel");
    EXPECT_EQ(row(drawer, "Travel").value("renameText"), "Travel");
    EXPECT_EQ(countIn("Travel"), 2);
}

TEST_F(CategoriesDrawerModelTest, BudgetsReadTheTypedTextAndShowTheStoredOneNextTime) {
    expense("Lunch", 10, "meals", sydney(2));
    struct Case {
        const char* typed;
        std::optional<double> stored;
    };
    // The order of the cases matters because the store is shared between them: each amount is
    // followed by a text that means no budget, so 1200, 100 and 1500 must really be removed. The
    // grouping comma is accepted, and 99.999 is rounded to cents, giving 100.
    const Case cases[] = {{"1,200", 1200},       {"0", std::nullopt}, {"99.999", 100},
                          {"-50", std::nullopt}, {"1500", 1500},      {"", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new drawer per case, so no text typed in the case before is left in its fields.
        CategoriesDrawerModel drawer(services);
        drawer.setBudgetText("Meals", QString::fromUtf8(c.typed));
        drawer.commitBudget("Meals");
        EXPECT_EQ(budget("Meals"), c.stored);
        EXPECT_EQ(budget("meals"), c.stored) << "one budget for meals and Meals";
        EXPECT_EQ(row(drawer, "Meals").value("budgetText"), QString::fromUtf8(c.typed)) << "kept as typed";
    }
    ASSERT_TRUE(SettingsOperations(store()).setBudget(1200, "Meals").ok());
    CategoriesDrawerModel next(services);
    EXPECT_EQ(row(next, "Meals").value("budgetText"), "1200.00");
    // The lookup is exact, so this also shows that the used name "meals" has a row of its own
    // beside the built-in one, with the same budget.
    EXPECT_EQ(row(next, "meals").value("budgetText"), "1200.00");
}

// An unreadable budget deleted the stored one when the drawer closed.
TEST_F(CategoriesDrawerModelTest, AnUnreadableBudgetKeepsTheStoredOneAndMarksTheField) {
    ASSERT_TRUE(SettingsOperations(store()).setBudget(1200, "Travel").ok());
    // Letters, a currency sign, infinity and a leading space are each refused; a rename, by
    // contrast, puts up with outer spaces.
    for (const char* typed : {"abc", "$1,200", "inf", " 12"}) {
        SCOPED_TRACE(typed);
        CategoriesDrawerModel drawer(services);
        drawer.setBudgetText("Travel", QString::fromUtf8(typed));
        // The commit made on closing, where an unreadable text must not be taken for an empty one,
        // which would clear the budget.
        drawer.commitAll();
        EXPECT_EQ(budget("Travel"), 1200.0);
        EXPECT_EQ(row(drawer, "Travel").value("budgetProblem"), "Enter a number such as 1200");
        drawer.setBudgetText("Travel", "900");
        drawer.commitBudget("Travel");
        EXPECT_EQ(row(drawer, "Travel").value("budgetProblem"), "");
        // The readable 900 replaced the budget, so it is set back for the next text's check
        // against 1200.
        ASSERT_TRUE(SettingsOperations(store()).setBudget(1200, "Travel").ok());
    }
}

TEST_F(CategoriesDrawerModelTest, TheClosingCommitStoresBudgetsFirstThenRenamesInRowOrder) {
    expense("Flight", 300, "Travel", sydney(2));
    expense("A thing", 1, "Alpha", sydney(3));
    expense("B thing", 2, "Bravo", sydney(4));
    CategoriesDrawerModel drawer(services);
    drawer.setBudgetText("Travel", "250");
    drawer.setRenameText("Travel", "Trips");
    // The chain shows the order: Alpha joins Bravo first, then both entries move on to Charlie.
    // The other way round, Charlie would hold one entry and Bravo one.
    drawer.setRenameText("Alpha", "Bravo");
    drawer.setRenameText("Bravo", "Charlie");
    drawer.commitAll();
    processEvents();
    EXPECT_EQ(budget("Trips"), 250.0) << "stored under Travel first, then carried along";
    EXPECT_EQ(countIn("Trips"), 1);
    EXPECT_EQ(countIn("Charlie"), 2) << "A to B, then B to C";
    EXPECT_EQ(countIn("Alpha") + countIn("Bravo"), 0);
    EXPECT_TRUE(names(drawer).contains("Travel")) << "a built-in name stays listed";
    EXPECT_EQ(row(drawer, "Travel").value("caption"), "No entries yet");
}

TEST_F(CategoriesDrawerModelTest, EntriesTheClosedPeriodKeepsAreSaid) {
    // One entry on each side of the close date. The October one goes in while its period is still
    // open.
    expense("Old garage", 40, "Parking", sydneyDay(2025, 10, 5));
    expense("New garage", 20, "Parking", sydney(5));
    closeThrough(sydneyDay(2025, 11, 30));
    CategoriesDrawerModel drawer(services);
    drawer.setRenameText("Parking", "Car");
    drawer.commitRename("Parking");
    processEvents();
    // The rename goes ahead for the December entry and leaves the October one, so both names stay
    // in use and the note says why.
    EXPECT_EQ(drawer.note(), "Entries dated on or before 30 Nov 2025 keep the old name.");
    EXPECT_EQ(countIn("Parking"), 1);
    EXPECT_EQ(countIn("Car"), 1);
    EXPECT_TRUE(names(drawer).contains("Parking"));
}

}  // namespace
}  // namespace vorstel::testing
