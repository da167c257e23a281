/*
 * Fills both readers with lambdas that ask the system afresh at each call, so nothing is cached
 * here.
 */
#include "llm/MachineFacts.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vorstel {

MachineFacts MachineFacts::ofThisProcess() {
    MachineFacts facts;
    facts.physicalMemory = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGE_SIZE);
        // sysconf gives -1 on failure, which would turn into a huge unsigned size, so 0 is
        // reported instead.
        if (pages <= 0 || pageSize <= 0) return std::uint64_t{0};
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    };
    facts.environment = [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise.
        const std::string variable(name);
        if (const char* value = std::getenv(variable.c_str())) return std::string(value);
        return std::nullopt;
    };
    return facts;
}

}  // namespace vorstel
