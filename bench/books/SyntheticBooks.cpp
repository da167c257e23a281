/*
 * Builds a book in memory from one seeded random stream and, as a separate step, writes it to a
 * SQLite file. The generator fills the business and its accounts first, then appends records to
 * the snapshot and their entries to the journal, each record holding the id of its entry. Account
 * balances are worked out from the finished journal, and transactions and journal are then put
 * newest first, the order the writer is given. All steps share the random stream, so adding,
 * dropping or moving a draw changes the records generated after it.
 */
#include "books/SyntheticBooks.h"

#include "kit/Money.h"
#include "ledger/AccountingDatabase.h"
#include "model/AccountingLedger.h"
#include "model/ChartOfAccounts.h"
#include "platform/Clock.h"
#include "store/AccountingStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>

namespace vorstel::bench {
namespace {

constexpr double kDay = 86400.0;

// Amounts are drawn evenly between low and high; for a taxed category of money in or out the drawn
// amount already includes the tax.
struct Category {
    std::string_view name;
    double low;  // typical amount range
    double high;
    bool taxed;  // carries GST
};

// About forty categories across both directions, weighted by how often a small shop records them.
constexpr std::array<Category, 32> kExpenseCategories{{
    {"Supplies", 5, 300, true},
    {"Software", 10, 200, true},
    {"Meals", 8, 120, true},
    {"Travel", 20, 900, true},
    {"Rent", 1200, 4500, true},
    {"Utilities", 60, 600, true},
    {"Advertising", 50, 1500, true},
    {"Insurance", 80, 900, false},
    {"Bank Fees", 1, 40, false},
    {"Fuel", 30, 160, true},
    {"Repairs", 40, 1200, true},
    {"Postage", 3, 90, true},
    {"Stationery", 4, 80, true},
    {"Phone", 30, 150, true},
    {"Internet", 60, 140, true},
    {"Subscriptions", 5, 90, true},
    {"Training", 100, 1800, true},
    {"Cleaning", 40, 300, true},
    {"Equipment", 150, 3500, true},
    {"Freight", 20, 400, true},
    {"Packaging", 10, 250, true},
    {"Legal", 200, 2500, true},
    {"Accounting", 150, 1800, true},
    {"Wages", 600, 4000, false},
    {"Superannuation", 60, 450, false},
    {"Parking", 4, 40, true},
    {"Coffee", 3, 25, true},
    {"Gifts", 15, 200, true},
    {"Donations", 10, 500, false},
    {"Licences", 50, 800, false},
    {"Uniforms", 30, 300, true},
    {"Owner Drawings", 100, 2000, false},
}};

// Order matters here: addRecurringItems draws its income only from the first three rows.
constexpr std::array<Category, 8> kIncomeCategories{{
    {"Sales", 20, 900, true},
    {"Coffee Sales", 3, 40, true},
    {"Client Services", 150, 3000, true},
    {"Consulting", 300, 5000, true},
    {"Interest", 1, 60, false},
    {"Other Income", 10, 400, false},
    {"Owner Contribution", 500, 10000, false},
    {"Refund: Supplies", 5, 120, true},
}};

constexpr std::array<std::string_view, 12> kMerchants{"Officeworks",  "Bunnings",     "Corner Bakery",  "City Power",
                                                      "Telstra Shop", "Harbour Cafe", "Acme Wholesale", "Metro Fuel",
                                                      "Post Office",  "Cloud Tools",  "Northside Rent", "Print Hub"};

constexpr std::array<std::string_view, 10> kClients{
    "Acme Pty Ltd", "Blue Door Studio", "Harbour Dental", "Northwind Traders", "Greenleaf Cafe",
    "Summit Legal", "Kite Design",      "Riverbank Gym",  "Oak & Iron",        "Sunny Days Childcare"};

// Serves for one run: the stream moves on with each draw, so a second run() on the same object
// would give different books. The options are held as a copy.
class Generator {
public:
    // A year counts as 365 days with no leap day, so five years is 1,825 days and an end of
    // 2026-06-30 starts the books on 2021-07-01.
    Generator(const SyntheticBooksOptions& options, Date end)
        : options_(options),
          end_(end),
          random_(options.seed),
          start_(end.addingSeconds(-kDay * 365.0 * options.years)) {}

