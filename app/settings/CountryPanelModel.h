#pragma once
// CountryPanelModel: the "Country & currency" panel: the four countries (name and detail line), the
// one that is stored in `vorstel_selected_country` ("Australia" while never written), and, for
// Australia only, "Registered for GST" (`vorstel_gst_registered`, true while never written; its value
// is kept while another country is chosen).
//
// Choosing the stored country does nothing. Choosing another switches at once on books without
// transactions, invoices or bills; otherwise it asks first ("Switch to <name>?"), and only "Switch
// country" switches. Switching stores the name in the setting and in the business's country, in
// one store change; no amount is converted (the currency follows the setting). A stored country
// that is none of the four checks no row, and any row then is a change.
//
// The book's own tax rate ("Sales tax rate", "GST rate", "VAT rate") is typed as a percentage
// ("8.25" or "8.25%"), from 0 to 100; an empty field goes back to the country's standard rate. The
// United States has no standard rate, so until one is typed its invoices charge no sales tax and
// the note under the field says so. A rate that does not read is refused with the reason and
// nothing changes.
//
// Thread-safety: GUI thread only.

#include "engines/CountryTaxSystem.h"
#include "settings/SettingsPanelModel.h"
#include "store/AccountingStore.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class CountryPanelModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    // Each {name, detail, selected}.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QString country READ country NOTIFY changed)
    Q_PROPERTY(bool showsGst READ showsGst NOTIFY changed)
    Q_PROPERTY(QString registrationTitle READ registrationTitle NOTIFY changed)
    Q_PROPERTY(bool gstRegistered READ gstRegistered WRITE setGstRegistered NOTIFY changed)
    // The country waiting for "Switch country"; empty while nothing is asked.
    Q_PROPERTY(QString pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY pendingChanged)
    // What the switch does to the records already kept: nothing is converted; entries keep the
    // currency they were recorded in, and where that is no longer the book's, totals leave them out.
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY pendingChanged)
    Q_PROPERTY(QString taxRateTitle READ taxRateTitle NOTIFY changed)
    // The book's own rate as a percentage ("8.25"); empty while the standard rate applies.
    Q_PROPERTY(QString taxRateText READ taxRateText NOTIFY changed)
    Q_PROPERTY(QString taxRatePlaceholder READ taxRatePlaceholder NOTIFY changed)
    Q_PROPERTY(QString taxRateNote READ taxRateNote NOTIFY changed)
    // Why the typed rate was refused; empty once a rate is taken.
    Q_PROPERTY(QString taxRateError READ taxRateError NOTIFY taxRateErrorChanged)
public:
    static constexpr std::string_view kGstRegisteredKey = AccountingStore::kGstRegisteredKey;

    explicit CountryPanelModel(QObject* parent = nullptr);
    explicit CountryPanelModel(ScreenServices& services, QObject* parent = nullptr);

    QVariantList options() const;
    QString country() const;
    // The registration switch, for the countries whose tax is charged only once registered: a
    // trader under the threshold charges no GST or VAT. The United States' sales tax has none.
    bool showsGst() const;
    // "Registered for GST" in Australia, "Registered for VAT" in the United Kingdom and Nepal.
    QString registrationTitle() const;
    bool gstRegistered() const;
    void setGstRegistered(bool registered);
    QString pending() const { return pending_; }
    QString confirmTitle() const;
    QString confirmMessage() const;

    QString taxRateTitle() const;
    QString taxRateText() const;
    QString taxRatePlaceholder() const;
    QString taxRateNote() const;
    QString taxRateError() const { return taxRateError_; }
    // Stores the typed rate (empty: the standard rate again); false, with the reason in
    // `taxRateError`, when it is refused.
    Q_INVOKABLE bool commitTaxRate(const QString& typed);

    Q_INVOKABLE void choose(const QString& name);
    // "Switch country" switches to the pending country; "Cancel" (or Escape) only closes the question.
    Q_INVOKABLE void confirmSwitch();
    Q_INVOKABLE void dismiss();

    // Stores the country in the setting and in the business's country, in one store change (which
    // saves), whatever was stored before. The other screens that pick a country switch through it.
    static void switchCountry(ScreenServices& services, const QString& name);

signals:
    void pendingChanged();
    void taxRateErrorChanged();

private:
    void setPending(const QString& name);
    void setTaxRateError(const QString& reason);
    CountryTaxSystem taxSystem() const;

    QString pending_;
    QString taxRateError_;
};

}  // namespace vorstel
