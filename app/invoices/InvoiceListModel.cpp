/*
 * Builds the list's rows and tile texts from the store and keeps track of which sheets are open.
 * refresh is the one place that builds them; it runs when the services, the store's invoices or
 * the chip change and on reset, and it ends with listChanged. The flags previewing_, paying_ and
 * creating_ say what is open, and sheetsChanged announces them. The sheets' own models report back
 * through the connections made in the constructor. A payment sheet exists only over a preview, so
 * paying_ is never left true once previewing_ is false.
 */
#include "invoices/InvoiceListModel.h"

#include "accounts/HapticsService.h"
#include "controls/QtText.h"
#include "figures/PeriodFigures.h"
#include "invoices/InvoiceTexts.h"
#include "kit/MoneyText.h"
#include "store/contacts/ContactActivity.h"
#include "store/invoices/InvoiceOperations.h"

#include <algorithm>
#include <array>

namespace vorstel {

namespace {

// The order must match InvoiceListFilter, because setChip casts the index straight to the enum:
// index 2 is both "Late" and InvoiceListFilter::late.
constexpr std::array<const char*, 5> kChipTitles{"All", "Owed", "Late", "Paid", "Draft"};

QString days(int n) { return QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days")); }

// A stored overdue status counts whatever the due date says. Otherwise the exact moment decides,
// while the row's due text counts calendar days: an invoice due at 09:00 today is late at 15:00
// and still reads "Due today".
bool lateAt(const Invoice& invoice, Date now) {
    if (invoice.status == InvoiceStatus::overdue) return true;
    const bool settled = invoice.status == InvoiceStatus::paid || invoice.status == InvoiceStatus::voided ||
                         invoice.status == InvoiceStatus::draft;
    return !settled && invoice.dueDate < now;
}

}  // namespace

InvoiceListModel::InvoiceListModel(QObject* parent)
    : QObject(parent),
      rows_({"invoiceId", "client", "numberLine", "late", "total", "pill", "tone", "progress", "canMarkPaid"}) {
    // An edit or a completed send ends the preview in the same way as closing it by hand.
    connect(&preview_, &InvoicePreviewModel::edited, this, &InvoiceListModel::closePreview);
    connect(&preview_, &InvoicePreviewModel::completed, this, &InvoiceListModel::closePreview);
    // closePreview signals only when a preview was open, so the emit after it makes sure the
    // cleared paying_ is announced in either case.
    connect(&payment_, &InvoicePaymentSheetModel::saved, this, [this] {
        paying_ = false;
        closePreview();
        emit sheetsChanged();
    });
    connect(&form_, &NewInvoiceFormModel::completed, this, &InvoiceListModel::closeForm);
}

InvoiceListModel::InvoiceListModel(ScreenServices& services, QObject* parent) : InvoiceListModel(parent) {
    setServices(&services);
}

void InvoiceListModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // Disconnecting an empty connection does nothing, so the first call needs no check. On later
    // calls it stops the former services from refreshing this list.
    QObject::disconnect(bridgeConnection_);
    services_ = services;
    if (services_)
        bridgeConnection_ = services_->bridge().onChange(this, {StoreProperty::invoices}, [this] { refresh(); });
    emit servicesChanged();
    refresh();
}

bool InvoiceListModel::admits(InvoiceListFilter filter, const Invoice& invoice, Date now) {
    switch (filter) {
        case InvoiceListFilter::all: return true;
        // Owed goes by status alone, so a sent invoice past its due date appears under both Owed
        // and Late.
        case InvoiceListFilter::owed:
            return invoice.status == InvoiceStatus::sent || invoice.status == InvoiceStatus::partiallyPaid ||
                   invoice.status == InvoiceStatus::overdue;
        case InvoiceListFilter::late: return lateAt(invoice, now);
        case InvoiceListFilter::paid: return invoice.status == InvoiceStatus::paid;
        case InvoiceListFilter::draft: return invoice.status == InvoiceStatus::draft;
    }
    // Reached only by a value outside the enum, which admits nothing.
    return false;
}

InvoiceListRow InvoiceListModel::rowOf(const Invoice& invoice, Date now, const Calendar& calendar) {
    InvoiceListRow row;
    row.late = lateAt(invoice, now);
    const InvoiceStatus status = invoice.status;
    if (status == InvoiceStatus::draft || status == InvoiceStatus::paid || status == InvoiceStatus::voided) {
        row.dueText = invoice.item.empty() ? QStringLiteral("Services") : toQString(invoice.item);
    } else {
        // The sign gives the direction: with now on 10 March, a due date of 7 March gives -3 and
        // "3 days late", and 11 March gives 1 and "Due in 1 day".
        const int d = calendar.wholeDaysBetween(now, invoice.dueDate);
        row.dueText = d < 0   ? days(-d) + QStringLiteral(" late")
                      : d > 0 ? QStringLiteral("Due in ") + days(d)
                              : QStringLiteral("Due today");
    }
    // Late is tested first and so hides "Sent" and "Part paid". The bar below does not depend on
    // the pill: a part-paid invoice past its due date shows "Late" and still has its progress.
    if (row.late) {
        row.pill = QStringLiteral("Late");
        row.tone = QStringLiteral("warning");
    } else if (status == InvoiceStatus::draft) {
        row.pill = QStringLiteral("Draft");
        row.tone = QStringLiteral("secondary");
    } else if (status == InvoiceStatus::paid) {
        row.pill = QStringLiteral("Paid \u2713");
        row.tone = QStringLiteral("primary");
    } else if (status == InvoiceStatus::partiallyPaid) {
        row.pill = QStringLiteral("Part paid");
        row.tone = QStringLiteral("primary");
    } else if (status == InvoiceStatus::voided) {
        row.pill = QStringLiteral("Cancelled");
        row.tone = QStringLiteral("tertiary");
    } else {
        row.pill = QStringLiteral("Sent");
        row.tone = QStringLiteral("primary");
    }
    // The check on the total prevents a division by zero, and the cap holds an overpaid invoice at
    // a full bar: 50 paid of 200 gives 0.25, 250 of 200 gives 1.
    if (status == InvoiceStatus::partiallyPaid && invoice.total > 0)
        row.progress = std::min(1.0, invoice.paidAmount / invoice.total);
    row.canMarkPaid = status != InvoiceStatus::paid && status != InvoiceStatus::voided;
    return row;
}

QStringList InvoiceListModel::chips() const {
    QStringList titles;
    for (const char* title : kChipTitles) titles << QString::fromLatin1(title);
    return titles;
}

void InvoiceListModel::setChip(int index) {
    // An index outside the chips is dropped before the cast. A tap on the chip already chosen
    // still gives the haptic, but rebuilds nothing.
    if (index < 0 || index >= static_cast<int>(kChipTitles.size())) return;
    if (services_) HapticsService(services_->settings()).selection();
    if (static_cast<int>(filter_) == index) return;
    filter_ = static_cast<InvoiceListFilter>(index);
    refresh();
}

QString InvoiceListModel::emptyText() const {
    // Reads the rows as last set, so refresh must call setRows before it emits listChanged. All
    // admits every invoice, so no rows there means that the store has none.
    if (rows_.count() > 0) return {};
    return filter_ == InvoiceListFilter::all ? QStringLiteral("No invoices yet. Tap New invoice to send your first.")
                                             : QStringLiteral("Nothing here.");
}

void InvoiceListModel::refresh() {
    std::vector<QVariantMap> rows;
    if (services_) {
        const AccountingStore& store = services_->store();
        // Taken once, so that the filter and the row texts judge each invoice at the same moment.
        const Date now = services_->clock().now();
        const std::string& locale = services_->localeId();
        // The tiles cover the whole books, whichever chip is chosen.
        const PeriodFigures figures(store);
        const double late = figures.totalOverdue();
        owedText_ = toQString(moneytext::grouped(figures.totalMoneyOwed(), locale, "$", 0));
        lateText_ = toQString(moneytext::grouped(late, locale, "$", 0));
        // Tests the amount itself and not the text in whole units, so 0.40 late is enough for the
        // warning.
        lateWarning_ = late > 0;

        // These pointers refer to the store's own invoices, so the store must not change before
        // the rows are built. The stable sort matters for equal issue dates, which std::sort could
        // reorder.
        std::vector<const Invoice*> sorted;
        for (const Invoice& inv : store.invoices()) sorted.push_back(&inv);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Invoice* a, const Invoice* b) { return a->issueDate > b->issueDate; });
        for (const Invoice* inv : sorted) {
            if (!admits(filter_, *inv, now)) continue;
            const InvoiceListRow row = rowOf(*inv, now, services_->calendar());
            rows.push_back({{"invoiceId", QString::fromStdString(inv->id.text())},
                            {"client", toQString(inv->clientName)},
                            {"numberLine",
                             QStringLiteral("#") + toQString(inv->number) + QStringLiteral(" \u00B7 ") + row.dueText},
                            {"late", row.late},
                            {"total", toQString(moneytext::grouped(inv->total, locale, "$", 0))},
                            {"pill", row.pill},
                            {"tone", row.tone},
                            {"progress", row.progress.value_or(-1)},
                            {"canMarkPaid", row.canMarkPaid}});
        }
    }
    rows_.setRows(std::move(rows));
    emit listChanged();
}

