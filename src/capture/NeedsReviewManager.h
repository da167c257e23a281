#pragma once
// NeedsReviewManager: the queue of captured entries a person should look at before they reach
// the books (a scanned receipt, a statement row, a spoken entry, a reconciliation question, a
// guessed category). Capture readers add items; the screens resolve them, booking the entry the
// person approved, or dismiss them. One queue per application, made with its services.
//
// Stored state: the standard settings key "vorstel_needs_review_items_v1" holds the whole queue,
// newest first, as the UTF-8 bytes of its compact JSON array (a data value; item form in
// NeedsReviewItem.h). Every change writes the whole queue. Stored data that cannot be read (bad
// JSON, a missing key, a wrong type, an unknown source, a value of another kind) leaves the list as
// it was, and before the next write replaces it the unreadable value is copied once aside under
// "vorstel_needs_review_items_v1.unreadable.<seconds since 2001>", with a log line; when the copy
// cannot be made, the queue is not written over it.
//
// Repeats: an item is not added when the queue already holds one, resolved or not, with the same
// title, the same source, an amount less than 0.01 away and a date on the same calendar day.
//
// Thread-safety: main thread only, like the store it books into. Observers are told after every
// change of the list (pendingItems and pendingCount are then current).

#include "capture/NeedsReviewItem.h"
#include "kit/Calendar.h"
#include "kit/Result.h"
#include "memory/ChangeObservers.h"
#include "model/Transaction.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class NeedsReviewManager {
public:
    struct Services {
        Settings& settings;
        const Clock& clock;  // dates the copy of unreadable stored data
        Calendar calendar;   // the person's calendar: which day an item was read on
    };

    static constexpr std::string_view storageKey = "vorstel_needs_review_items_v1";

    // Starts empty and loads the stored queue.
    explicit NeedsReviewManager(Services services);
    NeedsReviewManager(const NeedsReviewManager&) = delete;
    NeedsReviewManager& operator=(const NeedsReviewManager&) = delete;

    // Every item, resolved ones included, newest first.
    const std::vector<NeedsReviewItem>& pendingItems() const { return items_; }
    // How many items are not resolved yet.
    std::size_t pendingCount() const;

    // Puts the item first and saves. Not added (nothing saved; false) when it repeats an item of
    // the queue, or when its amount, confidence or date is not a finite number.
    bool addItem(NeedsReviewItem item);
    // Marks the item resolved and saves. With an approved transaction the entry is booked first
    // through the store's addTransaction (which also teaches the learning memory); when the store
    // refuses it, the item stays pending, nothing is saved and the store's reason is returned. An id
    // that names no item books nothing and gives unknownId; an item resolved before books nothing
    // again (a second click does not book the entry twice).
    StoreResult resolveItem(const Uuid& id, const std::optional<Transaction>& approvedTransaction,
                            AccountingStore& store);
    // Removes every item with that id and saves, also when none had it.
    void dismissItem(const Uuid& id);
    // Reads the stored queue again (after a backup restore wrote the settings back).
    void reloadFromDisk();

    using Observer = ChangeObservers::Observer;
    using SubscriptionToken = ChangeObservers::Token;
    SubscriptionToken subscribe(Observer observer) { return observers_.add(std::move(observer)); }
    void unsubscribe(SubscriptionToken token) { observers_.remove(token); }

private:
    void loadItems();
    void saveItems();
    bool isRepeat(const NeedsReviewItem& item) const;
    // Moves the unreadable stored value aside; false when it could not be moved.
    bool setAsideUnreadable();

    Services services_;
    std::vector<NeedsReviewItem> items_;
    bool storedValueUnreadable_ = false;  // the stored value could not be read and is not yet copied aside
    ChangeObservers observers_;
};

}  // namespace vorstel
