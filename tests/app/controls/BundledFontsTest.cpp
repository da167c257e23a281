/*
 * Checks that the bundled font family is registered and is the application's default, and that
 * within each bundled font file the ten digits have the same advance width, so that numbers set in
 * columns line up.
 */
#include "controls/BundledFonts.h"

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>

namespace vorstel {
namespace {

TEST(BundledFonts, IsTheApplicationsDefaultFontFromTheStart) {
    // Installed by the library at start; nothing in this test program asked for it.
    EXPECT_TRUE(QFontDatabase::families().contains(BundledFonts::kFamily));
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), BundledFonts::kFamily);
}

TEST(BundledFonts, EveryFaceHasFiguresOfOneWidth) {
    for (const QString& file : BundledFonts::files()) {
        QRawFont font(file, 100);
        ASSERT_TRUE(font.isValid()) << file.toStdString();
        const auto glyphs = font.glyphIndexesForString(QStringLiteral("0123456789"));
        // One glyph per digit must come back before widths are compared; the first digit's advance
        // is then the reference for the rest.
        ASSERT_EQ(glyphs.size(), 10);
        const auto advances = font.advancesForGlyphIndexes(glyphs);
        for (const QPointF& advance : advances)
            EXPECT_DOUBLE_EQ(advance.x(), advances.first().x()) << file.toStdString();
    }
}

}  // namespace
}  // namespace vorstel
