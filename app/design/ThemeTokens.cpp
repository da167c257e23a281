/*
 * Defines the theme's colours and fonts, one accessor function per token, generated by two macros.
 * Each value is built on the first call, so a token can be read even while other globals are still
 * being initialised. In the font list, fontBodyBold and fontCaptionBold are semibold (600), not
 * bold.
 */
#include "design/ThemeTokens.h"

namespace vorstel {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

}  // namespace

// The preprocessor splits arguments at commas inside braces, so an expression like Color{0, 0, 0,
// 0.02} has to be passed in its own parentheses.
#define VORSTEL_THEME_COLOR(name, expression)  \
    const Color& Theme::name() {               \
        static const Color value = expression; \
        return value;                          \
    }

// Hex tokens need exactly six digits here: a mistyped length gives opaque black, not an error. The
// token positive is black too; the green is systemGreen.
VORSTEL_THEME_COLOR(background, Color::fromHex("FAFAFA"))
VORSTEL_THEME_COLOR(surface, kWhite)
VORSTEL_THEME_COLOR(surfaceSecondary, Color::fromHex("F4F4F6"))
VORSTEL_THEME_COLOR(surfaceTertiary, Color::fromHex("EFEFF2"))
VORSTEL_THEME_COLOR(textPrimary, kBlack)
VORSTEL_THEME_COLOR(textSecondary, Color::fromHex("8E8E93"))
VORSTEL_THEME_COLOR(textTertiary, Color::fromHex("AEAEB2"))
VORSTEL_THEME_COLOR(textInverted, kWhite)
VORSTEL_THEME_COLOR(border, Color::fromHex("EBEBEF"))
VORSTEL_THEME_COLOR(borderSubtle, Color::fromHex("F2F2F7"))
VORSTEL_THEME_COLOR(positive, kBlack)
VORSTEL_THEME_COLOR(destructive, Color::fromHex("FF3B30"))
VORSTEL_THEME_COLOR(warning, Color::fromHex("FF9500"))
VORSTEL_THEME_COLOR(systemGreen, Color::fromHex("34C759"))
VORSTEL_THEME_COLOR(shadowSubtle, (Color{0, 0, 0, 0.02}))
VORSTEL_THEME_COLOR(shadowHover, (Color{0, 0, 0, 0.04}))

#undef VORSTEL_THEME_COLOR

#define VORSTEL_THEME_FONT(name, size, fontWeight, digits)                                   \
    const Font& Theme::name() {                                                              \
        static const Font value{size, FontWeight::fontWeight, FontDesign::standard, digits}; \
        return value;                                                                        \
    }

VORSTEL_THEME_FONT(fontTitleLarge, 32, bold, false)
VORSTEL_THEME_FONT(fontTitle, 20, bold, false)
VORSTEL_THEME_FONT(fontHeadline, 17, bold, false)
VORSTEL_THEME_FONT(fontBody, 15, regular, false)
VORSTEL_THEME_FONT(fontBodyMedium, 15, medium, false)
VORSTEL_THEME_FONT(fontBodyBold, 15, semibold, false)
VORSTEL_THEME_FONT(fontCaption, 13, regular, false)
VORSTEL_THEME_FONT(fontCaptionMedium, 13, medium, false)
VORSTEL_THEME_FONT(fontCaptionBold, 13, semibold, false)
VORSTEL_THEME_FONT(fontOverline, 11, bold, false)
VORSTEL_THEME_FONT(fontMonospacedNumber, 15, semibold, true)
VORSTEL_THEME_FONT(fontMonospacedLarge, 28, bold, true)

#undef VORSTEL_THEME_FONT

}  // namespace vorstel
