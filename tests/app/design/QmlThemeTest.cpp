// QML reads the theme tokens through the singleton `Theme` of Vorstel.Design: every token of the C++
// table reaches QML under its own name with its own value, and QML sees no token the table lacks.
#include "design/ThemeTokenTable.h"
#include "shell/WindowLoader.h"

#include <QColor>
#include <QFont>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace vorstel::testing {
namespace {

// Loads a small QML object that imports Vorstel.Design, takes its Theme singleton out as a plain
// QObject, and compares that object's properties with kColorTokens, kFontTokens and kNumberTokens.
// The fixture's constructor does the loading anew for each test, and a failed load leaves theme
// null, which is why each test first asserts it. Three tests go from the tables to QML by name;
// the last goes back from the properties QML declares to the names in the tables.
class QmlThemeTest : public ::testing::Test {
protected:
    QmlThemeTest() {
        engine.addImportPath(QString::fromLatin1(WindowLoader::kImports));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Vorstel.Design\nQtObject { readonly property QtObject theme: Theme }\n",
                          QUrl());
        holder.reset(component.create());
        if (!holder) ADD_FAILURE() << component.errorString().toStdString();
        theme = holder ? holder->property("theme").value<QObject*>() : nullptr;
    }

    // A name the object lacks gives an invalid QVariant, which converts to an invalid QColor or to
    // 0.0 rather than stopping the test.
    QVariant token(const char* name) const { return theme->property(name); }

    // Declared before holder so that it is destroyed after the object created from it.
    QQmlEngine engine;
    std::unique_ptr<QObject> holder;
    QObject* theme = nullptr;
};

TEST_F(QmlThemeTest, ColoursAreTheTokens) {
    ASSERT_NE(theme, nullptr);
    for (const auto& entry : kColorTokens) {
        const Color& want = entry.color();
        const QColor shown = token(entry.name).value<QColor>();
        ASSERT_TRUE(shown.isValid()) << entry.name;
        EXPECT_EQ(shown, QColor::fromRgbF(float(want.red), float(want.green), float(want.blue), float(want.opacity)))
            << entry.name;
    }
}

TEST_F(QmlThemeTest, FontsHaveTheTokensPixelSizeAndWeight) {
    ASSERT_NE(theme, nullptr);
    for (const auto& entry : kFontTokens) {
        const QFont shown = token(entry.name).value<QFont>();
        // A QFont sized in points reports a pixelSize() of -1, so this also checks that QML sizes
        // the font in pixels. The cast drops any fraction of the token's size.
        EXPECT_EQ(shown.pixelSize(), int(entry.font().pointSize)) << entry.name;
        EXPECT_EQ(int(shown.weight()), numericWeight(entry.font().weight)) << entry.name;
    }
}

TEST_F(QmlThemeTest, SpacingsAndRadiiAreTheTokens) {
    ASSERT_NE(theme, nullptr);
    for (const auto& [name, value] : kNumberTokens) EXPECT_EQ(token(name.c_str()).toDouble(), value) << name;
}

TEST_F(QmlThemeTest, ShowsNoTokenTheTableLacks) {
    ASSERT_NE(theme, nullptr);
    std::set<std::string> known;
    for (const auto& entry : kColorTokens) known.insert(entry.name);
    for (const auto& entry : kFontTokens) known.insert(entry.name);
    for (const auto& [name, value] : kNumberTokens) known.insert(name);
    const QMetaObject* meta = theme->metaObject();
    // Starting at propertyOffset() leaves out inherited properties such as objectName, which are
    // no tokens.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        EXPECT_TRUE(known.count(meta->property(i).name())) << meta->property(i).name();
    // With each property already found in the set, equal counts mean that no token is missing
    // either.
    EXPECT_EQ(meta->propertyCount() - meta->propertyOffset(), int(known.size()));
}

}  // namespace
}  // namespace vorstel::testing
