#include "platform/HugePageHeap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorstel {
namespace {

struct TunablesCase {
    const char* name;
    std::optional<std::string> current;
    std::string kernelMode;
    std::string libraryVersion;
    std::optional<std::string> expected;
};

TEST(HugePageHeapTest, TheSettingIsAddedOnlyWhereTheHeapMustAskForHugePages) {
    const std::string madvise = "always [madvise] never\n";
    const std::string both = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864:glibc.malloc.mmap_threshold=4194304";
    const TunablesCase cases[] = {
        {"unset, pages on request", std::nullopt, madvise, "2.36", both},
        {"other settings kept", "glibc.malloc.arena_max=2", madvise, "2.36", "glibc.malloc.arena_max=2:" + both},
        {"empty value", "", madvise, "2.36", both},
        {"already asked for", "glibc.malloc.hugetlb=1", madvise, "2.36", std::nullopt},
        {"turned off by the person", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", madvise, "2.36", std::nullopt},
        {"a longer name is another setting", "glibc.malloc.hugetlbx=1", madvise, "2.36",
         "glibc.malloc.hugetlbx=1:" + both},
        {"the person's own pad kept", "glibc.malloc.top_pad=0", madvise, "2.36",
         "glibc.malloc.top_pad=0:glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=4194304"},
        {"the person's own threshold kept", "glibc.malloc.mmap_threshold=131072", madvise, "2.36",
         "glibc.malloc.mmap_threshold=131072:glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864"},
        {"a longer pad name is another setting", "glibc.malloc.top_padx=1", madvise, "2.36",
         "glibc.malloc.top_padx=1:" + both},
        {"kernel gives them to everything", std::nullopt, "[always] madvise never\n", "2.36", std::nullopt},
        {"kernel gives none", std::nullopt, "always madvise [never]\n", "2.36", std::nullopt},
        {"no kernel support to read", std::nullopt, "", "2.36", std::nullopt},
        {"first library that reads it", std::nullopt, madvise, "2.35", both},
        {"library too old", std::nullopt, madvise, "2.34", std::nullopt},
        {"a later major version", std::nullopt, madvise, "3.1", both},
        {"an unreadable version", std::nullopt, madvise, "unknown", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto current = c.current ? std::optional<std::string_view>(*c.current) : std::nullopt;
        EXPECT_EQ(HugePageHeap::tunablesToSet(current, c.kernelMode, c.libraryVersion), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vorstel
