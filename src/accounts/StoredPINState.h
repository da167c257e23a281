#pragma once
// StoredPINState: the app lock's PIN state as its secret-store item holds it (AppLockService.h
// describes the item), read and written as one compact JSON object:
//   "verifier"     standard Base64 of the 48-byte verifier (required)
//   "failures"     wrong PINs in a row since the PIN was set or last typed right (required, 0 or more)
//   "lockedUntil"  end of the wait, seconds since 2001-01-01 00:00:00 UTC; absent when none
//   "iterations"   the PBKDF2 iterations the verifier was made with; absent in states written before
//                  the count was kept, whose verifiers are of PINVerifier::kLegacyIterations
// Other keys are ignored. A state that lacks a required key, holds a value of the wrong type, a
// verifier that is not Base64 of 48 bytes, or a count out of range does not read.
//
// Thread-safety: a value type; no shared state.

#include "kit/Date.h"
#include "kit/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorstel {

struct StoredPINState {
    std::vector<std::uint8_t> verifier;
    long long failures = 0;
    std::optional<Date> lockedUntil;
    std::uint32_t iterations = 0;

    // Why a stored item does not read, as the log says it.
    using Unreadable = std::string;
    static Result<StoredPINState, Unreadable> read(std::span<const std::uint8_t> bytes);
    // The item's bytes; read() gives back an equal state.
    std::string text() const;

    bool operator==(const StoredPINState&) const = default;
};

}  // namespace vorstel
