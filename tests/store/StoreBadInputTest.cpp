// Every change that outside input reaches refuses bad figures, texts, dates and ids with a clear
// refusal and leaves the books exactly as they were, in memory and in the books file.
#include "StoreFixture.h"

#include "kit/JsonCoding.h"

#include <functional>
#include <limits>

namespace vorstel::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class BadInputTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        invoice = sentInvoice("INV-0001", 100);
        ASSERT_TRUE(store->addInvoice(invoice));
        appointment = Appointment(Uuid::random(), "Fitting", std::nullopt, "Dana", day(2), 60, 80, std::nullopt,
                                  AppointmentStatus::upcoming, std::nullopt, day(0), day(0));
        ASSERT_TRUE(store->addAppointment(appointment));
        widget = StockItem(Uuid::random(), "Widget", "W-1", "Parts", 10, 4, 5, 1, 10, "each", std::nullopt,
                           std::nullopt, true, day(0), day(0));
        ASSERT_TRUE(store->addStockItem(widget));
        everyday = FinancialAccount(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1", 500,
                                    "AUD", false);
        savings = FinancialAccount(Uuid::random(), "Savings", "Bank", FinancialAccountType::bankSavings, "2", 20, "AUD",
                                   false);
        ASSERT_TRUE(store->addFinancialAccount(everyday));
        ASSERT_TRUE(store->addFinancialAccount(savings));
        ASSERT_TRUE(store->addTransaction(expense("Paper", 12, day(-1))));
        store->saveDataNow();
    }

    // What the books hold, in memory and on disk, as text to compare.
    std::string books() {
        std::string text = json::encode(store->currentSnapshot()).value().dump();
        text += json::encode(store->journalEntries().toVector()).value().dump();
        text += *database->loadStateSnapshot().value();
        for (const auto& entry : storedJournal()) text += entry.id.text();
        return text;
    }

    Transaction withAmount(double amount) const { return expense("Bad", amount, day(0)); }
    RecurringItem recurring(double amount, std::int64_t dayOfMonth = 5, std::string name = "Rent") const {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = std::move(name);
        item.amount = amount;
        item.dayOfMonth = dayOfMonth;
        return item;
    }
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
    const std::string longText(100'000, 'x');
    const Uuid unknown = Uuid::random();
    const Date ancient = Calendar::utc().date({1850, 6, 1}).value();
    struct Case {
        const char* name;
        std::function<StoreResult()> change;
        StoreRefusal refusal;
    };
    const Case cases[] = {
        {"transaction: NaN", [&] { return store->addTransaction(withAmount(kNaN)); }, StoreRefusal::notFinite},
        {"transaction: infinite", [&] { return store->addTransaction(withAmount(kInf)); }, StoreRefusal::notFinite},
        {"transaction: 1e308", [&] { return store->addTransaction(withAmount(1e308)); }, StoreRefusal::outOfRange},
        {"transaction: negative", [&] { return store->addTransaction(withAmount(-5)); }, StoreRefusal::notPositive},
        {"transaction: long title", [&] { return store->addTransaction(expense(longText, 5, day(0))); },
         StoreRefusal::textTooLong},
        {"transaction: 1850", [&] { return store->addTransaction(expense("Old", 5, ancient)); },
         StoreRefusal::outOfRange},
        {"transaction: unknown id", [&] { return store->updateTransaction(expense("Who", 5, day(0))); },
         StoreRefusal::unknownId},
        {"delete: unknown id", [&] { return store->deleteTransaction(unknown); }, StoreRefusal::unknownId},
        {"recurring: NaN", [&] { return store->addRecurring(recurring(kNaN)); }, StoreRefusal::notFinite},
        {"recurring: infinite", [&] { return store->addRecurring(recurring(kInf)); }, StoreRefusal::notFinite},
        {"recurring: 1e308", [&] { return store->addRecurring(recurring(1e308)); }, StoreRefusal::outOfRange},
        {"recurring: negative", [&] { return store->addRecurring(recurring(-1)); }, StoreRefusal::notPositive},
        {"recurring: day 0", [&] { return store->addRecurring(recurring(10, 0)); }, StoreRefusal::dayOfMonthOutOfRange},
        {"recurring: long name", [&] { return store->addRecurring(recurring(10, 5, longText)); },
         StoreRefusal::textTooLong},
        {"invoice: NaN", [&] { return store->addInvoice(invoiceOf(kNaN)); }, StoreRefusal::notFinite},
        {"invoice: infinite", [&] { return store->addInvoice(invoiceOf(kInf)); }, StoreRefusal::notFinite},
        {"invoice: 1e308", [&] { return store->addInvoice(invoiceOf(1e308)); }, StoreRefusal::outOfRange},
        {"invoice: negative", [&] { return store->addInvoice(invoiceOf(-10)); }, StoreRefusal::notPositive},
        {"invoice: long client", [&] { return store->addInvoice(invoiceOf(10, longText)); }, StoreRefusal::textTooLong},
        {"invoice: unknown id", [&] { return store->updateInvoice(invoiceOf(10)); }, StoreRefusal::unknownId},
        {"payment: NaN", [&] { return store->recordInvoicePayment(invoice.id, kNaN, day(0), std::nullopt); },
         StoreRefusal::notFinite},
        {"payment: infinite", [&] { return store->recordInvoicePayment(invoice.id, kInf, day(0), std::nullopt); },
         StoreRefusal::notFinite},
        {"payment: 1e308", [&] { return store->recordInvoicePayment(invoice.id, 1e308, day(0), std::nullopt); },
         StoreRefusal::outOfRange},
        {"payment: negative", [&] { return store->recordInvoicePayment(invoice.id, -5, day(0), std::nullopt); },
         StoreRefusal::notPositive},
        {"payment: long note", [&] { return store->recordInvoicePayment(invoice.id, 5, day(0), longText); },
         StoreRefusal::textTooLong},
        {"payment: unknown invoice", [&] { return store->recordInvoicePayment(unknown, 5, day(0), std::nullopt); },
         StoreRefusal::unknownId},
        {"void: unknown invoice", [&] { return store->voidInvoiceWithResult(unknown); }, StoreRefusal::unknownId},
        {"appointment: empty title", [&] { return store->addAppointment(appointmentOf("", 10)); },
         StoreRefusal::blankTitle},
        {"appointment: long title", [&] { return store->addAppointment(appointmentOf(longText, 10)); },
         StoreRefusal::textTooLong},
        {"appointment: NaN", [&] { return store->addAppointment(appointmentOf("Visit", kNaN)); },
         StoreRefusal::notFinite},
        {"appointment: 1e308", [&] { return store->addAppointment(appointmentOf("Visit", 1e308)); },
         StoreRefusal::outOfRange},
        {"appointment: negative", [&] { return store->addAppointment(appointmentOf("Visit", -1)); },
         StoreRefusal::notPositive},
        {"appointment: unknown id",
         [&]() -> StoreResult {
             auto completed = store->completeAppointment(unknown);
             if (completed) return {};
             return makeFailure(completed.error());
         },
         StoreRefusal::unknownId},
        {"stock: empty name",
         [&] {
             StockItem i = widget;
             i.id = Uuid::random();
             i.name = " ";
             return store->addStockItem(i);
         },
         StoreRefusal::blankName},
        {"stock: long name",
         [&] {
             StockItem i = widget;
             i.id = Uuid::random();
             i.name = longText;
             return store->addStockItem(i);
         },
         StoreRefusal::textTooLong},
        {"movement: NaN quantity",
         [&] {
             return store->recordStockMovement(
                 StockMovement(Uuid::random(), widget.id, "Widget", StockMovementType::saleDelivery, kNaN, 4, day(0),
                               std::nullopt, std::nullopt, std::nullopt),
                 true);
         },
         StoreRefusal::quantityNotFinite},
        {"movement: 1850",
         [&] {
             return store->recordStockMovement(
                 StockMovement(Uuid::random(), widget.id, "Widget", StockMovementType::saleDelivery, -1, 4, ancient,
                               std::nullopt, std::nullopt, std::nullopt),
                 true);
         },
         StoreRefusal::outOfRange},
        {"business: NaN buffer",
         [&] { return store->updateBusiness(businessWith([](Business& b) { b.safetyBuffer = kNaN; })); },
         StoreRefusal::notFinite},
        {"business: infinite buffer",
         [&] { return store->updateBusiness(businessWith([](Business& b) { b.safetyBuffer = kInf; })); },
         StoreRefusal::notFinite},
        {"business: negative buffer",
         [&] { return store->updateBusiness(businessWith([](Business& b) { b.safetyBuffer = -1; })); },
         StoreRefusal::negativeSafetyBuffer},
        {"business: 1e308 opening balance",
         [&] { return store->updateBusiness(businessWith([](Business& b) { b.openingBalance = 1e308; })); },
         StoreRefusal::outOfRange},
        {"business: reserve rate 1.5",
         [&] { return store->updateBusiness(businessWith([](Business& b) { b.incomeTaxReserveRate = 1.5; })); },
         StoreRefusal::rateOutOfRange},
        {"business: long name",
         [&] { return store->updateBusiness(businessWith([&](Business& b) { b.name = longText; })); },
         StoreRefusal::textTooLong},
        {"settings: negative buffer", [&] { return store->updateFinancialSettings({.safetyBuffer = -20}); },
         StoreRefusal::negativeSafetyBuffer},
        {"settings: NaN rate", [&] { return store->updateFinancialSettings({.customTaxRate = kNaN}); },
         StoreRefusal::notFinite},
        {"transfer: NaN", [&] { return store->recordInternalTransfer(everyday.id, savings.id, kNaN, day(0)); },
         StoreRefusal::notFinite},
        {"transfer: 1e308", [&] { return store->recordInternalTransfer(everyday.id, savings.id, 1e308, day(0)); },
         StoreRefusal::outOfRange},
        {"transfer: negative", [&] { return store->recordInternalTransfer(everyday.id, savings.id, -5, day(0)); },
         StoreRefusal::notPositive},
        {"transfer: unknown account", [&] { return store->recordInternalTransfer(unknown, savings.id, 5, day(0)); },
         StoreRefusal::unknownId},
        {"bank line: 1850",
         [&]() -> StoreResult {
             auto line = store->recordBankLine(ancient, "row", 5, TransactionType::expense, Uuid::random(), false);
             if (line) return {};
             return makeFailure(line.error());
         },
         StoreRefusal::outOfRange},
        {"bank line: long text",
         [&]() -> StoreResult {
             auto line = store->recordBankLine(day(0), longText, 5, TransactionType::expense, Uuid::random(), false);
             if (line) return {};
             return makeFailure(line.error());
         },
         StoreRefusal::textTooLong},
        {"transfer: 1850", [&] { return store->recordInternalTransfer(everyday.id, savings.id, 5, ancient); },
         StoreRefusal::outOfRange},
    };

    const std::string before = books();
    for (const Case& c : cases) {
        const StoreResult result = c.change();
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
        EXPECT_FALSE(description(result.error()).empty()) << c.name;
        EXPECT_FALSE(store->hasPendingSave()) << c.name << ": nothing to save";
        store->saveDataNow();
        EXPECT_EQ(books(), before) << c.name;
    }
}

}  // namespace
}  // namespace vorstel::testing
