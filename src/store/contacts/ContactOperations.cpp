// Contacts: adding, changing, archiving and removing them.
#include "store/contacts/ContactOperations.h"

#include "kit/Text.h"
#include "store/contacts/ContactActivity.h"

namespace vorstel {

namespace {

const Person* storedPerson(const AccountingStore& books, const Uuid& id) {
    for (const auto& person : books.people())
        if (person.id == id) return &person;
    return nullptr;
}

}  // namespace

StoreResult ContactOperations::addPerson(const Person& person) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    if (text::isBlank(person.displayName)) return makeFailure(StoreRefusal::blankName);
    BookChange change;
    if (storedPerson(store_, person.id)) change.people.replaced.push_back(person);
    else change.people.putLast.push_back(person);
    return store_.applyChange(std::move(change));
}

StoreResult ContactOperations::updatePerson(const Person& person) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const Person* stored = storedPerson(store_, person.id);
    if (!stored) return makeFailure(StoreRefusal::unknownId);
    // A contact without a name could no longer be found or matched to anything. (One stored
    // nameless by an earlier version can still be archived.)
    if (text::isBlank(person.displayName) && !text::isBlank(stored->displayName))
        return makeFailure(StoreRefusal::blankName);
    Person updated = person;
    updated.updatedAt = store_.clock().now();
    BookChange change;
    change.people.replaced.push_back(std::move(updated));
    return store_.applyChange(std::move(change));
}

StoreResult ContactOperations::deletePerson(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const Person* stored = storedPerson(store_, id);
    if (!stored) return makeFailure(StoreRefusal::unknownId);
    // Invoices, bills and payments still name the contact: keep it, out of the way.
    if (ContactActivity(store_).hasActivity(*stored)) return setArchived(true, id);
    BookChange change;
    change.people.removed.push_back(id);
    return store_.applyChange(std::move(change));
}

StoreResult ContactOperations::setArchived(bool archived, const Uuid& personId) {
    const Person* stored = storedPerson(store_, personId);
    if (!stored) return makeFailure(StoreRefusal::unknownId);
    Person person = *stored;
    person.archivedAt = archived ? std::optional<Date>(store_.clock().now()) : std::nullopt;
    return updatePerson(person);
}

}  // namespace vorstel
