// An entry the books file marks as stored while no ledger key was available, in the real window:
// the banner gives its number and total and asks whether the person recorded it; the answer links it
// into the chain or makes the books read-only.
#include "DesktopAppFixture.h"

#include "ledger/AccountingDatabase.h"
#include "ledger/SqliteConnection.h"
#include "shell/ShellModel.h"
#include "store/AccountingStore.h"

#include <filesystem>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class KeylessEntriesWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<bool> {
protected:
    fs::path booksFile() const { return paths().applicationSupport / std::string(AccountingDatabase::kFileName); }

    // Three expenses recorded in the window, then, behind the application's back, a 500.00 rent
    // entry with the mark the books give an entry stored while no key was available.
    void writeBooksWithAMarkedEntry() {
        start();
        startLocally();
        for (int i = 0; i < 3; ++i) addExpense("Paper", 10 + i);
        ASSERT_NO_FATAL_FAILURE(quitWithKeys());
        auto db = SqliteConnection::openFile(booksFile());
        ASSERT_TRUE(db);
        const std::string id = Uuid::random().text();
        const auto line = [&](const char* account, const char* name, const char* direction) {
            return "INSERT INTO journal_lines VALUES ('" + Uuid::random().text() + "', '" + id + "', '" + account +
                   "', '" + name + "', '" + direction + "', 50000); ";
        };
        db->execute(
            "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, totalDebitsCents, "
            "totalCreditsCents, isBalanced, createdAt, reversesEntryId, isReversal) VALUES ('" +
            id +
            "', NULL, NULL, '2025-12-01 09:30:00.000', 'Rent', 50000, 50000, 1, '2025-12-01 09:30:00.000', NULL, 0); " +
            line("6010", "Rent", "debit") + line("1010", "Cash & Bank", "credit") +
            "INSERT INTO journal_keyless_appends (entryId) VALUES ('" + id + "')");
    }

    std::string bannerText() {
        QQuickItem* text = item("bannerText");
        return text && shown("shellBanner") ? text->property("text").toString().toStdString() : std::string();
    }
    std::int64_t linked() {
        return app->session()->store().database().chainHead().value().value_or(LedgerIntegrity::ChainHead{}).count;
    }
};

TEST_P(KeylessEntriesWindowTest, TheBannerAsksAndTheAnswerLinksTheEntryOrMakesTheBooksReadOnly) {
    const bool recorded = GetParam();
    // The chain needs a ledger key: kept in a file beside the books.
    struct FileKeys {
        FileKeys() { qputenv("VORSTEL_SECRET_STORE", "file"); }
        ~FileKeys() { qunsetenv("VORSTEL_SECRET_STORE"); }
    } fileKeys;
    ASSERT_NO_FATAL_FAILURE(writeBooksWithAMarkedEntry());

    start();
    ASSERT_TRUE(waitUntil([this] { return shown("sidebar"); })) << logText();
    ASSERT_TRUE(waitUntil([this] { return shown("bannerConfirm") && shown("bannerDisown"); })) << bannerText();
    EXPECT_EQ(bannerText(),
              "1 entry totalling $500.00 was recorded while this computer's ledger key was unavailable. It is not "
              "protected against changes until you confirm you recorded it.");
    EXPECT_EQ(linked(), 3) << "the mark alone links nothing";
    EXPECT_EQ(item("shellBanner")->property("confirmTitle").toString(), "I recorded it") << "one entry";
    if (recorded)
        for (const WindowSize size : {WindowSize{1180, 700}, WindowSize{1360, 820}}) {
            window->resize(size.width, size.height);
            platformShot(QStringLiteral("keyless-entries-question-%1").arg(QString::fromStdString(sizeName(size))));
        }

    click(recorded ? "bannerConfirm" : "bannerDisown");
    const std::string integrity(ShellModel::kIntegrityBanner);
    if (recorded) {
        ASSERT_TRUE(waitUntil([this] { return !shown("shellBanner"); })) << bannerText();
        EXPECT_EQ(linked(), 4);
    } else {
        ASSERT_TRUE(waitUntil([&] { return bannerText() == integrity; })) << bannerText();
        EXPECT_FALSE(shown("bannerConfirm"));
        EXPECT_EQ(linked(), 3);
        EXPECT_TRUE(app->session()->store().readOnlyReason());
    }
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    // Either answer holds at the next start: linked for good, or read-only again without asking.
    if (recorded) {
        EXPECT_FALSE(waitUntil([this] { return shown("shellBanner"); }, 1000)) << bannerText();
    } else {
        EXPECT_TRUE(waitUntil([&] { return bannerText() == integrity; })) << bannerText();
        EXPECT_FALSE(shown("bannerConfirm"));
        EXPECT_EQ(linked(), 3);
    }
    ASSERT_NO_FATAL_FAILURE(quitWithKeys());
}

INSTANTIATE_TEST_SUITE_P(Answers, KeylessEntriesWindowTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Recorded" : "NotRecorded"); });

}  // namespace
}  // namespace vorstel::testing
