// The needs-review queue: adding with the repeat test, resolving (booking the approved entry),
// dismissing, and reading and writing the stored queue.
#include "capture/NeedsReviewManager.h"

#include "kit/JsonCoding.h"
#include "kit/Log.h"
#include "platform/UnreadableValue.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace vorstel {

namespace {

constexpr std::string_view kNeedsReviewManagerArea = "NeedsReview";
// Two amounts read from the same document are one amount when they differ by less than a cent.
constexpr double kSameAmount = 0.01;

}  // namespace

NeedsReviewManager::NeedsReviewManager(Services services) : services_(std::move(services)) { loadItems(); }

std::size_t NeedsReviewManager::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.end(), [](const NeedsReviewItem& item) { return !item.isResolved; }));
}

bool NeedsReviewManager::isRepeat(const NeedsReviewItem& item) const {
    return std::any_of(items_.begin(), items_.end(), [&](const NeedsReviewItem& held) {
        return held.title == item.title && held.source == item.source &&
               std::fabs(held.amount - item.amount) < kSameAmount && services_.calendar.isSameDay(held.date, item.date);
    });
}

bool NeedsReviewManager::addItem(NeedsReviewItem item) {
    // A number that is not finite could never be written, and would stop every later save.
    if (!std::isfinite(item.amount) || !std::isfinite(item.confidenceScore) ||
        !std::isfinite(item.date.secondsSinceReference)) {
        log::warning(kNeedsReviewManagerArea,
                     "An item with an amount, confidence or date that is not a number was not queued");
        return false;
    }
    if (isRepeat(item)) return false;
    items_.insert(items_.begin(), std::move(item));
    saveItems();
    observers_.notify();
    return true;
}

StoreResult NeedsReviewManager::resolveItem(const Uuid& id, const std::optional<Transaction>& approvedTransaction,
                                            AccountingStore& store) {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const NeedsReviewItem& item) { return item.id == id; });
    if (found == items_.end()) return makeFailure(StoreRefusal::unknownId);
    // Resolved before: its entry, if it had one, is already in the books and is not booked again.
    if (found->isResolved) return {};
    const std::size_t position = static_cast<std::size_t>(found - items_.begin());
    if (approvedTransaction) {
        // The store teaches the learning memory when it books the entry; a refused entry stays
        // waiting here so what the person reviewed is not lost.
        if (auto booked = TransactionOperations(store).addTransaction(*approvedTransaction); !booked) {
            log::warning(kNeedsReviewManagerArea, "The approved entry was not booked: {}", description(booked.error()));
            return booked;
        }
    }
    items_[position].isResolved = true;
    saveItems();
    observers_.notify();
    return {};
}

void NeedsReviewManager::dismissItem(const Uuid& id) {
    const auto removed = std::erase_if(items_, [&](const NeedsReviewItem& item) { return item.id == id; });
    saveItems();
    if (removed > 0) observers_.notify();
}

void NeedsReviewManager::reloadFromDisk() {
    const auto before = items_;
    loadItems();
    if (items_ != before) observers_.notify();
}

void NeedsReviewManager::loadItems() {
    auto data = services_.settings.dataValue(storageKey);
    if (!data) {
        // A value of another kind under the key is as unreadable as bad JSON.
        if (services_.settings.contains(storageKey)) {
            storedValueUnreadable_ = true;
            log::warning(kNeedsReviewManagerArea, "The stored queue is not a data value; keeping the list as it was");
        }
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    auto decoded = json::decodeText<std::vector<NeedsReviewItem>>(text);
    if (!decoded) {
        storedValueUnreadable_ = true;
        log::warning(kNeedsReviewManagerArea, "The stored queue could not be read ({}); keeping the list as it was",
                     decoded.error().description());
        return;
    }
    storedValueUnreadable_ = false;
    items_ = std::move(decoded).value();
}

bool NeedsReviewManager::setAsideUnreadable() {
    // Gone meanwhile: nothing left to keep.
    if (!services_.settings.contains(storageKey)) return true;
    return vorstel::setAsideUnreadable(services_.settings, storageKey, services_.clock.now(), kNeedsReviewManagerArea,
                                       "not a list of items to review")
        .has_value();
}

void NeedsReviewManager::saveItems() {
    if (storedValueUnreadable_) {
        if (!setAsideUnreadable()) return;
        storedValueUnreadable_ = false;
    }
    auto encoded = json::encode(items_);
    if (!encoded) {
        log::error(kNeedsReviewManagerArea, "The queue could not be encoded: {}", encoded.error().description());
        return;
    }
    const std::string text = encoded->dump();
    if (!services_.settings.setData(storageKey, std::vector<std::uint8_t>(text.begin(), text.end())))
        log::error(kNeedsReviewManagerArea, "The queue could not be stored");
}

}  // namespace vorstel
