/*
 * Pins down what a widget shows for a snapshot: the rounded amount, the mode label, parsed hex
 * colours and the table of widget kinds. The amount table is run twice, under the default locale
 * and under a German one, because the digits must not follow the desktop's settings. The functions
 * are called directly, with no widget or host involved.
 */
#include "WidgetFace.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace vorstel {
namespace {

struct AmountCase {
    double safeToSpend;
    const char* symbol;
    const char* shown;
};

std::string amountOf(const AmountCase& c) {
    WidgetSnapshot snapshot;
    snapshot.safeToSpend = c.safeToSpend;
    snapshot.currencySymbol = c.symbol;
    return glanceAmount(snapshot);
}

// Ties go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and 3.5 gives 4. The sign
// stays behind the symbol and survives rounding, so -0.4 shows as $-0.
const AmountCase kAmounts[] = {
    {0, "$", "$0"},       {1234.56, "$", "$1235"},   {2.5, "$", "$2"},   {3.5, "$", "$4"},
    {-150, "$", "$-150"}, {1234.56, "A$", "A$1235"}, {-0.4, "$", "$-0"}, {1234567.0, "€", "€1234567"},
    {0.5, "$", "$0"},     {1.5, "$", "$2"},
};

TEST(GlanceAmountTest, WholeNumbersHalvesToEvenNoGroupingSymbolFirst) {
    for (const auto& c : kAmounts) EXPECT_EQ(amountOf(c), c.shown) << c.safeToSpend;
}

TEST(GlanceAmountTest, TheSameDigitsUnderAGermanLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const QLocale qtBefore;
    // A null result means the locale is not installed and the C locale is unchanged. The checks
    // still run under Qt's German default, and the skip comes only after both locales are
    // restored.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto& c : kAmounts) EXPECT_EQ(amountOf(c), c.shown) << c.safeToSpend;
    std::setlocale(LC_ALL, before.c_str());
    QLocale::setDefault(qtBefore);
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed: only Qt's default locale was German";
}

TEST(GlanceLabelTest, PersonalOrBusiness) {
    WidgetSnapshot snapshot;
    EXPECT_EQ(glanceLabel(snapshot), "Business");
    snapshot.isPersonalMode = true;
    EXPECT_EQ(glanceLabel(snapshot), "Personal");
}

struct ColourCase {
    const char* text;
    Rgba colour;
};

TEST(HexColorTest, ThreeSixAndEightDigitsAndEverythingElse) {
    // The digit count picks the layout. Three digits are doubled, so 0a8 becomes 00 AA 88; eight
    // put alpha first, so 80FF0000 is red with alpha 128. Surrounding spaces, # and ; are ignored,
    // and other lengths give {1, 1, 0, 1}.
    const ColourCase cases[] = {
        {"8E8E93", {142, 142, 147, 255}},
        {"#FFF", {255, 255, 255, 255}},
        {"80FF0000", {255, 0, 0, 128}},
        {"12345", {1, 1, 0, 1}},
        {"zz", {1, 1, 0, 1}},
        {"", {1, 1, 0, 1}},
        {" #0a8 ", {0, 170, 136, 255}},
        {"#8e8e93;", {142, 142, 147, 255}},
        // Six characters that stop being hex after two: read as 0x12, laid out as RRGGBB.
        {"12zzzz", {0, 0, 18, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(hexColor(c.text), c.colour) << '"' << c.text << '"';
}

TEST(WidgetKindsTest, FourKindsTheirLinksAndDesktopDescriptions) {
    // Fatal, because the lines below index the table by position.
    ASSERT_EQ(kWidgetKinds.size(), 4u);
    EXPECT_EQ(kWidgetKinds[0].kind, "VorstelLockScreenWidget");
    EXPECT_EQ(kWidgetKinds[0].link, "vorstel://home");
    EXPECT_EQ(kWidgetKinds[1].link, "vorstel://money-in");
    EXPECT_EQ(kWidgetKinds[2].link, "vorstel://money-out");
    EXPECT_EQ(kWidgetKinds[3].link, "vorstel://scan");
    for (const auto& kind : kWidgetKinds) {
        EXPECT_NE(kind.description.find("your desktop."), std::string_view::npos) << kind.kind;
        EXPECT_EQ(kind.description.find("Lock Screen"), std::string_view::npos) << kind.kind;
    }
}

}  // namespace
}  // namespace vorstel
