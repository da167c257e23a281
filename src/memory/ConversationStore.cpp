/*
 * Keeps the chat archive in memory, with one conversation active, and writes it to disk in the
 * background. The constructor loads the archive; later edits to the active conversation go through
 * commit(), which raises its revision, tells the observers and queues a save. Switching, starting
 * and deleting conversations change the archive's list or its active id and then notify and save
 * in the same way. A queued save passes from persist() through the main queue to save(), which
 * hands a copy of the archive to the save queue, so the writing thread never reads the live
 * archive.
 */
#include "memory/ConversationStore.h"

#include "kit/Log.h"
#include "kit/Text.h"

#include <algorithm>
#include <utility>

namespace vorstel {

namespace {

constexpr std::string_view kConversationStoreArea = "ConversationStore";
constexpr std::size_t kTitleLength = 48;

// messages() returns a reference, so the empty case needs an object that outlives the call;
// emptyContext() serves context() in the same way.
const std::vector<StoredMessage>& noMessages() {
    static const std::vector<StoredMessage> none;
    return none;
}

const ConversationContext& emptyContext() {
    static const ConversationContext empty;
    return empty;
}

// The conversations of one business, most recently updated first, archive order among equal times.
std::vector<const StoredConversation*> newestFirst(const ConversationArchive& archive, const Uuid& businessID) {
    // The pointers lead into the archive's own vector, so they must not be used after a
    // conversation is added or erased.
    std::vector<const StoredConversation*> found;
    for (const auto& conversation : archive.conversations)
        if (conversation.businessID == businessID) found.push_back(&conversation);
    std::stable_sort(found.begin(), found.end(), [](const StoredConversation* a, const StoredConversation* b) {
        return a->updatedAt > b->updatedAt;
    });
    return found;
}

}  // namespace

ConversationStore::ConversationStore(Services services)
    : clock_(services.clock),
      mainQueue_(services.mainQueue),
      resetAgentLoop_(std::move(services.resetAgentLoop)),
      file_(std::make_shared<MemoryFile>(std::move(services.folder), kFileName, std::string(kConversationStoreArea),
                                         services.writer)) {
    const Date now = clock_.now();
    const auto text = file_->read(now);
    // There is no text when there is no folder, no file, or a file that read() has already marked
    // to be set aside; the store then starts with an empty archive.
    if (!text) return;
    ConversationArchiveReading reading = readConversationArchive(*text);
    archive_ = std::move(reading.archive);
    if (reading.whole) return;
    // This only records the new name. The file stays where it is until the first write, so
    // starting and quitting without a save leaves it in place.
    const std::string aside = file_->setAsideBeforeNextWrite(now);
    const std::string kept = reading.found == 0 ? std::string("no conversation could be kept")
                                                : "kept " + std::to_string(archive_.conversations.size()) + " of " +
                                                      std::to_string(reading.found) + " conversations";
    log::warning(kConversationStoreArea,
                 "{} could not be read in full ({}); {}; the file will be kept as {} before the next save", kFileName,
                 reading.problem, kept, aside);
}

// The save comes first, while the whole store is still intact. Dropping alive_ then makes tasks
// still waiting on the main queue return before they touch the store through their raw pointer.
ConversationStore::~ConversationStore() {
    saveNow();
    alive_.reset();
}

// ---- The active conversation ------------------------------------------------------------------

StoredConversation* ConversationStore::active() {
    if (!archive_.activeID) return nullptr;
    for (auto& conversation : archive_.conversations)
        if (conversation.id == *archive_.activeID) return &conversation;
    return nullptr;
}

// The cast only lets the const and non-const lookups share one loop; active() itself changes
// nothing.
const StoredConversation* ConversationStore::activeConversation() const {
    return const_cast<ConversationStore*>(this)->active();
}

StoredConversation ConversationStore::conversation() const {
    if (const auto* current = activeConversation()) return *current;
    return StoredConversation::make(Uuid::random(), clock_.now());
}

void ConversationStore::setConversation(StoredConversation conversation) {
    auto same = std::find_if(archive_.conversations.begin(), archive_.conversations.end(),
                             [&](const StoredConversation& c) { return c.id == conversation.id; });
    if (same != archive_.conversations.end()) {
        *same = std::move(conversation);
    } else {
        // The id is copied before the conversation is moved from on the next line.
        archive_.activeID = conversation.id;
        archive_.conversations.push_back(std::move(conversation));
    }
    changed();
}

// The reference points into the archive's vector and holds only until a conversation is added or
// removed, so callers finish their edit and commit at once.
StoredConversation& ConversationStore::activeForChange() {
    if (auto* current = active()) return *current;
    auto placeholder = StoredConversation::make(Uuid::random(), clock_.now());
    archive_.activeID = placeholder.id;
    archive_.conversations.push_back(std::move(placeholder));
    return archive_.conversations.back();
}

const std::vector<StoredMessage>& ConversationStore::messages() const {
    const auto* current = activeConversation();
    return current ? current->messages : noMessages();
}

std::int64_t ConversationStore::revision() const {
    const auto* current = activeConversation();
    return current ? current->revision : 0;
}

const ConversationContext& ConversationStore::context() const {
    const auto* current = activeConversation();
    return current ? current->context : emptyContext();
}

std::optional<ResultSnapshot> ConversationStore::result(const Uuid& id) const {
    const auto* current = activeConversation();
    if (!current) return std::nullopt;
    for (const auto& snapshot : current->results)
        if (snapshot.id == id) return snapshot;
    return std::nullopt;
}

void ConversationStore::update(ConversationContext context) {
    StoredConversation& conversation = activeForChange();
    conversation.context = std::move(context);
    commit(conversation);
}

void ConversationStore::append(StoredMessage message) {
    StoredConversation& conversation = activeForChange();
    conversation.messages.push_back(std::move(message));
    commit(conversation);
}

void ConversationStore::append(ResultSnapshot result) {
    StoredConversation& conversation = activeForChange();
    auto& results = conversation.results;
    results.push_back(std::move(result));
    // Results are appended at the end, so the oldest stand at the front: with 21 results the first
    // one goes. The size check also keeps the iterator arithmetic inside the vector.
    if (results.size() > kMaxResults) results.erase(results.begin(), results.end() - kMaxResults);
    commit(conversation);
}

// The reference is last used before the observers are told, so an observer that adds or removes
// conversations cannot leave this method with a dangling one.
void ConversationStore::commit(StoredConversation& conversation) {
    conversation.revision += 1;
    conversation.updatedAt = clock_.now();
    changed();
    persist();
}

// ---- Conversations ----------------------------------------------------------------------------

void ConversationStore::scope(const Uuid& businessID) {
    // Returning here keeps the agent loop's state and queues no save when the chat screen comes
    // back to the same business.
    if (const auto* current = active(); current && current->businessID == businessID) return;
    const auto candidates = newestFirst(archive_, businessID);
    if (candidates.empty()) {
        auto made = StoredConversation::make(businessID, clock_.now());
        archive_.activeID = made.id;
        archive_.conversations.push_back(std::move(made));
    } else {
        archive_.activeID = candidates.front()->id;
    }
    // The hook runs here after the active id has moved, whereas open() and beginNewConversation()
    // run it before they change the archive.
    resetAgentLoop();
    changed();
    persist();
}

std::vector<ConversationSummary> ConversationStore::history(const Uuid& businessID) const {
    std::vector<ConversationSummary> rows;
    for (const StoredConversation* conversation : newestFirst(archive_, businessID)) {
        rows.push_back(ConversationSummary{conversation->id, title(*conversation), conversation->updatedAt,
                                           conversation->messages.size(), conversation->id == archive_.activeID});
    }
    return rows;
}

void ConversationStore::open(const Uuid& conversationID) {
    resetAgentLoop();
    const bool exists = std::any_of(archive_.conversations.begin(), archive_.conversations.end(),
                                    [&](const StoredConversation& c) { return c.id == conversationID; });
    if (!exists) return;
    archive_.activeID = conversationID;
    changed();
    persist();
}

// The temporary conversation lives until the call ends, so the reference to its business id stays
// valid throughout.
void ConversationStore::startNewConversation() { beginNewConversation(conversation().businessID); }

void ConversationStore::beginNewConversation(const Uuid& businessID) {
    resetAgentLoop();
    auto made = StoredConversation::make(businessID, clock_.now());
    const Uuid madeID = made.id;
    archive_.activeID = madeID;
    archive_.conversations.push_back(std::move(made));
    // Trimming runs after the new conversation has been added, so it counts towards the limit.
    keepNewestOf(businessID, madeID);
    changed();
    persist();
}

// Sorts the business's conversations by update time and removes the surplus from the old end: with
// 52, those at index 0 and 1 leave. The one named by `keep` is passed over even if a clock set
// back makes it look oldest, and then one more than the limit stays.
void ConversationStore::keepNewestOf(const Uuid& businessID, const Uuid& keep) {
    std::vector<const StoredConversation*> oldestFirst;
    for (const auto& conversation : archive_.conversations)
        if (conversation.businessID == businessID) oldestFirst.push_back(&conversation);
    if (oldestFirst.size() <= kMaxConversationsPerBusiness) return;
    // Among equal times the one earlier in the archive goes first.
    std::stable_sort(
        oldestFirst.begin(), oldestFirst.end(),
        [](const StoredConversation* a, const StoredConversation* b) { return a->updatedAt < b->updatedAt; });
    // Ids are collected first because erasing shifts the archive's elements, after which the
    // sorted pointers would no longer lead to the same conversations.
    std::vector<Uuid> leaving;
    for (std::size_t i = 0; i < oldestFirst.size() - kMaxConversationsPerBusiness; ++i)
        if (oldestFirst[i]->id != keep) leaving.push_back(oldestFirst[i]->id);
    std::erase_if(archive_.conversations, [&](const StoredConversation& c) {
        return std::find(leaving.begin(), leaving.end(), c.id) != leaving.end();
    });
}

void ConversationStore::deleteConversation(const Uuid& conversationID) {
    // The business is read before the erase, because afterwards the active conversation may be
    // gone and its business could not be found.
    const Uuid businessID = conversation().businessID;
    std::erase_if(archive_.conversations, [&](const StoredConversation& c) { return c.id == conversationID; });
    if (archive_.activeID == conversationID) {
        const auto candidates = newestFirst(archive_, businessID);
        // When called from deleteActiveConversation(), conversationID refers to the id stored
        // inside archive_.activeID, so it must not be read after this assignment.
        archive_.activeID = candidates.empty() ? std::nullopt : std::optional(candidates.front()->id);
    }
    if (!active()) {
        // Starting a conversation already notifies and queues a save, hence the return straight
        // after.
        beginNewConversation(businessID);
        return;
    }
    changed();
    persist();
}

void ConversationStore::deleteActiveConversation() {
    if (archive_.activeID) deleteConversation(*archive_.activeID);
}

std::string ConversationStore::title(const StoredConversation& conversation) {
    if (const auto& scenario = conversation.context.scenario) {
        const auto description = scenario->arguments.find("description");
        if (description != scenario->arguments.end() && !description->second.empty()) {
            const std::string& text = description->second;
            const std::string first = text::graphemePrefix(text, 1);
            // The rest is cut by the byte length of the original first character, since its
            // upper-case form may take a different number of bytes.
            return text::uppercased(first) + text.substr(first.size());
        }
    }
    for (const auto& message : conversation.messages) {
        if (!message.isUser) continue;
        std::string head = text::graphemePrefix(message.text, kTitleLength);
        // Equal byte sizes mean the prefix is the whole message: 48 characters are shown
        // unchanged, 49 become the first 48 and the ellipsis.
        if (head.size() == message.text.size()) return message.text;
        return head + "\u2026";
    }
    return std::string(kNewConversationTitle);
}

void ConversationStore::resetAgentLoop() {
    if (resetAgentLoop_) resetAgentLoop_();
}

// ---- Saving -----------------------------------------------------------------------------------

void ConversationStore::persist() {
    if (persistQueued_) return;
    persistQueued_ = true;
    const std::uint64_t ticket = ++queuedSave_;
    // The alive check must stay first, since the other two read members of the store. The ticket
    // tells an outdated task from the current one: a change posts ticket 1, saveNow() moves the
    // counter to 2, and the next change posts ticket 3. The first task then finds 1 against 3 and
    // leaves the save to the second.
    mainQueue_.post([this, alive = std::weak_ptr<bool>(alive_), ticket] {
        if (alive.expired() || !persistQueued_ || ticket != queuedSave_) return;
        save();
    });
}

void ConversationStore::save() {
    persistQueued_ = false;
    ++queuedSave_;  // the posted task, if it has not run, now has nothing to do
    // The copy is taken on the main thread, so later changes cannot alter what is being encoded.
    // The task also shares ownership of the file object.
    auto copy = std::make_shared<const ConversationArchive>(archive_);
    saveQueue_.async([copy = std::move(copy), file = file_] {
        auto text = conversationArchiveText(*copy);
        if (!text) {
            log::error(kConversationStoreArea, "could not save the conversations: {}", text.error().description());
            return;
        }
        if (auto written = file->write(text.value()); !written)
            log::error(kConversationStoreArea, "could not save the conversations: {}", written.error());
    });
}

void ConversationStore::saveNow() {
    if (persistQueued_) save();
    // The wait is needed even when nothing is queued, because an earlier save may still be on its
    // way to disk.
    saveQueue_.waitUntilIdle();
}

void ConversationStore::changed() { observers_.notify(); }

}  // namespace vorstel
