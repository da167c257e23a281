#include "shell/MoneyText.h"

#include "kit/MoneyText.h"

namespace vorstel {

QString moneyText(double amount, const std::string& localeId, std::string_view sign) {
    return QString::fromStdString(moneytext::grouped(amount, localeId, sign));
}

}  // namespace vorstel
