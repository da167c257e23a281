#pragma once
// ProcessorTime: the processor time the kernel counts for this process (every thread) or for the
// calling thread, for benchmarks and tests that report how busy a quiet program is.
//
// Thread-safety: plain reads of the process's own figures.

namespace vorstel::bench::ProcessorTime {

// Seconds of processor time used by every thread of the process so far.
double processSeconds();
// Seconds of processor time used by the calling thread so far.
double threadSeconds();

}  // namespace vorstel::bench::ProcessorTime
