/*
 * Turns the result of a failed save into a short message saying what went wrong and, in most
 * cases, what to try next. An errno switch words a failed write to a chosen file. The backup
 * message checks the causes in the outcome in a fixed order and hands a place error to that
 * switch. The safety copy has its own wording, because there the failure also means that a backup
 * was not applied.
 */
#include "shell/ExportFailureText.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace vorstel {

QString ExportFailureText::place(int error, const QString& place) {
    // The path is only split as text, so this works even when the folder is gone:
    // /home/a/books.pdf gives the name books.pdf and the folder /home/a.
    const QFileInfo info(place);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return QStringLiteral(
                       "Vorstel can't write in %1, so nothing was saved. Choose a folder you can write to "
                       "and try again.")
                .arg(folder);
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral(
                       "The disk holding %1 is full, so nothing was saved. Free some space or choose "
                       "another disk and try again.")
                .arg(folder);
        case EISDIR:
        case ENOTEMPTY:
        case EEXIST:
            // Both values go in through one arg call, so a %2 inside the file name stays as typed
            // instead of being replaced by the folder.
            return QStringLiteral(
                       "There is already a folder named “%1” in %2, so nothing was saved. Choose another "
                       "name and try again.")
                .arg(name, folder);
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral(
                       "The folder %1 is no longer there, so nothing was saved. Choose another folder and "
                       "try again.")
                .arg(folder);
        default: break;
    }
    return QStringLiteral("Couldn't save “%1” in %2 (%3), so nothing was saved. Choose another folder and try again.")
        .arg(name, folder, QString::fromLocal8Bit(std::strerror(error)));
}

QString ExportFailureText::backup(const CloudSyncService::ExportOutcome& outcome, const QString& file) {
    // The first cause that applies wins, so a missing key hides a place error; a placeError of 0
    // means there was none.
    if (outcome.keyUnavailable) return QString::fromUtf8(kKeyringSentence.data(), qsizetype(kKeyringSentence.size()));
    if (outcome.placeError != 0) return place(outcome.placeError, file);
    if (outcome.failure && *outcome.failure == CloudSyncService::integrityFailure)
        return QStringLiteral(
            "Your books failed their integrity check, so no backup was made from them. Restore an "
            "earlier backup with “Import .vorstel backup”.");
    return QStringLiteral(
        "Vorstel couldn't write the books as a backup, so nothing was saved. Your books are "
        "unchanged; try again, and if it fails again, send feedback from Settings.");
}

QString ExportFailureText::safetyCopy(const CloudSyncService::ExportOutcome& outcome, const QString& folder) {
    const QString tail = QStringLiteral(
        ", so Vorstel couldn't save a safety copy of your current books first and the "
        "backup was not applied.");
    if (outcome.keyUnavailable)
        return QStringLiteral("The desktop keyring didn't answer") + tail +
               QStringLiteral(" Unlock or install the keyring and try again.");
    // Here the path is the folder itself, so place() would take its last part for a file name and
    // report the parent. Other errors, such as ENOENT, and a failed integrity check end in the
    // general sentence below.
    switch (outcome.placeError) {
        case EACCES:
        case EPERM:
        case EROFS:
            return QStringLiteral("Vorstel can't write in %1").arg(folder) + tail +
                   QStringLiteral(" Make that folder writable and try again.");
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("The disk holding %1 is full").arg(folder) + tail +
                   QStringLiteral(" Free some space and try again.");
        default: break;
    }
    return QStringLiteral(
        "Vorstel couldn't save a safety backup of your current books first, so the backup was not "
        "applied. Your books are untouched.");
}

}  // namespace vorstel
