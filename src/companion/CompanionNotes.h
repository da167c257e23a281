#pragma once
// The companion's notes from the books about the field being typed in, said once the person
// pauses: "You already have Bakery Supplies" in a name field whose text begins a contact's name,
// "Last time: Supplies, $45.50" in a description field whose text begins an earlier entry's title.
//
// Pure functions over the store's lists; called on the main thread.

#include "kit/NewestFirstView.h"
#include "model/Transaction.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::companion {

// The latest entry whose lower-cased title begins with the typed text (trimmed of spaces and tabs,
// lower-cased, at least 3 user-perceived characters); among entries of the same date the first in
// the list. Deleted entries never match. Nothing when none does.
const Transaction* lastLike(std::string_view text, const NewestFirstView<Transaction>& transactions);

// How the book writes money: its currency code, the sign its screens use and the person's locale.
struct BookMoney {
    std::string currencyCode;
    std::string sign;
    std::string localeId;
};

// The entry's amount in its own currency; an entry without a code is in the book's currency and is
// written with the book's sign.
std::string noteAmount(const Transaction& transaction, const BookMoney& money);

// The note for a field labelled `label` holding `text`: a label beginning with "name" looks for a
// contact among `names` ("You already have " and the name as stored), then a label holding
// "software subscription" or "description" for an earlier entry ("Last time: " and its category
// and amount). Nothing otherwise.
std::optional<std::string> note(std::string_view text, std::string_view label, const std::vector<std::string>& names,
                                const NewestFirstView<Transaction>& transactions, const BookMoney& money);

}  // namespace vorstel::companion
