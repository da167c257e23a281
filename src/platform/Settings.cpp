/*
 * Checks typed values, keeps them in a map behind a lock, and for the file store mirrors that map
 * in one JSON document. The base class validates keys and values, passes them to a store through
 * loadValue, storeValue and storeValues, and notifies observers once the store reports success.
 * The file store sends its changes through commit, which normally writes the file and then
 * publishes the new map; after writeBehind it publishes first and lets writeLatest save on a
 * worker. The load outcome set during construction decides whether commit may replace the file.
 * Where both locks are needed, writeMutex_ is taken before mutex_.
 */
#include "platform/Settings.h"

#include "kit/JsonCoding.h"
#include "kit/Log.h"
#include "kit/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

// The settings file, one JSON object:
//   {"version": 1,
//    "values": {"<key>": {"kind": "<kind>", "value": <value>}, ...}}
// kind     value
//   bool     true / false
//   integer  a JSON integer within int64
//   double   a JSON number, finite (written with enough digits to read back exactly)
//   text     a JSON string
//   data     a JSON string: the bytes in standard base64 with padding
//   json     any JSON value, stored as it is
// The kind tag keeps kinds apart across a reopen: an integer 1 stays an integer, a double 1.0
// stays a double, text that happens to be base64 stays text. Members other than "kind" and
// "value" in an entry are ignored. A file with a higher version is left alone.
constexpr int kFileVersion = 1;
// Indexed by SettingValue::index(), so the order must match the variant: an int64 has index 1 and
// is written as "integer". decodeEntry spells the same names out itself, so a renamed kind has to
// change in both places, and files already written still carry the old name.
constexpr std::string_view kKindNames[] = {"bool", "integer", "double", "text", "data", "json"};
// Catches an alternative added without a name, but compares only the counts; two names swapped
// would still compile.
static_assert(std::size(kKindNames) == std::variant_size_v<SettingValue>);

// Only finite numbers and UTF-8 strings survive a trip through the file unchanged.
bool isStorableJson(const nlohmann::json& value) {
    // Recurses through arrays and objects, so one bad leaf refuses the whole value. The check
    // matters because dump() writes a non-finite number as null and throws on a string that is not
    // UTF-8.
    switch (value.type()) {
        case nlohmann::json::value_t::number_float: return std::isfinite(value.get<double>());
        case nlohmann::json::value_t::string: return text::isValidUtf8(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::array:
            for (const auto& element : value) {
                if (!isStorableJson(element)) return false;
            }
            return true;
        case nlohmann::json::value_t::object:
            for (const auto& [name, element] : value.items()) {
                // Object names are strings in the file too, so they meet the same UTF-8 rule as
                // string values.
                if (!text::isValidUtf8(name) || !isStorableJson(element)) return false;
            }
            return true;
        default: return true;
    }
}

// Why a value cannot be stored, or nothing when it can.
std::optional<std::string_view> refusal(const SettingValue& value) {
    // The returned phrases are completed by the callers' log lines, as in "refused a number that
    // is not finite for <key>". They point at literals, so the view stays valid after the return.
    if (const auto* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
        return "a number that is not finite";
    }
    if (const auto* text = std::get_if<std::string>(&value); text && !text::isValidUtf8(*text)) {
        return "text that is not UTF-8";
    }
    if (const auto* json = std::get_if<nlohmann::json>(&value); json && !isStorableJson(*json)) {
        return "JSON holding a number that is not finite or text that is not UTF-8";
    }
    return std::nullopt;
}

// Builds the tagged form that decodeEntry reads back: the integer 5 becomes {"kind": "integer",
// "value": 5}. The value must have passed refusal() first, or the later dump could fail or alter
// it.
nlohmann::json encodeEntry(const SettingValue& value) {
    nlohmann::json entry;
    entry["kind"] = kKindNames[value.index()];
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Assigned directly, a byte vector would become a JSON array of numbers, which
            // decodeEntry does not accept for "data".
            if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                entry["value"] = json::base64Encode(v);
            } else {
                entry["value"] = v;
            }
        },
        value);
    return entry;
}

