#pragma once
// ActiveRecords: the slots of the transactions of a list that count, and their compact records,
// made in one go. The list is read in consecutive parts at once on the program's pool (a large
// book's records then take a fraction of the time): first where the transactions that count lie,
// then their slots and compact records, written straight into the arrays the whole keeps, each
// part's spellings and months numbered on its own; the parts are then joined in order. Nothing
// the size of the list is held twice.
//
// Thread-safety: a plain value; of() only reads the list.

#include "kit/NewestFirst.h"
#include "kit/NewestFirstView.h"
#include "kit/ThreadParts.h"
#include "model/CompactTransactions.h"
#include "model/Transaction.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vorstel {

struct ActiveRecords {
    using Slots = NewestFirstView<Transaction>::Slots;

    std::shared_ptr<Slots> places;  // where the active transactions are kept, newest first
    CompactTransactions records;

    // The transactions of `list` that `counts(part, transaction)` takes (called once for each, in
    // list order within its part, the parts at once), with records kept by the month numberings
    // `monthNumbers()` makes (one for each part).
    template <class Counts>
    static ActiveRecords of(const NewestFirst<Transaction>& list, std::size_t parts, Counts&& counts,
                            const std::function<CompactTransactions::MonthOf()>& monthNumbers) {
        std::vector<std::vector<std::uint32_t>> found(parts);
        forEachInParts(list.size(), parts, [&](std::size_t part, std::size_t slot) {
            if (counts(part, list.stored(slot))) found[part].push_back(NewestFirstView<Transaction>::slotFor(slot));
        });
        std::vector<std::size_t> sizes(parts);
        std::size_t active = 0;
        for (std::size_t part = 0; part < parts; ++part) active += sizes[part] = found[part].size();
        auto activeSlots = std::make_shared<Slots>(Slots::ofSize(active));
        std::vector<CompactTransaction> compact;
        compact.reserve(active * 9 / 8 + 1024);
        compact.resize(active);
        std::vector<CompactTransactions> records(parts);
        runInParts(parts, [&](std::size_t part) {
            std::size_t at = 0;
            for (std::size_t before = 0; before < part; ++before) at += sizes[before];
            for (std::size_t i = 0; i < sizes[part]; ++i) activeSlots->stored(at + i) = found[part][i];
            records[part] = CompactTransactions::ofOldestFirstInto(
                At{list, found[part]}, std::span(compact).subspan(at, sizes[part]), monthNumbers());
            std::vector<std::uint32_t>().swap(found[part]);
        });
        return {std::move(activeSlots), CompactTransactions::joined(std::move(records), std::move(compact), sizes)};
    }

private:
    // The transactions of a list at some of its storage indexes, in their order, read as
    // references (what the records are built from).
    struct At {
        const NewestFirst<Transaction>& list;
        std::span<const std::uint32_t> kept;

        struct Iterator {
            using value_type = Transaction;
            using difference_type = std::ptrdiff_t;

            const NewestFirst<Transaction>* list = nullptr;
            const std::uint32_t* at = nullptr;
            const Transaction& operator*() const { return list->stored(*at); }
            Iterator& operator++() {
                ++at;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++at;
                return before;
            }
            bool operator==(const Iterator&) const = default;
        };
        Iterator begin() const { return {&list, kept.data()}; }
        Iterator end() const { return {&list, kept.data() + kept.size()}; }
        std::size_t size() const { return kept.size(); }
    };
};

}  // namespace vorstel