    SyntheticBooks run() {
        SyntheticBooks books;
        auto& s = books.snapshot;
        s.currentBusiness = business();
        s.financialAccounts = accounts();
        addTransactions(books);
        addRecurringItems(books);
        addInvoices(books);
        addBills(books);
        addStock(books);
        addTransfers(books);
        // Has to come after the last step that adds journal entries, because it sums the whole
        // journal; an entry added later would leave the accounts out of step with it.
        balanceAccounts(books);
        // Stable, so records with equal dates keep the order they were made in. With oneDay nearly
        // everything shares a date, and the order would otherwise be left to the sort.
        std::stable_sort(s.transactions.begin(), s.transactions.end(),
                         [](const Transaction& a, const Transaction& b) { return a.date > b.date; });
        std::stable_sort(books.journal.begin(), books.journal.end(),
                         [](const JournalEntry& a, const JournalEntry& b) { return a.date > b.date; });
        return books;
    }

private:
    // Takes two 64-bit draws and lays each out lowest byte first, so the bytes do not depend on
    // the machine's byte order.
    Uuid nextId() {
        Uuid::Bytes bytes{};
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            std::uint64_t word = random_();
            for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
        }
        bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4 layout
        // Sets the top two bits to 10, the standard variant, and keeps the lower six: 0xFF becomes
        // 0xBF.
        bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
        return Uuid(bytes);
    }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    // An index from 0 to count - 1, both ends included. The count must be at least 1, since 0 - 1
    // wraps round to the largest size_t.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    // Draws a number whatever p is, so changing a probability does not by itself shift the stream;
    // only the branch it selects can.
    bool chance(double p) { return uniform(0, 1) < p; }
    double money(double low, double high) { return roundMoney(uniform(low, high)); }
    // A moment in the generated years, on a business hour.
    Date someDate() {
        // A whole day, then 8 to 17 hours counted from start_'s time of day rather than from
        // midnight. With an end at 23:00 the records fall between 07:00 and 16:00, and the latest
        // possible one lies seven hours before the end.
        double day = std::floor(uniform(0, 365.0 * options_.years));
        const Date drawn = start_.addingSeconds(day * kDay + 3600.0 * (8 + static_cast<double>(pick(10))));
        // The day and hour are drawn even when oneDay discards them, which keeps the later draws
        // the same as in the plain books.
        return options_.oneDay ? end_.addingSeconds(-12 * 3600.0) : drawn;
    }
    // `text` lengthened to the memo length with words, when one is asked for.
    std::string memo(std::string text) const {
        if (options_.memoLength == 0) return text;
        while (text.size() < options_.memoLength) text += " with a long memo";
        // Cuts to the exact length in bytes, which also shortens a text that was already longer:
        // "Sales Blue Door Studio" at length 10 becomes "Sales Blue".
        text.resize(options_.memoLength);
        return text;
    }

    // The builders give fresh random identifiers; the generated books use the seeded ones.
    JournalEntry seeded(JournalEntry entry) {
        // Must happen before a caller copies entry.id into its record, or the two would not match.
        // An entry with three postings uses four ids, so a builder that posts another line shifts
        // the whole stream after it.
        entry.id = nextId();
        for (auto& posting : entry.postings) posting.id = nextId();
        return entry;
    }

    // The placeholder supplies the remaining fields; its id is replaced so that the business is
    // the same on each run.
    Business business() {
        Business b = AccountingStore::placeholderBusiness(start_);
        b.id = nextId();
        b.name = "Synthetic Corner Shop";
        b.openingBalance = 25000;
        b.safetyBuffer = 2000;
        return b;
    }

    // Positions matter: addTransfers and balanceAccounts take index 0 as Everyday and index 1 as
    // Savings. The 42,000 is the start that Savings keeps, while Everyday's 18,000 is overwritten
    // by balanceAccounts.
    std::vector<FinancialAccount> accounts() {
        FinancialAccount everyday(nextId(), "Everyday", "Harbour Bank", FinancialAccountType::bankChecking, "1234",
                                  18000, options_.currencyCode, true);
        FinancialAccount savings(nextId(), "Savings", "Harbour Bank", FinancialAccountType::bankSavings, "9876", 42000,
                                 options_.currencyCode, false);
        return {everyday, savings};
    }

