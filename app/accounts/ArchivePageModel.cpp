/*
 * Shows one kind of archived record at a time and brings records back. kind_ steers both
 * directions: refresh picks the store list to read and the filter for it, and restore picks the
 * operation that receives the id. New services, another kind or the bridge's changed signal lead
 * to refresh, which rebuilds the rows from nothing. restore does not edit the rows itself, so the
 * list depends on that signal to drop a restored record.
 */
#include "accounts/ArchivePageModel.h"

#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "shell/MoneyText.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"

#include <algorithm>

namespace vorstel {

namespace {

constexpr std::string_view kDot = " \u00B7 ";

}  // namespace

ArchivePageModel::ArchivePageModel(QObject* parent) : QObject(parent) {}

ArchivePageModel::ArchivePageModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

void ArchivePageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // Disconnecting needs the old pointer, so it comes before the assignment; otherwise the former
    // bridge would still call refresh here.
    if (services_) disconnect(&services_->bridge(), nullptr, this, nullptr);
    services_ = services;
    if (services_) connect(&services_->bridge(), &StoreBridge::changed, this, &ArchivePageModel::refresh);
    emit servicesChanged();
    refresh();
}

QStringList ArchivePageModel::kinds() const {
    QStringList texts;
    for (const auto& c : allCases<ArchiveKind>()) texts << toQString(c.raw);
    return texts;
}

QString ArchivePageModel::kindText() const { return toQString(rawValue(kind_)); }

void ArchivePageModel::setKindText(const QString& kind) {
    // The text must equal a raw text of ArchiveKind, the same ones kinds() hands out: "Voided
    // entries" selects voided, while an unknown text gives no value and leaves the list as it is.
    const auto chosen = enumFromRaw<ArchiveKind>(kind.toStdString());
    if (!chosen || *chosen == kind_) return;
    kind_ = *chosen;
    emit kindChanged();
    refresh();
}

QString ArchivePageModel::emptyText() const { return toQString(kEmpty); }

QString ArchivePageModel::invoiceState(InvoiceStatus status) {
    switch (status) {
        case InvoiceStatus::draft: return QStringLiteral("Draft");
        case InvoiceStatus::voided: return QStringLiteral("Cancelled");
        // Covers each status other than draft and voided, so a status added later also reads
        // "Paid" until it gets its own case.
        default: return QStringLiteral("Paid");
    }
}

void ArchivePageModel::refresh() {
    std::vector<QVariantMap> rows;
    if (!services_) {
        // Without services there is no store to read, and rows of the former one must not stay on
        // screen.
        rows_.setRows({});
        return;
    }
    const AccountingStore& store = services_->store();
    const std::string& locale = services_->localeId();
    const std::string sign = store.moneySign();
    const DateFormatter days = BooksFormat::dayFormatter(services_->calendar(), locale);
    const auto day = [&](Date date) { return toQString(days.format(date)); };
    const auto money = [&](double amount) { return briefMoneyText(amount, locale, sign); };
    const QString restore = toQString(kRestore);
    const QString dot = toQString(kDot);
    // Gives the kinds one row shape. The keys must match the role names that rows_ is made with in
    // the class, so a renamed key has to change in both places.
    const auto row = [](const Uuid& id, QString title, QString subtitle, QString amount, QString action) {
        return QVariantMap{{"recordId", toQString(id.text())},
                           {"title", title},
                           {"subtitle", subtitle},
                           {"amount", amount},
                           {"action", action}};
    };
    switch (kind_) {
        case ArchiveKind::invoices:
            for (const Invoice& invoice : store.invoices())
                if (invoice.archived)
                    rows.push_back(row(invoice.id, toQString(invoice.number) + dot + toQString(invoice.clientName),
                                       day(invoice.issueDate) + dot + invoiceState(invoice.status),
                                       money(invoice.total), restore));
            break;
        case ArchiveKind::bills: {
            // The bill total depends on the store's rate and comes in whole cents, so it is
            // divided by 100 for the money text: 4550 cents become 45.5. The rate is read once for
            // the whole list.
            const double rate = store.billRate();
            for (const Bill& bill : store.bills())
                if (bill.archived)
                    rows.push_back(row(bill.id, toQString(bill.number) + dot + toQString(bill.supplier),
                                       day(bill.issueDate), money(double(bill.totalCents(rate)) / 100.0), restore));
            break;
        }
        case ArchiveKind::customers:
            for (const Person& person : store.people())
                if (person.archivedAt)
                    rows.push_back(row(person.id, toQString(person.displayName),
                                       QStringLiteral("Archived ") + day(*person.archivedAt), QString(), restore));
            break;
        case ArchiveKind::accounts:
            for (const FinancialAccount& account : store.financialAccounts())
                if (account.archivedAt)
                    rows.push_back(row(account.id, toQString(account.name), toQString(account.institutionName),
                                       money(account.balance), restore));
            break;
        case ArchiveKind::voided: {
            // Pointers keep the sort from moving whole transactions. They must stay valid until
            // the rows are built, so nothing in this case may change the store.
            std::vector<const Transaction*> voided;
            for (const Transaction& t : store.transactions())
                if (t.isDeleted) voided.push_back(&t);
            // The swapped operands put later dates first using just "<". Equal dates compare false
            // both ways, and the stable sort then keeps their store order: days 3, 5a, 5b come out
            // as 5a, 5b, 3.
            std::stable_sort(voided.begin(), voided.end(),
                             [](const Transaction* a, const Transaction* b) { return b->date < a->date; });
            // The empty action marks these rows as not restorable, in line with restore, which
            // does nothing for this kind.
            for (const Transaction* t : voided)
                rows.push_back(row(t->id, toQString(t->title),
                                   day(t->date) + QStringLiteral(" \u00B7 reversed in the ledger"), money(t->amount),
                                   QString()));
            break;
        }
    }
    rows_.setRows(std::move(rows));
}

// The id is looked for among records of the shown kind alone, so recordId must come from the list
// now on screen. Text that is not a valid id ends the call before the store is touched.
void ArchivePageModel::restore(const QString& recordId) {
    if (!services_) return;
    const auto id = Uuid::parse(recordId.toStdString());
    if (!id) return;
    AccountingStore& store = services_->store();
    switch (kind_) {
        case ArchiveKind::invoices: (void)InvoiceOperations(store).setInvoiceArchived(false, *id); break;
        case ArchiveKind::bills: BillOperations(store).unarchiveBill(*id); break;
        case ArchiveKind::customers: (void)ContactOperations(store).setArchived(false, *id); break;
        case ArchiveKind::accounts:
            for (const FinancialAccount& account : store.financialAccounts()) {
                if (account.id != *id) continue;
                // The update takes a whole account, so a copy is made and just its archive stamp
                // is cleared; the other fields go back as they were.
                FinancialAccount restored = account;
                restored.archivedAt.reset();
                (void)BankingOperations(store).updateFinancialAccount(restored);
                // Ends the search loop, not the switch, before the loop could step through a list
                // the update may have changed.
                break;
            }
            break;
        case ArchiveKind::voided: break;
    }
}

}  // namespace vorstel

#include "moc_ArchivePageModel.cpp"
