// Fuzz target for the state-snapshot reader: the bytes of the app_state row come from a file on
// disk and must never crash the loader. Whatever reads must also write, and read back equal, or
// the next save would lose or fail on it.
#include "ledger/LedgerSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vorstel::LedgerSnapshot;
    const vorstel::Date now = vorstel::Date::fromReferenceSeconds(800000000.0);
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto decoded = LedgerSnapshot::decode(bytes, now);
    if (!decoded) return 0;
    auto encoded = decoded->encode();
    if (!encoded) {
        std::fprintf(stderr, "a snapshot that reads cannot be written: %s\n", encoded.error().description().c_str());
        std::abort();
    }
    auto again = LedgerSnapshot::decode(encoded.value(), now);
    if (!again || !(again.value() == decoded.value())) {
        std::fprintf(stderr, "a written snapshot does not read back equal\n");
        std::abort();
    }
    return 0;
}
