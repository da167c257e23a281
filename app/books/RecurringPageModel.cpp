/*
 * Lists the recurring invoice templates and lets each be paused, resumed or deleted. As on the
 * Quotes page, a menu item only changes the store, and the bridge's callback then runs rebuild,
 * which makes the rows afresh. Resuming does one thing more: dueOccurrences counts the dates that
 * passed meanwhile, and missedSentence turns the count into the notice.
 */
#include "books/RecurringPageModel.h"

#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "kit/EnumRaw.h"
#include "store/quotes/QuoteOperations.h"

namespace vorstel {

RecurringPageModel::RecurringPageModel(QObject* parent) : QObject(parent) {}

RecurringPageModel::RecurringPageModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

void RecurringPageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // Left connected, the previous store would keep triggering rebuilds of a page that now shows
    // another one.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_)
        storeConnection_ = services_->bridge().onChange(this, {StoreProperty::extras, StoreProperty::currentBusiness},
                                                        [this] { rebuild(); });
    emit servicesChanged();
    rebuild();
}

void RecurringPageModel::setNotice(const QString& notice) {
    if (notice == notice_) return;
    notice_ = notice;
    emit noticeChanged();
}

QString RecurringPageModel::everyTitle(RecurringInvoice::Every every) {
    QString raw = toQString(rawValue(every));
    if (!raw.isEmpty()) raw[0] = raw[0].toUpper();
    return raw;
}

// Counts the invoices a run at `now` would raise, without changing anything. Take a template
// stepping by a month from 5 January, with now at 20 March: 5 January, 5 February and 5 March give
// 3. If 5 January is locked the result is 2, because a locked date is passed over but still uses
// up a turn.
int RecurringPageModel::dueOccurrences(const RecurringInvoice& invoiceTemplate, Date now, const AccountingStore& store,
                                       const Calendar& calendar) {
    int due = 0;
    Date next = invoiceTemplate.nextDate;
    // The same walk as a run: at most one run's worth of dates, each one step after the last.
    for (int turn = 0; turn < QuoteOperations::kMostRecurringPerRun && next <= now; ++turn) {
        // The end date itself still counts; only a date after it stops the walk.
        if (invoiceTemplate.endDate && next > *invoiceTemplate.endDate) break;
        if (!store.isLocked(next)) ++due;
        next = invoiceTemplate.step(next, calendar);
    }
    return due;
}

// A count of zero gives an empty text, so resuming a template with nothing due empties an earlier
// notice.
QString RecurringPageModel::missedSentence(int missed) {
    if (missed <= 0) return {};
    if (missed == 1) return QStringLiteral("1 missed invoice will be raised the next time Vorstel opens.");
    return QStringLiteral("%1 missed invoices will be raised the next time Vorstel opens.").arg(missed);
}

void RecurringPageModel::rebuild() {
    std::vector<QVariantMap> rows;
    if (services_) {
        const DateFormatter days = BooksFormat::dayFormatter(services_->calendar(), services_->localeId());
        for (const RecurringInvoice& t : services_->store().extras().recurringInvoices) {
            rows.push_back({{"templateId", toQString(t.id.text())},
                            {"clientName", toQString(t.clientName)},
                            {"item", toQString(t.item)},
                            {"schedule", everyTitle(t.every) + QStringLiteral(" · next ") +
                                             QString::fromStdString(days.format(t.nextDate))},
                            {"paused", !t.isActive},
                            {"total", BooksFormat::money(t.total, *services_)},
                            {"menu", QStringList{t.isActive ? QStringLiteral("Pause") : QStringLiteral("Resume"),
                                                 QStringLiteral("Delete")}}});
        }
    }
    QString widest;
    // Measured before the rows are moved away in setRows, by number of characters.
    for (const QVariantMap& row : rows)
        if (const QString total = row.value(QStringLiteral("total")).toString(); total.size() > widest.size())
            widest = total;
    rows_.setRows(std::move(rows));
    if (widest != widestTotal_) {
        widestTotal_ = widest;
        emit widestTotalChanged();
    }
}

void RecurringPageModel::runMenuItem(const QString& templateId, const QString& item) {
    if (!services_) return;
    AccountingStore& store = services_->store();
    // Holds its own copy of the template, so it stays valid while the store's list changes.
    std::optional<RecurringInvoice> found;
    for (const RecurringInvoice& t : store.extras().recurringInvoices)
        if (toQString(t.id.text()) == templateId) found = t;
    if (!found) return;
    if (item == QLatin1String("Delete")) {
        QuoteOperations(store).deleteRecurringInvoice(found->id);
        return;
    }
    const bool resuming = item == QLatin1String("Resume");
    // Drops whatever would not change the state. "Resume" on an active template gives true ==
    // true, "Pause" on a paused one false == false, and an unknown text on an active template
    // falls to the second test.
    if (resuming == found->isActive || (!resuming && item != QLatin1String("Pause"))) return;
    RecurringInvoice flipped = *found;
    flipped.isActive = resuming;
    QuoteOperations(store).saveRecurringInvoice(flipped);
    // Counted only when the books are writable, since read-only books would make the promise of
    // coming invoices untrue. Pausing does not touch the notice.
    if (resuming && !store.readOnlyReason())
        setNotice(missedSentence(dueOccurrences(flipped, services_->clock().now(), store, services_->calendar())));
}

}  // namespace vorstel

#include "moc_RecurringPageModel.cpp"