    void addTransactions(SyntheticBooks& books) {
        auto& list = books.snapshot.transactions;
        // Leaves room for what the later steps append. With the default options about 310 invoice
        // and bill payments join the 10,000 transactions, and about 660 more entries join the
        // journal, well inside 13,000. The cast comes first so that the multiplication is not done
        // in int.
        list.reserve(static_cast<std::size_t>(options_.transactions) * 13 / 10);
        books.journal.reserve(static_cast<std::size_t>(options_.transactions) * 13 / 10);
        for (int i = 0; i < options_.transactions; ++i) {
            const bool income = chance(0.3);
            const Category& category = income ? kIncomeCategories[pick(kIncomeCategories.size())]
                                              : kExpenseCategories[pick(kExpenseCategories.size())];
            Transaction t;
            t.id = nextId();
            t.type = income ? TransactionType::income : TransactionType::expense;
            t.category = std::string(category.name);
            t.title = income ? std::string(category.name) + " " + std::string(kClients[pick(kClients.size())])
                             : std::string(kMerchants[pick(kMerchants.size())]);
            t.amount = money(category.low, category.high);
            // Replaces the amount only after it has been drawn, to leave the stream alone, and
            // before the tax below is taken from it.
            if (options_.largestAmounts) t.amount = kLargestRecordableAmount;
            t.date = someDate();
            if (options_.memoLength > 0) {
                t.title = memo(t.title.str());
                t.notes = memo("Note");
            }
            t.isTaxDeductible = !income && category.name != "Owner Drawings";
            if (category.taxed) {
                t.taxRate = 0.1;
                // The amount includes 10% tax, so the tax is one eleventh of it: 110 holds 10 of
                // tax on 100.
                t.taxAmount = roundMoney(t.amount / 11.0);
            }
            // The draw is made only for expenses, because && stops at the first false operand;
            // swapping the two would add a draw for each income.
            if (!income && chance(0.03)) t.paymentSource = PaymentSource::personal;
            t.currencyCode = options_.currencyCode;
            // Uses no draw and leaves the amount as it is. A value of 3 picks transactions 0, 3
            // and 6, and the test for above 0 also keeps the remainder from dividing by zero.
            if (options_.foreignEvery > 0 && i % options_.foreignEvery == 0)
                t.currencyCode = std::string(kForeignCurrencyCode);
            t.usageMode = AppUsageMode::business;
            record(books, std::move(t));
        }
    }

    // Makes the entry from the transaction's own fields, so those must be final before the call; a
    // later change would not reach the journal. A transaction without a tax amount posts 0 tax.
    void record(SyntheticBooks& books, Transaction t) {
        auto entry = seeded(AccountingLedger::makeTransactionJournalEntry(
            t.id, t.title.str(), t.amount, t.type, t.category.str(), t.date, t.taxAmount.value_or(0), t.taxInclusive,
            t.currencyCode.str(), t.paymentSource));
        // Read before the entry is moved into the journal on the next line.
        t.journalEntryId = entry.id;
        books.journal.push_back(std::move(entry));
        books.snapshot.transactions.push_back(std::move(t));
    }

    // Recurring items are plans only: they add neither a transaction nor a journal entry.
    void addRecurringItems(SyntheticBooks& books) {
        static constexpr std::array<std::string_view, 4> frequencies{"Monthly", "Weekly", "Yearly", "Fortnightly"};
        for (int i = 0; i < options_.recurringItems; ++i) {
            const bool income = chance(0.15);
            // Leaves out the last expense row, Owner Drawings, by drawing from one fewer than the
            // table holds. A category added after it would bring it into the draw.
            const Category& category =
                income ? kIncomeCategories[pick(3)] : kExpenseCategories[pick(kExpenseCategories.size() - 1)];
            RecurringItem item;
            item.id = nextId();
            item.name = std::string(category.name) + " plan " + std::to_string(i + 1);
            item.amount = money(category.low, std::min(category.high, 800.0));
            item.type = income ? TransactionType::income : TransactionType::expense;
            // Days 1 to 28 exist in every month, February included.
            item.dayOfMonth = static_cast<std::int64_t>(1 + pick(28));
            item.category = std::string(category.name);
            // Items 0, 7, 14 and so on take one of the three other frequencies at index 1 to 3;
            // the rest are Monthly. Of 200 items, 29 are not monthly.
            item.frequency = std::string(frequencies[i % 7 == 0 ? 1 + pick(3) : 0]);
            if (item.frequency != "Monthly") item.dueDate = someDate();
            books.snapshot.recurringItems.push_back(std::move(item));
        }
    }

