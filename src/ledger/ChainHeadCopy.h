#pragma once
// ChainHeadCopy: a copy of the journal chain's head kept outside the books file, in the device's
// secret store, so that a books file rolled back to an older copy of itself, or cut at its end
// together with its head rows, is told apart from books that simply have not grown.
//
// Item: service "com.vorstel.local-security", account "ledger.head." followed by the first 16
// bytes, in lower-case hexadecimal, of SHA-256 of the books file's absolute path. One item per
// books file: every business opened in that file continues the one chain, and the application's
// own ways of starting a chain afresh (the reset, a replacing restore) forget the copy, so none of
// them reads as a rollback.
// Value: 72 bytes: the number of linked entries as 8 bytes big-endian, the last link's hash (32
// bytes), then the seal (32 bytes, LedgerIntegrity::deviceCopyMac under the ledger key that kept the
// chain). A copy whose seal verifies under the key now in the store tells that the key has not
// changed since it was written: the check then takes links that do not verify for tampering, never
// for a new key. Copies written before the seal are the first 40 bytes alone; they are read as
// unsealed and sealed the next time the head moves or a whole check finds the chain sound. No item
// (or a count of 0) means no copy. Once the saved records beside the journal have been sealed
// (SavedRecordsSeal.h), the generation of the last sealed save follows the seal as 8 bytes
// big-endian (80 in all), so records put back from an older save show; the head may then be 0
// (records saved before anything was linked). While the books are being replaced or reset, the 72
// or 80 bytes are followed by the byte 'R' (73 or 81 in all): the file holds either the books of
// that head or new ones, and the check takes either as sound; the next head recorded, or a whole
// check that finds the old books sound, ends it.
//
// Recording does not wait for the secret store: the newest head is handed to a writer thread of
// this object (a desktop keyring answers over the session bus), and an older head still waiting is
// dropped. For a quarter of a second after each write the writer looks for a newer head every few
// milliseconds, so a run of recordings hands heads over without waking it (a wake costs the
// recording a system call); after that it sleeps until the next head wakes it. The copy may
// therefore trail the file by the last few entries after a crash, which only
// ever reads as "the file is ahead", never as a rollback. flush() waits until the newest head is
// written. The destructor waits for that a short while only (a desktop keyring answers through the
// GUI thread, which may be the one being torn down); a write still under way then finishes on its
// own.
//
// Thread-safety: every member may be called from any thread.

#include "ledger/LedgerIntegrity.h"
#include "ledger/LocalKeyStore.h"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vorstel {

class ChainHeadCopy {
public:
    static constexpr std::string_view accountPrefix = "ledger.head.";

    // `keys` null: the process-wide key store, looked up at each use (so a store chosen later is used).
    ChainHeadCopy(std::shared_ptr<LocalKeyStore> keys, const std::filesystem::path& booksFile);
    ~ChainHeadCopy();
    ChainHeadCopy(const ChainHeadCopy&) = delete;
    ChainHeadCopy& operator=(const ChainHeadCopy&) = delete;

    static std::string accountFor(const std::filesystem::path& booksFile);
    const std::string& account() const { return account_; }

    // A copy as kept: the head and its seal (none for a copy written before seals).
    struct Copy {
        LedgerIntegrity::ChainHead head;
        std::optional<LedgerIntegrity::Hash> seal;
        bool replacing = false;          // the books of this head were being replaced when it was written
        std::uint64_t savedRecords = 0;  // the generation of the records last sealed; 0: none
        bool sealedWith(const LedgerIntegrity::Key& key) const;
        bool operator==(const Copy&) const = default;
    };

    // The copy as recorded last (written or still waiting); nothing when none is kept. Fails when
    // the secret store cannot be read or holds a value of another length.
    Result<std::optional<Copy>, LocalKeyError> loadCopy();
    // Its head alone; nothing when no entry is linked.
    Result<std::optional<LedgerIntegrity::ChainHead>, LocalKeyError> load();
    // Keeps `head` as the copy, sealed under `key` (written in the background); a head shorter than
    // the copy is ignored.
    void record(const LedgerIntegrity::ChainHead& head, const LedgerIntegrity::Key& key);
    // Keeps `generation` as the saved records last sealed in the file (written in the background);
    // an older generation than the copy's is ignored, and so is a copy being replaced or one
    // written before seals.
    void recordSavedRecords(std::uint64_t generation, const LedgerIntegrity::Key& key);
    // Forgets the copy: a new chain starts in this file.
    void forget();
    // Before the books are replaced or reset: the copy kept (if any) is marked as being replaced,
    // and written before this returns, so a process killed before the new books reach the copy
    // leaves a copy that takes either books as sound. False when it could not be written.
    bool markReplacing();
    // After the replacement: `replaced`, a new chain starts (forget()); otherwise the copy is
    // kept as it was before markReplacing.
    void endReplacing(bool replaced);
    // Waits until what was recorded last is in the secret store (or failed to get there).
    void flush();

    static std::vector<std::uint8_t> encode(const Copy& copy);
    // Any of the forms above; nothing for any other.
    static std::optional<Copy> decode(const std::vector<std::uint8_t>& bytes);

private:
    std::shared_ptr<LocalKeyStore> keys() const;
    // Shared with the writer thread, which may outlive this object by one write.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        // What the store should hold: set by record/forget, taken by the writer.
        std::optional<std::optional<Copy>> waiting;
        // What the writer took and is writing now: the store may hold it at any moment.
        std::optional<std::optional<Copy>> beingWritten;
        bool writing = false;
        bool asleep = false;  // the writer waits to be woken (it looks out for heads a while first)
        bool stopping = false;
        bool started = false;
        // The last value known to be in the store (read or written), to answer load() without a read.
        std::optional<std::optional<Copy>> known;
    };
    static void run(std::shared_ptr<State> state, std::shared_ptr<LocalKeyStore> keys, std::string account);
    void startWriter(std::unique_lock<std::mutex>& lock);

    std::optional<Copy> replacedCopy_;  // under state_->mutex: the copy markReplacing marked
    const std::shared_ptr<LocalKeyStore> keys_;
    const std::string account_;
    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace vorstel
