#include "design/Color.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "kit/Text.h"

namespace vorstel {

namespace {

// Letters, marks and numbers of any script. Bytes that are not well-formed UTF-8 count as
// neither, so trimming removes them like any other stray character.
bool isAlphanumeric(UChar32 c) {
    if (c < 0) return false;
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::string_view trimmedToAlphanumerics(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());

    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (isAlphanumeric(c)) break;
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (isAlphanumeric(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading hex digits, after an optional 0x prefix. More than sixteen digits cannot fit; the value
// then stays at the largest one (no count that reads a colour can hold that many digits anyway).
std::uint64_t leadingHexValue(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
            value = std::numeric_limits<std::uint64_t>::max();
            continue;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::uint8_t byteAt(std::uint64_t value, int shift) { return static_cast<std::uint8_t>((value >> shift) & 0xFF); }

int channelByte(double component) {
    const double clamped = component < 0 ? 0 : (component > 1 ? 1 : component);
    return static_cast<int>(std::lround(clamped * 255));
}

}  // namespace

Color Color::fromChannels(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    return Color{red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

Color Color::fromHex(std::string_view hex) {
    const std::string_view trimmed = trimmedToAlphanumerics(hex);
    const std::uint64_t value = leadingHexValue(trimmed);
    switch (text::graphemeCount(trimmed)) {
        case 3: {
            const auto nibble = [&](int shift) { return static_cast<std::uint8_t>(((value >> shift) & 0xF) * 17); };
            // Three characters hold at most three digits, so everything above the low eight bits is the
            // one red digit.
            const auto red = static_cast<std::uint8_t>((value >> 8) * 17);
            return fromChannels(red, nibble(4), nibble(0));
        }
        case 6: return fromChannels(byteAt(value, 16), byteAt(value, 8), byteAt(value, 0));
        case 8: return fromChannels(byteAt(value, 16), byteAt(value, 8), byteAt(value, 0), byteAt(value, 24));
        default: return fromChannels(0, 0, 0);
    }
}

std::string Color::hexText() const {
    const int a = channelByte(opacity);
    if (a == 255) return fmt::format("#{:02X}{:02X}{:02X}", channelByte(red), channelByte(green), channelByte(blue));
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", a, channelByte(red), channelByte(green), channelByte(blue));
}

// Base colours: each made once from its hex text by the same rule as any other call site.
#define VORSTEL_PALETTE_BASE(name, hex)          \
    const Color& Color::name() {                 \
        static const Color value = fromHex(hex); \
        return value;                            \
    }

VORSTEL_PALETTE_BASE(uberWhite, "FFFFFF")
VORSTEL_PALETTE_BASE(uberCard, "FFFFFF")
VORSTEL_PALETTE_BASE(uberSurface, "F4F4F6")
VORSTEL_PALETTE_BASE(uberBorder, "E5E5EA")
VORSTEL_PALETTE_BASE(uberBlack, "000000")
VORSTEL_PALETTE_BASE(uberGray, "6E6E73")
VORSTEL_PALETTE_BASE(uberDarkGray, "3A3A3C")
VORSTEL_PALETTE_BASE(uberLightGray, "E5E5EA")
VORSTEL_PALETTE_BASE(uberAccentGreen, "248A3D")
VORSTEL_PALETTE_BASE(uberAccentRed, "D70015")
VORSTEL_PALETTE_BASE(ledgerGreenBg, "EBF7EE")
VORSTEL_PALETTE_BASE(stampRedBg, "FDF0EE")

#undef VORSTEL_PALETTE_BASE

// Aliases share the base colour's value rather than building their own.
#define VORSTEL_PALETTE_ALIAS(name, base) \
    const Color& Color::name() { return base(); }

VORSTEL_PALETTE_ALIAS(paperBackground, uberWhite)
VORSTEL_PALETTE_ALIAS(paperCard, uberCard)
VORSTEL_PALETTE_ALIAS(paperSecondary, uberSurface)
VORSTEL_PALETTE_ALIAS(paperBorder, uberBorder)
VORSTEL_PALETTE_ALIAS(ledgerRuling, uberBorder)
VORSTEL_PALETTE_ALIAS(inkBlack, uberBlack)
VORSTEL_PALETTE_ALIAS(mutedInk, uberGray)
VORSTEL_PALETTE_ALIAS(faintInk, uberLightGray)
VORSTEL_PALETTE_ALIAS(brassGold, uberBlack)
VORSTEL_PALETTE_ALIAS(brassGoldSoft, uberSurface)
VORSTEL_PALETTE_ALIAS(ledgerGreen, uberAccentGreen)
VORSTEL_PALETTE_ALIAS(stampRed, uberAccentRed)
VORSTEL_PALETTE_ALIAS(emberAccent, uberBlack)
VORSTEL_PALETTE_ALIAS(vorstelOrange, uberBlack)
VORSTEL_PALETTE_ALIAS(vorstelAmber, uberGray)
VORSTEL_PALETTE_ALIAS(vorstelRed, uberAccentRed)
VORSTEL_PALETTE_ALIAS(vorstelEmerald, uberAccentGreen)
VORSTEL_PALETTE_ALIAS(vorstelSurface, uberCard)
VORSTEL_PALETTE_ALIAS(vorstelSurfaceElevated, uberSurface)
VORSTEL_PALETTE_ALIAS(vorstelText, uberBlack)
VORSTEL_PALETTE_ALIAS(vorstelMuted, uberGray)
VORSTEL_PALETTE_ALIAS(vorstelLine, uberBorder)

#undef VORSTEL_PALETTE_ALIAS

}  // namespace vorstel
