/*
 * Gives the screens the words for the book's tax and currency, and runs dictation behind two
 * conditions: the person's switch and a microphone. Dictation is built on first request, and its
 * recogniser checks both conditions through a callback rather than a copied value. A change to
 * either is announced by dictationSwitched.
 */
#include "shell/ScreenServices.h"

#include "capture/PocketSphinxDictation.h"
#include "dictation/DictationNames.h"
#include "dictation/MicrophoneInput.h"
#include "shell/DesktopSession.h"

#include "engines/TaxEngine.h"

namespace vorstel {

ScreenServices::ScreenServices(StoreBridge& bridge, DesktopSession& session, QObject* parent)
    : ScreenServices(bridge, session.clock(), session.calendar(), session.localeId(), session.settings(),
                     session.learningMemory(), session.receiptStorage(), &session.language(), parent) {
    // The constructor delegated to takes no assistant, account service or session, so they are put
    // in place here.
    setAssistant(&session.chatAssistant());
    setAuth(&session.auth());
    session_ = &session;
}

SettingsSaveStatus* ScreenServices::settingsStatus() const { return session_ ? &session_->settingsStatus() : nullptr; }

QString ScreenServices::taxName() const {
    // The vorstel:: prefix reaches the free function, which this method's own name would otherwise
    // hide.
    return QString::fromUtf8(vorstel::taxName(TaxEngine::currentSystem(store().currentBusiness().country)).data());
}

// Australian dollars are typed as "A$", every other currency with the book's own symbol.
QString ScreenServices::currencySymbol() const {
    const AccountingStore& books = store();
    return books.currencyCode() == "AUD" ? QStringLiteral("A$") : QString::fromStdString(books.currencySymbol());
}

LearningMemoryEngine* ScreenServices::teachableLearning() const {
    return session_ ? &session_->learningMemory() : nullptr;
}

SpeechRecognitionService& ScreenServices::dictation() {
    if (dictationInUse_) return *dictationInUse_;
    if (!dictation_) {
        recognizer_ = std::make_unique<SwitchedDictation>(
            [this] { return dictationTurnedOn() && microphonePresent(); }, dictationRecognizerExists(),
            []() -> std::unique_ptr<DictationService> { return std::make_unique<PocketSphinxDictation>(); });
        SpeechRecognitionService::Dependencies d{.mainQueue = mainQueue()};
        // The service gets a bare pointer, so recognizer_ owns the recogniser and is declared
        // before dictation_, which makes it outlive the service.
        d.recognizer = recognizer_.get();
        d.audioInput = [this]() -> std::unique_ptr<AudioInput> {
            // microphone_ is looked up when an input is made, so a later setMicrophone() still
            // counts.
            if (microphone_.make) return microphone_.make();
            return std::make_unique<MicrophoneInput>();
        };
        d.localeId = localeId_;
        const LearningMemoryEngine* memory = &learning_;
        d.contextualWords = [memory](std::size_t limit) { return DictationNames::of(*memory, limit); };
        dictation_ = std::make_unique<SpeechRecognitionService>(std::move(d));
    }
    return *dictation_;
}

bool ScreenServices::setDictationTurnedOn(bool on) {
    // An unset key reads as on, so turning dictation on for the first time writes nothing and
    // sends no signal.
    if (on == dictationTurnedOn()) return true;
    // Written first: if this fails, the recording and the screens are left as they were.
    if (!settings_.setBool(kDictationKey, on)) return false;
    // A recording in progress stops with the switch.
    if (!on && dictation_) dictation_->cancelListening();
    emit dictationSwitched();
    return true;
}

bool ScreenServices::dictationRecognizerExists() {
    // Worked out once per process, so a model installed later is noticed only after a restart.
    static const bool exists = PocketSphinxDictation::isBuilt() && PocketSphinxDictation::Model::installed().exists();
    return exists;
}

void ScreenServices::setMicrophone(Microphone microphone) {
    microphone_ = std::move(microphone);
    refreshMicrophone();
}

bool ScreenServices::microphonePresent() const {
    if (!microphonePresent_)
        microphonePresent_ = microphone_.present ? microphone_.present() : MicrophoneInput::present();
    return *microphonePresent_;
}

void ScreenServices::refreshMicrophone() {
    // An empty value means nobody has asked yet, and it differs from both true and false, so a
    // first refresh always signals. After that, true to true is silent and true to false signals.
    const std::optional<bool> before = microphonePresent_;
    microphonePresent_.reset();
    if (before != microphonePresent()) emit dictationSwitched();
}

}  // namespace vorstel

#include "moc_ScreenServices.cpp"
