#pragma once
// AccountAmount: how the account form and the transfers read a typed amount. Every "," is removed
// and the rest must be one decimal number exactly as typed (an optional sign, digits, a point, an
// exponent; no spaces around it, no currency sign), finite and at most 10,000,000 either way.
// Text that is not such a number (words such as "inf" or "nan", "1e309", "$50") or lies beyond
// that range is refused with `kOutOfRange`, the one sentence both screens show.
//
// Thread-safety: plain functions, any thread.

#include <optional>
#include <string_view>

namespace vorstel {

struct AccountAmount {
    AccountAmount() = delete;

    static constexpr double kLargest = 10'000'000.0;
    static constexpr std::string_view kOutOfRange = "Enter an amount between -10,000,000 and 10,000,000.";

    // The number the text holds, not rounded; none for an empty text and for any refused one.
    static std::optional<double> read(std::string_view text);
    // Rounded to cents, halves away from zero: 12.345 → 12.35, 19.999 → 20.
    static double cents(double amount);
};

}  // namespace vorstel
