#pragma once
// WidgetFace: the texts, colours, symbols and links of the four tiles.

#include "store/WidgetSnapshot.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorstel {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    bool operator==(const Rgba&) const = default;
};

// A colour from hex text: 3 (RGB), 6 (RRGGBB) or 8 (AARRGGBB) digits once everything but letters
// and digits is trimmed from both ends; digits are read up to the first that is not hex. Any other
// length gives (1, 1, 0, 1).
Rgba hexColor(std::string_view text);

// The glance tile's amount: the symbol, then the figure rounded to a whole number (halves to the
// even neighbour), no grouping, a leading minus when negative: "$1235", "$-150", "A$4".
std::string glanceAmount(const WidgetSnapshot& snapshot);
// "Personal" or "Business".
std::string_view glanceLabel(const WidgetSnapshot& snapshot);

struct WidgetKind {
    std::string_view kind;
    std::string_view displayName;
    std::string_view description;
    std::string_view symbol;  // the named symbol drawn on the tile
    std::string_view word;    // the quick tiles' word; empty on the glance tile
    std::string_view link;
};

// The four tiles in the order they stand.
extern const std::array<WidgetKind, 4> kWidgetKinds;

}  // namespace vorstel
