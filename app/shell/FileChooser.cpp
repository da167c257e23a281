/*
 * Holds one pending request for a file or folder and passes the dialog's answer back to the code
 * that asked. The four choose functions go through ask(), which replaces the request and announces
 * it; answerFiles(), cancel() and fail() end it. A non-empty chosen_ is what makes a request
 * pending, so withdraw() ends one by clearing it. An answer's callback is taken out of its member
 * and run last, after the state is cleared, so it may itself ask for the next file.
 */
#include "shell/FileChooser.h"

#include "kit/Log.h"
#include "platform/Settings.h"
#include "shell/FileChooserDesktop.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace vorstel {

namespace {

// These names end up in settings keys, so changing one loses the folder remembered under the old
// name.
const char* fileChooserKindName(FileKind kind) {
    switch (kind) {
        case FileKind::statements: return "statements";
        case FileKind::receipts: return "receipts";
        case FileKind::backups: return "backups";
        case FileKind::exports: return "exports";
        case FileKind::models: return "models";
    }
    return "receipts";
}

bool fileChooserIsFolder(const QUrl& url) { return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir(); }

}  // namespace

void FileChooser::setDesktopDialog(bool desktop) {
    const bool before = desktopDialog();
    // An unset choice reads as false, so a first call with false announces nothing while one with
    // true does. Once a value is set, ask() no longer looks up the process's answer.
    desktopDialog_ = desktop;
    if (desktop != before) emit desktopDialogChanged();
}

std::string FileChooser::lastFolderKey(FileKind kind) {
    return std::string("vorstel_last_folder_") + fileChooserKindName(kind);
}

QUrl FileChooser::lastFolder(FileKind kind) const {
    if (!settings_) return {};
    const auto path = settings_->textValue(lastFolderKey(kind));
    if (!path || path->empty()) return {};
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(*path));
    return fileChooserIsFolder(folder) ? folder : QUrl();
}

void FileChooser::chooseFile(QObject* asker, FileRequest request, Chosen chosen, Failed failed) {
    // The wrapper below is never empty, so ask() could not notice a missing callback; it has to be
    // caught here.
    if (!chosen) return;
    ask(asker, std::move(request), OpenFile, {}, [chosen = std::move(chosen)](const QList<QUrl>& files) {
        if (!files.isEmpty()) chosen(files.front());
    });
    // Set after ask(), whose withdraw() clears failed_.
    if (asking()) failed_ = std::move(failed);
}

void FileChooser::chooseFiles(QObject* asker, FileRequest request, ChosenSeveral chosen) {
    ask(asker, std::move(request), OpenFiles, {}, std::move(chosen));
}

void FileChooser::chooseSaveFile(QObject* asker, FileRequest request, QString suggestedName, Chosen chosen) {
    if (!chosen) return;
    ask(asker, std::move(request), SaveFile, std::move(suggestedName),
        [chosen = std::move(chosen)](const QList<QUrl>& files) {
            if (!files.isEmpty()) chosen(files.front());
        });
}

void FileChooser::chooseFolder(QObject* asker, FileRequest request, Chosen chosen) {
    if (!chosen) return;
    ask(asker, std::move(request), ChooseFolder, {}, [chosen = std::move(chosen)](const QList<QUrl>& files) {
        if (!files.isEmpty()) chosen(files.front());
    });
}

void FileChooser::ask(QObject* asker, FileRequest request, Mode mode, QString suggestedName, ChosenSeveral chosen) {
    if (!asker || !chosen) return;
    if (asking()) log::info("Files", "a new request withdraws the one still open");
    // This also drops the link to the earlier asker, whose destruction would otherwise cancel the
    // new request.
    withdraw();
    // The last folder of the kind first; a folder the request suggests that is gone counts as none.
    if (const QUrl last = lastFolder(request.kind); !last.isEmpty()) request.startFolder = last;
    else if (!fileChooserIsFolder(request.startFolder)) request.startFolder = QUrl::fromLocalFile(QDir::homePath());
    request_ = std::move(request);
    suggestedName_ = std::move(suggestedName);
    chosen_ = std::move(chosen);
    mode_ = mode;
    asker_ = asker;
    askerGone_ = connect(asker, &QObject::destroyed, this, &FileChooser::cancel);
    // Settled before requestChanged, so a listener that opens a dialog already knows which one to
    // show.
    if (!desktopDialog_) setDesktopDialog(usesDesktopFileDialog());
    emit requestChanged();
}

void FileChooser::answer(const QUrl& file) { answerFiles({file}); }

void FileChooser::answerFiles(const QList<QUrl>& files) {
    if (!asking()) return;
    // One pick that is not local fails the whole answer, before a folder is remembered or the
    // callback runs.
    for (const QUrl& file : files)
        if (!file.isEmpty() && !file.isLocalFile())
            return fail(QStringLiteral("“%1” is not a file on this computer, so Vorstel can't open it. Copy it to a "
                                       "folder here and choose it again.")
                            .arg(file.toDisplayString(QUrl::RemovePassword)));
    // Only a request for several files passes an empty list on to its callback.
    if (mode_ != OpenFiles && files.isEmpty()) {
        cancel();
        return;
    }
    if (!files.isEmpty()) remember(files.front());
    ChosenSeveral chosen = std::exchange(chosen_, {});
    // Read before withdraw(), which resets asker_.
    const bool askerLeft = asker_.isNull();
    withdraw();
    emit requestChanged();
    if (!askerLeft) chosen(files);
}

// The folder of the pick (the pick itself when a folder was asked for) becomes the kind's folder.
void FileChooser::remember(const QUrl& picked) {
    if (!settings_ || !picked.isLocalFile()) return;
    const QString path = picked.toLocalFile();
    // Picking /home/a/bills/may.pdf stores /home/a/bills, and so does choosing the folder
    // /home/a/bills/ itself, as cleanPath drops the last slash.
    const QString folder = mode_ == ChooseFolder ? QDir::cleanPath(path) : QFileInfo(path).absolutePath();
    if (folder.isEmpty()) return;
    settings_->setText(lastFolderKey(request_.kind), folder.toStdString());
}

void FileChooser::cancel() {
    if (!asking()) return;
    withdraw();
    emit requestChanged();
}

void FileChooser::fail(const QString& reason) {
    if (!asking()) return;
    Failed failed = std::exchange(failed_, {});
    const bool askerLeft = asker_.isNull();
    log::warning("Files", "the dialog gave no file: {}", reason.toStdString());
    withdraw();
    emit requestChanged();
    if (failed && !askerLeft) failed(reason);
}

// Emits nothing, so callers signal requestChanged once the state is settled. request_, mode_ and
// suggestedName_ keep their old values until the next ask().
void FileChooser::withdraw() {
    disconnect(askerGone_);
    chosen_ = {};
    failed_ = {};
    asker_ = nullptr;
}

}  // namespace vorstel

#include "moc_FileChooser.cpp"
