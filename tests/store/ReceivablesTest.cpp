/*
 * Runs ReceivablesOperations over a store and its books file and checks what each call leaves in
 * the credit records, the invoices, the journal and, where money moves, the transactions. A test
 * sets up invoices with issued and pay, or lays out a credit record with creditOf, may close a
 * period with closeThrough, then calls the operation and compares. Manual journals and prepayments
 * put their entry in the books file at once; a credit note's entry waits for the next save, so
 * finishSaves has to run before the file is checked for it. Which refusal wins when several apply
 * is tested too.
 */
#include "ReceivablesFixture.h"

#include "figures/CustomerStatement.h"
#include "store/contacts/ContactActivity.h"
#include "store/invoices/InvoiceIssue.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/receivables/ReceivablesOperations.h"
#include "support/LogCapture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace vorstel::testing {
namespace {

// NaN answers false to every ordered comparison, so a check written as amount <= 0 would let it
// through. It also serves to build a date that is not valid.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A posting cut down to what the tests compare. Equality is exact on the amount, so an expected
// 13.64 matches only if the operation rounded its result to cents; a leftover binary fraction
// would fail.
struct Line {
    std::string account;
    BalanceDirection direction;
    double amount;
    bool operator==(const Line&) const = default;
};
// GoogleTest finds this operator through the type's namespace and prints a mismatch as "6100 Dr
// 50" rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.account << (line.direction == Dr ? " Dr " : " Cr ") << line.amount;
}

// Keeps the postings in their stored order, so comparing two of these vectors also checks the
// order of the lines. Account names and currencies are left out and need their own checks.
std::vector<Line> lines(const JournalEntry& entry) {
    std::vector<Line> out;
    for (const auto& p : entry.postings) out.push_back({std::string(p.accountId()), p.direction, p.amount});
    return out;
}

// The helpers look at the same books from two sides: inBooksFile goes by the stored journal,
// credit by the records the store holds in memory. breakWrites and mendWrites bracket a stretch in
// which saves fail.
class ReceivablesTest : public ReceivablesFixture {
protected:
    bool inBooksFile(const Uuid& entryId) {
        for (const auto& e : storedJournal())
            if (e.id == entryId) return true;
        return false;
    }

    // Every write to the books file fails until mended (an open write transaction on the writer).
    void breakWrites() {
        // BEGIN IMMEDIATE takes SQLite's write lock and leaves the transaction open. Transactions
        // do not nest, so the next BEGIN on this connection is an error.
        ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    }
    void mendWrites() {
        // Has to be paired with breakWrites: a ROLLBACK with no open transaction is itself an
        // error, and without it the saves that follow would go on failing.
        ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    }

    // Throws for an unknown id because it has no record to refer to; GoogleTest reports the
    // exception as a failure of the test. The reference points into the store's own records, so
    // fetch it again after an operation that changes them.
    const CreditNote& credit(const Uuid& id) const {
        for (const auto& note : store->extras().creditNotes)
            if (note.id == id) return note;
        throw std::runtime_error("no such credit record");
    }

    // A credit record laid out directly, for the client `client` with `unapplied` free.
    Uuid creditOf(std::string client, double unapplied, CreditNoteKind kind = CreditNoteKind::prepayment) {
        // Edits a copy of the extras and puts the whole back. No journal entry or transaction is
        // made, so tests built on this record can check amounts and refusals but not where the
        // credit came from.
        BookExtras extras = store->extras();
        CreditNote note{.id = Uuid::random(),
                        .number = "PP-9",
                        .kind = kind,
                        .clientName = std::move(client),
                        .total = unapplied,
                        .date = sydneyDay(2025, 6, 1)};
        // Goes in at the front because the list runs newest first; the record laid out first
        // therefore ends up at the back.
        extras.creditNotes.insert(extras.creditNotes.begin(), note);
        StoreTestAccess{*store}.setExtras(std::move(extras));
        return note.id;
    }

    // Both sides carry the same amount, so a refusal of these lines cannot come from the balance
    // check.
    static std::vector<ManualJournalLine> balanced(double amount) { return {{"6100", amount, 0}, {"1010", 0, amount}}; }
};

// ---- Manual journals ---------------------------------------------------------------------------

