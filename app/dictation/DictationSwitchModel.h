#pragma once
// DictationSwitchModel: the Settings switch "Dictation (offline, experimental)" and the sentence
// under it. Dictation is on until the person turns it off (the services' kDictationKey); while off
// no screen shows a microphone. The switch is on, and can be turned on, only where the offline
// recogniser and a microphone exist; otherwise it shows off and the sentence says which is missing.
//
// The sentence: "Speak a question in the chat, or hold Money in or Money out on the compact home.
// Heard on this computer only; nothing is recorded." where it can work; kNoRecognizer without the
// recogniser; kNoMicrophone without a microphone (asked again each time the panel opens).
//
// Thread-safety: GUI thread only.

#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class DictationSwitchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY changed)
    Q_PROPERTY(bool turnedOn READ turnedOn WRITE setTurnedOn NOTIFY changed)
    Q_PROPERTY(bool canTurnOn READ canTurnOn NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // The last switch that could not be stored; empty otherwise.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    static constexpr std::string_view kTitle = "Dictation (offline, experimental)";
    static constexpr std::string_view kWorks =
        "Speak a question in the chat, or hold Money in or Money out on the compact home. Heard on this "
        "computer only; nothing is recorded.";
    static constexpr std::string_view kNoRecognizer =
        "This computer has no offline speech recogniser. Install the pocketsphinx-en-us package to use "
        "dictation.";
    static constexpr std::string_view kNoMicrophone = "No microphone was found on this computer.";
    static constexpr std::string_view kNotSaved = "The setting could not be saved.";

    explicit DictationSwitchModel(QObject* parent = nullptr) : QObject(parent) {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    // On only while it can work: a switch left on stays stored, but shows off without a microphone.
    bool turnedOn() const;
    void setTurnedOn(bool on);
    bool canTurnOn() const;
    QString title() const { return QString::fromUtf8(kTitle.data(), static_cast<qsizetype>(kTitle.size())); }
    QString note() const;
    QString problem() const { return problem_; }

signals:
    void changed();

private:
    QPointer<ScreenServices> services_;
    QMetaObject::Connection watch_;
    QString problem_;
};

}  // namespace vorstel
