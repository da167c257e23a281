/*
 * Lets the user pick the country of the books and type a tax rate of their own, and words the
 * labels, notes and warnings that go with both. The texts are worked out from the settings and the
 * store on each read; the only state kept here is the country awaiting confirmation and the reason
 * a rate was refused. choose() either switches at once or parks the name in pending_, which
 * confirmSwitch() or dismiss() then empties. commitTaxRate() is a separate path that writes the
 * rate to the store.
 */
#include "settings/CountryPanelModel.h"

#include "engines/TaxEngine.h"
#include "kit/NumberText.h"
#include "store/settings/SettingsOperations.h"

#include <QVariantMap>

namespace vorstel {

namespace {

struct CountryOption {
    const char* name;
    const char* detail;
};

// The names are stored as the setting and compared literally in showsGst() and
// registrationTitle(), so a change of spelling has to be made in all three places. The details are
// display text only; the rates used below come from the tax system.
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
    // Any country but Australia gets the VAT wording, so the title fits only where showsGst() is
    // true.
    return country() == QStringLiteral("Australia") ? QStringLiteral("Registered for GST")
                                                    : QStringLiteral("Registered for VAT");
}

void CountryPanelModel::setGstRegistered(bool registered) { setFlag(kGstRegisteredKey, registered); }

CountryTaxSystem CountryPanelModel::taxSystem() const { return TaxEngine::currentSystem(country().toStdString()); }

QString CountryPanelModel::taxRateTitle() const {
    // A string_view need not end in a null, which is why its size is passed along when it becomes
    // a QString.
    const std::string_view name = taxName(taxSystem());
    // "Sales Tax" is a name; in a label only its first word is capitalised.
    return name == "Sales Tax" ? QStringLiteral("Sales tax rate")
                               : QString::fromUtf8(name.data(), qsizetype(name.size())) + QStringLiteral(" rate");
}

QString CountryPanelModel::taxRateText() const {
    if (!services()) return {};
    const auto& custom = services()->store().currentBusiness().customTaxRate;
    // Written as a negated comparison so that a NaN gives empty text as well, which a plain <= 0
    // would let through.
    if (!custom || !(*custom > 0)) return {};
    // Typed back as the field reads it: plain digits and a point.
    return QString::fromStdString(TaxEngine::ratePercent(*custom, "en_US"));
}

QString CountryPanelModel::taxRatePlaceholder() const {
    const double standard = defaultTaxRate(taxSystem());
    // A standard rate of 0.1 reads "10%, the standard rate". The user's locale can be used here
    // because, unlike taxRateText(), this text is never typed back.
    if (standard > 0)
        return QString::fromStdString(TaxEngine::ratePercent(standard, services() ? services()->localeId() : "en_US")) +
               QStringLiteral("%, the standard rate");
    return QStringLiteral("Your state and local rate, such as 8.25%");
}

QString CountryPanelModel::taxRateNote() const {
    const CountryTaxSystem system = taxSystem();
    // The standard rate decides first: the two notes below are reached only for a tax system
    // without one, and then depend on whether a rate of the book's own is shown.
    if (defaultTaxRate(system) > 0)
        return QStringLiteral(
            "Leave it empty to use the standard rate. Invoices, bills and the tax reserve use this rate.");
    if (taxRateText().isEmpty())
        return QStringLiteral(
            "No rate set: invoices charge no sales tax and nothing is held back for it. Enter your combined state "
            "and local rate.");
    return QStringLiteral("Invoices charge this rate and the tax reserve holds it back.");
}

void CountryPanelModel::setTaxRateError(const QString& reason) {
    if (reason == taxRateError_) return;
    taxRateError_ = reason;
    emit taxRateErrorChanged();
}

// Works in three steps: clean the text, turn it into a change, store it. The rate is kept as a
// fraction, so "8.25 %" becomes "8.25" and then 0.0825. A true result also covers input that
// changes nothing; false comes with a reason, except when there are no services.
bool CountryPanelModel::commitTaxRate(const QString& typed) {
    if (!services()) return false;
    QString plain = typed.trimmed();
    // One percent sign is taken off and the space before it trimmed. A lone "%" is thereby empty
    // and clears the rate like an empty field.
    if (plain.endsWith(QLatin1Char('%'))) plain = plain.chopped(1).trimmed();
    FinancialSettingsChange change;
    // This is a reference into the store's business, so it is compared only before the update
    // below, which may change what it refers to.
    const auto& before = services()->store().currentBusiness().customTaxRate;
    if (plain.isEmpty()) {
        if (!before) {
            setTaxRateError({});
            return true;
        }
        change.clearCustomTaxRate = true;
    } else {
        const std::optional<double> percent = numbertext::parseDecimal(plain.toStdString());
        if (!percent || *percent < 0 || *percent > 100) {
            setTaxRateError(QStringLiteral("Enter a rate from 0 to 100, such as 8.25."));
            return false;
        }
        change.customTaxRate = *percent / 100;
        // An unchanged rate skips the store write and the changed signal, but still clears the
        // reason left by an earlier refusal.
        if (before == change.customTaxRate) {
            setTaxRateError({});
            return true;
        }
    }
    if (const StoreResult stored = SettingsOperations(services()->store()).updateFinancialSettings(change); !stored) {
        const std::string_view why = description(stored.error());
        setTaxRateError(QStringLiteral("The rate was not saved. ") +
                        QString::fromUtf8(why.data(), qsizetype(why.size())));
        return false;
    }
    setTaxRateError({});
    // Emitted after the store has taken the rate, so the field and the note are reread with the
    // new value.
    emit changed();
    return true;
}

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
    // Works out the currency the pending country would bring, without switching anything yet.
    const std::string to(vorstel::currencyCode(TaxEngine::currentSystem(pending_.toStdString())));
    if (from == to) return kept + QStringLiteral("They use the new tax rules for reports. ") + backup;
    long recorded = 0;
    // Counts only active entries in the currency being left; those already in another currency are
    // not affected in the same way. Going from AUD to GBP with three AUD entries and one in USD
    // gives 3, and a count of zero adds no sentence.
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
    // One record of any of the three kinds is enough to ask first. The list here is
    // transactions(), not the active ones counted in confirmMessage(), so the question can appear
    // with a count of zero.
    if (!store.transactions().empty() || !store.invoices().empty() || !store.bills().empty()) {
        setPending(name);
        return;
    }
    switchCountry(*services(), name);
    emit changed();  // the rate's words follow the business's country, set after the setting
}

void CountryPanelModel::confirmSwitch() {
    // The name is copied before setPending({}) empties pending_. Clearing first also closes the
    // question before the switch, and a second call finds no name and stops.
    const QString name = pending_;
    setPending({});
    if (name.isEmpty() || !services()) return;
    switchCountry(*services(), name);
    emit changed();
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
    // Works on a copy in which only the country changes, so the business's other fields go back to
    // the store as they were.
    Business business = store.currentBusiness();
    business.country = name.toStdString();
    (void)SettingsOperations(store).updateBusiness(business);
}

}  // namespace vorstel

#include "moc_CountryPanelModel.cpp"
