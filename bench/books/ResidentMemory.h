#pragma once
// ResidentMemory: the process's resident memory as the kernel counts it (/proc/self/status), for
// benchmarks that report how much a step needs beyond what the process already holds.
//
// Thread-safety: plain reads of the process's own figures; resetPeak affects the whole process.

namespace vorstel::bench::ResidentMemory {

// The resident size now (VmRSS), in MiB.
double currentMiB();
// The highest resident size since the process started or since the last resetPeak (VmHWM), in MiB.
double peakMiB();
// Starts the peak again from the present resident size.
void resetPeak();

}  // namespace vorstel::bench::ResidentMemory
