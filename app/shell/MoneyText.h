#pragma once
// Amounts on the overview page and in the insights panel: always the Australian sign and rules
// ("$1,250", "$1,250.50", "-$80"), whatever the business's country, in the person's locale.

#include <QString>

#include <string>

namespace vorstel {

QString moneyText(double amount, const std::string& localeId);

}  // namespace vorstel