// Gives nothing for an unknown kind or a value whose JSON type does not fit its tag; parse then
// rejects the whole file.
std::optional<SettingValue> decodeEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto kind = entry.find("kind");
    auto value = entry.find("value");
    if (kind == entry.end() || value == entry.end() || !kind->is_string()) return std::nullopt;
    const auto& name = kind->get_ref<const std::string&>();
    if (name == "bool" && value->is_boolean()) return SettingValue(value->get<bool>());
    if (name == "integer" && value->is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so one above the int64 range still
        // counts as an integer here. 9223372036854775807 is accepted; 9223372036854775808 is
        // refused, as converting it would turn it negative.
        if (value->is_number_unsigned() &&
            value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return SettingValue(value->get<std::int64_t>());
    }
    // Takes any JSON number, so a "double" entry holding a plain 1 is read as 1.0; the tag decides
    // the kind, not the way the number is spelled.
    if (name == "double" && value->is_number()) {
        double number = value->get<double>();
        if (!std::isfinite(number)) return std::nullopt;
        return SettingValue(number);
    }
    if (name == "text" && value->is_string()) return SettingValue(value->get<std::string>());
    if (name == "data" && value->is_string()) {
        auto bytes = json::base64Decode(value->get_ref<const std::string&>());
        if (!bytes) return std::nullopt;
        return SettingValue(std::move(*bytes));
    }
    if (name == "json" && isStorableJson(*value)) return SettingValue(*value);
    return std::nullopt;
}

// "20261214-091500" for the UTC time of `date`.
std::string compactUtcStamp(Date date) {
    using namespace std::chrono;
    // Floored before the cast because duration_cast truncates toward zero: -0.5 has to become -1,
    // the last second of 1969, not 0.
    auto seconds = sys_seconds(duration_cast<sys_seconds::duration>(duration<double>(std::floor(date.unixSeconds()))));
    auto day = floor<days>(seconds);
    // The day count gives the calendar date and the rest the time of day: 86399.9 floors to 86399,
    // which is day 0 plus 23:59:59, giving "19700101-235959".
    year_month_day ymd(day);
    hh_mm_ss time(seconds - day);
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

}  // namespace

// MARK: Settings

Settings::~Settings() = default;

// Like the other typed readers, works on the copy that loadValue returns, so no lock is held while
// the kind is checked. An absent key and a key of another kind both give nothing; contains() tells
// them apart.
std::optional<bool> Settings::boolValue(std::string_view key) const {
    auto value = loadValue(key);
    if (auto* flag = value ? std::get_if<bool>(&*value) : nullptr) return *flag;
    return std::nullopt;
}

std::optional<std::int64_t> Settings::integerValue(std::string_view key) const {
    auto value = loadValue(key);
    if (auto* number = value ? std::get_if<std::int64_t>(&*value) : nullptr) return *number;
    return std::nullopt;
}

std::optional<double> Settings::doubleValue(std::string_view key) const {
    auto value = loadValue(key);
    if (!value) return std::nullopt;
    if (auto* number = std::get_if<double>(&*value)) return *number;
    // The conversion goes one way, as integerValue does not accept a stored double. Integers
    // beyond 2^53 in magnitude may be rounded here.
    if (auto* integer = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*integer);
    return std::nullopt;
}