TEST_F(ReceivablesTest, ManualJournalPostsTheRealLinesInTypedOrderAndStoresThemAtOnce) {
    // Only two of the six lines are real. The first has neither account nor amount, two name an
    // account without an amount, and the -5 counts as no debit at all, which leaves the 2020 line
    // empty as well.
    std::vector<ManualJournalLine> typed = {{"", 0, 0},     {"6100", 50, 0},  {"2020", -5, 0},
                                            {"1010", 0, 0}, {"1010", -3, 50}, {"4020", 0, 0}};
    auto posted = ReceivablesOperations(*store).postManualJournal(today(), "", typed);
    ASSERT_TRUE(posted.ok()) << caseName(posted.error());
    const JournalEntry& entry = posted.value();
    // The negative debit is ignored: that line is a credit line.
    EXPECT_EQ(lines(entry), (std::vector<Line>{{"6100", Dr, 50}, {"1010", Cr, 50}}));
    EXPECT_EQ(entry.postings[0].accountName(), "Bad Debts");
    EXPECT_EQ(entry.postings[1].currencyCode(), "AUD");
    // The empty memo typed above is replaced by this default.
    EXPECT_EQ(entry.memo, "Manual journal");
    EXPECT_FALSE(entry.transactionId || entry.invoiceId || entry.isReversal);
    EXPECT_EQ(store->journalEntries().front(), entry);
    // No finishSaves comes first: the entry is written during the call, while the save of the rest
    // of the state is still pending.
    EXPECT_TRUE(inBooksFile(entry.id));
    EXPECT_TRUE(store->hasPendingSave());

    // Amounts are rounded to cents; a memo of spaces stays as typed.
    auto rounded =
        ReceivablesOperations(*store).postManualJournal(today(), "  ", {{"6090", 100.004, 0}, {"1010", 0, 100}});
    ASSERT_TRUE(rounded.ok()) << caseName(rounded.error());
    // The debit of 100.004 is rounded to 100 before the sides are compared; unrounded, it would
    // not balance against the credit of 100.
    EXPECT_EQ(lines(rounded.value()), (std::vector<Line>{{"6090", Dr, 100}, {"1010", Cr, 100}}));
    EXPECT_EQ(rounded.value().memo, "  ");
    EXPECT_EQ(store->journalEntries().front().id, rounded.value().id);
}

TEST_F(ReceivablesTest, ManualJournalRefusalsChangeNothing) {
    // The closed day is included: a journal dated 30 June is refused, and one dated today is still
    // open.
    closeThrough(sydneyDay(2025, 6, 30));
    struct Case {
        std::string label;
        Date date;
        std::vector<ManualJournalLine> lines;
        ReceivablesError expected;
    };
    const Date open = today();
    // Each case is built so that one rule decides. The line with both sides sits in a journal that
    // balances at 60 against 60, and the 0.004 line in one that balances at 10 once rounded, so
    // neither can be refused as unbalanced. The locked day comes with a line that breaks other
    // rules too, which shows that the period is checked first.
    const std::vector<Case> cases = {
        {"locked-through day, before the lines are read",
         sydneyDay(2025, 6, 30),
         {{"", 1, 1}},
         ReceivablesError::periodLocked},
        {"one real line among empty ones",
         open,
         {{"6100", 50, 0}, {"1010", 0, 0}, {"", 0, 0}},
         ReceivablesError::tooFewLines},
        {"both sides on one line",
         open,
         {{"6100", 50, 50}, {"6090", 10, 0}, {"1010", 0, 10}},
         ReceivablesError::invalidAmount},
        {"unknown account", open, {{"6100", 10, 0}, {"", 0, 10}}, ReceivablesError::unknownAccount},
        {"a cent apart", open, {{"6100", 100.01, 0}, {"1010", 0, 100}}, ReceivablesError::unbalanced},
        {"a line that rounds to 0 cents",
         open,
         {{"6100", 10, 0}, {"6090", 0.004, 0}, {"1010", 0, 10}},
         ReceivablesError::invalidAmount},
        {"infinite", open, {{"6100", kInfinity, 0}, {"1010", 0, 10}}, ReceivablesError::invalidAmount},
        {"beyond whole cents", open, {{"6100", 1e300, 0}, {"1010", 0, 1e300}}, ReceivablesError::invalidAmount},
        {"no date", Date::fromReferenceSeconds(kNotANumber), balanced(10), ReceivablesError::invalidDate},
    };
    for (const auto& c : cases)
        expectRefused([&] { return ReceivablesOperations(*store).postManualJournal(c.date, "Fix", c.lines); },
                      c.expected, c.label);
    // The cases share one store, so a single entry let through by any of them would show up here.
    EXPECT_TRUE(storedJournal().empty());
}

TEST_F(ReceivablesTest, ManualJournalTheBooksFileRefusesIsNotSavedNorKept) {
    // Clears the saves left from the setup; otherwise the later check that no save is pending
    // would say nothing about the refused journal.
    finishSaves();
    LogCapture log;
    breakWrites();
    auto result = ReceivablesOperations(*store).postManualJournal(today(), "Fix", balanced(10));
    // Has to come before the assertions: a failing ASSERT leaves the test at once and would leave
    // the write transaction open.
    mendWrites();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), ReceivablesError::notSaved);
    // The entry must be gone from memory too, or the store would show a journal that the books
    // file does not hold.
    EXPECT_TRUE(store->journalEntries().empty());
    EXPECT_FALSE(store->hasPendingSave());
    EXPECT_TRUE(log.contains("[AccountingStore] manual journal not stored: "));
}

