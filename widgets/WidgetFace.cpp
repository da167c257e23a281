/*
 * Holds the fixed table of tiles and turns raw values into what they display: hex text into a
 * colour, a snapshot into its amount and label. The functions keep no state, and the table is
 * shared by the choices, the host and the menus, which tell tiles apart by `kind`.
 */
#include "WidgetFace.h"

#include <cctype>
#include <cstdio>

namespace vorstel {

// WidgetChoices stores these `kind` strings for hidden tiles, so after renaming one, a tile hidden
// under the old name shows again.
const std::array<WidgetKind, 4> kWidgetKinds{{
    {"VorstelLockScreenWidget", "Safe to Spend", "Glance at your Safe to Spend and daily allowance on your desktop.",
     "sparkles", "", "vorstel://home"},
    {"VorstelQuickMoneyInWidget", "Money In",
     "One-tap shortcut to log incoming income or revenue right from your desktop.", "plus", "In", "vorstel://money-in"},
    {"VorstelQuickMoneyOutWidget", "Money Out",
     "One-tap shortcut to record an expense or spending right from your desktop.", "minus", "Out",
     "vorstel://money-out"},
    {"VorstelScanWidget", "Quick Scan", "One-tap receipt and document camera scanner right from your desktop.",
     "camera.viewfinder", "Scan", "vorstel://scan"},
}};

Rgba hexColor(std::string_view text) {
    auto alphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && !alphanumeric(text.front())) text.remove_prefix(1);
    while (!text.empty() && !alphanumeric(text.back())) text.remove_suffix(1);

    std::uint64_t v = 0;
    for (char c : text) {
        const auto digit = static_cast<unsigned char>(c);
        if (!std::isxdigit(digit)) break;
        v = v * 16 + static_cast<std::uint64_t>(std::isdigit(digit) ? digit - '0' : std::tolower(digit) - 'a' + 10);
    }
    auto byte = [](std::uint64_t value) { return static_cast<std::uint8_t>(value & 0xFF); };
    switch (text.size()) {
        // Times 17 repeats a digit, so F becomes 255 and "#3AF" gives 51, 170, 255. The case is
        // chosen by trimmed length, not by digits read: "12G" lands here with v = 0x12 and gives
        // 0, 17, 34.
        case 3: return {byte((v >> 8) * 17), byte(((v >> 4) & 0xF) * 17), byte((v & 0xF) * 17), 255};
        case 6: return {byte(v >> 16), byte(v >> 8), byte(v), 255};
        case 8: return {byte(v >> 16), byte(v >> 8), byte(v), byte(v >> 24)};
        default: return {1, 1, 0, 1};
    }
}

std::string glanceAmount(const WidgetSnapshot& snapshot) {
    // printf's "%.0f" rounds halves to the even neighbour and never groups digits; it ignores the
    // locale's separators because there is no decimal point to write.
    // The largest double has 309 digits.
    std::array<char, 400> digits{};
    // At most 309 digits, a minus and the terminator make 311 characters, so nothing is cut off
    // and `size` is the full length.
    const int size = std::snprintf(digits.data(), digits.size(), "%.0f", snapshot.safeToSpend);
    if (size < 0) return snapshot.currencySymbol;
    return snapshot.currencySymbol + std::string(digits.data(), static_cast<std::size_t>(size));
}

std::string_view glanceLabel(const WidgetSnapshot& snapshot) {
    return snapshot.isPersonalMode ? "Personal" : "Business";
}

}  // namespace vorstel
