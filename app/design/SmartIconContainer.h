#pragma once
// A symbol centred on a rounded square tile: the icon of the empty state, the cards and the rows.
// The values QML needs to draw it; the tile has no interaction of its own.
//
// Layout: a rounded rectangle of `size` by `size` with continuous corners of `cornerRadius`, filled
// with `backgroundColor`; above it, centred, the symbol `iconName` at `iconSize` points in
// `symbolWeight`, coloured `foregroundColor`.

#include <string>
#include <utility>

#include "design/Color.h"
#include "design/Font.h"
#include "design/ThemeTokens.h"

namespace vorstel {

struct SmartIconContainer {
    // The symbol is drawn semibold whatever the tile's other settings.
    static constexpr FontWeight symbolWeight = FontWeight::semibold;

    explicit SmartIconContainer(std::string iconName) : iconName(std::move(iconName)) {}

    // Fixed at construction; the other fields may be changed on a copy.
    const std::string iconName;
    double size = 40;
    double iconSize = 16;
    Color backgroundColor = Theme::surfaceSecondary();
    Color foregroundColor = Theme::textPrimary();
    double cornerRadius = 12;
};

}  // namespace vorstel
