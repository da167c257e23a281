#pragma once
// ContactActivity: what the books hold for one contact — the money received from or spent at it,
// its invoices, appointments and the transactions that mention it — and finding a contact by name.
//
// A contact is tied to a transaction when its name (or business name) appears as whole words in
// the title or notes: "al" is not found in "Salary". Invoices and appointments that carry a contact
// id belong to that contact alone; only those without one are matched by name. Names are compared
// in lower case (the text's own lower-case form, never the process locale).
//
// A read-only view like the figures: it holds a reference to the store and keeps nothing between
// calls. Thread-safety: as the store's const operations.

#include "kit/Date.h"
#include "model/Appointment.h"
#include "model/Bill.h"
#include "model/Invoice.h"
#include "model/Person.h"
#include "model/Transaction.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class AccountingStore;

// A stretch of time: from `since` (inclusive) to `until` (exclusive), such as one calendar year.
struct ContactWindow {
    Date since;
    Date until;
};

class ContactActivity {
public:
    explicit ContactActivity(const AccountingStore& books) : books_(books) {}

    // The first contact, in list order and archived ones included, whose name or business name
    // holds the trimmed text as whole words, ignoring case; nothing for a blank text.
    std::optional<Person> findPerson(std::string_view name) const;
    // Invoices or supplier bills for the contact, or money received from or spent at it.
    bool hasActivity(const Person& person) const;
    // Active incomes (expenses) mentioning the contact, every date or only those in `within`.
    double receivedFrom(const Person& person) const;
    double spentAt(const Person& person) const;
    double receivedFrom(const Person& person, ContactWindow within) const;
    double spentAt(const Person& person, ContactWindow within) const;
    // Active transactions that mention the contact, in the order of activeTransactions().
    std::vector<Transaction> recentTransactionsFor(const Person& person) const;
    std::vector<Invoice> invoicesFor(const Person& person) const;
    // What is left to pay on the contact's invoices that are owed (Invoice::isOwed).
    double moneyOwedBy(const Person& person) const;
    // The contact's supplier bills, every state: the supplier trimmed and lower-cased equals the
    // lower-cased name or business name.
    std::vector<Bill> billsFor(const Person& person) const;
    // Latest first; every status.
    std::vector<Appointment> appointmentsFor(const Person& person) const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
