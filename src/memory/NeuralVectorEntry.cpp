/*
 * Converts the whole merchant memory between its map and JSON bytes; one failing entry fails the
 * whole call in either direction.
 */
#include "memory/NeuralVectorEntry.h"

namespace vorstel {

Result<NeuralVectorEntries, json::CodingError> decodeNeuralVectorMemory(std::string_view bytes) {
    auto decoded = json::decodeText<std::map<std::string, NeuralVectorEntry>>(bytes);
    if (!decoded) return makeFailure(decoded.error());
    NeuralVectorEntries entries;
    for (auto& [key, entry] : *decoded) {
        // The decoded map is already in key order, so the hint at the end spares a search for each
        // entry.
        entries.emplace_hint(entries.end(), key, std::make_shared<const NeuralVectorEntry>(std::move(entry)));
    }
    return entries;
}

Result<std::string, json::CodingError> encodeNeuralVectorMemory(const NeuralVectorEntries& entries) {
    json::FieldEncoder::Members members;
    members.reserve(entries.size());
    for (const auto& [key, entry] : entries) {
        auto encoded = json::encode(*entry);
        if (!encoded) {
            auto error = encoded.error();
            // The prefix names the entry at fault: a path "vector" under the key "uber" becomes
            // "uber.vector".
            error.path = key + "." + error.path;
            return makeFailure(std::move(error));
        }
        members.emplace_back(key, std::move(*encoded));
    }
    return json::objectFromMembers(std::move(members)).dump();
}

}  // namespace vorstel
