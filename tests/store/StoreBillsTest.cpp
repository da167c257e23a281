/*
 * Drives the bill operations against a test store and checks what they leave behind: the bill, the
 * transaction, the journal entry and the save they ask for. A bill goes from draft through posting
 * to payment, and from there to reversal, voiding or the archive, and the sections below follow
 * that path. Changes go through BillOperations, are read back from the store, and figures worked
 * out from the books come from BookFigures. Setup order matters: bills are posted and paid before
 * a period is closed or the books turn read-only, since those steps refuse the setup too. Amounts
 * rest on a GST rate of 10 %, so a 100.00 line makes a 110.00 bill.
 */
#include "BillsFixture.h"

#include "figures/BookFigures.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"

#include <limits>

namespace vorstel::testing {
namespace {

// Adds two kinds of helper to the fixture: a snapshot of the books for refusals, and flat views of
// a journal entry that can be compared with a literal list.
class StoreBillsTest : public BillsFixture {
protected:
    // What must not move when an operation is refused.
    struct Books {
        std::vector<Bill> bills;
        std::vector<Transaction> transactions;
        std::vector<JournalEntry> journal;
        // Memberwise equality compares the order of the lists as well as their contents, so a
        // refused call that merely moved a bill to the front would also fail the test.
        bool operator==(const Books&) const = default;
    };
    // The vectors are copied out of the store, so a snapshot taken before a call keeps its old
    // contents while the store changes.
    Books books() const { return {store->bills(), store->transactions(), store->journalEntries()}; }

    // The refusal is `expected`, the books are as they were and nothing is saved.
    template <class Call>
    void expectRefused(Call call, const BillStoreError& expected, const std::string& label = {}) {
        // The snapshot is handed over as a callable, not as a value, so the books can be read anew
        // around the call. The call itself is a lambda too, because it must not run before the
        // first reading.
        expectRefusedLeaving(
            *store, [this] { return books(); }, call, expected, label);
    }

    // Keeps the posting order, so a comparison checks the sequence of accounts and not just which
    // accounts occur.
    static std::vector<std::pair<std::string, BalanceDirection>> accounts(const JournalEntry& entry) {
        std::vector<std::pair<std::string, BalanceDirection>> out;
        for (const auto& p : entry.postings) out.emplace_back(p.accountId(), p.direction);
        return out;
    }
    // Amounts carry no side here. They come in the same order as the pairs from accounts(), so the
    // two lists of one entry are read together by index.
    static std::vector<double> amounts(const JournalEntry& entry) {
        std::vector<double> out;
        for (const auto& p : entry.postings) out.push_back(p.amount);
        return out;
    }