std::optional<std::string> Settings::textValue(std::string_view key) const {
    auto value = loadValue(key);
    // Moving out is fine because the value is this call's own copy, not the stored one.
    if (auto* text = value ? std::get_if<std::string>(&*value) : nullptr) return std::move(*text);
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Settings::dataValue(std::string_view key) const {
    auto value = loadValue(key);
    if (auto* bytes = value ? std::get_if<std::vector<std::uint8_t>>(&*value) : nullptr) return std::move(*bytes);
    return std::nullopt;
}

std::optional<nlohmann::json> Settings::jsonValue(std::string_view key) const {
    auto value = loadValue(key);
    if (auto* json = value ? std::get_if<nlohmann::json>(&*value) : nullptr) return std::move(*json);
    return std::nullopt;
}

// True for a value of any kind, so a typed reader can still give nothing for the same key.
bool Settings::contains(std::string_view key) const { return loadValue(key).has_value(); }

// Each setter's argument type selects the variant alternative, and with it the kind tag written to
// the file.
bool Settings::setBool(std::string_view key, bool value) { return set(key, value); }
bool Settings::setInteger(std::string_view key, std::int64_t value) { return set(key, value); }
bool Settings::setDouble(std::string_view key, double value) { return set(key, value); }
bool Settings::setText(std::string_view key, std::string value) { return set(key, std::move(value)); }
bool Settings::setData(std::string_view key, std::vector<std::uint8_t> value) { return set(key, std::move(value)); }
bool Settings::setJson(std::string_view key, nlohmann::json value) {
    // The index names the JSON alternative outright, so JSON that holds just true or "abc" is
    // stored as kind "json" and not as a bool or text. It has to follow if the variant's order
    // changes.
    return set(key, SettingValue(std::in_place_index<5>, std::move(value)));
}

// The shared path of the single setters: check the key, check the value, store, then notify. Both
// stores report a given value as changed without comparing it to the old one, so setting an equal
// value still notifies.
bool Settings::set(std::string_view key, SettingValue value) {
    // Checked before anything logs the key, so the warnings further down can print it as valid
    // text.
    if (!text::isValidUtf8(key)) {
        log::warning("[Settings]", "refused a key that is not UTF-8");
        return false;
    }
    if (auto reason = refusal(value)) {
        log::warning("[Settings]", "refused {} for {}", *reason, key);
        return false;
    }
    if (storeValue(key, std::move(value)) == StoreOutcome::failed) return false;
    // Comes after storeValue has returned and released its locks, so an observer can read the new
    // value or make another change.
    notify(std::string(key));
    return true;
}

bool Settings::remove(std::string_view key) {
    // Removing an absent key succeeds but notifies nobody; only a value actually taken away is
    // announced.
    switch (storeValue(key, std::nullopt)) {
        case StoreOutcome::changed: notify(std::string(key)); return true;
        case StoreOutcome::unchanged: return true;
        case StoreOutcome::failed: return false;
    }
    return false;
}

bool Settings::apply(std::vector<SettingChange> changes) {
    // A key named twice keeps its last change, in the place of its first.
    std::vector<SettingChange> batch;
    // The first pass checks and folds the whole list before the store is touched, so a refusal at
    // the last change leaves the earlier ones unstored as well.
    batch.reserve(changes.size());
    for (auto& change : changes) {
        if (!text::isValidUtf8(change.key)) {
            log::warning("[Settings]", "refused a batch with a key that is not UTF-8");
            return false;
        }
        if (change.value) {
            if (auto reason = refusal(*change.value)) {
                log::warning("[Settings]", "refused a batch holding {} for {}", *reason, change.key);
                return false;
            }
        }
        // With a=1, b=2, a=(remove) the batch becomes a=(remove), b=2. Storing relies on this: a
        // key left in twice would be reported, and notified, twice. The search is linear for each
        // change, which suits short batches.
        auto same =
            std::find_if(batch.begin(), batch.end(), [&](const SettingChange& c) { return c.key == change.key; });
        if (same != batch.end()) same->value = std::move(change.value);
        else batch.push_back(std::move(change));
    }
    // An empty list counts as success and does not reach the store, so it causes no write.
    if (batch.empty()) return true;
    auto changed = storeValues(std::move(batch));
    if (!changed) return false;
    // The store returns just the keys that changed, so a removal of an absent key within the batch
    // stays silent.
    for (const auto& key : *changed) notify(key);
    return true;
}

bool Settings::moveValue(std::string_view from, std::string to) {
    // Without this case the two changes below would name the same key, apply would keep the later
    // one, and the move would delete the value.
    if (from == to) return contains(from);
    auto value = loadValue(from);
    if (!value) return false;
    std::vector<SettingChange> changes;
    // The new key goes first, so a store that works key by key holds the value under both names
    // for a moment and not under neither. Observers hear `to` before `from`.
    changes.push_back(SettingChange{std::move(to), std::move(value)});
    changes.push_back(SettingChange{std::string(from), std::nullopt});
    return apply(std::move(changes));
}

std::optional<std::vector<std::string>> Settings::storeValues(std::vector<SettingChange> changes) {
    std::vector<std::string> changed;
    for (auto& change : changes) {
        // The key is passed as a view into `change`, so it may be moved into the result only after
        // storeValue has returned.
        switch (storeValue(change.key, std::move(change.value))) {
            case StoreOutcome::changed: changed.push_back(std::move(change.key)); break;
            case StoreOutcome::unchanged: break;
            case StoreOutcome::failed: return std::nullopt;
        }
    }
    return changed;
}

Settings::SubscriptionToken Settings::subscribe(Observer observer) {
    std::lock_guard lock(observersMutex_);
    // Tokens count up from 1 and are not handed out again after an unsubscribe, so an old token
    // cannot remove a later observer. The map is ordered by token, which makes observers run in
    // the order they subscribed.
    SubscriptionToken token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void Settings::unsubscribe(SubscriptionToken token) {
    std::lock_guard lock(observersMutex_);
    // An unknown or already removed token is ignored.
    observers_.erase(token);
}

// Works from a snapshot of the tokens, so observers may subscribe and unsubscribe during the round
// without disturbing the loop. One added meanwhile is first called for the next change.
void Settings::notify(const std::string& key) {
    std::vector<SubscriptionToken> tokens;
    {
        std::lock_guard lock(observersMutex_);
        for (const auto& entry : observers_) tokens.push_back(entry.first);
    }
    for (SubscriptionToken token : tokens) {
        Observer observer;
        {
            // An observer removed by an earlier one in this round is not called.
            std::lock_guard lock(observersMutex_);
            auto found = observers_.find(token);
            if (found == observers_.end()) continue;
            // The copy keeps the callable alive if the observer unsubscribes itself while it runs,
            // and lets the lock go before the call; holding it would deadlock an observer that
            // subscribes or unsubscribes.
            observer = found->second;
        }
        observer(key);
    }
}

// MARK: InMemorySettings

std::optional<SettingValue> InMemorySettings::loadValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The map's transparent comparison looks up a string_view without building a string. The value
    // is copied while the lock is held.
    if (auto found = values_.find(key); found != values_.end()) return found->second;
    return std::nullopt;
}

std::vector<std::string> InMemorySettings::loadKeys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

// No value means remove. Nothing here reports failure, so the inherited storeValues, which stops
// at the first failed key, runs through a whole batch.
Settings::StoreOutcome InMemorySettings::storeValue(std::string_view key, std::optional<SettingValue> value) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (!value) {
        if (found == values_.end()) return StoreOutcome::unchanged;
        values_.erase(found);
        return StoreOutcome::changed;
    }
    if (found != values_.end()) {
        found->second = std::move(*value);
    } else {
        values_.emplace(std::string(key), std::move(*value));
    }
    return StoreOutcome::changed;
}

