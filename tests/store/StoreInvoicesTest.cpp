/*
 * Drives the invoice operations against a real store over test doubles and checks three views of
 * the result: the invoices in memory, the journal entries they post, and what has reached the
 * books file. A typical test issues an invoice, changes, pays, voids or deletes it, and then
 * compares journal lines in whole cents or account balances computed from the ledger. Changes sit
 * in memory until finishSaves() runs the save pipeline, so a check of the stored journal before
 * that call tells which operations write at once. States that the operations refuse to create are
 * planted through StoreTestAccess. The last test uses a books file on disk and two extra threads
 * to make a void meet a save that is still open.
 */
#include "StoreFixture.h"

#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "store/invoices/InvoiceIssue.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/HeldSaveQueue.h"
#include "support/LogCapture.h"
#include "support/StoreTestAccess.h"
#include "support/TempFolder.h"

#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

namespace vorstel::testing {
namespace {

class StoreInvoicesTest : public StoreFixture {
protected:
    // The country has to be in the settings before makeStore(), because the store is built over
    // them. Saves that start-up asks for are finished here, so a test that finds something pending
    // or stored sees its own work. The last assertion guards the premise: in a book kept in AUD,
    // the currency checks below could pass for the wrong reason.
    void SetUp() override {
        // A book outside Australia, so a journal line in the wrong currency shows.
        settings.setText(AccountingStore::kSelectedCountryKey, "Nepal");
        store = makeStore();
        finishSaves();
        ASSERT_NE(store->currencyCode(), "AUD");
    }

    // Builds an invoice without adding it to the store. The dates matter to the locking tests:
    // issued at day(-3), it is open when the books are locked through day(-10) and closed when
    // they are locked through day(-1). The total counts as tax included, but no rate is set, so no
    // tax is posted unless a test sets one.
    Invoice invoice(std::string number, double total, std::string client = "Acme") const {
        Invoice i;
        i.id = Uuid::random();
        i.number = std::move(number);
        i.clientName = std::move(client);
        i.item = "Logo design";
        i.total = total;
        i.isTaxIncluded = true;
        i.issueDate = day(-3);
        i.dueDate = day(11);
        i.status = InvoiceStatus::sent;
        return i;
    }

    // Issues an invoice and returns its stored form.
    Invoice issued(std::string number, double total, std::string client = "Acme") {
        // The stored form is returned, not the local one, because issuing fills in the journal
        // entry id that later checks compare against. A refused invoice fails here without ending
        // the test; stored() then adds a second failure and returns an empty invoice.
        Invoice i = invoice(std::move(number), total, std::move(client));
        EXPECT_TRUE(InvoiceOperations(*store).addInvoice(i));
        return stored(i.id);
    }

    // Returns a copy, so a result taken before an operation keeps the old state and can be
    // compared with a fresh one afterwards.
    Invoice stored(const Uuid& id) const {
        for (const auto& i : store->invoices())
            if (i.id == id) return i;
        ADD_FAILURE() << "no such invoice";
        return {};
    }

    // Closes the books up to and including `date`. The extras are read, changed and put back so
    // that their other fields survive. Going through StoreTestAccess leaves no save pending, which
    // the tests that check hasPendingSave() after locking rely on.
    void lockThrough(Date date) {
        BookExtras extras = store->extras();
        extras.lockedThrough = date;
        StoreTestAccess{*store}.setExtras(extras);
    }

    // Money is compared in whole cents, so binary fractions in the amounts cannot make an equality
    // check fail.
    static std::int64_t cents(double amount) { return toCents(amount).value(); }

    // One posting reduced to what the expected tables spell out. The currency is left out; the
    // tests that care about it loop over the postings separately.
    struct Line {
        std::string account;
        BalanceDirection direction;
        std::int64_t cents;
        bool operator==(const Line&) const = default;
    };
    // Keeps the order of the postings, so an expected table fixes their order as well as their
    // content.
    static std::vector<Line> lines(const JournalEntry& entry) {
        std::vector<Line> out;
        for (const auto& p : entry.postings) out.push_back({std::string(p.accountId()), p.direction, cents(p.amount)});
        return out;
    }

    // Declared in the derived class, so it is destroyed before the database, queues and fakes of
    // the base fixture, which it refers to.
    std::unique_ptr<AccountingStore> store;
};

// The number is the largest one counted plus one, padded to at least four digits: 41 and 9 give
// 42, written INV-0042, while 9999 grows to INV-10000.
TEST_F(StoreInvoicesTest, NextNumberFollowsTheLargestNumberOfTheStoresOwnForm) {
    struct Case {
        const char* name;
        std::vector<std::string> numbers;
        std::string expected;
    };
    // Rows worth knowing before touching the parser: if INV-20250314-8 counted, the next number
    // would jump into the millions instead of being INV-0004. The twenty nines do not fit in 64
    // bits and are passed over, so 5 leads to 6. The last row is the signed 64-bit maximum, so
    // adding one must not be done in a signed 64-bit integer.
    const Case cases[] = {
        {"no invoices", {}, "INV-0001"},
        {"no digits", {"Draft", ""}, "INV-0001"},
        {"largest wins", {"INV-0041", "INV-0009"}, "INV-0042"},
        {"grows past four digits", {"INV-9999"}, "INV-10000"},
        {"other forms are not counted", {"2024-003", "INV-20250314-8", "INV-0003"}, "INV-0004"},
        {"any letter case", {"inv-0007"}, "INV-0008"},
        {"numerals other than 0-9 are skipped", {"INV-\u0663", "INV-0002"}, "INV-0003"},
        {"too many digits is skipped", {"INV-99999999999999999999", "INV-0005"}, "INV-0006"},
        {"the largest 64-bit value still has a next", {"INV-9223372036854775807"}, "INV-9223372036854775808"},
    };
    for (const Case& c : cases) {
        std::vector<Invoice> list;
        for (const auto& number : c.numbers) {
            Invoice i = invoice(number, 10);
            i.archived = true;  // archived and void invoices count as well
            i.status = InvoiceStatus::voided;
            list.push_back(i);
        }
        // Replaces the whole list, so the numbers of one case do not leak into the next.
        StoreTestAccess{*store}.setInvoices(list);
        EXPECT_EQ(nextInvoiceNumber(*store), c.expected) << c.name;
    }
}

// With tax included, a total of 110 at 10% splits into 110 × 0.1 / 1.1 = 10 of tax and 100 of
// revenue. The receivable is debited with the full 110, and the two credits add up to it.
TEST_F(StoreInvoicesTest, IssuingPostsReceivableTaxAndRevenueInTheBookCurrency) {
    Invoice draft = invoice("INV-0001", 110);
    draft.taxRate = 0.1;
    draft.status = InvoiceStatus::draft;
    // Issued first so that the list holds two invoices; finding the draft at index 0 then shows
    // that new invoices go to the front.
    Invoice earlier = invoice("INV-0000", 50);
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(earlier));

    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(draft));