    // Built anew on each call, so no test holds on to figures made before a change to the store.
    BookFigures figures() const { return BookFigures(*store); }
};

// ---- Drafts ------------------------------------------------------------------------------------

TEST_F(StoreBillsTest, DraftsGoFirstAndAreReplacedInPlaceUntilPosted) {
    // A draft may be entirely blank: the supplier, the number and the lines are demanded at
    // posting, not at saving.
    const Bill first = saved(draft("", "", {}));
    Bill second = draft("B-2", "Ink Ltd", {line(5)});
    second.lifecycle = BillLifecycle::posted;  // handed in posted: stored as a draft
    // Only the last part of the path may survive, so that an attachment name cannot point outside
    // the folder the files are kept in.
    second.attachmentNames = {"../../secret/scan.pdf"};
    ASSERT_TRUE(BillOperations(*store).saveBillDraft(second).ok());
    ASSERT_EQ(store->bills().size(), 2u);
    EXPECT_EQ(store->bills()[0].id, second.id);
    EXPECT_EQ(store->bills()[0].lifecycle, BillLifecycle::draft);
    EXPECT_EQ(store->bills()[0].attachmentNames, std::vector<std::string>{"scan.pdf"});

    // The copy keeps the id of the first draft, and the id decides between replacing and adding.
    // The second draft pushed the first to index 1, and the edit has to stay there instead of
    // jumping to the front.
    Bill edited = first;
    edited.supplier = "Paper Co";
    ASSERT_TRUE(BillOperations(*store).saveBillDraft(edited).ok());
    EXPECT_EQ(store->bills()[1].supplier, "Paper Co");

    const Bill posted = paperCoBill();
    // Carries the id of a bill that is already posted. Saving it as a draft would change the
    // supplier under a booked journal entry, so the lifecycle of the stored bill decides, not that
    // of the bill handed in.
    Bill late = posted;
    late.supplier = "Someone else";
    expectRefused([&] { return BillOperations(*store).saveBillDraft(late); }, error(BillStoreErrorKind::notDraft));
}

TEST_F(StoreBillsTest, ADraftWithAnAmountWholeCentsCannotHoldIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last price, 2 to the power of 53, is finite and looks harmless, but in cents it is a
    // hundred times larger, past the range in which a double can tell neighbouring whole numbers
    // apart.
    for (double price : {nan, std::numeric_limits<double>::infinity(), 1e300, 0x1p53})
        expectRefused([&] { return BillOperations(*store).saveBillDraft(draft("B-1", "Paper Co", {line(price)})); },
                      billError(BillError::invalidAmount()), std::to_string(price));
}

// ---- Posting -----------------------------------------------------------------------------------

TEST_F(StoreBillsTest, PostingChecksRunInOrder) {
    // Posting a bill dated on the last closed day must fail, so the closing day itself belongs to
    // the closed period. The other drafts carry the fixture's later issue date and get past this
    // check.
    closeThrough(sydneyDay(2025, 6, 10));
    const Date lockedDay = sydneyDay(2025, 6, 10);
    auto withIssue = [&](Bill bill, Date issue) {
        bill.issueDate = issue;
        return bill;
    };
    const Bill postedBill = paperCoBill();
    struct Case {
        std::string label;
        std::optional<Bill> bill;  // none: an id no bill has
        BillStoreError expected;
    };
    // At minus one this line takes 10 off the 100 line beside it. The total stays positive, so the
    // refusal must come from the quantity and not from the total.
    BillLine negative = line(10);
    negative.quantity = -1;
    // Several rows break more than one rule, and the expected error shows which check comes first.
    // The locked row is also blank everywhere, the row without a supplier also lacks a number, and
    // the row without lines also totals nothing. The order is therefore period, supplier, number,
    // lines, total. A price of 0.004 counts as a zero total because it rounds to 0 cents.
    const std::vector<Case> cases{
        {"unknown", std::nullopt, error(BillStoreErrorKind::notFound)},
        {"locked day, blank fields", withIssue(draft("", "", {}), lockedDay), error(BillStoreErrorKind::periodLocked)},
        {"supplier only spaces, no number", draft("", "   ", {line(5)}), error(BillStoreErrorKind::missingSupplier)},
        {"number only blanks", draft(" \t", "Ink Ltd", {line(5)}), error(BillStoreErrorKind::missingNumber)},
        {"no lines", draft("N-1", "Ink Ltd", {}), billError(BillError::noLines())},
        {"0 cents", draft("N-2", "Ink Ltd", {line(0)}), error(BillStoreErrorKind::zeroTotal)},
        {"0.004", draft("N-3", "Ink Ltd", {line(0.004)}), error(BillStoreErrorKind::zeroTotal)},
        {"negative quantity", draft("N-4", "Ink Ltd", {line(100), negative}), billError(BillError::negativeQuantity())},
        // The free line is alone on 6020: a 0-cent posting the books file could never store.
        {"free line alone", draft("N-5", "Ink Ltd", {line(100), line(0, "Software")}),
         billError(BillError::invalidAmount())},
        // A negative GST sum: the debits would exceed the payable.
        {"negative GST", draft("N-6", "Ink Ltd", {line(500, "Supplies", BillTax::gstFree), line(-100)}),
         billError(BillError::invalidAmount())},
    };
    for (const auto& c : cases) {
        // Each draft is saved before the snapshot is taken, so the refusal is measured against
        // books that already hold it. The row without a bill uses a random id instead.
        const Uuid id = c.bill ? saved(*c.bill).id : Uuid::random();
        expectRefused([&] { return BillOperations(*store).postBill(id); }, c.expected, c.label);
    }
    expectRefused([&] { return BillOperations(*store).postBill(postedBill.id); }, error(BillStoreErrorKind::notDraft));
}

TEST_F(StoreBillsTest, ALikelyRepeatOfAPostedBillIsRefused) {
    const Bill first = posted(draft("B-1", "Paper Co", {line(100)}));  // 110.00 on 20 June
    // Leaves every property open that the duplicate check looks at, so that a row can match the
    // first bill in one respect and differ in the others.
    auto other = [&](std::string number, std::string supplier, Date issue, double price) {
        Bill bill = draft(std::move(number), std::move(supplier), {line(price)});
        bill.issueDate = issue;
        return bill;
    };
    const Date june20 = first.issueDate;
    struct Case {
        std::string label;
        Bill bill;
        bool duplicate;
    };
    // Two separate rules are told apart here. The first two rows match on supplier and number
    // while day and total differ. The third has a new number and matches on supplier, day and
    // total. The last two change just the day or just the total, 111.10 against 110.00, and that
    // is enough to let them through.
    const std::vector<Case> cases{
        {"supplier case and leading space", other("B-1", " paper co", sydneyDay(2025, 5, 1), 7), true},
        {"number case", other("b-1", "Paper Co", sydneyDay(2025, 5, 2), 8), true},
        {"other number, same day and total", other("B-9", "Paper Co", june20, 100), true},
        {"other day", other("B-10", "Paper Co", sydneyDay(2025, 6, 21), 100), false},
        {"other total", other("B-11", "Paper Co", june20, 101), false},
    };
    for (const auto& c : cases) {
        saved(c.bill);
        if (c.duplicate) {
            expectRefused([&] { return BillOperations(*store).postBill(c.bill.id); },
                          error(BillStoreErrorKind::duplicate), c.label);
            // The form's warning finds the same bill.
            EXPECT_EQ(figures().possibleDuplicate(c.bill)->id, first.id) << c.label;
        } else {
            // Bills accepted here stay posted, so later rows are compared with them as well. The
            // row with the other total shares neither its day nor its total with the bill posted
            // just before it.
            EXPECT_TRUE(BillOperations(*store).postBill(c.bill.id).ok()) << c.label;
        }
    }
}

TEST_F(StoreBillsTest, DraftsAndVoidBillsNeverMakeADuplicate) {
    // Has the same supplier, day and total as the bills that follow. Posting V-1 while this draft
    // waits already shows that a draft does not stand in the way.
    const Bill waiting = saved(draft("D-1", "Paper Co", {line(100)}));
    const Bill voided = posted(draft("V-1", "Paper Co", {line(100)}));
    ASSERT_TRUE(BillOperations(*store).voidBill(voided.id).ok());
    Bill again = draft("D-1", "Paper Co", {line(100)});
    EXPECT_FALSE(figures().possibleDuplicate(again));
    // Now the number matches the voided bill too, so both duplicate rules would apply if void
    // bills were counted.
    again.number = "V-1";
    saved(again);
    EXPECT_TRUE(BillOperations(*store).postBill(again.id).ok());
    // The waiting draft is now a repeat of the bill just posted.
    expectRefused([&] { return BillOperations(*store).postBill(waiting.id); }, error(BillStoreErrorKind::duplicate));
}

TEST_F(StoreBillsTest, PostingBooksEachExpenseAccountOnceThenGstAgainstThePayable) {
    // Three lines but two expense accounts: Supplies and Stationery both belong to 6010 and are
    // summed to 120.50, while Software goes to 6020. The Software line comes first on the bill,
    // yet 6010 is expected first, so the postings do not follow the order of the lines.
    const Bill bill =
        posted(draft("B-7", "Paper Co", {line(30, "Software"), line(100, "Supplies"), line(20.5, "Stationery")}));
    ASSERT_EQ(store->journalEntries().size(), 1u);
    const JournalEntry& entry = store->journalEntries().front();
    EXPECT_EQ(bill.journalEntryId, entry.id);
    // The rate is kept on the bill itself, which is what lets its total stay put when the rate of
    // the books changes later.
    EXPECT_EQ(bill.postingRate, 0.1);
    EXPECT_EQ(entry.memo, "Bill B-7 from Paper Co");
    EXPECT_EQ(entry.date, bill.issueDate);
    EXPECT_EQ(accounts(entry), (std::vector<std::pair<std::string, BalanceDirection>>{{"6010", Dr},
                                                                                      {"6020", Dr},
                                                                                      {"1030", Dr},
                                                                                      {"2010", Cr}}));
    // GST: 10.00 + 2.05 (2.05 rounds half up) + 3.00.
    EXPECT_EQ(amounts(entry), (std::vector<double>{120.5, 30, 15.05, 165.55}));
    EXPECT_TRUE(entry.validate().ok());

    EXPECT_TRUE(storedJournal().empty());  // stored by the save the posting asked for
    // Posting only asks for a save. Until pending saves are finished the stored journal is still
    // empty, although the store in memory already has the entry.
    finishSaves();
    ASSERT_EQ(storedJournal().size(), 1u);
    EXPECT_EQ(storedJournal().front().id, entry.id);
}

TEST_F(StoreBillsTest, AGstFreeBillPostsNoTaxLine) {
    posted(draft("F-1", "Bank", {line(40, "Software", BillTax::gstFree), line(2, "Supplies", BillTax::gstFree)}));
    const JournalEntry& entry = store->journalEntries().front();
    // A tax posting of 0 cents must not appear, so 1030 is absent and the payable is simply 2 + 40
    // = 42.
    EXPECT_EQ(accounts(entry),
              (std::vector<std::pair<std::string, BalanceDirection>>{{"6010", Dr}, {"6020", Dr}, {"2010", Cr}}));
    EXPECT_EQ(amounts(entry), (std::vector<double>{2, 40, 42}));
}

TEST_F(StoreBillsTest, ARepeatingBillLeavesItsNextDraft) {
    struct Case {
        std::string repeats;
        std::optional<std::pair<Date, Date>> next;  // issued, due
    };
    // The due date keeps its distance of 14 days from the issue date. Monthly moves 15 March to 15
    // April and gives 29 April as due, and weekly moves it to 22 March and gives 5 April. The
    // monthly step crosses the end of daylight saving in Sydney. A word that names no known
    // interval behaves like a bill that does not repeat.
    const std::vector<Case> cases{
        {"Monthly", std::pair{sydneyDay(2025, 4, 15), sydneyDay(2025, 4, 29)}},
        {"Weekly", std::pair{sydneyDay(2025, 3, 22), sydneyDay(2025, 4, 5)}},
        {"One time", std::nullopt},
        {"Sometimes", std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        // The price grows with n, so bills of one supplier on the same day differ in total, 16.50
        // and then 27.50. Without that the second would be refused as a duplicate.
        Bill bill = draft("R-" + std::to_string(n), "Cloud Co", {line(10 * n, "Software"), line(5)});
        bill.issueDate = sydneyDay(2025, 3, 15);
        bill.dueDate = sydneyDay(2025, 3, 29);
        bill.repeats = c.repeats;
        bill.reference = "PO-7";
        // Counted before the bill is saved: one more afterwards is the bill itself, two more means
        // that a next draft was made as well.
        const std::size_t before = store->bills().size();
        posted(bill);
        if (!c.next) {
            EXPECT_EQ(store->bills().size(), before + 1) << c.repeats;
            continue;
        }
        ASSERT_EQ(store->bills().size(), before + 2) << c.repeats;
        const Bill& next = store->bills().front();
        EXPECT_EQ(next.lifecycle, BillLifecycle::draft);
        // The number is left blank on purpose for the reader to fill in: posting refuses a bill
        // without one, so the next draft cannot be booked under the old number.
        EXPECT_EQ(next.number, "");
        EXPECT_EQ(next.issueDate, c.next->first) << c.repeats;
        EXPECT_EQ(next.dueDate, c.next->second) << c.repeats;
        EXPECT_EQ(next.repeats, c.repeats);
        EXPECT_EQ(next.reference, "PO-7");
        EXPECT_FALSE(next.journalEntryId);
        ASSERT_EQ(next.lines.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            // Lines are copied with new ids, so the draft and the posted bill do not share line
            // identities, while the content and order of the lines stay the same.
            EXPECT_NE(next.lines[i].id, bill.lines[i].id);
            EXPECT_EQ(next.lines[i].category, bill.lines[i].category);
            EXPECT_EQ(next.lines[i].unitPrice, bill.lines[i].unitPrice);
        }
    }
}

// ---- Payments ----------------------------------------------------------------------------------

TEST_F(StoreBillsTest, APaymentIsBookedAsMoneyOutAgainstThePayable) {
    const Bill bill = paperCoBill();
    // The last text is the idempotency key, left empty here. The words "half" belong to the
    // payment and do not reach the transaction, whose notes are composed from the bill number.
    auto result = BillOperations(*store).recordBillPayment(bill.id, 55, today(), "EFT 1", "half", "");
    ASSERT_TRUE(result.ok()) << caseName(result.error());
    ASSERT_EQ(result->payments.size(), 1u);
    const BillPayment& payment = result->payments.front();
    EXPECT_EQ(payment.amount, 55);
    EXPECT_EQ(payment.reference, "EFT 1");
    // The returned bill is compared with the stored one in full, so a caller may go on with the
    // result without reading the bill again.
    EXPECT_EQ(stored(bill.id), *result);

    const Transaction* t = transaction(*payment.transactionId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->title, "Paper Co");
    EXPECT_EQ(t->amount, 55);
    EXPECT_EQ(t->type, TransactionType::expense);
    EXPECT_EQ(t->category, "Supplies");
    EXPECT_EQ(t->source, TransactionSource::billPayment);
    EXPECT_EQ(t->notes, "Bill B-1 payment");
    // The GST share follows the part paid: 55 of 110 is half, so half of the bill's 10.00 GST is
    // 5.00.
    EXPECT_EQ(t->taxAmount, 5.0);
    EXPECT_EQ(t->taxRate, 0.1);
    EXPECT_TRUE(t->isTaxDeductible);
    EXPECT_EQ(t->currencyCode, "AUD");

    const JournalEntry& entry = store->journalEntries().front();
    EXPECT_EQ(t->journalEntryId, entry.id);
    EXPECT_EQ(entry.memo, "Payment of bill B-1 to Paper Co");
    // Only the payable and the bank account move. The expense and the GST were booked when the
    // bill was posted, and booking them again with the payment would count them twice.
    EXPECT_EQ(accounts(entry), (std::vector<std::pair<std::string, BalanceDirection>>{{"2010", Dr}, {"1010", Cr}}));
    EXPECT_EQ(amounts(entry), (std::vector<double>{55, 55}));
    EXPECT_EQ(figures().billOutstanding(*result), 55);
    EXPECT_EQ(figures().billStatus(*result, clock->now()), BillDisplayStatus::partiallyPaid);
}

// A payment made from a statement's account leaves that account, not the books' usual one; an
// account the books do not have takes no payment.
TEST_F(StoreBillsTest, APaymentLeavesTheAccountItNames) {
    // Opens with 500, which makes it easy to see whether the payment went to the wrong account: it
    // must still show 500 at the end.
    const FinancialAccount everyday(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1234", 500,
                                    "", true);
    const FinancialAccount card(Uuid::random(), "Visa Card", "Bank", FinancialAccountType::creditCard, "4321", 0, "",
                                true);
    ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(everyday));
    ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(card));
    const Bill bill = paperCoBill();

