/*
 * Moves a contact's texts between the form and a Person: takeFrom loads them, setField records
 * edits and fillIn writes them back trimmed. Each change to the texts is announced with
 * formChanged, which also refreshes canSave.
 */
#include "people/ContactFields.h"

#include "people/PersonFace.h"

namespace vorstel {

namespace {

QString textOf(const std::optional<std::string>& text) { return QString::fromStdString(text.value_or("")); }

}  // namespace

bool ContactFields::canSave() const { return PersonFace::presentText(name_).has_value(); }

void ContactFields::setField(QString& field, const QString& text) {
    if (field == text) return;
    field = text;
    emit formChanged();
}

bool ContactFields::fillIn(Person& person) const {
    // The name is tested before the first write, so a false return leaves person as it was.
    const auto name = PersonFace::presentText(name_);
    if (!name) return false;
    person.displayName = *name;
    person.businessName = PersonFace::presentText(business_);
    person.email = PersonFace::presentText(email_);
    person.phone = PersonFace::presentText(phone_);
    person.address = PersonFace::presentText(address_);
    return true;
}

// Assigns the members directly so that five texts give one formChanged, not five.
void ContactFields::takeFrom(const Person& person) {
    name_ = QString::fromStdString(person.displayName);
    business_ = textOf(person.businessName);
    email_ = textOf(person.email);
    phone_ = textOf(person.phone);
    address_ = textOf(person.address);
    emit formChanged();
}

void ContactFields::clearFields() {
    name_.clear();
    business_.clear();
    email_.clear();
    phone_.clear();
    address_.clear();
    emit formChanged();
}

}  // namespace vorstel

#include "moc_ContactFields.cpp"
