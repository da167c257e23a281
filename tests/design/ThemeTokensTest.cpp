/*
 * Pins the design constants to fixed numbers, so that a changed colour, font, spacing or radius
 * fails here. Two of the tests take their rows from the token tables and look up the expected
 * value by token name, which makes the order of rows irrelevant. The others call the named
 * accessors directly and compare whole Color or Font values. The last test checks the defaults of
 * the icon tile and that a copy of it is independent.
 */
#include "design/ThemeTokens.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/Color.h"
#include "design/ColorPrinting.h"
#include "design/Font.h"
#include "design/SmartIconContainer.h"
#include "design/ThemeTokenTable.h"

namespace vorstel {
namespace {

TEST(Theme, ColourTokensHaveTheirValues) {
    const std::map<std::string, std::string> expected = {
        {"background", "#FAFAFA"},      {"surface", "#FFFFFF"},      {"surfaceSecondary", "#F4F4F6"},
        {"surfaceTertiary", "#EFEFF2"}, {"textPrimary", "#000000"},  {"textSecondary", "#8E8E93"},
        {"textTertiary", "#AEAEB2"},    {"textInverted", "#FFFFFF"}, {"border", "#EBEBEF"},
        {"borderSubtle", "#F2F2F7"},    {"positive", "#000000"},     {"destructive", "#FF3B30"},
        {"warning", "#FF9500"},         {"fillDisabled", "#C7C7CC"}, {"systemGreen", "#34C759"},
    };
    // The loop runs over the token table and not over the expected map, so a token without an
    // entry in the map is passed over instead of failing.
    for (const auto& token : kColorTokens) {
        const auto it = expected.find(token.name);
        if (it == expected.end()) continue;  // the shadows are checked below
        EXPECT_EQ(token.color().hexText(), it->second) << token.name;
        // The hex text compared above has six digits and no opacity, so the opacity needs its own
        // check.
        EXPECT_EQ(token.color().opacity, 1.0) << token.name;
    }
}

TEST(Theme, ShadowsAreBlackAtExactOpacities) {
    // The fourth value is the opacity. It is compared as part of the whole colour, so the black
    // channels and the fraction must both match.
    EXPECT_EQ(Theme::shadowSubtle(), (Color{0, 0, 0, 0.02}));
    EXPECT_EQ(Theme::shadowHover(), (Color{0, 0, 0, 0.04}));
    EXPECT_EQ(Theme::shadowPopover(), (Color{0, 0, 0, 0.12}));
    EXPECT_EQ(Theme::shadowDrawer(), (Color{0, 0, 0, 0.1}));
}

TEST(Theme, SharesOnlyWhiteBlackAndSurfaceWithThePalette) {
    EXPECT_EQ(Theme::surface(), Theme::textInverted());
    EXPECT_EQ(Theme::surface(), Color::uberWhite());
    EXPECT_EQ(Theme::textPrimary(), Theme::positive());
    EXPECT_EQ(Theme::textPrimary(), Color::uberBlack());
    EXPECT_EQ(Theme::surfaceSecondary(), Color::uberSurface());
    // These two pairs must stay different: giving a theme token the palette's value, or the
    // reverse, fails the test.
    EXPECT_NE(Theme::border(), Color::uberBorder());
    EXPECT_NE(Theme::textSecondary(), Color::uberGray());
}

TEST(Theme, FontTokensHaveTheirSizesAndWeights) {
    struct Expected {
        double size;
        FontWeight weight;
        bool monospacedDigits;
    };
    const std::map<std::string, Expected> expected = {
        {"fontTitleLarge", {32, FontWeight::bold, false}},
        {"fontTitle", {20, FontWeight::bold, false}},
        {"fontHeadline", {17, FontWeight::bold, false}},
        {"fontBody", {15, FontWeight::regular, false}},
        {"fontBodyMedium", {15, FontWeight::medium, false}},
        {"fontBodyBold", {15, FontWeight::semibold, false}},
        {"fontCaption", {13, FontWeight::regular, false}},
        {"fontCaptionMedium", {13, FontWeight::medium, false}},
        {"fontCaptionBold", {13, FontWeight::semibold, false}},
        {"fontOverline", {11, FontWeight::bold, false}},
        {"fontMonospacedNumber", {15, FontWeight::semibold, true}},
        {"fontMonospacedLarge", {28, FontWeight::bold, true}},
    };
    // Equal sizes together with the lookup by name below catch both a token that was added and one
    // that was removed. The check is fatal because the rows cannot match up after a mismatch.
    ASSERT_EQ(expected.size(), kFontTokens.size());
    for (const auto& token : kFontTokens) {
        // at() throws for a name that is not in the map, which GoogleTest reports as a failure of
        // this test.
        const Expected& e = expected.at(token.name);
        EXPECT_EQ(token.font(), (Font{e.size, e.weight, FontDesign::standard, e.monospacedDigits})) << token.name;
    }
}

TEST(Theme, SpacingsAreTheNumberInTheirName) {
    for (const auto& [name, value] : kNumberTokens) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Other number tokens, such as radii, are skipped.
        if (name.rfind("space", 0) != 0) continue;
        // Dropping the five letters of "space" leaves the number: a token named space16 would have
        // to hold 16. A name with no number after the prefix makes stod throw, which also fails
        // the test.
        EXPECT_EQ(value, std::stod(name.substr(5))) << name;
    }
}

TEST(Theme, RadiiHaveTheirValues) {
    EXPECT_EQ(Theme::radiusIcon, 12);
    EXPECT_EQ(Theme::radiusCardSmall, 14);
    EXPECT_EQ(Theme::radiusCard, 18);
    EXPECT_EQ(Theme::radiusCardLarge, 20);
    EXPECT_EQ(Theme::radiusPill, 24);
}

TEST(Font, NamedFontsAndMakers) {
    EXPECT_EQ(Font::ledgerTitle(), Font::editorialSerif(28, FontWeight::bold));
    EXPECT_EQ(Font::ledgerSubtitle(), Font::editorialSerif(16, FontWeight::medium));
    EXPECT_EQ(Font::ledgerCardTitle(), Font::editorialSerif(18, FontWeight::bold));
    // Spelled out field by field because the amount has monospaced digits, the last field, unlike
    // the fonts above that equal a maker's result.
    EXPECT_EQ(Font::ledgerAmount(), (Font{24, FontWeight::bold, FontDesign::standard, true}));
    EXPECT_EQ(Font::bodyText(), Font::editorialSerif(15, FontWeight::medium));
    EXPECT_EQ(Font::subText(), Font::editorialSerif(13, FontWeight::regular));
    EXPECT_EQ(Font::metadata(), Font::editorialSerif(11, FontWeight::semibold));

    // The "serif" maker uses the standard design, so it equals the sans maker's default.
    EXPECT_EQ(Font::editorialSerif(14.5, FontWeight::light), Font::cleanSans(14.5, FontWeight::light));
    EXPECT_EQ(Font::editorialSerif(14.5, FontWeight::light).design, FontDesign::standard);
    // Only the design differs between the two sides, so this also shows that equality of fonts
    // takes the design into account.
    EXPECT_NE(Font::cleanSans(14.5, FontWeight::light, FontDesign::rounded), Font::cleanSans(14.5, FontWeight::light));
    EXPECT_TRUE(Font::ledgerNumber(20, FontWeight::heavy).monospacedDigits);
    EXPECT_EQ(Font::stamp(9), (Font{9, FontWeight::bold, FontDesign::standard, false}));
}

TEST(Font, NumericWeightsFollowTheHundredsScale) {
    EXPECT_EQ(numericWeight(FontWeight::ultraLight), 100);
    EXPECT_EQ(numericWeight(FontWeight::regular), 400);
    EXPECT_EQ(numericWeight(FontWeight::medium), 500);
    EXPECT_EQ(numericWeight(FontWeight::semibold), 600);
    EXPECT_EQ(numericWeight(FontWeight::bold), 700);
    EXPECT_EQ(numericWeight(FontWeight::black), 900);
}

TEST(SmartIconContainer, DefaultsAreAFortyPointGreyTile) {
    const SmartIconContainer tile("bag.fill");
    EXPECT_EQ(tile.iconName, "bag.fill");
    EXPECT_EQ(tile.size, 40);
    EXPECT_EQ(tile.iconSize, 16);
    // The same grey as the surfaceSecondary token, and the corner radius below is the same 12 as
    // radiusIcon. Changing those tokens may call for a look at these expectations too.
    EXPECT_EQ(tile.backgroundColor.hexText(), "#F4F4F6");
    EXPECT_EQ(tile.foregroundColor, Color::fromChannels(0, 0, 0));
    EXPECT_EQ(tile.cornerRadius, 12);
    EXPECT_EQ(SmartIconContainer::symbolWeight, FontWeight::semibold);

    // The tile is a plain value: resizing the copy to 56 must leave the original at 40.
    SmartIconContainer copy = tile;
    copy.size = 56;
    EXPECT_EQ(copy.iconName, "bag.fill");
    EXPECT_EQ(tile.size, 40);
}

}  // namespace
}  // namespace vorstel
