// Every change that outside input reaches refuses bad figures, texts, dates and ids with a clear
// refusal and leaves the books exactly as they were, in memory and in the books file.
#include "StoreFixture.h"
#include "store/BookInvariants.h"
#include "store/receivables/ReceivablesOperations.h"
#include "store/transactions/TransactionOperations.h"

#include "kit/JsonCoding.h"
#include "model/Bill.h"
#include "model/PurchaseOrder.h"
#include "model/Quote.h"
#include "model/RecurringInvoice.h"
#include "store/appointments/AppointmentOperations.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/quotes/QuoteOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/stock/StockOperations.h"

#include <cmath>
#include <functional>
#include <limits>

namespace vorstel::testing {
namespace {

// Infinity and NaN are refused as not finite, while 1e308 is an ordinary finite double and has to
// be caught by a range check instead. The tables below therefore carry all three.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Starts each test with an invoice, an appointment, a stock item, two accounts and an expense
// already in the books. The members keep copies of those records, so a test can aim at a real id
// or alter a single field of a valid record.
class BadInputTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        invoice = sentInvoice("INV-0001", 100);
        ASSERT_TRUE(InvoiceOperations(*store).addInvoice(invoice));
        appointment = Appointment(Uuid::random(), "Fitting", std::nullopt, "Dana", day(2), 60, 80, std::nullopt,
                                  AppointmentStatus::upcoming, std::nullopt, day(0), day(0));
        ASSERT_TRUE(AppointmentOperations(*store).addAppointment(appointment));
        widget = StockItem(Uuid::random(), "Widget", "W-1", "Parts", 10, 4, 5, 1, 10, "each", std::nullopt,
                           std::nullopt, true, day(0), day(0));
        ASSERT_TRUE(StockOperations(*store).addStockItem(widget));
        everyday = FinancialAccount(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1", 500,
                                    "AUD", false);
        savings = FinancialAccount(Uuid::random(), "Savings", "Bank", FinancialAccountType::bankSavings, "2", 20, "AUD",
                                   false);
        ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(everyday));
        ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(savings));
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 12, day(-1))));
        // Writes everything now, so no save is pending when a test begins and the stored snapshot
        // that books() reads exists.
        store->saveDataNow();
    }

    // What the books hold, in memory and on disk, as text to compare.
    std::string books() {
        // The journal is encoded beside the snapshot, so a stray posting shows up even when the
        // other records are unchanged.
        std::string text = json::encode(store->currentSnapshot()).value().dump();
        text += json::encode(store->journalEntries().toVector()).value().dump();
        // The two dereferences rely on a snapshot having been saved, which SetUp sees to.
        text += *database->loadStateSnapshot().value();
        // The stored journal adds only its entry ids, in order. That is enough to show an entry
        // added, removed or moved on disk.
        for (const auto& entry : storedJournal()) text += entry.id.text();
        return text;
    }

    // The title and the date are valid, so the amount is the only thing left to refuse. The
    // helpers below follow the same rule, changing as little as possible in a valid record.
    Transaction withAmount(double amount) const { return expense("Bad", amount, day(0)); }
    // Without the later arguments the item falls on the 5th and is called Rent, both acceptable,
    // so each case spells out just the value it wants refused.
    RecurringItem recurring(double amount, std::int64_t dayOfMonth = 5, std::string name = "Rent") const {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = std::move(name);
        item.amount = amount;
        item.dayOfMonth = dayOfMonth;
        return item;
    }
    // Takes a fresh id and a number of its own, so addInvoice sees a new invoice rather than a
    // change to the held one. The same fresh id makes updateInvoice answer unknownId.
    Invoice invoiceOf(double total, std::string client = "Beta") const {
        Invoice i = invoice;
        i.id = Uuid::random();
        i.number = "INV-0099";
        i.total = total;
        i.clientName = std::move(client);
        return i;
    }
    Appointment appointmentOf(std::string title, double price) const {
        Appointment a = appointment;
        a.id = Uuid::random();
        a.title = std::move(title);
        a.price = price;
        return a;
    }
    // A copy of `record` with one of its amounts set to `value`.
    template <class Record>
    static Record with(Record record, double Record::*amount, double value) {
        // The record was taken by value, so the fixture's copy keeps its good amount. The pointer
        // to member lets one helper serve transactions, invoices, stock items and accounts alike.
        record.*amount = value;
        return record;
    }
    // Starts from the current business, so the change passed in is the only difference the store
    // can object to.
    Business businessWith(const std::function<void(Business&)>& change) const {
        Business b = store->currentBusiness();
        change(b);
        return b;
    }

    std::unique_ptr<AccountingStore> store;
    Invoice invoice;
    Appointment appointment;
    StockItem widget;
    FinancialAccount everyday;
    FinancialAccount savings;
};

