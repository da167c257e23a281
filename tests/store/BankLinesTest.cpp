// Bank statement lines: finding, listing, linking and unlinking them.
#include "StoreFixture.h"
#include "store/banking/BankLines.h"
#include "store/banking/BankingOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>

namespace vorstel::testing {
namespace {

// Each test gets a new store whose first saves are done, so a pending save seen later comes from
// the test's own steps.
class BankLinesTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        finishSaves();
    }

    // A free line unless a state and an entry are given. The two are independent here, so a test
    // can build combinations such as an excluded line that still names an entry.
    static ReconciliationItem line(double amount, TransactionType direction,
                                   ReconciliationState state = ReconciliationState::unmatched,
                                   std::optional<Uuid> matched = std::nullopt) {
        ReconciliationItem item;
        item.id = Uuid::random();
        item.financialAccountId = Uuid::random();
        item.externalTransactionId = "row";
        item.descriptionText = "CARD PURCHASE";
        item.amount = amount;
        item.direction = direction;
        item.state = state;
        item.matchedTransactionId = matched;
        // The invoice, confidence and explanation get values of their own so that a test can tell
        // whether an operation kept them or wrote over them.
        item.matchedInvoiceId = Uuid::random();
        item.matchConfidence = 0.4;
        item.matchExplanation = "imported";
        return item;
    }
    // The books hold these lines and transactions as they are; no save is left waiting.
    void hold(std::vector<ReconciliationItem> lines, std::vector<Transaction> list = {}) {
        // Puts both lists in directly, without the checks and side effects of the operations.
        // Saving at the end matters: the tests that expect no pending save would otherwise see the
        // one from this setup.
        StoreTestAccess{*store}.setReconciliationItems(std::move(lines));
        StoreTestAccess{*store}.setTransactions(std::move(list));
        finishSaves();
    }
    // Returns a reference into the store's list, so fetch it after the operation under test and
    // use it before the list changes again.
    const ReconciliationItem& storedLine(const Uuid& id) const {
        for (const auto& l : store->reconciliationItems())
            if (l.id == id) return l;
        // A missing line ends the test with this exception, which the test framework reports as a
        // failure.
        throw std::runtime_error("no such line");
    }

    std::unique_ptr<AccountingStore> store;
};

// The suggested line is found ahead of the confirmed one because it comes first in the list. The
// leading line belongs to another entry and shows that the search compares ids instead of taking
// whatever is linked.
TEST_F(BankLinesTest, BankLineIsTheFirstLineLinkedToTheEntryInAnyState) {
    const Uuid entry = Uuid::random();
    const auto other = line(5, TransactionType::expense, ReconciliationState::matched, Uuid::random());
    const auto first = line(5, TransactionType::expense, ReconciliationState::suggestedMatch, entry);
    const auto second = line(5, TransactionType::expense, ReconciliationState::manuallyConfirmed, entry);
    hold({other, first, second});

    EXPECT_EQ(BankLines(*store).bankLine(entry), first);
    EXPECT_FALSE(BankLines(*store).bankLine(Uuid::random()).has_value());
}

