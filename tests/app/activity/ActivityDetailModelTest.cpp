// The detail sheet's texts for one entry, and its duplicate and delete: the copy follows the one
// duplicate rule, and a refusal keeps the sheet open with the books' reason.
#include "app/books/BooksFixture.h"

#include "activity/ActivityDetailModel.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

// Checks the texts the detail sheet shows for one entry and what its duplicate and delete do to
// the books. A test adds an entry to the store, builds the model from that entry's id and reads
// its texts. The two actions return whether they worked; on a refusal the reason is in problem,
// and the tests confirm that the store has not changed. Closing the period after the entry is
// added is how a refusal is brought about.
class ActivityDetailModelTest : public BooksFixture {
protected:
    static QString key(const Transaction& t) { return QString::fromStdString(t.id.text()); }
    // Adds the entry through the books' own operation and returns the id text the model is built
    // from. It uses EXPECT because ASSERT cannot stand in a function that returns a value.
    QString added(const Transaction& t) {
        EXPECT_TRUE(TransactionOperations(store()).addTransaction(t));
        processEvents();
        return key(t);
    }
    // The result points into the store's own list, so use it at once and do not keep it across a
    // change. It is null when no entry has the id.
    const Transaction* stored(const Uuid& id) const {
        for (const Transaction& t : session->store().transactions())
            if (t.id == id) return &t;
        return nullptr;
    }
};

TEST_F(ActivityDetailModelTest, ShowsTheAmountInCentsTheCorrectionAndTheDetailsThatAreSet) {
    Transaction t = entry("Printer", 1234.5, TransactionType::expense, "Equipment", sydney(2));
    t.setPreviousAmount(1200);
    t.taxAmount = 4.5;
    t.isTaxDeductible = true;
    t.notes = "Ref: INV-7";
    t.source = TransactionSource::importCsv;
    t.setEditHistory(std::vector<TransactionEditRecord>{
        {Uuid::random(), sydney(3), 1200, 1234.5, std::nullopt},
        {Uuid::random(), sydney(1), 1100, 1200, std::string("Typo")},
    });
    const ActivityDetailModel detail(services, added(t));
    ASSERT_TRUE(detail.found());
    // The sheet always writes both decimals and no thousands comma, and the sign comes from the
    // type: an expense of 1234.5 reads -$1234.50.
    EXPECT_EQ(detail.amount(), "-$1234.50");
    EXPECT_TRUE(detail.edited());
    EXPECT_EQ(detail.previous(), "-$1200.00");
    EXPECT_EQ(detail.date(), "2 December 2025");
    EXPECT_EQ(detail.gst(), "Includes GST $4.50");
    EXPECT_EQ(detail.source(), "Statement Import");
    EXPECT_TRUE(detail.deductible());
    EXPECT_EQ(detail.notes(), "Ref: INV-7");
    ASSERT_TRUE(detail.hasChanges());
    EXPECT_EQ(detail.changes()->value(0, "reason").toString(), "Price correction") << "a record without a reason";
    EXPECT_EQ(detail.changes()->value(1, "reason").toString(), "Typo") << "stored order, not by time";
    // The amounts of a change carry no sign, although the entry is an expense and its previous
    // amount above reads -$1200.00.
    EXPECT_EQ(detail.changes()->value(0, "from").toString(), "$1200.00");
    EXPECT_EQ(detail.changes()->value(0, "to").toString(), "$1234.50");
}

TEST_F(ActivityDetailModelTest, OptionalRowsStayAwayWhenTheirValueIsAbsentOrZero) {
    struct Case {
        std::optional<double> tax;
        std::optional<double> previous;
        std::optional<std::vector<TransactionEditRecord>> history;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {0.0, 50.0, std::vector<TransactionEditRecord>{}},
        {0.0, 50.001, std::nullopt},
    };
    for (const Case& c : cases) {
        Transaction t = entry("Acme retainer", 50, TransactionType::income, "Client", sydney(10));
        t.taxAmount = c.tax;
        t.setPreviousAmount(c.previous);
        t.setEditHistory(c.history);
        t.notes = "";
        const ActivityDetailModel detail(services, added(t));
        EXPECT_EQ(detail.amount(), "+$50.00");
        EXPECT_EQ(detail.gst(), "");
        EXPECT_FALSE(detail.edited());
        EXPECT_FALSE(detail.hasChanges());
        EXPECT_EQ(detail.notes(), "");
        EXPECT_EQ(detail.source(), "Manual");
        EXPECT_FALSE(detail.splittable()) << "income is not split";
    }
}

