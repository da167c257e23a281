/*
 * Presents the services' dictation as properties that a composer can bind to. Nothing is cached:
 * the getters ask the dictation afresh, and one shared signal, changed, tells the bindings to read
 * again. It is raised by the dictation's own subscription, by dictationSwitched and by a change of
 * services. Until setServices supplies services, the getters give false, zero, the resting
 * placeholder or an empty notice, and press does nothing.
 */
#include "dictation/ComposerMicrophoneModel.h"

#include <optional>
#include <string>

namespace vorstel {

namespace {

QString composerText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ComposerMicrophoneModel::~ComposerMicrophoneModel() { release(); }

void ComposerMicrophoneModel::release() {
    // The dictation belongs to the services: once they are gone there is nothing to leave.
    if (dictation_ && services_) dictation_->unsubscribe(token_);
    dictation_ = nullptr;
    if (watch_) disconnect(watch_);
}

void ComposerMicrophoneModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // Has to run while services_ still names the old services, since release reads it to decide
    // whether the old dictation can be unsubscribed.
    release();
    services_ = services;
    if (services_) {
        dictation_ = &services_->dictation();
        token_ = dictation_->subscribe([this] { emit changed(); });
        watch_ = connect(services_, &ScreenServices::dictationSwitched, this, &ComposerMicrophoneModel::changed);
    }
    emit changed();
}

bool ComposerMicrophoneModel::available() const { return dictation_ && dictation_->canDictate(); }

bool ComposerMicrophoneModel::listening() const { return dictation_ && dictation_->isListening(); }

double ComposerMicrophoneModel::audioPower() const { return dictation_ ? double(dictation_->audioPower()) : 0.0; }

QString ComposerMicrophoneModel::placeholder() const {
    if (!listening()) return composerText(kPlaceholder);
    const std::string& words = dictation_->liveTranscript();
    return words.empty() ? composerText(kListening) : QString::fromStdString(words);
}

QString ComposerMicrophoneModel::notice() const {
    if (!available()) return {};
    // A failure outranks refused access: when both hold, only the failure sentence shows.
    if (std::optional<std::string> failure = dictation_->failureMessage(); failure && !failure->empty())
        return QString::fromStdString(*failure);
    if (dictation_->permissionDenied()) return composerText(kAccessOff);
    return {};
}

void ComposerMicrophoneModel::press() {
    if (!services_ || !dictation_) return;
    services_->tips().dictated();
    // Tested before available(), so a dictation already running can be stopped even when a new one
    // could not be started.
    if (dictation_->isListening()) {
        // The words may arrive after this model is destroyed; the guarded pointer is then null and
        // they are dropped.
        dictation_->stopListening([self = QPointer<ComposerMicrophoneModel>(this)](std::optional<std::string> text) {
            if (self && text && !text->empty()) emit self->heard(QString::fromStdString(*text));
        });
        return;
    }
    if (!available()) return;
    dictation_->startListening();
}

QString ComposerMicrophoneModel::joinedQuestion(const QString& question, const QString& heard) {
    if (heard.isEmpty()) return question;
    if (question.isEmpty()) return heard;
    return question + QLatin1Char(' ') + heard;
}

}  // namespace vorstel

#include "moc_ComposerMicrophoneModel.cpp"
