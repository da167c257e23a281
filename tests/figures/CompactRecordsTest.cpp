#include "figures/BookFigures.h"
#include "figures/FinancialStatements.h"
#include "store/StoreFixture.h"
#include "support/StoreTestAccess.h"

#include <random>

namespace vorstel::testing {
namespace {

using CompactRecordsTest = StoreFixture;

// The whole-book totals as a walk over the full transactions sums them, newest first.
BookFigures::Totals totalsOfFullRecords(const AccountingStore& store) {
    const std::string code = store.currencyCode();
    BookFigures::Totals totals;
    CategoryKinds kinds;
    for (const Transaction& t : store.activeTransactions()) {
        if (!t.currencyCode.empty() && t.currencyCode != code) continue;
        const CategoryKind& kind = kinds.of(t.category);
        if (t.type == TransactionType::income) {
            const bool refund = t.refundsExpense();
            if (refund) totals.refunds += t.amount;
            else totals.income += t.amount;
            if (kind.ownerContribution) totals.contributions += t.amount;
            else if (refund) totals.operatingRefunds += t.amount;
            else totals.operatingIncome += t.amount;
        } else {
            totals.expenses += t.amount;
            if (t.paymentSource == PaymentSource::personal) totals.personallyPaid += t.amount;
            if (kind.ownerDraw) {
                totals.draws += t.amount;
            } else {
                totals.operatingExpenses += t.amount;
                if (t.isTaxDeductible) totals.deductible += t.amount;
            }
        }
    }
    return totals;
}

void expectSameTotals(const BookFigures::Totals& a, const BookFigures::Totals& b, const std::string& step) {
    // Bit for bit: the same additions in the same order.
    EXPECT_EQ(a.income, b.income) << step;
    EXPECT_EQ(a.refunds, b.refunds) << step;
    EXPECT_EQ(a.contributions, b.contributions) << step;
    EXPECT_EQ(a.operatingIncome, b.operatingIncome) << step;
    EXPECT_EQ(a.operatingRefunds, b.operatingRefunds) << step;
    EXPECT_EQ(a.expenses, b.expenses) << step;
    EXPECT_EQ(a.personallyPaid, b.personallyPaid) << step;
    EXPECT_EQ(a.draws, b.draws) << step;
    EXPECT_EQ(a.operatingExpenses, b.operatingExpenses) << step;
    EXPECT_EQ(a.deductible, b.deductible) << step;
}

// Records kept up to date through a random run of adds, edits, deletes, mode changes and
// wholesale replacements hold, after every step, what records built afresh from the active list
// hold, and the totals summed from them equal the ones summed from the full transactions.
TEST_F(CompactRecordsTest, RecordsKeptUpToDateEqualFreshOnesAndGiveTheSameTotals) {
    auto store = makeStore(false);
    std::mt19937 random(26);
    const std::vector<std::string> categories = {"Supplies", "Owner Draw",         "Refund: Supplies",
                                                 "Sales",    "Owner contribution", "Rent"};
    const std::vector<std::string> currencies = {"", "", "AUD", "GBP"};
    auto pick = [&](const auto& from) { return from[random() % from.size()]; };
    auto randomise = [&](Transaction& t) {
        t.amount = static_cast<double>(random() % 100'000 + 1) / 100;
        t.type = random() % 2 ? TransactionType::income : TransactionType::expense;
        t.category = pick(categories);
        t.currencyCode = pick(currencies);
        t.isTaxDeductible = random() % 2;
        t.paymentSource = random() % 3 ? PaymentSource::bank : PaymentSource::personal;
        t.date = day(-static_cast<int>(random() % 60));
    };
    auto anyActive = [&]() -> std::optional<Transaction> {
        const auto& active = store->activeTransactions();
        if (active.empty()) return std::nullopt;
        return active[random() % active.size()];
    };

    for (int step = 0; step < 160; ++step) {
        (void)store->activeRecords();  // kept, not rebuilt, through the change
        const unsigned kind = random() % 10;
        std::string name;
        if (kind < 4) {
            name = "add";
            Transaction t = expense("Item", 1, day(0));
            randomise(t);
            ASSERT_TRUE(store->addTransaction(t)) << step;
        } else if (kind < 7) {
            name = "edit";
            if (auto t = anyActive()) {
                randomise(*t);
                ASSERT_TRUE(store->updateTransaction(*t)) << step;
            }
        } else if (kind < 8) {
            name = "delete";
            if (auto t = anyActive()) {
                ASSERT_TRUE(store->deleteTransaction(t->id)) << step;
            }
        } else if (kind < 9) {
            name = "mode";
            // A transaction of the other mode leaves the active list, then comes back.
            if (auto t = anyActive()) {
                t->usageMode = random() % 2 ? AppUsageMode::personal : store->currentBusiness().usageMode;
                ASSERT_TRUE(store->updateTransaction(*t)) << step;
            }
        } else {
            name = "replace";
            std::vector<Transaction> all = store->transactions().toVector();
            if (!all.empty()) all.erase(all.begin() + static_cast<std::ptrdiff_t>(random() % all.size()));
            StoreTestAccess{*store}.setTransactions(std::move(all));
        }
        const std::string label = std::to_string(step) + " " + name;
        const CompactTransactions fresh = CompactTransactions::ofOldestFirst(store->activeTransactions().oldestFirst());
        ASSERT_EQ(store->activeRecords().size(), store->activeTransactions().size()) << label;
        EXPECT_TRUE(store->activeRecords() == fresh) << label;
        expectSameTotals(BookFigures(*store).totals(), totalsOfFullRecords(*store), label);
    }
    EXPECT_GT(store->activeTransactions().size(), 10u) << "the run left a book worth comparing";
}

// A record reads back the fields it was made from, whatever position the list gives it.
TEST(CompactTransactions, RecordsMirrorTheListNewestFirst) {
    std::vector<Transaction> oldestFirst(3);
    oldestFirst[0].amount = 1.5;
    oldestFirst[0].category = "Rent";
    oldestFirst[0].currencyCode = "GBP";
    oldestFirst[0].title = "Lease";
    oldestFirst[0].notes = "May";
    oldestFirst[1].amount = 2;
    oldestFirst[1].type = TransactionType::income;
    oldestFirst[1].category = "Refund: Rent";
    oldestFirst[2].amount = 3;
    oldestFirst[2].category = "Rent";
    oldestFirst[2].isTaxDeductible = true;
    oldestFirst[2].paymentSource = PaymentSource::personal;
    CompactTransactions records = CompactTransactions::ofOldestFirst(oldestFirst);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].amount, 3);
    EXPECT_EQ(records[0].flags, CompactTransaction::taxDeductible | CompactTransaction::personallyPaid);
    EXPECT_EQ(records[1].flags, CompactTransaction::income | CompactTransaction::refundsExpense);
    EXPECT_EQ(records.categoryOf(records[2]), "Rent");
    EXPECT_EQ(records[0].category, records[2].category) << "one number a spelling";
    EXPECT_EQ(records.currencyOf(records[2]), "GBP");
    EXPECT_EQ(records.titleOf(records[2]), "Lease");
    EXPECT_TRUE(records[2].has(CompactTransaction::hasNotes));
    EXPECT_EQ(records.inCurrency("AUD"), (std::vector<bool>{true, false}));

    Transaction inserted;
    inserted.amount = 9;
    records.insertStored(1, inserted);
    records.eraseStored(0);
    records.replaceStored(2, oldestFirst[1]);
    const CompactTransactions expected =
        CompactTransactions::ofOldestFirst(std::vector<Transaction>{inserted, oldestFirst[1], oldestFirst[1]});
    EXPECT_TRUE(records == expected);
    EXPECT_THROW(records.eraseStored(3), std::out_of_range);
    EXPECT_THROW(records.insertStored(4, inserted), std::out_of_range);
}

}  // namespace
}  // namespace vorstel::testing
