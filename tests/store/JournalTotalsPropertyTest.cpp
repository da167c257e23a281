// The store's running totals and journal index against fresh sums of its journal, after every
// step of random sequences of additions, edits (a reversal and a new entry), deletions (a
// reversal), manual journals and reloads from the books file.
#include "StoreFixture.h"
#include "store/receivables/ReceivablesOperations.h"
#include "store/transactions/TransactionOperations.h"

#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "reports/ReportEngine.h"
#include "support/WalkedTrialBalance.h"

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

// The yardstick for expectAgreesWithTheJournal: sums taken from the journal alone, with none of
// the store's running state. Accounts are held as the same AccountTotals the store keeps, keyed by
// id, so a single map comparison covers them all.
struct FreshSum {
    std::map<std::string, AccountTotals> accounts;
    std::int64_t debits = 0;
    std::int64_t credits = 0;
};

// Adds up each posting twice, once for its account and once for the whole journal. The count runs
// from size() - 1 down to 0, and an empty journal gives an empty map and zero sums.
FreshSum freshSum(const NewestFirst<JournalEntry>& journal) {
    FreshSum sum;
    // Newest first: the oldest entry naming an account is met last.
    for (std::uint32_t stored = static_cast<std::uint32_t>(journal.size()); stored-- > 0;)
        for (const auto& posting : journal.stored(stored).postings) {
            auto& account = sum.accounts[std::string(posting.accountId())];
            // Each posting is rounded to whole cents before it is added, so the sums are exact
            // integers and no double error builds up: 0.29 * 100 is slightly below 29 as a double,
            // and llround still gives 29 where a cast would give 28.
            const std::int64_t cents = std::llround(posting.amount * 100);
            const bool debit = posting.direction == BalanceDirection::debit;
            (debit ? account.debitCents : account.creditCents) += cents;
            (debit ? sum.debits : sum.credits) += cents;
            // Overwritten at each posting, as is namingEntry below, so the last one met stands. An
            // account posted to by the entries at places 9, 4 and 1 ends with the name used at
            // place 1 and with namingEntry 1.
            account.accountName = posting.accountName();
            account.posted = true;
            ++account.postings;
            account.namingEntry = stored;
        }
    return sum;
}

