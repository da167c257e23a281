/*
 * Covers the way from hex text to a Color and back, then the named palette colours. The parsing
 * rules are a parameterised test over one table, in which a text that cannot be read gives opaque
 * black instead of an error. The palette tests hold function pointers to the colour getters, first
 * checking values and then checking by address that aliases return the very object of their base
 * colour.
 */
#include "design/Color.h"
#include "design/ColorPrinting.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vorstel {
namespace {

// One text and the channels it must give.
struct HexCase {
    const char* name;
    std::string text;
    // Alpha comes last here and in fromChannels, but first in an eight-digit text: "80FF0000" is
    // alpha 0x80 and red 0xFF.
    std::uint8_t red, green, blue, alpha;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HexCase; without it a parameter would be printed as raw bytes.
void PrintTo(const HexCase& c, std::ostream* os) { *os << c.name; }

class ColorFromHex : public ::testing::TestWithParam<HexCase> {};

TEST_P(ColorFromHex, GivesTheChannelsOfTheRule) {
    const HexCase& c = GetParam();
    // Comparing with fromChannels keeps the expectation in whole channels, free of fractions.
    EXPECT_EQ(Color::fromHex(c.text), Color::fromChannels(c.red, c.green, c.blue, c.alpha))
        << "text: \"" << c.text << "\" gave " << Color::fromHex(c.text).hexText();
}

// Characters that are neither letters nor digits are trimmed from both ends, and the number of
// characters left, 3, 6 or 8, sets the layout. The hex number is read separately and stops at the
// first other character, so a short one fills from the right: "12G456" counts six but reads 0x12,
// giving blue 0x12. "0x12AB" counts six as well and reads 0x12AB, giving green 0x12 and blue 0xAB.
// Three-digit channels are multiplied by 17, so A, 10, becomes 170 or 0xAA.
const std::vector<HexCase> kHexCases = {
    {"SixDigits", "FF9500", 0xFF, 0x95, 0x00, 0xFF},
    {"LeadingNumberSign", "#FF9500", 0xFF, 0x95, 0x00, 0xFF},
    {"SpacesAround", " #FF9500 ", 0xFF, 0x95, 0x00, 0xFF},
    {"LowerCase", "ff9500", 0xFF, 0x95, 0x00, 0xFF},
    {"NonAsciiPunctuationAndSpacesTrimmed", "\u00AB\u00A0FF9500\u2003\u00BB", 0xFF, 0x95, 0x00, 0xFF},
    {"EmojiIsNotAlphanumeric", "\U0001F642FFF", 0xFF, 0xFF, 0xFF, 0xFF},
    {"BrokenUtf8AtTheEndsIsTrimmed",
     "\xFF"
     "ABC"
     "\xC3",
     0xAA, 0xBB, 0xCC, 0xFF},
    {"ThreeDigitsWhite", "FFF", 0xFF, 0xFF, 0xFF, 0xFF},
    {"ThreeDigitsEachTimesSeventeen", "ABC", 0xAA, 0xBB, 0xCC, 0xFF},
    {"EightDigitsAlphaFirst", "80FF0000", 0xFF, 0x00, 0x00, 0x80},
    {"EightDigitsTransparent", "00FF0000", 0xFF, 0x00, 0x00, 0x00},
    // Eight characters, but only "FF" is read before the first dash.
    {"InnerDashesStayAndStopTheNumber", "FF-95-00", 0x00, 0x00, 0xFF, 0x00},
    {"PrefixCountsAsCharacters", "0x12AB", 0x00, 0x12, 0xAB, 0xFF},
    {"PrefixedSixDigitsReadAsEight", "0x123456", 0x12, 0x34, 0x56, 0x00},
    {"ReadingStopsAtTheFirstNonDigit", "12G456", 0x00, 0x00, 0x12, 0xFF},
    // B with a combining accent is one character: three characters, of which "AB" is read.
    {"CountsUserPerceivedCharacters", "AB\u0301C", 0x00, 0xAA, 0xBB, 0xFF},
    {"TrailingMarkIsKept", "FFF\u0301", 0xFF, 0xFF, 0xFF, 0xFF},
    {"NothingReadable", "GGGGGG", 0x00, 0x00, 0x00, 0xFF},
    {"LettersOfOtherScriptsAreNotTrimmed", "\u00C9ABCDE", 0x00, 0x00, 0x00, 0xFF},
    {"FiveCharacters", "12345", 0x00, 0x00, 0x00, 0xFF},
    {"SevenCharacters", "1234567", 0x00, 0x00, 0x00, 0xFF},
    {"InnerSpaceCounts", "FF95 00", 0x00, 0x00, 0x00, 0xFF},
    {"Empty", "", 0x00, 0x00, 0x00, 0xFF},
    {"OnlyPunctuation", "#-#", 0x00, 0x00, 0x00, 0xFF},
    {"TooManyDigitsForAnyCount", "FFFFFFFFFFFFFFFFFFFF", 0x00, 0x00, 0x00, 0xFF},
};

// Test names must be unique and made of letters, digits or underscores, which the name of a new
// row has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, ColorFromHex, ::testing::ValuesIn(kHexCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The divisor is 255, not 256, so FF is exactly 1.0, while 80 is 128 / 255, slightly more than one
// half.
TEST(Color, ComponentsAreChannelsOverTwoFiftyFive) {
    const Color c = Color::fromHex("80FF9500");
    EXPECT_DOUBLE_EQ(c.red, 1.0);
    EXPECT_DOUBLE_EQ(c.green, 0x95 / 255.0);
    EXPECT_DOUBLE_EQ(c.blue, 0.0);
    EXPECT_DOUBLE_EQ(c.opacity, 128 / 255.0);
}

TEST(Color, HexTextWritesAlphaOnlyWhenNotOpaque) {
    EXPECT_EQ(Color::fromHex("ff9500").hexText(), "#FF9500");
    EXPECT_EQ(Color::fromHex("80FF0000").hexText(), "#80FF0000");
    // Built from components, so the opacity need not fall on a whole channel: 0.02 × 255 = 5.1 is
    // written as 05. The outer parentheses keep the macro from splitting the braces at their
    // commas.
    EXPECT_EQ((Color{0, 0, 0, 0.02}).hexText(), "#05000000");
}

// Holds the getter rather than a colour, so the colour is fetched when the test runs.
struct PaletteCase {
    const char* name;
    const Color& (*color)();
    // Six digits without the number sign, which the comparison adds.
    const char* hex;
};

TEST(ColorPalette, BaseColoursHaveTheirHexValues) {
    const std::vector<PaletteCase> cases = {
        {"uberWhite", Color::uberWhite, "FFFFFF"},
        {"uberCard", Color::uberCard, "FFFFFF"},
        {"uberSurface", Color::uberSurface, "F4F4F6"},
        {"uberBorder", Color::uberBorder, "E5E5EA"},
        {"uberBlack", Color::uberBlack, "000000"},
        {"uberGray", Color::uberGray, "6E6E73"},
        {"uberDarkGray", Color::uberDarkGray, "3A3A3C"},
        {"uberLightGray", Color::uberLightGray, "E5E5EA"},
        {"uberAccentGreen", Color::uberAccentGreen, "248A3D"},
        {"uberAccentRed", Color::uberAccentRed, "D70015"},
        {"ledgerGreenBg", Color::ledgerGreenBg, "EBF7EE"},
        {"stampRedBg", Color::stampRedBg, "FDF0EE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color().hexText(), std::string("#") + c.hex) << c.name;
        // Hex text can express just 256 steps of opacity, so the exact value is checked on its
        // own.
        EXPECT_EQ(c.color().opacity, 1.0) << c.name;
    }
}

// A changed base colour must carry over to its aliases. An alias that returned its own copy would
// still look right today but would fail here, because addresses are compared.
TEST(ColorPalette, AliasesShareTheirBaseColour) {
    struct AliasCase {
        const char* name;
        const Color& (*alias)();
        const Color& (*base)();
    };
    const std::vector<AliasCase> cases = {
        {"paperBackground", Color::paperBackground, Color::uberWhite},
        {"paperCard", Color::paperCard, Color::uberCard},
        {"paperSecondary", Color::paperSecondary, Color::uberSurface},
        {"paperBorder", Color::paperBorder, Color::uberBorder},
        {"ledgerRuling", Color::ledgerRuling, Color::uberBorder},
        {"inkBlack", Color::inkBlack, Color::uberBlack},
        {"mutedInk", Color::mutedInk, Color::uberGray},
        {"faintInk", Color::faintInk, Color::uberLightGray},
        {"brassGold", Color::brassGold, Color::uberBlack},
        {"brassGoldSoft", Color::brassGoldSoft, Color::uberSurface},
        {"ledgerGreen", Color::ledgerGreen, Color::uberAccentGreen},
        {"stampRed", Color::stampRed, Color::uberAccentRed},
        {"emberAccent", Color::emberAccent, Color::uberBlack},
        {"vorstelOrange", Color::vorstelOrange, Color::uberBlack},
        {"vorstelAmber", Color::vorstelAmber, Color::uberGray},
        {"vorstelRed", Color::vorstelRed, Color::uberAccentRed},
        {"vorstelEmerald", Color::vorstelEmerald, Color::uberAccentGreen},
        {"vorstelSurface", Color::vorstelSurface, Color::uberCard},
        {"vorstelSurfaceElevated", Color::vorstelSurfaceElevated, Color::uberSurface},
        {"vorstelText", Color::vorstelText, Color::uberBlack},
        {"vorstelMuted", Color::vorstelMuted, Color::uberGray},
        {"vorstelLine", Color::vorstelLine, Color::uberBorder},
    };
    for (const auto& c : cases) {
        // The same shared value, not merely an equal one.
        EXPECT_EQ(&c.alias(), &c.base()) << c.name;
    }
}

// Compares by value, so these hold whether or not two names share one object. A change to the
// palette that gives one of these names its own colour has to update this test.
TEST(ColorPalette, NamesThatNoLongerDescribeTheirValue) {
    const Color black = Color::fromChannels(0, 0, 0);
    EXPECT_EQ(Color::brassGold(), black);
    EXPECT_EQ(Color::emberAccent(), black);
    EXPECT_EQ(Color::vorstelOrange(), black);
    EXPECT_EQ(Color::vorstelText(), black);
    EXPECT_EQ(Color::vorstelAmber(), Color::fromHex("6E6E73"));
    EXPECT_EQ(Color::uberLightGray(), Color::uberBorder());
    EXPECT_EQ(Color::uberCard(), Color::uberWhite());
}

// The alias test rests on this: if a getter built a new colour on each call, comparing addresses
// would mean nothing.
TEST(ColorPalette, EachColourIsBuiltOnce) {
    EXPECT_EQ(&Color::uberGray(), &Color::uberGray());
    EXPECT_EQ(&Color::stampRedBg(), &Color::stampRedBg());
}

}  // namespace
}  // namespace vorstel
