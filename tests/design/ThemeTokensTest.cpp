#include "design/ThemeTokens.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/Color.h"
#include "design/ColorPrinting.h"
#include "design/Font.h"
#include "design/SmartIconContainer.h"
#include "kit/Regex.h"

namespace vorstel {
namespace {

struct ColorToken {
    const char* name;
    const Color& (*color)();
};

struct FontToken {
    const char* name;
    const Font& (*font)();
};

const std::vector<ColorToken> kColorTokens = {
    {"background", VorstelTheme::background},
    {"surface", VorstelTheme::surface},
    {"surfaceSecondary", VorstelTheme::surfaceSecondary},
    {"surfaceTertiary", VorstelTheme::surfaceTertiary},
    {"textPrimary", VorstelTheme::textPrimary},
    {"textSecondary", VorstelTheme::textSecondary},
    {"textTertiary", VorstelTheme::textTertiary},
    {"textInverted", VorstelTheme::textInverted},
    {"border", VorstelTheme::border},
    {"borderSubtle", VorstelTheme::borderSubtle},
    {"positive", VorstelTheme::positive},
    {"destructive", VorstelTheme::destructive},
    {"warning", VorstelTheme::warning},
    {"shadowSubtle", VorstelTheme::shadowSubtle},
    {"shadowHover", VorstelTheme::shadowHover},
    {"shadowPopover", VorstelTheme::shadowPopover},
    {"shadowDrawer", VorstelTheme::shadowDrawer},
    {"fillDisabled", VorstelTheme::fillDisabled},
};

const std::vector<FontToken> kFontTokens = {
    {"fontTitleLarge", VorstelTheme::fontTitleLarge},
    {"fontTitle", VorstelTheme::fontTitle},
    {"fontHeadline", VorstelTheme::fontHeadline},
    {"fontBody", VorstelTheme::fontBody},
    {"fontBodyMedium", VorstelTheme::fontBodyMedium},
    {"fontBodyBold", VorstelTheme::fontBodyBold},
    {"fontCaption", VorstelTheme::fontCaption},
    {"fontCaptionMedium", VorstelTheme::fontCaptionMedium},
    {"fontCaptionBold", VorstelTheme::fontCaptionBold},
    {"fontOverline", VorstelTheme::fontOverline},
    {"fontMonospacedNumber", VorstelTheme::fontMonospacedNumber},
    {"fontMonospacedLarge", VorstelTheme::fontMonospacedLarge},
};

const std::map<std::string, double> kNumberTokens = {
    {"space2", VorstelTheme::space2},
    {"space4", VorstelTheme::space4},
    {"space6", VorstelTheme::space6},
    {"space8", VorstelTheme::space8},
    {"space10", VorstelTheme::space10},
    {"space12", VorstelTheme::space12},
    {"space14", VorstelTheme::space14},
    {"space16", VorstelTheme::space16},
    {"space20", VorstelTheme::space20},
    {"space24", VorstelTheme::space24},
    {"space32", VorstelTheme::space32},
    {"space40", VorstelTheme::space40},
    {"radiusIcon", VorstelTheme::radiusIcon},
    {"radiusCardSmall", VorstelTheme::radiusCardSmall},
    {"radiusCard", VorstelTheme::radiusCard},
    {"radiusCardLarge", VorstelTheme::radiusCardLarge},
    {"radiusPill", VorstelTheme::radiusPill},
};

TEST(VorstelTheme, ColourTokensHaveTheirValues) {
    const std::map<std::string, std::string> expected = {
        {"background", "#FAFAFA"},   {"surface", "#FFFFFF"},       {"surfaceSecondary", "#F4F4F6"},
        {"surfaceTertiary", "#EFEFF2"}, {"textPrimary", "#000000"}, {"textSecondary", "#8E8E93"},
        {"textTertiary", "#AEAEB2"}, {"textInverted", "#FFFFFF"},  {"border", "#EBEBEF"},
        {"borderSubtle", "#F2F2F7"}, {"positive", "#000000"},      {"destructive", "#FF3B30"},
        {"warning", "#FF9500"},      {"fillDisabled", "#C7C7CC"},
    };
    for (const auto& token : kColorTokens) {
        const auto it = expected.find(token.name);
        if (it == expected.end()) continue;  // the shadows are checked below
        EXPECT_EQ(token.color().hexText(), it->second) << token.name;
        EXPECT_EQ(token.color().opacity, 1.0) << token.name;
    }
}

TEST(VorstelTheme, ShadowsAreBlackAtExactOpacities) {
    EXPECT_EQ(VorstelTheme::shadowSubtle(), (Color{0, 0, 0, 0.02}));
    EXPECT_EQ(VorstelTheme::shadowHover(), (Color{0, 0, 0, 0.04}));
    EXPECT_EQ(VorstelTheme::shadowPopover(), (Color{0, 0, 0, 0.12}));
    EXPECT_EQ(VorstelTheme::shadowDrawer(), (Color{0, 0, 0, 0.1}));
}

TEST(VorstelTheme, SharesOnlyWhiteBlackAndSurfaceWithThePalette) {
    EXPECT_EQ(VorstelTheme::surface(), VorstelTheme::textInverted());
    EXPECT_EQ(VorstelTheme::surface(), Color::uberWhite());
    EXPECT_EQ(VorstelTheme::textPrimary(), VorstelTheme::positive());
    EXPECT_EQ(VorstelTheme::textPrimary(), Color::uberBlack());
    EXPECT_EQ(VorstelTheme::surfaceSecondary(), Color::uberSurface());
    EXPECT_NE(VorstelTheme::border(), Color::uberBorder());
    EXPECT_NE(VorstelTheme::textSecondary(), Color::uberGray());
}

TEST(VorstelTheme, FontTokensHaveTheirSizesAndWeights) {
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
    ASSERT_EQ(expected.size(), kFontTokens.size());
    for (const auto& token : kFontTokens) {
        const Expected& e = expected.at(token.name);
        EXPECT_EQ(token.font(), (Font{e.size, e.weight, FontDesign::standard, e.monospacedDigits})) << token.name;
    }
}

TEST(VorstelTheme, SpacingsAreTheNumberInTheirName) {
    for (const auto& [name, value] : kNumberTokens) {
        if (name.rfind("space", 0) != 0) continue;
        EXPECT_EQ(value, std::stod(name.substr(5))) << name;
    }
}

TEST(VorstelTheme, RadiiHaveTheirValues) {
    EXPECT_EQ(VorstelTheme::radiusIcon, 12);
    EXPECT_EQ(VorstelTheme::radiusCardSmall, 14);
    EXPECT_EQ(VorstelTheme::radiusCard, 18);
    EXPECT_EQ(VorstelTheme::radiusCardLarge, 20);
    EXPECT_EQ(VorstelTheme::radiusPill, 24);
}

TEST(Font, NamedFontsAndMakers) {
    EXPECT_EQ(Font::ledgerTitle(), Font::editorialSerif(28, FontWeight::bold));
    EXPECT_EQ(Font::ledgerSubtitle(), Font::editorialSerif(16, FontWeight::medium));
    EXPECT_EQ(Font::ledgerCardTitle(), Font::editorialSerif(18, FontWeight::bold));
    EXPECT_EQ(Font::ledgerAmount(), (Font{24, FontWeight::bold, FontDesign::standard, true}));
    EXPECT_EQ(Font::bodyText(), Font::editorialSerif(15, FontWeight::medium));
    EXPECT_EQ(Font::subText(), Font::editorialSerif(13, FontWeight::regular));
    EXPECT_EQ(Font::metadata(), Font::editorialSerif(11, FontWeight::semibold));

    // The "serif" maker uses the standard design, so it equals the sans maker's default.
    EXPECT_EQ(Font::editorialSerif(14.5, FontWeight::light), Font::cleanSans(14.5, FontWeight::light));
    EXPECT_EQ(Font::editorialSerif(14.5, FontWeight::light).design, FontDesign::standard);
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
    EXPECT_EQ(tile.backgroundColor.hexText(), "#F4F4F6");
    EXPECT_EQ(tile.foregroundColor, Color::fromChannels(0, 0, 0));
    EXPECT_EQ(tile.cornerRadius, 12);
    EXPECT_EQ(SmartIconContainer::symbolWeight, FontWeight::semibold);

    SmartIconContainer copy = tile;
    copy.size = 56;
    EXPECT_EQ(copy.iconName, "bag.fill");
    EXPECT_EQ(tile.size, 40);
}

// The groups of `pattern` (ICU syntax) matched against the whole of `text`; nothing when it does not match.
std::optional<Regex::Match> wholeMatch(const std::string& pattern, const std::string& text) {
    const auto regex = Regex::make("^(?:" + pattern + ")$");
    if (!regex) {
        ADD_FAILURE() << "bad pattern " << pattern << ": " << regex.error();
        return std::nullopt;
    }
    return regex->firstMatch(text);
}

// The QML theme must carry the same numbers as the C++ header. It is read as text, one token a line:
//   readonly property color NAME: "#RRGGBB" | Qt.rgba(r, g, b, a)
//   readonly property font NAME: Qt.font({ pixelSize: N, weight: Font.W })
//   readonly property real NAME: N
class QmlTheme : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream file(VORSTEL_THEME_QML);
        ASSERT_TRUE(file) << "cannot read " << VORSTEL_THEME_QML;
        std::string line;
        while (std::getline(file, line)) {
            const auto m = wholeMatch(R"(\s*readonly property (\w+) (\w+):\s*(.+?)\s*)", line);
            if (!m) continue;
            const std::string type = m->group(1).value(), name = m->group(2).value(), value = m->group(3).value();
            EXPECT_TRUE(names.insert(name).second) << "token declared twice: " << name;
            if (type == "color") colors[name] = value;
            else if (type == "font") fonts[name] = value;
            else if (type == "real") numbers[name] = value;
            else ADD_FAILURE() << "unexpected property type " << type << " for " << name;
        }
    }