    auto paid = BillOperations(*store).recordBillPayment(bill.id, 30, today(), "", "", "", card.id);
    ASSERT_TRUE(paid.ok()) << caseName(paid.error());
    const Transaction* t = transaction(*paid->payments.back().transactionId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->financialAccountId(), card.id);
    // The card started at 0, so paying 30 from it leaves a balance of minus 30, which is money
    // owed on the card.
    EXPECT_EQ(AccountBalances(*store).of(card.id), -30.0);
    EXPECT_EQ(AccountBalances(*store).of(everyday.id), 500.0);

    const Bill before = stored(bill.id);
    // An id that no account has must not fall back to the usual account. The ledger turns the
    // payment down, and the bill must not keep a payment that has no transaction behind it.
    auto refused = BillOperations(*store).recordBillPayment(bill.id, 30, today(), "", "", "", Uuid::random());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), BillStoreError::of(BillStoreErrorKind::ledgerRefused));
    EXPECT_EQ(stored(bill.id), before);
}

TEST_F(StoreBillsTest, TheCategoryIsTheLargestLinesAndASubCentGstShareIsLeftOut) {
    // Software wins through its line of 40 although Rent, at 20, comes first on the bill.
    const Bill bill =
        posted(draft("B-3", "Paper Co", {line(20, "Rent"), line(0.05, "Software"), line(40, "Software")}));
    // The GST share of one cent is about 0.09 cents and rounds to nothing. Amount and rate are
    // then both left empty, so the transaction does not claim a tax of zero.
    auto paid = BillOperations(*store).recordBillPayment(bill.id, 0.01, today(), "", "", "");
    ASSERT_TRUE(paid.ok());
    const Transaction* t = transaction(*paid->payments.back().transactionId);
    EXPECT_EQ(t->category, "Software");
    EXPECT_FALSE(t->taxAmount);
    EXPECT_FALSE(t->taxRate);
}

