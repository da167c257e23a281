/*
 * Checks how a proposed change to the books is rejected or carried out, and how its row in the
 * proposal audit log follows. A proposal is first recorded, which gives it the status "proposed";
 * commitProposal then applies the change and turns the row to "confirmed", while rejectProposal
 * turns it to "rejected". The tests look at both sides after each call, the store's records and
 * the audit row, since the two must agree even when a write fails or the store is opened again.
 * Triggers, direct SQL and a commit hook on the writer connection create the failures and count
 * the commits.
 */
#include "StoreFixture.h"

#include "kit/Money.h"
#include "kit/Text.h"
#include "store/proposals/ProposalOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"
#include "support/StoreTestAccess.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace vorstel::testing {
namespace {

using StoreProposalRejectionTest = StoreFixture;

TEST_F(StoreProposalRejectionTest, RejectionIsRecordedEvenWhileTheBooksAreReadOnly) {
    // The problem has to be in the fake chain before makeStore, because the store is expected to
    // be read-only as soon as it is opened.
    chain.problems = {LedgerIntegrity::Problem::modified(Uuid::random())};
    auto store = makeStore();
    ASSERT_TRUE(store->isReadOnlyForIntegrity());
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    proposal.createdAt = day(-1);
    ASSERT_TRUE(database->recordProposalAudit(proposal));
    // Moves the time on from the opening of the store, so the decision time checked below must be
    // read when the rejection happens.
    clock->advance(60);

    ProposalOperations(*store).rejectProposal(proposal, std::string("replaced by a newer card"));

    auto row = database->fetchProposalAudit(proposal.id).value();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->status, "rejected");
    EXPECT_EQ(row->decisionAt, clock->now());
    // The decision goes straight to the audit log; the books themselves are unchanged, so no save
    // is queued for them.
    EXPECT_FALSE(store->hasPendingSave());
}

// Rejecting an id that has no audit row must not create one, and it is not treated as an error
// worth a log line.
TEST_F(StoreProposalRejectionTest, UnknownProposalChangesAndPrintsNothing) {
    auto store = makeStore(false);
    LogCapture log;
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    ProposalOperations(*store).rejectProposal(proposal, std::nullopt);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(database->fetchProposalAudits().value().empty());
}

class StoreProposalCommitTest : public StoreFixture {
protected:
    // Opens the books and drains the first saves, so that what a test sees written afterwards
    // comes from its own steps.
    void SetUp() override {
        store = makeStore();
        finishSaves();
    }

    // Builds a proposal and writes its audit row, which commitProposal requires before it will
    // act. The proposal's id is also the key to the row, and for an added transaction it becomes
    // the transaction's id.
    LedgerMutationProposal recorded(ProposedMutation mutation,
                                    ProposalOrigin origin = ProposalOrigin::conversationalAI) {
        LedgerMutationProposal proposal;
        proposal.id = Uuid::random();
        proposal.mutation = std::move(mutation);
        proposal.origin = origin;
        proposal.createdAt = clock->now();
        // A non-fatal check is needed here: the fatal ASSERT macros return without a value, which
        // does not compile in a function that returns a proposal.
        EXPECT_TRUE(database->recordProposalAudit(proposal));
        return proposal;
    }

    // Fills every field but amount, date and frequency with fixed values, so the tests can compare
    // the title, category and notes literally.
    static ProposedMutation::AddTransaction spend(double amount, Date date,
                                                  std::optional<RepeatFrequency> frequency = std::nullopt) {
        ProposedMutation::AddTransaction change;
        change.title = "Gym";
        change.amount = amount;
        change.type = TransactionType::expense;
        change.category = "Health";
        change.date = date;
        change.isTaxDeductible = false;
        change.notes = "from the chat";
        change.frequency = frequency;
        return change;
    }

    // Works only for a proposal whose row exists and can be read, since both the result and the
    // optional inside it are opened unchecked.
    std::string status(const Uuid& id) { return database->fetchProposalAudit(id).value()->status; }