    ASSERT_EQ(store->invoices().size(), 2u);
    const Invoice& kept = store->invoices()[0];
    EXPECT_EQ(kept.id, draft.id);
    EXPECT_EQ(kept.status, InvoiceStatus::draft) << "the caller's status is kept";
    // The journal is newest first as well, so index 0 is the entry of the invoice just added. A
    // draft is posted like any other invoice.
    const JournalEntry& entry = store->journalEntries().at(0);
    // The link runs both ways: the invoice names its entry and the entry names its invoice.
    EXPECT_EQ(kept.journalEntryId, entry.id);
    EXPECT_EQ(entry.invoiceId, draft.id);
    EXPECT_EQ(entry.date, draft.issueDate);
    EXPECT_EQ(entry.memo, "Invoice #INV-0001 issued to Acme");
    // In cents: 11000 debited to the receivable, 1000 credited as tax and 10000 credited as
    // revenue.
    EXPECT_EQ(lines(entry), (std::vector<Line>{{"1020", BalanceDirection::debit, 11000},
                                               {"2020", BalanceDirection::credit, 1000},
                                               {"4020", BalanceDirection::credit, 10000}}));
    for (const auto& posting : entry.postings) EXPECT_EQ(posting.currencyCode(), store->currencyCode());

    // Held in memory until the next save stores it.
    EXPECT_TRUE(storedJournal().empty());
    finishSaves();
    // One entry for each of the two invoices.
    EXPECT_EQ(storedJournal().size(), 2u);
    ASSERT_TRUE(storedSnapshot().has_value());
    EXPECT_EQ(storedSnapshot()->invoices.size(), 2u);
}

// Without a rate the entry has two lines; there is no tax line of zero.
TEST_F(StoreInvoicesTest, WithoutTaxTheWholeTotalIsRevenue) {
    Invoice plain = issued("INV-0001", 80);
    EXPECT_EQ(lines(store->journalEntries().at(0)),
              (std::vector<Line>{{"1020", BalanceDirection::debit, 8000}, {"4020", BalanceDirection::credit, 8000}}));
    EXPECT_EQ(cents(plain.total), 8000);
}

// A total that includes the tax and a total with the tax on top must lead to the same books: 110
// with 10 inside, and 100 plus 10, both post 110 as receivable and both leave 110 owed.
TEST_F(StoreInvoicesTest, TheReceivableAndBalanceHoldTheTaxWhetherTheTotalIncludesItOrNot) {
    struct Case {
        const char* name;
        double total;
        bool taxIncluded;
        std::optional<double> rate;
        std::vector<Line> issue;
        double owed;
    };
    const Case cases[] = {
        {"tax included",
         110,
         true,
         0.1,
         {{"1020", BalanceDirection::debit, 11000},
          {"2020", BalanceDirection::credit, 1000},
          {"4020", BalanceDirection::credit, 10000}},
         110},
        {"tax on top",
         100,
         false,
         0.1,
         {{"1020", BalanceDirection::debit, 11000},
          {"2020", BalanceDirection::credit, 1000},
          {"4020", BalanceDirection::credit, 10000}},
         110},
        {"no tax",
         100,
         false,
         std::nullopt,
         {{"1020", BalanceDirection::debit, 10000}, {"4020", BalanceDirection::credit, 10000}},
         100},
    };
    // Gives the cases the numbers INV-101, INV-102 and INV-103. They share one store, and a
    // repeated number would be refused.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice draft = invoice("INV-10" + std::to_string(++n), c.total);
        draft.isTaxIncluded = c.taxIncluded;
        draft.taxRate = c.rate;
        ASSERT_TRUE(InvoiceOperations(*store).addInvoice(draft));
        EXPECT_EQ(lines(store->journalEntries().at(0)), c.issue);
        // The invoice's own balance and the store's lookup by id are computed through different
        // calls and must agree.
        EXPECT_DOUBLE_EQ(stored(draft.id).balanceRemaining(), c.owed);
        EXPECT_DOUBLE_EQ(invoiceBalanceRemaining(*store, draft.id).value(), c.owed);

        // Pays the balance including the tax. If the tax-on-top invoice counted as owing just its
        // total of 100, a payment of 110 would be refused as an overpayment.
        ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(draft.id, c.owed, day(0), std::nullopt))
            << "the whole amount is owed";
        EXPECT_EQ(stored(draft.id).status, InvoiceStatus::paid);
        EXPECT_DOUBLE_EQ(stored(draft.id).balanceRemaining(), 0);
    }
    // Receivable in, receivable out: every invoice was settled in full.
    EXPECT_DOUBLE_EQ(QuickStatements(*store).computeTrialBalanceFromLedger().at("1020").netBalance, 0);
}

