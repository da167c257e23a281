#include "ledger/LedgerSnapshot.h"

namespace vorstel {

Result<std::string, json::CodingError> LedgerSnapshot::encode() const {
    auto document = json::encode(*this);
    if (!document) return makeFailure(document.error());
    try {
        return document->dump();
    } catch (const nlohmann::json::exception& failure) {
        // Text that is not valid UTF-8 cannot go into the document; refusing keeps the last good
        // snapshot rather than writing a mangled one.
        return makeFailure(json::CodingError{std::string(codingName), failure.what()});
    }
}

Result<LedgerSnapshot, json::CodingError> LedgerSnapshot::decode(std::string_view bytes, Date now) {
    json::CodingOptions options;
    options.now = now;
    return json::decodeText<LedgerSnapshot>(bytes, options);
}

}  // namespace vorstel