    // Sets the lock directly in the extras, without going through a period close. The extras are
    // copied first so that their other fields stay as they were.
    void lockThrough(Date date) {
        BookExtras extras = store->extras();
        extras.lockedThrough = date;
        StoreTestAccess{*store}.setExtras(extras);
    }

    static std::int64_t cents(double amount) { return toCents(amount).value(); }

    std::unique_ptr<AccountingStore> store;
};

TEST_F(StoreProposalCommitTest, VoiceProposalAddsTheRoundedTransactionAndItsMonthlyItem) {
    // The 31st is a day that many months lack; the monthly item must still keep 31 as its day.
    const Date on31st = Calendar::utc().date({2026, 3, 31, 9, 30, 0}).value();
    auto proposal = recorded(spend(12.125, on31st, RepeatFrequency::monthly), ProposalOrigin::voice);
    clock->advance(30);

    ASSERT_TRUE(ProposalOperations(*store).commitProposal(proposal));

    ASSERT_EQ(store->transactions().size(), 1u);
    const Transaction& added = store->transactions()[0];
    // 12.125 has an exact binary form, so this is a true half cent: 1212.5 cents round up to 1213.
    EXPECT_EQ(cents(added.amount), 1213);
    EXPECT_EQ(added.title, "Gym");
    EXPECT_EQ(added.category, "Health");
    EXPECT_EQ(added.date, on31st);
    EXPECT_EQ(added.notes, "from the chat");
    EXPECT_EQ(added.source, TransactionSource::voice);
    EXPECT_TRUE(added.taxInclusive);
    // The tax every way of recording gives the entry: 10 % included in 12.13.
    ASSERT_TRUE(added.taxAmount.has_value());
    // In an amount that includes 10 % tax the tax is one eleventh: 12.13 / 11 = 1.1027, rounded to
    // 1.10.
    EXPECT_DOUBLE_EQ(*added.taxAmount, 1.10);
    EXPECT_EQ(added.taxRate, std::optional<double>(store->billRate()));
    EXPECT_FALSE(added.isCorrected);
    EXPECT_EQ(added.currencyCode, store->currencyCode());
    EXPECT_EQ(added.usageMode, store->currentBusiness().usageMode);
    ASSERT_TRUE(added.journalEntryId.has_value());
    // The transaction and its posting must point at each other's record, so the id held by the
    // transaction is looked up in the journal.
    EXPECT_EQ(store->journalEntries().at(0).id, *added.journalEntryId);

    ASSERT_EQ(store->recurringItems().size(), 1u);
    const RecurringItem& item = store->recurringItems()[0];
    EXPECT_EQ(item.name, "Gym");
    EXPECT_DOUBLE_EQ(item.amount, 12.125);  // as proposed, not rounded
    EXPECT_EQ(item.type, TransactionType::expense);
    EXPECT_EQ(item.category, "Health");
    EXPECT_EQ(item.dayOfMonth, 31);
    EXPECT_EQ(item.frequency, "Monthly");
    EXPECT_FALSE(item.dueDate.has_value());

    auto row = database->fetchProposalAudit(proposal.id).value();
    EXPECT_EQ(row->status, "confirmed");
    EXPECT_EQ(row->decisionAt, clock->now());
}

