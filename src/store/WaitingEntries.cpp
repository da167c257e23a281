// The entries recorded without this computer's ledger key, which wait for the person's word.
#include "store/WaitingEntries.h"

#include "kit/Log.h"
#include "store/AccountingStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreWaitingArea = "[AccountingStore]";

// The ids an earlier version kept in the settings as disowned.
std::vector<std::string> settingsAnswer(const Settings& settings) {
    // A missing value, or one that is not an array, counts as no answer, and elements that are not
    // strings are skipped.
    std::vector<std::string> ids;
    const auto kept = settings.jsonValue(WaitingEntries::kDisownedEntriesKey);
    if (!kept || !kept->is_array()) return ids;
    for (const auto& id : *kept)
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
}

bool listed(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::optional<std::string> WaitingEntries::notice(const AccountingStore& books) const {
    if (shown_.ids.empty() || books.isReadOnlyForIntegrity()) return std::nullopt;
    const std::size_t count = shown_.ids.size();
    // The total is kept in whole cents and divided only for display: 123450 is formatted as
    // 1234.50.
    const std::string total = books.formatMoney(static_cast<double>(shown_.totalCents) / 100.0);
    return fmt::format(
        "{} {} totalling {} {} recorded while this computer's ledger key was unavailable. {} not protected against "
        "changes until you confirm you recorded {}.",
        count, count == 1 ? "entry" : "entries", total, count == 1 ? "was" : "were", count == 1 ? "It is" : "They are",
        count == 1 ? "it" : "them");
}

bool WaitingEntries::holdsBack(std::string_view id) const {
    // The binary search needs heldBack_ sorted, so code that adds to it must sort it again, as
    // take and confirm do. Ids are compared as exact text.
    return std::binary_search(heldBack_.begin(), heldBack_.end(), id);
}

// With nothing shown this succeeds without touching the database. After a refusal the caller still
// gets the error, even though the list shown may have been refreshed.
Result<void, LedgerStorageError> WaitingEntries::confirm(AccountingDatabase& database) {
    if (shown_.ids.empty()) return {};
    auto linked = database.confirmWaitingEntries(shown_);
    if (!linked) {
        log::warning(kAccountingStoreWaitingArea, "The entries waiting for confirmation were not linked: {}",
                     linked.error().description());
        // Shown afresh: what waits now is what the person is asked about next.
        if (auto waiting = database.entriesAwaitingConfirmation()) take(std::move(waiting).value());
        return linked;
    }
    log::info(kAccountingStoreWaitingArea, "{} entries recorded without a ledger key were confirmed and linked",
              shown_.ids.size());
    shown_ = {};
    heldBack_.clear();
    for (const auto& problem : disowned_) heldBack_.push_back(problem.entryId.text());
    std::sort(heldBack_.begin(), heldBack_.end());
    return {};
}

// Sorts the ids into those to ask about and those never to be linked. With A, B and C waiting, B
// disowned in the settings and D unsound, never becomes D, B and asked becomes A, C. Because
// something is disowned, nothing is shown, yet all four ids are held back. disowned_ is added to,
// not cleared, so problems found earlier stay.
void WaitingEntries::take(AccountingDatabase::WaitingEntries waiting) {
    shown_ = std::move(waiting);
    const std::vector<std::string> earlier = settingsAnswer(settings_);
    std::vector<std::string> never = std::move(shown_.unsound);
    never.insert(never.end(), shown_.disowned.begin(), shown_.disowned.end());
    shown_.unsound.clear();
    shown_.disowned.clear();
    // What was answered in the settings or in this run is not asked again.
    std::vector<std::string> asked;
    for (auto& id : shown_.ids) {
        if (listed(earlier, id) || listed(disownedHere_, id)) never.push_back(std::move(id));
        else asked.push_back(std::move(id));
    }

    for (const auto& id : never) {
        // An id that does not parse becomes the default Uuid, so several such ids share one
        // problem. The search keeps a repeated take from listing the same problem twice.
        const auto problem = LedgerIntegrity::Problem::unlinked(Uuid::parse(id).value_or(Uuid()));
        if (std::find(disowned_.begin(), disowned_.end(), problem) == disowned_.end()) disowned_.push_back(problem);
    }
    // Books holding an entry the person did not record, or one the ledger could not have written,
    // are read-only: nothing more is asked.
    heldBack_ = asked;
    if (disowned_.empty()) shown_.ids = std::move(asked);
    else shown_ = {};
    for (const auto& problem : disowned_) heldBack_.push_back(problem.entryId.text());
    // The ids are added as stored besides the text form of their parsed Uuid, so holdsBack also
    // finds an id that did not parse or is spelled differently. The duplicates this makes are
    // removed after sorting.
    heldBack_.insert(heldBack_.end(), never.begin(), never.end());
    std::sort(heldBack_.begin(), heldBack_.end());
    heldBack_.erase(std::unique(heldBack_.begin(), heldBack_.end()), heldBack_.end());
}

void WaitingEntries::takeRead(AccountingDatabase::WaitingEntries waiting, AccountingDatabase& database) {
    // A fresh reading of the books decides anew what is disowned. disownedHere_ is kept, so an
    // answer given in this run still counts if the file could not store it.
    disowned_.clear();
    const std::vector<std::string> earlier = settingsAnswer(settings_);
    if (!earlier.empty()) {
        // Moved into the file once, for the entries that still wait; the settings forget it then.
        std::vector<std::string> moving;
        for (const auto& id : waiting.ids)
            if (listed(earlier, id)) moving.push_back(id);
        // With nothing to move, no write is tried and the old setting is simply dropped. If the
        // write is refused the setting stays, and take still goes by it.
        if (moving.empty() || database.disownWaitingEntries(moving)) {
            log::info(kAccountingStoreWaitingArea,
                      "The answer about {} entries recorded without a ledger key moved from the settings into the "
                      "books file",
                      moving.size());
            settings_.remove(kDisownedEntriesKey);
            // The waiting entries are read again because take can no longer find the moved ids in
            // the settings.
            if (!moving.empty())
                if (auto again = database.entriesAwaitingConfirmation()) waiting = std::move(again).value();
        }
    }
    take(std::move(waiting));
}

void WaitingEntries::forget() {
    shown_ = {};
    disowned_.clear();
    disownedHere_.clear();
    heldBack_.clear();
    settings_.remove(kDisownedEntriesKey);
}

bool WaitingEntries::disown(AccountingDatabase& database) {
    if (shown_.ids.empty()) return false;
    // A failed write is only logged: disownedHere_ below makes every later take in this run treat
    // these ids as disowned. heldBack_ needs no change, since take already put the shown ids
    // there.
    if (auto kept = database.disownWaitingEntries(shown_.ids); !kept)
        log::warning(kAccountingStoreWaitingArea, "The disowned entries could not be kept for later starts: {}",
                     kept.error().description());
    for (const auto& id : shown_.ids) {
        disowned_.push_back(LedgerIntegrity::Problem::unlinked(Uuid::parse(id).value_or(Uuid())));
        disownedHere_.push_back(id);
    }
    log::error(kAccountingStoreWaitingArea, "{} entries marked as recorded without a ledger key were not recorded here",
               shown_.ids.size());
    shown_ = {};
    return true;
}

}  // namespace vorstel
