#include "settings/CountryPanelModel.h"

#include "engines/TaxEngine.h"
#include "store/settings/SettingsOperations.h"

#include <QVariantMap>

namespace vorstel {

namespace {

struct CountryOption {
    const char* name;
    const char* detail;
};

constexpr CountryOption kCountryOptions[] = {
    {"Australia", "AUD \u00B7 GST 10%"},
    {"United States", "USD \u00B7 Sales tax, state-based"},
    {"United Kingdom", "GBP \u00B7 VAT 20%"},
    {"Nepal", "NPR \u00B7 PAN / VAT 13%"},
};

}  // namespace

CountryPanelModel::CountryPanelModel(QObject* parent)
    : SettingsPanelModel({std::string(AccountingStore::kSelectedCountryKey), std::string(kGstRegisteredKey)}, parent) {}

CountryPanelModel::CountryPanelModel(ScreenServices& services, QObject* parent) : CountryPanelModel(parent) {
    setServices(&services);
}

QVariantList CountryPanelModel::options() const {
    const QString stored = country();
    QVariantList list;
    for (const CountryOption& option : kCountryOptions) {
        const QString name = QString::fromUtf8(option.name);
        list << QVariantMap{{QStringLiteral("name"), name},
                            {QStringLiteral("detail"), QString::fromUtf8(option.detail)},
                            {QStringLiteral("selected"), name == stored}};
    }
    return list;
}

QString CountryPanelModel::country() const { return text(AccountingStore::kSelectedCountryKey, "Australia"); }

bool CountryPanelModel::gstRegistered() const { return flag(kGstRegisteredKey, true); }

bool CountryPanelModel::showsGst() const {
    const QString here = country();
    return here == QStringLiteral("Australia") || here == QStringLiteral("United Kingdom") ||
           here == QStringLiteral("Nepal");
}

QString CountryPanelModel::registrationTitle() const {
    return country() == QStringLiteral("Australia") ? QStringLiteral("Registered for GST")
                                                    : QStringLiteral("Registered for VAT");
}

void CountryPanelModel::setGstRegistered(bool registered) { setFlag(kGstRegisteredKey, registered); }

QString CountryPanelModel::confirmTitle() const {
    return pending_.isEmpty() ? QString() : QStringLiteral("Switch to ") + pending_ + QStringLiteral("?");
}

QString CountryPanelModel::confirmMessage() const {
    const QString kept = QStringLiteral("Your existing amounts are not converted. ");
    const QString backup = QStringLiteral("Export a backup first if unsure.");
    if (pending_.isEmpty() || !services())
        return kept + QStringLiteral("They keep the currency they were recorded in. ") + backup;
    // The four countries offered each have their own currency.
    const AccountingStore& store = services()->store();
    const std::string from = store.currencyCode();
    const std::string to(vorstel::currencyCode(TaxEngine::currentSystem(pending_.toStdString())));
    if (from == to) return kept + QStringLiteral("They use the new tax rules for reports. ") + backup;
    long recorded = 0;
    for (const Transaction& t : store.activeTransactions())
        if (t.currencyCode.str() == from) ++recorded;
    const QString fromText = QString::fromStdString(from), toText = QString::fromStdString(to);
    QString message = kept;
    if (recorded == 1)
        message += QStringLiteral("The 1 entry recorded in %1 keeps that currency and is left out of totals in %2. ")
                       .arg(fromText, toText);
    else if (recorded > 1)
        message += QStringLiteral("The %1 entries recorded in %2 keep that currency and are left out of totals in %3. ")
                       .arg(QString::number(recorded), fromText, toText);
    message += QStringLiteral("Invoices and bills keep their amounts, now in %1, and new entries are recorded in %1. ")
                   .arg(toText);
    return message + backup;
}

void CountryPanelModel::choose(const QString& name) {
    if (!services() || name == country()) return;
    const AccountingStore& store = services()->store();
    if (!store.transactions().empty() || !store.invoices().empty() || !store.bills().empty()) {
        setPending(name);
        return;
    }
    switchCountry(*services(), name);
}

void CountryPanelModel::confirmSwitch() {
    const QString name = pending_;
    setPending({});
    if (!name.isEmpty() && services()) switchCountry(*services(), name);
}

void CountryPanelModel::dismiss() { setPending({}); }

void CountryPanelModel::setPending(const QString& name) {
    if (name == pending_) return;
    pending_ = name;
    emit pendingChanged();
}

void CountryPanelModel::switchCountry(ScreenServices& services, const QString& name) {
    services.settings().setText(AccountingStore::kSelectedCountryKey, name.toStdString());
    AccountingStore& store = services.store();
    Business business = store.currentBusiness();
    business.country = name.toStdString();
    (void)SettingsOperations(store).updateBusiness(business);
}

}  // namespace vorstel

#include "moc_CountryPanelModel.cpp"
