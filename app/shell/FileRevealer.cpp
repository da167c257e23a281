/*
 * Sends a ShowItems call over D-Bus without blocking and reports the outcome through one signal.
 * Without a bus connection the folder opens at once, so `revealed` is emitted before reveal()
 * returns. Otherwise the reply decides later: an error leads to the same fallback, a good reply
 * emits the signal directly.
 */
#include "shell/FileRevealer.h"

#include "kit/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace vorstel {

namespace {
constexpr std::string_view kRevealerArea = "[Files]";
}  // namespace

FileRevealer::FileRevealer(QDBusConnection bus, std::function<FileOpener&()> opener, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), opener_(std::move(opener)) {}

void FileRevealer::reveal(const QString& path) {
    if (path.isEmpty()) return;
    if (!bus_.isConnected()) return openFolder(path);
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, left empty here. Full encoding turns "a
    // b.pdf" into "a%20b.pdf".
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // A file manager started for the call may take a moment; one that never answers is given up.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* done) {
        // The watcher is the sender of the running signal, so it is deleted only after control
        // returns to the event loop.
        done->deleteLater();
        const QDBusPendingReply<> reply = *done;
        if (reply.isError()) {
            log::info(kRevealerArea, "no file manager showed the saved item ({}): opening its folder",
                      reply.error().name().toStdString());
            return openFolder(path);
        }
        emit revealed(path, true);
    });
}

void FileRevealer::openFolder(const QString& path) {
    // A saved folder opens itself; a saved file, the folder it is in.
    const QFileInfo saved(path);
    // "/a/b.pdf" gives "/a"; a path that no longer exists is no folder either, so its parent is
    // opened.
    const QString folder = saved.isDir() ? saved.absoluteFilePath() : saved.absolutePath();
    if (!opener_().open(QUrl::fromLocalFile(folder)))
        log::warning(kRevealerArea, "the folder of the saved item could not be opened either");
    emit revealed(path, false);
}

}  // namespace vorstel

#include "moc_FileRevealer.cpp"
