/*
 * Builds the tiles' context menu and the tray icon with its own menu. In WidgetMenu a toggled
 * action calls a setter of the choices, whose `changed` signal comes back to refresh, which sets
 * the check marks from the stored state with signals blocked. WidgetTray follows the host's entry
 * for its tooltip and sends links straight to the opener. The choices, host and opener are held by
 * reference and must outlive these objects.
 */
#include "WidgetMenus.h"

#include "WidgetFace.h"

#include <QIcon>
#include <QUrl>

#include <utility>

namespace vorstel {
namespace {

QString fromView(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

}  // namespace

WidgetMenu::WidgetMenu(WidgetChoices& choices, std::function<void()> quit, QObject* parent)
    : QObject(parent), choices_(choices) {
    widgets_ = menu_.addMenu(QStringLiteral("Widgets"));
    widgets_->setToolTipsVisible(true);
    for (const auto& widget : kWidgetKinds) {
        auto* action = widgets_->addAction(fromView(widget.displayName));
        const QString kind = fromView(widget.kind);
        // refresh finds the tile for an action by this name, so it must stay the exact kind.
        action->setObjectName(kind);
        action->setCheckable(true);
        action->setToolTip(fromView(widget.description));
        connect(action, &QAction::toggled, this, [this, kind](bool shown) { choices_.setShown(kind, shown); });
    }
    keepOnTop_ = menu_.addAction(QStringLiteral("Keep on top"));
    keepOnTop_->setCheckable(true);
    connect(keepOnTop_, &QAction::toggled, this, [this](bool on) { choices_.setKeepOnTop(on); });
    startAtLogin_ = menu_.addAction(QStringLiteral("Start at login"));
    startAtLogin_->setCheckable(true);
    connect(startAtLogin_, &QAction::toggled, this, [this](bool on) { choices_.setStartAtLogin(on); });
    menu_.addSeparator();
    connect(menu_.addAction(QStringLiteral("Quit")), &QAction::triggered, this, std::move(quit));
    // This also corrects a tick that did not take effect: if the autostart file could not be
    // written, startAtLogin is still false and refresh unticks the action.
    connect(&choices_, &WidgetChoices::changed, this, &WidgetMenu::refresh);
    refresh();
}

void WidgetMenu::refresh() {
    for (auto* action : widgets_->actions()) {
        // Without the blocker setChecked would emit toggled and write the value just read back
        // into the choices. It lasts until the end of its scope, one action per turn.
        const QSignalBlocker quiet(action);
        action->setChecked(choices_.isShown(action->objectName()));
    }
    const QSignalBlocker quietTop(keepOnTop_);
    keepOnTop_->setEnabled(choices_.keepOnTopAvailable());
    keepOnTop_->setChecked(choices_.keepOnTop());
    const QSignalBlocker quietLogin(startAtLogin_);
    startAtLogin_->setChecked(choices_.startAtLogin());
}

void WidgetMenu::popupAt(int x, int y) {
    // The autostart file can be removed by hand, which emits no `changed`, so the marks are read
    // again before the menu shows.
    refresh();
    menu_.popup(QPoint(x, y));
}

WidgetTray::WidgetTray(WidgetHost& host, LinkOpener& opener, std::function<void()> showWidgets,
                       std::function<void()> quit, QObject* parent)
    : QObject(parent), host_(host), opener_(opener) {
    auto addLink = [this](const QString& title, const char* link) {
        // The slot outlives `addLink`, so it copies the pointer, which stays valid because the
        // links passed below are string literals.
        connect(menu_.addAction(title), &QAction::triggered, this, [this, link] { follow(QUrl(link)); });
    };
    addLink(QStringLiteral("Money In"), "vorstel://money-in");
    addLink(QStringLiteral("Money Out"), "vorstel://money-out");
    addLink(QStringLiteral("Scan Receipt"), "vorstel://scan");
    menu_.addSeparator();
    connect(menu_.addAction(QStringLiteral("Show widgets")), &QAction::triggered, this, std::move(showWidgets));
    connect(menu_.addAction(QStringLiteral("Quit")), &QAction::triggered, this, std::move(quit));

    icon_.setIcon(QIcon(QStringLiteral(":/vorstel-widgets/icons/vorstel.svg")));
    icon_.setContextMenu(&menu_);
    // The host made its first reading in its constructor, before this connection could exist, so
    // the first tooltip is set directly.
    icon_.setToolTip(host_.trayToolTip());
    connect(&host_, &WidgetHost::entryChanged, this, [this] { icon_.setToolTip(host_.trayToolTip()); });
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click opens the application; other reasons, such as asking for the context
        // menu, are ignored here.
        if (reason == QSystemTrayIcon::Trigger) follow(QUrl(QStringLiteral("vorstel://home")));
    });
}

// Bypasses WidgetHost::openLink, so a failure from the tray appears as a tray message and leaves
// the host's notice unchanged.
void WidgetTray::follow(const QUrl& link) {
    // A link that went nowhere says why where the person clicked.
    if (const QString why = opener_.open(link); !why.isEmpty()) {
        qWarning("[Widgets] %s: %s", qPrintable(link.toString()), qPrintable(why));
        icon_.showMessage(QStringLiteral("Vorstel"), why, QSystemTrayIcon::Warning);
    }
}

bool WidgetTray::showIfAvailable() {
    // On false the icon has not been shown, and the caller must offer another way to reach the
    // program.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    icon_.show();
    return true;
}

}  // namespace vorstel

#include "moc_WidgetMenus.cpp"