// A bill paid in parts: each part is judged against the supplier's other bills, never against
// the earlier parts of its own bill.
TEST_F(StoreBillsTest, APartPaymentsNoteComparesWithOtherBillsNotItsOwnEarlierPart) {
    // Returns a copy of the transaction, not a pointer into the store, so that it can still be
    // examined after further payments have been added.
    const auto pay = [&](const Bill& bill, double amount, int day) {
        auto paid = BillOperations(*store).recordBillPayment(bill.id, amount, sydneyDay(2025, 6, day), "", "", "");
        EXPECT_TRUE(paid.ok()) << caseName(paid.error());
        return *transaction(*paid->payments.back().transactionId);
    };
    {
        SCOPED_TRACE("the supplier's only bill");
        const Bill bill = paperCoBill();  // 110 owed
        pay(bill, 30, 22);
        // 80 is far from the 30 paid before, but both belong to one bill and no other bill of this
        // supplier exists, so there is nothing to compare with.
        EXPECT_EQ(EntryCategories(*store).attentionNote(pay(bill, 80, 25)), std::nullopt);
    }
    {
        SCOPED_TRACE("an earlier bill of the same supplier");
        const Bill earlier = posted(draft("I-1", "Ink Co", {line(500, "Supplies", BillTax::gstFree)}));
        const Bill later = posted(draft("I-2", "Ink Co", {line(1000, "Supplies", BillTax::gstFree)}));
        pay(earlier, 500, 23);
        const Transaction first = pay(later, 300, 26);
        const Transaction second = pay(later, 700, 27);
        // The notes are read after both parts are paid. If parts of the same bill counted, the 300
        // and the 700 would shift each other's usual amount. Both stay at the 500.00 of the
        // earlier bill.
        EXPECT_EQ(EntryCategories(*store).attentionNote(first), "Usually $500.00");
        EXPECT_EQ(EntryCategories(*store).attentionNote(second), "Usually $500.00");
    }
}

TEST_F(StoreBillsTest, AKeySentTwiceIsBookedOnceEmptyKeysEveryTime) {
    const Bill bill = paperCoBill();
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(bill.id, 10, today(), "", "", "key-1").ok());
    // Clears the save asked for by the first payment. Otherwise the later check for a pending save
    // could not show that the repeated key asked for none.
    finishSaves();
    auto again = BillOperations(*store).recordBillPayment(bill.id, 10, today(), "", "", "key-1");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->payments.size(), 1u);
    EXPECT_FALSE(store->hasPendingSave());
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(bill.id, 10, today(), "", "", "").ok());
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(bill.id, 10, today(), "", "", "").ok());
    // One payment from the key sent twice plus two with empty keys. An empty key does not identify
    // a request, so equal payments without one are booked separately.
    EXPECT_EQ(stored(bill.id).payments.size(), 3u);
    EXPECT_EQ(store->transactions().size(), 3u);
}

