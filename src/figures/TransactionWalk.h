#pragma once
// walkTransactions: the figures' walk over a book's transactions, newest first exactly as a
// range-for over the list, with the memory asked ahead of time for the fields the walk reads.
//
// A transaction is a large record (its texts and optional fields span several cache lines) and a
// figure reads a few fields of each. Each record lies in memory the walk has not touched, and the
// work per record (a category lookup, a comparison of dates) ends in branches the processor cannot
// foresee, so without a request ahead every record costs a wait on memory, several times the
// figure's own work. Requests made kAhead records early overlap those waits; asking only for the
// lines the walk reads keeps the walk from spending memory bandwidth on the rest of the record.
//
// A walk that tests a cheap field first (the date against a window) and reads the others only for
// the records that pass names just that field: the rest are fetched when needed.
//
// Thread-safety: as the list walked.

#include "kit/NewestFirstView.h"
#include "model/Transaction.h"

#include <cstddef>

namespace vorstel {

// The fields a walk reads, to be asked for ahead of time; combine with |.
enum TransactionReads : unsigned {
    readsFigures = 1u << 0,          // the amount, the type and the title
    readsCategoryAndDate = 1u << 1,  // the category, the date and whether it is tax-deductible
    readsNotes = 1u << 2,
    readsPaymentSource = 1u << 3,
    readsCurrency = 1u << 4,
    // The characters of the title, the category and the notes where a long text keeps them apart
    // from the record: asked for once the record itself has arrived (the address is in it).
    readsTexts = 1u << 5,
};

template <class Visit>
void walkTransactions(const NewestFirstView<Transaction>& transactions, unsigned reads, Visit&& visit) {
    constexpr std::size_t kAhead = 16;
    constexpr std::size_t kTextsAhead = 8;
    const std::size_t count = transactions.size();
    // One cursor a distance: each remembers its chunk, so the walk looks up only at chunk edges.
    auto current = transactions.begin();
    auto texts = current + static_cast<std::ptrdiff_t>(kTextsAhead);
    auto ahead = current + static_cast<std::ptrdiff_t>(kAhead);
    for (std::size_t at = 0; at < count; ++at, ++current, ++texts, ++ahead) {
        if ((reads & readsTexts) && at + kTextsAhead < count) {
            const Transaction& later = *texts;
            __builtin_prefetch(later.title.data());
            __builtin_prefetch(later.category.data());
            if (later.notes) __builtin_prefetch(later.notes->data());
        }
        if (at + kAhead < count) {
            const Transaction& later = *ahead;
            if (reads & readsFigures) __builtin_prefetch(&later.amount);
            if (reads & readsCategoryAndDate) __builtin_prefetch(&later.date);
            if (reads & readsNotes) __builtin_prefetch(&later.notes);
            if (reads & readsPaymentSource) __builtin_prefetch(&later.paymentSource);
            if (reads & readsCurrency) __builtin_prefetch(&later.currencyCode);
        }
        visit(*current);
    }
}

}  // namespace vorstel