// The cases run one after another against the same books, and the state is compared once at the
// end, so a trace left by any refused invoice fails the test.
TEST_F(StoreInvoicesTest, RefusedInvoicesChangeNothing) {
    // Gives the duplicate case a number to clash with. Saving it here makes the final check for a
    // pending save meaningful.
    issued("INV-0001", 100);
    finishSaves();
    // Closes the books well before the default issue date of day(-3), so the case dated day(-11)
    // is the one refused for its date.
    lockThrough(day(-10));
    const auto invoicesBefore = store->invoices();
    const auto journalBefore = store->journalEntries().size();
    const auto peopleBefore = store->people().size();

    struct Case {
        const char* name;
        Invoice invoice;
        StoreRefusal refusal;
    };
    // The clients differ from the one already in the books. A customer added before validation had
    // finished would therefore show in the count of people.
    Invoice nanLine = invoice("INV-0002", 100, "Nan Line");
    nanLine.lineItems.push_back({Uuid::random(), "Hours", std::nan(""), 50});
    Invoice nanTax = invoice("INV-0003", 100, "Nan Tax");
    // Infinity has to be refused as well as NaN; both give notFinite.
    nanTax.taxRate = std::numeric_limits<double>::infinity();
    Invoice locked = invoice("INV-0004", 100, "Locked");
    locked.issueDate = day(-11);
    Invoice negativeLine = invoice("INV-0009", 100, "Negative Line");
    negativeLine.lineItems.push_back({Uuid::random(), "Hours", -2, 50});
    // A total of 0.004 is positive but rounds to zero cents, so it is refused like zero. The
    // repeated number is written with spaces and in lower case, because numbers are compared
    // without regard to either.
    const Case cases[] = {
        {"a line with a negative quantity", negativeLine, StoreRefusal::negativeInvoiceQuantity},
        {"zero total", invoice("INV-0005", 0, "Zero"), StoreRefusal::notPositive},
        {"negative total", invoice("INV-0006", -20, "Negative"), StoreRefusal::notPositive},
        {"total under half a cent", invoice("INV-0007", 0.004, "Dust"), StoreRefusal::notPositive},
        {"total not a number", invoice("INV-0008", std::nan(""), "NaN"), StoreRefusal::notFinite},
        {"line not a number", nanLine, StoreRefusal::invalidInvoiceLine},
        {"tax rate not finite", nanTax, StoreRefusal::notFinite},
        {"issued in the locked period", locked, StoreRefusal::lockedPeriod},
        {"number already used", invoice(" inv-0001 ", 100, "Repeat"), StoreRefusal::duplicateInvoiceNumber},
    };
    for (const Case& c : cases) {
        auto result = InvoiceOperations(*store).addInvoice(c.invoice);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
    }
    EXPECT_EQ(store->invoices(), invoicesBefore);
    EXPECT_EQ(store->journalEntries().size(), journalBefore);
    EXPECT_EQ(store->people().size(), peopleBefore);
    EXPECT_FALSE(store->hasPendingSave());
    // The line's own sentence, not one about numbers.
    EXPECT_EQ(description(StoreRefusal::negativeInvoiceQuantity), "The quantity of a line cannot be negative.");
}

// Total and issue date are figures that the lock freezes once the invoice falls in a closed
// period. Notes do not reach the journal and stay editable.
TEST_F(StoreInvoicesTest, AClosedPeriodKeepsAnInvoicesFigures) {
    Invoice early = issued("INV-0001", 100);  // issued three days ago
    finishSaves();
    lockThrough(day(-1));
    const auto journalBefore = store->journalEntries().size();

    Invoice raised = early;
    raised.total = 150;
    EXPECT_EQ(InvoiceOperations(*store).updateInvoice(raised).error(), StoreRefusal::lockedPeriod);
    Invoice moved = early;
    moved.issueDate = day(-2);
    EXPECT_EQ(InvoiceOperations(*store).updateInvoice(moved).error(), StoreRefusal::lockedPeriod);
    // The whole invoice is compared, so a refused update may not leave part of the edit behind.
    EXPECT_EQ(stored(early.id), early);
    EXPECT_EQ(store->journalEntries().size(), journalBefore);

    Invoice noted = early;
    noted.notes = "Thanks!";
    EXPECT_TRUE(InvoiceOperations(*store).updateInvoice(noted)) << "words are not figures";
}

// An amendment reverses the posted entry and posts a new one. For the receivable that is 100 - 100
// + 130 = 130, which moves it by the difference of 30.
TEST_F(StoreInvoicesTest, ChangingAPostedInvoicesAmountMovesItsReceivableByTheDifference) {
    Invoice sent = issued("INV-0001", 100);
    Invoice raised = sent;
    raised.total = 130;
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(raised));
    EXPECT_DOUBLE_EQ(QuickStatements(*store).computeTrialBalanceFromLedger().at("1020").netBalance, 130);
    // Net balances count debits as positive, so revenue, which is credited, comes out negative.
    EXPECT_DOUBLE_EQ(QuickStatements(*store).computeTrialBalanceFromLedger().at("4020").netBalance, -130);
    EXPECT_DOUBLE_EQ(stored(sent.id).balanceRemaining(), 130);
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 130, day(0), std::nullopt))
        << "the new amount is owed";
    EXPECT_DOUBLE_EQ(QuickStatements(*store).computeTrialBalanceFromLedger().at("1020").netBalance, 0);

    // A void after the change reverses what is posted now: nothing stays receivable.
    Invoice other = issued("INV-0002", 100);
    // The first invoice is settled by now, so account 1020 shows this one alone: 100 - 100 + 60 =
    // 60.
    Invoice lowered = other;
    lowered.total = 60;
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(lowered));
    EXPECT_DOUBLE_EQ(QuickStatements(*store).computeTrialBalanceFromLedger().at("1020").netBalance, 60);
    // The void must reverse the current entry of 60. Reversing the original 100 would leave 60 -
    // 100 = -40 in the receivable.
    ASSERT_TRUE(InvoiceOperations(*store).voidInvoice(other.id));
    EXPECT_DOUBLE_EQ(QuickStatements(*store).computeTrialBalanceFromLedger().at("1020").netBalance, 0);
    finishSaves();
    EXPECT_EQ(storedJournal().size(), store->journalEntries().size()) << "every entry reached the books file";
}

// The total is unchanged, so a check that compares totals alone would miss this edit. At 10% the
// tax inside 110 is 10; at 20% it is 110 × 0.2 / 1.2 = 18.33, which leaves 91.67 as revenue.
TEST_F(StoreInvoicesTest, ChangingOnlyAPostedInvoicesTaxRateMovesItsTax) {
    // The total includes the tax, so the receivable stays; the tax in it does not.
    Invoice sent = invoice("INV-0001", 110);
    sent.taxRate = 0.1;
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(sent));
    Invoice rated = stored(sent.id);
    rated.taxRate = 0.2;
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(rated));
    const auto balances = QuickStatements(*store).computeTrialBalanceFromLedger();
    EXPECT_DOUBLE_EQ(balances.at("1020").netBalance, 110);
    // The tolerance is a tenth of a cent, so the posted tax has to match to the cent.
    EXPECT_NEAR(balances.at("2020").netBalance, -rated.calculatedTaxAmount(), 0.001);
    EXPECT_NEAR(balances.at("2020").netBalance, -18.33, 0.001);
    EXPECT_NEAR(balances.at("4020").netBalance, -91.67, 0.001);
    // `rated` was copied before the update and still carries the id of the first entry. It has to
    // hold a value, or the comparison that follows would prove nothing.
    ASSERT_TRUE(rated.journalEntryId);
    EXPECT_NE(stored(sent.id).journalEntryId, rated.journalEntryId) << "posted again at the new rate";
}

