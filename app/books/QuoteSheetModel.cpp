/*
 * Builds and files a draft quote on top of the fields and checks of CustomerSheetModel: start
 * proposes the last valid day, setValidUntil changes it, and save assembles the quote and emits
 * saved only after finding it in the store.
 */
#include "books/QuoteSheetModel.h"

#include "controls/QtDate.h"
#include "store/quotes/QuoteOperations.h"

namespace vorstel {

QuoteSheetModel::QuoteSheetModel(ScreenServices& services, QObject* parent) : CustomerSheetModel(parent) {
    setServices(&services);
}

void QuoteSheetModel::start() {
    validUntil_ = services()->calendar().addingDays(services()->clock().now(), kValidDays);
}

QDateTime QuoteSheetModel::validUntil() const { return toDateTime(validUntil_); }

void QuoteSheetModel::setValidUntil(const QDateTime& date) {
    // Compared after conversion, in the stored type, so setting the same moment again emits
    // nothing.
    if (!date.isValid() || toDate(date) == validUntil_) return;
    validUntil_ = toDate(date);
    emit fieldsChanged();
}

bool QuoteSheetModel::save() {
    if (!services() || !canSave()) return false;
    AccountingStore& store = services()->store();
    Quote quote;
    quote.id = Uuid::random();
    quote.number = QuoteOperations(store).nextQuoteNumber();
    quote.clientName = customerName();
    quote.clientPersonId = contactFor(quote.clientName);
    quote.item = itemOrServices();
    quote.total = typedTotal();
    quote.isTaxIncluded = true;
    quote.taxRate = store.billRate();
    quote.issueDate = services()->clock().now();
    quote.validUntil = validUntil_;
    quote.status = QuoteStatus::draft;
    QuoteOperations(store).saveQuote(quote);
    // The outcome is read back by the id given above, so a refused quote returns false and emits
    // no signal.
    if (!kept(store.extras().quotes, quote.id)) return false;
    emit saved();
    return true;
}

}  // namespace vorstel

#include "moc_QuoteSheetModel.cpp"