void InvoiceListModel::reset() {
    closePreview();
    closeForm();
    filter_ = InvoiceListFilter::all;
    // Needed even if the chip was already All: time passing triggers no refresh, so this brings
    // late marks and due texts up to date.
    refresh();
}

void InvoiceListModel::markPaid(const QString& invoiceId) {
    if (!services_) return;
    const Invoice* invoice = InvoiceTexts::findInvoice(services_->store().invoices(), invoiceId);
    // Checks the stored status again, because the row that was tapped may be older than the books.
    // The rows are not touched here; they follow through the bridge's callback.
    if (!invoice || invoice->status == InvoiceStatus::paid || invoice->status == InvoiceStatus::voided) return;
    HapticsService(services_->settings()).tap(HapticType::light);
    static_cast<void>(InvoiceOperations(services_->store()).markInvoicePaid(*invoice));
}

void InvoiceListModel::openPreview(const QString& invoiceId) {
    if (!services_) return;
    const Invoice* invoice = InvoiceTexts::findInvoice(services_->store().invoices(), invoiceId);
    if (!invoice) return;
    // The contact is found by the client's name. The preview is filled before previewing_ is
    // announced, so a view that opens on the signal finds it ready.
    preview_.showStored(services_, *invoice, ContactActivity(services_->store()).findPerson(invoice->clientName));
    previewing_ = true;
    emit sheetsChanged();
}