// A reversal cannot be dated in a closed period. With the books locked through day(1), today is
// closed and the first open day is day(2), taken at its start in UTC.
TEST_F(StoreInvoicesTest, AVoidsReversalIsDatedOnTheFirstOpenDay) {
    // Issued at day(3), after the lock, because voiding an invoice from a closed period is
    // refused.
    Invoice later = invoice("INV-0002", 100);
    later.issueDate = day(3);
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(later));
    lockThrough(day(1));  // today is closed, the later invoice is not
    ASSERT_TRUE(InvoiceOperations(*store).voidInvoice(later.id));
    EXPECT_EQ(store->journalEntries()[0].memo, "Voided invoice INV-0002");
    EXPECT_EQ(store->journalEntries()[0].date, Calendar::utc().startOfDay(day(2)));
}

// The client is matched against display names and business names, ignoring letter case and
// surrounding white space. Role and archiving do not matter: an archived supplier still prevents a
// second contact.
TEST_F(StoreInvoicesTest, IssuingAddsTheClientAsACustomerOnlyWhenNoContactHasTheName) {
    Person known(Uuid::random(), "Jo Smith", std::string("Bright Co"), std::nullopt, std::nullopt, std::nullopt,
                 {PersonRole::supplier}, std::nullopt, std::nullopt, std::nullopt, day(-50), day(-50));
    known.archivedAt = day(-5);  // archived contacts count too
    StoreTestAccess{*store}.setPeople({known});

    // Matches the business name; the next invoice matches the display name of the same person.
    issued("INV-0001", 10, "  BRIGHT co\n");
    issued("INV-0002", 10, "jo smith");
    EXPECT_EQ(store->people().size(), 1u);

    issued("INV-0003", 10, "  New Client Ltd ");
    ASSERT_EQ(store->people().size(), 2u);
    // People are appended, unlike invoices, so the new contact is last. The name is stored
    // trimmed.
    const Person& added = store->people()[1];
    EXPECT_EQ(added.displayName, "New Client Ltd");
    EXPECT_EQ(added.roles, std::vector<PersonRole>{PersonRole::customer});
    EXPECT_FALSE(added.businessName.has_value());
    EXPECT_EQ(added.createdAt, clock->now());
    EXPECT_FALSE(added.archivedAt.has_value());
    // Adding the contact does not link it: the newest invoice, at index 0, has no person id.
    EXPECT_FALSE(store->invoices()[0].clientPersonId.has_value());

    issued("INV-0004", 10, " \n ");
    EXPECT_EQ(store->people().size(), 2u) << "a blank client is no contact";
}

// Follows 100 paid as 30 and then 70. Each payment leaves three records that point at one another:
// the payment on the invoice, an income transaction and a settlement entry in the journal.
TEST_F(StoreInvoicesTest, PaymentsSettleTheInvoiceAndCheerOnce) {
    Invoice sent = issued("INV-0007", 100);
    finishSaves();

    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 30, day(-1), std::string("deposit")));
    EXPECT_EQ(stored(sent.id).status, InvoiceStatus::partiallyPaid);
    // A part payment posts no notification; the cheer belongs to the payment that brings the
    // balance to zero.
    EXPECT_TRUE(notifications.posted.empty());

    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 70, day(0), std::nullopt));

    const Invoice paid = stored(sent.id);
    EXPECT_EQ(paid.status, InvoiceStatus::paid);
    EXPECT_EQ(cents(paid.paidAmount), 10000);
    // Payments are kept in the order they were recorded, while transactions and journal entries
    // are newest first. The second payment is therefore payments[1] but transactions().at(0).
    ASSERT_EQ(paid.payments.size(), 2u);
    EXPECT_EQ(cents(paid.payments[0].amount), 3000);
    EXPECT_EQ(paid.payments[0].note, "deposit");
    EXPECT_EQ(cents(paid.payments[1].amount), 7000);
    EXPECT_EQ(paid.payments[1].date, day(0));

    ASSERT_EQ(notifications.posted.size(), 1u);
    EXPECT_EQ(notifications.posted[0].name, "vorstel.companion.cheer");
    EXPECT_EQ(notifications.posted[0].userInfo,
              (std::map<std::string, std::string>{{"line", "Invoice paid in full!"}}));

    const Transaction& income = store->transactions().at(0);
    EXPECT_EQ(paid.payments[1].transactionId, income.id);
    EXPECT_EQ(income.title, "Acme");
    EXPECT_EQ(cents(income.amount), 7000);
    EXPECT_EQ(income.type, TransactionType::income);
    EXPECT_EQ(income.category, "Client");
    EXPECT_EQ(income.notes, "Invoice #INV-0007 payment: Logo design");
    EXPECT_EQ(income.source, TransactionSource::invoiceSettlement);
    EXPECT_TRUE(income.taxInclusive);
    EXPECT_FALSE(income.isTaxDeductible);
    EXPECT_EQ(income.currencyCode, store->currencyCode());

    const JournalEntry& settlement = store->journalEntries().at(0);
    EXPECT_EQ(income.journalEntryId, settlement.id);
    EXPECT_EQ(settlement.invoiceId, sent.id);
    EXPECT_EQ(settlement.memo, "Invoice #INV-0007 settlement from Acme");
    // A settlement moves money from the receivable to account 1010. Revenue is not credited again,
    // since the issue entry already did that.
    EXPECT_EQ(lines(settlement),
              (std::vector<Line>{{"1010", BalanceDirection::debit, 7000}, {"1020", BalanceDirection::credit, 7000}}));
    for (const auto& posting : settlement.postings) EXPECT_EQ(posting.currencyCode(), store->currencyCode());
    // Stored at once, with the issue entry and the first settlement.
    EXPECT_EQ(storedJournal().size(), 3u);
}

