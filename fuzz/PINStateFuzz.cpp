// Fuzz target for the app lock's PIN state, the item of the secret store it keeps its verifier,
// failure count and wait in: whatever the item holds must never crash the reader. A state that reads
// writes out and reads back equal; one that does not read names why.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "accounts/PINVerifier.h"
#include "accounts/StoredPINState.h"

VORSTEL_FUZZ_TARGET(PINStateFuzz) {
    vorstel::fuzzing::silenceLog();
    const auto state = vorstel::StoredPINState::read({data, size});
    if (!state) {
        VORSTEL_FUZZ_CHECK(!state.error().empty());
        return 0;
    }
    VORSTEL_FUZZ_CHECK(state->verifier.size() == vorstel::PINVerifier::kVerifierLength);
    VORSTEL_FUZZ_CHECK(state->failures >= 0);
    VORSTEL_FUZZ_CHECK(state->iterations >= 1 && state->iterations <= vorstel::PINVerifier::kMostIterations);
    const std::string text = state->text();
    const auto again = vorstel::StoredPINState::read({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    VORSTEL_FUZZ_CHECK(again.ok() && again.value() == state.value());
    return 0;
}
