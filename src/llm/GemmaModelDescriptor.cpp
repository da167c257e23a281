/*
 * Picks the Qwen file, with the environment variable ahead of memory; a value such as "9b" changes
 * nothing.
 */
#include "llm/GemmaModelDescriptor.h"

namespace vorstel {

GemmaModelDescriptor GemmaModelDescriptor::qwenForThisMachine(const MachineFacts& machine) {
    if (machine.environment("VORSTEL_QWEN_MODEL") == std::optional<std::string>("4b")) return qwen35_4B;
    if (machine.physicalMemory() >= kMemoryForTheLargerQwen) return qwen35_9B;
    return qwen35_4B;
}

}  // namespace vorstel
