/*
 * Keeps an editable copy of the business profile and writes it to two places at different times.
 * Setting the services loads the fields, each edit goes to its setting at once and marks the
 * field, and finish() later carries the marked fields into the business record in one update.
 * Fields are known by position alone, so the order of the labels, the loaded values, the setting
 * keys and the edit marks must stay the same.
 */
#include "settings/ProfilePanelModel.h"
#include "engines/TaxEngine.h"
#include "store/settings/SettingsOperations.h"

#include <optional>
#include <string>

namespace vorstel {

namespace {

// White space and line breaks off both ends; nothing left is no value.
std::optional<std::string> cleanedProfileText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed.toStdString();
}

QString profileField(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

}  // namespace

ProfilePanelModel::ProfilePanelModel(QObject* parent) : SettingsPanelModel({}, parent) {}

ProfilePanelModel::ProfilePanelModel(ScreenServices& services, QObject* parent) : ProfilePanelModel(parent) {
    setServices(&services);
}

// Loading starts afresh: earlier values and edit marks go, so an edit made against one business is
// not carried into another. Without services the list stays empty, and edit(), finish() and card()
// each check for that state.
void ProfilePanelModel::servicesSet() {
    values_.clear();
    edited_ = {};
    if (services()) {
        const Business& business = services()->store().currentBusiness();
        values_ << QString::fromStdString(business.name) << profileField(business.tradingName)
                << profileField(business.abn) << profileField(business.email) << profileField(business.phone)
                << profileField(business.address)
                << QString::fromStdString(services()->settings().textValue(kKeys[kWebsite]).value_or(""));
    }
    emit valuesChanged();
}

QStringList ProfilePanelModel::labels() const {
    // With no services there is no country to read, so the labels fall back to the Australian
    // ones.
    const CountryTaxSystem system = services() ? TaxEngine::currentSystem(services()->store().currentBusiness().country)
                                               : CountryTaxSystem::australia;
    const QString number = system == CountryTaxSystem::nepal ? QStringLiteral("Tax ID")
                                                             : QString::fromUtf8(businessIdentifierLabel(system));
    return {QStringLiteral("Business name"), QStringLiteral("Trading name"), number,
            QStringLiteral("Email"),         QStringLiteral("Phone"),        QStringLiteral("Address"),
            QStringLiteral("Website")};
}

void ProfilePanelModel::edit(int index, const QString& text) {
    // The services and range checks come before the list is read, since it is filled only when
    // services are set. Text equal to the present value returns early and leaves the field
    // unmarked.
    if (!services() || index < 0 || index >= int(kKeys.size()) || values_[index] == text) return;
    values_[index] = text;
    edited_[std::size_t(index)] = true;
    services()->settings().setText(kKeys[std::size_t(index)], text.toStdString());
    emit valuesChanged();
}

void ProfilePanelModel::finish() {
    if (finished_ || !services()) return;
    finished_ = true;
    AccountingStore& store = services()->store();
    // The copy is taken now, not when the panel loaded, so fields the user left alone keep
    // whatever the store holds at this moment.
    Business business = store.currentBusiness();
    bool changed = false;
    if (edited_[0]) {
        if (std::optional<std::string> name = cleanedProfileText(values_[0])) {
            changed = changed || business.name != *name;
            business.name = *name;
        }
    }
    // Entry i here belongs to value i + 1, because the name at 0 is handled above. The last entry,
    // 4, reaches the address at 5, so the website at 6 is never copied into the record.
    std::optional<std::string>* const fields[] = {&business.tradingName, &business.abn, &business.email,
                                                  &business.phone, &business.address};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (!edited_[i + 1]) continue;
        std::optional<std::string> cleaned = cleanedProfileText(values_[int(i) + 1]);
        // Compared before the assignment, which would otherwise hide the difference. Blanks typed
        // over a missing trading name clean to no value, equal what is stored and cause no update.
        changed = changed || *fields[i] != cleaned;
        *fields[i] = std::move(cleaned);
    }
    if (changed) (void)SettingsOperations(store).updateBusiness(business);
}

BusinessCardData ProfilePanelModel::card() const {
    BusinessCardData card;
    // Before services are set there are no values to index, so the card comes back empty.
    if (values_.size() < int(kKeys.size())) return card;
    card.name = values_[0].toStdString();
    card.businessName = cleanedProfileText(values_[1]);
    card.taxIdentifier = cleanedProfileText(values_[2]);
    card.email = cleanedProfileText(values_[3]);
    card.phone = cleanedProfileText(values_[4]);
    card.address = cleanedProfileText(values_[5]);
    card.website = cleanedProfileText(values_[kWebsite]);
    return card;
}

}  // namespace vorstel

#include "moc_ProfilePanelModel.cpp"
