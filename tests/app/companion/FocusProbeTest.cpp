// What the probe reads of the focused item in a real window: text fields and text areas with their
// placeholders, password fields as secure, anything else as no field; where the field stands for
// the walker (scrolled away, in a popup); and awkward fields that must not break it.
#include "companion/FocusProbe.h"
#include "companion/WalkerModel.h"
#include "shell/WindowLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vorstel::testing {
namespace {

class FocusProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        QQmlComponent component(&engine);
        component.setData(R"qml(
import QtQuick
import QtQuick.Controls.Basic
Window {
    width: 600; height: 400; visible: true
    Column {
        TextField { objectName: "email"; width: 300; placeholderText: "Email (optional)"; text: "sam@shop" }
        TextField { objectName: "password"; width: 300; placeholderText: "Password"; echoMode: TextInput.Password; text: "secret" }
        TextArea { objectName: "notes"; width: 300; height: 60; placeholderText: "Add a note (optional)"; text: "one 👍 e\u0301" }
        TextInput { objectName: "plain"; width: 300; height: 20; text: "abc" }
        Rectangle { objectName: "box"; width: 40; height: 20; activeFocusOnTab: true }
        TextField { objectName: "hidden"; width: 300; visible: false }
        Flickable {
            objectName: "scroller"; width: 300; height: 40; clip: true
            contentHeight: 400; contentY: 200
            TextField { objectName: "scrolledAway"; width: 300; placeholderText: "Phone" }
        }
    }
    Popup {
        objectName: "popup"; x: 320; y: 20; width: 250; height: 80; modal: true
        TextField { objectName: "inPopup"; width: 200; placeholderText: "ABN" }
    }
}
)qml",
                          QUrl());
        made.reset(component.create());
        ASSERT_TRUE(made) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(made.get());
        ASSERT_NE(window, nullptr);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        probe = std::make_unique<WindowFocusProbe>(window);
    }
    QQuickItem* named(const char* name) const { return window->findChild<QQuickItem*>(name); }
    void focusOn(const char* name) {
        QQuickItem* at = named(name);
        ASSERT_NE(at, nullptr) << name;
        at->forceActiveFocus();
        QTest::qWait(10);
    }

    QQmlEngine engine;
    std::unique_ptr<QObject> made;
    QQuickWindow* window = nullptr;
    std::unique_ptr<WindowFocusProbe> probe;
};

TEST_F(FocusProbeTest, ItReadsTheFocusedFieldAndNothingElse) {
    ASSERT_NO_FATAL_FAILURE(focusOn("email"));
    auto field = probe->field();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->identity, named("email"));
    EXPECT_EQ(field->label, "Email (optional)");
    EXPECT_EQ(field->text, "sam@shop");
    EXPECT_EQ(field->length, 8);
    EXPECT_EQ(field->caret, 8);
    EXPECT_FALSE(field->secure);
    named("email")->setProperty("selectionStart", 0);
    QMetaObject::invokeMethod(named("email"), "select", Q_ARG(int, 1), Q_ARG(int, 4));
    field = probe->field();
    EXPECT_EQ(field->selectionLength, 3);
    EXPECT_EQ(field->caret, 1);

    ASSERT_NO_FATAL_FAILURE(focusOn("password"));
    field = probe->field();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->secure);
    EXPECT_EQ(field->label, "");

    // A text area counts too; its length is in characters as a person sees them.
    ASSERT_NO_FATAL_FAILURE(focusOn("notes"));
    field = probe->field();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->label, "Add a note (optional)");
    EXPECT_EQ(field->length, 7);  // "one", space, the emoji, space, "é"

    ASSERT_NO_FATAL_FAILURE(focusOn("plain"));
    field = probe->field();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->label, "");  // a bare text input has no placeholder

    ASSERT_NO_FATAL_FAILURE(focusOn("box"));
    EXPECT_FALSE(probe->field());
    EXPECT_FALSE(probe->sight(window->contentItem()));
}

TEST_F(FocusProbeTest, TheWalkerFindsNoPlaceInAPopupOrOutOfView) {
    const QSizeF content = window->contentItem()->size();
    ASSERT_NO_FATAL_FAILURE(focusOn("email"));
    const auto sight = probe->sight(window->contentItem());
    ASSERT_TRUE(sight);
    EXPECT_TRUE(sight->inWindow);
    EXPECT_EQ(sight->rect, named("email")->mapRectToScene(QRectF(0, 0, 300, named("email")->height())));
    EXPECT_TRUE(WalkerModel::target(sight, content));

    ASSERT_NO_FATAL_FAILURE(focusOn("scrolledAway"));
    EXPECT_TRUE(probe->field());  // it is typed in all the same
    EXPECT_FALSE(WalkerModel::target(probe->sight(window->contentItem()), content));

    QMetaObject::invokeMethod(window->findChild<QObject*>("popup"), "open");
    QTest::qWait(50);
    ASSERT_NO_FATAL_FAILURE(focusOn("inPopup"));
    ASSERT_TRUE(probe->field());
    EXPECT_EQ(probe->field()->label, "ABN");
    const auto inPopup = probe->sight(window->contentItem());
    ASSERT_TRUE(inPopup);
    EXPECT_FALSE(inPopup->inWindow);
    EXPECT_FALSE(WalkerModel::target(inPopup, content));
}

// A field gone between two reads, a selection left past the end, megabytes of text: no crash, no
// stale field, and the field is never changed by being read.
TEST_F(FocusProbeTest, AwkwardFieldsAreReadSafelyAndLeftAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(focusOn("email"));
    ASSERT_TRUE(probe->field());
    delete named("email");
    EXPECT_FALSE(probe->field() && probe->field()->label == "Email (optional)");

    // A text input holds at most 32,767 characters; a text area holds any number.
    ASSERT_NO_FATAL_FAILURE(focusOn("notes"));
    const QString big(2 * 1024 * 1024, QLatin1Char('x'));
    named("notes")->setProperty("text", big);
    auto field = probe->field();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->length, big.size());
    EXPECT_LE(field->caret, field->text.size());
    EXPECT_GE(field->selectionLength, 0);
    EXPECT_EQ(probe->field()->length, big.size());
    EXPECT_EQ(named("notes")->property("text").toString(), big);

    ASSERT_NO_FATAL_FAILURE(focusOn("plain"));
    QMetaObject::invokeMethod(named("plain"), "selectAll");
    named("plain")->setProperty("text", "ab");  // a programmatic change under the selection
    field = probe->field();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->length, 2);
    EXPECT_LE(field->caret, 2);
    EXPECT_LE(field->caret + field->selectionLength, 2);
}

}  // namespace
}  // namespace vorstel::testing