TEST_F(BankLinesTest, UnmatchedLinesAreFreeLinesOfTheSameDirectionWithinOneCent) {
    struct Case {
        const char* name;
        double lineAmount;
        bool listed;
    };
    // The limit is strictly less than a cent. Comparing doubles directly gets the edges wrong:
    // 42.01 - 42.00 comes out as about 0.009999999999998, which is below 0.01, so both rows that
    // are exactly a cent away would be listed.
    const Case cases[] = {
        {"the same amount", 42.00, true}, {"half a cent more", 42.005, true},    {"0.009 less", 41.991, true},
        {"0.009 more", 42.009, true},     {"exactly a cent more", 42.01, false}, {"exactly a cent less", 41.99, false},
        {"two cents more", 42.02, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto candidate = line(c.lineAmount, TransactionType::expense);
        hold({candidate});
        const auto found = BankLines(*store).unmatchedBankLines(TransactionType::expense, 42.00);
        EXPECT_EQ(found.size(), c.listed ? 1u : 0u);
    }

    // Each of the lines left out differs from the free one in a single respect: direction, link or
    // state. The excluded line has no entry and is still not offered, so it is the state that
    // decides.
    const auto freeOut = line(42, TransactionType::expense);
    const auto freeIn = line(42, TransactionType::income);
    const auto linked = line(42, TransactionType::expense, ReconciliationState::manuallyConfirmed, Uuid::random());
    const auto excluded = line(42, TransactionType::expense, ReconciliationState::excluded);
    const auto laterOut = line(42.004, TransactionType::expense);
    hold({freeOut, freeIn, linked, excluded, laterOut});
    // The line at 42.004 is within the limit and follows the exact one because it comes later in
    // the list.
    EXPECT_EQ(BankLines(*store).unmatchedBankLines(TransactionType::expense, 42), (std::vector{freeOut, laterOut}));
    EXPECT_EQ(BankLines(*store).unmatchedBankLines(TransactionType::income, 42), (std::vector{freeIn}));
}

TEST_F(BankLinesTest, MatchingLinksAFreeLineAndKeepsItsConfidenceAndInvoice) {
    const Transaction paper = expense("Paper", 42, day(-1));
    const auto free = line(42, TransactionType::expense);
    // The entry goes in without being recorded through the store, so there are no journal entries
    // beforehand and the last check below can ask for none.
    hold({free}, {paper});
    std::vector<StoreChange> changes;
    store->subscribe([&](StoreChange change) { changes.push_back(change); });

    ASSERT_TRUE(BankingOperations(*store).matchBankLine(free.id, paper.id));
    // Linking sets the state, the entry and the explanation. The confidence of 0.4 and the invoice
    // id given to the line must come through unchanged.
    const auto& linked = storedLine(free.id);
    EXPECT_EQ(linked.state, ReconciliationState::manuallyConfirmed);
    EXPECT_EQ(linked.matchedTransactionId, paper.id);
    EXPECT_EQ(linked.matchExplanation, "Linked to an entry you had already recorded");
    EXPECT_EQ(linked.matchConfidence, free.matchConfidence);
    EXPECT_EQ(linked.matchedInvoiceId, free.matchedInvoiceId);
    // Exactly one notice, for the lines. The entry itself is not touched, so nothing that watches
    // the transactions is told of a change.
    EXPECT_EQ(changes, std::vector{StoreProperty::reconciliationItems});
    EXPECT_TRUE(store->hasPendingSave());
    finishSaves();
    // Reads what was written to storage, which shows that the link outlives the store object and
    // is not only held in memory.
    ASSERT_TRUE(storedSnapshot());
    EXPECT_EQ(storedSnapshot()->reconciliationItems[0].matchedTransactionId, paper.id);
    // A link only says that two records describe the same money. Posting to the journal here would
    // count the amount twice.
    EXPECT_TRUE(store->journalEntries().empty());
}

// Covers the refusals on both sides of a link: the line has to be free, and the entry has to
// exist, be live and have no line yet.
TEST_F(BankLinesTest, MatchingRefusesWhatCannotBeLinkedAndChangesNothing) {
    const Transaction paper = expense("Paper", 42, day(-1));
    const Transaction ink = expense("Ink", 42, day(-1));
    Transaction voided = expense("Toner", 42, day(-1));
    voided.isDeleted = true;
    const auto free = line(42, TransactionType::expense);
    const auto inkLine = line(42, TransactionType::expense, ReconciliationState::matched, ink.id);
    // Names no entry but is not in the unmatched state either, which is enough for it to be
    // refused.
    const auto suggested = line(42, TransactionType::expense, ReconciliationState::suggestedMatch);
    const std::vector<ReconciliationItem> lines{free, inkLine, suggested};

    struct Case {
        const char* name;
        Uuid lineId;
        Uuid transactionId;
        StoreRefusal refusal;
    };
    // A deleted entry is reported differently from an unknown one, so a caller can tell the two
    // apart. The first row matters most: without it one entry could collect two bank lines.
    const Case cases[] = {
        {"the entry already has a line, even though this one is free", free.id, ink.id, StoreRefusal::alreadyMatched},
        {"the line is linked to another entry", inkLine.id, paper.id, StoreRefusal::alreadyMatched},
        {"the line is not free", suggested.id, paper.id, StoreRefusal::alreadyMatched},
        {"no such line", Uuid::random(), paper.id, StoreRefusal::unknownId},
        {"no such entry", free.id, Uuid::random(), StoreRefusal::unknownId},
        {"a deleted entry", free.id, voided.id, StoreRefusal::alreadyDeleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the books up afresh for each row and leaves no save waiting, so the checks below
        // see the effect of one refusal alone.
        hold(lines, {paper, ink, voided});
        const auto result = BankingOperations(*store).matchBankLine(c.lineId, c.transactionId);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.refusal);
        // Compares the whole list and not just the line named, so a partial change to any line
        // would show.
        EXPECT_EQ(store->reconciliationItems(), lines);
        EXPECT_FALSE(store->hasPendingSave());
    }
}

// Both lines name the same entry; only their states differ. Manually confirmed marks a link made
// by the person, matched one made when the entry was created from the statement row.
TEST_F(BankLinesTest, UnmatchingFreesOnlyALineThePersonLinked) {
    const Transaction paper = expense("Paper", 42, day(-1));
    const auto fromStatement = line(42, TransactionType::expense, ReconciliationState::matched, paper.id);
    const auto byHand = line(42, TransactionType::expense, ReconciliationState::manuallyConfirmed, paper.id);
    hold({fromStatement, byHand}, {paper});

    // Takes the id of the entry, not of the line, so the operation has to look past the first
    // linked line to find the one it may free.
    ASSERT_TRUE(BankingOperations(*store).unmatchBankLine(paper.id));
    EXPECT_EQ(storedLine(fromStatement.id), fromStatement);
    const auto& freed = storedLine(byHand.id);
    EXPECT_EQ(freed.state, ReconciliationState::unmatched);
    EXPECT_FALSE(freed.matchedTransactionId.has_value());
    EXPECT_EQ(freed.matchExplanation, "Unmatched by you");
    // Only the state, the entry and the explanation are reset; the confidence from before stays on
    // the freed line.
    EXPECT_EQ(freed.matchConfidence, byHand.matchConfidence);
    EXPECT_TRUE(store->hasPendingSave());

    // The line recorded from the statement row is left alone, and nothing is saved.
    finishSaves();
    // The second call finds a linked line, but not one linked by hand, so it is refused. A caller
    // cannot take a refusal to mean that the entry has no line.
    const auto before = store->reconciliationItems();
    const auto again = BankingOperations(*store).unmatchBankLine(paper.id);
    ASSERT_FALSE(again);
    EXPECT_EQ(store->reconciliationItems(), before);
    EXPECT_FALSE(store->hasPendingSave());
}

// Follows one line through the full cycle. It has to leave the free list when linked, and on the
// way back both its state and its entry id have to be reset, or one of the last two checks fails.
TEST_F(BankLinesTest, MatchThenUnmatchMakesTheLineAvailableAgain) {
    const Transaction paper = expense("Paper", 42, day(-1));
    const auto free = line(42, TransactionType::expense);
    hold({free}, {paper});
    ASSERT_TRUE(BankingOperations(*store).matchBankLine(free.id, paper.id));
    EXPECT_TRUE(BankLines(*store).unmatchedBankLines(TransactionType::expense, 42).empty());
    ASSERT_TRUE(BankingOperations(*store).unmatchBankLine(paper.id));
    EXPECT_EQ(BankLines(*store).unmatchedBankLines(TransactionType::expense, 42).size(), 1u);
    EXPECT_FALSE(BankLines(*store).bankLine(paper.id).has_value());
}

TEST_F(BankLinesTest, DeletingAnEntryFreesEveryLineLinkedToIt) {
    Transaction paper = expense("Paper", 42, day(-1));
    // Recorded through the store's own operation, unlike in the other tests, because the deletion
    // below works on an entry that was properly added.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(paper));
    finishSaves();
    const auto first = line(42, TransactionType::expense, ReconciliationState::matched, paper.id);
    const auto second = line(42, TransactionType::expense, ReconciliationState::manuallyConfirmed, paper.id);
    const auto unrelated = line(42, TransactionType::expense, ReconciliationState::matched, Uuid::random());
    // The unrelated line sits between the two linked ones, so a pass that stops at the first line
    // it frees, or at the first that does not match, is caught.
    StoreTestAccess{*store}.setReconciliationItems({first, unrelated, second});

    // Deletion frees lines in both states, while unmatching by hand leaves a matched one alone:
    // once the entry is gone no line may go on pointing to it.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(paper.id));
    for (const auto& id : {first.id, second.id}) {
        const auto& freed = storedLine(id);
        EXPECT_EQ(freed.state, ReconciliationState::unmatched);
        EXPECT_FALSE(freed.matchedTransactionId.has_value());
        EXPECT_EQ(freed.matchExplanation, "The matched entry was deleted");
    }
    EXPECT_EQ(storedLine(unrelated.id), unrelated);
}

TEST_F(BankLinesTest, CandidateIsAnEntryOfTheSameTypeWithinACentAndThreeWholeDays) {
    const Date row = day(0);
    constexpr double kDay = 86'400;
    // Positive seconds place the entry before the row and negative ones after it, so the same
    // helper covers both directions of the date rule.
    auto at = [&](double amount, double secondsBefore, TransactionType type = TransactionType::expense) {
        Transaction t = expense("Paper", amount, row.addingSeconds(-secondsBefore));
        t.type = type;
        return t;
    };
    struct Case {
        const char* name;
        Transaction entry;
        bool proposed;
    };
    // This entry and the deleted one below would otherwise pass, with the right amount and one day
    // away, so only the one changed field can be the reason they are not proposed.
    Transaction imported = at(42, kDay);
    imported.source = TransactionSource::importCsv;
    Transaction deleted = at(42, kDay);
    deleted.isDeleted = true;
    // The date rule counts whole days: 3 days and 23 hours is 342,000 seconds, short of the
    // 345,600 in four days, and still counts as 3. The amount limit is the same as for free lines,
    // with exactly a cent already too far.
    const Case cases[] = {
        {"same amount and day", at(42, 0), true},
        {"half a cent apart", at(42.005, kDay), true},
        {"two cents apart", at(42.02, kDay), false},
        {"exactly a cent apart", at(41.99, kDay), false},
        {"3 days before", at(42, 3 * kDay), true},
        {"3 days and 23 hours before", at(42, 3 * kDay + 23 * 3600), true},
        {"4 days before", at(42, 4 * kDay), false},
        {"3 days after", at(42, -3 * kDay), true},
        {"4 days after", at(42, -4 * kDay), false},
        {"money in for a money-out row", at(42, kDay, TransactionType::income), false},
        {"itself imported from a statement", imported, false},
        {"deleted", deleted, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry and no lines, so nothing else can be proposed or can take the entry.
        hold({}, {c.entry});
        const auto found = BankLines(*store).bankMatchCandidate(row, 42, TransactionType::expense, {});
        // An assertion, so a wrong answer ends the loop at the row named in the trace.
        ASSERT_EQ(found.has_value(), c.proposed);
        if (found) {
            EXPECT_EQ(found->id, c.entry.id);
        }
    }
}

TEST_F(BankLinesTest, CandidateSkipsTakenEntriesAndTakesTheFirstInListOrder) {
    const Date row = day(0);
    const Transaction far = expense("Far", 42, day(-3));
    // A better match by date, yet placed second in the list, so the order of the list and
    // closeness to the row give different answers.
    const Transaction near = expense("Near", 42, day(0));
    hold({}, {far, near});
    // No ranking by date: the first that passes wins.
    EXPECT_EQ(BankLines(*store).bankMatchCandidate(row, 42, TransactionType::expense, {})->id, far.id);
    // The last argument holds entries already spoken for, such as those proposed to earlier rows
    // of a statement; with the first one excluded the search moves on to the next.
    EXPECT_EQ(BankLines(*store).bankMatchCandidate(row, 42, TransactionType::expense, {far.id})->id, near.id);

    // A line linked to an entry takes it, whatever the line's state.
    for (auto state :
         {ReconciliationState::excluded, ReconciliationState::suggestedMatch, ReconciliationState::matched}) {
        // Even an excluded line blocks the entry it names. This is the opposite of the free list,
        // where the line's state decides.
        hold({line(42, TransactionType::expense, state, far.id)}, {far, near});
        EXPECT_EQ(BankLines(*store).bankMatchCandidate(row, 42, TransactionType::expense, {})->id, near.id);
        // One entry is taken by a line and the other by the argument. Both sources have to be
        // combined, or one of the two would still be proposed.
        EXPECT_FALSE(BankLines(*store).bankMatchCandidate(row, 42, TransactionType::expense, {near.id}).has_value());
    }
}

TEST_F(BankLinesTest, RecordedLineIsLinkedAndAppendedOnTheFirstAccount) {
    const Transaction paper = expense("Paper", 42, day(-1));
    const auto existingLine = line(9, TransactionType::income);
    hold({existingLine}, {paper});

    struct Case {
        const char* name;
        bool existing;
        double amount;
        double storedAmount;
        ReconciliationState state;
        const char* explanation;
    };
    // The flag decides state and explanation together. The amount is stored in whole cents: 0.125
    // is exact in binary and goes up to 0.13, where rounding halves to even would give 0.12, and
    // 0.124 goes down to 0.12.
    const Case cases[] = {
        {"an entry made before", true, 0.125, 0.13, ReconciliationState::manuallyConfirmed,
         "Linked to an entry you had already recorded"},
        {"an entry made from the row", false, 0.124, 0.12, ReconciliationState::matched,
         "Created from this statement line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the single existing line, so each row expects the new one at position 1 and a
        // list of two.
        hold({existingLine}, {paper});
        const auto id = BankingOperations(*store).recordBankLine(day(-2), "  CARD 1234 ", c.amount,
                                                                 TransactionType::expense, paper.id, c.existing);
        ASSERT_TRUE(id);
        ASSERT_EQ(store->reconciliationItems().size(), 2u);
        EXPECT_EQ(store->reconciliationItems()[0], existingLine);
        const auto& recorded = store->reconciliationItems()[1];
        EXPECT_EQ(recorded.id, id.value());
        // With no account to file it under, the line is still recorded, with a nil account id
        // instead of a refusal.
        EXPECT_TRUE(recorded.financialAccountId.isNil()) << "no bank account in the books";
        // The row brings no id of its own, so the stored external id is a UUID in text form.
        EXPECT_TRUE(Uuid::parse(recorded.externalTransactionId).has_value());
        EXPECT_EQ(recorded.date, day(-2));
        // The description is kept as given, spaces included, so it still matches the text of the
        // statement.
        EXPECT_EQ(recorded.descriptionText, "  CARD 1234 ");
        EXPECT_EQ(recorded.amount, c.storedAmount);
        EXPECT_EQ(recorded.direction, TransactionType::expense);
        EXPECT_EQ(recorded.state, c.state);
        EXPECT_EQ(recorded.matchedTransactionId, paper.id);
        EXPECT_FALSE(recorded.matchedInvoiceId.has_value());
        // Confidence is full in both cases, as the caller names the entry outright and nothing has
        // been guessed.
        EXPECT_EQ(recorded.matchConfidence, 1.0);
        EXPECT_EQ(recorded.matchExplanation, c.explanation);
        EXPECT_TRUE(store->hasPendingSave());
    }

    FinancialAccount first;
    first.id = Uuid::random();
    first.name = "Everyday";
    // A copy that differs only in its id and in being primary, so the check at the end depends on
    // position alone.
    FinancialAccount second = first;
    second.id = Uuid::random();
    second.isPrimary = true;
    StoreTestAccess{*store}.setFinancialAccounts({first, second});
    const auto id =
        BankingOperations(*store).recordBankLine(day(-2), "row", 5, TransactionType::income, paper.id, false);
    ASSERT_TRUE(id);
    EXPECT_EQ(store->reconciliationItems().back().financialAccountId, first.id) << "the first, not the primary";
}

// The account named by the caller wins; with none named, the line falls back to the first account
// in the list.
TEST_F(BankLinesTest, ALineIsFiledUnderTheAccountItsStatementCameFrom) {
    const Transaction paper = expense("Paper", 5, day(-2));
    FinancialAccount everyday;
    everyday.id = Uuid::random();
    everyday.name = "Everyday";
    FinancialAccount card = everyday;
    card.id = Uuid::random();
    card.name = "Card";
    hold({}, {paper});
    StoreTestAccess{*store}.setFinancialAccounts({everyday, card});
    finishSaves();

    struct Case {
        const char* name;
        std::optional<Uuid> statementAccount;
        Uuid filedUnder;
    };
    // The card is second in the list, so its row fails if the argument is ignored and the first
    // account is used throughout.
    const Case cases[] = {
        {"the card statement", card.id, card.id},
        {"the everyday statement", everyday.id, everyday.id},
        {"no account named", std::nullopt, everyday.id},
    };
    // The lines pile up across the rows, which is harmless because each is looked up by the id
    // that recording it returned.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto id = BankingOperations(*store).recordBankLine(day(-2), "row", 5, TransactionType::expense, paper.id,
                                                                 false, c.statementAccount);
        ASSERT_TRUE(id);
        EXPECT_EQ(storedLine(id.value()).financialAccountId, c.filedUnder);
    }

    // Clears the saves left by the rows above; without this the last check could not tell whether
    // the refused call asked for one.
    finishSaves();
    const auto before = store->reconciliationItems();
    // An account that is not in the books is refused and does not fall back to the first one,
    // which would file the line under the wrong account without notice.
    const auto unknown = BankingOperations(*store).recordBankLine(day(-2), "row", 5, TransactionType::expense, paper.id,
                                                                  false, Uuid::random());
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), StoreRefusal::unknownId);
    EXPECT_EQ(store->reconciliationItems(), before);
    EXPECT_FALSE(store->hasPendingSave());
}

