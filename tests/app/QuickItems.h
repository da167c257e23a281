#pragma once
// Finding items in a loaded QML window by object name. Walks the visual tree, because items that a
// Repeater or a Loader makes have no object parent for findChild to follow.

#include <QQuickItem>
#include <QString>

namespace vorstel::testing {

inline QQuickItem* findQuickItem(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findQuickItem(child, name)) return found;
    return nullptr;
}

// The first visible item, in tree order, whose `text` property reads `text` (a button's caption, a
// file in a file dialog's list).
inline QQuickItem* findQuickItemByText(QQuickItem* item, const QString& text) {
    if (!item || !item->isVisible()) return nullptr;
    if (item->property("text").toString() == text) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findQuickItemByText(child, text)) return found;
    return nullptr;
}

// The named item exists and is visible.
inline bool quickItemShown(QQuickItem* root, const QString& name) {
    QQuickItem* item = findQuickItem(root, name);
    return item && item->isVisible();
}

}  // namespace vorstel::testing