    void addInvoices(SyntheticBooks& books) {
        // The lower bound of 1 gives even a book of 30 transactions an invoice, where 30 / 50
        // would round down to none.
        const int count = options_.invoices > 0 ? options_.invoices : std::max(1, options_.transactions / 50);
        for (int i = 0; i < count; ++i) {
            Invoice invoice;
            invoice.id = nextId();
            invoice.number = fmt::format("INV-{:04}", i + 1);
            invoice.clientName = std::string(kClients[pick(kClients.size())]);
            invoice.item = "Services";
            invoice.total = money(200, 6000);
            invoice.taxRate = 0.1;
            invoice.issueDate = someDate();
            invoice.dueDate = invoice.issueDate.addingSeconds(14 * kDay);
            invoice.lineItems.push_back(InvoiceLineItem{nextId(), "Services", 1, invoice.total});
            const double tax = roundMoney(invoice.total / 11.0);
            // Issuing and settling are separate entries. The tax is handed over here only, so the
            // payment's transaction further down sets no tax amount.
            auto issued = seeded(AccountingLedger::makeInvoiceIssuedJournalEntry(
                invoice.id, invoice.number, invoice.clientName, invoice.total, tax, invoice.issueDate,
                options_.currencyCode));
            invoice.journalEntryId = issued.id;
            books.journal.push_back(std::move(issued));
            invoice.status = InvoiceStatus::sent;
            if (chance(0.8)) {  // paid, most of them in full
                // Together with the test above, about 68% of invoices are paid in full, 12% by
                // half and 20% not at all: of 200, roughly 136, 24 and 40.
                const double paid = chance(0.85) ? invoice.total : roundMoney(invoice.total / 2);
                // One to thirty days after issue, so some payments come later than the 14-day due
                // date.
                const Date paidOn = invoice.issueDate.addingSeconds(kDay * static_cast<double>(1 + pick(30)));
                auto settled = seeded(AccountingLedger::makeInvoiceSettlementJournalEntry(
                    invoice.id, invoice.number, invoice.clientName, paid, paidOn, options_.currencyCode));
                // As the store records a payment: an income transaction that owns the settlement
                // entry (a settlement no transaction points at is one the store never saved).
                Transaction t;
                t.id = nextId();
                t.type = TransactionType::income;
                t.title = invoice.clientName;
                t.category = "Client";
                t.amount = paid;
                t.date = paidOn;
                t.notes = "Invoice #" + invoice.number + " payment: " + invoice.item;
                t.source = TransactionSource::invoiceSettlement;
                t.taxInclusive = true;
                t.currencyCode = options_.currencyCode;
                t.usageMode = AppUsageMode::business;
                // Points at the settlement entry already made. Passing this transaction to
                // record() instead would post a second entry for the same money.
                t.journalEntryId = settled.id;
                invoice.payments.push_back(InvoicePaymentRecord(nextId(), paid, paidOn, t.id, std::nullopt));
                invoice.paidAmount = paid;
                // Comparing doubles is exact here, because a full payment is a copy of the total
                // and not a recalculated figure.
                invoice.status = paid >= invoice.total ? InvoiceStatus::paid : InvoiceStatus::partiallyPaid;
                books.journal.push_back(std::move(settled));
                books.snapshot.transactions.push_back(std::move(t));
            }
            books.snapshot.invoices.push_back(std::move(invoice));
        }
    }

