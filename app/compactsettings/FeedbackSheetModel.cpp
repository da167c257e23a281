/*
 * Holds what the person enters in the feedback sheet and posts it as one text message. The field
 * setters drop an equal value and otherwise emit changed(), the one signal that also covers
 * derived values such as canSend() and the counter. send() hands the composed text to
 * FeedbackFormModel::post, and finish() takes the outcome and leaves the sheet either submitted or
 * with a failure line. canSend() reads sending_ and submitted_, so one exchange runs at a time and
 * a submitted sheet sends no more.
 */
#include "compactsettings/FeedbackSheetModel.h"

#include "accounts/AuthService.h"
#include "accounts/HapticsService.h"
#include "settings/FeedbackFormModel.h"
#include "shell/DesktopSession.h"

namespace vorstel {

// The reply size cap and the time limit are FeedbackFormModel's own, so both ways of sending keep
// to the same limits.
FeedbackSheetModel::FeedbackSheetModel(QObject* parent)
    : FeedbackSheetModel(std::make_shared<CurlHttpClient>(
                             CurlHttpClient::Options{.maxResponseBytes = FeedbackFormModel::kLargestReply}),
                         FeedbackFormModel::kTimeLimit, parent) {}

FeedbackSheetModel::FeedbackSheetModel(std::shared_ptr<HttpClient> http, std::chrono::milliseconds timeLimit,
                                       QObject* parent)
    : QObject(parent),
      http_(std::move(http)),
      timeLimit_(timeLimit),
      address_(FeedbackFormModel().address()),
      work_(*this, FeedbackFormModel::worker()) {}

void FeedbackSheetModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    // The signed-in person's address, in place of what the field held.
    DesktopSession* session = services_ ? services_->session() : nullptr;
    // With nobody signed in, contact_ keeps what it held.
    if (session && session->auth().currentUser())
        contact_ = QString::fromStdString(session->auth().currentUser()->email);
    emit servicesChanged();
    emit changed();
}

QString FeedbackSheetModel::kindTitle(const QString& kind) {
    if (kind == QLatin1String("bug")) return QStringLiteral("Bug Report \U0001F41E");
    if (kind == QLatin1String("general")) return QStringLiteral("General \U0001F4AC");
    if (kind == QLatin1String("praise")) return QStringLiteral("Praise \u2B50\uFE0F");
    return QStringLiteral("Feature Idea \U0001F4A1");
}

QStringList FeedbackSheetModel::kindTitles() const {
    QStringList titles;
    for (const QString& kind : kinds()) titles << kindTitle(kind);
    return titles;
}

void FeedbackSheetModel::setKind(const QString& kind) {
    // A name outside kinds() becomes "feature", the same fallback that kindTitle() and
    // placeholder() take in their last return.
    const QString known = kinds().contains(kind) ? kind : QStringLiteral("feature");
    // Comes before the equality check, so choosing the kind already chosen is still felt.
    if (services_) HapticsService(services_->settings()).selection();
    if (known == kind_) return;
    kind_ = known;
    emit changed();
}

QString FeedbackSheetModel::placeholder() const {
    if (kind_ == QLatin1String("bug"))
        return QStringLiteral("Describe what happened, what screen you were on, and what you expected...");
    if (kind_ == QLatin1String("general"))
        return QStringLiteral("Share any thoughts, questions, or ideas about Vorstel...");
    if (kind_ == QLatin1String("praise")) return QStringLiteral("What do you love most about using Vorstel?...");
    return QStringLiteral("Tell us what feature or workflow would save your business time...");
}

void FeedbackSheetModel::setRating(int rating) {
    if (services_) HapticsService(services_->settings()).selection();
    // Stars out of range are pulled to the nearer end: 0 becomes 1 and 9 becomes 5.
    const int kept = std::clamp(rating, 1, 5);
    if (kept == rating_) return;
    rating_ = kept;
    emit changed();
}

void FeedbackSheetModel::setMessage(const QString& message) {
    if (message == message_) return;
    message_ = message;
    emit changed();
}

QString FeedbackSheetModel::counter() const {
    const int count = FeedbackFormModel::visibleLength(message_);
    return QString::number(count) + (count == 1 ? QStringLiteral(" character") : QStringLiteral(" characters"));
}

void FeedbackSheetModel::setContact(const QString& contact) {
    if (contact == contact_) return;
    contact_ = contact;
    emit changed();
}

void FeedbackSheetModel::setDiagnostics(bool on) {
    if (on == diagnostics_) return;
    diagnostics_ = on;
    emit changed();
}

void FeedbackSheetModel::setAddress(const QString& address) {
    if (address == address_) return;
    address_ = address;
    emit changed();
}

bool FeedbackSheetModel::canSend() const { return !sending_ && !submitted_ && !message_.trimmed().isEmpty(); }

// With kind "bug", four stars and the message " Crash " the first line is the bug title followed
// by " · 4★", and the second line is "Crash".
QString FeedbackSheetModel::composed() const {
    return kindTitle(kind_) + QStringLiteral(" \u00B7 ") + QString::number(rating_) + QStringLiteral("\u2605\n") +
           message_.trimmed();
}

void FeedbackSheetModel::send() {
    if (!canSend()) return;
    if (services_) HapticsService(services_->settings()).tap(HapticType::success);
    // Set before the post, so another send() during the exchange stops at canSend().
    sending_ = true;
    failure_.clear();
    emit changed();
    FeedbackFormModel::post(http_, address_, composed(), contact_, timeLimit_, work_,
                            [this](const QString& line, bool sent) { finish(line, sent); });
}

void FeedbackSheetModel::finish(const QString& line, bool sent) {
    sending_ = false;
    // The typed fields are left alone either way. After a failure submitted_ stays false, so
    // canSend() allows another try.
    if (sent) submitted_ = true;
    else failure_ = QStringLiteral("Not sent. ") + line + QStringLiteral(" Your message is kept.");
    emit changed();
}

}  // namespace vorstel

#include "moc_FeedbackSheetModel.cpp"
