#pragma once
// The money of one contact within a stretch of time: AccountingStore::receivedFrom and spentAt
// (which add every date) narrowed to the active transactions dated from `since` (inclusive) to
// `until` (exclusive), such as one calendar year. The contact is matched as there: its name or
// business name as whole words of the title or notes. Defined with the store's other contact
// operations (AccountingStoreContacts.cpp).
//
// Thread-safety: as the store's const operations.

#include "kit/Date.h"

namespace vorstel {

class AccountingStore;
struct Person;

struct ContactWindow {
    Date since;
    Date until;
};

double receivedFrom(const AccountingStore& store, const Person& person, ContactWindow within);
double spentAt(const AccountingStore& store, const Person& person, ContactWindow within);

}  // namespace vorstel
