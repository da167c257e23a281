#pragma once
// WidgetMenus: the window's menu (which tiles to show, keep on top, start at login, quit) and the
// tray icon with its shortcut menu. The tray stands in for the quick actions a desktop has no
// runtime for: each of its items opens the application at the matching screen.

#include "LinkOpener.h"
#include "WidgetChoices.h"
#include "WidgetHost.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

namespace vorstel {

class WidgetMenu : public QObject {
    Q_OBJECT

public:
    WidgetMenu(WidgetChoices& choices, std::function<void()> quit, QObject* parent = nullptr);

    QMenu& menu() { return menu_; }
    Q_INVOKABLE void popupAt(int x, int y);

private:
    void refresh();

    WidgetChoices& choices_;
    QMenu menu_;
    QMenu* widgets_ = nullptr;
    QAction* keepOnTop_ = nullptr;
    QAction* startAtLogin_ = nullptr;
};

class WidgetTray : public QObject {
    Q_OBJECT

public:
    WidgetTray(WidgetHost& host, LinkOpener& opener, std::function<void()> showWidgets, std::function<void()> quit,
               QObject* parent = nullptr);

    QSystemTrayIcon& icon() { return icon_; }
    QMenu& menu() { return menu_; }
    // Shows the icon when the desktop has a tray; false when it has none.
    bool showIfAvailable();

private:
    void follow(const QUrl& link);

    WidgetHost& host_;
    LinkOpener& opener_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

}  // namespace vorstel
