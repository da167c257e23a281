#pragma once
// FeedbackFormModel: the "Send feedback" form, in the settings drawer and in the window's sheet.
//
// "Send" is enabled while no send runs and the message, trimmed of white space and line breaks at
// both ends, has 3 characters or more (counted as a person sees them: an emoji or an accented letter
// counts once) and 10,000 or fewer (more: "Shorten your message to 10,000 characters."). It posts
// one JSON object {"message", "contact", "version"} (the texts exactly as typed, the application's
// version) to the cloud worker's built-in address and "/feedback" (the address setting for sync is
// not read), with a 60-second limit, on the feedback worker; the answer's body is not read beyond a
// small cap. The outcome line: "Thanks — sent." for exactly 200 (the message is then emptied),
// "Couldn't send (code <status>). Try again later." for any other status, and the same with
// "offline" when no answer came (no listener, the time limit, a reply over the cap). The earlier
// line stays until the new one replaces it. A form that goes while its send runs is never
// touched: the outcome is dropped.
//
// Thread-safety: GUI thread only; the exchange runs on the feedback worker with the client it shares.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "platform/HttpClient.h"
#endif
#include "controls/ScreenWork.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class FeedbackFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY changed)
    // Why the message cannot go as it is; empty when it can.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // Where the form posts; the built-in address unless a test hands it another.
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
public:
    static constexpr int kShortest = 3;
    static constexpr int kLongest = 10'000;
    static constexpr std::chrono::milliseconds kTimeLimit{60'000};
    static constexpr std::size_t kLargestReply = 64 * 1024;

    explicit FeedbackFormModel(QObject* parent = nullptr);
    // Over a client of the caller's, with its own time limit (tests).
    FeedbackFormModel(std::shared_ptr<HttpClient> http, std::chrono::milliseconds timeLimit, QObject* parent = nullptr);

    QString message() const { return message_; }
    void setMessage(const QString& message);
    QString contact() const { return contact_; }
    void setContact(const QString& contact);
    QString status() const { return status_; }
    bool sending() const { return sending_; }
    bool canSend() const;
    QString sendTitle() const;
    QString problem() const;
    QString address() const { return address_; }
    void setAddress(const QString& address);

    Q_INVOKABLE void send();

    // The characters a person sees in `text`.
    static int visibleLength(const QString& text);
    // The outcome line of an exchange.
    static QString outcomeLine(const Result<HttpResponse, HttpError>& outcome);
    // Posts {"message", "contact", "version"} to `address` through `work` (over worker()); `done`
    // runs on the owner's thread with the outcome line and whether the worker took it (exactly 200),
    // unless the owner has gone by then. Nothing of the message is logged.
    static void post(std::shared_ptr<HttpClient> http, const QString& address, const QString& message,
                     const QString& contact, std::chrono::milliseconds timeLimit, ScreenWork& work,
                     std::function<void(const QString& line, bool sent)> done);
    // The worker every feedback form sends on, one message at a time, for the program's life
    // (tests hold it).
    static SerialQueue& worker();

signals:
    void changed();

private:
    void finish(const QString& line, bool sent);

    std::shared_ptr<HttpClient> http_;
    std::chrono::milliseconds timeLimit_;
    QString address_;
    QString message_;
    QString contact_;
    QString status_;
    bool sending_ = false;
    ScreenWork work_;
};

}  // namespace vorstel