TEST_F(BadInputTest, EveryRefusalSaysWhyAndLeavesTheBooksAsTheyWere) {
    // At 100,000 characters this is refused in each text field it is tried in: titles, names,
    // clients, notes and bank lines.
    const std::string longText(100'000, 'x');
    const Uuid unknown = Uuid::random();
    // A real calendar date, so it is turned away for its year and not for being malformed.
    const Date ancient = Calendar::utc().date({1850, 6, 1}).value();
    // Each change is stored as a function and runs only in the loop below. The functions capture
    // by reference, so the texts, ids and dates above have to stay in scope until then.
    struct Case {
        const char* name;
        std::function<StoreResult()> change;
        StoreRefusal refusal;
    };
    const Case cases[] = {
        {"transaction: NaN", [&] { return TransactionOperations(*store).addTransaction(withAmount(kNaN)); },
         StoreRefusal::notFinite},
        {"transaction: infinite", [&] { return TransactionOperations(*store).addTransaction(withAmount(kInf)); },
         StoreRefusal::notFinite},
        {"transaction: 1e308", [&] { return TransactionOperations(*store).addTransaction(withAmount(1e308)); },
         StoreRefusal::outOfRange},
        {"transaction: negative", [&] { return TransactionOperations(*store).addTransaction(withAmount(-5)); },
         StoreRefusal::notPositive},
        {"transaction: long title",
         [&] { return TransactionOperations(*store).addTransaction(expense(longText, 5, day(0))); },
         StoreRefusal::textTooLong},
        {"transaction: 1850", [&] { return TransactionOperations(*store).addTransaction(expense("Old", 5, ancient)); },
         StoreRefusal::outOfRange},
        {"transaction: unknown id",
         [&] { return TransactionOperations(*store).updateTransaction(expense("Who", 5, day(0))); },
         StoreRefusal::unknownId},
        {"delete: unknown id", [&] { return TransactionOperations(*store).deleteTransaction(unknown); },
         StoreRefusal::unknownId},
        {"recurring: NaN", [&] { return TransactionOperations(*store).addRecurring(recurring(kNaN)); },
         StoreRefusal::notFinite},
        {"recurring: infinite", [&] { return TransactionOperations(*store).addRecurring(recurring(kInf)); },
         StoreRefusal::notFinite},
        {"recurring: 1e308", [&] { return TransactionOperations(*store).addRecurring(recurring(1e308)); },
         StoreRefusal::outOfRange},
        {"recurring: negative", [&] { return TransactionOperations(*store).addRecurring(recurring(-1)); },
         StoreRefusal::notPositive},
        {"recurring: day 0", [&] { return TransactionOperations(*store).addRecurring(recurring(10, 0)); },
         StoreRefusal::dayOfMonthOutOfRange},
        {"recurring: long name", [&] { return TransactionOperations(*store).addRecurring(recurring(10, 5, longText)); },
         StoreRefusal::textTooLong},
        {"invoice: NaN", [&] { return InvoiceOperations(*store).addInvoice(invoiceOf(kNaN)); },
         StoreRefusal::notFinite},
        {"invoice: infinite", [&] { return InvoiceOperations(*store).addInvoice(invoiceOf(kInf)); },
         StoreRefusal::notFinite},
        {"invoice: 1e308", [&] { return InvoiceOperations(*store).addInvoice(invoiceOf(1e308)); },
         StoreRefusal::outOfRange},
        {"invoice: negative", [&] { return InvoiceOperations(*store).addInvoice(invoiceOf(-10)); },
         StoreRefusal::notPositive},
        {"invoice: long client", [&] { return InvoiceOperations(*store).addInvoice(invoiceOf(10, longText)); },
         StoreRefusal::textTooLong},
        {"invoice: unknown id", [&] { return InvoiceOperations(*store).updateInvoice(invoiceOf(10)); },
         StoreRefusal::unknownId},
        {"payment: NaN",
         [&] { return InvoiceOperations(*store).recordInvoicePayment(invoice.id, kNaN, day(0), std::nullopt); },
         StoreRefusal::notFinite},
        {"payment: infinite",
         [&] { return InvoiceOperations(*store).recordInvoicePayment(invoice.id, kInf, day(0), std::nullopt); },
         StoreRefusal::notFinite},
        {"payment: 1e308",
         [&] { return InvoiceOperations(*store).recordInvoicePayment(invoice.id, 1e308, day(0), std::nullopt); },
         StoreRefusal::outOfRange},
        {"payment: negative",
         [&] { return InvoiceOperations(*store).recordInvoicePayment(invoice.id, -5, day(0), std::nullopt); },
         StoreRefusal::notPositive},
        {"payment: long note",
         [&] { return InvoiceOperations(*store).recordInvoicePayment(invoice.id, 5, day(0), longText); },
         StoreRefusal::textTooLong},
        {"payment: unknown invoice",
         [&] { return InvoiceOperations(*store).recordInvoicePayment(unknown, 5, day(0), std::nullopt); },
         StoreRefusal::unknownId},
        {"void: unknown invoice", [&] { return InvoiceOperations(*store).voidInvoiceWithResult(unknown); },
         StoreRefusal::unknownId},
        {"appointment: empty title",
         [&] { return AppointmentOperations(*store).addAppointment(appointmentOf("", 10)); }, StoreRefusal::blankTitle},
        {"appointment: long title",
         [&] { return AppointmentOperations(*store).addAppointment(appointmentOf(longText, 10)); },
         StoreRefusal::textTooLong},
        {"appointment: NaN", [&] { return AppointmentOperations(*store).addAppointment(appointmentOf("Visit", kNaN)); },
         StoreRefusal::notFinite},
        {"appointment: 1e308",
         [&] { return AppointmentOperations(*store).addAppointment(appointmentOf("Visit", 1e308)); },
         StoreRefusal::outOfRange},
        {"appointment: negative",
         [&] { return AppointmentOperations(*store).addAppointment(appointmentOf("Visit", -1)); },
         StoreRefusal::notPositive},
        {"appointment: unknown id",
         [&]() -> StoreResult {
             // Completing returns an invoice result, not a StoreResult, so it is converted here.
             // An unexpected success becomes an empty StoreResult, which the loop reports as a
             // failure.
             auto completed = AppointmentOperations(*store).completeAppointment(unknown);
             if (completed) return {};
             return makeFailure(completed.error());
         },
         StoreRefusal::unknownId},
        {"stock: empty name",
         [&] {
             // Works on a copy with a new id, so the widget in the books is not what gets changed.
             // A single space counts as a blank name.
             StockItem i = widget;
             i.id = Uuid::random();
             i.name = " ";
             return StockOperations(*store).addStockItem(i);
         },
         StoreRefusal::blankName},
        {"stock: long name",
         [&] {
             StockItem i = widget;
             i.id = Uuid::random();
             i.name = longText;
             return StockOperations(*store).addStockItem(i);
         },
         StoreRefusal::textTooLong},
        {"movement: NaN quantity",
         [&] {
             // A quantity that is not finite has a refusal of its own, quantityNotFinite, so the
             // message can tell it apart from a bad amount of money.
             return StockOperations(*store).recordStockMovement(
                 StockMovement(Uuid::random(), widget.id, "Widget", StockMovementType::saleDelivery, kNaN, 4, day(0),
                               std::nullopt, std::nullopt, std::nullopt),
                 true);
         },
         StoreRefusal::quantityNotFinite},
        {"movement: 1850",
         [&] {
             // Quantity and cost are fine here; the date alone has to stop the movement.
             return StockOperations(*store).recordStockMovement(
                 StockMovement(Uuid::random(), widget.id, "Widget", StockMovementType::saleDelivery, -1, 4, ancient,
                               std::nullopt, std::nullopt, std::nullopt),
                 true);
         },
         StoreRefusal::outOfRange},
        {"business: NaN buffer",
         [&] {
             return SettingsOperations(*store).updateBusiness(businessWith([](Business& b) { b.safetyBuffer = kNaN; }));
         },
         StoreRefusal::notFinite},
        {"business: infinite buffer",
         [&] {
             return SettingsOperations(*store).updateBusiness(businessWith([](Business& b) { b.safetyBuffer = kInf; }));
         },
         StoreRefusal::notFinite},
        {"business: negative buffer",
         [&] {
             // A finite buffer below zero gets its own refusal, unlike NaN and infinity above,
             // which share notFinite with other amounts.
             return SettingsOperations(*store).updateBusiness(businessWith([](Business& b) { b.safetyBuffer = -1; }));
         },
         StoreRefusal::negativeSafetyBuffer},
        {"business: 1e308 opening balance",
         [&] {
             return SettingsOperations(*store).updateBusiness(
                 businessWith([](Business& b) { b.openingBalance = 1e308; }));
         },
         StoreRefusal::outOfRange},
        {"business: reserve rate 1.5",
         [&] {
             // Rates are fractions, so 1.5 would set aside 150% of income.
             return SettingsOperations(*store).updateBusiness(
                 businessWith([](Business& b) { b.incomeTaxReserveRate = 1.5; }));
         },
         StoreRefusal::rateOutOfRange},
        {"business: long name",
         [&] {
             // This lambda captures by reference because it needs longText; the ones above use
             // constants and capture nothing.
             return SettingsOperations(*store).updateBusiness(businessWith([&](Business& b) { b.name = longText; }));
         },
         StoreRefusal::textTooLong},
        {"settings: negative buffer",
         [&] { return SettingsOperations(*store).updateFinancialSettings({.safetyBuffer = -20}); },
         StoreRefusal::negativeSafetyBuffer},
        {"settings: NaN rate",
         [&] { return SettingsOperations(*store).updateFinancialSettings({.customTaxRate = kNaN}); },
         StoreRefusal::notFinite},
        {"transfer: NaN",
         [&] { return BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, kNaN, day(0)); },
         StoreRefusal::notFinite},
        {"transfer: 1e308",
         [&] { return BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, 1e308, day(0)); },
         StoreRefusal::outOfRange},
        {"transfer: negative",
         [&] { return BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, -5, day(0)); },
         StoreRefusal::notPositive},
        {"transfer: unknown account",
         [&] { return BankingOperations(*store).recordInternalTransfer(unknown, savings.id, 5, day(0)); },
         StoreRefusal::unknownId},
        {"bank line: 1850",
         [&]() -> StoreResult {
             // recordBankLine has a result type of its own, so the same conversion is used as for
             // completing an appointment: success becomes an empty result, and an error is passed
             // on.
             auto line = BankingOperations(*store).recordBankLine(ancient, "row", 5, TransactionType::expense,
                                                                  Uuid::random(), false);
             if (line) return {};
             return makeFailure(line.error());
         },
         StoreRefusal::outOfRange},
        {"bank line: long text",
         [&]() -> StoreResult {
             auto line = BankingOperations(*store).recordBankLine(day(0), longText, 5, TransactionType::expense,
                                                                  Uuid::random(), false);
             if (line) return {};
             return makeFailure(line.error());
         },
         StoreRefusal::textTooLong},
        {"transfer: 1850",
         [&] { return BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, 5, ancient); },
         StoreRefusal::outOfRange},
    };

    // Taken after the table is built but before any change runs, since building the table only
    // stores the functions.
    const std::string before = books();
    for (const Case& c : cases) {
        const StoreResult result = c.change();
        // The refusal can be read only from a failed result, so a change that was wrongly accepted
        // ends the test here.
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
        EXPECT_FALSE(description(result.error()).empty()) << c.name;
        // Asked before saveDataNow, because saving would clear the pending mark and hide a change
        // that had been queued.
        EXPECT_FALSE(store->hasPendingSave()) << c.name << ": nothing to save";
        // Saves even though nothing should be waiting, so that a change made in memory without a
        // mark would also reach the file and show in the comparison.
        store->saveDataNow();
        // All cases share one baseline, so the first case to alter the books also makes the later
        // ones fail; read the first failure for the cause.
        EXPECT_EQ(books(), before) << c.name;
    }
}

