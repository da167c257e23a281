/*
 * Fills in what the Preferences panel needs beyond plain reads and writes of one setting: the list
 * of payment terms, a bank details hint that follows the business's country, and the day count
 * behind the stored terms. The terms are stored as their display text, so the options offered here
 * and the texts compared in defaultTermsDays must stay spelled alike.
 */
#include "settings/PreferencesPanelModel.h"

#include "engines/TaxEngine.h"

namespace vorstel {

PreferencesPanelModel::PreferencesPanelModel(QObject* parent)
    : SettingsPanelModel(
          {std::string(kTermsKey), std::string(kBankKey), std::string(kNotesKey), std::string(kNotifyInvoicesKey),
           std::string(kNotifyBillsKey), std::string(kDecimalsKey), std::string(kMondayKey)},
          parent) {}

PreferencesPanelModel::PreferencesPanelModel(ScreenServices& services, QObject* parent)
    : PreferencesPanelModel(parent) {
    setServices(&services);
}

QStringList PreferencesPanelModel::termsOptions() const {
    return {QStringLiteral("On Receipt"), QStringLiteral("Net 7"), QStringLiteral("Net 14"), QStringLiteral("Net 30")};
}

QString PreferencesPanelModel::bankDetailsHint() const {
    const std::string country = services() ? services()->store().currentBusiness().country : std::string();
    switch (TaxEngine::currentSystem(country)) {
        case CountryTaxSystem::unitedStates: return QStringLiteral("Routing and account number");
        case CountryTaxSystem::unitedKingdom: return QStringLiteral("Sort code and account number");
        case CountryTaxSystem::nepal: return QStringLiteral("Bank and account number");
        // Leaves the switch for the shared return below, which also answers for a value outside
        // the four cases.
        case CountryTaxSystem::australia: break;
    }
    return QStringLiteral("BSB and account number");
}

int PreferencesPanelModel::defaultTermsDays(const Settings& settings) {
    // The comparison is exact, so "net 7" in lower case gives 14, not 7. "Net 14" needs no line of
    // its own because it shares the final return.
    const std::string terms = settings.textValue(kTermsKey).value_or(std::string(kDefaultTerms));
    if (terms == "On Receipt") return 0;
    if (terms == "Net 7") return 7;
    if (terms == "Net 30") return 30;
    return 14;
}

}  // namespace vorstel

#include "moc_PreferencesPanelModel.cpp"