// MARK: FileSettings

FileSettings::FileSettings(fs::path file, const Clock& clock, std::shared_ptr<const AtomicFileWriter> writer)
    : file_(std::move(file)), writer_(writer ? std::move(writer) : std::make_shared<const AtomicFileWriter>()) {
    // The file is read before the constructor returns, so loading sets the members without a lock,
    // and the outcome stays fixed from then on.
    load(clock);
}

std::unique_ptr<FileSettings> FileSettings::openStandard(const AppPaths& paths, const Clock& clock,
                                                         std::shared_ptr<const AtomicFileWriter> writer) {
    return std::make_unique<FileSettings>(paths.config / kStandardFileName, clock, std::move(writer));
}

std::unique_ptr<FileSettings> FileSettings::openApplicationGroup(const AppPaths& paths, const Clock& clock,
                                                                 std::shared_ptr<const AtomicFileWriter> writer) {
    return std::make_unique<FileSettings>(applicationGroupFile(paths.config), clock, std::move(writer));
}

fs::path FileSettings::applicationGroupFile(const fs::path& configFolder) {
    return configFolder / (std::string(kApplicationGroup) + ".json");
}

// Leaves writer_ null. That holds because commit turns changes away on readOnly_ before it reaches
// writeFile, and writeBehind does nothing for such a store.
FileSettings::FileSettings(fs::path file) : file_(std::move(file)), readOnly_(true) { loadReadOnly(); }

std::unique_ptr<FileSettings> FileSettings::openReadOnly(fs::path file) {
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<FileSettings>(new FileSettings(std::move(file)));
}

// Gives all the values or none. `problem` must arrive empty, since its being empty is the sign of
// success; `newer` is set alongside a problem, so callers can tell a file from a later version
// from a broken one.
std::optional<FileSettings::Values> FileSettings::parse(const std::string& content, std::string& problem,
                                                        bool& newer) const {
    Values values;
    auto document = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        problem = "it is not JSON";
    } else if (!document.is_object() || !document.contains("version") || !document["version"].is_number_integer()) {
        problem = "it has no version";
    } else if (document["version"].get<std::int64_t>() > kFileVersion) {
        newer = true;
        problem = fmt::format("{} was written by a newer version ({})", file_.string(), document["version"].dump());
    } else if (document["version"].get<std::int64_t>() != kFileVersion) {
        problem = "its version is unknown";
    } else if (auto found = document.find("values"); found == document.end() || !found->is_object()) {
        problem = "it has no values";
    } else {
        for (const auto& [key, entry] : found->items()) {
            auto value = decodeEntry(entry);
            if (!value) {
                // One bad entry fails the file. Skipping it would lose it for good, because the
                // next save rewrites the file from the map alone.
                problem = fmt::format("the value of {} is not a valid value of its kind", key);
                break;
            }
            values.emplace(key, std::make_shared<const SettingValue>(std::move(*value)));
        }
    }
    if (!problem.empty()) return std::nullopt;
    return values;
}