// Undoes two payments, last one first, and checks after each step that the invoice, its balance
// and the receivable in the journal still agree.
TEST_F(StoreInvoicesTest, DeletingAPaymentsTransactionTakesThePaymentOffTheInvoice) {
    const Invoice sent = issued("INV-0008", 100);
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 30, day(-1), std::string("deposit")));
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 70, day(0), std::nullopt));
    // Allowed because the invoice is paid. It is archived here so that the test can see the
    // deletion bring it back.
    ASSERT_TRUE(InvoiceOperations(*store).setInvoiceArchived(true, sent.id));
    const Invoice paid = stored(sent.id);
    ASSERT_EQ(paid.status, InvoiceStatus::paid);
    // What the journal says the client still owes.
    const auto receivable = [&] {
        // An account without totals gives a null pointer, which counts as zero. Otherwise the
        // result is debits minus credits: 10000 issued less 3000 and 7000 paid is 0, and 7000
        // again once the second payment is deleted.
        const AccountTotals* totals = store->journalTotals().find("1020");
        return totals == nullptr ? 0 : totals->debitCents - totals->creditCents;
    };

    // The payment holds the id of its transaction, and that link is how the deletion finds its way
    // back to the invoice.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(*paid.payments[1].transactionId));
    Invoice after = stored(sent.id);
    EXPECT_EQ(after.status, InvoiceStatus::partiallyPaid);
    EXPECT_EQ(cents(after.paidAmount), 3000);
    ASSERT_EQ(after.payments.size(), 1u);
    EXPECT_EQ(after.payments[0].note, "deposit");
    EXPECT_FALSE(after.archived) << "owed money again, so out of the archive";
    EXPECT_EQ(cents(after.balanceRemaining()), 7000);
    EXPECT_EQ(receivable(), 7000);
    EXPECT_TRUE(after.isOwed());

    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(*paid.payments[0].transactionId));
    after = stored(sent.id);
    // With no payment left the status falls back to sent, not partially paid.
    EXPECT_EQ(after.status, InvoiceStatus::sent);
    EXPECT_EQ(cents(after.paidAmount), 0);
    EXPECT_TRUE(after.payments.empty());
    EXPECT_EQ(cents(after.balanceRemaining()), 10000);
    EXPECT_EQ(receivable(), 10000);

    // Once gone, the transaction is gone: a second delete changes nothing.
    const std::vector<Invoice> invoices = store->invoices();
    // `paid` is the copy from before the deletions, so it still has the id of the transaction that
    // is gone.
    const auto again = TransactionOperations(*store).deleteTransaction(*paid.payments[0].transactionId);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), StoreRefusal::alreadyDeleted);
    EXPECT_EQ(store->invoices(), invoices);
    // The invoice can be paid again as it now stands.
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 100, day(0), std::nullopt));
    EXPECT_EQ(stored(sent.id).status, InvoiceStatus::paid);
    EXPECT_EQ(receivable(), 0);
}

// The payment is recorded at day(-2) while the books are open, and the lock is set afterwards; the
// other order would refuse the payment itself. Deleting the transaction would change a closed
// period, so the invoice must stay as it was.
TEST_F(StoreInvoicesTest, APaymentInTheClosedPeriodKeepsItsTransaction) {
    const Invoice sent = issued("INV-0009", 100);
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 100, day(-2), std::nullopt));
    const Invoice paid = stored(sent.id);
    lockThrough(day(-1));
    const auto deleted = TransactionOperations(*store).deleteTransaction(*paid.payments[0].transactionId);
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error(), StoreRefusal::lockedPeriod);
    EXPECT_EQ(stored(sent.id), paid);
}

// With 30 of 100 paid, 70 is owed. A payment of 150 is refused outright and not cut down to 70.
TEST_F(StoreInvoicesTest, APaymentAboveTheBalanceIsRefusedWhole) {
    Invoice sent = issued("INV-0001", 100);
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 30, day(0), std::nullopt));
    const auto transactionsBefore = store->transactions().size();

    auto result = InvoiceOperations(*store).recordInvoicePayment(sent.id, 150, day(0), std::nullopt);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), StoreRefusal::overpayment);
    EXPECT_EQ(cents(stored(sent.id).paidAmount), 3000);
    EXPECT_EQ(store->transactions().size(), transactionsBefore);
    EXPECT_EQ(cents(invoiceBalanceRemaining(*store, sent.id).value()), 7000);
    // An unknown invoice has no balance at all, which differs from a balance of zero.
    EXPECT_FALSE(invoiceBalanceRemaining(*store, Uuid::random()).has_value());

    // Exactly the balance is fine.
    EXPECT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 70, day(0), std::nullopt));
}

// Prepares one invoice for each state that can refuse money: open, fully credited, void and paid.
TEST_F(StoreInvoicesTest, RefusedPaymentsChangeNothing) {
    lockThrough(day(-10));
    Invoice open = issued("INV-0001", 100);
    Invoice credited = issued("INV-0002", 100);
    Invoice voided = issued("INV-0003", 100);
    ASSERT_TRUE(InvoiceOperations(*store).voidInvoice(voided.id));
    Invoice settled = issued("INV-0004", 100);
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(settled.id, 100, day(0), std::nullopt));
    Invoice withCredit = stored(credited.id);
    // A credit for the full amount leaves nothing owed without closing the invoice. That is why
    // its case expects overpayment, while the void and paid ones expect invoiceClosed.
    withCredit.creditedAmount = 100;
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(withCredit));
    finishSaves();
    // Settling INV-0004 posted a cheer. It is cleared so that the list is empty unless a refused
    // payment adds to it.
    notifications.posted.clear();
    const auto invoicesBefore = store->invoices();
    const auto transactionsBefore = store->transactions().size();

    struct Case {
        const char* name;
        Uuid id;
        double amount;
        Date date;
        StoreRefusal refusal;
    };
    // The lock includes its last day, so a payment dated exactly day(-10) is refused. As with
    // totals, 0.004 rounds to zero cents and counts as not positive.
    const Case cases[] = {
        {"rounds to nothing", open.id, 0.004, day(0), StoreRefusal::notPositive},
        {"negative", open.id, -5, day(0), StoreRefusal::notPositive},
        {"not a number", open.id, std::nan(""), day(0), StoreRefusal::notFinite},
        {"infinite", open.id, std::numeric_limits<double>::infinity(), day(0), StoreRefusal::notFinite},
        {"date not a number", open.id, 10, Date::fromReferenceSeconds(std::nan("")), StoreRefusal::outOfRange},
        {"in the locked period", open.id, 10, day(-10), StoreRefusal::lockedPeriod},
        {"unknown invoice", Uuid::random(), 10, day(0), StoreRefusal::unknownId},
        {"void invoice", voided.id, 10, day(0), StoreRefusal::invoiceClosed},
        {"paid invoice", settled.id, 10, day(0), StoreRefusal::invoiceClosed},
        {"fully credited", credited.id, 10, day(0), StoreRefusal::overpayment},
    };
    for (const Case& c : cases) {
        auto result = InvoiceOperations(*store).recordInvoicePayment(c.id, c.amount, c.date, std::nullopt);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
    }
    EXPECT_EQ(store->invoices(), invoicesBefore);
    EXPECT_EQ(store->transactions().size(), transactionsBefore);
    EXPECT_TRUE(notifications.posted.empty());
    EXPECT_FALSE(store->hasPendingSave());
}

