#pragma once
// FileRevealer: shows a file or folder just saved in the desktop's file manager. It asks the file
// manager on the session bus to show the item selected in its folder
// (org.freedesktop.FileManager1.ShowItems); where no file manager answers (none on the bus, or it
// refuses), the item's folder is opened with the desktop's opener instead. Nothing waits: the bus
// answers later, and the folder opens then.
//
// Thread-safety: GUI thread only.

#include "shell/FileOpener.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

namespace vorstel {

class FileRevealer : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.FileManager1";
    static constexpr const char* kPath = "/org/freedesktop/FileManager1";
    static constexpr const char* kInterface = "org.freedesktop.FileManager1";

    // `opener` is asked for the opener at the moment of the fallback.
    FileRevealer(QDBusConnection bus, std::function<FileOpener&()> opener, QObject* parent = nullptr);

    // Shows the file or folder at the local `path`.
    void reveal(const QString& path);

signals:
    // After each reveal: whether the file manager showed it (false: its folder was handed to the
    // opener).
    void revealed(const QString& path, bool byFileManager);

private:
    void openFolder(const QString& path);

    QDBusConnection bus_;
    std::function<FileOpener&()> opener_;
};

}  // namespace vorstel
