// Fuzz target for the reader of "conversations.json". It must not crash on any bytes, and whatever
// it keeps, whole or in part, must write and read back whole to the same archive (so a file the
// store starts from can always be saved again).

#include "FuzzTarget.h"
#include "memory/ConversationArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

VORSTEL_FUZZ_TARGET(ConversationsReaderFuzz) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reading = vorstel::readConversationArchive(text);
    if (reading.whole != reading.problem.empty()) std::abort();
    if (reading.archive.conversations.size() > reading.found) std::abort();

    auto written = vorstel::conversationArchiveText(reading.archive);
    if (!written) std::abort();
    const auto again = vorstel::readConversationArchive(written.value());
    if (!again.whole || !(again.archive == reading.archive)) std::abort();
    return 0;
}
