/*
 * Holds the typed fields and the photo of a contact form and announces each change through one
 * signal, formChanged. A picked file goes from the chooser to usePhoto and on to PhotoReading,
 * whose outcome replaces either the photo or the error sentence. Nothing is stored in the books
 * here.
 */
#include "people/PersonForm.h"

#include "accounts/HapticsService.h"
#include "kit/Text.h"
#include "people/PersonFace.h"
#include "people/PersonPhoto.h"

namespace vorstel {

QString PersonForm::initial() const {
    return displayName_.isEmpty() ? QStringLiteral("P") : PersonFace::initialOf(displayName_);
}

QString PersonForm::picture() const { return PersonFace::pictureSource(avatar_); }

void PersonForm::choosePhoto() {
    if (!services_) return;
    services_->files().chooseFile(this, PersonPhoto::request(), [this](const QUrl& file) { usePhoto(file); });
}

void PersonForm::usePhoto(const QUrl& file) {
    const bool started = photo_.read(file, [this](PhotoReading::Kept kept) {
        // On a refusal avatar_ is left alone, so the earlier photo stays beside the sentence.
        if (!kept) {
            error_ = kept.error();
            emit formChanged();
            return;
        }
        avatar_ = std::move(*kept);
        error_.clear();
        // The read ends later than it began, and the services may be gone by then.
        if (services_) HapticsService(services_->settings()).tap(HapticType::light);
        emit formChanged();
    });
    // Announces that readingPhoto turned true; the outcome's own signal announces the return to
    // false.
    if (started) emit formChanged();
}

std::optional<std::string> PersonForm::present(const QString& text) { return PersonFace::presentText(text); }

void PersonForm::setField(QString& field, const QString& text) {
    if (field == text) return;
    field = text;
    emit formChanged();
}

void PersonForm::setError(const QString& error) {
    if (error_ == error) return;
    error_ = error;
    emit formChanged();
}

void PersonForm::fill(const QString& name, const QString& business, const QString& email, const QString& phone,
                      std::optional<std::vector<std::uint8_t>> avatar) {
    displayName_ = name;
    businessName_ = business;
    email_ = email;
    phone_ = phone;
    avatar_ = std::move(avatar);
    error_.clear();
    // Emitted once, after all the fields are set, so no listener sees a half-filled form.
    emit formChanged();
}

}  // namespace vorstel

#include "moc_PersonForm.cpp"
