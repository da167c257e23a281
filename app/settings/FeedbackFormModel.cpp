#include "settings/FeedbackFormModel.h"

#include "accounts/AuthService.h"
#include "controls/QtText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <thread>

namespace vorstel {

FeedbackFormModel::FeedbackFormModel(QObject* parent)
    : FeedbackFormModel(std::make_shared<CurlHttpClient>(CurlHttpClient::Options{.maxResponseBytes = kLargestReply}),
                        kTimeLimit, parent) {}

FeedbackFormModel::FeedbackFormModel(std::shared_ptr<HttpClient> http, std::chrono::milliseconds timeLimit,
                                     QObject* parent)
    : QObject(parent),
      http_(std::move(http)),
      timeLimit_(timeLimit),
      address_(toQString(AuthService::defaultCloudBackendAddress) + QStringLiteral("/feedback")) {}

void FeedbackFormModel::setMessage(const QString& message) {
    if (message == message_) return;
    message_ = message;
    emit changed();
}

void FeedbackFormModel::setContact(const QString& contact) {
    if (contact == contact_) return;
    contact_ = contact;
    emit changed();
}

void FeedbackFormModel::setAddress(const QString& address) {
    if (address == address_) return;
    address_ = address;
    emit changed();
}

int FeedbackFormModel::visibleLength(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

bool FeedbackFormModel::canSend() const {
    if (sending_) return false;
    const int length = visibleLength(message_.trimmed());
    return length >= kShortest && length <= kLongest;
}

QString FeedbackFormModel::sendTitle() const {
    return sending_ ? QStringLiteral("Sending\u2026") : QStringLiteral("Send");
}

QString FeedbackFormModel::problem() const {
    if (visibleLength(message_.trimmed()) > kLongest)
        return QStringLiteral("Shorten your message to 10,000 characters.");
    return {};
}

QString FeedbackFormModel::outcomeLine(const Result<HttpResponse, HttpError>& outcome) {
    if (outcome.ok() && outcome.value().status == 200) return QStringLiteral("Thanks \u2014 sent.");
    const QString code = outcome.ok() ? QString::number(outcome.value().status) : QStringLiteral("offline");
    return QStringLiteral("Couldn't send (code ") + code + QStringLiteral("). Try again later.");
}

void FeedbackFormModel::send() {
    if (!canSend()) return;
    sending_ = true;
    emit changed();
    post(http_, address_, message_, contact_, timeLimit_, this,
         [this](const QString& line, bool sent) { finish(line, sent); });
}

void FeedbackFormModel::post(std::shared_ptr<HttpClient> http, const QString& address, const QString& message,
                             const QString& contact, std::chrono::milliseconds timeLimit, QObject* receiver,
                             std::function<void(const QString& line, bool sent)> done) {
    const nlohmann::json body{{"message", message.toStdString()},
                              {"contact", contact.toStdString()},
                              {"version", QCoreApplication::applicationVersion().toStdString()}};
    QPointer<QObject> asker(receiver);
    std::thread([http = std::move(http), url = address.toStdString(), body, limit = timeLimit, asker,
                 done = std::move(done)] {
        const auto outcome = http->postJson(url, body, limit);
        const QString line = outcomeLine(outcome);
        const bool sent = outcome.ok() && outcome.value().status == 200;
        // Back on the GUI thread; an asker gone by then is not touched, nor is an application that
        // has ended.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application) return;
        QMetaObject::invokeMethod(
            application,
            [asker, done, line, sent] {
                if (asker) done(line, sent);
            },
            Qt::QueuedConnection);
    }).detach();
}

void FeedbackFormModel::finish(const QString& line, bool sent) {
    status_ = line;
    if (sent) message_.clear();
    sending_ = false;
    emit changed();
}

}  // namespace vorstel

#include "moc_FeedbackFormModel.cpp"