TEST_F(StoreBillsTest, RefusedPaymentsBookNothing) {
    const Bill bill = paperCoBill();
    const Bill waiting = saved(draft("D-1", "Ink Ltd", {line(5)}));
    // Comes after the posting, because the bill's own issue date falls in the period closed here.
    closeThrough(sydneyDay(2025, 6, 25));
    struct Case {
        std::string label;
        Uuid id;
        double amount;
        Date date;
        BillStoreError expected;
    };
    // The overpayment error carries what is still owed in cents, 11000 for 110.00, even though the
    // attempt was only one cent too high. Not-a-number gets the same answer as an amount that
    // rounds to 0 cents.
    const std::vector<Case> cases{
        {"unknown", Uuid::random(), 10, today(), error(BillStoreErrorKind::notFound)},
        {"closed day", bill.id, 10, sydneyDay(2025, 6, 25), error(BillStoreErrorKind::periodLocked)},
        {"draft", waiting.id, 1, today(), billError(BillError::notPayable())},
        {"under a cent", bill.id, 0.004, today(), billError(BillError::invalidAmount())},
        {"not a number", bill.id, std::numeric_limits<double>::quiet_NaN(), today(),
         billError(BillError::invalidAmount())},
        {"more than owed", bill.id, 110.01, today(), billError(BillError::overpayment(11000))},
        // The books cannot date a transaction in 2300: the bill keeps no payment either.
        {"undatable", bill.id, 10, sydneyDay(2300, 1, 1), error(BillStoreErrorKind::ledgerRefused)},
    };
    for (const auto& c : cases)
        expectRefused([&] { return BillOperations(*store).recordBillPayment(c.id, c.amount, c.date, "", "", ""); },
                      c.expected, c.label);
}

TEST_F(StoreBillsTest, PayingInFullTwiceFailsTheSecondTime) {
    const Bill bill = paperCoBill();
    auto paid = BillOperations(*store).payBillInFull(bill.id);
    ASSERT_TRUE(paid.ok());
    EXPECT_EQ(paid->payments.front().amount, 110);
    // The caller gives no key here, so one is made for the payment. 36 characters is the length of
    // a UUID written as text with hyphens.
    EXPECT_EQ(paid->payments.front().idempotencyKey.size(), 36u);
    EXPECT_EQ(figures().billStatus(*paid, clock->now()), BillDisplayStatus::paid);
    // After the first payment nothing is owed, so the amount to pay is 0, and that is refused as
    // an invalid amount and not as an overpayment. An unknown bill is noticed before any amount is
    // worked out.
    expectRefused([&] { return BillOperations(*store).payBillInFull(bill.id); }, billError(BillError::invalidAmount()));
    expectRefused([&] { return BillOperations(*store).payBillInFull(Uuid::random()); },
                  error(BillStoreErrorKind::notFound));
}

TEST_F(StoreBillsTest, ABillKeepsTheRateItWasPostedAtWhenTheBookRateChanges) {
    const Bill paid = paperCoBill();
    ASSERT_TRUE(BillOperations(*store).payBillInFull(paid.id).ok());
    // Same supplier as the paid bill but 220.00 in total, so it is not taken for a repeat of it.
    const Bill open = posted(draft("B-2", "Paper Co", {line(200)}));
    Bill waiting = draft("D-1", "Paper Co", {line(100)});
    ASSERT_TRUE(SettingsOperations(*store).updateFinancialSettings({.customTaxRate = 0.15}).ok());
    ASSERT_EQ(store->billRate(), 0.15);

    // At 15 % this bill would total 115 and seem to owe 5 after its payment of 110. The rate
    // stored at posting keeps it paid.
    const Bill& paidNow = stored(paid.id);
    EXPECT_EQ(figures().billStatus(paidNow, clock->now()), BillDisplayStatus::paid);
    EXPECT_EQ(figures().billOutstanding(paidNow), 0);
    EXPECT_EQ(figures().billTotal(paidNow), 110);
    // Paying the other in full pays what Accounts Payable holds for it, not a figure at 15 %.
    auto second = BillOperations(*store).payBillInFull(open.id);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->payments.front().amount, 220);
    // 10 % of 200. At the new rate the share would not match the GST booked when the bill was
    // posted.
    EXPECT_EQ(transaction(*second->payments.front().transactionId)->taxAmount, 20.0);
    // A draft follows the rate in force.
    EXPECT_EQ(figures().billTotal(waiting), 115);
}

TEST_F(StoreBillsTest, ReadOnlyBooksRefuseEveryBillChange) {
    const Bill bill = paperCoBill();
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(bill.id, 10, today(), "", "", "").ok());
    const Uuid paymentId = stored(bill.id).payments.front().id;
    const Bill waiting = saved(draft("D-1", "Ink Ltd", {line(5)}));
    // Set only after the bill, the payment and the draft exist, since the books take no change
    // from here on.
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    const auto readOnly = error(BillStoreErrorKind::readOnly);
    expectRefused([&] { return BillOperations(*store).saveBillDraft(draft("X", "Y", {})); }, readOnly, "draft");
    expectRefused([&] { return BillOperations(*store).postBill(waiting.id); }, readOnly, "post");
    expectRefused([&] { return BillOperations(*store).recordBillPayment(bill.id, 1, today(), "", "", ""); }, readOnly,
                  "pay");
    expectRefused([&] { return BillOperations(*store).payBillInFull(bill.id); }, readOnly, "pay in full");
    expectRefused([&] { return BillOperations(*store).reverseBillPayment(bill.id, paymentId); }, readOnly, "reverse");
    expectRefused([&] { return BillOperations(*store).voidBill(waiting.id); }, readOnly, "void");
    expectRefused([&] { return BillOperations(*store).archiveBill(waiting.id); }, readOnly, "archive");
    // The two calls below are not checked for an error kind, so unchanged books and the absence of
    // a pending save have to show that nothing happened.
    const Books before = books();
    BillOperations(*store).attachToBill(waiting.id, "a.pdf");
    EXPECT_FALSE(BillOperations(*store).duplicateBill(waiting.id));
    EXPECT_EQ(books(), before);
    EXPECT_FALSE(store->hasPendingSave());
}

