// Finding a contact and what the books hold for it.
//
// A contact is tied to money in or out when its name appears as whole words in the title or the
// notes: a plain substring test would give a contact called "Al" every "Salary" and "Rental".
#include "store/contacts/ContactActivity.h"

#include "kit/Money.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vorstel {

namespace {

// Letters and digits of any script continue a word: every byte of a multi-byte UTF-8 character
// is at or above 0x80.
bool isWordByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) != 0;
}

// True when `needle` occurs in `haystack` not glued to a letter or digit on either side. Both are
// already lower-cased. An empty needle is never found.
bool containsWholeWords(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return false;
    const bool wordStart = isWordByte(needle.front());
    const bool wordEnd = isWordByte(needle.back());
    for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) {
        const auto end = at + needle.size();
        const bool startOk = !wordStart || at == 0 || !isWordByte(haystack[at - 1]);
        const bool endOk = !wordEnd || end == haystack.size() || !isWordByte(haystack[end]);
        if (startOk && endOk) return true;
    }
    return false;
}

// The contact's lower-cased names; the business name is empty when absent or blank.
struct ContactNames {
    std::string name;
    std::string business;

    explicit ContactNames(const Person& person)
        : name(text::lowercased(text::trimmed(person.displayName))),
          business(person.businessName ? text::lowercased(text::trimmed(*person.businessName)) : std::string()) {}

    bool mentionedIn(const std::string& lowered) const {
        return containsWholeWords(lowered, name) || containsWholeWords(lowered, business);
    }
    bool isNamed(std::string_view other, bool useBusiness) const {
        const std::string lowered = text::lowercased(text::trimmed(other));
        if (lowered.empty()) return false;
        return lowered == name || (useBusiness && lowered == business);
    }
};

bool mentions(const ContactNames& names, const Transaction& t) {
    return names.mentionedIn(text::lowercased(t.title)) || (t.notes && names.mentionedIn(text::lowercased(*t.notes)));
}

double sumMentioned(const NewestFirstView<Transaction>& active, const Person& person, TransactionType type,
                    const std::optional<ContactWindow>& within) {
    const ContactNames names(person);
    double sum = 0;
    for (const auto& t : active) {
        if (t.type != type) continue;
        if (within && (t.date < within->since || !(t.date < within->until))) continue;
        if (mentions(names, t)) sum += t.amount;
    }
    return roundMoney(sum);
}

}  // namespace

std::optional<Person> ContactActivity::findPerson(std::string_view name) const {
    const std::string wanted = text::lowercased(text::trimmed(name));
    if (wanted.empty()) return std::nullopt;
    for (const auto& person : books_.people()) {
        if (containsWholeWords(text::lowercased(person.displayName), wanted)) return person;
        if (person.businessName && containsWholeWords(text::lowercased(*person.businessName), wanted)) return person;
    }
    return std::nullopt;
}

bool ContactActivity::hasActivity(const Person& person) const {
    if (!invoicesFor(person).empty()) return true;
    const ContactNames names(person);
    for (const auto& bill : books_.bills())
        if (names.isNamed(bill.supplier, true)) return true;
    return receivedFrom(person) > 0 || spentAt(person) > 0;
}

std::vector<Bill> ContactActivity::billsFor(const Person& person) const {
    const std::string name = text::lowercased(person.displayName);
    const std::optional<std::string> business =
        person.businessName ? std::optional(text::lowercased(*person.businessName)) : std::nullopt;
    std::vector<Bill> found;
    for (const auto& bill : books_.bills()) {
        const std::string supplier = text::lowercased(text::trimmedSpaces(bill.supplier));
        if (supplier == name || (business && supplier == *business)) found.push_back(bill);
    }
    return found;
}

double ContactActivity::receivedFrom(const Person& person) const {
    return sumMentioned(books_.activeTransactions(), person, TransactionType::income, std::nullopt);
}

double ContactActivity::spentAt(const Person& person) const {
    return sumMentioned(books_.activeTransactions(), person, TransactionType::expense, std::nullopt);
}

double ContactActivity::receivedFrom(const Person& person, ContactWindow within) const {
    return sumMentioned(books_.activeTransactions(), person, TransactionType::income, within);
}

double ContactActivity::spentAt(const Person& person, ContactWindow within) const {
    return sumMentioned(books_.activeTransactions(), person, TransactionType::expense, within);
}

std::vector<Transaction> ContactActivity::recentTransactionsFor(const Person& person) const {
    const ContactNames names(person);
    std::vector<Transaction> found;
    for (const auto& t : books_.activeTransactions())
        if (mentions(names, t)) found.push_back(t);
    return found;
}

std::vector<Invoice> ContactActivity::invoicesFor(const Person& person) const {
    const ContactNames names(person);
    std::vector<Invoice> found;
    for (const auto& invoice : books_.invoices()) {
        // An invoice made out to another contact is that contact's, even under the same name.
        const bool matches =
            invoice.clientPersonId ? *invoice.clientPersonId == person.id : names.isNamed(invoice.clientName, true);
        if (matches) found.push_back(invoice);
    }
    return found;
}

double ContactActivity::moneyOwedBy(const Person& person) const {
    double owed = 0;
    for (const auto& invoice : invoicesFor(person))
        if (invoice.isOwed()) owed += invoice.balanceRemaining();
    return roundMoney(owed);
}

std::vector<Appointment> ContactActivity::appointmentsFor(const Person& person) const {
    const ContactNames names(person);
    std::vector<Appointment> found;
    for (const auto& appointment : books_.appointments()) {
        const bool matches = appointment.clientPersonId ? *appointment.clientPersonId == person.id
                                                        : names.isNamed(appointment.clientName, false);
        if (matches) found.push_back(appointment);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Appointment& a, const Appointment& b) { return b.date < a.date; });
    return found;
}

}  // namespace vorstel