TEST_F(BadInputTest, EveryAmountRefusesWhatIsNoAmountAndKeepsTheBooks) {
    // Records the amounts below work on, laid out before the books are compared.
    ASSERT_TRUE(SettingsOperations(*store).setBudget(100, "Groceries"));
    // Leaves Acme with a credit of $50 for applyCredit and refundCredit to work on. With an
    // unknown credit id they could refuse for that reason and say nothing about the amount.
    auto prepaid = ReceivablesOperations(*store).recordPrepayment("Acme", 50, "deposit", day(0));
    ASSERT_TRUE(prepaid.ok());
    const Uuid credit = prepaid->id;
    const Bill draftBill("B-9", "Paper Co", day(-1), day(20), {BillLine("Paper", 1, 100)});
    ASSERT_TRUE(BillOperations(*store).saveBillDraft(draftBill).ok());
    // Posted as well as saved, so the bill stands for payment and recordBillPayment is tested on
    // its amount, not on a bill that is still a draft.
    ASSERT_TRUE(BillOperations(*store).postBill(draftBill.id).ok());
    Transaction paper;
    // SetUp keeps no copy of this expense, so it is found by title. The ASSERT below catches a
    // missed search, which would leave a default Transaction with no match in the books.
    for (const Transaction& t : store->transactions())
        if (t.title == "Paper") paper = t;
    ASSERT_EQ(paper.title, "Paper");
    const Uuid lineFor = paper.id;
    // A new id and stock code keep the gadget from clashing with the widget, so its price is the
    // only fault in the add case.
    StockItem gadget = widget;
    gadget.id = Uuid::random();
    gadget.sku = "W-2";
    FinancialAccount card = everyday;
    card.id = Uuid::random();
    card.name = "Card";
    // Clears the pending save left by the records above; otherwise the first operation in the loop
    // would be blamed for it.
    store->saveDataNow();

    // Whether the store refused; void operations report nothing and are judged by the books alone.
    const auto refused = [](const auto& result) { return !result.ok(); };
    // Holds no expected refusal, unlike the table in the test above: here it matters only that
    // each value is turned away and the books stay the same.
    struct Operation {
        const char* name;
        std::function<bool(double)> change;  // true when refused
        bool negativeAllowed = false;        // an overdrawn balance, a bill line taking money off
    };
    const std::vector<Operation> operations{
        {"addTransaction",
         [&](double v) { return refused(TransactionOperations(*store).addTransaction(withAmount(v))); }},
        {"addTransactions",
         [&](double v) { return refused(TransactionOperations(*store).addTransactions({withAmount(v)}).at(0)); }},
        {"updateTransaction",
         [&](double v) {
             // The id is that of an expense in the books, so the update gets past the lookup and
             // has to judge the amount.
             return refused(TransactionOperations(*store).updateTransaction(with(paper, &Transaction::amount, v)));
         }},
        {"addRecurring", [&](double v) { return refused(TransactionOperations(*store).addRecurring(recurring(v))); }},
        {"addInvoice", [&](double v) { return refused(InvoiceOperations(*store).addInvoice(invoiceOf(v))); }},
        {"updateInvoice",
         [&](double v) { return refused(InvoiceOperations(*store).updateInvoice(with(invoice, &Invoice::total, v))); }},
        {"recordInvoicePayment",
         [&](double v) {
             return refused(InvoiceOperations(*store).recordInvoicePayment(invoice.id, v, day(0), std::nullopt));
         }},
        {"issueCreditNote",
         [&](double v) {
             return refused(ReceivablesOperations(*store).issueCreditNote(invoice.id, v, "Short", day(0)));
         }},
        {"recordPrepayment",
         [&](double v) {
             return refused(ReceivablesOperations(*store).recordPrepayment("Acme", v, "deposit", day(0)));
         }},
        {"applyCredit",
         [&](double v) { return refused(ReceivablesOperations(*store).applyCredit(credit, invoice.id, v)); }},
        {"refundCredit",
         [&](double v) { return refused(ReceivablesOperations(*store).refundCredit(credit, v, day(0))); }},
        {"postManualJournal",
         [&](double v) {
             // Debits and credits carry the same value, so the entry is never refused just for
             // failing to balance with ordinary numbers.
             return refused(
                 ReceivablesOperations(*store).postManualJournal(day(0), "Fix", {{"6090", v, 0}, {"1010", 0, v}}));
         }},
        {"saveBillDraft",
         [&](double v) {
             // A negative line may take money off a bill, so -5 is skipped for this operation;
             // NaN, the infinities and the oversized values must still be refused.
             return refused(
                 BillOperations(*store).saveBillDraft(Bill("B-10", "Ink Co", day(0), day(9), {BillLine("Ink", 1, v)})));
         },
         true},
        {"recordBillPayment",
         [&](double v) {
             return refused(BillOperations(*store).recordBillPayment(draftBill.id, v, day(0), "", "", ""));
         }},
        {"recordInternalTransfer",
         [&](double v) {
             return refused(BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, v, day(0)));
         }},
        {"recordBankLine",
         [&](double v) {
             // Uses the id of a transaction already in the books, so the amount is the part left
             // to object to.
             return refused(
                 BankingOperations(*store).recordBankLine(day(0), "row", v, TransactionType::expense, lineFor, true));
         }},
        {"setBudget", [&](double v) { return refused(SettingsOperations(*store).setBudget(v, "Groceries")); }},
        {"updateFinancialSettings: buffer",
         [&](double v) { return refused(SettingsOperations(*store).updateFinancialSettings({.safetyBuffer = v})); }},
        {"updateFinancialSettings: opening balance",
         [&](double v) { return refused(SettingsOperations(*store).updateFinancialSettings({.openingBalance = v})); },
         true},
        {"updateBusiness: buffer",
         [&](double v) {
             return refused(
                 SettingsOperations(*store).updateBusiness(businessWith([&](Business& b) { b.safetyBuffer = v; })));
         }},
        {"updateBusiness: opening balance",
         [&](double v) {
             // An opening balance may be overdrawn, which is why -5 is allowed here but not for
             // the safety buffer above.
             return refused(
                 SettingsOperations(*store).updateBusiness(businessWith([&](Business& b) { b.openingBalance = v; })));
         },
         true},
        {"addAppointment",
         [&](double v) { return refused(AppointmentOperations(*store).addAppointment(appointmentOf("Visit", v))); }},
        {"updateAppointment",
         [&](double v) {
             return refused(AppointmentOperations(*store).updateAppointment(with(appointment, &Appointment::price, v)));
         }},
        {"addStockItem: price",
         [&](double v) {
             return refused(StockOperations(*store).addStockItem(with(gadget, &StockItem::salesPrice, v)));
         }},
        {"updateStockItem: cost",
         [&](double v) {
             return refused(StockOperations(*store).updateStockItem(with(widget, &StockItem::purchaseCost, v)));
         }},
        {"recordStockMovement: unit cost",
         [&](double v) {
             return refused(StockOperations(*store).recordStockMovement(
                 StockMovement(Uuid::random(), widget.id, "Widget", StockMovementType::saleDelivery, -1, v, day(0),
                               std::nullopt, std::nullopt, std::nullopt),
                 true));
         }},
        {"createPurchaseOrder: unit cost",
         [&](double v) {
             // The line orders 2 of an item the store holds, so only its unit cost varies.
             return refused(StockOperations(*store).createPurchaseOrder(PurchaseOrder(
                 Uuid::random(), "PO-1", std::nullopt, "Parts Co", PurchaseOrderStatus::approved, day(0), std::nullopt,
                 {PurchaseOrderLineItem(Uuid::random(), widget.id, "Widget", 2, 0, v)}, std::nullopt, std::nullopt)));
         }},
        {"addFinancialAccount",
         [&](double v) {
             return refused(BankingOperations(*store).addFinancialAccount(with(card, &FinancialAccount::balance, v)));
         },
         true},
        {"updateFinancialAccount",
         [&](double v) {
             return refused(
                 BankingOperations(*store).updateFinancialAccount(with(everyday, &FinancialAccount::balance, v)));
         },
         true},
        {"saveQuote",
         [&](double v) {
             // saveQuote gives nothing back, so true stands in for a refusal. The loop then relies
             // on the pending save and the text of the books to show whether the quote was kept.
             QuoteOperations(*store).saveQuote(Quote::make(*clock, "QUO-0001", "Acme", "Logo", v, day(30)));
             return true;
         }},
        {"saveRecurringInvoice",
         [&](double v) {
             // Client, item and next date are all filled in, leaving the total as the only bad
             // field. As with saveQuote, the returned true proves nothing by itself.
             RecurringInvoice r;
             r.clientName = "Acme";
             r.item = "Retainer";
             r.total = v;
             r.nextDate = day(5);
             QuoteOperations(*store).saveRecurringInvoice(r);
             return true;
         }},
    };
    // 1e14 is beyond what whole cents hold in a double.
    const std::vector<std::pair<const char*, double>> values{{"NaN", kNaN}, {"inf", kInf},  {"-inf", -kInf},
                                                             {"-5", -5},    {"1e14", 1e14}, {"1e308", 1e308}};

    // Every operation and value the books took (or saved, or were changed by), by name.
    std::vector<std::string> taken;
    // Taken after the preparations have been saved, so the budget, the credit and the posted bill
    // belong to the baseline.
    std::string before = books();
    for (const Operation& operation : operations) {
        // For 1e14 the cents come to 1e16, past 2^53 (about 9.007e15), above which a double can no
        // longer tell every whole number from the next.
        for (const auto& [label, value] : values) {
            // Skips just the finite negative, -5, where an operation allows it. Negative infinity
            // is below zero too, but it is not finite and so is still tried.
            if (value < 0 && std::isfinite(value) && operation.negativeAllowed) continue;
            const bool wasRefused = operation.change(value);
            // Read before the save below, which would clear it. Together with the comparison of
            // the books, this catches an operation that refuses the value but still leaves
            // something to be written.
            const bool saving = store->hasPendingSave();
            store->saveDataNow();
            std::string after = books();
            // Any one of the three signs is enough: the value was accepted, a save was queued, or
            // the text of the books changed.
            if (!wasRefused || saving || after != before) {
                taken.push_back(std::string(operation.name) + "(" + label + ")");
                before = std::move(after);  // judge the next case on its own
            }
        }
    }
    // Collecting the names and comparing once lists every offender in a single failure, for
    // example addInvoice(1e14), instead of stopping at the first.
    EXPECT_EQ(taken, std::vector<std::string>{});
    EXPECT_EQ(store->currentBusiness().categoryBudget("groceries"), 100) << "the budget stays";
}

