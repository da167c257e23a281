#pragma once
// StockSheetModel: what the four stock sheets share: the services they reach the books through,
// the store's reason when it refused a save, and the reading of the figures typed into them.
//
// A typed figure is read by numbertext::readWholeDouble (the whole text as it stands, a point for
// the decimal mark, never the process locale). An empty field takes the field's default; any other
// text that cannot be used says why under the field, and the sheet cannot be saved while it does:
// - text that is not a number ("1,5", "12abc", "inf", " 12"): "Enter a number like 12.50";
// - a price or cost outside 0…10,000,000: "Prices are from 0 to 10,000,000" (a cost below 0:
//   "Cost can't be below 0" on the purchase order);
// - a quantity below 0: "A count can't be below 0"; an order for 0 or less: "Order at least 1 unit".
//
// `saving` is set when a save starts and stays set once the store took it, so a second press while
// the sheet closes adds nothing; a refusal clears it and keeps every field as typed.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "store/AccountingStore.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class StockSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the stock sheets' models")
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
    // The typed fields and the sentences under them, both maps from a field's name, given to QML
    // untyped so that it reads them by name.
    Q_PROPERTY(QVariant fields READ fieldsForQml NOTIFY formChanged)
    Q_PROPERTY(QVariant problems READ problemsForQml NOTIFY formChanged)
    // The book's money sign, for the fields' titles ("Selling Price ($)").
    Q_PROPERTY(QString sign READ sign NOTIFY servicesChanged)

public:
    // What a typed figure is, for the sentence under a field that cannot be used.
    enum class Figure { price, cost, quantity, orderQuantity };
    struct Reading {
        std::optional<double> value;  // none while the text cannot be used
        QString problem;              // empty when the text can be used
    };
    // `text` read as `figure`; an empty text gives `fallback`.
    static Reading read(const QString& text, Figure figure, double fallback);

    static constexpr double kHighestPrice = 10'000'000;

    explicit StockSheetModel(QObject* parent = nullptr) : QObject(parent) {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    bool canSave() const { return services_ && !saving_ && ready(); }
    bool saving() const { return saving_; }
    QString error() const { return error_; }
    QString sign() const;

    QVariantMap fields() const { return fields_; }
    QString field(const QString& name) const { return fields_.value(name).toString(); }
    // The text typed into the field `name`; a name the sheet does not have changes nothing.
    Q_INVOKABLE void setField(const QString& name, const QString& text);
    virtual QVariantMap problems() const { return {}; }
    QVariant fieldsForQml() const { return fields_; }
    QVariant problemsForQml() const { return problems(); }

signals:
    void servicesChanged();
    void formChanged();
    // The store took the change: the host closes the sheet.
    void saved();

protected:
    // Whether the sheet's own fields allow a save.
    virtual bool ready() const { return false; }
    // The sheet was given services (or other ones): it starts afresh.
    virtual void reset() {}
    // The store properties the sheet follows while it is open, and what it does when one changed
    // (by default it tells QML its rules may read differently).
    virtual std::vector<StoreProperty> followed() const { return {}; }
    virtual void booksChanged() { emit formChanged(); }
    // Runs `change` once when the sheet can be saved: true (and `saved`) when the store took it.
    template <class Change>
    bool runSave(Change&& change) {
        if (!canSave()) return false;
        saving_ = true;
        error_.clear();
        emit formChanged();
        const StoreResult result = change();
        if (!result) {
            saving_ = false;
            error_ = refusal(result.error());
            emit formChanged();
            return false;
        }
        emit saved();
        return true;
    }
    // A field changed: an old refusal no longer speaks for the sheet.
    void edited();
    void clearSaving();

    QVariantMap fields_;

private:
    QString refusal(StoreRefusal refused) const;

    ScreenServices* services_ = nullptr;
    QMetaObject::Connection watch_;
    bool saving_ = false;
    QString error_;
};

}  // namespace vorstel