void FileSettings::loadReadOnly() {
    // Starts from the worst case, so each early return below leaves the store unusable. loadError_
    // is set even when loading succeeds, because commit hands it out as the reason for refusing a
    // change.
    loadOutcome_ = LoadOutcome::unusable;
    loadError_ = FileError{FileError::Kind::other, 0, fmt::format("{} is only read", file_.string())};
    std::error_code error;
    const auto status = fs::status(file_, error);
    // Tested before `error`, which may be set for a missing file as well.
    if (status.type() == fs::file_type::not_found) {
        loadOutcome_ = LoadOutcome::missing;
        return;
    }
    // Directories, pipes and devices are left unopened; opening a pipe could block until something
    // writes to it.
    if (error || status.type() != fs::file_type::regular) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    // One byte past the limit tells a file at the limit from a larger one.
    std::string content(kReadOnlyLimit + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case here;
    // only the bad bit means a real read error. gcount() then tells how much arrived.
    if (in.bad()) return;
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (content.size() > kReadOnlyLimit) return;
    std::string problem;
    bool newer = false;
    if (auto values = parse(content, problem, newer)) {
        values_ = std::move(*values);
        loadOutcome_ = LoadOutcome::loaded;
    }
}

void FileSettings::load(const Clock& clock) {
    auto content = readFile(file_);
    if (!content) {
        // A missing file is the one read failure that still permits saving; the others end as
        // unusable, which makes commit refuse changes.
        if (content.error().isNotFound()) {
            loadOutcome_ = LoadOutcome::missing;
            return;
        }
        loadOutcome_ = LoadOutcome::unusable;
        loadError_ = content.error();
        log::error("[Settings]", "could not read the settings; changes will not be saved: {}", content.error().message);
        return;
    }

    std::string problem;
    bool newer = false;
    auto values = parse(*content, problem, newer);
    // Asked before the values are looked at, because parse returns none in this case too, and the
    // steps below would rename a file that a newer version still needs.
    if (newer) {
        loadOutcome_ = LoadOutcome::unusable;
        loadError_ = FileError{FileError::Kind::other, 0, problem};
        log::error("[Settings]", "{}; its settings are not used and changes will not be saved", loadError_->message);
        return;
    }

    if (values) {
        values_ = std::move(*values);
        loadOutcome_ = LoadOutcome::loaded;
        return;
    }

    // Keep the bad file for whoever wants to look at it; never start over on top of it.
    std::string base = file_.filename().string() + ".corrupt-" + compactUtcStamp(clock.now());
    fs::path aside = file_.parent_path() / base;
    // rename() would replace an existing file, so a free name is found first:
    // "settings.json.corrupt-20261214-091500", then the same with "-2", "-3" and so on.
    // symlink_status makes a dangling link count as taken.
    for (int n = 2; fs::symlink_status(aside).type() != fs::file_type::not_found; ++n) {
        aside = file_.parent_path() / fmt::format("{}-{}", base, n);
    }
    if (::rename(file_.c_str(), aside.c_str()) != 0) {
        // Saved at once, since the formatting and logging that follow may change errno.
        int code = errno;
        loadOutcome_ = LoadOutcome::unusable;
        loadError_ = FileError{FileError::Kind::other, code,
                               fmt::format("could not move the unreadable settings file {} aside: {}", file_.string(),
                                           std::generic_category().message(code))};
        log::error("[Settings]", "{} is not a settings file ({}) and {}; changes will not be saved", file_.string(),
                   problem, loadError_->message);
        return;
    }
    // The old name is free now, so unlike an unusable store this one accepts changes, and the
    // first one creates a new file.
    loadOutcome_ = LoadOutcome::movedAside;
    log::error("[Settings]", "{} is not a settings file ({}); moved it to {} and started with no settings",
               file_.string(), problem, aside.string());
}

std::optional<FileError> FileSettings::lastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastWriteError_;
}