// Each run follows its own sequence of changes, from the seed it is given.
class JournalTotalsPropertyTest : public StoreFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    // The generator is seeded before anything draws from it, so a failing seed draws the same
    // numbers when run again.
    void SetUp() override {
        rng.seed(GetParam());
        store = makeStore();
        finishSaves();
    }

    // Compares totals first, then the trial balance, then the index if the store holds one. A
    // failed ASSERT here leaves only this function, so a caller that goes on to further steps has
    // to look at HasFatalFailure itself.
    void expectAgreesWithTheJournal(const std::string& step) {
        const auto& journal = store->journalEntries();
        const JournalTotals& totals = store->journalTotals();
        ASSERT_TRUE(totals.exact()) << step;
        const FreshSum fresh = freshSum(journal);
        std::map<std::string, AccountTotals> kept;
        // The totals number their accounts, while the fresh sum knows them by id, so numbers are
        // turned into ids here. Accounts without a posting are left out, because the fresh sum
        // never creates them and the maps would differ.
        for (std::uint32_t number = 0; number < totals.byAccount().size(); ++number)
            if (totals.byAccount()[number].posted) kept[totals.accounts().id(number)] = totals.byAccount()[number];
        ASSERT_EQ(kept, fresh.accounts) << step;
        ASSERT_EQ(totals.debitCents(), fresh.debits) << step;
        ASSERT_EQ(totals.creditCents(), fresh.credits) << step;
        ASSERT_EQ(QuickStatements(*store).computeTrialBalanceFromLedger(), walkedTrialBalance(journal)) << step;

        const auto& cached = store->journalIndexCache();
        // Without a cached index there is nothing more to compare. The check does not build one
        // itself, so whether the index exists is decided by the steps of the test.
        if (!cached) return;
        // Built from the whole journal at once, to set against the cached index that earlier
        // changes may have extended bit by bit.
        const JournalIndex built = JournalIndex::build(journal);
        ASSERT_EQ(cached->effectiveDates, built.effectiveDates) << step;
        ASSERT_EQ(cached->entryDates, built.entryDates) << step;
        for (const auto& [id, account] : fresh.accounts) {
            const auto* kept = cached->postingsByAccount.find(id);
            ASSERT_NE(kept, nullptr) << step << " " << id;
            ASSERT_EQ(*kept, *built.postingsByAccount.find(id)) << step << " " << id;
            // An account's number belongs to one index, so it is looked up separately in the
            // cached and the fresh one; the same number could mean different accounts in the two.
            const std::uint32_t number = *cached->postingsByAccount.accounts().find(id);
            ASSERT_EQ(cached->postingsByAccount.stretchesOf(number),
                      built.postingsByAccount.stretchesOf(*built.postingsByAccount.accounts().find(id)))
                << step << " " << id;
            expectSpanBalancesAgree(cached->postingsByAccount, number, journal, step + " " + id);
        }
    }

    // The account's balance over random spans (ends anywhere in a day, so most cut a stretch)
    // against the sum of its entries' postings whose effective dates lie in the span.
    void expectSpanBalancesAgree(const AccountPostings& postings, std::uint32_t number,
                                 const NewestFirst<JournalEntry>& journal, const std::string& step) {
        // Every entry's own date by id, gathered before the sums because a reversal needs the date
        // of another entry, wherever that lies in the journal.
        std::map<Uuid, Date> ownDates;
        for (const auto& entry : journal.oldestFirst()) ownDates.insert_or_assign(entry.id, entry.date);
        const std::string& id = postings.accounts().id(number);
        for (int round = 0; round < 3; ++round) {
            // Spans reach up to 419 days back, a little beyond the 399 days over which
            // transactions are dated, so some ends fall outside the books. The ends are drawn
            // independently and swapped when they come out backwards.
            Date from = day(-static_cast<int>(spans() % 420)).addingSeconds(static_cast<double>(spans() % 86'400));
            Date until = day(-static_cast<int>(spans() % 420)).addingSeconds(static_cast<double>(spans() % 86'400));
            if (until < from) std::swap(from, until);
            std::int64_t expected = 0;
            for (const auto& entry : journal) {
                Date counts = entry.date;
                // A reversal counts on the date of the entry it reverses, so the two are inside a
                // span or outside it together: a 50.00 debit dated 200 days ago and its reversal
                // made later add up to 0 in every span. If the reversed entry is not in the
                // journal, the reversal keeps its own date.
                if (entry.reversesEntryId && ownDates.contains(*entry.reversesEntryId))
                    counts = ownDates.at(*entry.reversesEntryId);
                // The start belongs to the span and the end does not, so an entry dated exactly at
                // `until` is left out and an empty span sums to 0.
                if (counts < from || !(counts < until)) continue;
                for (const auto& posting : entry.postings)
                    if (posting.accountId() == id) {
                        const std::int64_t cents = std::llround(posting.amount * 100);
                        expected += posting.direction == BalanceDirection::debit ? cents : -cents;
                    }
            }
            const auto within = postings.balanceWithin(number, from, until);
            ASSERT_TRUE(within) << step;
            ASSERT_EQ(within->debitLessCreditCents, expected) << step;
        }
    }

    // Whole cents of every size, and amounts whose double sums drift (0.1, 0.07, 0.01).
    double anAmount() {
        static const std::vector<double> drifting{0.1, 0.07, 0.01, 0.3, 1234567.89, 99999.99};
        if (rng() % 3 == 0) return drifting[rng() % drifting.size()];
        // From 0.01 to 50,000.00, never zero.
        return static_cast<double>(1 + rng() % 5'000'000) / 100;
    }

    Transaction aTransaction() {
        static const std::vector<std::string> expenses{"Supplies", "Software", "Rent", "Travel", "Meals", "Fuel"};
        static const std::vector<std::string> incomes{"Sales", "Consulting", "Interest"};
        Transaction t = expense("Item", anAmount(), day(-static_cast<int>(rng() % 400)));
        if (rng() % 3 == 0) {
            t.type = TransactionType::income;
            t.category = incomes[rng() % incomes.size()];
        } else {
            t.category = expenses[rng() % expenses.size()];
        }
        // A quarter of the transactions carry tax of one eleventh of the amount, the share of 10%
        // GST in a price that includes it: 110.00 holds 10.00.
        if (rng() % 4 == 0) t.taxAmount = roundMoney(t.amount / 11);
        return t;
    }

    // Hands back a copy, so a caller can change it freely before passing it to the store. The
    // pointers gathered here are used only until that copy is made. Empty when every transaction
    // is deleted or there is none.
    std::optional<Transaction> aLiveTransaction() {
        std::vector<const Transaction*> live;
        for (const auto& t : store->transactions())
            if (!t.isDeleted) live.push_back(&t);
        if (live.empty()) return std::nullopt;
        return *live[rng() % live.size()];
    }

    std::mt19937 rng;
    std::mt19937 spans{7};  // apart, so the checks leave the sequence of changes alone
    std::unique_ptr<AccountingStore> store;
};

// The draw from 0 to 99 sets the mix: 30% single additions, 10% batches of three, 20% edits, 12%
// deletions, 8% manual journals, 12% reports and 8% reloads. An edit or deletion that finds no
// live transaction skips its step, comparison included, as nothing has changed.
TEST_P(JournalTotalsPropertyTest, RunningTotalsEqualAFreshSumAfterEveryChange) {
    for (int step = 0; step < 300; ++step) {
        const unsigned pick = rng() % 100;
        std::string what;
        if (pick < 30) {
            what = "add";
            ASSERT_TRUE(TransactionOperations(*store).addTransaction(aTransaction()).ok()) << step;
        } else if (pick < 40) {
            what = "add several";
            for (const auto& result :
                 TransactionOperations(*store).addTransactions({aTransaction(), aTransaction(), aTransaction()}))
                ASSERT_TRUE(result.ok()) << step;
        } else if (pick < 60) {
            what = "edit";
            auto t = aLiveTransaction();
            if (!t) continue;
            t->amount = anAmount();
            // The GST included moves with the amount: left as it was, it could reach the new
            // amount, and the store refuses that edit whole.
            if (t->taxAmount) t->taxAmount = roundMoney(t->amount / 11);
            if (rng() % 2 == 0) t->category = "Rent";
            ASSERT_TRUE(TransactionOperations(*store).updateTransaction(*t).ok()) << step;
        } else if (pick < 72) {
            what = "delete";
            auto t = aLiveTransaction();
            if (!t) continue;
            ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(t->id).ok()) << step;
        } else if (pick < 80) {
            what = "manual journal";
            // One amount stands on both lines in opposite columns, so the manual journal balances.
            const double amount = anAmount();
            ASSERT_TRUE(ReceivablesOperations(*store)
                            .postManualJournal(day(-3), "Adjust", {{"6010", amount, 0}, {"1010", 0, amount}})
                            .ok())
                << step;
        } else if (pick < 92) {
            what = "report";  // builds the index, which the following additions extend
            ReportEngine(*store, "en_AU").journalIndex();
        } else {
            what = "reload";
            // Waiting saves run out before the store goes, so the reopened one reads books that
            // hold the latest changes.
            finishSaves();
            store.reset();
            store = makeStore();
            finishSaves();
        }
        expectAgreesWithTheJournal("step " + std::to_string(step) + ": " + what);
        // A fatal failure inside the comparison returns only from there; without this the loop
        // would go on and bury the first disagreement under later ones.
        if (HasFatalFailure()) return;
    }
    // Guards against a run that passes because hardly anything was posted.
    EXPECT_GT(store->journalEntries().size(), 100u);
}

// Books large enough that opening makes the totals and the index by id while it still reads the
// records: both are the journal's own sums and places once opened, and after a change.
TEST_P(JournalTotalsPropertyTest, LargeBooksAgreeWithTheirJournalOnceOpened) {
    static constexpr const char* kAccounts[][2] = {{"6010", "Rent"},
                                                   {"6100", "Office Supplies Expense"},
                                                   {"4000", "Sales Revenue"},
                                                   {"1200", "Accounts Receivable"}};
    // Each entry debits one of the four accounts and credits 1010 with the same amount, so 1010
    // gathers 4,400 postings while the others share as many between them.
    std::vector<JournalEntry> many;
    for (int i = 0; i < 4'400; ++i) {
        const auto& account = kAccounts[rng() % 4];
        const double amount = static_cast<double>(1 + rng() % 90'000) / 100;
        many.emplace_back(Uuid::random(), std::nullopt, std::nullopt, day(-static_cast<int>(rng() % 400)),
                          "Entry " + std::to_string(i),
                          std::vector<JournalPosting>{
                              {Uuid::random(), account[0], account[1], BalanceDirection::debit, amount, "AUD"},
                              {Uuid::random(), "1010", "Cash & Bank", BalanceDirection::credit, amount, "AUD"}},
                          std::nullopt, false);
    }
    // Written straight to the database, past the open store, which is why the store is then
    // dropped and made again: the totals must come from opening, not from additions.
    ASSERT_TRUE(database->saveJournalEntries(many));
    store.reset();
    store = makeStore();
    finishSaves();
    ASSERT_GE(store->journalEntries().size(), 4'400u);
    expectAgreesWithTheJournal("opened");
    // Looks up every 97th entry by id, 46 in all, spread from the first to near the last. A lookup
    // that finds nothing falls back to a default entry, which shows as a mismatched id.
    for (std::size_t at = 0; at < many.size(); at += 97)
        ASSERT_EQ(store->findJournalEntry(many[at].id).value_or(JournalEntry{}).id, many[at].id) << at;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))));
    expectAgreesWithTheJournal("after a change");
}

// Both tests run once for each seed, eight runs in all.
INSTANTIATE_TEST_SUITE_P(Seeds, JournalTotalsPropertyTest, ::testing::Values(20261215u, 1u, 2u, 3u));

}  // namespace
}  // namespace vorstel::testing
