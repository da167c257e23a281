#include "shell/ScreenServices.h"

#include "shell/DesktopSession.h"

#include "engines/TaxEngine.h"

namespace vorstel {

ScreenServices::ScreenServices(StoreBridge& bridge, DesktopSession& session, QObject* parent)
    : ScreenServices(bridge, session.clock(), session.calendar(), session.localeId(), session.settings(),
                     session.learningMemory(), session.receiptStorage(), &session.language(), parent) {
    setAssistant(&session.chatAssistant());
    setAuth(&session.auth());
    session_ = &session;
}

QString ScreenServices::taxName() const {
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
        SpeechRecognitionService::Dependencies d{.mainQueue = mainQueue()};
        d.recognizer = &noRecognizer_;
        d.localeId = localeId_;
        const LearningMemoryEngine* memory = &learning_;
        d.contextualWords = [memory](std::size_t limit) { return memory->topMerchantNames(limit); };
        // No microphone without a recogniser that can use it.
        dictation_ = std::make_unique<SpeechRecognitionService>(std::move(d));
    }
    return *dictation_;
}

}  // namespace vorstel
