#pragma once
// What a safety backup of the open books told when it answered during the call: nothing while it
// is still being written.

#include "accounts/WorkspaceBooks.h"

#include <optional>
#include <string_view>

namespace vorstel::testing {

inline std::optional<bool> safetyBackupAnswer(WorkspaceBooks& books, std::string_view reason) {
    std::optional<bool> written;
    books.writeSafetyBackup(reason, [&written](bool answer) { written = answer; });
    return written;
}

}  // namespace vorstel::testing