// The caller may hold an old copy of the invoice. The amount paid is limited to what the stored
// invoice still owes: the copy shows 100, the store 60, and 60 is recorded.
TEST_F(StoreInvoicesTest, MarkPaidPaysWhatIsStillOwedAtMost) {
    Invoice sent = issued("INV-0001", 100);
    const Invoice staleCopy = stored(sent.id);  // shows 100 owed
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(sent.id, 40, day(-1), std::nullopt));

    ASSERT_TRUE(InvoiceOperations(*store).markInvoicePaid(staleCopy));

    const Invoice paid = stored(sent.id);
    EXPECT_EQ(paid.status, InvoiceStatus::paid);
    EXPECT_EQ(cents(paid.paidAmount), 10000);
    EXPECT_EQ(cents(paid.payments.back().amount), 6000);
    EXPECT_EQ(paid.payments.back().date, clock->now());
    EXPECT_FALSE(InvoiceOperations(*store).markInvoicePaid(paid)) << "nothing is owed any more";
}

// The reversal repeats the lines of the issue entry with the sides swapped, so the two cancel out.
// It is linked through reversesEntryId.
TEST_F(StoreInvoicesTest, VoidingReversesTheIssueEntryOnce) {
    Invoice sent = issued("INV-0007", 100);
    finishSaves();
    // Moves the clock on after issuing, so the date check shows that the reversal takes the time
    // of the void.
    clock->advance(600);

    EXPECT_TRUE(InvoiceOperations(*store).voidInvoice(sent.id));

    EXPECT_EQ(stored(sent.id).status, InvoiceStatus::voided);
    EXPECT_EQ(stored(sent.id).journalEntryId, sent.journalEntryId) << "the link to the issue entry stays";
    const JournalEntry& reversal = store->journalEntries().at(0);
    EXPECT_EQ(reversal.memo, "Voided invoice INV-0007");
    EXPECT_EQ(reversal.reversesEntryId, sent.journalEntryId);
    EXPECT_EQ(reversal.date, clock->now());
    EXPECT_EQ(lines(reversal),
              (std::vector<Line>{{"1020", BalanceDirection::credit, 10000}, {"4020", BalanceDirection::debit, 10000}}));
    EXPECT_EQ(storedJournal().size(), 2u) << "written at once";

    // A second void is refused and must add no entry in memory or in the file; a second reversal
    // would turn the receivable negative.
    EXPECT_FALSE(InvoiceOperations(*store).voidInvoice(sent.id));
    EXPECT_EQ(store->journalEntries().size(), 2u);
    EXPECT_EQ(storedJournal().size(), 2u);
}

// The issue entry has not been saved, so the void has to store it together with the reversal. The
// save asked for by issuing still runs afterwards and must recognise the entry as already stored.
TEST_F(StoreInvoicesTest, VoidingBeforeTheIssueEntryWasSavedStoresBoth) {
    Invoice sent = issued("INV-0001", 100);
    ASSERT_TRUE(storedJournal().empty());

    EXPECT_TRUE(InvoiceOperations(*store).voidInvoice(sent.id));

    const auto journal = storedJournal();
    ASSERT_EQ(journal.size(), 2u);
    finishSaves();
    EXPECT_EQ(storedJournal().size(), 2u) << "the save does not store the issue entry twice";
}

// A save of large books can keep its queue busy for seconds: the reversals of an amendment and a
// void are stored at once all the same, the issue entry (only in memory) once ahead of them.
TEST_F(StoreInvoicesTest, AmendingAndVoidingWhileASaveIsQueuedStoreAtOnceWithoutWaitingForIt) {
    Invoice sent = issued("INV-0001", 100);
    ASSERT_TRUE(storedJournal().empty());
    // Keeps the save queue busy until letGo(). The call comes further down on this same thread, so
    // an operation that waited for the queue would be stuck behind it.
    HeldSaveQueue held(saveQueue);
    mainQueue.advance(std::chrono::milliseconds(1000));  // the save holding the issue entry waits behind

    Invoice raised = sent;
    raised.total = 130;
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(raised));
    ASSERT_TRUE(InvoiceOperations(*store).voidInvoice(sent.id));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << "they waited for the save queue";
    // Four entries are in the file although the queued save has not run, so the operations wrote
    // them themselves.
    EXPECT_EQ(storedJournal().size(), 4u) << "the issue entry, its reversal, the new issue entry and its reversal";

    held.letGo();
    finishSaves();
    // Now the delayed save runs with an issue entry that is already in the file; equal counts show
    // that it added no duplicate.
    EXPECT_EQ(storedJournal().size(), store->journalEntries().size()) << "the save stored nothing twice";
    EXPECT_DOUBLE_EQ(QuickStatements(*store).computeTrialBalanceFromLedger().at("1020").netBalance, 0);
}

