/*
 * Checks the icon table against the places that name icons, then against the image files. Names
 * are gathered from the QML text, from the row-icon rules and from the fallback symbol, and each
 * must map to a file. Each table entry is then rendered in each tint and its colour compared with
 * the tint's hex value. QML and icons are read from Qt resources, so both must be built into the
 * test program.
 */
#include "controls/IconNames.h"

#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include "design/SmartIconResolver.h"

namespace vorstel {
namespace {

// QUrl drops the scheme from the path, so "qrc:/vorstel/a.svg" gives "/vorstel/a.svg"; file
// classes want ":/vorstel/a.svg".
QString resourcePath(const QUrl& url) { return QStringLiteral(":") + url.path(); }

// Every symbol name written in the application's QML as `symbol: "…"`, `icon: "…"` or
// `Icons.source("…"`.
std::set<std::string> symbolsUsedInQml() {
    std::set<std::string> names;
    // Only a literal directly after the colon or the opening bracket matches. A name picked by an
    // expression, such as `icon: open ? "a" : "b"`, is not collected.
    const QRegularExpression use(
        QStringLiteral(R"re(\b(?:symbol|icon)\s*:\s*"([a-z0-9.]+)"|Icons\.source\(\s*"([a-z0-9.]+)")re"));
    QDirIterator it(QStringLiteral(":/vorstel"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = use.globalMatch(text); match.hasNext();) {
            const auto m = match.next();
            // The pattern's two alternatives have a capture group each; the one that took no part
            // in the match is empty.
            names.insert((m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toStdString());
        }
    }
    return names;
}

TEST(IconNames, EverySymbolTheCodeUsesHasAnIcon) {
    std::set<std::string> used = symbolsUsedInQml();
    // Guards against an empty scan, which would leave the QML's names unchecked while the rest of
    // the test still passed.
    EXPECT_TRUE(used.count("chevron.down")) << "the controls' QML was not found in the resource";
    // Every symbol the row-icon rules can give.
    const struct {
        // The probes set one input at a time, either title, category or the income flag; the last
        // sets none and so yields the resolver's default.
        const char* title;
        const char* category;
        bool income;
    } probes[] = {
        {"figma", "", false},  {"uber", "", false},     {"coffee", "", false}, {"acme", "", false},
        {"rent", "", false},   {"stripe", "", false},   {"github", "", false}, {"fuel", "", false},
        {"", "travel", false}, {"", "delivery", false}, {"", "gst", false},    {"", "marketing", false},
        {"", "", true},        {"", "", false},
    };
    for (const auto& p : probes)
        used.insert(std::string(SmartIconResolver::resolveIconName(p.title, p.category, p.income)));
    used.insert(std::string(IconNames::kFallbackSymbol));
    for (const std::string& symbol : used) EXPECT_TRUE(IconNames::fileFor(symbol).has_value()) << symbol;
}

TEST(IconNames, EachSymbolIsListedOnce) {
    std::set<std::string_view> seen;
    // insert gives false in `second` when the name is already in the set, so the failure message
    // names the repeated symbol.
    for (const auto& entry : IconNames::table()) EXPECT_TRUE(seen.insert(entry.symbol).second) << entry.symbol;
}

TEST(IconNames, EveryIconExistsInEveryTintPreColoured) {
    // Checked first because without the plugin the first icon would fail to load with a message
    // that points at the file instead of the cause.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg"))
        << "the Qt SVG image plugin (package libqt6svg6) is missing";
    for (const auto& tint : IconNames::tints()) {
        // Passed as pointer and length, so the text need not end in a null character.
        const QColor expected(QString::fromLatin1(tint.hex.data(), static_cast<int>(tint.hex.size())));
        for (const auto& entry : IconNames::table()) {
            const QString path = resourcePath(IconNames::source(entry.symbol, tint.name));
            QImageReader reader(path);
            reader.setScaledSize({48, 48});
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
            // The most opaque pixel carries the tint.
            QColor strongest(Qt::transparent);
            // Edge pixels are blended and partly transparent, so they are poor samples of the
            // colour. The strict comparison keeps the first pixel that reaches the highest alpha.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).alpha() > strongest.alpha()) strongest = image.pixelColor(x, y);
            // Alpha is checked by itself because QColor::rgb() leaves it out of the comparison
            // below.
            EXPECT_EQ(strongest.alpha(), 255) << path.toStdString();
            EXPECT_EQ(strongest.rgb(), expected.rgb()) << path.toStdString();
        }
    }
}

TEST(IconNames, UnknownNamesAndTintsFallBack) {
    EXPECT_EQ(IconNames::source("chevron.down", "textSecondary").toString(),
              "qrc:/vorstel/assets/icons/textSecondary/chevron-down.svg");
    // An unknown tint keeps the icon and falls back to textPrimary; an unknown symbol, below,
    // keeps the tint and swaps the icon.
    EXPECT_EQ(IconNames::source("chevron.down", "purple").toString(),
              "qrc:/vorstel/assets/icons/textPrimary/chevron-down.svg");
    EXPECT_EQ(IconNames::source("no.such.symbol", "textSecondary"),
              IconNames::source(IconNames::kFallbackSymbol, "textSecondary"));
}

}  // namespace
}  // namespace vorstel
