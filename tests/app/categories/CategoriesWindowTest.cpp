// The money categories in the real window (offscreen, and in the Xvfb run with Qt's default render
// loop), as a new owner uses them: opened from the business hub's "Categories" row on the compact
// view's Profile tab, a budget set from a row's menu with the keyboard, a category renamed,
// everything still there after a restart; Escape closing a sheet and giving the keys back; and the
// screen with two budgets at the compact view's smallest and first sizes, with screenshots.
#include "app/QuickItems.h"
#include "app/ScreenSteps.h"

#include "figures/PeriodFigures.h"
#include "store/settings/SettingsOperations.h"

#include <QFont>

namespace vorstel::testing {
namespace {

class CategoriesWindowTest : public ScreenStepsFixture {
protected:
    AccountingStore& books() { return app->session()->store(); }
    void spend(const char* title, double amount, const char* category) {
        record(title, amount, TransactionType::expense, category);
    }
    void openCategories(std::optional<WindowSize> size = std::nullopt) {
        ASSERT_NO_FATAL_FAILURE(openBusinessHub(size));
        tap("hubRow_Categories");
        waitFor("moneyCategoriesPage");
    }
    // Opens a row's menu and picks an item.
    void choose(const char* row, const char* item) {
        tap(QStringLiteral("categoryMenu_") + QString::fromLatin1(row));
        tap(QStringLiteral("categoryMenu_") + QString::fromLatin1(item));
    }
    QString rowText(const char* row, const char* part) {
        QQuickItem* found = anywhere(QStringLiteral("categoryRow_") + QString::fromLatin1(row));
        QQuickItem* inner = found ? findQuickItem(found, QString::fromLatin1(part)) : nullptr;
        return inner ? inner->property("text").toString() : QString();
    }
};

TEST_F(CategoriesWindowTest, SetABudgetRenameACategoryAndFindBothAfterARestart) {
    start();
    startLocally();
    spend("Shell", 180.40, "Fuel");
    openCategories();
    EXPECT_EQ(text("categoriesTitle"), "Money categories");
    EXPECT_EQ(anywhere("moneyOutHeader")->property("text").toString(), "MONEY OUT (1)");
    EXPECT_EQ(rowText("Fuel", "categoryFigure"), "") << "no budget yet";

    // "Set budget": the keys start in the field, Return saves.
    choose("Fuel", "Set budget");
    waitFor("budgetField");
    EXPECT_EQ(anywhere("budgetSheetTitle")->property("text").toString(), "Monthly budget for Fuel");
    EXPECT_EQ(anywhere("budgetSpent")->property("text").toString(), "Spent this month: $180");
    EXPECT_EQ(focusedName(), "budgetField");
    EXPECT_EQ(anywhere("budgetField")->property("font").value<QFont>().pixelSize(), 44)
        << "the large amount entry, with its sign before it";
    EXPECT_NE(findQuickItem(anywhere("budgetAmount"), QStringLiteral("currencySign")), nullptr);
    EXPECT_FALSE(anywhere("budgetSheetRight")->isEnabled());
    type("1,200");
    EXPECT_FALSE(anywhere("budgetSheetRight")->isEnabled()) << "a grouping comma is no budget";
    key(Qt::Key_A, Qt::ControlModifier);
    type("200.5");
    EXPECT_TRUE(anywhere("budgetSheetRight")->isEnabled());
    key(Qt::Key_Return);
    waitGone("budgetField");
    EXPECT_EQ(PeriodFigures(books()).budgetFor("Fuel"), 200.5);
    ASSERT_TRUE(waitUntil([this] { return rowText("Fuel", "categoryFigure") == "$180 / $201"; }))
        << rowText("Fuel", "categoryFigure").toStdString();
    EXPECT_EQ(focusedName(), "categoryMenu_Fuel") << "the keys go back to the row";

    // Rename: Fuel becomes Petrol, its entry and its budget with it.
    choose("Fuel", "Rename");
    waitFor("categoryNameField");
    EXPECT_EQ(anywhere("categoryNameField")->property("text").toString(), "Fuel");
    key(Qt::Key_A, Qt::ControlModifier);
    type("petrol");
    key(Qt::Key_Return);
    waitGone("categoryNameField");
    waitFor("categoryRow_Petrol");
    EXPECT_EQ(rowText("Petrol", "categoryFigure"), "$180 / $201");
    for (const Transaction& t : books().transactions()) EXPECT_EQ(t.category, "Petrol") << t.title;

    tap("categoriesDone");
    waitFor("businessHubPage");

    ASSERT_NO_FATAL_FAILURE(quitAndStartAgainFromTheMainWindow());
    openCategories();
    waitFor("categoryRow_Petrol");
    EXPECT_EQ(anywhere("categoryRow_Fuel"), nullptr);
    EXPECT_EQ(rowText("Petrol", "categoryFigure"), "$180 / $201");
    // Reopened, the budget keeps its cents.
    choose("Petrol", "Edit budget");
    waitFor("budgetField");
    EXPECT_EQ(anywhere("budgetField")->property("text").toString(), "200.50");
    EXPECT_EQ(anywhere("budgetSheetLeft")->property("text").toString(), "Remove");
}

TEST_F(CategoriesWindowTest, EscapeClosesTheSheetOnlyAndTheAddButtonsWorkFromTheKeyboard) {
    start();
    startLocally();
    openCategories();
    anywhere("addMoneyOut")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    waitFor("categoryNameField");
    EXPECT_EQ(anywhere("categorySheetTitle")->property("text").toString(), "New Money Out category");
    type("   ");
    EXPECT_FALSE(anywhere("categorySheetRight")->isEnabled());
    key(Qt::Key_Return);
    EXPECT_NE(anywhere("categoryNameField"), nullptr) << "a name of spaces adds nothing";
    key(Qt::Key_Escape);
    waitGone("categoryNameField");
    EXPECT_NE(anywhere("moneyCategoriesPage"), nullptr) << "Escape closed the sheet, not the screen";
    EXPECT_EQ(focusedName(), "addMoneyOut");

    key(Qt::Key_Return);
    waitFor("categoryNameField");
    type("coffee beans");
    key(Qt::Key_Return);
    waitFor("categoryRow_Coffee Beans");

    // From "Done", Tab reaches the rows' menus and the add buttons, each with its ring.
    anywhere("categoriesDone")->forceActiveFocus(Qt::TabFocusReason);
    const QStringList stops = tabWalk(6);
    for (const char* name : {"categoryMenu_Sales", "addMoneyIn", "categoryMenu_Coffee Beans", "addMoneyOut"})
        EXPECT_TRUE(stops.contains(QString::fromLatin1(name))) << name << " in " << stops.join(", ").toStdString();

    // A row's menu worked with the keys alone: the sheet its item opened gives the keys back to the
    // row's button, ring and all, once Escape closes it.
    anywhere("categoryMenu_Coffee Beans")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    waitFor("categoryMenu_Set budget");
    settle();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    waitFor("budgetField");
    EXPECT_EQ(anywhere("budgetSheetTitle")->property("text").toString(), "Monthly budget for Coffee Beans");
    key(Qt::Key_Escape);
    waitGone("budgetField");
    EXPECT_EQ(focusedName(), "categoryMenu_Coffee Beans");
    EXPECT_TRUE(ringOnFocus());
}

class CategoriesLayoutWindowTest : public CategoriesWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(CategoriesLayoutWindowTest, TheScreenWithTwoBudgetsFitsTheWindow) {
    start();
    startLocally();
    const QString size = QString::fromStdString(sizeName(GetParam()));
    spend("Shell", 180.40, "Fuel");
    spend("Landlord", 250, "Rent");
    spend("Cafe", 42, "Meals");
    ASSERT_TRUE(SettingsOperations(books()).setBudget(200, "Fuel"));
    ASSERT_TRUE(SettingsOperations(books()).setBudget(200, "Rent"));
    openCategories(GetParam());
    waitFor("categoryRow_Rent");
    EXPECT_EQ(rowText("Rent", "categoryFigure"), "$250 / $200");
    const QRectF bounds(0, 0, window->width(), window->height());
    expectTextsWhole(anywhere("moneyCategoriesPage"), QRectF(bounds.left(), -1e9, bounds.width(), 2e9), "categories");
    platformShot("I-categories-" + size);
    choose("Fuel", "Edit budget");
    waitFor("budgetField");
    platformShot("I-categories-budget-" + size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CategoriesLayoutWindowTest, ::testing::Values(kCompactSmallest, kCompactFirst),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
