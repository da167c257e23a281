/*
 * Turns two facts about the computer and one stored setting into a switch and its texts. The
 * getters read the services each time, while problem_ alone is kept here, as the outcome of the
 * last attempt to store.
 */
#include "dictation/DictationSwitchModel.h"

namespace vorstel {

namespace {

QString switchText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void DictationSwitchModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    if (watch_) disconnect(watch_);
    services_ = services;
    if (services_) {
        // Looks for the microphone again before changed goes out, so the bindings read the fresh
        // answer.
        services_->refreshMicrophone();
        watch_ = connect(services_, &ScreenServices::dictationSwitched, this, &DictationSwitchModel::changed);
    }
    emit changed();
}

bool DictationSwitchModel::canTurnOn() const {
    return services_ && ScreenServices::dictationRecognizerExists() && services_->microphonePresent();
}

bool DictationSwitchModel::turnedOn() const { return canTurnOn() && services_->dictationTurnedOn(); }

void DictationSwitchModel::setTurnedOn(bool on) {
    // Only turning on needs a recogniser and a microphone; turning off is stored even without
    // them.
    if (!services_ || (on && !canTurnOn())) {
        emit changed();  // the switch goes back to what is stored
        return;
    }
    // A successful save also clears the sentence left by an earlier failure.
    problem_ = services_->setDictationTurnedOn(on) ? QString() : switchText(kNotSaved);
    emit changed();
}

QString DictationSwitchModel::note() const {
    if (!ScreenServices::dictationRecognizerExists()) return switchText(kNoRecognizer);
    if (!services_ || !services_->microphonePresent()) return switchText(kNoMicrophone);
    return switchText(kWorks);
}

}  // namespace vorstel

#include "moc_DictationSwitchModel.cpp"
