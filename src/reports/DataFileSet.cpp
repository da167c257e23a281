/*
 * Turns a copy of the books into eight named CSV texts. DataFileSource::of gathers the copy from
 * the store, and allDataFiles then works from that copy alone, handing transactions, invoices and
 * the journal to their own writers and building the other five here. Each local builder starts
 * with a fixed header line and adds its data lines below, so the cells must stay in the header's
 * order. Names, notes and other free text go through the field guard, while figures, days and
 * flags are written as they come.
 */
#include "reports/DataFileSet.h"

#include "kit/DateCoding.h"
#include "reports/CsvWriter.h"
#include "reports/JournalLedgerCsv.h"
#include "reports/RecordsCsv.h"
#include "reports/ReportEngine.h"

#include <algorithm>
#include <string_view>

namespace vorstel {

namespace {

std::string_view caseName(BillLifecycle lifecycle) {
    switch (lifecycle) {
        case BillLifecycle::draft: return "draft";
        case BillLifecycle::posted: return "posted";
        case BillLifecycle::voided: return "void";
    }
    // Reached only by a value outside the enumeration, which then gives an empty cell. With no
    // default case, compilers can warn when a new enumerator is missing above.
    return {};
}

std::string_view caseName(PersonRole role) {
    switch (role) {
        case PersonRole::customer: return "customer";
        case PersonRole::supplier: return "supplier";
        case PersonRole::team: return "team";
        case PersonRole::other: return "other";
    }
    return {};
}

std::string_view caseName(FinancialAccountType type) {
    switch (type) {
        case FinancialAccountType::bankChecking: return "bankChecking";
        case FinancialAccountType::bankSavings: return "bankSavings";
        case FinancialAccountType::creditCard: return "creditCard";
        case FinancialAccountType::cashOnHand: return "cashOnHand";
    }
    return {};
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

// A missing value and an empty one both come out as an empty cell.
std::string guarded(const std::optional<std::string>& value) {
    return csv::sanitizeField(value.value_or(std::string()));
}

std::string billsCsv(const DataFileSource& source) {
    std::vector<std::string> lines{
        "Number,Supplier,Issued,Due,Status,Total,Paid,Outstanding,Archived,Notes,Attachments"};
    for (const auto& bill : source.bills) {
        const std::int64_t total = bill.totalCents(bill.figureRate(source.currentTaxRate));
        const std::int64_t paid = bill.paidCents();
        // Outstanding is held at zero when more was paid than billed: a total of 11000 cents with
        // 12000 paid gives "110.00", "120.00" and "0.00". The template argument is spelled out
        // because 0 is an int and the difference is not, so deduction would fail.
        lines.push_back(
            csv::line({csv::sanitizeField(bill.number), csv::sanitizeField(bill.supplier),
                       csv::day(bill.issueDate, source.calendar), csv::day(bill.dueDate, source.calendar),
                       csv::sanitizeField(caseName(bill.lifecycle)), csv::cents(total), csv::cents(paid),
                       csv::cents(std::max<std::int64_t>(0, total - paid)), std::string(csv::flag(bill.archived)),
                       csv::sanitizeField(bill.notes), csv::sanitizeField(joined(bill.attachmentNames))}));
    }
    return csv::text(lines);
}

std::string billPaymentsCsv(const DataFileSource& source) {
    std::vector<std::string> lines{"Bill,Supplier,Date,Amount,Method,Reference,Reversed"};
    // One line per payment, with the bill's number and supplier repeated on each, so a bill
    // without payments leaves no line here. Payment amounts are currency units, hence csv::amount
    // where the bill figures use csv::cents.
    for (const auto& bill : source.bills)
        for (const auto& payment : bill.payments)
            lines.push_back(
                csv::line({csv::sanitizeField(bill.number), csv::sanitizeField(bill.supplier),
                           csv::day(payment.date, source.calendar), csv::amount(payment.amount),
                           csv::sanitizeField(payment.method), csv::sanitizeField(payment.reference),
                           payment.reversedAt ? csv::day(*payment.reversedAt, source.calendar) : std::string()}));
    return csv::text(lines);
}

std::string peopleCsv(const DataFileSource& source) {
    std::vector<std::string> lines{"Name,Business,Email,Phone,Address,Roles,Archived,Notes"};
    for (const auto& person : source.people) {
        std::vector<std::string> roles;
        // caseName returns a view, and std::string takes one only by explicit construction, which
        // emplace_back does and push_back would not.
        for (const PersonRole role : person.roles) roles.emplace_back(caseName(role));
        // Archived is told by whether an archive date is set; the date itself is not written.
        lines.push_back(
            csv::line({csv::sanitizeField(person.displayName), guarded(person.businessName), guarded(person.email),
                       guarded(person.phone), guarded(person.address), csv::sanitizeField(joined(roles)),
                       std::string(csv::flag(person.archivedAt.has_value())), guarded(person.notes)}));
    }
    return csv::text(lines);
}

std::string accountsCsv(const DataFileSource& source) {
    std::vector<std::string> lines{"Name,Institution,Type,Account,Balance,Currency,Archived"};
    for (const auto& account : source.financialAccounts)
        lines.push_back(
            csv::line({csv::sanitizeField(account.name), csv::sanitizeField(account.institutionName),
                       csv::sanitizeField(caseName(account.accountType)), csv::sanitizeField(account.accountNumberMask),
                       csv::amount(account.balance), csv::sanitizeField(account.currency),
                       std::string(csv::flag(account.archivedAt.has_value()))}));
    return csv::text(lines);
}

// The currency code and the time are joined in unquoted, so neither may hold a comma or a quote.
std::string workspaceCsv(const DataFileSource& source) {
    return csv::text({"Business,Currency,Exported", csv::line({csv::sanitizeField(source.businessName),
                                                               source.currencyCode, iso8601Text(source.exportedAt)})});
}

}  // namespace

DataFileSource DataFileSource::of(const AccountingStore& books) {
    DataFileSource source;
    source.transactions = books.transactions();
    source.invoices = books.invoices();
    source.bills = books.bills();
    source.people = books.people();
    source.financialAccounts = books.financialAccounts();
    source.journalEntries = books.journalEntries();
    // A temporary engine, made just for this lookup. Its result is stored with the copies so that
    // the journal file can be written later without the store.
    source.foreignCurrencies = ReportEngine(books, {}).foreignCurrencyTransactions();
    source.currentTaxRate = books.billRate();
    source.businessName = books.currentBusiness().name;
    source.currencyCode = books.currencyCode();
    source.calendar = books.calendar();
    // Taken from the store's clock rather than the system's, so the time in workspace.csv follows
    // whatever clock the books run on.
    source.exportedAt = books.clock().now();
    return source;
}

std::vector<DataFile> allDataFiles(const DataFileSource& source) {
    return {
        {"transactions.csv", transactionsCsv(source.transactions, source.currencyCode, source.calendar)},
        {"invoices.csv", invoicesCsv(source.invoices, source.currencyCode, source.calendar)},
        {"bills.csv", billsCsv(source)},
        {"bill-payments.csv", billPaymentsCsv(source)},
        {"people.csv", peopleCsv(source)},
        {"accounts.csv", accountsCsv(source)},
        {"journal-ledger.csv",
         journalLedgerCsv(source.journalEntries, source.currencyCode, source.calendar, source.foreignCurrencies)},
        {"workspace.csv", workspaceCsv(source)},
    };
}

}  // namespace vorstel
