#pragma once
// A colour value and the named palette of the screens.
//
// `Color::fromHex` is how the whole application writes a colour that is not a theme token: 3, 6 or 8
// hex digits (RGB, RRGGBB, or AARRGGBB with alpha first). It never fails; text it cannot read gives
// opaque black. The palette below is a second vocabulary beside the theme tokens (ThemeTokens.h) with
// partly different values; neither reads the other.
//
// Colours are sRGB with components and opacity between 0 and 1. Palette colours are built once, on
// first use (function-local statics, so a first read from several threads builds one value), and are
// immutable afterwards: any thread may read them. An alias returns the very value of its base colour.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorstel {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    // From 8-bit channels, each divided by 255.
    static Color fromChannels(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255);

    // Reads hex text by these steps:
    //  1. trims characters that are not Unicode letters, marks or numbers from both ends (inner ones
    //     stay: "#FF9500" reads as "FF9500", "FF-95-00" keeps its dashes);
    //  2. scans a hexadecimal number from the start into an unsigned 64-bit value, accepting an
    //     optional "0x"/"0X" prefix and stopping at the first character that is not a hex digit
    //     (no digit at all leaves 0);
    //  3. counts the user-perceived characters of the trimmed text, not the digits read;
    //  4. 3 characters: each digit times 17 (opaque); 6: RRGGBB (opaque); 8: AARRGGBB; any other
    //     count, the empty text included: opaque black.
    // So "FF-95-00" (8 characters, value 0xFF) is a fully transparent blue, and "0x12AB" is 0012AB.
    static Color fromHex(std::string_view hex);

    // "#RRGGBB" when opaque, "#AARRGGBB" otherwise, each channel rounded to the nearest 8-bit step
    // (the form QML's colour strings take).
    std::string hexText() const;

    bool operator==(const Color&) const = default;

    // Base colours of the palette.
    static const Color& uberWhite();
    static const Color& uberCard();
    static const Color& uberSurface();
    static const Color& uberBorder();
    static const Color& uberBlack();
    static const Color& uberGray();
    static const Color& uberDarkGray();
    static const Color& uberLightGray();
    static const Color& uberAccentGreen();
    static const Color& uberAccentRed();
    static const Color& ledgerGreenBg();
    static const Color& stampRedBg();

    // Aliases: each is exactly the value of the base colour named in Color.cpp. Several names no
    // longer describe their value (`brassGold`, `vorstelOrange` are black, `vorstelAmber` is grey):
    // the screens were moved to a monochrome look without renaming them.
    static const Color& paperBackground();
    static const Color& paperCard();
    static const Color& paperSecondary();
    static const Color& paperBorder();
    static const Color& ledgerRuling();
    static const Color& inkBlack();
    static const Color& mutedInk();
    static const Color& faintInk();
    static const Color& brassGold();
    static const Color& brassGoldSoft();
    static const Color& ledgerGreen();
    static const Color& stampRed();
    static const Color& emberAccent();
    static const Color& vorstelOrange();
    static const Color& vorstelAmber();
    static const Color& vorstelRed();
    static const Color& vorstelEmerald();
    static const Color& vorstelSurface();
    static const Color& vorstelSurfaceElevated();
    static const Color& vorstelText();
    static const Color& vorstelMuted();
    static const Color& vorstelLine();
};

}  // namespace vorstel
