/*
 * Looks up the typed text among contacts and past entries and words what it finds as a note. The
 * label decides which list is searched, and lastLike and noteAmount supply the entry and its
 * amount.
 */
#include "companion/CompanionNotes.h"

#include "companion/CompanionFieldChecks.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"

namespace vorstel::companion {

const Transaction* lastLike(std::string_view text, const NewestFirstView<Transaction>& transactions) {
    const std::string key = text::lowercased(text::trimmedSpaces(text));
    if (text::graphemeCount(key) < 3) return nullptr;
    const Transaction* latest = nullptr;
    for (const Transaction& t : transactions) {
        // Dates are compared before titles, which spares lower-casing a title that could not win.
        // An equal date is skipped too, so the earlier one in the list stays.
        if (t.isDeleted || (latest && !(latest->date < t.date))) continue;
        if (text::lowercased(t.title).starts_with(key)) latest = &t;
    }
    return latest;
}

std::string noteAmount(const Transaction& transaction, const BookMoney& money) {
    if (transaction.currencyCode.empty()) return moneytext::grouped(transaction.amount, money.localeId, money.sign);
    return formatCurrency(transaction.amount, transaction.currencyCode, money.localeId);
}

std::optional<std::string> note(std::string_view text, std::string_view label, const std::vector<std::string>& names,
                                const NewestFirstView<Transaction>& transactions, const BookMoney& money) {
    const std::string lower = text::lowercased(label);
    if (lower.starts_with("name")) {
        // Without a matching contact the search goes on, so a label such as "Name or description"
        // can still give an entry.
        if (const auto person = knownPerson(text, names)) return "You already have " + *person;
    }
    if (lower.find("software subscription") != std::string::npos || lower.find("description") != std::string::npos) {
        if (const Transaction* t = lastLike(text, transactions))
            return "Last time: " + t->category.str() + ", " + noteAmount(*t, money);
    }
    return std::nullopt;
}

}  // namespace vorstel::companion
