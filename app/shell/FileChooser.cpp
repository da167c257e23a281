#include "shell/FileChooser.h"

#include "kit/Log.h"

#include <QDir>

#include <utility>

namespace vorstel {

void FileChooser::chooseFile(QObject* asker, FileRequest request, Chosen chosen) {
    if (!asker || !chosen) return;
    if (asking()) log::info("Files", "a new request withdraws the one still open");
    withdraw();
    if (request.startFolder.isEmpty()) request.startFolder = QUrl::fromLocalFile(QDir::homePath());
    request_ = std::move(request);
    chosen_ = std::move(chosen);
    asker_ = asker;
    askerGone_ = connect(asker, &QObject::destroyed, this, &FileChooser::cancel);
    emit requestChanged();
}

void FileChooser::answer(const QUrl& file) {
    if (!asking()) return;
    Chosen chosen = std::exchange(chosen_, {});
    const bool askerLeft = asker_.isNull();
    withdraw();
    emit requestChanged();
    if (!askerLeft) chosen(file);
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