    // A bill adds no journal entry of its own. Only its payment does, through record(), so an
    // unpaid bill leaves the journal untouched.
    void addBills(SyntheticBooks& books) {
        const int count = options_.bills > 0 ? options_.bills : std::max(1, options_.transactions / 50);
        for (int i = 0; i < count; ++i) {
            // Draws from the first twelve expense rows only, Supplies to Postage, so reordering
            // that table changes what bills are for.
            const Category& category = kExpenseCategories[pick(12)];
            Date issued = someDate();
            Bill bill(fmt::format("B-{:05}", i + 1), std::string(kMerchants[pick(kMerchants.size())]), issued,
                      issued.addingSeconds(30 * kDay),
                      {BillLine("Goods", static_cast<double>(1 + pick(5)), money(10, 400), 0,
                                std::string(category.name), BillTax::gstExclusive)},
                      BillLifecycle::posted);
            // The constructor is given no id, so the bill, its line and later its payment have
            // theirs set from the stream.
            bill.id = nextId();
            bill.lines.front().id = nextId();
            if (chance(0.75)) {  // paid: the payment is an expense against the bill's category
                const double due = fromCents(bill.totalCents(0.1));
                BillPayment payment(due, issued.addingSeconds(kDay * static_cast<double>(1 + pick(30))),
                                    "Bank transfer");
                payment.id = nextId();
                Transaction t;
                t.id = nextId();
                t.type = TransactionType::expense;
                t.title = "Bill " + bill.number + " · " + bill.supplier;
                t.category = std::string(category.name);
                t.amount = due;
                t.date = payment.date;
                t.isTaxDeductible = true;
                t.taxRate = 0.1;
                // The amount due is treated as including the tax, so a payment of 330 carries 30.
                t.taxAmount = roundMoney(due / 11.0);
                t.currencyCode = options_.currencyCode;
                t.usageMode = AppUsageMode::business;
                // Links the payment to its transaction while both are still here; the next two
                // lines move them away.
                payment.transactionId = t.id;
                bill.payments.push_back(std::move(payment));
                record(books, std::move(t));
            }
            books.snapshot.bills.push_back(std::move(bill));
        }
    }

    // Works on a local list of items, so each movement changes the running quantity, and hands the
    // list over at the end with the final quantities. Quantities run in the order of the loop, not
    // of the movements' random dates.
    void addStock(SyntheticBooks& books) {
        const int items = 20;
        const int movements = std::max(10, options_.transactions / 100);
        std::vector<StockItem> stock;
        for (int i = 0; i < items; ++i) {
            StockItem item;
            item.id = nextId();
            item.name = fmt::format("Product {:02}", i + 1);
            item.sku = fmt::format("SKU-{:04}", i + 1);
            item.category = "Goods";
            item.purchaseCost = money(2, 40);
            item.salesPrice = roundMoney(item.purchaseCost * 2.2);
            item.quantityOnHand = 100;
            item.reorderPoint = 10;
            item.targetStockLevel = 120;
            item.unitOfMeasure = "each";
            item.createdAt = start_;
            item.updatedAt = start_;
            stock.push_back(std::move(item));
        }
        for (int i = 0; i < movements; ++i) {
            StockItem& item = stock[pick(stock.size())];
            const Date when = someDate();
            StockMovement movement;
            movement.id = nextId();
            movement.itemId = item.id;
            movement.itemName = item.name;
            movement.date = when;
            movement.unitCost = item.purchaseCost;
            JournalEntry entry;
            // Fewer than 5 on hand forces a receipt. A sale takes at most 4, so stock cannot fall
            // below 1: from 5 on hand a sale of 4 leaves 1, and the next movement of that item
            // must be a receipt.
            if (chance(0.5) || item.quantityOnHand < 5) {
                const double quantity = static_cast<double>(10 + pick(40));
                movement.type = StockMovementType::purchaseReceipt;
                movement.quantityDelta = quantity;
                movement.referenceNumber = fmt::format("PO-{:05}", i + 1);
                entry = seeded(AccountingLedger::makeStockReceiptJournalEntry(
                    *movement.referenceNumber, "Acme Wholesale", roundMoney(quantity * item.purchaseCost), when, true,
                    options_.currencyCode));
            } else {
                const double quantity = static_cast<double>(1 + pick(4));
                movement.type = StockMovementType::saleDelivery;
                movement.quantityDelta = -quantity;
                // A sale posts the cost of the goods at their purchase cost; no income is added
                // for it here.
                entry = seeded(AccountingLedger::makeStockSaleCOGSJournalEntry(
                    item.name, quantity, roundMoney(quantity * item.purchaseCost), when, options_.currencyCode));
            }
            // The delta is already negative for a sale, so one addition serves both kinds.
            item.quantityOnHand += movement.quantityDelta;
            movement.journalEntryId = entry.id;
            books.journal.push_back(std::move(entry));
            books.snapshot.stockMovements.push_back(std::move(movement));
        }
        books.snapshot.stockItems = std::move(stock);
    }

