#pragma once
// Adding, changing, archiving and removing contacts. Each operation either changes nothing and
// returns the refusal, or makes its change in one change of the books and saves once. While the
// books are read-only every one is refused with readOnly before any other check.

#include "store/AccountingStore.h"

namespace vorstel {

class ContactOperations {
public:
    explicit ContactOperations(AccountingStore& store) : store_(store) {}

    // Appends the contact, or replaces the one with the same id in place. A blank name is refused.
    StoreResult addPerson(const Person& person);
    // Replaces the contact with the same id, stamped updated now.
    StoreResult updatePerson(const Person& person);
    // Archives a contact with activity (ContactActivity::hasActivity) instead of removing it.
    StoreResult deletePerson(const Uuid& id);
    // Sets (true) or clears the contact's archivedAt through updatePerson.
    StoreResult setArchived(bool archived, const Uuid& personId);

private:
    AccountingStore& store_;
};

}  // namespace vorstel