    std::set<std::string> names;
    std::map<std::string, std::string> colors, fonts, numbers;
};

Color qmlColor(const std::string& value) {
    if (const auto m = wholeMatch(R"re("#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})")re", value)) return Color::fromHex(*m->group(1));
    const std::string number = R"(\s*([0-9.]+)\s*)";
    if (const auto m = wholeMatch(R"(Qt\.rgba\()" + number + "," + number + "," + number + "," + number + R"(\))", value)) {
        return Color{std::stod(*m->group(1)), std::stod(*m->group(2)), std::stod(*m->group(3)), std::stod(*m->group(4))};
    }
    ADD_FAILURE() << "unreadable QML colour: " << value;
    return Color{-1, -1, -1, -1};
}

TEST_F(QmlTheme, ColoursEqualTheHeader) {
    EXPECT_EQ(colors.size(), kColorTokens.size());
    for (const auto& token : kColorTokens) {
        const auto it = colors.find(token.name);
        ASSERT_NE(it, colors.end()) << "missing in Theme.qml: " << token.name;
        EXPECT_EQ(qmlColor(it->second), token.color()) << token.name << ": " << it->second;
    }
}

TEST_F(QmlTheme, FontsEqualTheHeader) {
    const std::map<std::string, int> qmlWeights = {
        {"Font.Thin", 100}, {"Font.ExtraLight", 200}, {"Font.Light", 300}, {"Font.Normal", 400}, {"Font.Medium", 500},
        {"Font.DemiBold", 600}, {"Font.Bold", 700}, {"Font.ExtraBold", 800}, {"Font.Black", 900},
    };
    const std::string form = R"(Qt\.font\(\{\s*pixelSize:\s*([0-9.]+),\s*weight:\s*(Font\.\w+)\s*\}\))";
    EXPECT_EQ(fonts.size(), kFontTokens.size());
    for (const auto& token : kFontTokens) {
        const auto it = fonts.find(token.name);
        ASSERT_NE(it, fonts.end()) << "missing in Theme.qml: " << token.name;
        const auto m = wholeMatch(form, it->second);
        ASSERT_TRUE(m) << token.name << ": " << it->second;
        EXPECT_EQ(std::stod(*m->group(1)), token.font().pointSize) << token.name;
        const std::string weight = *m->group(2);
        ASSERT_TRUE(qmlWeights.count(weight)) << token.name << ": " << weight;
        EXPECT_EQ(qmlWeights.at(weight), numericWeight(token.font().weight)) << token.name;
    }
}

TEST_F(QmlTheme, SpacingsAndRadiiEqualTheHeader) {
    EXPECT_EQ(numbers.size(), kNumberTokens.size());
    for (const auto& [name, value] : kNumberTokens) {
        const auto it = numbers.find(name);
        ASSERT_NE(it, numbers.end()) << "missing in Theme.qml: " << name;
        EXPECT_EQ(std::stod(it->second), value) << name;
    }
}

}  // namespace
}  // namespace vorstel
