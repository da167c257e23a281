#include "books/ResidentMemory.h"

#include <fstream>
#include <string>
#include <string_view>

namespace vorstel::bench::ResidentMemory {
namespace {

// A field of /proc/self/status ("VmRSS", "VmHWM"), given there in KiB, in MiB.
double statusMiB(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::stod(line.substr(field.size() + 1)) / 1024;
    }
    return 0;
}

}  // namespace

double currentMiB() { return statusMiB("VmRSS"); }

double peakMiB() { return statusMiB("VmHWM"); }

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace vorstel::bench::ResidentMemory