TEST_F(StoreProposalCommitTest, OnlyRecurringFrequenciesAddAnItemAndOtherOriginsAreManual) {
    // No frequency and an explicit oneTime must behave alike: the transaction is added and no
    // recurring item comes with it.
    for (auto frequency : {std::optional<RepeatFrequency>{}, std::optional(RepeatFrequency::oneTime)}) {
        auto proposal = recorded(spend(20, day(-1), frequency));
        ASSERT_TRUE(ProposalOperations(*store).commitProposal(proposal));
        EXPECT_EQ(store->transactions().at(0).source, TransactionSource::manual);
    }
    EXPECT_TRUE(store->recurringItems().empty());

    const Date date = Calendar::utc().date({2026, 4, 7, 12, 0, 0}).value();
    auto weekly = recorded(spend(20, date, RepeatFrequency::weekly), ProposalOrigin::toolCall);
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(weekly));
    ASSERT_EQ(store->recurringItems().size(), 1u);
    EXPECT_EQ(store->recurringItems()[0].frequency, "Weekly");
    // A weekly item takes its day of the month from the transaction's date as well, here 7 from 7
    // April.
    EXPECT_EQ(store->recurringItems()[0].dayOfMonth, 7);
}

TEST_F(StoreProposalCommitTest, ADecisionIsFinal) {
    auto twice = recorded(spend(20, day(-1)));
    EXPECT_TRUE(ProposalOperations(*store).commitProposal(twice));
    // The same object is passed again, still as it was before the first commit, so the refusal
    // cannot depend on the caller updating it.
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(twice));
    EXPECT_EQ(store->transactions().size(), 1u);

    auto dismissed = recorded(spend(30, day(-1)));
    ProposalOperations(*store).rejectProposal(dismissed, std::nullopt);
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(dismissed));
    EXPECT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(status(dismissed.id), "rejected");
}

TEST_F(StoreProposalCommitTest, AProposalThatWasNeverRecordedIsNotCarriedOut) {
    // Built by hand instead of through recorded(), which would have written the audit row this
    // test has to do without.
    LedgerMutationProposal unrecorded;
    unrecorded.id = Uuid::random();
    unrecorded.mutation = spend(20, day(-1));
    unrecorded.createdAt = clock->now();

    LogCapture log;
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(unrecorded));
    EXPECT_TRUE(log.contains("it was never recorded"));
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(database->fetchProposalAudits().value().empty());
}

TEST_F(StoreProposalCommitTest, AProposalWhoseRowCannotBeReadIsNotCarriedOut) {
    auto proposal = recorded(spend(20, day(-1)));
    // Spoils the timestamp in place, so the row exists but cannot be decoded. The fetch then fails
    // as a whole, which differs from succeeding with no row, and the log gives a different reason
    // for each.
    ASSERT_TRUE(database->withWriter([&](SqliteConnection& db) {
        db.execute("UPDATE proposal_audit_log SET createdAt = 'not a time' WHERE id = '" + proposal.id.text() + "'");
    }));
    ASSERT_FALSE(database->fetchProposalAudit(proposal.id)) << "the row should no longer read";

    LogCapture log;
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(proposal));
    EXPECT_TRUE(log.contains("its audit row could not be read"));
    EXPECT_TRUE(store->transactions().empty());
}

TEST_F(StoreProposalCommitTest, AFailedConfirmationWriteStillBlocksASecondCommit) {
    // A tool whose change writes no entry at once: its decision is written on its own.
    int runs = 0;
    agentTools.tools["payBill"] = [&](const std::map<std::string, std::string>&, AccountingStore&) {
        ++runs;
        return AgentToolOutcome(std::string("Paid."));
    };
    auto proposal = recorded(ProposedMutation::AgentAction{"payBill", {}, false});
    LogCapture log;
    // Every status write fails, while the row still reads.
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) {
        // A TEMP trigger belongs to the connection that created it, so it catches updates made
        // through the writer. RAISE(ABORT) undoes the failing statement and reports an error,
        // while reading the table still works.
        db.execute(
            "CREATE TEMP TRIGGER no_decisions BEFORE UPDATE ON proposal_audit_log "
            "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }));

    // The result is true although the decision was not written: the tool has already run, and
    // reporting a failure would invite a second run.
    EXPECT_TRUE(ProposalOperations(*store).commitProposal(proposal));
    EXPECT_TRUE(log.contains("[AccountingStore] Failed to update proposal status to confirmed: "));
    EXPECT_EQ(status(proposal.id), "proposed");
    // The row still says "proposed", so the refusal must rest on something kept in memory. It has
    // to outlive the ProposalOperations object, as each call here makes a new one.
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(proposal));

    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("DROP TRIGGER no_decisions"); }));
    // Being able to write again does not reopen the decision; runs stays at 1.
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(proposal));
    EXPECT_EQ(runs, 1);
}

