#include "accounts/AccountAmount.h"

#include "kit/NumberText.h"

#include <cmath>
#include <string>

namespace vorstel {

std::optional<double> AccountAmount::read(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != ',') plain.push_back(c);
    // The reader skips white space at the ends; a typed amount is read exactly as it stands.
    if (plain.empty() || plain.front() == ' ' || plain.back() == ' ' || plain.front() == '\t' || plain.back() == '\t')
        return std::nullopt;
    const auto number = numbertext::parseDecimal(plain);
    if (!number || !std::isfinite(*number) || std::fabs(*number) > kLargest) return std::nullopt;
    return number;
}

double AccountAmount::cents(double amount) { return std::round(amount * 100.0) / 100.0; }

}  // namespace vorstel
