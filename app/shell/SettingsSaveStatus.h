#pragma once
// SettingsSaveStatus: whether the settings reach their file. The settings file is written behind
// its setters on its own worker (FileSettings::writeBehind); the writer reports here after every
// write, and `problem` says why the last write failed until a later write succeeds. The Settings
// page shows it.
//
// Thread-safety: made and read on the GUI thread; the reporters it hands out may be called from
// any thread, and their reports are queued to the GUI thread while this object is there.

#ifndef Q_MOC_RUN
#include "platform/Settings.h"
#endif

#include <QObject>
#include <QString>

#include <map>
#include <optional>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class SettingsSaveStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the session's")
    // Empty while every settings file holds what was set.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    using QObject::QObject;

    QString problem() const;
    // The reporter for the writer of the file `name`; it must not outlive this object.
    FileSettings::WriteReport reporter(std::string name);
    // A write of `name` went as `failure` says (nothing when it succeeded); GUI thread.
    void written(const std::string& name, const std::optional<FileError>& failure);

signals:
    void problemChanged();

private:
    std::map<std::string, std::string> failures_;  // by file: why its last write failed
};

}  // namespace vorstel