    // Transfers exist in the journal alone, with no transaction in the snapshot. Even turns go to
    // Savings and odd ones to Everyday, so the minimum of two gives one each way.
    void addTransfers(SyntheticBooks& books) {
        const int count = std::max(2, options_.transactions / 200);
        const auto& accounts = books.snapshot.financialAccounts;
        for (int i = 0; i < count; ++i) {
            const bool toSavings = i % 2 == 0;
            books.journal.push_back(seeded(AccountingLedger::makeInternalTransferJournalEntry(
                accounts[toSavings ? 0 : 1].name, accounts[toSavings ? 1 : 0].name, money(100, 3000), someDate(),
                options_.currencyCode)));
        }
    }

    // The accounts hold what the journal moves through Cash & Bank in the book's currency, as in
    // books recorded through the store: Savings its start and the transfers into it, Everyday the
    // rest. Books whose accounts disagree with their journal take a balancing entry when they are
    // opened, which the journal's text would not hold.
    void balanceAccounts(SyntheticBooks& books) {
        const std::string_view cashId = CanonicalCOA::cash().id;
        auto& accounts = books.snapshot.financialAccounts;
        // Has to equal the name the transfer entries carry on their Savings posting. If none
        // matched, intoSavings would stay 0 and Everyday would take the transferred money.
        const std::string savingsName = fmt::format("{} ({})", CanonicalCOA::cash().name, accounts[1].name);
        std::int64_t cash = 0;
        std::int64_t intoSavings = 0;
        for (const JournalEntry& entry : books.journal) {
            for (const JournalPosting& posting : entry.postings) {
                // Foreign postings are left out, since their amounts cannot be added to cents of
                // the book's currency.
                if (posting.accountId() != cashId || posting.currencyCode() != options_.currencyCode) continue;
                // Sums whole cents, so a long journal gathers no rounding error.
                const std::int64_t cents = toCents(posting.amount).value();
                const std::int64_t signedCents = posting.direction == BalanceDirection::debit ? cents : -cents;
                cash += signedCents;
                if (posting.accountName() == savingsName) intoSavings += signedCents;
            }
        }
        // The two balances always add up to the journal's cash. If cash nets 50,000 and transfers
        // bring 1,000 into Savings, Savings holds 43,000 and Everyday 7,000; Everyday goes
        // negative when cash is less than Savings.
        const std::int64_t savings = toCents(accounts[1].balance).value() + intoSavings;
        accounts[1].balance = fromCents(savings);
        accounts[0].balance = fromCents(cash - savings);
    }

    SyntheticBooksOptions options_;
    Date end_;
    std::mt19937_64 random_;
    Date start_;
};

}  // namespace

// A new Generator for each call starts the stream at the seed again, so repeated calls with the
// same arguments agree.
SyntheticBooks generateSyntheticBooks(const SyntheticBooksOptions& options, Date end) {
    return Generator(options, end).run();
}

std::optional<std::string> writeSyntheticBooks(const SyntheticBooks& books, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "could not make " + folder.string() + ": " + error.message();
    const auto file = folder / "books.sqlite";
    // SQLite keeps recent writes in the -wal file and its index in -shm. Left from earlier books,
    // they could be taken as belonging to the new file. Removing a file that is not there is no
    // error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, error);
    auto clock = std::make_shared<SystemClock>();
    auto database = AccountingDatabase::openFile(file, clock);
    // A database that opens read-only counts as a failure too, as nothing could be written to it.
    if (!database || database->readOnlyReason()) return "could not open " + file.string();
    // The journal must already be newest first, which run() sees to by sorting. The writer's
    // answer is passed on as it is: nothing on success, otherwise the reason.
    return AccountingStore::writeState(*database, books.snapshot.encode(), NewestFirst<JournalEntry>(books.journal));
}

}  // namespace vorstel::bench
