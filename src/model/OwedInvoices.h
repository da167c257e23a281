#pragma once
// OwedInvoices: the invoices that are owed (Invoice::isOwed), each with what it still owes in whole
// cents, summed and indexed by due date, so that what customers owe, and how much of it is overdue
// or falls due soon, is a kept sum less or plus the few invoices due around now, whatever the number
// of invoices.
//
// Kept beside the invoices: put() and remove() follow each change of the list; made afresh when the
// list is replaced. An amount no whole number of cents can hold (only in a hand-made document)
// makes the sums inexact until it leaves; the figures then walk the invoices. A value: safe to read
// from any thread while nobody changes it.

#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/Invoice.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace vorstel {

class OwedInvoices {
public:
    OwedInvoices() = default;
    static OwedInvoices of(const std::vector<Invoice>& invoices);

    // The invoice as the list now holds it (owed or not).
    void put(const Invoice& invoice);
    // The invoice with that id has left the list.
    void remove(const Uuid& id);

    // False while an owed invoice's balance is not a whole number of cents: the sums below are then
    // not to be used.
    bool exact() const { return inexact_.empty(); }

    // How many owed invoices and what they owe, in cents.
    struct Owed {
        std::int64_t count = 0;
        std::int64_t cents = 0;
        bool operator==(const Owed&) const = default;
    };
    // Every owed invoice.
    Owed all() const { return all_; }
    // Those due before `end` (a due date that is not a number never is).
    Owed dueBefore(Date end) const;
    // Those due from `from` through `through`, both included.
    Owed dueBetween(Date from, Date through) const;
    // Those due after `date`.
    Owed dueAfter(Date date) const;

    // By id: what each owed invoice owes, in cents, and when it is due.
    struct Entry {
        std::int64_t cents = 0;
        Date dueDate;
        bool operator==(const Entry&) const = default;
    };
    const std::map<Uuid, Entry>& invoices() const { return invoices_; }

private:
    // The owed invoices due in [from, to) of byDue_.
    Owed summed(std::multimap<Date, Uuid>::const_iterator from, std::multimap<Date, Uuid>::const_iterator to) const;

    std::map<Uuid, Entry> invoices_;   // the owed invoices whose balance whole cents hold
    std::multimap<Date, Uuid> byDue_;  // those of them with a due date that is a number
    Owed all_;                         // over invoices_
    Owed dated_;                       // over byDue_
    std::set<Uuid> inexact_;           // owed invoices whose balance no whole cents hold
};

}  // namespace vorstel
