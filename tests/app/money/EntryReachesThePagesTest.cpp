// An entry saved in the new-entry form reaches the pages that list entries, with no other push
// than the store's own change notices: the overview's recent list and the transactions page.
#include "app/AppFixture.h"

#include "money/AddTransactionPanelModel.h"
#include "money/TransactionsPageModel.h"
#include "shell/OverviewModel.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"

namespace vorstel::testing {
namespace {

class EntryReachesThePages : public AppFixture {
protected:
    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
};

QStringList column(RowListModel* list, const char* role) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->value(i, role).toString();
    return out;
}

TEST_F(EntryReachesThePages, ASavedEntryShowsOnTheOverviewAndTheTransactionsPage) {
    OverviewModel overview(bridge, session->learningMemory(), "en_AU");
    TransactionsPageModel page(services);
    ASSERT_EQ(page.resultCount(), 0);

    AddTransactionPanelModel form(services, std::nullopt, TransactionType::expense, true);
    form.setTitle(QStringLiteral("Morning Coffee"));
    form.setAmount(QStringLiteral("4.50"));
    const QStringList categories = form.categoryOptions();
    ASSERT_GT(categories.size(), 1);
    form.setCategory(categories.at(1));  // the first real category after the empty entry
    ASSERT_TRUE(form.valid());
    ASSERT_EQ(form.save(false), AddTransactionPanelModel::SaveOutcome::closed);
    processEvents();

    EXPECT_EQ(column(overview.recent(), "title"), QStringList({"Morning Coffee"}));
    EXPECT_EQ(column(overview.recent(), "amount"), QStringList({"-$4.50"}));
    EXPECT_EQ(page.resultCount(), 1);
    EXPECT_EQ(page.caption(), QStringLiteral("1 result"));
    EXPECT_EQ(column(page.pageRowList(), "amount"), QStringList({"-$4.50"}));
    page.setSearch(QStringLiteral("coffee"));
    EXPECT_EQ(page.resultCount(), 1);
}

}  // namespace
}  // namespace vorstel::testing
