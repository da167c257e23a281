#pragma once
// The Settings page's steps in the running application, as the window tests of its panels take
// them: open the page, scroll a row or a control into sight, open a row's drawer and close it with
// Escape.

#include "app/DesktopAppFixture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {

class SettingsWindowFixture : public DesktopAppFixture {
protected:
    // The title of the alert on screen; empty when none shows.
    QString alertTitle() {
        QQuickItem* title = anywhere("alertTitle");
        return title ? title->property("text").toString() : QString();
    }
    // The books' transactions as (id, amount), in id order, to compare books before and after.
    std::vector<std::pair<std::string, double>> books() {
        std::vector<std::pair<std::string, double>> rows;
        for (const Transaction& t : app->session()->store().transactions()) rows.emplace_back(t.id.text(), t.amount);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void openSettings() {
        click("settingsRow");
        ASSERT_TRUE(waitUntil([this] { return shown("rowProfile"); }));
        settle();
    }
    // Scrolls the nearest scrolling ancestor (the page, or a drawer) so that the named item shows.
    void reveal(const char* name) {
        QQuickItem* target = anywhere(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr) << name;
        for (QQuickItem* at = target->parentItem(); at; at = at->parentItem())
            if (at->property("contentY").isValid() && at->property("contentHeight").isValid()) {
                auto* content = at->property("contentItem").value<QQuickItem*>();
                const double y = target->mapToItem(content, QPointF(0, 0)).y();
                const double most = std::max(0.0, at->property("contentHeight").toDouble() - at->height());
                at->setProperty("contentY", std::clamp(y - 40, 0.0, most));
                break;
            }
        settle(50);
    }
    void openRow(const char* row) {
        reveal(row);
        click(QString::fromLatin1(row));
        ASSERT_TRUE(waitUntil([this] { return shown("settingsDrawer"); }));
        settle();
    }
    void closeDrawer() {
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return item("settingsDrawer") == nullptr; }));
    }
};

}  // namespace vorstel::testing
