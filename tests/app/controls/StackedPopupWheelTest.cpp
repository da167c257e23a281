// The mouse wheel over stacked popups: a list in a popup open over a modal sheet scrolls, a modal
// popup on top still keeps the wheel from the sheet below it, and a popup that lets input through
// (a menu) does not.
#include "controls/StackedPopupWheel.h"
#include "shell/WindowLoader.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace vorstel::testing {
namespace {

// A sheet (modal) on the left half of the window and, over it, a second popup on the right half,
// each with a list of 50 rows of 60 px.
constexpr const char* kWindow = R"(
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
Window {
    width: 800; height: 600
    property alias sheet: sheet
    property alias upper: upper
    property alias sheetList: sheetList
    property alias upperList: upperList
    Popup {
        id: sheet; parent: T.Overlay.overlay; x: 0; y: 0; width: 380; height: 600; modal: true
        closePolicy: Popup.NoAutoClose
        ListView { id: sheetList; anchors.fill: parent; clip: true; model: 50
                   delegate: Rectangle { width: 380; height: 60 } }
    }
    Popup {
        id: upper; parent: T.Overlay.overlay; x: 420; y: 0; width: 380; height: 600; modal: true
        closePolicy: Popup.NoAutoClose
        ListView { id: upperList; anchors.fill: parent; clip: true; model: 50
                   delegate: Rectangle { width: 380; height: 60 } }
    }
})";

class StackedPopupWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowLoader::prepareProcess();  // the Basic style, as the application has it
        QQmlComponent component(&engine);
        component.setData(kWindow, QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        new StackedPopupWheel(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QQuickItem* item(const char* name) const { return window->property(name).value<QQuickItem*>(); }
    QObject* popup(const char* name) const { return window->property(name).value<QObject*>(); }

    void open(const char* name) {
        QMetaObject::invokeMethod(popup(name), "open");
        QTest::qWait(300);  // past the popups' opening transitions
    }

    // Three notches of the wheel over the middle of `list`, handed to the window as a mouse gives them.
    double wheelOver(QQuickItem* list) {
        const QPointF over = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QWheelEvent wheel(over, window->mapToGlobal(over.toPoint()), QPoint(), QPoint(0, -360), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &wheel);
        QTest::qWait(400);
        return list->property("contentY").toDouble();
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(StackedPopupWheelTest, AListInAPopupOverAModalSheetScrolls) {
    open("sheet");
    open("upper");
    EXPECT_GT(wheelOver(item("upperList")), 40.0);
}

TEST_F(StackedPopupWheelTest, AModalPopupOnTopStillKeepsTheWheelFromTheSheetBelow) {
    open("sheet");
    open("upper");
    EXPECT_EQ(wheelOver(item("sheetList")), 0.0);
}

TEST_F(StackedPopupWheelTest, APopupThatLetsInputThroughLeavesTheSheetBelowItScrolling) {
    popup("upper")->setProperty("modal", false);
    open("sheet");
    open("upper");
    EXPECT_GT(wheelOver(item("sheetList")), 40.0);
    EXPECT_GT(wheelOver(item("upperList")), 40.0);
}

TEST_F(StackedPopupWheelTest, OnePopupIsLeftToTheWindow) {
    open("sheet");
    EXPECT_TRUE(StackedPopupWheel::receivers(window.get(), QPointF(190, 300)).isEmpty());
    EXPECT_GT(wheelOver(item("sheetList")), 40.0);
}

}  // namespace
}  // namespace vorstel::testing
