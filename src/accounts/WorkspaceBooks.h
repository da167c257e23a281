#pragma once
// What the account service needs from the rest of the application when it starts, switches or ends
// a workspace. The accounting store and the cloud and assistant services implement these; tests use
// fakes. Both belong to the main thread.

#include "model/Business.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// The open books.
class WorkspaceBooks {
public:
    virtual ~WorkspaceBooks() = default;

    // Writes a safety backup of the open books, tagged with `reason`, off the main thread. `done`
    // is told on the main thread: true when the backup was written (of the books as they stand
    // when it is told), and when there are no books to back up; false when writing failed. It may
    // come before the call returns.
    virtual void writeSafetyBackup(std::string_view reason, std::function<void(bool written)> done) = 0;

    // Empties the open books and the books file, leaving the placeholder business open. `done` is
    // told on the main thread whether that happened (false: the books stay as they were); it may
    // come after the call returns.
    virtual void resetAllData(std::function<void(bool emptied)> done) = 0;

    // Makes `business` the open business and loads its books, so that nothing saved afterwards
    // lands under the wrong business. A change still waiting to be written is written first, and
    // the books are then read off the main thread, after the call has returned; meanwhile they
    // refuse changes. `done` is told on the main thread: nothing once the books are open under
    // `business`, else why not (the books open before then stay open, under their business).
    virtual void openBusiness(const Business& business,
                              std::function<void(std::optional<std::string> failure)> done) = 0;
};

// The other services whose state belongs to a workspace.
class WorkspaceServices {
public:
    virtual ~WorkspaceServices() = default;

    // Makes sure the cloud sync key exists (created and stored when missing). Failures are the sync
    // service's to log; a workspace is made either way.
    virtual void enrollSyncKey() = 0;
    // Forgets when the books were last pushed to the cloud.
    virtual void clearLastSyncedAt() = 0;
    // Empties the assistant's learning memory and merchant memory, and forgets the business type.
    virtual void resetLearningMemory() = 0;
};

}  // namespace vorstel
