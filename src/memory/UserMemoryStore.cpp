/*
 * Keeps lists of remembered facts in one map, key to list, and mirrors the whole map to a single
 * JSON file. The constructor fills the map through readUserMemory, which decodes the text strictly
 * and, if that fails, picks out the facts that still decode one by one. Each edit finds its list
 * through activeKey(), changes it in memory, tells the observers and only then saves, so observers
 * see the new list before the file is written and a failed write does not take the edit back.
 */
#include "memory/UserMemoryStore.h"

#include "kit/JsonCoding.h"
#include "kit/Log.h"
#include "kit/Text.h"
#include "memory/MemoryFileText.h"

#include <utility>

namespace vorstel {

namespace {

constexpr std::string_view kUserMemoryStoreArea = "UserMemoryStore";

// facts() returns a reference, so an absent list needs an empty one that outlives the call; this
// one is built on first use and shared.
const std::vector<RememberedFact>& noFacts() {
    static const std::vector<RememberedFact> none;
    return none;
}

}  // namespace

UserMemoryReading readUserMemory(std::string_view text) {
    UserMemoryReading reading;
    const json::Json parsed = json::parseText(text);
    if (parsed.is_discarded()) {
        reading.whole = false;
        reading.problem = "the text is not valid JSON";
        return reading;
    }
    auto decoded = json::decode<RememberedFactLists>(parsed);
    if (decoded) {
        reading.lists = std::move(decoded.value());
        return reading;
    }
    reading.whole = false;
    reading.problem = shortenedProblem(decoded.error().description());
    // An array, number or string at the top has no list keys to walk, so both counts stay 0 and
    // lists stays empty.
    if (!parsed.is_object()) return reading;
    for (auto list = parsed.begin(); list != parsed.end(); ++list) {
        if (!list->is_array()) continue;
        // The key is created before any element is read, so a list in which nothing decodes still
        // keeps its key. With one good and one bad element, found ends at 2 and kept at 1.
        auto& kept = reading.lists[list.key()];
        for (const auto& element : *list) {
            ++reading.found;
            auto fact = json::decode<RememberedFact>(element);
            if (!fact) continue;
            kept.push_back(std::move(fact.value()));
            ++reading.kept;
        }
    }
    return reading;
}

Result<std::string, json::CodingError> userMemoryText(const RememberedFactLists& lists) {
    auto encoded = json::encode(lists);
    if (!encoded) return makeFailure(encoded.error());
    return compactText(encoded.value());
}

UserMemoryStore::UserMemoryStore(Services services)
    : file_(std::move(services.folder), kFileName, std::string(kUserMemoryStoreArea), services.writer) {
    const Date now = services.clock.now();
    const auto text = file_.read(now);
    if (!text) return;
    UserMemoryReading reading = readUserMemory(*text);
    byBusiness_ = std::move(reading.lists);
    if (reading.whole) return;
    // Only the lists were moved out of reading, so its counts and problem can still be logged
    // below.
    const std::string aside = file_.setAsideBeforeNextWrite(now);
    log::warning(kUserMemoryStoreArea,
                 "{} could not be read in full ({}); kept {} of {} facts; the file will be kept as {} before "
                 "the next save",
                 kFileName, reading.problem, reading.kept, reading.found, aside);
}

void UserMemoryStore::scope(const Uuid& businessID) {
    if (activeBusinessID_ == businessID) return;
    activeBusinessID_ = businessID;
    changed();
}

std::string UserMemoryStore::activeKey() const {
    return activeBusinessID_ ? activeBusinessID_->text() : std::string(kUnscopedKey);
}

const std::vector<RememberedFact>& UserMemoryStore::facts() const {
    const auto list = byBusiness_.find(activeKey());
    return list == byBusiness_.end() ? noFacts() : list->second;
}

void UserMemoryStore::remember(RememberedFact fact) {
    byBusiness_[activeKey()].push_back(std::move(fact));
    changed();
    save();
}

void UserMemoryStore::forget(const Uuid& factID) {
    // Looked up with find, not [], so forgetting under a key that has no list adds no empty one;
    // forgetAll() does add it.
    if (auto list = byBusiness_.find(activeKey()); list != byBusiness_.end())
        std::erase_if(list->second, [&](const RememberedFact& fact) { return fact.id == factID; });
    changed();
    save();
}

void UserMemoryStore::forgetAll() {
    byBusiness_[activeKey()].clear();
    changed();
    save();
}

std::optional<std::string> UserMemoryStore::promptFragment(std::size_t maxCharacters) const {
    const auto& list = facts();
    std::vector<std::string> kept;
    std::size_t total = 0;
    for (auto fact = list.rbegin(); fact != list.rend(); ++fact) {
        std::string line = "- " + fact->text;
        const std::size_t cost = text::graphemeCount(line) + 1;
        // "- Likes tea" is 11 characters and costs 12. With a limit of 20, a next line of 8 costs
        // 9, makes 21 and ends the walk.
        if (total + cost > maxCharacters) break;
        total += cost;
        kept.push_back(std::move(line));
    }
    if (kept.empty()) return std::nullopt;
    std::string fragment(kFragmentHeading);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) fragment += '\n';
        fragment += kept[i];
    }
    return fragment;
}

void UserMemoryStore::save() {
    auto text = userMemoryText(byBusiness_);
    if (!text) {
        log::error(kUserMemoryStoreArea, "could not save the remembered facts: {}", text.error().description());
        return;
    }
    if (auto written = file_.write(text.value()); !written)
        log::error(kUserMemoryStoreArea, "could not save the remembered facts: {}", written.error());
}

void UserMemoryStore::changed() { observers_.notify(); }

}  // namespace vorstel
