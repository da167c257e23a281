#pragma once
// PINVerifier: every rule about the app lock's six-digit PIN, without state.
//
//   validate   whether a proposed PIN may be chosen (six ASCII digits, no weak pattern)
//   makeVerifier, check
//              the stored verifier and the test of a typed PIN against it
//   delay      the wait after a number of wrong PINs in a row
//
// The verifier is 48 bytes with no header or version:
//   bytes  0..15  salt, fresh from the system's secure random source for every verifier
//   bytes 16..47  PBKDF2-HMAC-SHA256 of the PIN's UTF-8 bytes (as typed, nothing trimmed) with that
//                 salt, 32 bytes, at the iteration count kept beside it (StoredPINState): 600,000
//                 for every new verifier, 310,000 for those made before the count was kept
// The PIN only answers whether a typed PIN is the chosen one: nothing is encrypted with it, and
// the PIN itself is never stored.
//
// Thread-safety: no shared state; any thread. Each derivation is slow on purpose (about half a
// second), and runs on the calling thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorstel::PINVerifier {

inline constexpr std::size_t kSaltLength = 16;
inline constexpr std::size_t kDerivedLength = 32;
inline constexpr std::size_t kVerifierLength = kSaltLength + kDerivedLength;
inline constexpr std::uint32_t kIterations = 600'000;
// The count of the verifiers made before the count was stored beside them.
inline constexpr std::uint32_t kLegacyIterations = 310'000;
// A stored count beyond this is damage: checking against it would hold the lock for minutes.
inline constexpr std::uint32_t kMostIterations = 10'000'000;

// Why a proposed PIN is refused.
enum class Weak {
    notSixDigits,  // not exactly six characters, or one of them is not an ASCII digit
    trivial,       // a weak pattern or a common choice
};

// Nothing when the PIN may be chosen.
std::optional<Weak> validate(std::string_view pin);

// A new verifier for an accepted PIN, at kIterations; nothing only when the random source fails.
std::optional<std::vector<std::uint8_t>> makeVerifier(std::string_view pin);

// True when `pin` is the PIN the verifier was made from with `iterations`. Any text is accepted;
// a verifier that is not 48 bytes long, or a count of 0 or above kMostIterations, matches nothing
// and costs no derivation.
bool check(std::string_view pin, std::span<const std::uint8_t> against, std::uint32_t iterations = kIterations);

// Seconds to wait after `failures` wrong PINs in a row: none up to four, then 30 doubling with
// each further failure, at most an hour.
double delay(long long failures);

}  // namespace vorstel::PINVerifier
