#pragma once
// FreeHeap: hands the heap's free pages back to the kernel.
//
// Opening large books decodes them on several threads, each allocating from a heap of its own;
// what those threads freed (the read buffers, the decoded pieces once moved into the lists) stays
// resident in their heaps, where later work on the main thread cannot reuse it. Giving it back
// once the opening's large allocations are done keeps the process's resident memory to what the
// books hold.

namespace vorstel::FreeHeap {

// Returns the free pages of every heap to the kernel (a few milliseconds on books of a million
// transactions); does nothing where the C library has no such call.
void giveBack();

}  // namespace vorstel::FreeHeap
