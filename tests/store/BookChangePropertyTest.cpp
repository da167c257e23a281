// Random sequences of operations of every area that changes the books through one change each
// (bills, quotes and recurring invoices, stock and purchasing, appointments, closing, contacts,
// settings, bank accounts, transfers and statement lines, receivables, the assistant's proposals,
// review marks, receipts and category renames) mixed with transactions (added, edited, deleted,
// voided, in other currencies), invoices (voided too), restores and changes of the book's currency,
// checking after
// every step: the rules across records, the trial balance against a walk over the journal, the
// sums and the records by date kept beside the active transactions against records built afresh, the
// bills and invoices kept as owed against the lists,
// the whole-book totals and each window's figures
// against a walk over the transactions, and that a refused operation left the books byte for byte
// as they were. The books opened again give the same totals.
#include "StoreFixture.h"

#include "figures/BookFigures.h"
#include "figures/PeriodFigures.h"
#include "figures/QuickStatements.h"
#include "figures/ReportingWindow.h"
#include "kit/Money.h"
#include "model/Bill.h"
#include "model/PurchaseOrder.h"
#include "model/Quote.h"
#include "model/RecurringInvoice.h"
#include "model/Stocktake.h"
#include "store/appointments/AppointmentOperations.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceIssue.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/proposals/ProposalOperations.h"
#include "store/quotes/QuoteOperations.h"
#include "store/receivables/ReceivablesOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/stock/StockOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/WalkedBookTotals.h"
#include "support/WalkedTrialBalance.h"

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// Steps per run. step() picks among 29 outcomes, so 150 steps give each about five turns when it
// is used alone. As a multiple of 50, it also makes the last step one that finishes the saves.
constexpr int kSteps = 150;

