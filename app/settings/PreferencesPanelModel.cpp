#include "settings/PreferencesPanelModel.h"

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

int PreferencesPanelModel::defaultTermsDays(const Settings& settings) {
    const std::string terms = settings.textValue(kTermsKey).value_or(std::string(kDefaultTerms));
    if (terms == "On Receipt") return 0;
    if (terms == "Net 7") return 7;
    if (terms == "Net 30") return 30;
    return 14;
}

}  // namespace vorstel

#include "moc_PreferencesPanelModel.cpp"
