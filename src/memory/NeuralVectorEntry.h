#pragma once
// NeuralVectorEntry: one merchant the merchant memory has learnt, and the stored form of the
// whole memory.
//
// Stored form (the settings data value "vorstel_neural_vector_memory_v1", UTF-8 bytes of compact
// JSON): one object whose member names are the merchant keys; each member's value is an entry:
//   "id"               UUID text, upper case (a new one each time the merchant is learnt)
//   "key"              the merchant key
//   "merchantName"     the merchant as last typed, each word capitalised
//   "category"         the category, unchanged
//   "isTaxDeductible"  true or false
//   "repeatFrequency"  a repeat frequency's raw value ("Monthly"); left out when none
//   "usageCount"       integer: how many times the merchant was learnt
//   "lastUsed"         number: seconds since 2001-01-01 00:00:00 UTC of the last learning
//   "vector"           array of numbers: the embedding of the key
// Every member but "repeatFrequency" is required and read strictly, so one incomplete entry, or
// one value of the wrong type, makes the whole stored value unreadable.
//
// Thread-safety: plain values and functions.

#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/RepeatFrequency.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct NeuralVectorEntry {
    static constexpr std::string_view codingName = "NeuralVectorEntry";

    Uuid id;
    std::string key;
    std::string merchantName;
    std::string category;
    bool isTaxDeductible = false;
    std::optional<RepeatFrequency> repeatFrequency;
    std::int64_t usageCount = 0;
    Date lastUsed;
    std::vector<double> vector;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("key", key);
        f.required("merchantName", merchantName);
        f.required("category", category);
        f.required("isTaxDeductible", isTaxDeductible);
        f.optional("repeatFrequency", repeatFrequency);
        f.required("usageCount", usageCount);
        f.required("lastUsed", lastUsed);
        f.required("vector", vector);
    }

    bool operator==(const NeuralVectorEntry&) const = default;
};

// The entries by merchant key; entries are shared, never changed once made.
using NeuralVectorEntries = std::map<std::string, std::shared_ptr<const NeuralVectorEntry>>;

// The stored form's bytes, read strictly (see above).
Result<NeuralVectorEntries, json::CodingError> decodeNeuralVectorMemory(std::string_view bytes);
// The stored form of `entries`; fails only for a number JSON cannot carry (a vector element that
// is not finite).
Result<std::string, json::CodingError> encodeNeuralVectorMemory(const NeuralVectorEntries& entries);

}  // namespace vorstel
