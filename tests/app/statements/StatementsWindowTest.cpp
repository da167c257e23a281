// The financial statements in the real window (offscreen, and in the Xvfb run with Qt's default
// render loop), opened as a new owner opens them: from the business hub's "Financials" row on the
// compact view's Profile tab. The statement and period pills, "Accounting GL Mode", the keyboard's
// walk with its ring, "Done", and the profit and loss at the compact view's smallest and first
// sizes, with screenshots.
#include "app/ScreenSteps.h"

namespace vorstel::testing {
namespace {

class StatementsWindowTest : public ScreenStepsFixture {
protected:
    AccountingStore& books() { return app->session()->store(); }
    void openStatements(std::optional<WindowSize> size = std::nullopt) {
        ASSERT_NO_FATAL_FAILURE(openBusinessHub(size));
        tap("hubRow_Financials");
        waitFor("financialStatementsPage");
    }
    // The shown lines of the card as "label=amount".
    QStringList cardRows() {
        QStringList rows;
        for (QQuickItem* label : visibleNamed("statementLabel")) {
            QQuickItem* line = label->parentItem()->parentItem();
            QQuickItem* amount = findQuickItem(line, "statementAmount");
            rows << label->property("text").toString() + "=" + (amount ? amount->property("text").toString() : "");
        }
        return rows;
    }
};

TEST_F(StatementsWindowTest, OpenFromTheHubChooseStatementsAndWordingThenDoneGoesBack) {
    start();
    startLocally();
    record("Latte sales", 300, TransactionType::income, "Sales");
    record("Beans", 120, TransactionType::expense, "Coffee Beans");
    record("Shop rent", 100, TransactionType::expense, "Rent");
    openStatements();

    EXPECT_EQ(text("statementsTitle"), "Financial Statements");
    EXPECT_EQ(cardRows(), QStringList({"Sales Revenue=$300", "Total Money In=$300", "Product / Ingredient Costs=-$120",
                                       "Gross Profit (60%)=$180", "Rent=-$100", "Total Running Expenses=-$100"}));
    EXPECT_EQ(anywhere("statementHeadline")->property("text").toString(), "$80");
    EXPECT_NE(anywhere("statementPeriodPicker"), nullptr);

    // The balance sheet hides the periods; the badge says the journal balances.
    tap("pill_Balance Sheet");
    waitGone("statementPeriodPicker");
    EXPECT_NE(anywhere("balancedBadge"), nullptr);
    tap("accountingModeToggle");
    ASSERT_TRUE(waitUntil([this] { return findQuickItemByText(anywhere("statementCard"), "ASSETS (1000s)"); }));

    // Cash flow: the period pills are back, with the wording kept.
    tap("pill_Cash Flow");
    waitFor("statementPeriodPicker");
    EXPECT_NE(findQuickItemByText(anywhere("statementCard"), "STATEMENT OF CASH FLOWS"), nullptr);
    tap("pill_Day");
    EXPECT_EQ(cardRows().last(), "Net Cash Flow=$80");

    tap("statementsDone");
    waitFor("businessHubPage");
    EXPECT_EQ(anywhere("financialStatementsPage"), nullptr);

    // Opened again, it starts on the profit and loss, this month, in plain wording.
    tap("hubRow_Financials");
    waitFor("financialStatementsPage");
    EXPECT_NE(findQuickItemByText(anywhere("statementCard"), "WHAT YOU EARNED & SPENT"), nullptr);
    // Escape leaves it as "Done" does.
    key(Qt::Key_Escape);
    waitFor("businessHubPage");
}

TEST_F(StatementsWindowTest, TheKeyboardReachesEveryPillAndTheToggleWithItsRing) {
    start();
    startLocally();
    openStatements();
    anywhere("statementsDone")->forceActiveFocus(Qt::TabFocusReason);
    settle(100);
    const QStringList stops = tabWalk(10);
    for (const char* name :
         {"pill_P&L", "pill_Balance Sheet", "pill_Cash Flow", "pill_Day", "pill_Year", "accountingModeToggle"})
        EXPECT_TRUE(stops.contains(QString::fromLatin1(name))) << name << " in " << stops.join(", ").toStdString();
    // Space on a focused pill chooses it.
    anywhere("pill_Balance Sheet")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    waitGone("statementPeriodPicker");
    // Return on "Done" pops the page.
    anywhere("statementsDone")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    waitFor("businessHubPage");
}

class StatementsLayoutWindowTest : public StatementsWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(StatementsLayoutWindowTest, TheProfitAndLossFitsTheWindow) {
    start();
    startLocally();
    const QString size = QString::fromStdString(sizeName(GetParam()));
    record("Latte sales", 4200, TransactionType::income, "Sales");
    record("Catering", 850, TransactionType::income, "Catering");
    record("Beans", 1240.50, TransactionType::expense, "Coffee Beans");
    record("Shop rent", 1800, TransactionType::expense, "Rent");
    record("Power", 312.40, TransactionType::expense, "Utilities");
    record("Ads", 150, TransactionType::expense, "Marketing");
    openStatements(GetParam());
    const QRectF bounds(0, 0, window->width(), window->height());
    expectTextsWhole(anywhere("financialStatementsPage"), QRectF(bounds.left(), -1e9, bounds.width(), 2e9),
                     "statements");
    platformShot("I-statements-pl-" + size);
    tap("pill_Balance Sheet");
    waitGone("statementPeriodPicker");
    expectTextsWhole(anywhere("financialStatementsPage"), QRectF(bounds.left(), -1e9, bounds.width(), 2e9),
                     "balance sheet");
    platformShot("I-statements-balance-" + size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StatementsLayoutWindowTest, ::testing::Values(kCompactSmallest, kCompactFirst),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
