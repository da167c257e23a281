#pragma once
// AccountEntrySums: what the entries recorded into each account add up to, in whole cents, kept by
// account and by the currency the entry was recorded in (empty text: the book's own). Money in
// adds, money out takes away; a deleted entry and one naming no account count in none.
//
// The store keeps one beside its transactions and moves it with each entry added or replaced
// (an edit, a delete), so reading an account's balance costs a look-up, not a walk over the book;
// it is built again from the whole list only when the list is replaced (an opening, a restore).
// A plain value: not safe to change and read at once.

#include "kit/Uuid.h"
#include "model/Transaction.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace vorstel {

class AccountEntrySums {
public:
    // The sums of every transaction of `transactions` (any range of Transaction).
    template <class Transactions>
    static AccountEntrySums of(const Transactions& transactions) {
        AccountEntrySums sums;
        for (const Transaction& t : transactions) sums.add(t);
        return sums;
    }

    void add(const Transaction& transaction) { move(transaction, 1); }
    void remove(const Transaction& transaction) { move(transaction, -1); }

    // The sum of the account's entries recorded in `currency`, an entry of empty currency read as
    // `bookCurrency`; of every entry whatever its currency when `currency` is empty.
    std::int64_t cents(const Uuid& accountId, std::string_view currency, std::string_view bookCurrency) const;

    bool operator==(const AccountEntrySums&) const = default;

private:
    void move(const Transaction& transaction, int sign);

    // (account, the entry's currency as stored) → cents; none held at 0.
    std::map<std::pair<Uuid, std::string>, std::int64_t> sums_;
};

}  // namespace vorstel
