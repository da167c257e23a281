/*
 * Keeps a copy of the store's contacts and turns it into the rows of a list narrowed by role and
 * search text. A change of the contacts runs reindex, which takes a new copy, lower-cases the
 * searched fields and ends in refilter; a new chip or search text runs refilter alone. refilter
 * writes the matching positions to shown_, and the row source looks each row up through them, so
 * people_, searchable_ and shown_ have to stay in step.
 */
#include "people/PeopleModel.h"

#include "accounts/HapticsService.h"
#include "kit/EnumRaw.h"
#include "kit/Text.h"
#include "people/PersonFace.h"

#include <array>

namespace vorstel {

namespace {

// No role means no filter. That is also how filter_ starts, so "All" is the chip chosen at first.
struct PeopleChip {
    const char* title;
    std::optional<PersonRole> role;
};

// A chip is known by its position here: chips, chosenChip and chooseChip all count along this
// table.
const std::array<PeopleChip, 4> kPeopleChips{{
    {"All", std::nullopt},
    {"Customers", PersonRole::customer},
    {"Suppliers", PersonRole::supplier},
    {"Team", PersonRole::team},
}};

// A missing field becomes an empty text, in which no non-empty query is ever found.
std::string loweredOrEmpty(const std::optional<std::string>& text) {
    return text ? text::lowercased(*text) : std::string();
}

}  // namespace

PeopleModel::PeopleModel(QObject* parent)
    : QObject(parent), rows_({"personId", "name", "business", "roleText", "picture", "initial", "divider"}) {}

PeopleModel::PeopleModel(ScreenServices& services, QObject* parent) : PeopleModel(parent) { setServices(&services); }

void PeopleModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // Without this the previous services' bridge would go on triggering reindex.
    QObject::disconnect(bridgeConnection_);
    services_ = services;
    if (services_)
        bridgeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, [this] {
            // Other changes of the books leave the list as it is.
            if (services_->store().people() != people_) reindex();
        });
    emit servicesChanged();
    reindex();
}

QStringList PeopleModel::chips() const {
    QStringList titles;
    for (const auto& chip : kPeopleChips) titles << QString::fromLatin1(chip.title);
    return titles;
}

int PeopleModel::chosenChip() const {
    for (std::size_t i = 0; i < kPeopleChips.size(); ++i)
        if (kPeopleChips[i].role == filter_) return static_cast<int>(i);
    // Not reached in practice, as filter_ only takes roles from the table.
    return 0;
}

void PeopleModel::chooseChip(int index) {
    if (index < 0 || index >= static_cast<int>(kPeopleChips.size())) return;
    // Comes before the comparison below, so a tap on the chip already chosen is still felt.
    if (services_) HapticsService(services_->settings()).selection();
    const auto role = kPeopleChips[static_cast<std::size_t>(index)].role;
    if (role == filter_) return;
    filter_ = role;
    emit filterChanged();
    refilter();
}

void PeopleModel::setSearchText(const QString& text) {
    if (searchText_ == text) return;
    searchText_ = text;
    emit searchTextChanged();
    refilter();
}

QString PeopleModel::addRole() const {
    return QString::fromStdString(std::string(rawValue(filter_.value_or(PersonRole::customer))));
}

void PeopleModel::reindex() {
    // The copy serves two ends: the rows read from it, and the bridge handler compares it with the
    // store to spot a change of the contacts.
    people_ = services_ ? services_->store().people() : std::vector<Person>{};
    searchable_.clear();
    searchable_.reserve(people_.size());
    for (const Person& p : people_)
        searchable_.push_back({text::lowercased(p.displayName), loweredOrEmpty(p.businessName), loweredOrEmpty(p.email),
                               loweredOrEmpty(p.phone)});
    refilter();
}

void PeopleModel::refilter() {
    const std::string query = text::lowercased(text::trimmed(searchText_.toStdString()));
    shown_.clear();
    for (std::size_t i = 0; i < people_.size(); ++i) {
        if (filter_ && !people_[i].hasRole(*filter_)) continue;
        if (!query.empty()) {
            const Searchable& s = searchable_[i];
            // Finds the query anywhere in a field: " ANN " becomes "ann" and finds "joanna".
            const auto holds = [&query](const std::string& field) { return field.find(query) != std::string::npos; };
            if (!holds(s.name) && !holds(s.business) && !holds(s.email) && !holds(s.phone)) continue;
        }
        // Positions, not contacts: if only the first and third of three match, shown_ is {0, 2}
        // and row 1 reads people_[2].
        shown_.push_back(i);
    }
    const int count = static_cast<int>(shown_.size());
    // The source reads people_ and shown_ through this when it is called, while count is fixed
    // here; a change of either vector therefore needs a new source.
    rows_.setRowSource(count, [this, count](int row) {
        const Person& p = people_[shown_[static_cast<std::size_t>(row)]];
        const QString name = QString::fromStdString(p.displayName);
        return QVariantMap{{"personId", QString::fromStdString(p.id.text())},
                           {"name", name},
                           {"business", QString::fromStdString(p.businessName.value_or(std::string()))},
                           {"roleText", QString::fromStdString(p.roleDescription())},
                           {"picture", PersonFace::pictureSource(p.avatarData)},
                           {"initial", PersonFace::initialOf(name)},
                           {"divider", row + 1 < count}};
    });
    QString message;
    if (shown_.empty())
        message = searchText_.isEmpty() ? QStringLiteral("No people added yet.")
                                        : QStringLiteral("No matching contacts found.");
    if (message != emptyMessage_) emptyMessage_ = message;
    emit listChanged();
}

}  // namespace vorstel

#include "moc_PeopleModel.cpp"