// The proposal rule walked plainly over the active transactions, as the statement sheet would if
// there were no index: the reference the store's lookup must agree with.
std::optional<Uuid> proposedByPlainScan(const AccountingStore& store, const Calendar& calendar, Date date,
                                        double amount, TransactionType type, const std::set<Uuid>& excluding) {
    // An entry is out of reach if the caller excludes it or if a line names it. The line's state
    // is not looked at, in keeping with the rule for candidates.
    std::set<Uuid> taken = excluding;
    for (const auto& line : store.reconciliationItems())
        if (line.matchedTransactionId) taken.insert(*line.matchedTransactionId);
    for (const auto& t : store.activeTransactions()) {
        // Works in ten-thousandths so that the limit is exact: 42.005 against 42 gives 420050 -
        // 420000 = 50, within it, and 42.01 gives 100, which is not.
        const bool withinACent = std::llabs(std::llround(t.amount * 10'000) - std::llround(amount * 10'000)) < 100;
        if (t.type != type || !withinACent || t.source == TransactionSource::importCsv || taken.contains(t.id))
            continue;
        // At most 3 whole days apart: 4 days after the earlier moment is past the later one.
        if (calendar.addingDays(std::min(t.date, date), 4) > std::max(t.date, date)) return t.id;
    }
    // Reached only when no entry passed. The loop returns the first that does, so the scan follows
    // list order, and the lookup it is compared with has to do the same.
    return std::nullopt;
}

