#pragma once
// Keeping a stored value that cannot be read (a memory, a queue, a list of records), rather than
// letting the next save replace it.
//
// The value, whatever its kind, moves to "<key>.unreadable.<whole seconds since 2001>" ("-2",
// "-3", … appended when that key is already taken), and one line is logged. The key is then free
// for the next save.
//
// Thread-safety: on the thread that owns the value's reader (the main thread, for every caller).

#include "kit/Date.h"
#include "platform/Settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// The key the value now lives under, or nothing when it could not be moved (then it stays where
// it was, which is logged too).
std::optional<std::string> setAsideUnreadable(Settings& settings, std::string_view key, Date now, std::string_view area,
                                              std::string_view reason);

}  // namespace vorstel
