#pragma once
// UserMemoryStore: the short facts the person asked the assistant to keep, one list per business
// and one ("unscoped") for the time before any business is chosen, all in "memory.json" in the
// storage folder beside the books.
//
// Who uses it: the agent loop asks promptFragment() for the model's background text; the agent's
// memory tools list `facts()`, add one with remember() once the person confirms the card and remove
// one with forget(); the chat screen scopes it to the open business each time it restores its
// thread; the settings page lists the facts with "Forget" and offers "Forget everything"
// (forgetAll()).
//
// The file: one compact JSON object; each member's name is a list key (a business id's upper-case
// text, or "unscoped") and its value the array of that list's facts, oldest first (RememberedFact.h).
// A list that was emptied stays as its key with an empty array.
//
// The file is read once, when the store is made. Every change (remember, forget, forgetAll) writes
// the whole map at once, atomically and 0600; scoping writes nothing. A failed write is logged
// ("[UserMemoryStore] …"); the lists in memory keep the change and the next change writes them all
// again. A file that cannot be read in full is logged once; every fact in it that reads is kept,
// and the file is renamed aside (to a dated name, see MemoryFile.h) before the first write.
//
// Thread-safety: main thread only; observers are told there, after each change.

#include "kit/Result.h"
#include "memory/ChangeObservers.h"
#include "memory/MemoryFile.h"
#include "memory/RememberedFact.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

using RememberedFactLists = std::map<std::string, std::vector<RememberedFact>>;

struct UserMemoryReading {
    RememberedFactLists lists;  // what could be read; empty when nothing could
    bool whole = true;          // the file read in full
    std::size_t kept = 0;       // facts kept, when it did not
    std::size_t found = 0;      // facts in the file, when its outline could be read
    std::string problem;        // why it did not read in full (shortened), empty when it did
};

// Reads the text of "memory.json": strict as a whole; where that fails, every fact that reads on
// its own is kept in its list. Never fails.
UserMemoryReading readUserMemory(std::string_view text);
// The file's text: compact JSON. Fails only on a value JSON cannot carry.
Result<std::string, json::CodingError> userMemoryText(const RememberedFactLists& lists);

class UserMemoryStore {
public:
    static constexpr std::string_view kFileName = "memory.json";
    static constexpr std::string_view kUnscopedKey = "unscoped";
    static constexpr std::string_view kFragmentHeading = "About this user:\n";

    using Lists = RememberedFactLists;

    struct Services {
        const Clock& clock;  // names an unreadable file set aside
        // The storage folder beside the books; none keeps the facts in memory only.
        std::optional<std::filesystem::path> folder;
        // Tests make writes fail through its fault hook; none writes plainly.
        const AtomicFileWriter* writer = nullptr;
    };

    explicit UserMemoryStore(Services services);
    UserMemoryStore(const UserMemoryStore&) = delete;
    UserMemoryStore& operator=(const UserMemoryStore&) = delete;

    // Makes that business's list the active one; nothing happens when it already is. Nothing is
    // read or written. There is no way back to the "unscoped" list.
    void scope(const Uuid& businessID);
    const std::optional<Uuid>& activeBusinessID() const { return activeBusinessID_; }
    // The active list's key: the business id's upper-case text, or "unscoped".
    std::string activeKey() const;

    // The active list, oldest first (empty when the key has no list).
    const std::vector<RememberedFact>& facts() const;
    const Lists& byBusiness() const { return byBusiness_; }

    // Appends the fact to the active list and writes the file. Nothing is checked: not duplicates,
    // not the number of facts, not the text's length.
    void remember(RememberedFact fact);
    // Removes every fact of the active list with that id and writes the file, also when nothing was
    // removed.
    void forget(const Uuid& factID);
    // Empties the active list (its key stays) and writes the file.
    void forgetAll();

    // The newest facts of the active list for the model, within `maxCharacters` user-perceived
    // characters: "About this user:\n" (not counted) and the lines "- <text>", newest first, joined
    // by "\n"; each kept line costs its length plus one. The walk stops at the first line that
    // does not fit, however short the older ones are. None when no line fits or the list is empty.
    std::optional<std::string> promptFragment(std::size_t maxCharacters) const;

    using Observer = ChangeObservers::Observer;
    using SubscriptionToken = ChangeObservers::Token;
    SubscriptionToken subscribe(Observer observer) { return observers_.add(std::move(observer)); }
    void unsubscribe(SubscriptionToken token) { observers_.remove(token); }

private:
    void save();
    void changed();

    MemoryFile file_;
    Lists byBusiness_;
    std::optional<Uuid> activeBusinessID_;
    ChangeObservers observers_;
};

}  // namespace vorstel
