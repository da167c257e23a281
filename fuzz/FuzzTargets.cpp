// The fuzzing engine's two entries for the one program of every target: which target runs is
// chosen once, from the program's name (fuzz_<Name>, a link to it) or VORSTEL_FUZZ_TARGET.
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace vorstel::fuzzing {
namespace {

// A local static is built on first use, so addTarget can run from another file's static
// initialiser whatever the order between files. std::less<> lets find take a string_view without
// making a string.
std::map<std::string, TargetEntry, std::less<>>& targets() {
    static std::map<std::string, TargetEntry, std::less<>> all;
    return all;
}

TargetEntry chosen = nullptr;

// "/build/fuzz_EntryParserFuzz" gives "EntryParserFuzz"; a name without a slash or prefix comes
// back unchanged. The result points into the argument's own characters.
std::string_view nameFromProgram(std::string_view program) {
    if (const auto slash = program.rfind('/'); slash != std::string_view::npos) program.remove_prefix(slash + 1);
    if (program.starts_with("fuzz_")) program.remove_prefix(5);
    return program;
}

}  // namespace

bool addTarget(std::string_view name, TargetEntry entry) {
    // emplace keeps the first entry when a name is added twice.
    targets().emplace(std::string(name), entry);
    return true;
}

}  // namespace vorstel::fuzzing

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace vorstel::fuzzing;
    const char* named = std::getenv("VORSTEL_FUZZ_TARGET");
    // The environment wins over the program's name, and an empty variable counts as unset.
    const std::string_view name =
        named && *named ? std::string_view(named) : (*argc > 0 ? nameFromProgram((*argv)[0]) : std::string_view());
    if (const auto found = targets().find(name); found != targets().end()) {
        chosen = found->second;
        return 0;
    }
    std::fprintf(stderr,
                 "No fuzz target is called \"%.*s\". Run the program as fuzz_<Name> or set "
                 "VORSTEL_FUZZ_TARGET=<Name>, one of:\n",
                 int(name.size()), name.data());
    for (const auto& [known, entry] : targets()) std::fprintf(stderr, "  %s\n", known.c_str());
    // Stops before any input runs, so a mistyped name cannot pass as a successful run.
    std::exit(2);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vorstel::fuzzing::chosen ? vorstel::fuzzing::chosen(data, size) : 0;
}