// Covers the reasons that keep an invoice from being voided, then a failing write, after which the
// memory must match the file again.
TEST_F(StoreInvoicesTest, VoidIsRefusedWhenMoneyWasTakenOrTheWriteFails) {
    lockThrough(day(-10));
    Invoice part = issued("INV-0001", 100);
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(part.id, 10, day(0), std::nullopt));
    Invoice credited = issued("INV-0002", 100);
    Invoice withCredit = stored(credited.id);
    withCredit.creditedAmount = 5;
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(withCredit));
    // Placed in the list directly, because addInvoice() would refuse an issue date in the locked
    // period. The random entry id marks it as posted.
    Invoice old = invoice("INV-0003", 100);
    old.issueDate = day(-20);
    old.journalEntryId = Uuid::random();
    StoreTestAccess{*store}.setInvoices([&] {
        auto list = store->invoices();
        list.push_back(old);
        return list;
    }());

    EXPECT_FALSE(InvoiceOperations(*store).voidInvoice(part.id));
    EXPECT_FALSE(InvoiceOperations(*store).voidInvoice(credited.id));
    EXPECT_FALSE(InvoiceOperations(*store).voidInvoice(old.id)) << "issued in the locked period";
    EXPECT_FALSE(InvoiceOperations(*store).voidInvoice(Uuid::random()));

    Invoice sent = issued("INV-0004", 100);
    finishSaves();
    const auto journalBefore = store->journalEntries().size();
    LogCapture log;
    // Leaves a transaction open on the writer connection. SQLite does not start a transaction
    // inside another, so the void's write fails. The rollback further down gives the connection
    // back.
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    EXPECT_FALSE(InvoiceOperations(*store).voidInvoice(sent.id));
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    EXPECT_TRUE(log.contains("[AccountingStore] invoice reversal error: "));
    // A failed write must leave no half-done void: the status stays sent and no reversal remains
    // in memory.
    EXPECT_EQ(stored(sent.id).status, InvoiceStatus::sent);
    EXPECT_EQ(store->journalEntries().size(), journalBefore);
}

// An invoice without an entry has nothing to reverse, so the void succeeds and posts nothing.
TEST_F(StoreInvoicesTest, VoidingAnInvoiceWithoutAnIssueEntryOnlySetsTheStatus) {
    Invoice imported = invoice("INV-0001", 100);
    StoreTestAccess{*store}.setInvoices({imported});
    EXPECT_TRUE(InvoiceOperations(*store).voidInvoice(imported.id));
    EXPECT_EQ(stored(imported.id).status, InvoiceStatus::voided);
    EXPECT_TRUE(store->journalEntries().empty());
}

// Deleting has four outcomes here. An invoice that was never posted is removed; a posted, unpaid
// one is voided and archived; a paid one, or a posted draft in a closed period, is archived with
// its status kept; a part-paid one, or a sent one in a closed period, is refused.
TEST_F(StoreInvoicesTest, DeletingFollowsWhatTheInvoiceHasBeenThrough) {
    lockThrough(day(-10));
    Invoice neverPosted = invoice("INV-0001", 100);
    Invoice unpaid = issued("INV-0002", 100);
    Invoice paid = issued("INV-0003", 100);
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(paid.id, 100, day(0), std::nullopt));
    Invoice part = issued("INV-0004", 100);
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(part.id, 40, day(0), std::nullopt));
    Invoice lockedDraft = invoice("INV-0005", 100);
    lockedDraft.status = InvoiceStatus::draft;
    lockedDraft.issueDate = day(-20);
    // Any id will do to mark the draft as posted. Without one it would count as never posted, like
    // INV-0001.
    lockedDraft.journalEntryId = Uuid::random();
    // Differs from the draft in status, apart from its own id and number, so the status alone
    // explains why one is archived and the other refused.
    Invoice lockedSent = lockedDraft;
    lockedSent.id = Uuid::random();
    lockedSent.number = "INV-0006";
    lockedSent.status = InvoiceStatus::sent;
    auto list = store->invoices();
    list.insert(list.end(), {neverPosted, lockedDraft, lockedSent});
    StoreTestAccess{*store}.setInvoices(list);

    EXPECT_TRUE(InvoiceOperations(*store).deleteInvoice(neverPosted.id));
    EXPECT_TRUE(std::none_of(store->invoices().begin(), store->invoices().end(),
                             [&](const Invoice& i) { return i.id == neverPosted.id; }));

    EXPECT_TRUE(InvoiceOperations(*store).deleteInvoice(unpaid.id));
    EXPECT_EQ(stored(unpaid.id).status, InvoiceStatus::voided);
    EXPECT_TRUE(stored(unpaid.id).archived);

    EXPECT_TRUE(InvoiceOperations(*store).deleteInvoice(paid.id));
    EXPECT_EQ(stored(paid.id).status, InvoiceStatus::paid) << "a paid invoice is archived, never voided";
    EXPECT_TRUE(stored(paid.id).archived);

    const Invoice partBefore = stored(part.id);
    auto partResult = InvoiceOperations(*store).deleteInvoice(part.id);
    ASSERT_FALSE(partResult);
    // Money was taken and more is still owed, so the invoice can be neither voided nor put away as
    // settled.
    EXPECT_EQ(partResult.error(), StoreRefusal::invoiceHasMoney);
    EXPECT_EQ(stored(part.id), partBefore);

    EXPECT_TRUE(InvoiceOperations(*store).deleteInvoice(lockedDraft.id));
    EXPECT_EQ(stored(lockedDraft.id).status, InvoiceStatus::draft);
    EXPECT_TRUE(stored(lockedDraft.id).archived);

    EXPECT_FALSE(InvoiceOperations(*store).deleteInvoice(lockedSent.id));
    EXPECT_EQ(stored(lockedSent.id), lockedSent);

    EXPECT_FALSE(InvoiceOperations(*store).deleteInvoice(Uuid::random()));
}

TEST_F(StoreInvoicesTest, DeletingByPositionUsesThePositionsAsTheyStoodBefore) {
    Invoice a = invoice("INV-0001", 10);
    Invoice b = invoice("INV-0002", 20);
    Invoice c = invoice("INV-0003", 30);
    StoreTestAccess{*store}.setInvoices({a, b, c});
    // Positions 0 and 1 must mean a and b. If they were looked up again after each removal,
    // deleting a would shift the list, position 1 would be c, and b would be left. Position 7 is
    // past the end and is ignored.
    InvoiceOperations(*store).deleteInvoices({0, 1, 7});
    ASSERT_EQ(store->invoices().size(), 1u);
    EXPECT_EQ(store->invoices()[0].id, c.id);
}