// The books hold the years 1900 to 2200 as the books' own time zone counts them: in a zone far
// ahead of UTC, or far behind it, the first and the last second of those years are held and the
// seconds either side are not.
TEST_F(StoreFixture, RecordDatesEndAtTheYearsInTheBooksTimeZone) {
    // Kiritimati runs 14 hours ahead of UTC and Pago Pago 11 hours behind, so a limit fixed in UTC
    // would be wrong at the edges for both.
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Australia/Sydney"}) {
        SCOPED_TRACE(zone);
        const Calendar calendar = Calendar::make(zone).value();
        // Takes the fixture's services and swaps only the calendar, so the time zone is what
        // differs between the stores built here.
        auto zoned = services();
        zoned.calendar = calendar;
        AccountingStore books(zoned, true);
        const Date first = calendar.date({1900, 1, 1, 0, 0, 0}).value();
        // In Kiritimati this last second is 09:59:59 UTC on 31 December 2200; in Pago Pago it is
        // 10:59:59 UTC on 1 January 2201, which a limit in UTC would refuse.
        const Date last = calendar.date({2200, 12, 31, 23, 59, 59}).value();
        struct Case {
            Date date;
            bool held;
        };
        // One second outside each end must be refused. The dates 36 hours inside lie further from
        // the edge than any zone's offset, so they must be held whichever zone is used.
        for (const Case& c :
             {Case{first, true}, Case{first.addingSeconds(-1), false}, Case{first.addingSeconds(36 * 3600), true},
              Case{last, true}, Case{last.addingSeconds(1), false}, Case{last.addingSeconds(-36 * 3600), true},
              Case{calendar.date({2026, 5, 9, 12, 0, 0}).value(), true}}) {
            SCOPED_TRACE(c.date.secondsSinceReference);
            // An empty result means the date is accepted; otherwise it holds the refusal. The date
            // goes straight to the check, so no record has to be stored.
            const auto refused = refuseRecordDate(books, c.date);
            EXPECT_EQ(refused, c.held ? std::nullopt : std::optional(StoreRefusal::outOfRange));
        }
    }
}

}  // namespace
}  // namespace vorstel::testing
