#include "shell/MoneyText.h"

#include "engines/TaxEngine.h"

namespace vorstel {

QString moneyText(double amount, const std::string& localeId) {
    return QString::fromStdString(TaxEngine::formatCurrency(amount, CountryTaxSystem::australia, localeId));
}

}  // namespace vorstel
