/*
 * Checks two decisions about memory that work purely on text: tunablesToSet builds a new glibc
 * tunables string, or gives nothing when the present one should stand, and reportsFreeMemory reads
 * one flag from a balloon's feature string. Both get their input as arguments, so the tables can
 * act out kernels, library versions and hosts that the test machine doesn't have.
 */
#include "platform/HugePageHeap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorstel {
namespace {

// In current, nullopt means the variable is unset, which differs from an empty value. In expected,
// nullopt means that nothing is to be set.
struct TunablesCase {
    const char* name;
    std::optional<std::string> current;
    std::string kernelMode;
    std::string libraryVersion;
    bool freeMemoryGoesToHost;
    std::optional<std::string> expected;
};

TEST(HugePageHeapTest, TheSettingIsAddedOnlyWhereTheHeapMustAskForHugePages) {
    // The kernel puts brackets around the active mode, so finding the word alone proves nothing:
    // all three words are present each time.
    const std::string madvise = "always [madvise] never\n";
    // The pad is 64 MiB and the threshold 4 MiB. Existing settings stay in front and only missing
    // ones are appended, so top_pad=0 gains just the other two. An existing hugetlb, whether 1 or
    // 0, stops the whole change.
    const std::string both = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864:glibc.malloc.mmap_threshold=4194304";
    // Versions are compared as numbers, major first: 2.35 is the lowest accepted, and 3.1 passes
    // although its minor number is below 35.
    const TunablesCase cases[] = {
        {"unset, pages on request", std::nullopt, madvise, "2.36", false, both},
        {"other settings kept", "glibc.malloc.arena_max=2", madvise, "2.36", false, "glibc.malloc.arena_max=2:" + both},
        {"empty value", "", madvise, "2.36", false, both},
        {"already asked for", "glibc.malloc.hugetlb=1", madvise, "2.36", false, std::nullopt},
        {"turned off by the person", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", madvise, "2.36", false,
         std::nullopt},
        {"a longer name is another setting", "glibc.malloc.hugetlbx=1", madvise, "2.36", false,
         "glibc.malloc.hugetlbx=1:" + both},
        {"the person's own pad kept", "glibc.malloc.top_pad=0", madvise, "2.36", false,
         "glibc.malloc.top_pad=0:glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=4194304"},
        {"the person's own threshold kept", "glibc.malloc.mmap_threshold=131072", madvise, "2.36", false,
         "glibc.malloc.mmap_threshold=131072:glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864"},
        {"a longer pad name is another setting", "glibc.malloc.top_padx=1", madvise, "2.36", false,
         "glibc.malloc.top_padx=1:" + both},
        {"kernel gives them to everything", std::nullopt, "[always] madvise never\n", "2.36", false, std::nullopt},
        {"kernel gives none", std::nullopt, "always madvise [never]\n", "2.36", false, std::nullopt},
        {"no kernel support to read", std::nullopt, "", "2.36", false, std::nullopt},
        {"first library that reads it", std::nullopt, madvise, "2.35", false, both},
        {"library too old", std::nullopt, madvise, "2.34", false, std::nullopt},
        {"a later major version", std::nullopt, madvise, "3.1", false, both},
        {"an unreadable version", std::nullopt, madvise, "unknown", false, std::nullopt},
        {"free memory goes back to the host", std::nullopt, madvise, "2.36", true, std::nullopt},
        {"free memory goes back, other settings kept as they are", "glibc.malloc.arena_max=2", madvise, "2.36", true,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The view points into the string held by the table, which outlives the call.
        const auto current = c.current ? std::optional<std::string_view>(*c.current) : std::nullopt;
        EXPECT_EQ(HugePageHeap::tunablesToSet(current, c.kernelMode, c.libraryVersion, c.freeMemoryGoesToHost),
                  c.expected)
            << c.name;
    }
}

TEST(HugePageHeapTest, ABalloonReportsFreeMemoryByItsFeatureBit) {
    // Each character is one bit, lowest first, and the deciding one is the sixth, at index 5. A
    // string of five characters ends just before it and counts as not reporting.
    const struct {
        const char* features;
        bool reports;
    } cases[] = {
        {"0110010100000000000000000000000010000000\n", true},  // as a virtual machine's balloon showed it
        {"0110000000000000000000000000000010000000\n", false},
        {"0000010000000000\n", true},
        {"1111101111111111\n", false},  // every other bit, not reporting
        {"00000", false},               // too short to hold the bit
        {"", false},                    // no such file
    };
    for (const auto& c : cases) EXPECT_EQ(HugePageHeap::reportsFreeMemory(c.features), c.reports) << c.features;
}

}  // namespace
}  // namespace vorstel
