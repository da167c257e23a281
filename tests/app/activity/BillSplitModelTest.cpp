// The bill split of one expense: who shares it, what each owes, who paid back, and a save that
// keeps what the books hold meanwhile and says why when it cannot save.
#include "app/books/BooksFixture.h"

#include "activity/BillSplitModel.h"
#include "store/transactions/TransactionOperations.h"

#include <QStringList>

namespace vorstel::testing {
namespace {

// Each test stores a dinner, opens a split model on its id and changes the split in the model,
// which leaves the books alone until it is saved. The store is then read again to see what a save,
// a refusal or a cancelled sheet left behind. Changes made to the books behind an open model are
// followed by a run of the event loop, so the model saves against their latest state. Amounts are
// chosen so that the shares can be worked out by hand.
class BillSplitModelTest : public BooksFixture {
protected:
    // Returns the id as text, the form the split model is opened with. EXPECT is used because
    // GoogleTest's fatal assertions cannot stand in a function that returns a value.
    QString added(const Transaction& t) {
        EXPECT_TRUE(TransactionOperations(store()).addTransaction(t));
        processEvents();
        return QString::fromStdString(t.id.text());
    }
    // Goes through all transactions and not just the active ones, so that a voided entry can still
    // be found and examined.
    const Transaction* stored(const Uuid& id) const {
        for (const Transaction& t : session->store().transactions())
            if (t.id == id) return &t;
        return nullptr;
    }
    static QStringList column(const BillSplitModel& split, const char* role) {
        QStringList values;
        for (int i = 0; i < split.members()->count(); ++i) values << split.members()->value(i, role).toString();
        return values;
    }
    Transaction dinner(double amount) const {
        return entry("Dinner", amount, TransactionType::expense, "Meals", sydney(11));
    }
};

TEST_F(BillSplitModelTest, AnEntryWithoutASplitOpensWithOneFriendOwingHalf) {
    const BillSplitModel split(services, added(dinner(46.5)));
    // The ways count the person too, so two ways mean one friend, and 46.50 / 2 = 23.25 for both.
    EXPECT_EQ(split.ways(), 2);
    EXPECT_EQ(column(split, "name"), QStringList{"Friend 1"});
    EXPECT_EQ(column(split, "share"), QStringList{"$23.25"});
    EXPECT_EQ(split.myShare(), "$23.25");
    EXPECT_EQ(split.owed(), "$23.25");
    EXPECT_FALSE(split.settled());
    EXPECT_EQ(split.amount(), "$46.50");
}

TEST_F(BillSplitModelTest, ThePartsAlwaysAddUpToTheAmountThePersonTakingTheRest) {
    // Friends pay the rounded share and the person the remainder. For 20.00 three ways, 6.667
    // becomes 6.67 twice, which leaves 6.66; for 10.00 it is 3.33 twice and 3.34 left; 0.25 halved
    // is 0.125, so the friend pays 0.13 and the person 0.12.
    struct Case {
        double amount;
        int ways;
        const char* friendShare;
        const char* myShare;
    } cases[] = {
        {20.00, 3, "$6.67", "$6.66"},    {10.00, 3, "$3.33", "$3.34"}, {0.25, 2, "$0.13", "$0.12"},
        {100.00, 4, "$25.00", "$25.00"}, {1.00, 5, "$0.20", "$0.20"},
    };
    for (const Case& c : cases) {
        BillSplitModel split(services, added(dinner(c.amount)));
        split.choose(c.ways);
        EXPECT_EQ(split.ways(), c.ways);
        // Builds a list of the same share repeated once for each friend, one fewer than the ways.
        EXPECT_EQ(column(split, "share"), QStringList(QList<QString>(c.ways - 1, c.friendShare))) << c.amount;
        EXPECT_EQ(split.myShare(), c.myShare) << c.amount << " " << c.ways << " ways";
        double sum = split.myShareAmount();
        for (const BillSplitMember& m : split.split()) sum += m.shareAmount;
        // The shares are doubles, so their sum is compared with a small tolerance and not for
        // equality.
        EXPECT_NEAR(sum, c.amount, 1e-9);
    }
}

TEST_F(BillSplitModelTest, MoreWaysKeepTheFirstFriendsAndTheirTicksFewerDropTheRest) {
    BillSplitModel split(services, added(dinner(50)));
    split.choose(3);
    // Friends are counted from zero, so this ticks Friend 2.
    split.toggle(1);
    ASSERT_TRUE(split.split()[1].settledAt.has_value());
    EXPECT_EQ(split.split()[1].settledAt, clock->now());
    split.choose(5);
    EXPECT_EQ(column(split, "name"), (QStringList{"Friend 1", "Friend 2", "Friend 3", "Friend 4"}));
    EXPECT_EQ(column(split, "paid"), (QStringList{"false", "true", "false", "false"}));
    EXPECT_FALSE(split.split()[1].settledAt.has_value()) << "a rebuilt list keeps the tick, not its time";
    EXPECT_EQ(column(split, "share"), (QStringList{"$10.00", "$10.00", "$10.00", "$10.00"}));
    // 50 / 5 = 10 each; of the four friends one is ticked, so three shares are still owed.
    EXPECT_EQ(split.owed(), "$30.00");
    split.choose(2);
    EXPECT_EQ(column(split, "name"), QStringList{"Friend 1"});
    // A number outside the range is ignored and not pulled to the nearest limit: the split stays
    // at 2 and does not become 5.
    split.choose(7);
    EXPECT_EQ(split.ways(), 2) << "only 2 to 5 ways";
}

TEST_F(BillSplitModelTest, TickingEveryFriendLeavesNothingOwedAndUntickingClearsTheTime) {
    BillSplitModel split(services, added(dinner(30)));
    split.choose(3);
    split.toggle(0);
    // 30 three ways is 10 each, so the first tick halves the 20 owed by the two friends.
    EXPECT_EQ(split.owed(), "$10.00");
    split.toggle(1);
    EXPECT_EQ(split.owed(), "$0.00");
    EXPECT_TRUE(split.settled());
    split.toggle(1);
    EXPECT_FALSE(split.split()[1].settledAt.has_value());
    EXPECT_EQ(split.owed(), "$10.00");
}

TEST_F(BillSplitModelTest, AStoredSplitOpensAsStoredAndCancellingLeavesItThere) {
    Transaction t = dinner(90);
    // Shares of 20 are deliberately not the even third of 90, which would be 30, so a
    // recalculation on opening would show. The person's part is then 90 - 40 = 50.
    t.setSplitMembers(std::vector<BillSplitMember>{{Uuid::random(), "Sam", 20, true, sydney(12)},
                                                   {Uuid::random(), "Lee", 20, false, std::nullopt}});
    const QString key = added(t);
    {
        // The inner block ends the model's life before the books are checked, as closing the sheet
        // would.
        BillSplitModel split(services, key);
        EXPECT_EQ(split.ways(), 3);
        EXPECT_EQ(column(split, "name"), (QStringList{"Sam", "Lee"}));
        EXPECT_EQ(column(split, "share"), (QStringList{"$20.00", "$20.00"})) << "stored shares stay";
        EXPECT_EQ(split.myShare(), "$50.00");
        split.choose(4);
        split.toggle(1);
    }  // closed without saving
    // Compares the complete member lists, so the names, shares and ticks must all be as stored.
    EXPECT_EQ(stored(t.id)->splitMembers(), t.splitMembers());
}

TEST_F(BillSplitModelTest, SavingSetsOnlyTheSplitOnTheEntryAsTheBooksHoldItNow) {
    const Transaction t = dinner(60);
    BillSplitModel split(services, added(t));
    split.choose(3);
    split.toggle(0);

    // Meanwhile the entry is corrected elsewhere.
    Transaction corrected = *stored(t.id);
    corrected.title = "Team dinner";
    corrected.notes = "Friday";
    ASSERT_TRUE(TransactionOperations(store()).updateTransaction(corrected));
    processEvents();

    // The model was opened before the correction. Writing back the entry as it was then would undo
    // the new title and notes, so both are checked after the save.
    ASSERT_TRUE(split.save());
    processEvents();
    const Transaction* after = stored(t.id);
    ASSERT_TRUE(after && after->splitMembers());
    EXPECT_EQ(after->title, "Team dinner");
    EXPECT_EQ(after->notes, "Friday");
    EXPECT_DOUBLE_EQ(after->amount, 60);
    ASSERT_EQ(after->splitMembers()->size(), 2u);
    EXPECT_EQ(after->splitMembers()->at(0).name, "Friend 1");
    EXPECT_TRUE(after->splitMembers()->at(0).isSettled);
    // 60 / 3 = 20 for the second friend, whose share was stored along with the ticked one's.
    EXPECT_DOUBLE_EQ(after->splitMembers()->at(1).shareAmount, 20);
    EXPECT_EQ(split.problem(), "");
}

TEST_F(BillSplitModelTest, ARefusedSaveKeepsTheSheetWithTheReasonAndTheBooksAsTheyWere) {
    const Transaction locked = dinner(60);
    BillSplitModel inClosedPeriod(services, added(locked));
    // The dinner is dated 11 December, so closing through the 12th covers it. The model was opened
    // before that, and the refusal comes at the save.
    closeThrough(sydney(12, 23));
    inClosedPeriod.choose(4);
    EXPECT_FALSE(inClosedPeriod.save());
    EXPECT_EQ(inClosedPeriod.problem(), "That date is in a closed period. Nothing was saved.");
    EXPECT_FALSE(stored(locked.id)->splitMembers().has_value());
    EXPECT_EQ(inClosedPeriod.ways(), 4) << "what was chosen stays on the sheet";
}

TEST_F(BillSplitModelTest, SplittingAnEntryVoidedMeanwhileSavesNothing) {
    const Transaction t = dinner(60);
    BillSplitModel split(services, added(t));
    split.choose(3);
    ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(t.id));
    processEvents();
    EXPECT_FALSE(split.save());
    EXPECT_EQ(split.problem(), "This entry no longer exists. Nothing was saved.");
    // The voided entry is still held by the store, which lets the test see that no split was
    // written to it.
    EXPECT_FALSE(stored(t.id)->splitMembers().has_value());
}

}  // namespace
}  // namespace vorstel::testing
