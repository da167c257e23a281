// The window while the books are read again after "Start locally" (as after a switch of business):
// the read runs off the window's thread, which keeps handling its events; the banner says the books
// are being opened and a change tried meanwhile is refused with that reason, nothing typed lost;
// once the read is done the banner goes and the same change is recorded.
#include "DesktopAppFixture.h"

#include "money/AddTransactionPanelModel.h"
#include "shell/ShellModel.h"
#include "store/AccountingStore.h"

#include "support/HeldBooksRead.h"

#include <QTimer>

namespace vorstel::testing {
namespace {

class BooksReadAgainWindowTest : public DesktopAppFixture {
protected:
    ~BooksReadAgainWindowTest() override {
        held.letGo();
        stop();
    }
    QString bannerText() const {
        QQuickItem* text = item("bannerText");
        return text && shown("shellBanner") ? text->property("text").toString() : QString();
    }
    HeldBooksRead held;
};

TEST_F(BooksReadAgainWindowTest, StartingLocallyReadsTheBooksOffTheWindowsThread) {
    chain = &held;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([this] { return shown("startLocallyButton"); })) << logText();
    held.arm();

    ASSERT_TRUE(clickWithoutWaiting("startLocallyButton", [this] { held.letGo(); }))
        << "the click waited for the books to be read";

    ASSERT_TRUE(waitUntil([this] { return held.holding(); })) << logText();
    ASSERT_TRUE(waitUntil([this] { return shown("sidebar"); })) << logText();
    AccountingStore& store = app->session()->store();
    app->session()->settings().setBool(OnboardingModel::kFirstRunPendingKey, false);
    ASSERT_TRUE(waitUntil([this] { return anywhere("firstRunSheet") == nullptr; })) << logText();

    // The window's own timers keep running while the read is held.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    EXPECT_TRUE(waitUntil([&ticks] { return ticks >= 10; })) << "the window's thread is held";
    EXPECT_TRUE(store.isOpeningBooks());
    EXPECT_TRUE(held.holding());
    ASSERT_TRUE(waitUntil([this] { return !bannerText().isEmpty(); })) << logText();
    EXPECT_EQ(bannerText(), QString::fromUtf8(ShellModel::kOpeningBanner.data()));

    // A change tried meanwhile is refused with the reason, and the form keeps what was typed.
    app->root().shell()->setAddingTx(true);
    ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
    auto* form = item("moneyOutPanel")->property("form").value<AddTransactionPanelModel*>();
    ASSERT_NE(form, nullptr);
    form->setTitle("Desk lamp");
    form->setAmount("89");
    form->setCategory(form->categoryOptions().at(1));
    settle();
    click("saveButton");
    ASSERT_TRUE(waitUntil([form] { return !form->saveError().isEmpty(); })) << logText();
    EXPECT_EQ(form->saveError().toStdString(), AccountingStore::kOpeningReason);
    EXPECT_TRUE(store.transactions().empty());
    EXPECT_EQ(form->title(), QStringLiteral("Desk lamp"));
    platformShot("books-read-again");

    held.letGo();
    ASSERT_TRUE(waitUntil([&store] { return !store.isOpeningBooks(); })) << logText();
    const QString opening = QString::fromUtf8(ShellModel::kOpeningBanner.data());
    ASSERT_TRUE(waitUntil([&] { return bannerText() != opening; })) << bannerText().toStdString();
    EXPECT_FALSE(store.readOnlyReason());
    click("saveButton");
    ASSERT_TRUE(waitUntil([this] { return !app->root().shell()->addingTx(); })) << logText();
    ASSERT_EQ(store.transactions().size(), 1u);
    EXPECT_EQ(store.transactions().front().title, "Desk lamp");
}

}  // namespace
}  // namespace vorstel::testing
