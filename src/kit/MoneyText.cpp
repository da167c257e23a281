#include "kit/MoneyText.h"

#include "kit/LocaleFormat.h"
#include "kit/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vorstel::moneytext {
namespace {

// True when the written number is nothing but zeros: the amount rounded away to nothing.
bool moneyTextIsZero(std::string_view number) {
    return std::all_of(number.begin(), number.end(), [](char c) { return c == '0' || c == '.'; });
}

// The minus (when the amount is below 0 and the number is not zero), the sign, the number.
std::string moneyTextJoined(double amount, std::string_view sign, const std::string& number) {
    std::string text = amount < 0 && !moneyTextIsZero(number) ? "-" : "";
    text += sign;
    text += number;
    return text;
}

// The C form of the magnitude; printf rounds the same either side of zero.
std::string moneyTextPlain(double amount, std::string_view sign, int decimals) {
    return moneyTextJoined(amount, sign, numbertext::fixed(std::fabs(amount), decimals));
}

std::string moneyTextChange(double change, std::string_view sign, int decimals) {
    const std::string magnitude = moneyTextPlain(std::fabs(change), sign, decimals);
    const bool down = change < 0 && !moneyTextIsZero(numbertext::fixed(std::fabs(change), decimals));
    return (down ? "-" : "+") + magnitude;
}

}  // namespace

std::string grouped(double amount, const std::string& localeId, std::string_view sign, int decimals) {
    decimals = std::clamp(decimals, 0, 6);
    if (!std::isfinite(amount)) return moneyTextPlain(amount, sign, decimals);
    // Cents by the money rule (halves away from zero, on the magnitude); whole units as the
    // sentence form rounds them, halves to the even neighbour, so "$2" reads alike in both.
    const double scale = std::pow(10.0, decimals);
    const double magnitude =
        decimals == 0 ? std::nearbyint(std::fabs(amount)) : std::round(std::fabs(amount) * scale) / scale;
    std::string number = formatDecimal(magnitude, localeId, decimals, decimals);
    if (number.empty()) number = numbertext::fixed(magnitude, decimals);
    std::string text = amount < 0 && magnitude > 0 ? "-" : "";
    text += sign;
    text += number;
    return text;
}

std::string cents(double amount, std::string_view sign) { return moneyTextPlain(amount, sign, 2); }

std::string whole(double amount, std::string_view sign) { return moneyTextPlain(amount, sign, 0); }

std::string signedCents(double change, std::string_view sign) { return moneyTextChange(change, sign, 2); }

std::string signedWhole(double change, std::string_view sign) { return moneyTextChange(change, sign, 0); }

}  // namespace vorstel::moneytext
