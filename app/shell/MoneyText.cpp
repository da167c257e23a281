#include "shell/MoneyText.h"

#include "engines/TaxEngine.h"

namespace vorstel {

QString moneyText(double amount, const std::string& localeId, std::string_view sign) {
    std::string text = TaxEngine::formatCurrency(amount, CountryTaxSystem::australia, localeId);
    // The Australian form always carries exactly one "$", after the minus sign when there is one.
    if (sign != "$") {
        if (const auto at = text.find('$'); at != std::string::npos) text.replace(at, 1, sign);
    }
    return QString::fromStdString(text);
}

}  // namespace vorstel