// Every operation refuses read-only books first, before it looks at anything else.
TEST_F(ReceivablesTest, ReadOnlyBooksRefuseEveryOperation) {
    const Uuid inv = issued("INV-0001", 100);
    const Uuid prepaid = creditOf("Acme", 50);
    // The invoice and the credit record are made and saved while the books can still be written;
    // the read-only reason is set only afterwards.
    finishSaves();
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    closeThrough(today());  // read-only wins over the closed period
    const auto readOnly = ReceivablesError::readOnly;
    // Apart from the closed day, the arguments of these calls are ones the operations accept, so
    // the expected error can come only from the read-only state.
    expectRefused([&] { return ReceivablesOperations(*store).postManualJournal(today(), "", balanced(1)); }, readOnly,
                  "journal");
    expectRefused([&] { return ReceivablesOperations(*store).issueCreditNote(inv, 10, "", today()); }, readOnly,
                  "credit note");
    expectRefused([&] { return ReceivablesOperations(*store).writeOffBadDebt(inv, "", today()); }, readOnly,
                  "write-off");
    expectRefused([&] { return ReceivablesOperations(*store).recordPrepayment("Acme", 10, "", today()); }, readOnly,
                  "prepayment");
    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(prepaid, inv, std::nullopt); }, readOnly,
                  "apply");
    expectRefused([&] { return ReceivablesOperations(*store).refundCredit(prepaid, std::nullopt, today()); }, readOnly,
                  "refund");
}

// ---- Credit notes ------------------------------------------------------------------------------

TEST_F(ReceivablesTest, CreditNoteCarriesTheInvoicesTaxShareAndTravelsWithItsRecords) {
    const Uuid inv = issued("INV-0001", 110, 0.1);
    finishSaves();
    auto issuedNote = ReceivablesOperations(*store).issueCreditNote(inv, 55, "Late delivery", today());
    ASSERT_TRUE(issuedNote.ok()) << caseName(issuedNote.error());
    const CreditNote note = issuedNote.value();
    EXPECT_EQ(note.number, "CN-0001");
    EXPECT_EQ(note.kind, CreditNoteKind::creditNote);
    EXPECT_EQ(note.total, 55);
    // The invoice of 110 includes 10 of tax at 10 %, so a credit of 55 carries 55 × 10 ÷ 110 = 5.
    EXPECT_EQ(note.taxAmount, 5);
    // Nothing was paid, so the whole 55 fits into what is owing and none of it is left as free
    // credit.
    EXPECT_EQ(note.appliedAmount, 55);
    EXPECT_EQ(note.clientName, "Acme");
    EXPECT_EQ(note.reason, "Late delivery");
    EXPECT_EQ(store->extras().creditNotes.front(), note);
    EXPECT_EQ(invoice(inv).creditedAmount, 55);
    // Crediting half of an unpaid invoice does not move its status; 55 is still owing.
    EXPECT_EQ(invoice(inv).status, InvoiceStatus::sent);

    const JournalEntry& posted = entry(*note.journalEntryId);
    EXPECT_EQ(store->journalEntries().front().id, posted.id);
    // The 55 is split as on the invoice: 50 back from 4020 and 5 from 2020, against 55 off 1020.
    EXPECT_EQ(lines(posted), (std::vector<Line>{{"4020", Dr, 50}, {"2020", Dr, 5}, {"1020", Cr, 55}}));
    EXPECT_EQ(posted.memo, "Credit note CN-0001 \u2014 invoice INV-0001, Acme");
    EXPECT_EQ(posted.invoiceId, inv);
    // No money moved, so no transaction stands behind the entry; the invoice id is its only link.
    EXPECT_FALSE(posted.transactionId);

    // The entry reaches the books file in the same write as the record that explains it.
    EXPECT_FALSE(inBooksFile(posted.id));
    finishSaves();
    EXPECT_TRUE(inBooksFile(posted.id));
    // Asserted rather than expected, because the next line dereferences the snapshot.
    ASSERT_TRUE(storedSnapshot());
    EXPECT_EQ(storedSnapshot()->extras.creditNotes, std::vector<CreditNote>{note});
}

