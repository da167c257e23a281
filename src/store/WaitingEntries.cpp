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
}  // namespace

std::optional<std::string> WaitingEntries::notice(const AccountingStore& books) const {
    if (shown_.ids.empty() || books.isReadOnlyForIntegrity()) return std::nullopt;
    const std::size_t count = shown_.ids.size();
    const std::string total = books.formatMoney(static_cast<double>(shown_.totalCents) / 100.0);
    return fmt::format(
        "{} {} totalling {} {} recorded while this computer's ledger key was unavailable. {} not protected against "
        "changes until you confirm you recorded {}.",
        count, count == 1 ? "entry" : "entries", total, count == 1 ? "was" : "were", count == 1 ? "It is" : "They are",
        count == 1 ? "it" : "them");
}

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
    return {};
}

void WaitingEntries::take(AccountingDatabase::WaitingEntries waiting) {
    shown_ = std::move(waiting);
    const auto disowned = settings_.jsonValue(kDisownedEntriesKey);
    if (!disowned || !disowned->is_array()) return;
    for (const auto& id : shown_.ids) {
        const bool isDisowned = std::any_of(disowned->begin(), disowned->end(), [&](const nlohmann::json& kept) {
            return kept.is_string() && kept.get<std::string>() == id;
        });
        const auto problem = LedgerIntegrity::Problem::unlinked(Uuid::parse(id).value_or(Uuid()));
        if (isDisowned && std::find(disowned_.begin(), disowned_.end(), problem) == disowned_.end())
            disowned_.push_back(problem);
    }
    // Books holding an entry the person did not record are read-only: nothing more is asked.
    if (!disowned_.empty()) shown_ = {};
}

void WaitingEntries::takeRead(AccountingDatabase::WaitingEntries waiting) {
    disowned_.clear();
    take(std::move(waiting));
}

void WaitingEntries::forget() {
    shown_ = {};
    disowned_.clear();
    settings_.remove(kDisownedEntriesKey);
}

bool WaitingEntries::disown() {
    if (shown_.ids.empty()) return false;
    nlohmann::json kept = nlohmann::json::array();
    if (auto earlier = settings_.jsonValue(kDisownedEntriesKey); earlier && earlier->is_array())
        kept = std::move(*earlier);
    for (const auto& id : shown_.ids) {
        disowned_.push_back(LedgerIntegrity::Problem::unlinked(Uuid::parse(id).value_or(Uuid())));
        kept.push_back(id);
    }
    if (!settings_.setJson(kDisownedEntriesKey, std::move(kept)))
        log::warning(kAccountingStoreWaitingArea, "The disowned entries could not be kept for later starts");
    log::error(kAccountingStoreWaitingArea, "{} entries marked as recorded without a ledger key were not recorded here",
               shown_.ids.size());
    shown_ = {};
    return true;
}

}  // namespace vorstel
