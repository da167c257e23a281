#include "compact/CompactMoneyText.h"

#include "kit/LocaleFormat.h"

#include <cmath>
#include <cstdio>

namespace vorstel {

QString compactMoneyText(double amount, const std::string& localeId, std::string_view sign) {
    // The magnitude is formatted: a locale's own negative form (a "−" minus sign, a direction mark
    // before it) would otherwise stay beside the sign. Halves go to the even neighbour either way.
    const double magnitude = std::fabs(amount);
    std::string digits = formatDecimal(magnitude, localeId, 0, 0);
    if (digits.empty()) {
        char fallback[64];
        std::snprintf(fallback, sizeof fallback, "%.0f", magnitude);
        digits = fallback;
    }
    std::erase(digits, '-');
    std::string text = amount < 0 ? "-" : "";
    text.append(sign);
    text += digits;
    return QString::fromStdString(text);
}

}  // namespace vorstel
