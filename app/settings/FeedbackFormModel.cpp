/*
 * Holds a feedback message while it is typed, posts it as JSON to a web address and reports the
 * outcome in one line. send() checks canSend(), marks the form as sending and hands the request to
 * post(), whose callback ends in finish(). post() and outcomeLine() work from their arguments
 * alone, so the request doesn't read the form's fields while it runs. The sending_ flag ties it
 * together: it blocks a second send and changes the button's title until finish() resets it.
 */
#include "settings/FeedbackFormModel.h"

#include "accounts/AuthService.h"
#include "controls/QtText.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace vorstel {

FeedbackFormModel::FeedbackFormModel(QObject* parent)
    : FeedbackFormModel(std::make_shared<CurlHttpClient>(CurlHttpClient::Options{.maxResponseBytes = kLargestReply}),
                        kTimeLimit, parent) {}

FeedbackFormModel::FeedbackFormModel(std::shared_ptr<HttpClient> http, std::chrono::milliseconds timeLimit,
                                     QObject* parent)
    : QObject(parent),
      http_(std::move(http)),
      timeLimit_(timeLimit),
      address_(toQString(AuthService::defaultCloudBackendAddress) + QStringLiteral("/feedback")),
      work_(*this, worker()) {}

SerialQueue& FeedbackFormModel::worker() {
    // One queue is shared by all forms, created on first use. It is never deleted, so its
    // destructor can't run during program exit while a request may still be using it.
    static SerialQueue* const queue = new SerialQueue("com.vorstel.feedback");
    return *queue;
}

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

// Counts characters as a reader sees them, not QString's 16-bit units: "e" followed by a combining
// accent counts as 1. The finder returns -1 past the end, so empty text gives 0.
int FeedbackFormModel::visibleLength(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

bool FeedbackFormModel::canSend() const {
    if (sending_) return false;
    // Surrounding white space doesn't count towards either limit, so a message of spaces alone has
    // length 0. Both limits are themselves allowed lengths.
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
    // Only status 200 is a success; even a 201 gets the failure line. A status of 503 shows "code
    // 503", and a request that got no response shows "code offline".
    if (outcome.ok() && outcome.value().status == 200) return QStringLiteral("Thanks \u2014 sent.");
    const QString code = outcome.ok() ? QString::number(outcome.value().status) : QStringLiteral("offline");
    return QStringLiteral("Couldn't send (code ") + code + QStringLiteral("). Try again later.");
}

void FeedbackFormModel::send() {
    if (!canSend()) return;
    // Set before the request starts, so a second call to send() is refused by canSend() while this
    // one is under way.
    sending_ = true;
    emit changed();
    post(http_, address_, message_, contact_, timeLimit_, work_,
         [this](const QString& line, bool sent) { finish(line, sent); });
}

void FeedbackFormModel::post(std::shared_ptr<HttpClient> http, const QString& address, const QString& message,
                             const QString& contact, std::chrono::milliseconds timeLimit, ScreenWork& work,
                             std::function<void(const QString& line, bool sent)> done) {
    const nlohmann::json body{{"message", message.toStdString()},
                              {"contact", contact.toStdString()},
                              {"version", QCoreApplication::applicationVersion().toStdString()}};
    struct Outcome {
        QString line;
        bool sent = false;
    };
    // The job owns copies of everything it needs and hands back a plain Outcome, so it touches
    // neither the form nor its strings. The success test must match the one in outcomeLine(), or
    // the line shown and the clearing of the message would disagree.
    work.run(
        [http = std::move(http), url = address.toStdString(), body, limit = timeLimit] {
            const auto outcome = http->postJson(url, body, limit);
            return Outcome{outcomeLine(outcome), outcome.ok() && outcome.value().status == 200};
        },
        [done = std::move(done)](const Outcome& outcome) { done(outcome.line, outcome.sent); });
}

void FeedbackFormModel::finish(const QString& line, bool sent) {
    status_ = line;
    // The text is cleared only after a success, so a failed message stays in the field to be sent
    // again; the contact stays either way. All three fields are set before the one signal, so
    // readers see them change together.
    if (sent) message_.clear();
    sending_ = false;
    emit changed();
}

}  // namespace vorstel

#include "moc_FeedbackFormModel.cpp"