// A credit note's and a write-off's entries credit what the client owes without a transaction, as
// an invoice payment's settlement would; opening the books again must not take them for payments
// the state never saw and reverse them.
TEST_F(ReceivablesTest, CreditNotesAndWriteOffsStandWhenTheBooksAreOpenedAgain) {
    const Uuid credited = issued("INV-0001", 110, 0.1);
    const Uuid writtenOff = issued("INV-0002", 80);
    ASSERT_TRUE(ReceivablesOperations(*store).issueCreditNote(credited, 55, "Late delivery", today()).ok());
    ASSERT_TRUE(ReceivablesOperations(*store).writeOffBadDebt(writtenOff, "Gone", today()).ok());
    finishSaves();
    // Counted once both operations are saved, as the figure to hold the reopened books against.
    const std::size_t entries = store->journalEntries().size();

    auto s = services();
    s.calendar = sydney;
    store = std::make_unique<AccountingStore>(s, true);
    // Lets whatever the opening queued finish before the entries are counted.
    finishSaves();

    // A wrongly reversed entry would show twice: as a higher count here, and as an entry marked
    // isReversal in the loop below.
    EXPECT_EQ(store->journalEntries().size(), entries);
    for (const auto& entry : store->journalEntries()) EXPECT_FALSE(entry.isReversal) << entry.memo;
    EXPECT_EQ(invoice(credited).creditedAmount, 55);
    EXPECT_EQ(invoice(writtenOff).status, InvoiceStatus::paid);
}

TEST_F(ReceivablesTest, CreditNoteWhoseSaveFailsLeavesTheBooksFileWithoutEitherPart) {
    const Uuid inv = issued("INV-0001", 110, 0.1);
    // The invoice has to be in the file before writes are broken, since the stored snapshot is
    // later expected to hold it with nothing credited.
    finishSaves();
    LogCapture quiet;
    breakWrites();
    auto note = ReceivablesOperations(*store).issueCreditNote(inv, 20, "", today());
    // The call succeeds although the file takes no writes, because a credit note is only queued
    // for saving. A manual journal, written at once, is refused in the same state.
    ASSERT_TRUE(note.ok());
    // Runs the queued save while writes are still broken. After mendWrites it would succeed and
    // the test would prove nothing.
    finishSaves();
    mendWrites();
    EXPECT_FALSE(inBooksFile(*note.value().journalEntryId));
    EXPECT_TRUE(storedSnapshot()->extras.creditNotes.empty());
    EXPECT_EQ(storedSnapshot()->invoices.front().creditedAmount, 0);
    // The next save carries both.
    store->saveData();
    finishSaves();
    EXPECT_TRUE(inBooksFile(*note.value().journalEntryId));
    EXPECT_EQ(storedSnapshot()->extras.creditNotes.size(), 1u);
}

TEST_F(ReceivablesTest, CreditNoteWithoutTaxPostsTwoLines) {
    const Uuid inv = issued("INV-0001", 100);
    auto note = ReceivablesOperations(*store).issueCreditNote(inv, 30, "", today());
    ASSERT_TRUE(note.ok());
    EXPECT_EQ(note.value().taxAmount, 0);
    // Without tax the 2020 line is left out rather than posted with 0.
    EXPECT_EQ(lines(entry(*note.value().journalEntryId)), (std::vector<Line>{{"4020", Dr, 30}, {"1020", Cr, 30}}));
}

// An invoice whose tax comes on top charged the client its gross total: that is what can be credited.
TEST_F(ReceivablesTest, CreditNoteOnTaxOnTopIsLimitedByTheGrossTotal) {
    Invoice onTop;
    onTop.id = Uuid::random();
    onTop.number = "INV-0001";
    onTop.clientName = "Acme";
    onTop.total = 100;
    // With the tax on top, the client was charged 100 + 10 = 110, although total says 100.
    onTop.isTaxIncluded = false;
    onTop.taxRate = 0.1;
    onTop.issueDate = sydneyDay(2025, 6, 2);
    onTop.dueDate = sydneyDay(2025, 6, 16);
    onTop.status = InvoiceStatus::sent;
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(onTop).ok());
    // One cent over the gross total is refused; the full 110 that follows goes through, so the
    // refusal used up nothing.
    expectRefused([&] { return ReceivablesOperations(*store).issueCreditNote(onTop.id, 110.01, "", today()); },
                  ReceivablesError::exceedsInvoice);
    auto note = ReceivablesOperations(*store).issueCreditNote(onTop.id, 110, "", today());
    ASSERT_TRUE(note.ok());
    EXPECT_EQ(lines(entry(*note.value().journalEntryId)),
              (std::vector<Line>{{"4020", Dr, 100}, {"2020", Dr, 10}, {"1020", Cr, 110}}));
    // An invoice credited in full counts as paid although no money came in.
    EXPECT_EQ(invoice(onTop.id).status, InvoiceStatus::paid);
}

