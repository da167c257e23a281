#include "shell/FileChooser.h"

#include "kit/Log.h"

#include <QDir>

#include <utility>

namespace vorstel {

void FileChooser::chooseFile(QObject* asker, FileRequest request, Chosen chosen) {
    if (!chosen) return;
    ask(asker, std::move(request), false, [chosen = std::move(chosen)](const QList<QUrl>& files) {
        if (!files.isEmpty()) chosen(files.front());
    });
}

void FileChooser::chooseFiles(QObject* asker, FileRequest request, ChosenSeveral chosen) {
    ask(asker, std::move(request), true, std::move(chosen));
}

void FileChooser::ask(QObject* asker, FileRequest request, bool several, ChosenSeveral chosen) {
    if (!asker || !chosen) return;
    if (asking()) log::info("Files", "a new request withdraws the one still open");
    withdraw();
    if (request.startFolder.isEmpty()) request.startFolder = QUrl::fromLocalFile(QDir::homePath());
    request_ = std::move(request);
    chosen_ = std::move(chosen);
    several_ = several;
    asker_ = asker;
    askerGone_ = connect(asker, &QObject::destroyed, this, &FileChooser::cancel);
    emit requestChanged();
}

void FileChooser::answer(const QUrl& file) { answerFiles({file}); }

void FileChooser::answerFiles(const QList<QUrl>& files) {
    if (!asking()) return;
    if (!several_ && files.isEmpty()) {
        cancel();
        return;
    }
    ChosenSeveral chosen = std::exchange(chosen_, {});
    const bool askerLeft = asker_.isNull();
    withdraw();
    emit requestChanged();
    if (!askerLeft) chosen(files);
}

void FileChooser::cancel() {
    if (!asking()) return;
    withdraw();
    emit requestChanged();
}

void FileChooser::withdraw() {
    disconnect(askerGone_);
    chosen_ = {};
    asker_ = nullptr;
}

}  // namespace vorstel
