// Entries recorded in an earlier run while this computer's ledger key was unavailable: the file
// marks them as such, but anyone can write such a mark, so they join the chain only once the person
// confirms them with their number and total in front of them, and are reported as tampering when
// the person did not record them.
#include "store/AccountingStore.h"

#include "kit/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorstel {

namespace {
constexpr std::string_view kAccountingStoreWaitingArea = "[AccountingStore]";
}  // namespace

std::optional<std::string> AccountingStore::waitingEntriesNotice() const {
    if (waitingEntries_.ids.empty() || isReadOnlyForIntegrity()) return std::nullopt;
    const std::size_t count = waitingEntries_.ids.size();
    const std::string total = formatMoney(static_cast<double>(waitingEntries_.totalCents) / 100.0);
    return fmt::format(
        "{} {} totalling {} {} recorded while this computer's ledger key was unavailable. {} not protected against "
        "changes until you confirm you recorded {}.",
        count, count == 1 ? "entry" : "entries", total, count == 1 ? "was" : "were", count == 1 ? "It is" : "They are",
        count == 1 ? "it" : "them");
}

Result<void, LedgerStorageError> AccountingStore::confirmWaitingEntries() {
    AccountingDatabase& db = *services_.database;
    if (waitingEntries_.ids.empty()) return {};
    auto linked = db.confirmWaitingEntries(waitingEntries_);
    if (!linked) {
        log::warning(kAccountingStoreWaitingArea, "The entries waiting for confirmation were not linked: {}",
                     linked.error().description());
        // Shown afresh: what waits now is what the person is asked about next.
        if (auto waiting = db.entriesAwaitingConfirmation()) takeWaitingEntries(std::move(waiting).value());
        notify(StoreProperty::integrityProblems);
        return linked;
    }
    log::info(kAccountingStoreWaitingArea, "{} entries recorded without a ledger key were confirmed and linked",
              waitingEntries_.ids.size());
    waitingEntries_ = {};
    notify(StoreProperty::integrityProblems);
    return {};
}

void AccountingStore::takeWaitingEntries(AccountingDatabase::WaitingEntries waiting) {
    waitingEntries_ = std::move(waiting);
    const auto disowned = services_.settings.jsonValue(kDisownedEntriesKey);
    if (!disowned || !disowned->is_array()) return;
    for (const auto& id : waitingEntries_.ids) {
        const bool isDisowned = std::any_of(disowned->begin(), disowned->end(), [&](const nlohmann::json& kept) {
            return kept.is_string() && kept.get<std::string>() == id;
        });
        const auto problem = LedgerIntegrity::Problem::unlinked(Uuid::parse(id).value_or(Uuid()));
        if (isDisowned && std::find(disowned_.begin(), disowned_.end(), problem) == disowned_.end())
            disowned_.push_back(problem);
    }
    // Books holding an entry the person did not record are read-only: nothing more is asked.
    if (!disowned_.empty()) waitingEntries_ = {};
}

void AccountingStore::forgetWaitingEntries() {
    waitingEntries_ = {};
    disowned_.clear();
    services_.settings.remove(kDisownedEntriesKey);
}

void AccountingStore::disownWaitingEntries() {
    if (waitingEntries_.ids.empty()) return;
    nlohmann::json kept = nlohmann::json::array();
    if (auto earlier = services_.settings.jsonValue(kDisownedEntriesKey); earlier && earlier->is_array())
        kept = std::move(*earlier);
    for (const auto& id : waitingEntries_.ids) {
        disowned_.push_back(LedgerIntegrity::Problem::unlinked(Uuid::parse(id).value_or(Uuid())));
        kept.push_back(id);
    }
    if (!services_.settings.setJson(kDisownedEntriesKey, std::move(kept)))
        log::warning(kAccountingStoreWaitingArea, "The disowned entries could not be kept for later starts");
    log::error(kAccountingStoreWaitingArea, "{} entries marked as recorded without a ledger key were not recorded here",
               waitingEntries_.ids.size());
    waitingEntries_ = {};
    const LedgerIntegrity::Check last = lastCheck_;
    applyCheck(last.outcome == LedgerIntegrity::Check::Outcome::notChecked ? LedgerIntegrity::Check::clean() : last);
}

}  // namespace vorstel
