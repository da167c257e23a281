/*
 * Holds a draft of one contact between begin and save. begin copies the contact and fills the
 * form, toggleRole changes the role chips, and edited lays the draft over the kept copy. save
 * hands both the kept copy and the result to the saver, whose answer decides whether saved is
 * emitted.
 */
#include "people/EditPersonSheetModel.h"

#include "accounts/HapticsService.h"
#include "kit/EnumRaw.h"
#include "kit/Text.h"
#include "people/PersonFace.h"

#include <algorithm>

namespace vorstel {

namespace {

QString shownText(const std::optional<std::string>& text) { return QString::fromStdString(text.value_or("")); }

}  // namespace

EditPersonSheetModel::EditPersonSheetModel(QObject* parent)
    : PersonForm(parent), chosen_(allCases<PersonRole>().size()) {}

void EditPersonSheetModel::begin(const Person& person, Saver saver) {
    person_ = person;
    saver_ = std::move(saver);
    // chosen_[i] belongs to cases[i], here and in edited; the constructor sizes chosen_ from the
    // same list.
    const auto& cases = allCases<PersonRole>();
    for (std::size_t i = 0; i < cases.size(); ++i) chosen_[i] = person.hasRole(cases[i].value);
    fill(QString::fromStdString(person.displayName), shownText(person.businessName), shownText(person.email),
         shownText(person.phone), person.avatarData);
}

QStringList EditPersonSheetModel::roles() const { return PersonFace::roleTitles(); }

QVariantList EditPersonSheetModel::chosen() const {
    QVariantList out;
    for (bool c : chosen_) out << c;
    return out;
}

void EditPersonSheetModel::toggleRole(int index) {
    if (index < 0 || index >= static_cast<int>(chosen_.size())) return;
    const auto at = static_cast<std::size_t>(index);
    // The count matters only when the tap would clear a chip: with one chosen it is 1 and the tap
    // is dropped, with two it is 2 and the tap goes through.
    if (chosen_[at] && std::count(chosen_.begin(), chosen_.end(), true) < 2) return;
    chosen_[at] = !chosen_[at];
    if (services_) HapticsService(services_->settings()).selection();
    emit formChanged();
}

Person EditPersonSheetModel::edited() const {
    Person out = person_;
    out.displayName = text::trimmed(displayName_.toStdString());
    out.businessName = present(businessName_);
    out.email = present(email_);
    out.phone = present(phone_);
    // Rebuilt from the chips, so roles stored as team, customer, team come out as customer, team.
    out.roles.clear();
    const auto& cases = allCases<PersonRole>();
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (chosen_[i]) out.roles.push_back(cases[i].value);
    out.avatarData = avatar_;
    return out;
}

bool EditPersonSheetModel::save() {
    if (!canSave()) return false;
    // person_ is not touched by a refusal, so a second try hands over the same starting contact.
    const QString refused = saver_ ? saver_(person_, edited()) : QString();
    if (!refused.isEmpty()) {
        setError(refused);
        return false;
    }
    emit saved();
    return true;
}

}  // namespace vorstel

#include "moc_EditPersonSheetModel.cpp"
