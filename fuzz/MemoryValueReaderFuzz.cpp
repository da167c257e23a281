// Fuzz target for the readers of the assistant's stored memory values: the merchant memory's
// entries and the learning memory's dictionaries (text, frequency, flag, count and amount values).
// None may crash, and whatever a reader accepts must write back and read back to the same value.

#include "FuzzTarget.h"
#include "language/LearningMemoryCoding.h"
#include "memory/NeuralVectorEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class Value>
void roundTripDictionary(std::string_view text) {
    auto dictionary = vorstel::decodeLearningDictionary<Value>(text);
    if (!dictionary) return;
    // A number too large for a double reads as infinity and cannot be written again; that is a
    // refusal, not a fault.
    auto written = vorstel::encodeLearningDictionary(*dictionary);
    if (!written) return;
    auto again = vorstel::decodeLearningDictionary<Value>(*written);
    if (!again || !(*again == *dictionary)) std::abort();
}

}  // namespace

VORSTEL_FUZZ_TARGET(MemoryValueReaderFuzz) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto entries = vorstel::decodeNeuralVectorMemory(text);
    if (entries) {
        auto written = vorstel::encodeNeuralVectorMemory(*entries);
        if (written) {
            auto again = vorstel::decodeNeuralVectorMemory(*written);
            if (!again || again->size() != entries->size()) std::abort();
            for (const auto& [key, entry] : *entries) {
                auto found = again->find(key);
                if (found == again->end() || !(*found->second == *entry)) std::abort();
            }
        }
    }

    roundTripDictionary<std::string>(text);
    roundTripDictionary<vorstel::RepeatFrequency>(text);
    roundTripDictionary<bool>(text);
    roundTripDictionary<std::int64_t>(text);
    roundTripDictionary<double>(text);
    return 0;
}
