#pragma once
// PasswordPrompt: the window's modal question for the login password, which device-owner
// authentication asks with a reason text. One question at a time: the dialog in the window shows
// while `open` is true and answers with submit() or cancel() (its Cancel button and Escape). Whoever
// checks the answered password off the window's thread says so (`checking`): the dialog stays,
// saying "Checking…" and taking no answer, until the check is back.
//
// The password is handed on as UTF-8 bytes and never logged; whoever takes it wipes it.
//
// Thread-safety: GUI thread only.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class PasswordPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
public:
    // The typed password, or null when the person cancelled. The text is wiped when the answer
    // returns: keep no reference to it, copy it where it must live on.
    using Answer = std::function<void(std::string* password)>;

    explicit PasswordPrompt(QObject* parent = nullptr) : QObject(parent) {}

    bool isOpen() const { return static_cast<bool>(answer_); }
    QString reason() const { return reason_; }
    bool checking() const { return checking_; }
    void setChecking(bool checking);

    // Opens the dialog; false (and nothing shown) while another question is open or checked.
    bool ask(const QString& reason, Answer answer);
    Q_INVOKABLE void submit(const QString& password);
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    void close(std::string* password);

    QString reason_;
    Answer answer_;
    bool checking_ = false;
};

}  // namespace vorstel