TEST_F(ReceivablesTest, CreditNoteOnAPaidInvoiceBecomesTheClientsCredit) {
    const Uuid inv = issued("INV-0001", 100);
    pay(inv, 100);
    auto note = ReceivablesOperations(*store).issueCreditNote(inv, 40, "", today());
    ASSERT_TRUE(note.ok());
    // Nothing is owing on the paid invoice, so none of the 40 can be applied to it and all of it
    // stays free for the client.
    EXPECT_EQ(note.value().appliedAmount, 0);
    EXPECT_EQ(invoice(inv).creditedAmount, 0);
    EXPECT_EQ(invoice(inv).status, InvoiceStatus::paid);
    // The client is found without regard to case: the invoice says Acme.
    EXPECT_EQ(CustomerStatements(*store).unappliedCredit("acme"), 40);
}

TEST_F(ReceivablesTest, CreditNotesAreLimitedByEarlierCreditsWhateverWasPaid) {
    const Uuid inv = issued("INV-0001", 100);
    pay(inv, 50);
    // With 50 paid, 50 is still owing: of this 70, 50 is applied and 20 becomes free credit.
    ASSERT_TRUE(ReceivablesOperations(*store).issueCreditNote(inv, 70, "", today()).ok());
    // The limit is the invoice total less the full amounts of earlier notes, 100 − 70 = 30.
    // Counting only the 50 that was applied would leave 50 and let 30.01 through.
    expectRefused([&] { return ReceivablesOperations(*store).issueCreditNote(inv, 30.01, "", today()); },
                  ReceivablesError::exceedsInvoice);
    auto last = ReceivablesOperations(*store).issueCreditNote(inv, 30, "", today());
    ASSERT_TRUE(last.ok());
    // The refused note in between did not use up a number.
    EXPECT_EQ(last.value().number, "CN-0002");
    // 50 paid and 50 applied of the first note; the rest is credit.
    EXPECT_EQ(invoice(inv).creditedAmount, 50);
    EXPECT_EQ(invoice(inv).status, InvoiceStatus::paid);
    // 20 left over from the first note and all 30 of the second.
    EXPECT_EQ(CustomerStatements(*store).unappliedCredit("Acme"), 50);
}

TEST_F(ReceivablesTest, CreditNoteRefusals) {
    const Uuid inv = issued("INV-0001", 100);
    const Uuid voided = issued("INV-0002", 100);
    ASSERT_TRUE(InvoiceOperations(*store).voidInvoice(voided));
    Invoice draft = invoice(inv);
    draft.id = Uuid::random();
    draft.number = "INV-0003";
    draft.status = InvoiceStatus::draft;
    auto list = store->invoices();
    list.push_back(draft);
    // The draft is a copy of the sent invoice placed straight into the store's list, so apart from
    // its id and number only its status sets it apart.
    StoreTestAccess{*store}.setInvoices(list);
    closeThrough(sydneyDay(2025, 6, 15));

    struct Case {
        std::string label;
        Uuid invoiceId;
        double amount;
        Date date;
        ReceivablesError expected;
    };
    // The last case names an invoice that does not exist on a closed day and expects periodLocked:
    // for credit notes the date is checked before the invoice is looked up. Write-offs do it the
    // other way round.
    const std::vector<Case> cases = {
        {"rounds to 0", inv, 0.004, today(), ReceivablesError::invalidAmount},
        {"negative", inv, -5, today(), ReceivablesError::invalidAmount},
        {"not a number", inv, kNotANumber, today(), ReceivablesError::invalidAmount},
        {"infinite", inv, kInfinity, today(), ReceivablesError::invalidAmount},
        {"beyond whole cents", inv, 1e300, today(), ReceivablesError::invalidAmount},
        {"above the invoice", inv, 100.01, today(), ReceivablesError::exceedsInvoice},
        {"unknown invoice", Uuid::random(), 10, today(), ReceivablesError::notFound},
        {"void invoice", voided, 10, today(), ReceivablesError::notFound},
        {"draft invoice", draft.id, 10, today(), ReceivablesError::notFound},
        {"closed period, even for a missing invoice", Uuid::random(), 10, sydneyDay(2025, 6, 15),
         ReceivablesError::periodLocked},
    };
    for (const auto& c : cases)
        expectRefused([&] { return ReceivablesOperations(*store).issueCreditNote(c.invoiceId, c.amount, "", c.date); },
                      c.expected, c.label);
    expectRefused([&] { return ReceivablesOperations(*store).writeOffBadDebt(draft.id, "", today()); },
                  ReceivablesError::notFound, "draft");
    expectRefused([&] { return ReceivablesOperations(*store).writeOffBadDebt(voided, "", today()); },
                  ReceivablesError::notFound, "void");
}

// ---- Write-offs and numbering ------------------------------------------------------------------

