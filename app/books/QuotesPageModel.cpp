/*
 * Turns the store's quotes into finished row maps and carries out the menu items chosen on them.
 * Data runs one way: runMenuItem changes the store through QuoteOperations, the store's change
 * calls rebuild through the bridge, and rebuild replaces the rows; the menu code does not touch
 * rows_ itself. menuFor serves both sides, as the source of the texts shown and as the check on
 * what may run.
 */
#include "books/QuotesPageModel.h"

#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "kit/EnumRaw.h"
#include "kit/Log.h"
#include "store/quotes/QuoteOperations.h"

namespace vorstel {

namespace {

constexpr int kDueInDays = 14;

// The result points into the store's own list, so it must not be used after an operation that
// changes the quotes.
const Quote* findQuote(const AccountingStore& store, const QString& id) {
    for (const Quote& quote : store.extras().quotes)
        if (toQString(quote.id.text()) == id) return &quote;
    return nullptr;
}

}  // namespace

QuotesPageModel::QuotesPageModel(QObject* parent) : QObject(parent) {}

QuotesPageModel::QuotesPageModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

void QuotesPageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // The old connection goes first; otherwise a change in the previous store would still rebuild
    // this page.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_)
        storeConnection_ = services_->bridge().onChange(this, {StoreProperty::extras, StoreProperty::currentBusiness},
                                                        [this] { rebuild(); });
    emit servicesChanged();
    rebuild();
}

// These texts are also the commands: runMenuItem compares against the same words, so a text
// changed here must be changed there too, or the item is shown and does nothing.
QStringList QuotesPageModel::menuFor(QuoteStatus status) {
    switch (status) {
        case QuoteStatus::draft:
            return {"Mark as sent", "Mark as accepted", "Mark as declined", "Convert to invoice", "Delete"};
        case QuoteStatus::sent: return {"Mark as accepted", "Mark as declined", "Convert to invoice", "Delete"};
        case QuoteStatus::accepted: return {"Convert to invoice", "Delete"};
        case QuoteStatus::declined: return {"Delete"};
        case QuoteStatus::converted: return {};
    }
    return {};
}

QString QuotesPageModel::badgeText(const Quote& quote, Date now, const Calendar& calendar) {
    // Expiry is tested before the status, so an expired quote marked as sent reads "Expired" and
    // not "Sent".
    if (quote.isExpired(now, calendar)) return QStringLiteral("Expired");
    QString raw = toQString(rawValue(quote.status));
    if (!raw.isEmpty()) raw[0] = raw[0].toUpper();
    return raw;
}

QString QuotesPageModel::badgeColor(const Quote& quote, Date now, const Calendar& calendar) {
    if (quote.status == QuoteStatus::accepted || quote.status == QuoteStatus::converted) return QStringLiteral("green");
    if (quote.isExpired(now, calendar) || quote.status == QuoteStatus::declined) return QStringLiteral("orange");
    return QStringLiteral("grey");
}

void QuotesPageModel::rebuild() {
    std::vector<QVariantMap> rows;
    if (services_) {
        // One `now` serves the whole pass, so all badges are judged at the same moment.
        const Date now = services_->clock().now();
        const Calendar& calendar = services_->calendar();
        const DateFormatter days = BooksFormat::dayFormatter(calendar, services_->localeId());
        for (const Quote& quote : services_->store().extras().quotes) {
            rows.push_back(
                {{"quoteId", toQString(quote.id.text())},
                 {"number", toQString(quote.number)},
                 {"clientName", toQString(quote.clientName)},
                 {"validTo", QStringLiteral("Valid to ") + QString::fromStdString(days.format(quote.validUntil))},
                 {"status", badgeText(quote, now, calendar)},
                 {"statusColor", badgeColor(quote, now, calendar)},
                 {"total", BooksFormat::money(quote.total, *services_)},
                 {"menu", menuFor(quote.status)}});
        }
    }
    QString widest;
    // This must come before setRows, which is handed the rows by std::move. Length is counted in
    // characters: "$1,234.50" with 9 beats "$99.99" with 6.
    for (const QVariantMap& row : rows)
        if (const QString total = row.value(QStringLiteral("total")).toString(); total.size() > widest.size())
            widest = total;
    rows_.setRows(std::move(rows));
    if (widest != widestTotal_) {
        widestTotal_ = widest;
        emit widestTotalChanged();
    }
}

void QuotesPageModel::runMenuItem(const QString& quoteId, const QString& item) {
    if (!services_) return;
    AccountingStore& store = services_->store();
    const Quote* found = findQuote(store, quoteId);
    // The item is checked against the status in the store now, not the one the menu was opened
    // with. If the quote became accepted meanwhile, "Mark as sent" from the old draft menu is
    // ignored.
    if (!found || !menuFor(found->status).contains(item)) return;
    // A copy, because the operations below may change the list that `found` points into, and
    // convert still needs the number for its log line afterwards.
    const Quote quote = *found;
    if (item == QLatin1String("Mark as sent")) QuoteOperations(store).setQuoteStatus(quote.id, QuoteStatus::sent);
    else if (item == QLatin1String("Mark as accepted"))
        QuoteOperations(store).setQuoteStatus(quote.id, QuoteStatus::accepted);
    else if (item == QLatin1String("Mark as declined"))
        QuoteOperations(store).setQuoteStatus(quote.id, QuoteStatus::declined);
    else if (item == QLatin1String("Convert to invoice")) convert(quote);
    else if (item == QLatin1String("Delete")) QuoteOperations(store).deleteQuote(quote.id);
}

// Needs services_ to be set, which runMenuItem has tested.
void QuotesPageModel::convert(const Quote& quote) {
    AccountingStore& store = services_->store();
    if (QuoteOperations(store).convertQuote(quote.id, services_->clock().now(), kDueInDays)) return;
    // The read-only reason is asked first because the closed period is not tested here: it is the
    // explanation left over once the books prove writable.
    if (const std::optional<std::string> reason = store.readOnlyReason()) {
        setNote(QString::fromStdString(*reason));
    } else {
        setNote(QStringLiteral("The invoice date is in a closed period."));
    }
    log::info("Quotes", "quote {} not converted", quote.number);
}

void QuotesPageModel::setNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    emit noteChanged();
}

}  // namespace vorstel

#include "moc_QuotesPageModel.cpp"
