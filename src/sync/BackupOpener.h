#pragma once
// BackupOpener: opens backup containers on a worker thread of its own, so the long derivations of
// a recovery key (up to two of at most 5,000,000 rounds each) never run on the main thread, and
// lets the caller stop an opening it no longer wants (the person closed the sheet, typed another
// key): the derivation then ends within about a millisecond and its outcome is dropped.
//
// Openings run one at a time in the order asked for, on the worker "com.vorstel.backup-open".
//
// Thread-safety: open() and the stop sources it returns are used on the main thread; completions
// run there. Destroying the opener stops every opening still waiting or running, waits for the
// worker, and drops their completions.

#include "kit/Result.h"
#include "platform/Crypto.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "sync/EncryptedBackup.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace vorstel {

class BackupOpener {
public:
    using Outcome = Result<EncryptedBackup::Contents, EncryptedBackup::Failure>;
    using Completion = std::function<void(Outcome)>;

    static constexpr std::string_view queueLabel = "com.vorstel.backup-open";

    explicit BackupOpener(MainQueue& main);
    ~BackupOpener();
    BackupOpener(const BackupOpener&) = delete;
    BackupOpener& operator=(const BackupOpener&) = delete;

    // Opens `file` as EncryptedBackup::open does, on the worker. `done` runs on the main queue
    // with the outcome, unless the returned source is asked to stop before it runs; then it
    // never runs. The recovery key's text is wiped from memory once the opening is over.
    std::stop_source open(std::string file, std::optional<crypto::SymmetricKey> deviceKey,
                          std::optional<std::string> recoveryKey, Completion done);

private:
    MainQueue& main_;
    std::stop_source closing_;
    SerialQueue worker_;  // last: its tasks use the members above until it has joined
};

}  // namespace vorstel