// ---- Reversing a payment ----------------------------------------------------------------------

TEST_F(StoreBillsTest, AReversedPaymentIsOwedAgainAndItsTransactionDeleted) {
    const Bill bill = paperCoBill();
    auto paid = BillOperations(*store).recordBillPayment(bill.id, 55, today(), "", "", "");
    const BillPayment payment = paid->payments.front();
    auto reversed = BillOperations(*store).reverseBillPayment(bill.id, payment.id);
    ASSERT_TRUE(reversed.ok()) << caseName(reversed.error());
    // A reversed payment stays on the bill with the time of its reversal, and the outstanding
    // amount leaves it out, so 110 is owed again instead of 55.
    EXPECT_EQ(reversed->payments.front().reversedAt, clock->now());
    EXPECT_EQ(figures().billOutstanding(*reversed), 110);
    const Transaction* t = transaction(*payment.transactionId);
    EXPECT_TRUE(t->isDeleted);
    EXPECT_EQ(store->journalEntries().front().memo, "Reversal for deleted transaction 'Paper Co'");
    // The deleted transaction still refers to the entry it was booked with, and the reversal
    // points back to that same entry. The original is kept and cancelled by a second entry.
    EXPECT_EQ(store->journalEntries().front().reversesEntryId, t->journalEntryId);

    expectRefused([&] { return BillOperations(*store).reverseBillPayment(bill.id, payment.id); },
                  billError(BillError::alreadyReversed()));
    expectRefused([&] { return BillOperations(*store).reverseBillPayment(bill.id, Uuid::random()); },
                  billError(BillError::unknownPayment()));
    // The payment id does exist here, but the bill is looked up first, so the answer is about the
    // bill.
    expectRefused([&] { return BillOperations(*store).reverseBillPayment(Uuid::random(), payment.id); },
                  error(BillStoreErrorKind::notFound));
}

TEST_F(StoreBillsTest, DeletingAPaymentsTransactionReversesThePayment) {
    const Bill bill = paperCoBill();
    auto first = BillOperations(*store).recordBillPayment(bill.id, 40, today(), "", "", "");
    // 40 and 70 make up the whole 110, which is needed for the archiving below to be accepted.
    auto second = BillOperations(*store).recordBillPayment(bill.id, 70, today(), "", "", "");
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(BillOperations(*store).archiveBill(bill.id).ok());
    const BillPayment payment = second->payments.back();
    // What the books owe in cents, as credits less debits on 2010. An account without postings has
    // no totals and counts as 0. Posting credits 11000 and the payments debit 4000 and 7000,
    // leaving 0.
    const auto payable = [&] {
        const AccountTotals* totals = store->journalTotals().find("2010");
        return totals == nullptr ? 0 : totals->creditCents - totals->debitCents;
    };
    ASSERT_EQ(payable(), 0);

    // Here the deletion starts from the transaction and not from the bill. Bill and ledger must
    // end up the same as when the payment itself is reversed, or the bill would look paid while
    // 2010 says 70.00 is owed.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(*payment.transactionId));
    const Bill& after = stored(bill.id);
    EXPECT_EQ(after.payments.back().reversedAt, clock->now());
    EXPECT_FALSE(after.payments.front().reversedAt);
    EXPECT_EQ(figures().billOutstanding(after), 70);
    EXPECT_EQ(after.status(0.1, clock->now(), sydney), BillDisplayStatus::partiallyPaid);
    EXPECT_FALSE(after.archived) << "owed money again, so out of the archive";
    EXPECT_EQ(payable(), 7000);
    EXPECT_TRUE(transaction(*payment.transactionId)->isDeleted);

    // The reversal is done: neither way round does it again.
    const auto again = TransactionOperations(*store).deleteTransaction(*payment.transactionId);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), StoreRefusal::alreadyDeleted);
    expectRefused([&] { return BillOperations(*store).reverseBillPayment(bill.id, payment.id); },
                  billError(BillError::alreadyReversed()));
    // A second reversal would raise the payable to 14000, more than was ever billed.
    EXPECT_EQ(payable(), 7000);
}

TEST_F(StoreBillsTest, APaymentInTheClosedPeriodStaysWithItsTransaction) {
    const Bill bill = paperCoBill();
    auto paid = BillOperations(*store).recordBillPayment(bill.id, 55, sydneyDay(2025, 6, 28), "", "", "");
    ASSERT_TRUE(paid.ok());
    // The payment dated 28 June now lies in the closed period. Reversing it would delete a
    // transaction of that period, so the payment's own date matters here.
    closeThrough(sydneyDay(2025, 6, 30));
    expectRefused([&] { return BillOperations(*store).reverseBillPayment(bill.id, paid->payments.front().id); },
                  error(BillStoreErrorKind::periodLocked));
}

TEST_F(StoreBillsTest, ReversingAPaymentBringsAnArchivedBillBack) {
    const Bill bill = paperCoBill();
    auto paid = BillOperations(*store).payBillInFull(bill.id);
    ASSERT_TRUE(BillOperations(*store).archiveBill(bill.id).ok());
    ASSERT_TRUE(stored(bill.id).archived);
    // Only a bill on which nothing is owed may be archived. Reversing the payment breaks that
    // condition, so the bill leaves the archive in the same step.
    auto reversed = BillOperations(*store).reverseBillPayment(bill.id, paid->payments.front().id);
    ASSERT_TRUE(reversed.ok());
    EXPECT_FALSE(reversed->archived);
    EXPECT_FALSE(stored(bill.id).archived);
}

// ---- Voiding -----------------------------------------------------------------------------------

