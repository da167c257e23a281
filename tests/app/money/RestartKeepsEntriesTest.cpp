// Entries made in the desktop form are still there after the application ends and starts again:
// the books go through the real save pipeline (the leaving save of the window's lifecycle, the
// books file on disk) and are read back by a new session over the same folders.
#include "../AppFixture.h"

#include "money/AddTransactionPanelModel.h"
#include "shell/SceneLifecycle.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"

#include <QTemporaryDir>

#include <algorithm>

namespace vorstel::testing {
namespace {

class RestartKeepsEntries : public ::testing::Test {
protected:
    DesktopSession::Options options() const { return onDiskOptions(folder.path().toStdString(), clock); }

    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
};

const Transaction* titled(const std::vector<Transaction>& list, const std::string& title) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const Transaction& t) { return t.title == title; });
    return found == list.end() ? nullptr : &*found;
}

TEST_F(RestartKeepsEntries, AnEntrySavedInTheFormIsThereAfterARestart) {
    ASSERT_TRUE(folder.isValid());
    {
        DesktopSession session(options());
        StoreBridge bridge(session.store());
        ScreenServices services(bridge, session);
        AddTransactionPanelModel form(services, std::nullopt, TransactionType::expense, false);
        form.setTitle(QStringLiteral("Printer paper"));
        form.setAmount(QStringLiteral("1,250.5"));
        form.setGst(QStringLiteral("Includes GST"));
        form.setCategory(QStringLiteral("+ New category"));
        form.setNewCategory(QStringLiteral("  Stationery "));
        ASSERT_EQ(form.save(false), AddTransactionPanelModel::SaveOutcome::closed) << form.saveError().toStdString();

        // What the window does on every way out.
        SceneLifecycle lifecycle([&session] { session.store().saveDataNow(); }, [&session] { session.saveSoon(); });
        lifecycle.leaving();
    }

    DesktopSession again(options());
    // Held here: the pointer found points into this copy of the list.
    const std::vector<Transaction> stored = again.store().transactions();
    const Transaction* paper = titled(stored, "Printer paper");
    ASSERT_NE(paper, nullptr);
    EXPECT_NEAR(paper->amount, 1250.5, 1e-9);
    EXPECT_EQ(paper->category, "Stationery");
    ASSERT_TRUE(paper->taxAmount.has_value());
    EXPECT_NEAR(*paper->taxAmount, 113.68, 1e-9);  // 1250.50 − 1250.50 ÷ 1.1, to the cent
    EXPECT_EQ(paper->source, TransactionSource::manual);
    EXPECT_EQ(paper->currencyCode, again.store().currencyCode());
    EXPECT_TRUE(paper->journalEntryId.has_value());
    EXPECT_FALSE(again.store().persistenceError().has_value());
}

}  // namespace
}  // namespace vorstel::testing