TEST_F(ReceivablesTest, WriteOffClearsWhatIsOwingSplitByTheInvoicesTaxShare) {
    const Uuid inv = issued("INV-0001", 200, 0.1);  // 181.82 + 18.18 tax
    pay(inv, 50);
    auto written = ReceivablesOperations(*store).writeOffBadDebt(inv, "Client gone", today());
    ASSERT_TRUE(written.ok()) << caseName(written.error());
    const CreditNote& record = written.value();
    EXPECT_EQ(record.number, "BD-0001");
    EXPECT_EQ(record.kind, CreditNoteKind::badDebt);
    // The amount is not passed in; the write-off takes what is owing, 200 − 50 = 150.
    EXPECT_EQ(record.total, 150);
    EXPECT_EQ(record.taxAmount, 13.64);  // 150 × 18.18 ÷ 200 = 13.635, half away from zero
    const JournalEntry& posted = entry(*record.journalEntryId);
    // Only the tax is rounded, and 6100 takes the rest: 150 − 13.64 = 136.36. Rounding 136.365 on
    // its own would give 136.37 and leave the entry a cent out of balance.
    EXPECT_EQ(lines(posted), (std::vector<Line>{{"6100", Dr, 136.36}, {"2020", Dr, 13.64}, {"1020", Cr, 150}}));
    EXPECT_EQ(posted.memo, "Bad debt written off \u2014 invoice INV-0001, Acme");
    EXPECT_EQ(invoice(inv).status, InvoiceStatus::paid);
    EXPECT_EQ(invoice(inv).balanceRemaining(), 0);

    // Nothing is owing now: reported before the date is looked at.
    closeThrough(today());
    expectRefused([&] { return ReceivablesOperations(*store).writeOffBadDebt(inv, "", today()); },
                  ReceivablesError::nothingOwing);
    // An unknown invoice is reported ahead of the closed day as well.
    expectRefused([&] { return ReceivablesOperations(*store).writeOffBadDebt(Uuid::random(), "", today()); },
                  ReceivablesError::notFound);
}

TEST_F(ReceivablesTest, EachKindOfCreditIsNumberedOnItsOwn) {
    // Two invoices are needed because a write-off clears its invoice and would leave nothing on it
    // for the second credit note.
    const Uuid first = issued("INV-0001", 100);
    const Uuid second = issued("INV-0002", 100);
    EXPECT_EQ(ReceivablesOperations(*store).issueCreditNote(first, 10, "", today()).value().number, "CN-0001");
    EXPECT_EQ(ReceivablesOperations(*store).writeOffBadDebt(second, "", today()).value().number, "BD-0001");
    EXPECT_EQ(ReceivablesOperations(*store).issueCreditNote(first, 10, "", today()).value().number, "CN-0002");
    EXPECT_EQ(ReceivablesOperations(*store).recordPrepayment("Acme", 5, "", today()).value().number, "PP-0001");
    // The kinds share one list although each counts its own numbers.
    EXPECT_EQ(store->extras().creditNotes.size(), 4u);
    EXPECT_EQ(store->extras().creditNotes.front().number, "PP-0001");  // newest first
}

// ---- Prepayments and refunds -------------------------------------------------------------------

TEST_F(ReceivablesTest, PrepaymentBooksIncomeAndHoldsTheMoneyAsCredit) {
    issued("INV-0001", 100);  // makes Acme a contact
    auto prepaid = ReceivablesOperations(*store).recordPrepayment("Acme", 500, "Deposit", today());
    ASSERT_TRUE(prepaid.ok()) << caseName(prepaid.error());
    const CreditNote& record = prepaid.value();
    EXPECT_EQ(record.number, "PP-0001");
    EXPECT_EQ(record.kind, CreditNoteKind::prepayment);
    EXPECT_FALSE(record.invoiceId);
    EXPECT_EQ(record.clientPersonId, ContactActivity(*store).findPerson("Acme")->id);
    EXPECT_EQ(record.reason, "Deposit");
    EXPECT_EQ(record.total, 500);

    const Transaction& income = store->transactions().front();
    EXPECT_EQ(income.title, "Acme");
    EXPECT_EQ(income.type, TransactionType::income);
    EXPECT_EQ(income.category, "Client");
    EXPECT_EQ(income.notes, "Prepayment PP-0001");
    EXPECT_EQ(income.source, TransactionSource::invoiceSettlement);
    EXPECT_EQ(income.amount, 500);
    // Record, transaction and entry are tied together: the first two name the same entry, and the
    // entry names the transaction.
    EXPECT_EQ(income.journalEntryId, record.journalEntryId);

    const JournalEntry& posted = entry(*record.journalEntryId);
    EXPECT_EQ(posted.memo, "Prepayment PP-0001 from Acme");
    EXPECT_EQ(posted.transactionId, income.id);
    // Although the transaction is of type income, no income account is posted: the money goes to
    // 1010 and is held against 1020.
    EXPECT_EQ(lines(posted), (std::vector<Line>{{"1010", Dr, 500}, {"1020", Cr, 500}}));
    // Checked without finishSaves, since a prepayment's entry is stored during the call, unlike a
    // credit note's.
    EXPECT_TRUE(inBooksFile(posted.id));
    EXPECT_EQ(CustomerStatements(*store).unappliedCredit("ACME"), 500);
}

