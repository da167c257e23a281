/*
 * Holds what the stock sheets share: the typed texts by field name, the link to the services and
 * the parsing of figures. An edit goes through setField() to edited(), which drops the last error
 * and emits formChanged so that bound values are read again. Subclasses supply the starting state
 * in reset() and name the store properties they follow in followed().
 */
#include "stock/StockSheetModel.h"

#include "kit/NumberText.h"
#include "schedule/ScheduleEntryForm.h"

namespace vorstel {

StockSheetModel::Reading StockSheetModel::read(const QString& text, Figure figure, double fallback) {
    // Only a completely empty text takes the fallback, which is returned without a range check.
    if (text.isEmpty()) return {fallback, {}};
    const std::optional<double> value = numbertext::readWholeDouble(text.toStdString());
    if (!value) return {std::nullopt, QStringLiteral("Enter a number like 12.50")};
    const double v = *value;
    QString problem;
    switch (figure) {
        case Figure::price:
            if (v < 0 || v > kHighestPrice) problem = QStringLiteral("Prices are from 0 to 10,000,000");
            break;
        case Figure::cost:
            if (v < 0) problem = QStringLiteral("Cost can't be below 0");
            else if (v > kHighestPrice) problem = QStringLiteral("Prices are from 0 to 10,000,000");
            break;
        case Figure::quantity:
            if (v < 0) problem = QStringLiteral("A count can't be below 0");
            break;
        case Figure::orderQuantity:
            // Written as a negation so that NaN, which fails every comparison, is refused along
            // with 0 and negatives.
            if (!(v > 0)) problem = QStringLiteral("Order at least 1 unit");
            break;
    }
    // A result has either a value or a sentence, never both, so callers can test the value alone.
    if (!problem.isEmpty()) return {std::nullopt, problem};
    return {v, {}};
}

void StockSheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    saving_ = false;
    error_.clear();
    QObject::disconnect(watch_);
    if (services_) {
        watch_ = connect(&services_->bridge(), &StoreBridge::changed, this, [this] {
            // Returns at the first match, so one store change calls booksChanged() at most once,
            // even if several followed properties changed.
            for (StoreProperty property : followed())
                if (services_->bridge().didChange(property)) return booksChanged();
        });
    }
    // Runs after services_ is set, because overrides read the store, and before the signals, so
    // that listeners find the new state.
    reset();
    emit servicesChanged();
    emit formChanged();
}

QString StockSheetModel::sign() const {
    return services_ ? QString::fromStdString(services_->store().moneySign()) : QStringLiteral("$");
}

void StockSheetModel::setField(const QString& name, const QString& text) {
    // Names that reset() did not put in are ignored, so a misspelt field is never added.
    if (!fields_.contains(name) || fields_.value(name).toString() == text) return;
    fields_.insert(name, text);
    edited();
}

void StockSheetModel::edited() {
    error_.clear();
    emit formChanged();
}

// Emits nothing, unlike edited(); bound values are not told of the change from here.
void StockSheetModel::clearSaving() {
    saving_ = false;
    error_.clear();
}

// Needs services to be set, since the store is read unchecked.
QString StockSheetModel::refusal(StoreRefusal refused) const {
    return ScheduleEntryForm::refusalSentence(refused, services_->store());
}

}  // namespace vorstel

#include "moc_StockSheetModel.cpp"
