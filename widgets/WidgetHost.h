#pragma once
// WidgetHost: runs the timeline for the tiles. It shows the timeline's entry, arms a timer for the
// reload date, and reads again soon after the application replaces its group settings file: the
// file is replaced by a rename, so the host watches the config folder (or, while that folder does
// not exist yet, the nearest folder above it that does) and reads 200 ms after the last change.

#include "LinkOpener.h"
#include "WidgetTimeline.h"

#include <QColor>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <filesystem>

namespace vorstel {

class WidgetHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ label NOTIFY entryChanged)
    Q_PROPERTY(QString amount READ amount NOTIFY entryChanged)
    Q_PROPERTY(QString trayToolTip READ trayToolTip NOTIFY entryChanged)
    // Why the last link a tile sent did not open; empty once one opens.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    static constexpr int kDebounceMs = 200;

    WidgetHost(WidgetTimeline timeline, const Clock& clock, std::filesystem::path watchedFolder, LinkOpener& opener,
               QObject* parent = nullptr);

    const WidgetEntry& entry() const { return entry_; }
    QString label() const;
    QString amount() const;
    QString trayToolTip() const;

    // Milliseconds until the timer reads again.
    int reloadInterval() const { return reloadTimer_.interval(); }
    // The folder the watcher looks at now.
    QString watchedPath() const;

    Q_INVOKABLE void openLink(const QString& link);
    QString notice() const { return notice_; }
    // displayName, description, symbol, word and link of a tile kind; empty for an unknown kind.
    Q_INVOKABLE QVariantMap kindInfo(const QString& kind) const;
    Q_INVOKABLE QColor hexColor(const QString& text) const;

public slots:
    // Reads the snapshot again and re-arms the timer.
    void reload();

signals:
    void entryChanged();
    void noticeChanged();

private:
    void watchNearestFolder();

    WidgetTimeline timeline_;
    const Clock& clock_;
    std::filesystem::path watchedFolder_;
    LinkOpener& opener_;
    QString notice_;
    WidgetEntry entry_;
    QTimer reloadTimer_;
    QTimer debounce_;
    QFileSystemWatcher watcher_;
};

}  // namespace vorstel