std::optional<SettingValue> FileSettings::loadValue(std::string_view key) const {
    std::shared_ptr<const SettingValue> value;
    {
        // Only the pointer is taken under the lock. The value behind it is const and a change
        // swaps in a new pointer, so copying a large value afterwards neither blocks other threads
        // nor sees a half-made change.
        std::lock_guard lock(mutex_);
        if (auto found = values_.find(key); found != values_.end()) value = found->second;
    }
    if (!value) return std::nullopt;
    return *value;
}

std::vector<std::string> FileSettings::loadKeys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

// A batch of one, so single changes and batches follow the same rules in commit. An empty list of
// changed keys means a removal that found nothing.
Settings::StoreOutcome FileSettings::storeValue(std::string_view key, std::optional<SettingValue> value) {
    std::vector<SettingChange> change;
    change.push_back(SettingChange{std::string(key), std::move(value)});
    auto changed = commit(std::move(change));
    if (!changed) return StoreOutcome::failed;
    return changed->empty() ? StoreOutcome::unchanged : StoreOutcome::changed;
}

std::optional<std::vector<std::string>> FileSettings::storeValues(std::vector<SettingChange> changes) {
    return commit(std::move(changes));
}

namespace {

// `changes` applied to `values`: each change's value in place of the key's, or the key removed.
template <class Values>
void applyChanges(Values& values, std::vector<SettingChange>& changes) {
    // Moves the keys and values out of `changes`, so callers collect the names of the changed keys
    // beforehand.
    for (auto& change : changes) {
        if (change.value) {
            // A fresh object replaces the old pointer because other copies of the map, such as the
            // one being written to disk, may still share the old value.
            auto stored = std::make_shared<const SettingValue>(std::move(*change.value));
            if (auto found = values.find(change.key); found != values.end()) found->second = std::move(stored);
            else values.emplace(std::move(change.key), std::move(stored));
        } else if (auto found = values.find(change.key); found != values.end()) {
            values.erase(found);
        }
    }
}

}  // namespace

// Writes the whole map each time, not just the changes. It takes no lock itself: callers hold
// writeMutex_ and pass a map of their own.
std::optional<FileError> FileSettings::writeFile(const Values& values) const {
    nlohmann::json document;
    document["version"] = kFileVersion;
    // Set even when there are no entries: without it, removing the last key would write a file
    // with no "values", which parse rejects at the next start.
    document["values"] = nlohmann::json::object();
    for (const auto& [name, entry] : values) document["values"][name] = encodeEntry(*entry);

    // A bare file name has an empty parent path, which stands for the current folder.
    if (auto folder =
            ensureDirectory(file_.parent_path().empty() ? fs::path(".") : file_.parent_path(), kOwnerOnlyFolderMode);
        !folder) {
        return folder.error();
    }
    if (auto written = writer_->write(file_, document.dump(2) + "\n", kOwnerOnlyFileMode); !written) {
        return written.error();
    }
    return std::nullopt;
}