TEST_F(BankLinesTest, ProposalsForAWholeStatementAgreeWithAPlainScanOnRandomBooks) {
    // Sydney has a daylight-saving change within the dates used. Over it, four calendar days last
    // 95 hours, so an entry 95.5 hours from its row is too far there but close enough in UTC.
    // Counting days as fixed 86,400 seconds would fail only in this zone.
    for (const char* zone : {"UTC", "Australia/Sydney"}) {
        SCOPED_TRACE(zone);
        auto calendarMade = Calendar::make(zone);
        ASSERT_TRUE(calendarMade);
        const Calendar calendar = calendarMade.value();
        // The store and the plain scan must share one calendar, or they would count days
        // differently and disagree for no fault in the lookup.
        auto zoned = services();
        zoned.calendar = calendar;
        auto books = std::make_unique<AccountingStore>(zoned, false);

        // A fixed seed, so a row that fails comes up again when the test is repeated.
        std::mt19937 random(20261215);
        // Gives 0 up to but not including the bound, which has to be above zero because it is used
        // as a divisor.
        const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
        // Few amounts and a season of dates (across a daylight-saving change), so rows meet many
        // candidates: near amounts, near days, linked, excluded and imported ones.
        const Date start = Date::fromReferenceSeconds(812'000'000);  // early September 2026
        std::vector<Transaction> list;
        // 3000 entries share 40 base amounts from 10 to 29.50, about 75 for each, and roughly a
        // quarter of them lie half a cent higher. That crowding is what makes the choice of the
        // first candidate a real test.
        for (int i = 0; i < 3000; ++i) {
            Transaction t = expense("Entry " + std::to_string(i), 10 + pick(40) * 0.5 + (pick(4) == 0 ? 0.005 : 0),
                                    start.addingSeconds(pick(90 * 24) * 3600.0 + pick(3600)));
            t.type = pick(3) == 0 ? TransactionType::income : TransactionType::expense;
            if (pick(20) == 0) t.source = TransactionSource::importCsv;
            if (pick(25) == 0) t.isDeleted = true;
            list.push_back(std::move(t));
        }
        std::vector<ReconciliationItem> lines;
        // The amount of 1 on these lines plays no part; what counts is that they take the entries
        // they name. The same entry may be drawn twice, which must make no difference.
        for (int i = 0; i < 150; ++i)
            lines.push_back(line(1, TransactionType::expense, ReconciliationState::matched, list[pick(3000)].id));
        StoreTestAccess{*books}.setTransactions(list);
        StoreTestAccess{*books}.setReconciliationItems(lines);

        // Grows with each row that gets a proposal, as one entry may answer only one row of a
        // statement. Both lookups receive the same set.
        std::set<Uuid> proposed;
        int found = 0;
        for (int row = 0; row < 1500; ++row) {
            // Rows range from a day before the first possible entry to about a day after the last,
            // so both ends of the season are tried.
            const Date date = start.addingSeconds(pick(92 * 24) * 3600.0 + pick(3600) - 86'400.0);
            // Shifts some rows by 0.009 up or down. Against an entry half a cent high, up leaves
            // 0.004 and passes, while down leaves 0.014 and does not, so near amounts fall on both
            // sides of the limit.
            const double amount = 10 + pick(40) * 0.5 + (pick(3) == 0 ? 0.009 * (pick(3) - 1) : 0);
            const auto type = pick(3) == 0 ? TransactionType::income : TransactionType::expense;
            const auto expected = proposedByPlainScan(*books, calendar, date, amount, type, proposed);
            const auto got = BankLines(*books).bankMatchCandidate(date, amount, type, proposed);
            // Compares the ids, not merely whether something was found, so picking a later entry
            // that also qualifies counts as a failure.
            ASSERT_EQ(got ? std::optional(got->id) : std::nullopt, expected) << "row " << row;
            if (got) {
                proposed.insert(got->id);
                ++found;
            }
            // Comes after many lookups, when an index is already built. If adding an entry did not
            // refresh it, the plain scan would see the new entry in later rows and the lookup
            // would not.
            if (row == 700) {
                // A change of the books in the middle of the statement is seen by the next row.
                auto extra = expense("Late entry", amount, date);
                ASSERT_TRUE(TransactionOperations(*books).addTransaction(extra));
            }
        }
        // Two lookups that find nothing also agree, so without a floor on the hits the comparison
        // could pass while testing very little.
        EXPECT_GT(found, 300) << "the rows meet candidates often enough to compare";
    }
}

// The entry id is unknown as well, yet the refusal expected is the one about the number. The line
// must not reach the list first and be taken out again, since no save may be left waiting.
TEST_F(BankLinesTest, RecordingRefusesANumberTheBooksCannotHold) {
    hold({});
    const auto result = BankingOperations(*store).recordBankLine(day(0), "row", std::nan(""), TransactionType::expense,
                                                                 Uuid::random(), false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), StoreRefusal::notFinite);
    EXPECT_TRUE(store->reconciliationItems().empty());
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(BankLinesTest, RemovingLinesKeepsTheOrderOfTheRest) {
    const auto a = line(1, TransactionType::expense);
    const auto b = line(2, TransactionType::expense);
    const auto c = line(3, TransactionType::expense);
    hold({a, b, c});
    // The unknown id next to the real one is passed over; it neither fails the call nor keeps the
    // other line from being removed.
    ASSERT_TRUE(BankingOperations(*store).removeBankLines({b.id, Uuid::random()}));
    EXPECT_EQ(store->reconciliationItems(), (std::vector{a, c}));
    EXPECT_TRUE(store->hasPendingSave());

    finishSaves();
    ASSERT_TRUE(BankingOperations(*store).removeBankLines({Uuid::random()}));
    EXPECT_EQ(store->reconciliationItems(), (std::vector{a, c}));
    EXPECT_TRUE(store->hasPendingSave()) << "a list naming no line still saves";

    finishSaves();
    // The empty list is told apart from one whose ids match nothing: both succeed and remove
    // nothing, but only the latter leaves a save waiting.
    ASSERT_TRUE(BankingOperations(*store).removeBankLines({}));
    EXPECT_FALSE(store->hasPendingSave()) << "an empty list does nothing at all";
}

TEST_F(BankLinesTest, ReadOnlyBooksRefuseLinking) {
    const Transaction paper = expense("Paper", 42, day(-1));
    const auto free = line(42, TransactionType::expense);
    // Linked by hand, and so a line that unmatching would normally free. The free line and the
    // entry could be linked too, which leaves the read-only state as the one reason for both
    // refusals.
    const auto byHand = line(42, TransactionType::expense, ReconciliationState::manuallyConfirmed, Uuid::random());
    hold({free, byHand}, {paper});
    // Set only after the books are filled, because the setup above still has to finish its saves.
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(BankingOperations(*store).matchBankLine(free.id, paper.id).error(), StoreRefusal::readOnly);
    EXPECT_EQ(BankingOperations(*store).unmatchBankLine(*byHand.matchedTransactionId).error(), StoreRefusal::readOnly);
    // A refusal must come before any change in memory; otherwise the screen would show a link that
    // can never be saved.
    EXPECT_EQ(store->reconciliationItems(), (std::vector{free, byHand}));
}

}  // namespace
}  // namespace vorstel::testing