TEST_F(ActivityDetailModelTest, TheSplitButtonCountsWhoHasPaidBack) {
    Transaction t = entry("Dinner", 90, TransactionType::expense, "Meals", sydney(11));
    const ActivityDetailModel plain(services, added(t));
    EXPECT_TRUE(plain.splittable());
    EXPECT_EQ(plain.splitTitle(), "Split with Friends");
    // Without split members there is no count at all, not "0/0 repaid".
    EXPECT_EQ(plain.repaid(), "");

    for (const auto& [settled, text, all] : {std::tuple{2, "2/3 repaid", false}, std::tuple{3, "3/3 repaid", true}}) {
        Transaction split = entry("Dinner", 90, TransactionType::expense, "Meals", sydney(11));
        std::vector<BillSplitMember> members;
        for (int i = 0; i < 3; ++i)
            members.emplace_back(Uuid::random(), "Friend " + std::to_string(i + 1), 22.5, i < settled, std::nullopt);
        split.setSplitMembers(std::move(members));
        const ActivityDetailModel detail(services, added(split));
        EXPECT_EQ(detail.splitTitle(), "View / Edit Bill Split");
        EXPECT_EQ(detail.repaid(), text);
        EXPECT_EQ(detail.allRepaid(), all);
    }
}

TEST_F(ActivityDetailModelTest, DuplicateRecordsACopyDatedNowWithoutWhatBelongedToTheOriginal) {
    // Dated in 2021, far from the test's clock, so a copy that kept the original's date could not
    // pass for one dated now. The lines below fill the fields that the copy has to drop.
    Transaction t = entry("Officeworks", 45.5, TransactionType::expense, "Supplies", sydney(2, 9, 3, 2021));
    t.source = TransactionSource::scan;
    t.documentAttachmentUrl = "receipt.jpg";
    t.setReviewedAt(sydney(3, 9, 3, 2021));
    t.setPreviousAmount(40);
    t.isCorrected = true;
    t.setSplitMembers(std::vector<BillSplitMember>{{Uuid::random(), "Friend 1", 22.75, true, sydney(4, 9, 3, 2021)}});
    ActivityDetailModel detail(services, added(t));
    ASSERT_TRUE(detail.duplicate());
    processEvents();
    // The copy is expected at the front of the list, ahead of the entry from 2021. The check of
    // the ids below fails if the original is found there instead.
    const Transaction& copy = store().transactions().front();
    EXPECT_NE(copy.id, t.id);
    EXPECT_EQ(copy.date, clock->now());
    EXPECT_EQ(copy.source, TransactionSource::scan) << "still a receipt scan, without the receipt";
    // One check for four optional values: it fails as soon as a single one of them is set on the
    // copy.
    EXPECT_FALSE(copy.documentAttachmentUrl || copy.reviewedAt() || copy.previousAmount() || copy.splitMembers());
    EXPECT_FALSE(copy.isCorrected);
    EXPECT_EQ(detail.problem(), "");
}

TEST_F(ActivityDetailModelTest, ARefusedDeleteOrDuplicateKeepsTheEntryAndSaysWhy) {
    const Transaction t = entry("Officeworks", 45.5, TransactionType::expense, "Supplies", sydney(2));
    ActivityDetailModel detail(services, added(t));
    // Closed only after the entry is in, because the books refuse a new entry in a closed period.
    // The end of 13 December covers both the entry of 2 December and the clock's present time, so
    // delete and duplicate are both refused.
    closeThrough(sydney(13, 23));
    EXPECT_FALSE(detail.remove());
    EXPECT_EQ(detail.problem(), "That date is in a closed period. Nothing was saved.");
    // Deleting marks an entry and does not take it out of the list, so the flag has to be checked;
    // finding the entry would prove nothing.
    EXPECT_FALSE(stored(t.id)->isDeleted);
    const auto count = store().transactions().size();
    EXPECT_FALSE(detail.duplicate()) << "now lies in the closed period too";
    EXPECT_EQ(store().transactions().size(), count);
    EXPECT_EQ(detail.problem(), "That date is in a closed period. Nothing was saved.");
}

TEST_F(ActivityDetailModelTest, DeletingAnEntryDeletedMeanwhileSaysItIsGone) {
    const Transaction t = entry("Officeworks", 45.5, TransactionType::expense, "Supplies", sydney(2));
    ActivityDetailModel detail(services, added(t));
    // Deletes the entry behind the model's back, while the model still holds its id. The second
    // delete must then fail with its own reason and not pass as done.
    ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(t.id));
    processEvents();
    EXPECT_FALSE(detail.remove());
    EXPECT_EQ(detail.problem(), "This entry no longer exists. Nothing was saved.");
}

}  // namespace
}  // namespace vorstel::testing
