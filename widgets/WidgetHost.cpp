/*
 * Feeds the tiles with the current timeline entry and passes their links to the opener. Two
 * single-shot timers lead to reload: one set for the timeline's own reload date, the other started
 * by changes in the watched folder. Each reload replaces the entry, arms the first timer again and
 * emits entryChanged, on which label, amount and tooltip are computed afresh from the entry. The
 * clock and the opener are held by reference and must outlive the host.
 */
#include "WidgetHost.h"

#include "WidgetFace.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorstel {

WidgetHost::WidgetHost(WidgetTimeline timeline, const Clock& clock, std::filesystem::path watchedFolder,
                       LinkOpener& opener, QObject* parent)
    : QObject(parent),
      timeline_(std::move(timeline)),
      clock_(clock),
      watchedFolder_(std::move(watchedFolder)),
      opener_(opener) {
    reloadTimer_.setSingleShot(true);
    connect(&reloadTimer_, &QTimer::timeout, this, &WidgetHost::reload);
    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, &WidgetHost::reload);
    auto changed = [this] {
        // The change may be the wanted folder appearing or vanishing, so the watch is moved before
        // the reading is scheduled. Starting a running timer restarts it, which turns a burst of
        // changes into one reload.
        watchNearestFolder();
        debounce_.start();
    };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    watchNearestFolder();
    reload();
}

void WidgetHost::reload() {
    auto timeline = timeline_.timeline(clock_.now());
    // Needs a timeline with at least one entry; front() on an empty one is undefined.
    entry_ = timeline.entries.front();
    // Whole milliseconds, at least one so that a reload date already passed still waits a turn.
    const double wait = std::ceil(timeline.reloadAfter.secondsSince(clock_.now()) * 1000);
    // Rounding up keeps the timer from aiming before the date: 0.0123 s becomes 13 ms. The upper
    // bound of a day, 86,400,000 ms, fits an int; a longer wait is worked out again at that
    // reload.
    reloadTimer_.start(static_cast<int>(std::clamp(wait, 1.0, 24.0 * 3600 * 1000)));
    emit entryChanged();
}

void WidgetHost::watchNearestFolder() {
    std::error_code error;
    auto folder = watchedFolder_;
    // Climbs until a folder exists: with ~/.config/x missing, ~/.config is watched, and creating x
    // there triggers the move down. The root is its own parent, so the last test ends the loop.
    while (!std::filesystem::is_directory(folder, error) && folder.has_parent_path() &&
           folder.parent_path() != folder) {
        folder = folder.parent_path();
    }
    const QString path = QString::fromStdString(folder.string());
    if (watcher_.directories() == QStringList{path}) return;
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    watcher_.addPath(path);
}

QString WidgetHost::watchedPath() const {
    const auto folders = watcher_.directories();
    return folders.isEmpty() ? QString() : folders.front();
}

QString WidgetHost::label() const {
    return QString::fromUtf8(glanceLabel(entry_.snapshot).data(),
                             static_cast<qsizetype>(glanceLabel(entry_.snapshot).size()));
}

QString WidgetHost::amount() const { return QString::fromStdString(glanceAmount(entry_.snapshot)); }

QString WidgetHost::trayToolTip() const { return QStringLiteral("Safe to Spend: ") + amount(); }

void WidgetHost::openLink(const QString& link) {
    const QUrl url(link);
    if (!url.isValid()) return;
    const QString why = opener_.open(url);
    if (!why.isEmpty()) qWarning("[Widgets] %s: %s", qPrintable(link), qPrintable(why));
    // The same failure twice signals once, and a success clears the notice because `why` is then
    // empty.
    if (why == notice_) return;
    notice_ = why;
    emit noticeChanged();
}

}  // namespace vorstel

namespace vorstel {

QVariantMap WidgetHost::kindInfo(const QString& kind) const {
    auto text = [](std::string_view view) {
        return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
    };
    for (const auto& widget : kWidgetKinds) {
        if (text(widget.kind) != kind) continue;
        return QVariantMap{{"displayName", text(widget.displayName)},
                           {"description", text(widget.description)},
                           {"symbol", text(widget.symbol)},
                           {"word", text(widget.word)},
                           {"link", text(widget.link)}};
    }
    return {};
}

QColor WidgetHost::hexColor(const QString& text) const {
    // The qualifier is needed because the plain name would find this member instead of the free
    // function.
    const Rgba rgba = vorstel::hexColor(text.toStdString());
    return QColor(rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

}  // namespace vorstel

#include "moc_WidgetHost.cpp"