// runSteps() drives the test: it takes a digest of the books, lets step() or moreStep() make one
// random change, and then calls the four expect helpers. Those compare what the store keeps up to
// date with the same figures worked out from the plain lists. The helpers work on the member
// `store`, so a test can replace it with a newly opened one and call them again. The walks repeat
// the rules for what is owed and what counts as income, so a change of those rules has to be made
// here too.
class BookChangePropertyTest : public StoreFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    // The seed is set before anything is drawn, so the parameter decides the sequence of draws.
    // Saves from making the store are finished before the first step takes its digest.
    void SetUp() override {
        rng.seed(GetParam());
        store = makeStore();
        finishSaves();
    }

    // Gives 0 to below - 1. `below` must be at least 1, because the distribution needs its lower
    // bound not to exceed its upper one; callers that pick from a list therefore test for an empty
    // list first.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }
    // Mostly whole cents, now and then an amount no book takes.
    double amount() {
        // About one draw in 25 is -5, which gives the operations something to refuse. The others
        // run from 100 to 40,099 cents, that is 1.00 to 400.99.
        if (chance(4)) return -5;
        return static_cast<double>(100 + pick(40'000)) / 100;
    }
    // Mostly within the last month; now and then in a closed period, when there is one.
    Date date() { return day(-pick(30)); }
    template <class Record>
    const Record* any(const std::vector<Record>& list) {
        // Null for an empty list, which callers test before use. The pointer leads into the list
        // itself, so it holds no copy and lasts no longer than the element it points to. No state
        // is filtered out: an invoice, bill or payment that can't take the operation may be
        // picked, which is one way to reach a refusal.
        return list.empty() ? nullptr : &list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))];
    }
    // A transaction's figures picked afresh: type, category (owner money and refunds among them),
    // currency, the deductible flag, who paid and the GST/VAT it carries (included, on top, a part
    // of a cent, or none).
    void randomise(Transaction& t) {
        const char* categories[] = {"Supplies", "Owner Draw",         "Refund: Supplies",
                                    "Sales",    "Owner contribution", "Rent"};
        // The empty code stands for the book's own currency, as the window walk reads it, and
        // fills two of the five places. Whether AUD, GBP or NPR is foreign depends on the country
        // chosen at that moment, so the same transaction can change sides during a run.
        const char* currencies[] = {"", "", "AUD", "GBP", "NPR"};
        t.amount = amount();
        t.type = chance(40) ? TransactionType::income : TransactionType::expense;
        t.category = categories[pick(6)];
        t.currencyCode = currencies[pick(5)];
        t.isTaxDeductible = chance(50);
        t.paymentSource = chance(30) ? PaymentSource::personal : PaymentSource::bank;
        t.date = date();
        // Worked out from t.amount, so the amount has to be set first. Four in ten carry no tax.
        // Of the rest, nine in ten take an eleventh rounded to the cent, so 110.00 gives 10.00;
        // the others keep a fraction, so 12.34 gives 0.902054. The fraction tests that every sum
        // rounds at the same point.
        t.taxAmount = chance(40)   ? std::optional<double>()
                      : chance(90) ? std::optional<double>(roundMoney(t.amount / 11))
                                   : std::optional<double>(t.amount * 0.0731);
        t.taxInclusive = chance(85);
    }
    const Transaction* anyTransaction() {
        // This list is read by slot through stored(), not as a vector, so any() can't serve here.
        // Deleted transactions keep their slots and may be returned; a caller that needs a live
        // one has to look at isDeleted.
        const auto& list = store->transactions();
        if (list.size() == 0) return nullptr;
        return &list.stored(static_cast<std::size_t>(pick(static_cast<int>(list.size()))));
    }

    // One random operation; its refusal when it was refused (operations without a result: none).
    std::optional<std::string> step(std::string& name) {
        BillOperations bills(*store);
        StockOperations stock(*store);
        AppointmentOperations appointments(*store);
        QuoteOperations quotes(*store);
        PeriodCloseOperations closing(*store);
        ContactOperations contacts(*store);
        SettingsOperations settings(*store);
        BankingOperations banking(*store);
        // Reduces results of different types to one answer: nothing when the operation went
        // through, a text when it was refused. runSteps() compares digests for any text, so a case
        // may return one only if the books should equal `before`. Finding no record to work on
        // also returns nothing, as there was no refusal to check.
        auto outcome = [](const auto& result) -> std::optional<std::string> {
            if (result) return std::nullopt;
            return std::string("refused");
        };
        // The cases cover 0 to 23 and 25 to 28, which leaves 24 to the default. A new case needs a
        // number of its own and a larger bound here; it also shifts what every seed plays out.
        switch (pick(29)) {
            case 0: {
                name = "record a transaction";
                Transaction t = expense("Shop " + std::to_string(pick(5)), amount(), date());
                randomise(t);
                return outcome(TransactionOperations(*store).addTransaction(t));
            }
            case 25: {
                name = "edit a transaction";
                const Transaction* t = anyTransaction();
                if (!t || t->isDeleted) return std::nullopt;
                // A copy keeps the id and the journal links while randomise() replaces the
                // figures, so the store sees an edit of the same transaction. Deleted ones were
                // passed over above.
                Transaction edited = *t;
                randomise(edited);
                return outcome(TransactionOperations(*store).updateTransaction(edited));
            }
            case 26: {
                name = "void an invoice";
                const Invoice* invoice = any(store->invoices());
                if (!invoice) return std::nullopt;
                return outcome(InvoiceOperations(*store).voidInvoiceWithResult(invoice->id));
            }
            case 27: {
                name = "restore the books";
                // The payload is filled from the store's own transactions and journal entries,
                // copied out with toVector(). The kept sums then have to agree with the lists
                // again after a whole set of records came in at once, not one by one.
                AccountingSyncPayload payload;
                payload.transactions = store->transactions().toVector();
                payload.journalEntries = store->journalEntries().toVector();
                return outcome(appliedBackup(*store, payload, false));
            }
            case 28: {
                name = "change the book's currency";
                const char* countries[] = {"Australia", "United Kingdom", "Nepal"};
                // The qualified name is needed: the local SettingsOperations object called
                // `settings` hides the fixture's member. The country is written straight to the
                // settings, with no result to report. The checks after the step then expect
                // figures in the new currency, with transactions that were foreign now counted or
                // the reverse.
                StoreFixture::settings.setText(AccountingStore::kSelectedCountryKey, countries[pick(3)]);
                return std::nullopt;
            }
            case 1: {
                name = "delete a transaction";
                const Transaction* t = anyTransaction();
                if (!t) return std::nullopt;
                return outcome(TransactionOperations(*store).deleteTransaction(t->id));
            }
            case 2: {
                name = "issue an invoice";
                Invoice invoice = sentInvoice(nextInvoiceNumber(*store), amount());
                // Three client names are shared with quotes, recurring invoices, appointments,
                // prepayments and contacts, so records of different areas gather on the same
                // client.
                invoice.clientName = "Client " + std::to_string(pick(3));
                invoice.issueDate = date();
                return outcome(InvoiceOperations(*store).addInvoice(invoice));
            }
            case 3: {
                name = "record an invoice payment";
                const Invoice* invoice = any(store->invoices());
                if (!invoice) return std::nullopt;
                // A quarter of a drawn amount lies between 0.25 and about 100.25, or is -1.25, so
                // an invoice can take several part payments before it is settled. Quarters may
                // also carry parts of a cent: 1.01 gives 0.2525.
                return outcome(
                    InvoiceOperations(*store).recordInvoicePayment(invoice->id, amount() / 4, date(), std::nullopt));
            }
            case 4: {
                name = "post a bill";
                Bill draft("B-" + std::to_string(pick(100'000)), "Supplier " + std::to_string(pick(3)), date(), day(14),
                           {BillLine("Parts", 1 + pick(3), amount(), 0, "Supplies", BillTax::gstInclusive)});
                // If the draft itself is refused, `before` still holds the digest from the start
                // of the step, so the check covers the saving. Once the draft is stored that
                // digest is out of date and has to be taken again, or a refused posting would look
                // like a change.
                if (!bills.saveBillDraft(draft)) return std::string("refused");
                before = booksDigest(*store);  // the draft is saved: what follows is the posting
                return outcome(bills.postBill(draft.id));
            }
            case 5: {
                name = "pay a bill";
                const Bill* bill = any(store->bills());
                if (!bill) return std::nullopt;
                return outcome(bills.recordBillPayment(bill->id, amount() / 4, date(), "", "", ""));
            }
            case 6: {
                name = "reverse a bill payment";
                const Bill* bill = any(store->bills());
                // The test for no payments also guards the next line, where any() would return
                // null. Payments already reversed stay in the list and can be picked a second
                // time.
                if (!bill || bill->payments.empty()) return std::nullopt;
                return outcome(bills.reverseBillPayment(bill->id, any(bill->payments)->id));
            }
            case 7: {
                name = "void or archive a bill";
                const Bill* bill = any(store->bills());
                if (!bill) return std::nullopt;
                return outcome(chance(50) ? bills.voidBill(bill->id) : bills.archiveBill(bill->id));
            }
            case 8: {
                name = "save and convert a quote";
                Quote quote = Quote::make(*clock, quotes.nextQuoteNumber(), "Client " + std::to_string(pick(3)), "Work",
                                          amount(), day(20));
                quotes.saveQuote(quote);
                (void)quotes.convertQuote(quote.id, date(), 14);
                // Two operations share this step and their results are not reported. The quote may
                // be stored and its conversion refused, and then the books rightly differ from
                // `before`. The checks on rules and sums still follow.
                return std::nullopt;
            }
            case 9: {
                name = "run recurring invoices";
                RecurringInvoice t;
                t.clientName = "Client " + std::to_string(pick(3));
                t.item = "Retainer";
                t.total = amount();
                // The next date lies 0 to 89 days back, so the run up to day(0) finds an invoice
                // due, and may find one long overdue.
                t.nextDate = day(-pick(90));
                quotes.saveRecurringInvoice(t);
                (void)quotes.runRecurringInvoices(day(0));
                return std::nullopt;
            }
            case 10: {
                name = "add a stock item";
                StockItem item(Uuid::random(), "Item " + std::to_string(pick(100)), "", "Parts", amount(), amount(),
                               pick(20), 2, 10, "each", std::nullopt, std::nullopt, true, day(0), day(0));
                return outcome(stock.addStockItem(item));
            }
            case 11: {
                name = "sell stock";
                const StockItem* item = any(store->stockItems());
                if (!item) return std::nullopt;
                // A sale takes stock out, so its quantity is negative: -1 - pick(3) gives -1, -2
                // or -3. The item may hold less than that, as a new one starts with 0 to 19.
                StockMovement sale(Uuid::random(), item->id, item->name, StockMovementType::saleDelivery, -1 - pick(3),
                                   item->purchaseCost, date(), std::nullopt, std::nullopt, std::nullopt);
                return outcome(stock.recordStockMovement(sale, true));
            }
            case 12: {
                name = "order and receive stock";
                const StockItem* item = any(store->stockItems());
                if (!item) return std::nullopt;
                PurchaseOrderLineItem line(Uuid::random(), item->id, item->name, 5, 0, amount());
                PurchaseOrder order(Uuid::random(), "PO-" + std::to_string(pick(1000)), std::nullopt, "Supplier",
                                    PurchaseOrderStatus::approved, day(0), std::nullopt, {line}, std::nullopt,
                                    std::nullopt);
                if (!stock.createPurchaseOrder(order)) return std::string("refused");
                before = booksDigest(*store);  // the order is stored: what follows is the delivery
                // Five were ordered and 1 to 5 arrive, so the delivery is partial or complete but
                // doesn't exceed the order.
                return outcome(stock.receivePurchaseOrder(order.id, {{line.id, 1.0 + pick(5)}}));
            }
            case 13: {
                name = "count stock";
                const StockItem* item = any(store->stockItems());
                if (!item) return std::nullopt;
                // The count of 0 to 9 is drawn without regard to the quantity on hand, so the
                // difference may be a gain, a loss or nothing.
                StocktakeItemRecord counted(Uuid::random(), item->id, item->name, item->quantityOnHand, pick(10),
                                            item->purchaseCost, "count");
                return outcome(stock.recordStocktake(StocktakeRecord(Uuid::random(), day(0), {counted}, std::nullopt)));
            }
            case 14: {
                name = "book an appointment";
                Appointment appointment(Uuid::random(), "Fitting", std::nullopt, "Client " + std::to_string(pick(3)),
                                        day(pick(5)), 60, chance(20) ? 0 : amount(), std::nullopt,
                                        AppointmentStatus::upcoming, std::nullopt, day(0), day(0));
                return outcome(appointments.addAppointment(appointment));
            }
            case 15: {
                name = "complete an appointment";
                const Appointment* appointment = any(store->appointments());
                if (!appointment) return std::nullopt;
                return outcome(appointments.completeAppointment(appointment->id));
            }
            case 16: {
                name = "delete an appointment";
                const Appointment* appointment = any(store->appointments());
                if (!appointment) return std::nullopt;
                return outcome(appointments.deleteAppointment(appointment->id));
            }
            case 17: {
                name = "close the books";
                // Closes up to a day 5 to 34 days back. date() draws from 0 to 29 days back, so
                // dates of the last few days stay open while older ones may now fall in the closed
                // period. A lock up to day(0) would leave too few operations that go through.
                return outcome(closing.lockBooks(day(-5 - pick(30))));
            }
            case 18: {
                name = "add a contact";
                Person person;
                person.id = Uuid::random();
                person.displayName = chance(5) ? "  " : "Client " + std::to_string(pick(3));
                return outcome(contacts.addPerson(person));
            }
            case 19: {
                name = "remove a contact";
                const Person* person = any(store->people());
                if (!person) return std::nullopt;
                return outcome(contacts.deletePerson(person->id));
            }
            case 20: {
                name = "set a budget";
                return outcome(settings.setBudget(amount(), "Supplies"));
            }
            case 21: {
                name = "switch a feature";
                return outcome(settings.toggleStockCapability(chance(50)));
            }
            case 22: {
                name = "open a bank account";
                FinancialAccount account(Uuid::random(), "Account " + std::to_string(pick(100)), "Bank",
                                         FinancialAccountType::bankChecking, "1234", amount(), "AUD", false);
                return outcome(banking.addFinancialAccount(account));
            }
            case 23: {
                name = "move money between accounts";
                // The two picks are independent, so both may be the same account.
                const FinancialAccount* from = any(store->financialAccounts());
                const FinancialAccount* to = any(store->financialAccounts());
                if (!from || !to) return std::nullopt;
                return outcome(banking.recordInternalTransfer(from->id, to->id, amount(), date()));
            }
            // Reached for 24 alone. Without reopening, a closed period would stay in force and
            // later steps would be refused more often.
            default: {
                name = "reopen the books";
                return outcome(closing.unlockBooks());
            }
        }
    }

    // One random operation of the areas the first sequences leave out (the assistant's proposals,
    // review marks, receipts and renames, receivables, statement lines); as step().
    std::optional<std::string> moreStep(std::string& name) {
        BankingOperations banking(*store);
        auto outcome = [](const auto& result) -> std::optional<std::string> {
            if (result) return std::nullopt;
            return std::string("refused");
        };
        // A proposal as the assistant records it before the person confirms or dismisses it.
        auto proposed = [&](ProposedMutation mutation) {
            LedgerMutationProposal proposal;
            proposal.id = Uuid::random();
            proposal.mutation = std::move(mutation);
            proposal.createdAt = clock->now();
            // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
            // lambda returns the proposal. The digest in `before` is older than this record, so a
            // refused proposal passes only while the record of it is no part of the digest.
            EXPECT_TRUE(database->recordProposalAudit(proposal));
            return proposal;
        };
        auto carriedOut = [](bool done) -> std::optional<std::string> {
            if (done) return std::nullopt;
            return std::string("refused");
        };
        // The cases cover 0 to 7 and the default takes 8.
        switch (pick(9)) {
            case 0: {
                name = "carry out a proposed transaction";
                ProposedMutation::AddTransaction add;
                add.title = "Proposed " + std::to_string(pick(3));
                add.amount = amount();
                add.category = "Supplies";
                add.date = date();
                if (chance(30)) add.frequency = RepeatFrequency::monthly;
                return carriedOut(ProposalOperations(*store).commitProposal(proposed(ProposedMutation{add})));
            }
            case 1: {
                name = "carry out a proposed category correction";
                const Transaction* t = anyTransaction();
                if (!t) return std::nullopt;
                ProposedMutation::CorrectCategory correct{t->id, chance(50) ? "Rent" : "Supplies", chance(50)};
                return carriedOut(ProposalOperations(*store).commitProposal(proposed(ProposedMutation{correct})));
            }
            case 2: {
                name = "dismiss a proposal";
                ProposedMutation::AddTransaction add;
                add.title = "Dismissed";
                add.amount = amount();
                add.date = date();
                ProposalOperations(*store).rejectProposal(proposed(ProposedMutation{add}), std::nullopt);
                // Any text makes runSteps() compare the digests. A dismissal succeeds, but it has
                // to leave the books as they were, so it is reported the way a refusal is and
                // counted with them.
                return std::string("changes nothing");
            }
            case 3: {
                name = "mark entries reviewed";
                // Up to three ids, drawn independently: the same one may come twice, a deleted
                // transaction may be among them, and the list is empty when there are no
                // transactions.
                std::vector<Uuid> ids;
                for (int k = 0; k < 3; ++k)
                    if (const Transaction* t = anyTransaction()) ids.push_back(t->id);
                return outcome(TransactionOperations(*store).setReviewed(chance(70), ids));
            }
            case 4: {
                name = "link a receipt";
                const Transaction* t = anyTransaction();
                if (!t) return std::nullopt;
                // Three times in ten no file is passed. The three file names are shared, so
                // several transactions can point to the same receipt.
                std::optional<std::string> file;
                if (chance(70)) file = "receipt-" + std::to_string(pick(3)) + ".jpg";
                return outcome(TransactionOperations(*store).setReceipt(file, t->id));
            }
            case 5: {
                name = "rename a category";
                // The rename goes either way between two names, so a later step can undo an
                // earlier one, and at times the old name is carried by no transaction at all.
                const bool there = chance(50);
                return outcome(TransactionOperations(*store).renameCategory(there ? "Supplies" : "Stationery",
                                                                            there ? "Stationery" : "Supplies"));
            }
            case 6: {
                name = "credit or write off an invoice";
                const Invoice* invoice = any(store->invoices());
                if (!invoice) return std::nullopt;
                ReceivablesOperations receivables(*store);
                return outcome(chance(50) ? receivables.issueCreditNote(invoice->id, amount() / 4, "Returned", date())
                                          : receivables.writeOffBadDebt(invoice->id, "Gone", date()));
            }
            case 7: {
                name = "take and refund a prepayment";
                ReceivablesOperations receivables(*store);
                auto credit = receivables.recordPrepayment("Client " + std::to_string(pick(3)), amount(), "", date());
                if (!credit) return std::string("refused");
                before = booksDigest(*store);  // the prepayment is taken: what follows is the refund
                // The refund is drawn apart from the prepayment and may be larger: a credit of
                // 1.00 can meet a refund of 50.00. That refusal is compared with the digest taken
                // after the prepayment, which stays in the books.
                return outcome(receivables.refundCredit(credit->id, amount() / 4, date()));
            }
            default: {
                name = "record, unlink, match or remove a statement line";
                const Transaction* t = anyTransaction();
                if (!t) return std::nullopt;
                auto line = banking.recordBankLine(t->date, "CARD " + std::to_string(pick(100)), amount(), t->type,
                                                   t->id, true);
                if (!line) return std::string("refused");
                before = booksDigest(*store);  // the line is stored: what follows is the step
                // Used without a null test because `t` was found above, so the list isn't empty.
                // It may be the same transaction as `t`.
                const Transaction* other = anyTransaction();
                switch (pick(3)) {
                    case 0: return outcome(banking.unmatchBankLine(t->id));
                    case 1: return outcome(banking.matchBankLine(*line, other->id));
                    default: return outcome(banking.removeBankLines({*line}));
                }
            }
        }
    }

    // The rules across records, over the whole books.
    void expectRulesHold(const std::string& label) {
        // Filled from the whole journal before any link is looked up, so the tests below ask
        // whether the entry a record names really exists. Each entry is validated on the way.
        std::set<Uuid> entries;
        for (const auto& entry : store->journalEntries()) {
            ASSERT_TRUE(entry.validate()) << label << ": entry " << entry.memo;
            entries.insert(entry.id);
        }
        // An id counts as live when the store has a slot for it and the transaction there isn't
        // deleted; finding the slot alone isn't enough.
        auto live = [&](const Uuid& id) {
            const auto slot = store->transactionSlot(id);
            return slot && !store->transactions().stored(*slot).isDeleted;
        };
        for (const auto& t : store->transactions()) {
            if (t.journalEntryId) {
                ASSERT_TRUE(entries.contains(*t.journalEntryId)) << label;
            }
            if (t.reversalJournalEntryId()) {
                ASSERT_TRUE(entries.contains(*t.reversalJournalEntryId())) << label;
            }
        }
        for (const auto& invoice : store->invoices()) {
            if (invoice.journalEntryId) {
                ASSERT_TRUE(entries.contains(*invoice.journalEntryId)) << label;
            }
            // Added in whole cents so that no binary fraction builds up: 33.33, 33.33 and 33.34
            // make 3333 + 3333 + 3334 = 10000, which must equal the paid amount in cents.
            std::int64_t recorded = 0;
            for (const auto& payment : invoice.payments) {
                recorded += toCents(payment.amount).value();
                ASSERT_TRUE(payment.transactionId && live(*payment.transactionId)) << label << ": " << invoice.number;
            }
            ASSERT_EQ(toCents(invoice.paidAmount).value(), recorded) << label << ": " << invoice.number;
            if (invoice.status == InvoiceStatus::paid) {
                // The balance is a double, so a tenth of a cent is allowed for arithmetic noise.
                // One cent still owed on a paid invoice fails.
                ASSERT_LE(invoice.balanceRemaining(), 0.001) << label;
            }
        }
        for (const auto& bill : store->bills()) {
            if (bill.journalEntryId) {
                ASSERT_TRUE(entries.contains(*bill.journalEntryId)) << label;
            }
            // A reversed payment stays on the bill as history and is passed over, since its
            // transaction need not be live any more.
            for (const auto& payment : bill.payments)
                if (!payment.reversedAt) {
                    ASSERT_TRUE(payment.transactionId && live(*payment.transactionId)) << label;
                }
        }
        // Catches NaN and infinity, which would spread through every later sum.
        for (const auto& item : store->stockItems()) ASSERT_TRUE(std::isfinite(item.quantityOnHand)) << label;
    }

    // Two separate comparisons: the computed trial balance against a walk over the entries that
    // count, and the running debit and credit totals against totals added up from the entire
    // journal, foreign entries included.
    void expectTrialBalanceAgrees(const std::string& label) {
        const auto& journal = store->journalEntries();
        // The trial balance leaves out the entries of transactions in another currency.
        const ForeignCurrencyEntries& foreign = store->foreignCurrencyEntries();
        std::vector<JournalEntry> counted;
        for (const auto& entry : journal)
            if (!foreign.books(entry)) counted.push_back(entry);
        ASSERT_EQ(QuickStatements(*store).computeTrialBalanceFromLedger(),
                  walkedTrialBalance(NewestFirst<JournalEntry>(std::move(counted))))
            << label;
        const JournalTotals fresh = JournalTotals::of(journal);
        ASSERT_EQ(store->journalTotals().debitCents(), fresh.debitCents()) << label;
        ASSERT_EQ(store->journalTotals().creditCents(), fresh.creditCents()) << label;
    }

    // The sums kept beside the active transactions equal those of records built afresh (by kind and
    // by month), and the whole-book totals read from them equal a walk over the transactions.
    void expectKeptSumsAgree(const std::string& label) {
        // A reference to the store's own records, not a copy, so it shows what the last step left
        // behind.
        const CompactTransactions& kept = store->activeRecords();
        ASSERT_TRUE(kept.keptByMonth()) << label;
        // The fresh records are built with the month numbering of the kept ones. With a numbering
        // of their own, equal sums could be filed under different month numbers and the comparison
        // would say nothing about the sums.
        ASSERT_TRUE(kept == CompactTransactions::ofOldestFirst(store->activeTransactions().oldestFirst(),
                                                               kept.monthNumbering()))
            << label;
        expectTotalsToTheCent(BookFigures(*store).totals(), walkedBookTotals(*store), label);
        // Stays empty when no transaction is active, and the kept latest date has to be empty then
        // too. Deleting the newest transaction is the hard case, as the date must move back.
        std::optional<Date> latest;
        for (const Transaction& t : store->activeTransactions())
            if (!latest || *latest < t.date) latest = t.date;
        ASSERT_EQ(kept.latestDate(), latest) << label;
        // The bills kept as owed are the stored bills that owe, as they stand.
        std::map<Uuid, Bill> owed;
        // A bill owes when it is posted, not archived and has cents outstanding at the rate its
        // figures use. Drafts and bills paid in full drop out.
        for (const Bill& bill : store->bills())
            if (!bill.archived && bill.lifecycle == BillLifecycle::posted &&
                bill.outstandingCents(bill.figureRate(store->billRate())) > 0)
                owed.emplace(bill.id, bill);
        ASSERT_EQ(store->billsOwed().bills(), owed) << label;
        // What falls due by a day, against a walk over those bills.
        for (int days : {-40, 0, 14, 15, 30}) {
            // The limit is strict: a bill due on day(14) is left out for 14 and counted for 15,
            // which is why both are tried. The bills posted by step() are due 14 days out.
            const Date end = day(days);
            OwedBills::Due walked;
            for (const auto& [id, bill] : owed)
                if (bill.dueDate < end) {
                    ++walked.count;
                    walked.cents += bill.outstandingCents(bill.figureRate(store->billRate()));
                }
            const OwedBills::Due kept = store->billsOwed().dueBefore(end);
            ASSERT_EQ(kept.count, walked.count) << label << " by day " << days;
            ASSERT_EQ(kept.cents, walked.cents) << label << " by day " << days;
        }
        // The highest number over the run is kept because the tests ask for more than zero at the
        // end; comparing two empty lists would prove nothing.
        const std::size_t owing = owed.size();
        billsOwing = std::max(billsOwing, owing);
        // The invoices kept as owed are the stored invoices that are owed, with their balances, and
        // what is due before, around and after a day is a walk over them.
        std::map<Uuid, OwedInvoices::Entry> owedInvoices;
        for (const Invoice& invoice : store->invoices())
            if (invoice.isOwed())
                owedInvoices.emplace(invoice.id,
                                     OwedInvoices::Entry{toCents(invoice.balanceRemaining()).value(), invoice.dueDate});
        const OwedInvoices& keptInvoices = store->invoicesOwed();
        ASSERT_TRUE(keptInvoices.exact()) << label;
        ASSERT_EQ(keptInvoices.invoices(), owedInvoices) << label;
        for (int days : {-40, 0, 14, 15, 30}) {
            // These locals hide the digest member `before` inside the loop. Both comparisons are
            // strict, so an invoice due on the day itself belongs to neither side.
            OwedInvoices::Owed before;
            OwedInvoices::Owed after;
            for (const auto& [id, entry] : owedInvoices) {
                if (entry.dueDate < day(days)) before = {before.count + 1, before.cents + entry.cents};
                if (day(days) < entry.dueDate) after = {after.count + 1, after.cents + entry.cents};
            }
            ASSERT_EQ(keptInvoices.dueBefore(day(days)), before) << label << " by day " << days;
            ASSERT_EQ(keptInvoices.dueAfter(day(days)), after) << label << " after day " << days;
        }
        invoicesOwing = std::max(invoicesOwing, owedInvoices.size());
    }

    // Each window's records found by date are the active transactions dated in it, and its income
    // and spending read from the kept sums equal a walk over the transactions, to the cent.
    void expectWindowFiguresAgree(const std::string& label) {
        const std::string code = store->currencyCode();
        CategoryKinds kinds;
        for (AccountingTimeScope scope : {AccountingTimeScope::day, AccountingTimeScope::week,
                                          AccountingTimeScope::month, AccountingTimeScope::year}) {
            const ReportingWindow window = ReportingWindow::of(scope, clock->now(), store->calendar());
            double income = 0;
            double expenses = 0;
            double salesTax = 0;  // the GST/VAT the income includes, which is not revenue
            const bool taxOnSalesOwed = TaxOfficeShare::of(*store).onSales;
            std::set<std::size_t> inWindow;
            // Counts every active transaction, in the window or not, because forEachDatedIn
            // reports positions in the whole list. The step forward therefore has to come before
            // the `continue`.
            std::size_t position = 0;
            for (const Transaction& t : store->activeTransactions()) {
                const std::size_t at = position++;
                if (!window.contains(t.date)) continue;
                // Recorded before the currency and trading tests: the search by date covers all
                // active transactions of the window, while the money below covers a part of them.
                inWindow.insert(at);
                if ((!t.currencyCode.empty() && t.currencyCode != code) || !kinds.isTrading(t)) continue;
                // Money back on spending lowers the spending; it is not income. Customer credit
                // given back lowers the income; it is not spending.
                if (t.refundsExpense()) expenses -= t.amount;
                else if (kinds.of(t.category).takesBackIncome(t.type == TransactionType::income)) income -= t.amount;
                else (t.type == TransactionType::income ? income : expenses) += t.amount;
                // Takes out tax that is contained in the amount: a sale of 110.00 with 10.00
                // included gives income of 110.00 and revenue of 100.00. Tax on top isn't in the
                // amount, so nothing is taken off. Each tax is rounded before it is added, so
                // 0.902054 counts as 0.90.
                if (taxOnSalesOwed && t.type == TransactionType::income && !t.refundsExpense() && t.taxInclusive &&
                    t.taxAmount && *t.taxAmount > 0)
                    salesTax += roundMoney(*t.taxAmount);
            }
            std::set<std::size_t> dated;
            store->activeRecords().forEachDatedIn(window.dates(),
                                                  [&](const CompactTransaction&, std::size_t at) { dated.insert(at); });
            const std::string what = label + " in window " + std::string(rawValue(scope));
            ASSERT_EQ(dated, inWindow) << what;
            // Exact equality of doubles works here because the walk's sum is rounded to the cent,
            // which removes the drift from adding many amounts.
            ASSERT_EQ(PeriodFigures(*store).incomeFor(scope), roundMoney(income)) << what;
            ASSERT_EQ(PeriodFigures(*store).expensesFor(scope), roundMoney(expenses)) << what;
            const ProfitAndLossStatement statement = QuickStatements(*store).generateProfitAndLoss(scope);
            ASSERT_EQ(statement.totalRevenue, roundMoney(income - salesTax)) << what;
        }
    }

    // kSteps random steps (of every area when `everyArea`), each checked as it is made; `refused`
    // counts those refused.
    void runSteps(bool everyArea, int& refused) {
        for (int i = 0; i < kSteps; ++i) {
            // Taken before the step, and taken again inside the steps that first store something
            // and then try the operation under test.
            before = booksDigest(*store);
            const std::size_t journalBefore = store->journalEntries().size();
            // Read before the step because the step may itself close or reopen the books; its
            // entries are judged by the lock that was in force when it began.
            const std::optional<Date> lockedBefore = store->extras().lockedThrough;
            std::string name;
            // With everyArea false, chance(50) isn't evaluated and draws no number, so the first
            // test's sequence depends on step() alone.
            const auto refusal = everyArea && chance(50) ? moreStep(name) : step(name);
            const std::string label = "step " + std::to_string(i) + " (" + name + ")";
            if (refusal) {
                ++refused;
                ASSERT_EQ(booksDigest(*store), before) << label;
            }
            // Nothing new is posted into the period that was closed when it was posted.
            const auto& journal = store->journalEntries();
            // New entries stand at the front: with 12 before and 14 now, k takes 0 and 1. Adding
            // on the left instead of subtracting keeps the unsigned arithmetic from wrapping if
            // the journal has become shorter, and the loop then doesn't run.
            for (std::size_t k = 0; k + journalBefore < journal.size(); ++k)
                ASSERT_FALSE(isLocked(*store, journal[k].date, lockedBefore)) << label << ": " << journal[k].memo;
            expectRulesHold(label);
            expectTrialBalanceAgrees(label);
            expectKeptSumsAgree(label);
            expectWindowFiguresAgree(label);
            // Runs after steps 49, 99 and 149, so changes pile up between saves.
            if (i % 50 == 49) finishSaves();
        }
    }

    std::size_t billsOwing = 0;     // the most bills owing at once in the run
    std::size_t invoicesOwing = 0;  // the most invoices owed at once
    // Every draw moves all later ones, so adding or reordering a draw gives a seed a different
    // run. The standard fixes the engine's numbers but not those of uniform_int_distribution, so
    // another standard library may play a seed differently.
    std::mt19937 rng;
    std::unique_ptr<AccountingStore> store;
    std::string before;  // the books' digest before the operation a step checks
};

TEST_P(BookChangePropertyTest, EveryStepKeepsTheRulesAndEveryRefusalChangesNothing) {
    int refused = 0;
    runSteps(false, refused);
    // A failed ASSERT inside a helper returns from that helper alone, so the test has to ask
    // before it goes on to reopen the books.
    if (HasFatalFailure()) return;
    // Opened again from the books file, the sums are built afresh and agree with the ones kept up.
    finishSaves();
    // Held by value, so the totals outlive the store they came from, which the next line replaces.
    // Saves have to be finished first, or the reopened books would lack the last steps.
    const BookFigures::Totals kept = BookFigures(*store).totals();
    store = makeStore();
    expectKeptSumsAgree("opened again");
    expectWindowFiguresAgree("opened again");
    expectTotalsToTheCent(BookFigures(*store).totals(), kept, "opened again");
    // The sequence exercised both sides: refusals and changes made.
    EXPECT_GT(refused, 0);
    // Guards against a run in which nearly everything was refused and the checks passed on almost
    // empty books.
    EXPECT_GT(store->journalEntries().size(), 10u);
    EXPECT_GT(billsOwing, 0u) << "the run left bills owing to compare";
    EXPECT_GT(invoicesOwing, 0u) << "the run left invoices owed to compare";
}

// The same with the areas the sequences above leave out mixed in; opened again, the books take no
// change of their own.
TEST_P(BookChangePropertyTest, StepsOfEveryAreaKeepTheRulesAndTheBooksOpenAgainUnchanged) {
    int refused = 0;
    runSteps(true, refused);
    if (HasFatalFailure()) return;
    finishSaves();
    // Counted after the saves and before the store is replaced. The second finishSaves() lets work
    // begun by opening come to an end before the count is compared.
    const std::size_t entries = store->journalEntries().size();
    store = makeStore();
    finishSaves();
    EXPECT_EQ(store->journalEntries().size(), entries) << "opening the books posted entries of its own";
    expectRulesHold("opened again");
    expectTrialBalanceAgrees("opened again");
    expectKeptSumsAgree("opened again");
    EXPECT_GT(refused, 0);
    EXPECT_GT(store->journalEntries().size(), 10u);
}

// Both tests run once per seed: 2 tests, 5 seeds and 150 steps make 1,500 checked steps. A failing
// seed can be run by itself through its parameter.
INSTANTIATE_TEST_SUITE_P(Seeds, BookChangePropertyTest, ::testing::Values(1u, 7u, 42u, 2026u, 90210u));

}  // namespace
}  // namespace vorstel::testing
