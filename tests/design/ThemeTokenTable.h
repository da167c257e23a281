/*
 * Pairs the names of the theme's colours, fonts and numbers with the C++ members that supply them,
 * so a test can walk through the tokens or look one up by name. Colours and fonts are kept as
 * getters to call, numbers as plain values. The tables are written by hand: a token missing here
 * is missed by a test that loops over them.
 */
#pragma once
// Every theme token by its name, for the tests of the tokens (tests/design) and of the QML theme that
// reads them (tests/app/design).

#include "design/Color.h"
#include "design/Font.h"
#include "design/ThemeTokens.h"

#include <map>
#include <string>
#include <vector>

namespace vorstel {

// Storing the getter means that filling the table builds no colour; the reference comes from
// calling it.
struct ColorToken {
    const char* name;
    const Color& (*color)();
};

// Works like ColorToken, with a getter that returns a font.
struct FontToken {
    const char* name;
    const Font& (*font)();
};

// Inline gives the files that include this header one shared table instead of a copy each. A
// vector keeps the written order.
inline const std::vector<ColorToken> kColorTokens = {
    {"background", Theme::background},
    {"surface", Theme::surface},
    {"surfaceSecondary", Theme::surfaceSecondary},
    {"surfaceTertiary", Theme::surfaceTertiary},
    {"textPrimary", Theme::textPrimary},
    {"textSecondary", Theme::textSecondary},
    {"textTertiary", Theme::textTertiary},
    {"textInverted", Theme::textInverted},
    {"border", Theme::border},
    {"borderSubtle", Theme::borderSubtle},
    {"positive", Theme::positive},
    {"destructive", Theme::destructive},
    {"warning", Theme::warning},
    {"systemGreen", Theme::systemGreen},
    {"shadowSubtle", Theme::shadowSubtle},
    {"shadowHover", Theme::shadowHover},
    {"shadowPopover", Theme::shadowPopover},
    {"shadowDrawer", Theme::shadowDrawer},
    {"fillDisabled", Theme::fillDisabled},
};

// The names repeat the getters' names in full, prefix included, so a lookup needs "fontBody" and
// not "body".
inline const std::vector<FontToken> kFontTokens = {
    {"fontTitleLarge", Theme::fontTitleLarge},
    {"fontTitle", Theme::fontTitle},
    {"fontHeadline", Theme::fontHeadline},
    {"fontBody", Theme::fontBody},
    {"fontBodyMedium", Theme::fontBodyMedium},
    {"fontBodyBold", Theme::fontBodyBold},
    {"fontCaption", Theme::fontCaption},
    {"fontCaptionMedium", Theme::fontCaptionMedium},
    {"fontCaptionBold", Theme::fontCaptionBold},
    {"fontOverline", Theme::fontOverline},
    {"fontMonospacedNumber", Theme::fontMonospacedNumber},
    {"fontMonospacedLarge", Theme::fontMonospacedLarge},
};

// The values are copied in as doubles when the map is built. A map sorts its keys as text, so a
// loop meets "space10" before "space2", not in order of size.
inline const std::map<std::string, double> kNumberTokens = {
    {"space2", Theme::space2},         {"space4", Theme::space4},
    {"space6", Theme::space6},         {"space8", Theme::space8},
    {"space10", Theme::space10},       {"space12", Theme::space12},
    {"space14", Theme::space14},       {"space16", Theme::space16},
    {"space20", Theme::space20},       {"space24", Theme::space24},
    {"space32", Theme::space32},       {"space40", Theme::space40},
    {"radiusIcon", Theme::radiusIcon}, {"radiusCardSmall", Theme::radiusCardSmall},
    {"radiusCard", Theme::radiusCard}, {"radiusCardLarge", Theme::radiusCardLarge},
    {"radiusPill", Theme::radiusPill},
};

}  // namespace vorstel
