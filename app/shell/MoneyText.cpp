/*
 * Formats amounts through moneytext::grouped, the short form choosing its decimals from the cents.
 */
#include "shell/MoneyText.h"

#include "kit/Money.h"
#include "kit/MoneyText.h"

namespace vorstel {

QString moneyText(double amount, const std::string& localeId, std::string_view sign) {
    return QString::fromStdString(moneytext::grouped(amount, localeId, sign));
}

QString briefMoneyText(double amount, const std::string& localeId, std::string_view sign) {
    const auto cents = toCents(amount);
    // 1200.0 is 120000 cents, so no decimals; 1234.5 leaves 50, so two, as when toCents gives no
    // value.
    const int decimals = cents && cents.value() % 100 == 0 ? 0 : 2;
    return QString::fromStdString(moneytext::grouped(amount, localeId, sign, decimals));
}

}  // namespace vorstel
