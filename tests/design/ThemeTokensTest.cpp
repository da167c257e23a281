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
    {"shadowSubtle", Theme::shadowSubtle},
    {"shadowHover", Theme::shadowHover},
    {"shadowPopover", Theme::shadowPopover},
    {"shadowDrawer", Theme::shadowDrawer},
    {"fillDisabled", Theme::fillDisabled},
};

const std::vector<FontToken> kFontTokens = {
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

const std::map<std::string, double> kNumberTokens = {
    {"space2", Theme::space2},
    {"space4", Theme::space4},
    {"space6", Theme::space6},
    {"space8", Theme::space8},
    {"space10", Theme::space10},
    {"space12", Theme::space12},
    {"space14", Theme::space14},
    {"space16", Theme::space16},
    {"space20", Theme::space20},
    {"space24", Theme::space24},
    {"space32", Theme::space32},
    {"space40", Theme::space40},
    {"radiusIcon", Theme::radiusIcon},
    {"radiusCardSmall", Theme::radiusCardSmall},
    {"radiusCard", Theme::radiusCard},
    {"radiusCardLarge", Theme::radiusCardLarge},
    {"radiusPill", Theme::radiusPill},
};

TEST(Theme, ColourTokensHaveTheirValues) {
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

TEST(Theme, ShadowsAreBlackAtExactOpacities) {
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
    ASSERT_EQ(expected.size(), kFontTokens.size());
    for (const auto& token : kFontTokens) {
        const Expected& e = expected.at(token.name);
        EXPECT_EQ(token.font(), (Font{e.size, e.weight, FontDesign::standard, e.monospacedDigits})) << token.name;
    }
}

TEST(Theme, SpacingsAreTheNumberInTheirName) {
    for (const auto& [name, value] : kNumberTokens) {
        if (name.rfind("space", 0) != 0) continue;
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