TEST_F(ReceivablesTest, PrepaymentRefusals) {
    closeThrough(sydneyDay(2025, 6, 30));
    expectRefused(
        [&] { return ReceivablesOperations(*store).recordPrepayment("Acme", 10, "", sydneyDay(2025, 6, 30)); },
        ReceivablesError::periodLocked);
    // 0.004 is positive but rounds to 0 cents, and 1e300 is finite but too large to be held as
    // whole cents.
    for (double amount : {0.0, 0.004, -5.0, kNotANumber, kInfinity, 1e300})
        expectRefused([&] { return ReceivablesOperations(*store).recordPrepayment("Acme", amount, "", today()); },
                      ReceivablesError::invalidAmount, std::to_string(amount));
}

TEST_F(ReceivablesTest, RefundPaysBackUnappliedCredit) {
    const Uuid prepaid =
        ReceivablesOperations(*store).recordPrepayment("Acme", 500, "", sydneyDay(2025, 6, 10)).value().id;
    auto part = ReceivablesOperations(*store).refundCredit(prepaid, 200, sydneyDay(2025, 6, 20));
    ASSERT_TRUE(part.ok()) << caseName(part.error());
    EXPECT_EQ(part.value(), 200);
    // Without an amount the refund takes all that is still free: 500 − 200 = 300.
    auto rest = ReceivablesOperations(*store).refundCredit(prepaid, std::nullopt, today());
    ASSERT_TRUE(rest.ok());
    EXPECT_EQ(rest.value(), 300);
    EXPECT_EQ(credit(prepaid).refundedAmount, 500);
    EXPECT_EQ(CustomerStatements(*store).unappliedCredit("Acme"), 0);

    // Transactions run newest first, so this is the second refund, of 300.
    const Transaction& expense = store->transactions().front();
    EXPECT_EQ(expense.title, "Acme");
    EXPECT_EQ(expense.type, TransactionType::expense);
    EXPECT_EQ(expense.category, "Refund");
    EXPECT_EQ(expense.notes, "Refund of PP-0001");
    EXPECT_EQ(expense.amount, 300);
    const JournalEntry& posted = entry(*expense.journalEntryId);
    EXPECT_EQ(posted.memo, "Refund of PP-0001 to Acme");
    EXPECT_EQ(posted.transactionId, expense.id);
    // The prepayment's entry with its sides swapped.
    EXPECT_EQ(lines(posted), (std::vector<Line>{{"1020", Dr, 300}, {"1010", Cr, 300}}));

    // With nothing free, the amount worked out is 0, which is refused as invalid rather than as
    // more than the credit.
    expectRefused([&] { return ReceivablesOperations(*store).refundCredit(prepaid, std::nullopt, today()); },
                  ReceivablesError::invalidAmount, "nothing left");
}

TEST_F(ReceivablesTest, RefundRefusals) {
    const Uuid fifty = creditOf("Acme", 50);
    // The record has 50 free just like the other one, so only its kind can be the reason for
    // refusing it.
    const Uuid badDebt = creditOf("Acme", 50, CreditNoteKind::badDebt);
    closeThrough(sydneyDay(2025, 6, 30));
    struct Case {
        std::string label;
        Uuid creditId;
        std::optional<double> amount;
        Date date;
        ReceivablesError expected;
    };
    const std::vector<Case> cases = {
        {"unknown record", Uuid::random(), 10, today(), ReceivablesError::notFound},
        {"closed period", fifty, 10, sydneyDay(2025, 6, 30), ReceivablesError::periodLocked},
        {"a bad debt", badDebt, 10, today(), ReceivablesError::invalidAmount},
        {"more than is free", fifty, 60, today(), ReceivablesError::exceedsCredit},
        {"zero", fifty, 0, today(), ReceivablesError::invalidAmount},
        {"not a number", fifty, kNotANumber, today(), ReceivablesError::invalidAmount},
    };
    for (const auto& c : cases)
        expectRefused([&] { return ReceivablesOperations(*store).refundCredit(c.creditId, c.amount, c.date); },
                      c.expected, c.label);
}

// ---- Applying credit ---------------------------------------------------------------------------