// Commits of the books file's writer while `work` runs.
int commitsDuring(AccountingDatabase& database, const std::function<void()>& work) {
    // SQLite takes a plain function pointer as its hook, and only a lambda without captures
    // converts to one. The counter is therefore static, and it is set back to zero at each call.
    static int commits = 0;
    commits = 0;
    auto counting = [](void*) {
        ++commits;
        // Zero lets the commit go on; any other value would turn it into a rollback.
        return 0;
    };
    EXPECT_TRUE(
        database.withWriter([&](SqliteConnection& db) { sqlite3_commit_hook(db.handle(), counting, nullptr); }));
    // Cleared again after the hook is installed, so that a commit made by that withWriter call
    // itself is not counted.
    commits = 0;
    work();
    // Read before the hook is removed, because the removal goes through the writer as well and
    // could add a commit.
    const int counted = commits;
    EXPECT_TRUE(database.withWriter([](SqliteConnection& db) { sqlite3_commit_hook(db.handle(), nullptr, nullptr); }));
    return counted;
}

TEST_F(StoreProposalCommitTest, AnEntryAndItsDecisionAreOneCommit) {
    // Gives the category correction a transaction to work on. Its save is finished before counting
    // starts, otherwise that write could be taken for part of a proposal.
    Transaction rent = expense("Rent", 900, day(-3));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(rent));
    finishSaves();
    // Both audit rows are written here, outside the counted stretch, so the single commit covers
    // just the entry and its decision.
    const auto add = recorded(spend(20, day(-1)));
    const auto correct = recorded(ProposedMutation::CorrectCategory{rent.id, "Office", false});

    for (const auto* proposal : {&add, &correct}) {
        const auto entriesBefore = database->fetchJournal("AUD").value().size();
        EXPECT_EQ(commitsDuring(*database, [&] { EXPECT_TRUE(ProposalOperations(*store).commitProposal(*proposal)); }),
                  1);
        // The entry is read from the file without finishing saves, so it must have been written by
        // the commit itself and not by a later save.
        EXPECT_GT(database->fetchJournal("AUD").value().size(), entriesBefore);
        EXPECT_EQ(status(proposal->id), "confirmed");
    }

    // Opened again before any save (as after a crash), the added transaction comes back from its
    // entry, and both decisions stand.
    store.reset();
    store = makeStore();
    EXPECT_TRUE(std::any_of(store->transactions().begin(), store->transactions().end(),
                            [&](const Transaction& t) { return t.id == add.id; }));
    EXPECT_EQ(status(add.id), "confirmed");
    EXPECT_EQ(status(correct.id), "confirmed");
    // This store is new and remembers nothing of the first commit; the confirmed row in the file
    // is what refuses the repeat.
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(add));
}

// Unlike the tool action above, an added transaction posts a journal entry at once, in the same
// database transaction as the decision. When the trigger aborts the status update, the entry is
// rolled back with it, and the store must not keep the transaction in memory.
TEST_F(StoreProposalCommitTest, ADecisionThatCannotBeWrittenKeepsNeitherItNorTheEntry) {
    auto proposal = recorded(spend(20, day(-1)));
    const auto entriesBefore = database->fetchJournal("AUD").value().size();
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) {
        db.execute(
            "CREATE TEMP TRIGGER no_decisions BEFORE UPDATE ON proposal_audit_log "
            "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }));
    {
        LogCapture quiet;
        EXPECT_FALSE(ProposalOperations(*store).commitProposal(proposal));
    }
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_EQ(database->fetchJournal("AUD").value().size(), entriesBefore);
    EXPECT_EQ(status(proposal.id), "proposed");

    // Once the file takes writes again, the same proposal goes through whole.
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("DROP TRIGGER no_decisions"); }));
    // The failed attempt must leave no mark in memory, or this commit would be refused as already
    // decided.
    EXPECT_TRUE(ProposalOperations(*store).commitProposal(proposal));
    EXPECT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(database->fetchJournal("AUD").value().size(), entriesBefore + 1);
    EXPECT_EQ(status(proposal.id), "confirmed");
}

