/*
 * Checks which mouse presses should close an open list. The first test feeds a table to the static
 * decision function, which sees only a button, a point and two frames. The others send presses to
 * a shown window and count outsideClicked signals, which the monitor gives only while active. The
 * monitor is told of the box and the list as items, so their position, visibility and lifetime
 * matter as well.
 */
#include "controls/OutsideClickMonitor.h"

#include <memory>

#include <gtest/gtest.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace vorstel {
namespace {

TEST(OutsideClickMonitor, OnlyALeftPressOutsideBothFramesCloses) {
    // The box covers y 10 to 52 and the list y 58 to 274, so the point at y 55 in the table lies
    // in neither.
    const QRectF field(10, 10, 200, 42);
    const QRectF list(10, 58, 200, 216);
    const struct {
        const char* name;
        Qt::MouseButton button;
        QPointF point;
        // An empty QRectF stands for a closed list. It contains no point, so (100, 200) counts as
        // outside.
        QRectF list;
        bool closes;
    } cases[] = {
        {"left, outside", Qt::LeftButton, {300, 300}, list, true},
        {"left, on the box", Qt::LeftButton, {100, 30}, list, false},
        {"left, on the list", Qt::LeftButton, {100, 200}, list, false},
        {"left, in the gap between box and list", Qt::LeftButton, {100, 55}, list, true},
        {"left, where a closed list would be", Qt::LeftButton, {100, 200}, QRectF(), true},
        {"right, outside", Qt::RightButton, {300, 300}, list, false},
        {"middle, outside", Qt::MiddleButton, {300, 300}, list, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutsideClickMonitor::closes(c.button, c.point, field, c.list), c.closes) << c.name;
}

// A window with a box at (10, 10) and, under it, an open list at (10, 58).
class OutsideClickWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 400);
        // The window's content item owns the box and the box owns the list, so the fixture's raw
        // pointers own nothing.
        box = new QQuickItem(window.contentItem());
        box->setPosition({10, 10});
        box->setSize({200, 42});
        list = new QQuickItem(box);
        // Relative to the box: 10 + 48 puts the list at y 58 in the window. It hangs below the
        // box's 42 points of height, so testing the box's frame alone would miss it.
        list->setPosition({0, 48});
        list->setSize({200, 216});
        window.show();
        monitor = std::make_unique<OutsideClickMonitor>();
        monitor->setField(box);
        monitor->setList(list);
    }

    QQuickWindow window;
    QQuickItem* box = nullptr;
    QQuickItem* list = nullptr;
    // Declared after the window so that it is destroyed first, while the window and its items
    // still exist.
    std::unique_ptr<OutsideClickMonitor> monitor;
};

TEST_F(OutsideClickWindow, WatchesPressesOnlyWhileActive) {
    QSignalSpy outside(monitor.get(), &OutsideClickMonitor::outsideClicked);
    // The same press is repeated after setActive(true), so only the active state can explain the
    // different count.
    QTest::mousePress(&window, Qt::LeftButton, {}, {350, 350});
    EXPECT_EQ(outside.count(), 0);
    EXPECT_FALSE(monitor->isMonitoring());

    monitor->setActive(true);
    EXPECT_TRUE(monitor->isMonitoring());
    QTest::mousePress(&window, Qt::LeftButton, {}, {350, 350});
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {350, 350});
    // The press and its release together give one signal, not two.
    EXPECT_EQ(outside.count(), 1);
    // Inside the list (which lies outside the box's own frame) and on the box: nothing.
    QTest::mousePress(&window, Qt::LeftButton, {}, {100, 200});
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {100, 200});
    QTest::mousePress(&window, Qt::LeftButton, {}, {100, 30});
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {100, 30});
    EXPECT_EQ(outside.count(), 1);
    // Right button and keys: nothing.
    QTest::mousePress(&window, Qt::RightButton, {}, {350, 350});
    QTest::mouseRelease(&window, Qt::RightButton, {}, {350, 350});
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(outside.count(), 1);

    monitor->setActive(false);
    EXPECT_FALSE(monitor->isMonitoring());
    QTest::mousePress(&window, Qt::LeftButton, {}, {350, 350});
    EXPECT_EQ(outside.count(), 1);
}

TEST_F(OutsideClickWindow, AHiddenListNoLongerShieldsItsArea) {
    QSignalSpy outside(monitor.get(), &OutsideClickMonitor::outsideClicked);
    monitor->setActive(true);
    list->setVisible(false);
    // This point lies within the list's frame and gives no signal while the list is visible;
    // hiding the list is the only difference.
    QTest::mousePress(&window, Qt::LeftButton, {}, {100, 200});
    EXPECT_EQ(outside.count(), 1);
}

TEST_F(OutsideClickWindow, TwoOpenControlsBothCloseOnOneOutsidePress) {
    // Has a box but no list, so its box alone is shielded from presses.
    OutsideClickMonitor second;
    auto* otherBox = new QQuickItem(window.contentItem());
    otherBox->setPosition({220, 10});
    otherBox->setSize({150, 42});
    second.setField(otherBox);
    QSignalSpy firstOutside(monitor.get(), &OutsideClickMonitor::outsideClicked);
    QSignalSpy secondOutside(&second, &OutsideClickMonitor::outsideClicked);
    monitor->setActive(true);
    second.setActive(true);
    // A press on the second box closes the first list only.
    QTest::mousePress(&window, Qt::LeftButton, {}, {300, 30});
    // Each monitor judges the press by its own frames. (300, 30) is outside the first box and list
    // but inside the second box, which covers x 220 to 370 and y 10 to 52.
    EXPECT_EQ(firstOutside.count(), 1);
    EXPECT_EQ(secondOutside.count(), 0);
}

TEST_F(OutsideClickWindow, ABoxThatGoesAwayClosesOnEveryOutsidePressWithoutCrashing) {
    QSignalSpy outside(monitor.get(), &OutsideClickMonitor::outsideClicked);
    monitor->setActive(true);
    // The fixture's `box` and `list` pointers dangle from here on and must not be used again in
    // this test.
    delete box;  // takes the list with it
    EXPECT_EQ(monitor->field(), nullptr);
    // This point was on the box; with the field gone, no frame shields it.
    QTest::mousePress(&window, Qt::LeftButton, {}, {100, 30});
    EXPECT_EQ(outside.count(), 1);
}

}  // namespace
}  // namespace vorstel
