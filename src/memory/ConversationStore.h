#pragma once
// ConversationStore: the assistant's chat history while the application runs. It holds the
// ConversationArchive of "conversations.json" (the conversations of every business and the id of
// the active one), keeps one conversation active at a time, tells its observers about every
// change, and writes the archive to the file shortly after each change.
//
// Who uses it: the chat screen scopes it to the current business each time it comes on screen,
// shows and extends the active conversation, and lists, opens, starts and deletes conversations;
// the ask engine reads the active conversation's dialogue state and results and stores new ones.
// Scoping to another conversation, opening one and starting one forget the agent loop's state of
// the conversation (the `resetAgentLoop` hook); deleting the active conversation in favour of
// another of the same business does not.
//
// Rules the archive keeps:
// - A conversation's business never changes. At most one conversation is active: the first whose
//   id equals the archive's `activeID`.
// - A conversation keeps its 20 newest results; its messages have no limit.
// - Starting a conversation keeps the 50 most recently updated conversations of that business (the
//   oldest of that business go; other businesses' histories are untouched). Creating one through
//   scope() or writing back one that is not in the archive does not trim.
//
// Saving: a change marks a save as queued and posts one task to the main queue; every change made
// before that task runs joins the same write (a turn's dozen commits are one file write). The task
// copies the archive and hands the copy to the store's own save queue, which encodes it and
// replaces the file atomically (0600); saves land in the order they were made, so an older archive
// never lands after a newer one. A failed save is logged ("[ConversationStore] …"); the archive in
// memory stays as it is and the next change saves it again. saveNow() writes a queued save at once
// and waits for every save: the application calls it on every way out, and destroying the store
// does the same.
//
// A file that cannot be read in full is logged once; the conversations in it that do read are
// kept, and the file itself is renamed aside (to a dated name, see MemoryFile.h) before the first
// save replaces it.
//
// Thread-safety: the store is used on the main thread only (the thread its MainQueue runs);
// observers are told there, after each change. Only the encoding and the file write run on the
// save queue, over a copy.

#include "memory/ChangeObservers.h"
#include "memory/ConversationArchive.h"
#include "memory/MemoryFile.h"
#include "memory/StoredConversation.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class ConversationStore {
public:
    static constexpr std::string_view kFileName = "conversations.json";
    static constexpr std::size_t kMaxConversationsPerBusiness = 50;
    static constexpr std::size_t kMaxResults = 20;
    static constexpr std::string_view kNewConversationTitle = "New conversation";

    struct Services {
        const Clock& clock;
        MainQueue& mainQueue;
        // The storage folder beside the books; none keeps the history in memory only.
        std::optional<std::filesystem::path> folder;
        // Forgets the agent loop's state that belongs to the current conversation.
        std::function<void()> resetAgentLoop;
        // Tests make writes fail through its fault hook; none writes plainly.
        const AtomicFileWriter* writer = nullptr;
    };

    // Reads the file (see above); saves nothing.
    explicit ConversationStore(Services services);
    // Writes a queued save and waits for every save.
    ~ConversationStore();
    ConversationStore(const ConversationStore&) = delete;
    ConversationStore& operator=(const ConversationStore&) = delete;

    // ---- The active conversation --------------------------------------------------------------

    // The active conversation. With none active, a new empty conversation of a new random business
    // id, which is not added to the archive (each read gives another).
    StoredConversation conversation() const;
    // Writes a conversation back: replaces the one with the same id in place, or adds it at the end
    // and makes it active. Neither saves nor changes its revision or update time.
    void setConversation(StoredConversation conversation);
    // The active conversation itself; none when no conversation is active.
    const StoredConversation* activeConversation() const;

    // Of the active conversation (empty, 0 and the empty context when none is active).
    const std::vector<StoredMessage>& messages() const;
    std::int64_t revision() const;
    const ConversationContext& context() const;
    // The first result of the active conversation with this id.
    std::optional<ResultSnapshot> result(const Uuid& id) const;

    // Each commits: the active conversation (a new one of a random business when none is active)
    // takes the change, its revision goes up by one, its update time becomes now, and a save is
    // queued.
    void update(ConversationContext context);
    void append(StoredMessage message);
    // Keeps the newest 20 results.
    void append(ResultSnapshot result);

    // ---- Conversations ------------------------------------------------------------------------

    // Makes a conversation of that business active: nothing happens when the active one already
    // is; otherwise its most recently updated one (the first in the archive among equal times), or
    // a new empty one. Then the agent loop is reset and a save queued.
    void scope(const Uuid& businessID);
    // The business's conversations, most recently updated first (archive order among equal times).
    std::vector<ConversationSummary> history(const Uuid& businessID) const;
    // Resets the agent loop, then makes that conversation active when it exists.
    void open(const Uuid& conversationID);
    // Resets the agent loop and makes a new empty conversation of the active conversation's
    // business active, keeping that business's 50 most recently updated conversations.
    void startNewConversation();
    // Removes the conversation. When it was the active one, the same business's most recently
    // updated conversation becomes active (the agent loop keeps its state), or, when the business
    // has none left, a new conversation is started for it.
    void deleteConversation(const Uuid& conversationID);
    void deleteActiveConversation();

    // The title shown in the list: the what-if's description with its first character in upper
    // case; else the first message the person typed, cut to 48 characters and "…" when longer;
    // else "New conversation". Characters are user-perceived characters.
    static std::string title(const StoredConversation& conversation);

    const ConversationArchive& archive() const { return archive_; }

    // ---- Saving -------------------------------------------------------------------------------

    // A save is waiting for its task on the main queue.
    bool isSaveQueued() const { return persistQueued_; }
    // Writes a queued save at once and returns when every save made so far has landed.
    void saveNow();

    // ---- Observation --------------------------------------------------------------------------

    using Observer = ChangeObservers::Observer;
    using SubscriptionToken = ChangeObservers::Token;
    SubscriptionToken subscribe(Observer observer) { return observers_.add(std::move(observer)); }
    void unsubscribe(SubscriptionToken token) { observers_.remove(token); }

private:
    StoredConversation* active();
    // The active conversation, made (a placeholder of a random business, added and made active)
    // when there is none.
    StoredConversation& activeForChange();
    void commit(StoredConversation& conversation);
    void beginNewConversation(const Uuid& businessID);
    void keepNewestOf(const Uuid& businessID, const Uuid& keep);
    void resetAgentLoop();
    void changed();
    void persist();
    void save();

    const Clock& clock_;
    MainQueue& mainQueue_;
    std::function<void()> resetAgentLoop_;
    ConversationArchive archive_;
    bool persistQueued_ = false;
    std::uint64_t queuedSave_ = 0;  // the save the posted task is for; saveNow() moves it on
    ChangeObservers observers_;
    // Tasks posted to the main queue hold this weakly and do nothing once the store is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Written only on the save queue once the store is made.
    std::shared_ptr<MemoryFile> file_;
    SerialQueue saveQueue_{"com.vorstel.conversation-save"};  // last: stops first, finishing its writes
};

}  // namespace vorstel