TEST_F(StoreBillsTest, VoidingAPostedBillReversesItsEntry) {
    const Bill bill = paperCoBill();
    // Moves the clock on by an hour, so the reversal can be seen to carry the moment of voiding
    // and not that of posting.
    clock->advance(3600);
    auto voided = BillOperations(*store).voidBill(bill.id);
    ASSERT_TRUE(voided.ok()) << caseName(voided.error());
    EXPECT_EQ(voided->lifecycle, BillLifecycle::voided);
    // The voided bill keeps its link to the original entry. The reversal is found through the
    // entry it reverses, not through the bill.
    EXPECT_EQ(voided->journalEntryId, bill.journalEntryId);
    ASSERT_EQ(store->journalEntries().size(), 2u);
    const JournalEntry& reversal = store->journalEntries().front();
    EXPECT_EQ(reversal.memo, "Voided bill B-1");
    EXPECT_EQ(reversal.reversesEntryId, bill.journalEntryId);
    EXPECT_EQ(reversal.date, clock->now());
    EXPECT_EQ(figures().billStatus(*voided, clock->now()), BillDisplayStatus::cancelled);
    // Voiding again must not book a second reversal. The refusal has the same kind as for a bill
    // that still holds payments.
    expectRefused([&] { return BillOperations(*store).voidBill(bill.id); }, error(BillStoreErrorKind::hasPayments));
}

TEST_F(StoreBillsTest, ADraftIsVoidedWithoutAnyEntry) {
    const Bill waiting = saved(draft("D-1", "Ink Ltd", {line(5)}));
    // A draft has booked nothing yet, so there is no entry to reverse and the journal stays empty.
    ASSERT_TRUE(BillOperations(*store).voidBill(waiting.id).ok());
    EXPECT_TRUE(store->journalEntries().empty());
}

TEST_F(StoreBillsTest, ABillWithAPaymentIsVoidedOnlyOnceThePaymentIsReversed) {
    const Bill bill = paperCoBill();
    auto paid = BillOperations(*store).recordBillPayment(bill.id, 10, today(), "", "", "");
    expectRefused([&] { return BillOperations(*store).voidBill(bill.id); }, error(BillStoreErrorKind::hasPayments));
    // The reversed payment remains on the bill's list, so the check has to look for payments still
    // in force, not for an empty list.
    ASSERT_TRUE(BillOperations(*store).reverseBillPayment(bill.id, paid->payments.front().id).ok());
    EXPECT_TRUE(BillOperations(*store).voidBill(bill.id).ok());
}

TEST_F(StoreBillsTest, AClosedIssueDateRefusesVoidingBeforeThePayments) {
    const Bill bill = paperCoBill();
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(bill.id, 10, today(), "", "", "").ok());
    // Closes the period just after the payment, so two reasons to refuse hold at once: the issue
    // date is locked and a payment exists. The lock is reported first.
    closeThrough(sydneyDay(2025, 6, 20));
    expectRefused([&] { return BillOperations(*store).voidBill(bill.id); }, error(BillStoreErrorKind::periodLocked));
}

TEST_F(StoreBillsTest, APostedBillWhoseEntryCannotBeReadIsNotVoided) {
    Bill bill = draft("B-1", "Paper Co", {line(100)});
    bill.lifecycle = BillLifecycle::posted;
    bill.journalEntryId = Uuid::random();
    // Puts the bill into the store directly, because posting it would create the entry that has to
    // be absent here. The random entry id leads nowhere.
    StoreTestAccess{*store}.setBills({bill});
    // Must exist before the call, since it can only catch what is logged while it is alive.
    LogCapture log;
    expectRefused([&] { return BillOperations(*store).voidBill(bill.id); }, error(BillStoreErrorKind::notFound));
    EXPECT_TRUE(log.contains("cannot be read"));
}

// ---- Archive, copies, attachments, figures -----------------------------------------------------

TEST_F(StoreBillsTest, OnlyABillNothingIsOwedOnIsArchived) {
    Bill late = draft("B-1", "Paper Co", {line(100)});
    late.dueDate = sydneyDay(2025, 6, 25);
    posted(late);
    // With earlier saves finished, the later check proves that the refused archiving did not ask
    // for one itself.
    finishSaves();
    expectRefused([&] { return BillOperations(*store).archiveBill(late.id); }, error(BillStoreErrorKind::stillOwed));
    EXPECT_FALSE(stored(late.id).archived);
    EXPECT_FALSE(store->hasPendingSave());
    ASSERT_TRUE(BillOperations(*store).payBillInFull(late.id).ok());
    ASSERT_TRUE(BillOperations(*store).archiveBill(late.id).ok());
    EXPECT_TRUE(stored(late.id).archived);
    BillOperations(*store).unarchiveBill(late.id);
    EXPECT_FALSE(stored(late.id).archived);
    finishSaves();
    expectRefused([&] { return BillOperations(*store).archiveBill(Uuid::random()); },
                  error(BillStoreErrorKind::notFound));
    // An unknown id is passed over without a save, whereas archiving an unknown id reports an
    // error.
    BillOperations(*store).unarchiveBill(Uuid::random());
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(StoreBillsTest, ACopyIsAFreshDraftAtTheFront) {
    Bill bill = draft("B-1", "Paper Co", {line(1), line(2, "Software"), line(3, "Rent")});
    bill.reference = "PO-1";
    bill.notes = "quarterly";
    bill.attachmentNames = {"scan.pdf"};
    const Bill original = posted(bill);
    // The copy is made from a voided bill, to show that its state does not matter and does not
    // carry over.
    ASSERT_TRUE(BillOperations(*store).voidBill(original.id).ok());
    auto copy = BillOperations(*store).duplicateBill(original.id);
    ASSERT_TRUE(copy);
    EXPECT_EQ(store->bills().front(), *copy);
    EXPECT_NE(copy->id, original.id);
    EXPECT_EQ(copy->number, "");
    EXPECT_EQ(copy->supplier, "Paper Co");
    EXPECT_EQ(copy->reference, "PO-1");
    EXPECT_EQ(copy->notes, "quarterly");
    EXPECT_EQ(copy->lifecycle, BillLifecycle::draft);
    EXPECT_EQ(copy->issueDate, clock->now());
    // The term starts afresh from the day of copying, 14 calendar days in Sydney time. The dates
    // of the original are not used.
    EXPECT_EQ(copy->dueDate, sydney.addingDays(clock->now(), 14));
    EXPECT_TRUE(copy->payments.empty());
    // Files stay with the original. If the copy named them too, they could not be deleted once the
    // original lets go of them.
    EXPECT_TRUE(copy->attachmentNames.empty());
    EXPECT_FALSE(copy->journalEntryId);
    EXPECT_FALSE(copy->archived);
    ASSERT_EQ(copy->lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copy->lines[i].id, original.lines[i].id);
        EXPECT_EQ(copy->lines[i].unitPrice, original.lines[i].unitPrice);
    }
    EXPECT_EQ(stored(original.id).lifecycle, BillLifecycle::voided);
    EXPECT_FALSE(BillOperations(*store).duplicateBill(Uuid::random()));
}

