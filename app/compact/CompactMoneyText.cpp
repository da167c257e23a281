#include "compact/CompactMoneyText.h"

#include "kit/LocaleFormat.h"

#include <cmath>
#include <cstdio>

namespace vorstel {

QString compactMoneyText(double amount, const std::string& localeId, std::string_view sign) {
    std::string digits = formatDecimal(amount, localeId, 0, 0);
    if (digits.empty()) {
        char fallback[64];
        std::snprintf(fallback, sizeof fallback, "%.0f", amount);
        digits = fallback;
    }
    std::erase(digits, '-');
    std::string text = amount < 0 ? "-" : "";
    text.append(sign);
    text += digits;
    return QString::fromStdString(text);
}

}  // namespace vorstel
