/*
 * Checks that saving or deleting a saved report through SettingsOperations changes three places
 * alike: the store's current business, the stored row and the account service's signed-in
 * business. Each test starts from a store whose first writes are finished, makes its calls, then
 * compares lists of report names, where order counts. Finishing saves also uses up the pending
 * write, so tests look at hasPendingSave before they read the stored row.
 */
#include "StoreFixture.h"
#include "store/settings/SettingsOperations.h"

#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

class StoreSavedReportsTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        finishSaves();
        Business signedIn = store->currentBusiness();
        signedIn.name = "Signed-in copy";  // the account service's copy keeps its own fields
        accounts.business = signedIn;
    }

    static SavedReport report(std::string name, std::string kind = "Profit & Loss") {
        SavedReport r;
        r.name = std::move(name);
        r.kind = std::move(kind);
        return r;
    }
    static std::vector<std::string> names(const std::vector<SavedReport>& reports) {
        std::vector<std::string> out;
        for (const auto& r : reports) out.push_back(r.name);
        return out;
    }
    // Finishes the waiting saves before reading, so a name missing from the result was really not
    // written. A missing row and a row without reports both come back as an empty list.
    std::vector<std::string> storedNames() {
        finishSaves();
        const auto snapshot = storedSnapshot();
        if (!snapshot || !snapshot->currentBusiness) return {};
        return names(snapshot->currentBusiness->savedReports);
    }

    std::unique_ptr<AccountingStore> store;
};

TEST_F(StoreSavedReportsTest, ASameNameInAnyCaseReplacesTheOldAndGoesToTheEnd) {
    for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(SettingsOperations(*store).saveReport(report(name)));
    // Matches "B" when case is ignored, so A, B, C becomes A, C, b. The kind and comparison differ
    // too, so a replacement that merely renamed the old report would fail the equality check
    // below.
    SavedReport lower = report("b", "Balance Sheet");
    lower.compare = ReportCompare::previousYear;
    ASSERT_TRUE(SettingsOperations(*store).saveReport(lower));

    const auto& saved = store->currentBusiness().savedReports;
    EXPECT_EQ(names(saved), (std::vector<std::string>{"A", "C", "b"}));
    EXPECT_EQ(saved.back(), lower) << "it takes the new report's id and settings";
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"A", "C", "b"}));

    ASSERT_TRUE(accounts.business);
    EXPECT_EQ(accounts.business->savedReports, saved);
    EXPECT_EQ(accounts.business->name, "Signed-in copy") << "only the list is replaced";

    // The name is taken as given: a space makes it another name.
    ASSERT_TRUE(SettingsOperations(*store).saveReport(report(" A")));
    EXPECT_EQ(names(store->currentBusiness().savedReports), (std::vector<std::string>{"A", "C", "b", " A"}));
}

TEST_F(StoreSavedReportsTest, DeletingRemovesByIdAndAnUnknownIdStillMirrorsAndSaves) {
    const SavedReport first = report("Monthly P&L");
    ASSERT_TRUE(SettingsOperations(*store).saveReport(first));
    ASSERT_TRUE(SettingsOperations(*store).saveReport(report("GST")));
    finishSaves();
    // Counted once both reports are saved, so the one extra mirror and the pending save below can
    // come from nothing but the delete of an unknown id.
    const int mirrorsBefore = accounts.mirrors;

    ASSERT_TRUE(SettingsOperations(*store).deleteSavedReport(Uuid::random()));
    EXPECT_EQ(names(store->currentBusiness().savedReports), (std::vector<std::string>{"Monthly P&L", "GST"}));
    EXPECT_EQ(accounts.mirrors, mirrorsBefore + 1);
    EXPECT_TRUE(store->hasPendingSave());

    ASSERT_TRUE(SettingsOperations(*store).deleteSavedReport(first.id));
    EXPECT_EQ(storedNames(), std::vector<std::string>{"GST"});
    EXPECT_EQ(names(accounts.business->savedReports), std::vector<std::string>{"GST"});
}

TEST_F(StoreSavedReportsTest, WithNoBusinessSignedInOnlyTheBooksListChanges) {
    accounts.business.reset();
    ASSERT_TRUE(SettingsOperations(*store).saveReport(report("Cash")));
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Cash"});
    EXPECT_FALSE(accounts.business);
}

TEST_F(StoreSavedReportsTest, ReadOnlyBooksRefuseBothAndNothingChanges) {
    ASSERT_TRUE(SettingsOperations(*store).saveReport(report("Kept")));
    // Without this, the save of "Kept" would still be pending and the last check could not show
    // that the refused calls queued nothing.
    finishSaves();
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    // A copy, not a reference, so the later comparison sets the old state against the new one.
    const auto before = store->currentBusiness();
    const int mirrorsBefore = accounts.mirrors;

    EXPECT_EQ(SettingsOperations(*store).saveReport(report("New")).error(), StoreRefusal::readOnly);
    EXPECT_EQ(SettingsOperations(*store).deleteSavedReport(before.savedReports.front().id).error(),
              StoreRefusal::readOnly);
    EXPECT_EQ(store->currentBusiness(), before);
    EXPECT_EQ(accounts.mirrors, mirrorsBefore);
    EXPECT_FALSE(store->hasPendingSave());
}

}  // namespace
}  // namespace vorstel::testing
