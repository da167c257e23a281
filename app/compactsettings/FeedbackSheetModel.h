#pragma once
// FeedbackSheetModel: the compact view's "Send Feedback" sheet: a kind ("Feature Idea 💡",
// "Bug Report 🐞", "General 💬", "Praise ⭐️", each with its placeholder), one to five stars, the
// message, a reply address (the signed-in person's, when someone is signed in) and the diagnostics
// switch (which adds nothing).
//
// "Send Feedback" is enabled while the message trimmed of white space and line breaks is not empty
// and no send runs; the counter counts the message as typed, as a person sees it (an emoji once).
// Sending goes the way of the settings' feedback form: the message it posts carries the kind, the
// stars and the trimmed text, with the address as the contact. Only an answer of 200 thanks the
// person ("Thank You!"); anything else (another status, no answer in time, no listener, a reply
// too long) says plainly that nothing was sent and keeps what was typed. Nothing is logged.
//
// Thread-safety: GUI thread only; the exchange runs on the feedback worker.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "platform/HttpClient.h"
#endif
#include "controls/ScreenWork.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class FeedbackSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // "feature", "bug", "general" or "praise".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QStringList kindTitles READ kindTitles CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(int rating READ rating WRITE setRating NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(bool diagnostics READ diagnostics WRITE setDiagnostics NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool submitted READ submitted NOTIFY changed)
    // Why the last send did not go; empty otherwise.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    // Where it posts; the settings' feedback address unless a test hands it another.
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
public:
    explicit FeedbackSheetModel(QObject* parent = nullptr);
    // Over a client of the caller's, with its own time limit (tests).
    FeedbackSheetModel(std::shared_ptr<HttpClient> http, std::chrono::milliseconds timeLimit,
                       QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    QStringList kinds() const { return {"feature", "bug", "general", "praise"}; }
    QStringList kindTitles() const;
    static QString kindTitle(const QString& kind);
    QString placeholder() const;
    int rating() const { return rating_; }
    void setRating(int rating);
    QString message() const { return message_; }
    void setMessage(const QString& message);
    QString counter() const;
    QString contact() const { return contact_; }
    void setContact(const QString& contact);
    bool diagnostics() const { return diagnostics_; }
    void setDiagnostics(bool on);
    bool canSend() const;
    bool sending() const { return sending_; }
    bool submitted() const { return submitted_; }
    QString failure() const { return failure_; }
    QString address() const { return address_; }
    void setAddress(const QString& address);

    // The message the worker receives: the kind and the stars on the first line, then the text.
    QString composed() const;
    Q_INVOKABLE void send();

signals:
    void servicesChanged();
    void changed();

private:
    void finish(const QString& line, bool sent);

    QPointer<ScreenServices> services_;
    std::shared_ptr<HttpClient> http_;
    std::chrono::milliseconds timeLimit_;
    QString address_;
    QString kind_ = QStringLiteral("feature");
    int rating_ = 5;
    QString message_;
    QString contact_;
    bool diagnostics_ = true;
    bool sending_ = false;
    bool submitted_ = false;
    QString failure_;
    ScreenWork work_;
};

}  // namespace vorstel
