// The window's session makes one needs-review queue over its settings: an item added in one run is
// there in the next, and resolving it books the approved entry into the session's books.
#include "AppFixture.h"

#include "capture/NeedsReviewManager.h"
#include "store/AccountingStore.h"

#include <QTemporaryDir>

namespace vorstel::testing {
namespace {

TEST(NeedsReviewSession, TheQueueOutlivesARestartAndBooksIntoTheSessionsBooks) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    const auto options = onDiskOptions(folder.path().toStdString(), clock);

    NeedsReviewItem receipt;
    receipt.id = Uuid::random();
    receipt.source = ReviewItemSource::ocr;
    receipt.title = "Officeworks";
    receipt.amount = 45.5;
    receipt.date = Date::fromReferenceSeconds(787'200'000);
    receipt.suggestedCategory = "Supplies";
    receipt.confidenceScore = 0.55;
    receipt.reason = "The total was hard to read";
    {
        DesktopSession session(options);
        ASSERT_TRUE(session.needsReview().addItem(receipt));
        session.saveNow();
    }

    DesktopSession again(options);
    ASSERT_EQ(again.needsReview().pendingItems().size(), 1u);
    EXPECT_EQ(again.needsReview().pendingItems().front(), receipt);

    Transaction approved;
    approved.id = Uuid::random();
    approved.title = "Officeworks";
    approved.amount = 45.5;
    approved.type = TransactionType::expense;
    approved.category = "Supplies";
    approved.date = receipt.date;
    ASSERT_TRUE(again.needsReview().resolveItem(receipt.id, approved, again.store()));
    EXPECT_EQ(again.needsReview().pendingCount(), 0u);
    ASSERT_FALSE(again.store().transactions().empty());
    EXPECT_EQ(again.store().transactions().front().id, approved.id);
}

}  // namespace
}  // namespace vorstel::testing
