#pragma once
// WidgetProgram: the widget program put together over one config home ($XDG_CONFIG_HOME): the
// snapshot read from "vorstel/group.com.vorstel.app.json" and "vorstel-widgets/settings.json",
// the choices kept in the latter, the autostart entry, the host, the window, its menu and the tray.

#include "LinkOpener.h"
#include "WidgetChoices.h"
#include "WidgetHost.h"
#include "WidgetMenus.h"
#include "kit/Calendar.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <filesystem>
#include <memory>
#include <string>

namespace vorstel {

class WidgetProgram {
public:
    WidgetProgram(const std::filesystem::path& configHome, LinkOpener& opener, const Clock& clock,
                  const Calendar& calendar, std::string executable);
    ~WidgetProgram();

    WidgetHost& host() { return *host_; }
    WidgetChoices& choices() { return *choices_; }
    // The menu and the tray are widgets: nothing when the process runs no QApplication.
    WidgetMenu* menu() { return menu_.get(); }
    WidgetTray* tray() { return tray_.get(); }
    // The window; nothing when its QML failed to load.
    QQuickWindow* window() const { return window_; }

private:
    std::unique_ptr<Settings> ownSettings_;
    std::unique_ptr<AutostartEntry> autostart_;
    std::unique_ptr<WidgetChoices> choices_;
    std::unique_ptr<WidgetHost> host_;
    std::unique_ptr<WidgetMenu> menu_;
    std::unique_ptr<WidgetTray> tray_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};

}  // namespace vorstel