TEST_F(StoreBillsTest, AnAttachedFileIsDeletedOnlyOnceNothingNamesIt) {
    const Bill a = saved(draft("A", "Paper Co", {}));
    const Bill b = saved(draft("B", "Paper Co", {}));
    BillOperations(*store).attachToBill(a.id, "scan.pdf");
    // Attaching the same name twice lists it twice. The single removal below takes out both, so no
    // stale name is left to keep the file alive.
    BillOperations(*store).attachToBill(a.id, "scan.pdf");
    BillOperations(*store).attachToBill(b.id, "scan.pdf");
    EXPECT_EQ(stored(a.id).attachmentNames, (std::vector<std::string>{"scan.pdf", "scan.pdf"}));
    BillOperations(*store).removeBillAttachment(a.id, "scan.pdf");
    EXPECT_TRUE(stored(a.id).attachmentNames.empty());
    // The second bill still names the file. It goes only when that last mention is removed.
    EXPECT_TRUE(folder.deleted.empty());
    BillOperations(*store).removeBillAttachment(b.id, "scan.pdf");
    EXPECT_EQ(folder.deleted, std::vector<std::string>{"scan.pdf"});
}

TEST_F(StoreBillsTest, AFileATransactionNamesByPathIsKept) {
    const Bill a = saved(draft("A", "Paper Co", {}));
    BillOperations(*store).attachToBill(a.id, "../elsewhere/receipt.jpg");
    EXPECT_EQ(stored(a.id).attachmentNames, std::vector<std::string>{"receipt.jpg"});
    Transaction t = expense("Paper", 10, today());
    // The transaction holds a full path while the bill holds the bare name. The comparison has to
    // use the last part of the path, or the receipt would be deleted from under the transaction.
    t.documentAttachmentUrl = "/home/me/.local/share/vorstel/receipts/receipt.jpg";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
    BillOperations(*store).removeBillAttachment(a.id, "receipt.jpg");
    EXPECT_TRUE(stored(a.id).attachmentNames.empty());
    EXPECT_TRUE(folder.deleted.empty());
}

TEST_F(StoreBillsTest, ATransactionsReplacedReceiptABillListsIsKept) {
    const Bill a = saved(draft("A", "Paper Co", {}));
    BillOperations(*store).attachToBill(a.id, "invoice.pdf");
    Transaction t = expense("Paper", 10, today());
    t.documentAttachmentUrl = "invoice.pdf";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
    // Replacing the receipt releases invoice.pdf from the transaction, but the bill still lists
    // it. Once the bill drops it as well, nothing names the file and it is deleted exactly once.
    ASSERT_TRUE(TransactionOperations(*store).setReceipt("photo.jpg", t.id).ok());
    EXPECT_TRUE(folder.deleted.empty());
    BillOperations(*store).removeBillAttachment(a.id, "invoice.pdf");
    EXPECT_EQ(folder.deleted, std::vector<std::string>{"invoice.pdf"});
}

TEST_F(StoreBillsTest, SuppliersAreListedOnceInCodePointOrder) {
    // Upper case sorts before lower case by code point, so ACME precedes acme. Spellings that
    // differ in case are listed separately here, although the duplicate check treats them as one
    // supplier. The blank supplier is left out.
    for (const char* supplier : {"acme", "ACME", "", "ACME"}) saved(draft("", supplier, {}));
    EXPECT_EQ(figures().billSuppliers(), (std::vector<std::string>{"ACME", "acme"}));
}

TEST_F(StoreBillsTest, TheStatusFollowsPaymentsAndTheDueDay) {
    struct Case {
        Date due;
        double paid;
        BillDisplayStatus status;
    };
    // The first two rows set the boundary: a bill due 30 June is overdue, while one due at the
    // very start of 1 July is still unpaid, so the due day counts to its end. The last row is long
    // past due, but a full payment outweighs that.
    const std::vector<Case> cases{
        {sydneyDay(2025, 6, 30), 0, BillDisplayStatus::overdue},
        {*sydney.date({2025, 7, 1, 0, 0, 0}), 0, BillDisplayStatus::unpaid},
        {sydneyDay(2025, 7, 9), 55, BillDisplayStatus::partiallyPaid},
        {sydneyDay(2025, 6, 9), 110, BillDisplayStatus::paid},
    };
    int n = 0;
    for (const auto& c : cases) {
        Bill bill = draft("S-" + std::to_string(++n), "Paper Co", {line(100)});
        // One issue day per row, 1 to 4 May. Supplier and total are the same throughout, so a
        // shared day would make the later bills duplicates.
        bill.issueDate = sydneyDay(2025, 5, n);
        bill.dueDate = c.due;
        posted(bill);
        // A payment of 0 would be refused as an invalid amount, so the unpaid rows skip it.
        if (c.paid > 0) {
            ASSERT_TRUE(BillOperations(*store).recordBillPayment(bill.id, c.paid, today(), "", "", "").ok());
        }
        EXPECT_EQ(figures().billStatus(stored(bill.id), clock->now()), c.status) << n;
    }
}

}  // namespace
}  // namespace vorstel::testing
