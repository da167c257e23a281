/*
 * Turns the sheet's fields into one Person and stores it. open resets the form and the role,
 * setRole changes the role, and add builds the record, sends a team invitation if one applies,
 * then saves through saver_ or the store. Settings, clock, account service and store are all
 * reached through services_, so add returns false until it is set.
 */
#include "people/AddPersonSheetModel.h"

#include "accounts/AuthService.h"
#include "accounts/HapticsService.h"
#include "kit/EnumRaw.h"
#include "people/PersonFace.h"
#include "store/contacts/ContactOperations.h"

namespace vorstel {

AddPersonSheetModel::AddPersonSheetModel(QObject* parent) : PersonForm(parent) {}

AddPersonSheetModel::AddPersonSheetModel(ScreenServices& services, QObject* parent) : AddPersonSheetModel(parent) {
    setServices(&services);
}

void AddPersonSheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit servicesChanged();
}

QStringList AddPersonSheetModel::roles() const { return PersonFace::roleTitles(); }

QString AddPersonSheetModel::role() const { return QString::fromStdString(std::string(rawValue(role_))); }

void AddPersonSheetModel::setRole(const QString& role) {
    const auto parsed = enumFromRaw<PersonRole>(role.toStdString());
    if (!parsed || *parsed == role_) return;
    if (services_) HapticsService(services_->settings()).selection();
    role_ = *parsed;
    emit formChanged();
}

// Sets role_ directly rather than through setRole, so opening gives no selection haptic and an
// unknown text does not keep the last role.
void AddPersonSheetModel::open(const QString& role) {
    role_ = enumFromRaw<PersonRole>(role.toStdString()).value_or(PersonRole::customer);
    fill({}, {}, {}, {}, std::nullopt);
}

bool AddPersonSheetModel::add() {
    const auto name = present(displayName_);
    if (!name || !services_) return false;
    const auto email = present(email_);
    const Date now = services_->clock().now();

    Person person;
    person.id = Uuid::random();
    person.displayName = *name;
    person.businessName = present(businessName_);
    person.email = email;
    person.phone = present(phone_);
    person.roles = {role_};
    if (role_ == PersonRole::team) {
        // Invited before the save because teamAccess is part of the stored record. Without an
        // e-mail or an account service the call is skipped and invited stays false.
        bool invited = false;
        if (email && services_->auth())
            invited = services_->auth()->inviteTeamMember(*email, MembershipRole::member).has_value();
        person.teamAccess = invited ? TeamAccessRole::member : TeamAccessRole::notInvited;
    }
    person.avatarData = avatar_;
    person.createdAt = person.updatedAt = now;

    // add clears no field, so a refused contact can be corrected and added again; open is what
    // empties the form.
    const StoreResult saved = saver_ ? saver_(person) : ContactOperations(services_->store()).addPerson(person);
    if (!saved) {
        setError(QString::fromStdString(std::string(description(saved.error()))));
        return false;
    }
    HapticsService(services_->settings()).tap(HapticType::success);
    emit added(QString::fromStdString(person.id.text()));
    return true;
}

}  // namespace vorstel

#include "moc_AddPersonSheetModel.cpp"
