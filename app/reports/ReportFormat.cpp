/*
 * Formats amounts, percentages, counts and file numbers; money() handles only the zero dash itself
 * and leaves other amounts to gstMoney().
 */
#include "reports/ReportFormat.h"

#include "kit/Money.h"
#include "kit/MoneyText.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace vorstel {

QString ReportFormat::gstMoney(double amount, const std::string& localeId, std::string_view sign) {
    // The sign is tested on the rounded value, so -0.004 gives "$0", not "-$0".
    const double rounded = roundMoney(amount);
    const double magnitude = std::fabs(rounded);
    // Counts whole cents: 1234.5 gives 123450, remainder 50, so two decimals; 1234 leaves 0, so
    // none.
    const bool hasCents = std::llround(magnitude * 100) % 100 != 0;
    std::string text = moneytext::grouped(magnitude, localeId, sign, hasCents ? 2 : 0);
    if (rounded < 0) text.insert(0, "-");
    return QString::fromStdString(text);
}

QString ReportFormat::money(double amount, const std::string& localeId, std::string_view sign) {
    if (roundMoney(amount) == 0) return QStringLiteral("\u2013");
    return gstMoney(amount, localeId, sign);
}

QString ReportFormat::changePercent(double change, double base) {
    if (base == 0) return QStringLiteral("\u2013");
    // Dividing by the base's magnitude keeps the sign of the change: 50 against -200 gives
    // "25.0%".
    return QString::fromStdString(fmt::format("{:.1f}%", change / std::fabs(base) * 100));
}

QString ReportFormat::lineCount(int count) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

QString ReportFormat::resultCount(int count) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("result") : QStringLiteral("results"));
}

std::string ReportFormat::basNumber(double value) {
    if (value == 0) value = 0;  // no "-0.0"
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is a point everywhere; 1500 comes out as
    // "1500" and gains ".0" below.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, written.ptr);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

}  // namespace vorstel
