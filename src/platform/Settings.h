#pragma once
// Settings: the user's preferences and small remembered values, typed and stored by key.
//
// Each value has one kind: bool, integer (int64), double, text, data (bytes) or JSON. A value of
// another kind counts as no value: reading a bool key as text gives nothing. The one exception
// is that an integer may be read as a double. Refused, with a warning in the log and `false`
// from the setter: non-finite doubles, text and keys that are not UTF-8, and JSON holding
// either. A refused or failed set leaves the old value in place.
//
// Observers hear the key after each successful set, and after a remove that took a value away.
//
// Thread-safety: every member may be called from any thread. Observers run on the thread that
// made the change, after the change is complete and with no lock held, so they may read and
// write settings themselves.
//
// apply() stores and removes several keys as one change, which FileSettings writes with one
// rewrite of its file.
//
// InMemorySettings is for tests. FileSettings keeps one JSON file (format in Settings.cpp),
// read once when it opens and rewritten atomically before each setter returns. Readers are not
// held up while the file is written: they see the old value until the write has succeeded.
// Switched to write-behind (writeBehind(), as the application does), a setter returns once the
// value is in memory, where readers see it at once, and the file is rewritten on the store's own
// worker thread: the latest values win (a burst of changes is one write, and no older state lands
// after a newer one), each write is atomic, a failed one is reported, and flush() and the
// destructor return once every change so far is on disk.
// A FileSettings opened with openReadOnly() only looks: it never writes, moves or logs, and
// refuses every change (for a program reading another program's settings).

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorstel {

// The alternatives' order is the kind: bool, integer, double, text, data, JSON.
using SettingValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::uint8_t>, nlohmann::json>;

// One change of a batch: the value to store, or nothing to remove the key.
struct SettingChange {
    std::string key;
    std::optional<SettingValue> value;
};

class Settings {
public:
    using Observer = std::function<void(const std::string& key)>;
    using SubscriptionToken = std::uint64_t;

    virtual ~Settings();

    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;
    // A double, or an integer converted to one.
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<std::string> textValue(std::string_view key) const;
    std::optional<std::vector<std::uint8_t>> dataValue(std::string_view key) const;
    std::optional<nlohmann::json> jsonValue(std::string_view key) const;
    bool contains(std::string_view key) const;
    // Every key that holds a value, in key order.
    std::vector<std::string> keys() const { return loadKeys(); }

    // Each returns true when the value is now stored.
    bool setBool(std::string_view key, bool value);
    bool setInteger(std::string_view key, std::int64_t value);
    bool setDouble(std::string_view key, double value);
    bool setText(std::string_view key, std::string value);
    bool setData(std::string_view key, std::vector<std::uint8_t> value);
    bool setJson(std::string_view key, nlohmann::json value);
    // True when the key now holds nothing (including when it held nothing before).
    bool remove(std::string_view key);
    // Returns once every change made so far is in the store's file (the ways out of the program
    // call it; nothing to do for a store that writes before each setter returns).
    virtual void flush() {}
    // Stores and removes the keys of `changes` together. Refused as a whole (a warning and false,
    // nothing changed) when any key or value would be refused on its own; a failed write changes
    // none of them. A key named twice takes its last change. Observers hear each key that changed,
    // in batch order, once the whole batch is stored.
    bool apply(std::vector<SettingChange> changes);
    // Moves the value under `from`, whatever its kind, to `to` (replacing what `to` held) as one
    // change. False when `from` holds nothing or the change could not be stored.
    bool moveValue(std::string_view from, std::string to);

    SubscriptionToken subscribe(Observer observer);
    void unsubscribe(SubscriptionToken token);

protected:
    enum class StoreOutcome { changed, unchanged, failed };

    virtual std::optional<SettingValue> loadValue(std::string_view key) const = 0;
    virtual std::vector<std::string> loadKeys() const = 0;
    // Stores the value, or removes the key when given nothing. Values arrive already checked.
    virtual StoreOutcome storeValue(std::string_view key, std::optional<SettingValue> value) = 0;
    // Stores a checked batch in which every key appears once; the keys that changed (removing an
    // absent key changes nothing), or nothing when storing failed. The default stores one key at a
    // time, which suits stores whose writes cannot fail.
    virtual std::optional<std::vector<std::string>> storeValues(std::vector<SettingChange> changes);

private:
    bool set(std::string_view key, SettingValue value);
    void notify(const std::string& key);

    mutable std::mutex observersMutex_;
    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;
};

class InMemorySettings final : public Settings {
protected:
    std::optional<SettingValue> loadValue(std::string_view key) const override;
    std::vector<std::string> loadKeys() const override;
    StoreOutcome storeValue(std::string_view key, std::optional<SettingValue> value) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, SettingValue, std::less<>> values_;
};

class FileSettings final : public Settings {
public:
    // The shared application group whose settings the widget program reads.
    static constexpr std::string_view kApplicationGroup = "group.com.vorstel.app";
    static constexpr std::string_view kStandardFileName = "settings.json";

    // How opening went.
    enum class LoadOutcome {
        loaded,
        missing,     // no file yet: an empty store, the file appears with the first change
        movedAside,  // the file was not a settings file: kept as "<name>.corrupt-<UTC time>", store empty
        unusable,    // the file could not be read, or comes from a newer version: store empty and
                     // every change refused, so the file is never overwritten; read-only, also a
                     // file that is not a settings file or is larger than kReadOnlyLimit
    };

    // The most a read-only store reads; a larger file counts as unusable.
    static constexpr std::uintmax_t kReadOnlyLimit = 1024 * 1024;

    // Reads `file` now. The clock only dates a file that has to be moved aside.
    FileSettings(std::filesystem::path file, const Clock& clock,
                 std::shared_ptr<const AtomicFileWriter> writer = nullptr);
    ~FileSettings() override;

    // "settings.json" in the config folder.
    static std::unique_ptr<FileSettings> openStandard(const AppPaths& paths, const Clock& clock,
                                                      std::shared_ptr<const AtomicFileWriter> writer = nullptr);
    // "group.com.vorstel.app.json" in the config folder.
    static std::filesystem::path applicationGroupFile(const std::filesystem::path& configFolder);
    static std::unique_ptr<FileSettings> openApplicationGroup(const AppPaths& paths, const Clock& clock,
                                                              std::shared_ptr<const AtomicFileWriter> writer = nullptr);

    // Reads `file` once and never touches it: a missing, unreadable, oversized or malformed file
    // gives an empty store, silently, and every change is refused.
    static std::unique_ptr<FileSettings> openReadOnly(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    bool isReadOnly() const { return readOnly_; }
    LoadOutcome loadOutcome() const { return loadOutcome_; }
    // Why the latest change could not be saved; cleared by the next change that is saved.
    std::optional<FileError> lastWriteError() const;

    // How a write behind the setters went: nothing when the file now holds every value it was
    // given, else why not (the values stay in memory, and the next change writes them all again).
    // Called on the store's worker thread after each write.
    using WriteReport = std::function<void(const std::optional<FileError>& failure)>;
    // From now on the file is written behind the setters (see the top of this file). Call it once,
    // before the store is shared with other threads; a read-only store ignores it.
    void writeBehind(WriteReport report = {});
    bool writesBehind() const { return writeBehind_ != nullptr; }
    // Returns once every change made so far is written (or its write failed). Not from a report.
    void flush() override;
    // How many writes behind the setters have run so far (tests).
    std::size_t writeCount() const;

protected:
    std::optional<SettingValue> loadValue(std::string_view key) const override;
    std::vector<std::string> loadKeys() const override;
    StoreOutcome storeValue(std::string_view key, std::optional<SettingValue> value) override;
    std::optional<std::vector<std::string>> storeValues(std::vector<SettingChange> changes) override;

private:
    // Each value held once: a write behind the setters takes the map without copying the values.
    using Values = std::map<std::string, std::shared_ptr<const SettingValue>, std::less<>>;

    explicit FileSettings(std::filesystem::path file);
    void load(const Clock& clock);
    void loadReadOnly();
    // The values of a settings file's text, or why it is not one; `newer` is set when the file
    // comes from a newer version.
    std::optional<Values> parse(const std::string& content, std::string& problem, bool& newer) const;
    // Writes the file with the changes made and then takes them into memory; the keys that
    // changed, or nothing when the write failed (memory then still matches the file).
    std::optional<std::vector<std::string>> commit(std::vector<SettingChange> changes);
    // Writes the file with `values`; why it could not, or nothing.
    std::optional<FileError> writeFile(const Values& values) const;
    // The write-behind commit: the changes go into memory, and a write is queued unless one is.
    std::optional<std::vector<std::string>> commitBehind(std::vector<SettingChange> changes);
    // On the worker: writes the values as they are now.
    void writeLatest();

    const std::filesystem::path file_;
    const std::shared_ptr<const AtomicFileWriter> writer_;
    const bool readOnly_ = false;
    LoadOutcome loadOutcome_ = LoadOutcome::missing;
    std::optional<FileError> loadError_;  // set when unusable

    std::mutex writeMutex_;     // one writer at a time; taken before mutex_
    mutable std::mutex mutex_;  // the values; never held while the file is written
    Values values_;
    std::optional<FileError> lastWriteError_;
    bool writeQueued_ = false;  // a write behind is queued and has not yet taken the values
    std::size_t writes_ = 0;

    WriteReport report_;
    std::unique_ptr<SerialQueue> writeBehind_;  // last: it stops before the values go
};

}  // namespace vorstel