TEST_F(ReceivablesTest, ApplyingCreditTakesTheLeastOfCreditAskedAndOwing) {
    struct Case {
        double unapplied;
        std::optional<double> asked;
        double applied;
        InvoiceStatus status;
    };
    // The invoice owes 80 each time. A credit of 50 is used up, a credit of 120 stops at the 80
    // owing, and an asked 30.004 is rounded to 30 and wins as the smallest of the three.
    for (const auto& c : std::vector<Case>{{50, std::nullopt, 50, InvoiceStatus::partiallyPaid},
                                           {120, std::nullopt, 80, InvoiceStatus::paid},
                                           {120, 30.004, 30, InvoiceStatus::partiallyPaid}}) {
        SCOPED_TRACE(c.unapplied);
        // The rounds share one store, so each takes the next free number and a fresh invoice; the
        // credited amount then comes from that round alone.
        const Uuid inv = issued(nextInvoiceNumber(*store), 100);
        pay(inv, 20);  // 80 owing
        const Uuid held = creditOf("Acme", c.unapplied);
        auto applied = ReceivablesOperations(*store).applyCredit(held, inv, c.asked);
        ASSERT_TRUE(applied.ok()) << caseName(applied.error());
        EXPECT_EQ(applied.value(), c.applied);
        EXPECT_EQ(credit(held).appliedAmount, c.applied);
        EXPECT_EQ(invoice(inv).creditedAmount, c.applied);
        EXPECT_EQ(invoice(inv).status, c.status);
        EXPECT_TRUE(store->hasPendingSave());
    }
}

TEST_F(ReceivablesTest, CreditIsAppliedOnlyToAnInvoiceOfTheSameClientThatOwesSomething) {
    const Uuid acme = issued("INV-0001", 80, std::nullopt, "acme");
    const Uuid other = issued("INV-0002", 80, std::nullopt, "Acme Ltd");
    const Uuid settled = issued("INV-0003", 80, std::nullopt, "acme");
    pay(settled, 80);
    const Uuid voided = issued("INV-0004", 80, std::nullopt, "acme");
    ASSERT_TRUE(InvoiceOperations(*store).voidInvoice(voided));
    Invoice draft = invoice(acme);
    draft.id = Uuid::random();
    draft.status = InvoiceStatus::draft;
    auto list = store->invoices();
    list.push_back(draft);
    StoreTestAccess{*store}.setInvoices(list);
    // 200 is more than any of these invoices owes, so no refusal below is due to too little
    // credit. ACME matches acme but not Acme Ltd.
    const Uuid held = creditOf("ACME", 200);

    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(held, other, std::nullopt); },
                  ReceivablesError::notFound, "client");
    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(Uuid::random(), acme, 5); },
                  ReceivablesError::notFound, "record");
    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(held, Uuid::random(), 5); },
                  ReceivablesError::notFound, "invoice");
    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(held, voided, std::nullopt); },
                  ReceivablesError::notFound, "void");
    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(held, draft.id, std::nullopt); },
                  ReceivablesError::notFound, "draft");
    // A paid invoice is found but owes nothing, hence a different error from the void and draft
    // ones, which count as not found.
    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(held, settled, std::nullopt); },
                  ReceivablesError::nothingOwing, "paid");
    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(held, acme, kInfinity); },
                  ReceivablesError::invalidAmount, "inf");
    // applyCredit takes no date; it is held against today, so closing the books through today
    // blocks it.
    closeThrough(today());
    expectRefused([&] { return ReceivablesOperations(*store).applyCredit(held, acme, std::nullopt); },
                  ReceivablesError::periodLocked, "today closed");
    closeThrough(sydneyDay(2025, 6, 30));
    auto applied = ReceivablesOperations(*store).applyCredit(held, acme, std::nullopt);
    ASSERT_TRUE(applied.ok()) << caseName(applied.error());
    // Taking all 80 also shows that the refusals above left both the credit and the invoice
    // untouched.
    EXPECT_EQ(applied.value(), 80);
}

TEST_F(ReceivablesTest, UnappliedCreditCountsEveryKindAndNeverANegativeRecord) {
    EXPECT_EQ(CustomerStatements(*store).unappliedCredit("Nobody"), 0);
    creditOf("Acme", 20);
    creditOf("acme", 5.5, CreditNoteKind::creditNote);
    creditOf("Acme ", 100);  // another client
    BookExtras extras = store->extras();
    // The back of the list is the record laid out first, the 20 for Acme, so the copy belongs to
    // the client asked about below.
    CreditNote overUsed = extras.creditNotes.back();
    overUsed.id = Uuid::random();
    overUsed.total = 10;
    overUsed.appliedAmount = 8;
    overUsed.refundedAmount = 5;
    extras.creditNotes.push_back(overUsed);
    StoreTestAccess{*store}.setExtras(extras);
    // 20 + 5.5 = 25.5. The over-used record comes to 10 − 8 − 5 = −3 and counts as 0; adding it in
    // would give 22.5. The 100 is left out because the trailing space makes "Acme " a different
    // client.
    EXPECT_EQ(CustomerStatements(*store).unappliedCredit("ACME"), 25.5);
    EXPECT_EQ(CustomerStatements(*store).unappliedCredit("Nobody"), 0);
}

}  // namespace
}  // namespace vorstel::testing
