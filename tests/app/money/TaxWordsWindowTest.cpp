// A book switched to the United Kingdom or the United States in Settings calls its tax by its own
// name on every form and list that shows it: the Transactions list's column and an entry's drawer,
// the money-out panel and its choices, a bill's form and drawer, and in the Compact View the
// form sheet and an entry's detail. None of them says "GST".
#include "app/activity/ActivitySteps.h"
#include "app/compact/CompactWindowFixture.h"

#include "store/bills/BillOperations.h"

namespace vorstel::testing {
namespace {

struct BookCountry {
    const char* country;
    const char* taxName;   // as a label: "VAT", "Sales Tax"
    const char* includes;  // the choice of an amount with its tax in it
    const char* currency;  // the code the book's money is kept in
};

class TaxWordsWindowTest : public ActivitySteps<CompactWindowFixture>,
                           public ::testing::WithParamInterface<BookCountry> {
protected:
    // Every visible text of the driven window and its popups that says "GST".
    QStringList gstWords() const {
        QQuickItem* content = window->contentItem();
        return visibleTextsHolding(QStringLiteral("GST"), content->parentItem() ? content->parentItem() : content);
    }
    void switchCountry(const char* country) {
        click("settingsRow");
        ASSERT_TRUE(waitUntil([this] { return shown("rowCountry"); }));
        settle();
        click("rowCountry");
        const QString option = QStringLiteral("country ") + QString::fromLatin1(country);
        ASSERT_TRUE(waitUntil([&] { return shown(option); }));
        settle();
        click(option);
        ASSERT_TRUE(waitUntil([this] { return store().currencyCode() == GetParam().currency; }));
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return item("settingsDrawer") == nullptr; }));
        settle();
    }
    // Picks the choice of an amount with its tax in it; the box then shows it in the book's words.
    void pickIncludes(const QString& option, const BookCountry& book) {
        clickAnywhere(option);
        ASSERT_TRUE(waitUntil([&] { return anywhere(option) == nullptr; }));
        EXPECT_EQ(anywhere("gstSelect")->property("selection").toString(), QString::fromLatin1(book.includes));
        settle();
    }
    // An expense of 120 with 20 of tax in it, and a posted bill, both in the book's money.
    void addTaxedRecords() {
        Transaction t;
        t.id = Uuid::random();
        t.title = "Office chair";
        t.amount = 120;
        t.type = TransactionType::expense;
        t.category = "Equipment";
        t.date = app->session()->clock().now();
        t.taxAmount = 20;
        t.taxRate = 0.2;
        t.taxInclusive = true;
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
        const Date now = app->session()->clock().now();
        Bill bill("B-7", "Acme Ltd", store().calendar().addingDays(now, -3), store().calendar().addingDays(now, 11),
                  {BillLine("Printer paper", 10, 45.5, 0, "Supplies")});
        ASSERT_TRUE(BillOperations(store()).saveBillDraft(bill).ok());
        ASSERT_TRUE(BillOperations(store()).postBill(bill.id).ok());
        settle();
    }
};

TEST_P(TaxWordsWindowTest, EveryFormAndListCallsTheTaxByTheBooksOwnName) {
    const BookCountry& book = GetParam();
    const QString taxName = QString::fromLatin1(book.taxName);
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    startLocally();
    ASSERT_NO_FATAL_FAILURE(switchCountry(book.country));
    ASSERT_NO_FATAL_FAILURE(addTaxedRecords());

    // The Transactions list's column and the entry's drawer.
    click("sidebarRow_Transactions");
    ASSERT_TRUE(waitUntil([this] { return shown("gstHeader"); }));
    settle();
    EXPECT_EQ(text("gstHeader"), taxName);
    EXPECT_EQ(gstWords(), QStringList{}) << "transactions";
    click("transactionRow");
    ASSERT_TRUE(waitUntil([this] { return shown("gstRow"); }));
    settle();
    EXPECT_EQ(item("gstRow")->property("label").toString(), taxName);
    EXPECT_TRUE(item("gstRow")->property("value").toString().startsWith(QString::fromLatin1(book.includes)))
        << item("gstRow")->property("value").toString().toStdString();
    EXPECT_EQ(gstWords(), QStringList{}) << "the entry's drawer";
    platformShot(QStringLiteral("T-tax-words-drawer-") + taxName);

    // The money-out panel, its tax choices open.
    click("newButton");
    ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
    settle();
    EXPECT_EQ(gstWords(), QStringList{}) << "money out";
    click("gstSelect");
    const QString includes = QStringLiteral("option ") + QString::fromLatin1(book.includes);
    ASSERT_TRUE(waitUntil([&] { return anywhere(includes) != nullptr; }));
    settle();
    EXPECT_EQ(gstWords(), QStringList{}) << "the tax choices";
    platformShot(QStringLiteral("T-tax-words-money-out-") + taxName);
    ASSERT_NO_FATAL_FAILURE(pickIncludes(includes, book));
    // Cancelling an edited entry asks first.
    click("cancelButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("discardDialogPrimary") != nullptr || !shown("moneyOutPanel"); }));
    if (anywhere("discardDialogPrimary")) clickAnywhere("discardDialogPrimary");
    ASSERT_TRUE(waitUntil([this] { return !shown("moneyOutPanel"); }));

    // A bill's drawer and the new bill's form.
    click("sidebarRow_Bills");
    ASSERT_TRUE(waitUntil([this] { return shown("billRow"); }));
    settle();
    click("billRow");
    ASSERT_TRUE(waitUntil([this] { return shown("billDetailTitle"); })) << logText();
    settle();
    EXPECT_EQ(gstWords(), QStringList{}) << "the bill's drawer";
    click("billDetailClose");
    ASSERT_TRUE(waitUntil([this] { return !shown("billDetailTitle"); }));
    click("newBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
    settle();
    EXPECT_EQ(gstWords(), QStringList{}) << "the bill form";
    key(Qt::Key_Escape);

    // The Compact View: the form sheet with its choices, and the entry's detail.
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    click("tab_Activity");
    settle();
    click("activityAdd");
    clickAnywhere("addMoney_type");
    ASSERT_TRUE(waitUntil([this] { return anywhere("newTransactionSheet") != nullptr; }));
    settle();
    EXPECT_EQ(gstWords(), QStringList{}) << "the form sheet";
    clickAnywhere("gstSelect");
    ASSERT_TRUE(waitUntil([&] { return anywhere(includes) != nullptr; }));
    settle();
    EXPECT_EQ(gstWords(), QStringList{}) << "the form sheet's choices";
    ASSERT_NO_FATAL_FAILURE(pickIncludes(includes, book));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("newTransactionSheet") == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(openRow("Office chair"));
    ASSERT_NE(anywhere("detailGst"), nullptr);
    EXPECT_EQ(anywhere("detailGst")->property("title").toString(), taxName);
    EXPECT_EQ(gstWords(), QStringList{}) << "the entry's detail";
    platformShot(QStringLiteral("T-tax-words-compact-detail-") + taxName);
}

INSTANTIATE_TEST_SUITE_P(BooksKeptElsewhere, TaxWordsWindowTest,
                         ::testing::Values(BookCountry{"United Kingdom", "VAT", "Includes VAT", "GBP"},
                                           BookCountry{"United States", "Sales Tax", "Includes sales tax", "USD"}),
                         [](const ::testing::TestParamInfo<BookCountry>& info) {
                             return std::string(info.param.currency);
                         });

}  // namespace
}  // namespace vorstel::testing
