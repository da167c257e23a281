#pragma once
// The design system's one table of visual constants: 18 colours, 12 fonts, 12 spacings and 5 corner
// radii. Every reusable control takes its colours and fonts from here. The scheme is light and near
// monochrome; there are no dark variants.
//
// The QML side reads the same numbers through the `Theme` singleton beside this file (QmlTheme),
// so there is one table to change.
//
// Spacings and radii are compile-time constants in points. Colour and font tokens are built once, on
// first use (hex values by Color::fromHex), and immutable afterwards: any thread may read them.
//
// The theme and the palette of Color.h are separate vocabularies. They share only white, black and
// "F4F4F6"; in particular the theme's border is "EBEBEF" where the palette's is "E5E5EA", and its
// secondary text "8E8E93" where the palette's grey is "6E6E73".

#include "design/Color.h"
#include "design/Font.h"

namespace vorstel {

struct Theme {
    Theme() = delete;

    // Colours.
    static const Color& background();        // "FAFAFA"
    static const Color& surface();           // white
    static const Color& surfaceSecondary();  // "F4F4F6"
    static const Color& surfaceTertiary();   // "EFEFF2"
    static const Color& textPrimary();       // black
    static const Color& textSecondary();     // "8E8E93"
    static const Color& textTertiary();      // "AEAEB2"
    static const Color& textInverted();      // white
    static const Color& border();            // "EBEBEF"
    static const Color& borderSubtle();      // "F2F2F7"
    static const Color& positive();          // black, not green
    static const Color& destructive();       // "FF3B30"
    static const Color& warning();           // "FF9500"
    static const Color& systemGreen();       // "34C759": a settled state, such as a paid bill
    // Shadow colours carry no blur or offset; the view casting the shadow sets those.
    static const Color& shadowSubtle();  // black at opacity 0.02
    static const Color& shadowHover();   // black at opacity 0.04
    // The desktop controls' shadows: drop-down lists and calendars, and the right-hand drawers.
    static const Color& shadowPopover() {  // black at opacity 0.12
        static const Color color{0, 0, 0, 0.12};
        return color;
    }
    static const Color& shadowDrawer() {  // black at opacity 0.1
        static const Color color{0, 0, 0, 0.1};
        return color;
    }
    // The fill of a disabled primary button.
    static const Color& fillDisabled() {  // "C7C7CC"
        static const Color color = Color::fromHex("C7C7CC");
        return color;
    }

    // Fonts: the system font in the standard design. The two "Bold" body and caption tokens are
    // semibold on purpose.
    static const Font& fontTitleLarge();        // 32 bold
    static const Font& fontTitle();             // 20 bold
    static const Font& fontHeadline();          // 17 bold
    static const Font& fontBody();              // 15 regular
    static const Font& fontBodyMedium();        // 15 medium
    static const Font& fontBodyBold();          // 15 semibold
    static const Font& fontCaption();           // 13 regular
    static const Font& fontCaptionMedium();     // 13 medium
    static const Font& fontCaptionBold();       // 13 semibold
    static const Font& fontOverline();          // 11 bold
    static const Font& fontMonospacedNumber();  // 15 semibold, monospaced digits
    static const Font& fontMonospacedLarge();   // 28 bold, monospaced digits

    // Spacings (points): each is the number in its name.
    static constexpr double space2 = 2;
    static constexpr double space4 = 4;
    static constexpr double space6 = 6;
    static constexpr double space8 = 8;
    static constexpr double space10 = 10;
    static constexpr double space12 = 12;
    static constexpr double space14 = 14;
    static constexpr double space16 = 16;
    static constexpr double space20 = 20;
    static constexpr double space24 = 24;
    static constexpr double space32 = 32;
    static constexpr double space40 = 40;

    // Corner radii (points). Several equal a spacing; they stay separate tokens.
    static constexpr double radiusIcon = 12;
    static constexpr double radiusCardSmall = 14;
    static constexpr double radiusCard = 18;
    static constexpr double radiusCardLarge = 20;
    // A fixed radius, not a capsule: taller controls do not become fully round.
    static constexpr double radiusPill = 24;
};

}  // namespace vorstel
