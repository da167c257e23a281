/*
 * Turns the write reports of a settings file's writer into one sentence for the GUI: each report
 * is queued to the GUI thread, updates the failure map there, and is signalled only when the
 * sentence changes.
 */
#include "shell/SettingsSaveStatus.h"

#include <QMetaObject>

#include <utility>

namespace vorstel {

QString SettingsSaveStatus::problem() const {
    if (failures_.empty()) return {};
    // With several files failing, the sentence gives the reason of the first by name.
    return QStringLiteral("Vorstel couldn't save your settings: ") + QString::fromStdString(failures_.begin()->second) +
           QStringLiteral(". Your changes hold until Vorstel closes; the next change tries again.");
}

FileSettings::WriteReport SettingsSaveStatus::reporter(std::string name) {
    return [this, name = std::move(name)](const std::optional<FileError>& failure) {
        QMetaObject::invokeMethod(
            this, [this, name, failure] { written(name, failure); }, Qt::QueuedConnection);
    };
}

void SettingsSaveStatus::written(const std::string& name, const std::optional<FileError>& failure) {
    const QString before = problem();
    if (failure) failures_[name] = failure->message;
    else failures_.erase(name);
    if (problem() != before) emit problemChanged();
}

}  // namespace vorstel

#include "moc_SettingsSaveStatus.cpp"