// A sent invoice is still waiting for money, and archiving it would hide that. Taking an invoice
// out of the archive carries no such condition.
TEST_F(StoreInvoicesTest, ArchivingIsForInvoicesNoLongerWaitingForMoney) {
    Invoice sent = issued("INV-0001", 100);
    auto refused = InvoiceOperations(*store).setInvoiceArchived(true, sent.id);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), StoreRefusal::invoiceNotArchivable);
    EXPECT_FALSE(stored(sent.id).archived);

    // Starts as an archived draft and is then made overdue, so un-archiving is tried on an invoice
    // that is still owed.
    Invoice draft = invoice("INV-0002", 50);
    draft.status = InvoiceStatus::draft;
    draft.archived = true;
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(draft));
    Invoice overdue = stored(draft.id);
    overdue.status = InvoiceStatus::overdue;
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(overdue));
    EXPECT_TRUE(InvoiceOperations(*store).setInvoiceArchived(false, draft.id)) << "un-archiving is always allowed";
    EXPECT_FALSE(stored(draft.id).archived);
    EXPECT_FALSE(InvoiceOperations(*store).setInvoiceArchived(true, Uuid::random()));
}

TEST_F(StoreInvoicesTest, UpdatingReplacesInPlaceButKeepsNumbersApart) {
    Invoice first = issued("INV-0001", 100);
    Invoice second = issued("INV-0002", 100);
    const auto journalBefore = store->journalEntries().size();

    Invoice edited = stored(first.id);
    edited.notes = "Thanks!";
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(edited));
    // `first` sits at index 1 because `second` was issued later and went to the front. An edit
    // must not move it.
    EXPECT_EQ(store->invoices()[1], edited) << "same position";
    EXPECT_EQ(store->journalEntries().size(), journalBefore);

    Invoice clash = stored(second.id);
    // The number belongs to the other invoice, so this edit would create a duplicate. The twin
    // further down keeps the number it already has, which is allowed.
    clash.number = "INV-0001";
    Invoice broken = stored(second.id);
    broken.paidAmount = std::nan("");
    Invoice stranger = invoice("INV-0099", 10);
    EXPECT_EQ(InvoiceOperations(*store).updateInvoice(clash).error(), StoreRefusal::duplicateInvoiceNumber);
    EXPECT_EQ(InvoiceOperations(*store).updateInvoice(broken).error(), StoreRefusal::notFinite);
    EXPECT_EQ(InvoiceOperations(*store).updateInvoice(stranger).error(), StoreRefusal::unknownId);
    EXPECT_EQ(stored(second.id).number, "INV-0002");

    // Books that already hold a repeated number can still edit those invoices.
    Invoice twin = stored(second.id);
    twin.id = Uuid::random();
    auto list = store->invoices();
    list.push_back(twin);
    StoreTestAccess{*store}.setInvoices(list);
    twin.notes = "second copy";
    EXPECT_TRUE(InvoiceOperations(*store).updateInvoice(twin));
}

// The invoice is issued before the books turn read-only, so the payment, void and deletion have a
// real target and are refused for the read-only state, not for an unknown id.
TEST_F(StoreInvoicesTest, ReadOnlyBooksRefuseEveryInvoiceChange) {
    Invoice sent = issued("INV-0001", 100);
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    const auto before = store->invoices();

    EXPECT_EQ(InvoiceOperations(*store).addInvoice(invoice("INV-0002", 10)).error(), StoreRefusal::readOnly);
    EXPECT_EQ(InvoiceOperations(*store).recordInvoicePayment(sent.id, 10, day(0), std::nullopt).error(),
              StoreRefusal::readOnly);
    EXPECT_FALSE(InvoiceOperations(*store).voidInvoice(sent.id));
    EXPECT_EQ(InvoiceOperations(*store).deleteInvoice(sent.id).error(), StoreRefusal::readOnly);
    EXPECT_EQ(store->invoices(), before);
}

// Books in a file, as the application keeps them: reads go through their own connection and do
// not see a write that has not committed yet.
class VoidDuringSaveTest : public StoreFixture {
protected:
    // Replaces the in-memory database of the base fixture. This has to happen before makeStore(),
    // which hands the current database to the store.
    VoidDuringSaveTest() { database = AccountingDatabase::openFile(folder.path() / "books.sqlite", clock); }
    TempFolder folder;
};

// The snapshot write stores an invoice issued since the last save while a void of that invoice
// checks whether its issue entry is stored: the two must not interleave.
TEST_F(VoidDuringSaveTest, VoidingWhileASlowSaveIsOpenStoresTheIssueEntryOnce) {
    LedgerKey key{};
    key.fill(3);
    // The key is asked for on more than one thread. The test's own thread must never be held,
    // since it is the one that has to go on and void the invoice.
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> holdNextSave{false};
    std::promise<void> saveOpen;
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    // The chain is extended inside the snapshot write's transaction: a slow key holds it open.
    database->setLedgerKey([&]() -> std::optional<LedgerKey> {
        // exchange() makes the hold work once: the first request from another thread clears the
        // flag. A second pass would call set_value() on a promise that is already set, which
        // throws.
        if (std::this_thread::get_id() != mainThread && holdNextSave.exchange(false)) {
            saveOpen.set_value();
            released.wait();
        }
        return key;
    });
    auto store = makeStore();
    finishSaves();

    const Invoice sent = sentInvoice("INV-0001", 100);
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(sent));  // its issue entry is only in memory

    // Set after the start-up saves are finished; otherwise one of those would use up the hold.
    holdNextSave = true;
    mainQueue.advance(std::chrono::milliseconds(300));  // the write starts and stays open
    // Waits until the write is really open. Without this the void could run first and the two
    // would not overlap.
    saveOpen.get_future().wait();
    // The void may block this thread until the open write ends, so another thread has to let the
    // write go. The 200 ms give the void time to reach the open write first.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        letGo.set_value();
    });
    // The form that returns a result is used so that a failure can print the reason for the
    // refusal.
    const StoreResult voided = InvoiceOperations(*store).voidInvoiceWithResult(sent.id);
    // Joined before any check, because destroying a thread that is still joinable ends the
    // program.
    releaser.join();
    EXPECT_TRUE(voided) << (voided ? "" : std::string(description(voided.error())));

    finishSaves();
    const auto journal = storedJournal();
    // A void that missed the uncommitted issue entry and stored it again would break this count of
    // two.
    EXPECT_EQ(journal.size(), 2u) << "the issue entry once, and its reversal";
    EXPECT_EQ(store->invoices()[0].status, InvoiceStatus::voided);
}

}  // namespace
}  // namespace vorstel::testing