void InvoiceListModel::closePreview() {
    // Cleared before the early return, so that no path through here leaves a payment sheet marked
    // as open.
    paying_ = false;
    if (!previewing_) return;
    preview_.hide();
    previewing_ = false;
    emit sheetsChanged();
}

bool InvoiceListModel::canRecordPayment() const {
    const auto& invoice = preview_.invoice();
    // previewing_ is part of the test so that an invoice still held by preview_ does not count
    // once the preview is closed. recordPayment relies on the check for a present invoice before
    // it dereferences it.
    return previewing_ && invoice && invoice->status != InvoiceStatus::paid && invoice->status != InvoiceStatus::voided;
}

void InvoiceListModel::recordPayment() {
    if (!canRecordPayment()) return;
    payment_.open(services_, *preview_.invoice());
    paying_ = true;
    emit sheetsChanged();
}

void InvoiceListModel::cancelPayment() {
    if (!paying_) return;
    paying_ = false;
    emit sheetsChanged();
}

void InvoiceListModel::newInvoice() {
    if (!services_) return;
    HapticsService(services_->settings()).tap(HapticType::light);
    // The form is prepared before creating_ is announced, so the view never opens on the previous
    // state.
    form_.open(services_);
    creating_ = true;
    emit sheetsChanged();
}

void InvoiceListModel::closeForm() {
    // Called by the form's completion, by reset and from the view; the guard keeps a call with no
    // form open from sending a signal.
    if (!creating_) return;
    creating_ = false;
    emit sheetsChanged();
}

}  // namespace vorstel

#include "moc_InvoiceListModel.cpp"
