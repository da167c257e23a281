#pragma once
// ComposerMicrophoneModel: the chat composer's microphone over the services' dictation. It shows
// only while dictation can work here (turned on in Settings, a microphone, the offline recogniser).
// A press first closes the "Ask out loud" tip, then stops a dictation that is listening (the words
// heard come back through `heard`) or starts one. While listening the composer's placeholder is
// the words heard so far, or "Listening…" before any.
//
// The speech notice, while the microphone shows: the dictation's failure sentence, or "Microphone
// or speech access is off for Vorstel." when access was refused; empty otherwise.
//
// Thread-safety: GUI thread only; the words heard arrive on the main queue.

#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ComposerMicrophoneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(double audioPower READ audioPower NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

public:
    static constexpr std::string_view kPlaceholder = "Ask about your business\u2026";
    static constexpr std::string_view kListening = "Listening\u2026";
    static constexpr std::string_view kAccessOff = "Microphone or speech access is off for Vorstel.";

    explicit ComposerMicrophoneModel(QObject* parent = nullptr) : QObject(parent) {}
    ~ComposerMicrophoneModel() override;

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    bool available() const;
    bool listening() const;
    double audioPower() const;
    QString placeholder() const;
    QString notice() const;

    Q_INVOKABLE void press();
    // The question with the words heard after it: the words alone when the question is empty,
    // else after one space.
    static QString joinedQuestion(const QString& question, const QString& heard);
    Q_INVOKABLE QString joined(const QString& question, const QString& heard) const {
        return joinedQuestion(question, heard);
    }

signals:
    void changed();
    // What a stopped dictation heard, trimmed; nothing heard gives no signal.
    void heard(const QString& text);

private:
    void release();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection watch_;
    SpeechRecognitionService* dictation_ = nullptr;
    std::uint64_t token_ = 0;
};

}  // namespace vorstel