TEST_F(StoreProposalCommitTest, AnAddCarriedOutBeforeIsNotRepeatedAfterARestart) {
    auto proposal = recorded(spend(20, day(-1)));
    // As an earlier version left it after a crash between the entry and its decision: the
    // transaction (which takes the proposal's id) is in the books, the row still "proposed".
    Transaction carriedOut = expense("Gym", 20, day(-1));
    // The shared id is the only link between the two, and it is what lets the commit recognise
    // that the transaction is already in the books.
    carriedOut.id = proposal.id;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(carriedOut));
    finishSaves();
    store.reset();
    ASSERT_EQ(status(proposal.id), "proposed");

    store = makeStore();
    ASSERT_EQ(store->transactions().size(), 1u);
    LogCapture log;
    // False here means that nothing was added by this call, although the row is brought up to
    // date.
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(proposal));
    EXPECT_TRUE(log.contains("was carried out before"));
    EXPECT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(status(proposal.id), "confirmed") << "the missing decision is written";
}

TEST_F(StoreProposalCommitTest, AChangeTheStoreRefusesLeavesTheProposalUndecided) {
    lockThrough(day(-5));
    auto locked = recorded(spend(20, day(-6), RepeatFrequency::monthly));
    // 0.004 rounds to zero cents. Its date lies after the lock, so the amount alone is the reason
    // for this refusal, while the other proposal is refused for its date.
    auto dust = recorded(spend(0.004, day(-1)));

    EXPECT_FALSE(ProposalOperations(*store).commitProposal(locked));
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(dust));
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(store->recurringItems().empty()) << "no item without its transaction";
    EXPECT_EQ(status(locked.id), "proposed");
    EXPECT_EQ(status(dust.id), "proposed");

    // Once the period is open again the same proposal goes through, with one item.
    lockThrough(day(-30));
    EXPECT_TRUE(ProposalOperations(*store).commitProposal(locked));
    EXPECT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(store->recurringItems().size(), 1u);
    EXPECT_EQ(status(locked.id), "confirmed");
}

TEST_F(StoreProposalCommitTest, CategoryCorrectionRepostsAndTeachesTheTransactionAsItIs) {
    Transaction income = expense("Acme retainer", 500, day(-2));
    income.type = TransactionType::income;
    income.category = "Sales";
    // This value comes back below as the false in the learned correction, which shows that it is
    // taken from the transaction and not from the proposal.
    income.isTaxDeductible = false;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(income));
    const std::size_t entriesBefore = store->journalEntries().size();

    ProposedMutation::CorrectCategory quiet{income.id, "Consulting", false};
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(recorded(quiet)));
    EXPECT_EQ(store->transactions()[0].category, "Consulting");
    EXPECT_TRUE(store->transactions()[0].isCorrected);
    // The posted entry is not edited: one entry cancels it and another posts the amount under the
    // new category.
    EXPECT_EQ(store->journalEntries().size(), entriesBefore + 2) << "reversal and new posting";
    EXPECT_TRUE(learning.corrections.empty());
    EXPECT_TRUE(learning.usages.empty());

    ProposedMutation::CorrectCategory remembered{income.id, "Retainers", true};
    ASSERT_TRUE(ProposalOperations(*store).commitProposal(recorded(remembered)));
    // Exactly one correction and one usage are expected, so the first change, made without
    // remembering, has left nothing behind.
    EXPECT_EQ(learning.corrections,
              (std::vector<FakeLearning::Correction>{{"Acme retainer", "Retainers", std::optional(false)}}));
    EXPECT_EQ(learning.usages, (std::vector<FakeLearning::Usage>{{"Retainers", TransactionType::income}}));
}

