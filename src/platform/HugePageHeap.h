#pragma once
// HugePageHeap: lets the C library's allocator ask the kernel for 2 MB pages.
//
// Opening large books allocates a few hundred megabytes in small pieces, and with 4 KB pages about
// a third of that time is the kernel answering page faults. Where the kernel gives huge pages only
// to memory that asks for them (transparent huge pages set to "madvise", the usual default), the
// allocator asks when the GLIBC_TUNABLES variable says glibc.malloc.hugetlb=1, which it reads once,
// when the program starts. So the program sets the variable and starts itself again, first thing
// in main, before any thread or library has started: the same process id and arguments, and child
// processes inherit the setting.
//
// With it go glibc.malloc.top_pad=67108864 and glibc.malloc.mmap_threshold=4194304, each unless the
// variable names it already: every thread's heap is then made writable, and given huge pages, whole
// when it is made, where it would otherwise grow a page or so at a time, each step holding up every
// other thread's page faults (HugePageHeap.cpp says why the second goes with the first).
//
// A tunables variable that already names glibc.malloc.hugetlb is left as it is, so running with
// GLIBC_TUNABLES=glibc.malloc.hugetlb=0 turns this off.
//
// Not in a virtual machine whose balloon device reports free memory to its host: the host takes
// back free blocks of 2 MB and more, which are just what a huge page is made from, and backs them
// again, a page at a time, while the kernel clears each one. There, the first opening after the
// machine sat idle spent most of its extra time clearing pages: 100,000 transactions opened in
// 0.47-0.56 s with huge pages against 0.23-0.34 s without, and with them only 0.04 s faster when
// opened again at once.

#include <optional>
#include <string>
#include <string_view>

namespace vorstel::HugePageHeap {

// What GLIBC_TUNABLES should become so the heap asks for huge pages, given its current value (none
// when unset), the kernel's transparent huge page mode as /sys/kernel/mm/transparent_hugepage/enabled
// words it ("always [madvise] never"), the C library's version ("2.36") and whether the machine's
// free memory goes back to its host; nothing when it should stay as it is (already set, the kernel
// gives huge pages to everything or to nothing, a library too old to read the setting, or free
// memory that goes back to the host).
std::optional<std::string> tunablesToSet(std::optional<std::string_view> current, std::string_view kernelMode,
                                         std::string_view libraryVersion, bool freeMemoryGoesToHost);

// Whether a virtio balloon device with these features (its sysfs "features" file: one '0' or '1'
// per feature bit, from bit 0) reports free memory to the host.
bool reportsFreeMemory(std::string_view balloonFeatures);

// Whether any balloon device of this machine reports free memory to the host.
bool freeMemoryGoesToHost();

// Starts this program again with the setting when `tunablesToSet` asks for it. Returns when there is
// nothing to do, or when starting again failed (the program then runs on as it is, environment
// unchanged). Call it first in main: `argv` is handed on unchanged.
void restartIfUseful(char** argv);

}  // namespace vorstel::HugePageHeap
