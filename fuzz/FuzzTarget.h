// One program holds every fuzz target (they compile in batches, where a program each read the same
// headers fifty times). A target's file names its entry with VORSTEL_FUZZ_TARGET(Name), Name being
// the file's own name; the program runs the target its name asks for: each target has a link to
// the program called fuzz_<Name>, and VORSTEL_FUZZ_TARGET=<Name> in the environment chooses too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorstel::fuzzing {

using TargetEntry = int (*)(const std::uint8_t* data, std::size_t size);

// Called by the macro below while the program starts; gives true so it can initialise a constant.
bool addTarget(std::string_view name, TargetEntry entry);

}  // namespace vorstel::fuzzing

#define VORSTEL_FUZZ_TARGET(name)                                                                     \
    static int name##Entry(const std::uint8_t* data, std::size_t size);                               \
    [[maybe_unused]] static const bool name##Added = vorstel::fuzzing::addTarget(#name, name##Entry); \
    static int name##Entry(const std::uint8_t* data, std::size_t size)