// Takes changes already checked and folded by the base class. The order of the tests matters: a
// change with no effect succeeds even on a store that cannot save, then the refusals come, and
// only then is a way of writing chosen.
std::optional<std::vector<std::string>> FileSettings::commit(std::vector<SettingChange> changes) {
    {
        // Removing keys that hold nothing changes nothing, and needs no file.
        std::lock_guard lock(mutex_);
        const bool changesSomething = std::any_of(changes.begin(), changes.end(), [&](const SettingChange& change) {
            return change.value || values_.find(change.key) != values_.end();
        });
        if (!changesSomething) return std::vector<std::string>();
    }
    if (readOnly_) {
        std::lock_guard lock(mutex_);
        lastWriteError_ = *loadError_;
        return std::nullopt;
    }
    // Read without a lock because it is set during construction only. loadError_ is present
    // whenever the outcome is unusable.
    if (loadOutcome_ == LoadOutcome::unusable) {
        FileError error{FileError::Kind::other, loadError_->code,
                        "the settings file was not loaded, so it is not overwritten: " + loadError_->message};
        log::error("[Settings]", "could not save the settings: {}", error.message);
        std::lock_guard lock(mutex_);
        lastWriteError_ = std::move(error);
        return std::nullopt;
    }
    if (writeBehind_) return commitBehind(std::move(changes));

    // Held from copying the map to publishing it. Two setters that copied the same map would
    // otherwise each write it with just their own change, and the later one would undo the
    // earlier.
    std::lock_guard writing(writeMutex_);
    // The changes go to a copy first, so a failed write leaves memory matching the file.
    std::vector<std::string> changed;
    Values next;
    {
        std::lock_guard lock(mutex_);
        // Worked out again because another thread may have changed the map while this one waited
        // for writeMutex_; a key to be removed may be gone already.
        for (const auto& change : changes) {
            if (change.value || values_.find(change.key) != values_.end()) changed.push_back(change.key);
        }
        if (changed.empty()) return changed;
        // Copies the keys and pointers, not the values. Readers go on using values_ during the
        // write, as mutex_ is released before it starts.
        next = values_;
    }
    applyChanges(next, changes);
    if (auto failure = writeFile(next)) {
        log::error("[Settings]", "could not save {}: {}", fmt::join(changed, ", "), failure->message);
        std::lock_guard lock(mutex_);
        lastWriteError_ = std::move(*failure);
        return std::nullopt;
    }
    // The file holds the new state by now, so readers never see a value here that failed to save.
    std::lock_guard lock(mutex_);
    values_ = std::move(next);
    lastWriteError_.reset();
    return changed;
}

void FileSettings::writeBehind(WriteReport report) {
    // A second call is ignored and the first report stays. The report is set before the queue
    // exists, so the worker cannot run without it.
    if (readOnly_ || writeBehind_) return;
    report_ = std::move(report);
    writeBehind_ = std::make_unique<SerialQueue>("com.vorstel.settings-save");
}

// Succeeds as soon as memory holds the changes; a later write failure reaches the caller through
// the report and lastWriteError(), not through this result.
std::optional<std::vector<std::string>> FileSettings::commitBehind(std::vector<SettingChange> changes) {
    std::vector<std::string> changed;
    bool post = false;
    {
        std::lock_guard lock(mutex_);
        for (const auto& change : changes) {
            if (change.value || values_.find(change.key) != values_.end()) changed.push_back(change.key);
        }
        if (changed.empty()) return changed;
        applyChanges(values_, changes);
        // One write is queued at a time; it takes the values as they are when it runs, so a burst of
        // changes is one write and no older state can land after a newer one.
        post = !writeQueued_;
        writeQueued_ = true;
    }
    // Three changes made before the worker starts cause one task: the first sets writeQueued_ and
    // posts, the other two find it set, and the write carries all three. Capturing `this` relies
    // on the destructor finishing the queue first.
    if (post) writeBehind_->async([this] { writeLatest(); });
    return changed;
}

void FileSettings::writeLatest() {
    Values values;
    {
        std::lock_guard lock(mutex_);
        // Cleared under the same lock that copies the values, so a change is either in this copy
        // or queues a write of its own. Clearing it after the write would leave a change made
        // meanwhile in memory only.
        writeQueued_ = false;
        values = values_;  // the values are shared, not copied
    }
    std::optional<FileError> failure;
    {
        std::lock_guard writing(writeMutex_);
        failure = writeFile(values);
        // Taken after the file is written, so readers and setters wait for this bookkeeping and
        // not for the disk. The count includes failed writes.
        std::lock_guard lock(mutex_);
        ++writes_;
        if (failure) lastWriteError_ = failure;
        else lastWriteError_.reset();
    }
    if (failure) log::error("[Settings]", "could not save the settings to {}: {}", file_.string(), failure->message);
    // Called with both locks released, so the report may read settings or ask for
    // lastWriteError().
    if (report_) report_(failure);
}

void FileSettings::flush() {
    // Without a queue there is nothing to wait for, as the setters have written the file before
    // returning.
    if (writeBehind_) writeBehind_->waitUntilIdle();
}

std::size_t FileSettings::writeCount() const {
    // Counts runs of writeLatest alone; the writes commit makes itself are not included, so it
    // stays 0 without write-behind.
    std::lock_guard lock(mutex_);
    return writes_;
}

// Resetting the queue runs any queued writeLatest and joins the worker while the map, the locks,
// the writer and the report still exist.
FileSettings::~FileSettings() {
    // Every change made so far reaches the file before the values go.
    writeBehind_.reset();
}

}  // namespace vorstel