TEST_F(StoreProposalCommitTest, CategoryCorrectionOfAnUnknownOrDeletedTransactionIsRefused) {
    auto unknown = recorded(ProposedMutation::CorrectCategory{Uuid::random(), "Travel", true});
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(unknown));
    EXPECT_EQ(status(unknown.id), "proposed");

    Transaction gone = expense("Taxi", 30, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(gone));
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(gone.id));
    auto deleted = recorded(ProposedMutation::CorrectCategory{gone.id, "Travel", true});
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(deleted));
    // The deleted transaction is still in the list, so finding its id is not enough: the commit
    // must also see that it is deleted, and leave its category alone.
    EXPECT_EQ(store->transactions()[0].category, "Supplies");
    EXPECT_TRUE(learning.corrections.empty());
    EXPECT_EQ(status(deleted.id), "proposed");
}

TEST_F(StoreProposalCommitTest, AgentActionRunsTheToolWithTheProposalId) {
    agentTools.tools["payBill"] = [](const std::map<std::string, std::string>&, AccountingStore&) {
        return AgentToolOutcome(std::string("Paid."));
    };
    auto proposal =
        recorded(ProposedMutation::AgentAction{"payBill", {{"_proposalId", "stale"}, {"bill", "7"}}, false});

    ASSERT_TRUE(ProposalOperations(*store).commitProposal(proposal));
    ASSERT_EQ(agentTools.calls.size(), 1u);
    const auto& arguments = agentTools.calls[0];
    EXPECT_EQ(arguments.at("bill"), "7");
    const std::string& idText = arguments.at("_proposalId");
    EXPECT_EQ(idText.size(), 36u);
    EXPECT_EQ(idText, proposal.id.text());
    // The id text is upper case, so code that compares it as a string must not expect lower case.
    EXPECT_EQ(idText, text::uppercased(idText));
    ASSERT_TRUE(agentTools.commitResults.at(proposal.id));
    EXPECT_EQ(agentTools.commitResults.at(proposal.id).value(), "Paid.");
    EXPECT_EQ(status(proposal.id), "confirmed");
}

TEST_F(StoreProposalCommitTest, AgentActionThatFailsOrDoesNotExistIsRecordedAndLeftUndecided) {
    auto missing = recorded(ProposedMutation::AgentAction{"noSuchTool", {}, true});
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(missing));
    // A result is kept even when no tool ran, so whoever asks for this proposal's outcome finds
    // the message.
    ASSERT_FALSE(agentTools.commitResults.at(missing.id));
    EXPECT_EQ(agentTools.commitResults.at(missing.id).error().message, "That action is not available.");
    EXPECT_EQ(status(missing.id), "proposed");

    int runs = 0;
    agentTools.tools["archiveBill"] = [&](const std::map<std::string, std::string>&, AccountingStore&) {
        ++runs;
        return AgentToolOutcome(makeFailure(AgentToolFailure{"The bill is locked."}));
    };
    auto failing = recorded(ProposedMutation::AgentAction{"archiveBill", {}, true});
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(failing));
    // A failed run does not count as a decision, unlike the successful run whose status write
    // failed, so the tool is called again.
    EXPECT_FALSE(ProposalOperations(*store).commitProposal(failing));
    EXPECT_EQ(runs, 2) << "an undecided proposal may be tried again";
    EXPECT_EQ(agentTools.commitResults.at(failing.id).error().message, "The bill is locked.");
    EXPECT_EQ(status(failing.id), "proposed");
}

}  // namespace
}  // namespace vorstel::testing
