/*
 * Turns the stored JSON text into a PIN state and back. read() checks one field after another and
 * stops at the first that does not fit, giving the reason, so a caller gets a whole state or none.
 * count() is the range test shared by the failure count and the iteration count.
 */
#include "accounts/StoredPINState.h"

#include "accounts/PINVerifier.h"
#include "kit/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorstel {

namespace {

// More wrong PINs than anyone types in a lifetime: a larger count is damage, not history.
constexpr long long kMostFailures = std::numeric_limits<std::int32_t>::max();

// A whole number from 0 to `most`.
std::optional<long long> count(const nlohmann::json& value, long long most) {
    if (!value.is_number_integer()) return std::nullopt;
    // The parser keeps a whole number without a minus sign as unsigned, so one past the signed
    // range is compared here before a cast could turn it negative.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(most)) return std::nullopt;
        return static_cast<long long>(n);
    }
    const auto n = value.get<std::int64_t>();
    if (n < 0 || n > most) return std::nullopt;
    return n;
}

}  // namespace

Result<StoredPINState, StoredPINState::Unreadable> StoredPINState::read(std::span<const std::uint8_t> bytes) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next test.
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_object()) return makeFailure(Unreadable("not a JSON object"));
    const auto verifier = json.find("verifier");
    const auto failures = json.find("failures");
    if (verifier == json.end() || failures == json.end()) return makeFailure(Unreadable("a required key is missing"));
    if (!verifier->is_string()) return makeFailure(Unreadable("the verifier is not text"));
    StoredPINState state;
    auto decoded = json::base64Decode(verifier->get_ref<const std::string&>());
    if (!decoded || decoded->size() != PINVerifier::kVerifierLength)
        return makeFailure(Unreadable("the verifier is not Base64 of 48 bytes"));
    state.verifier = std::move(*decoded);
    // Tested apart from the range, so the reason tells a wrong type from a number that is negative
    // or too large.
    if (!failures->is_number_integer()) return makeFailure(Unreadable("the failure count is not a whole number"));
    const auto failureCount = count(*failures, kMostFailures);
    if (!failureCount) return makeFailure(Unreadable("the failure count is out of range"));
    state.failures = *failureCount;
    if (const auto until = json.find("lockedUntil"); until != json.end()) {
        if (!until->is_number() || !std::isfinite(until->get<double>()))
            return makeFailure(Unreadable("lockedUntil is not a number"));
        state.lockedUntil = Date::fromReferenceSeconds(until->get<double>());
    }
    state.iterations = PINVerifier::kLegacyIterations;
    if (const auto iterations = json.find("iterations"); iterations != json.end()) {
        const auto n = count(*iterations, PINVerifier::kMostIterations);
        // count() lets 0 through, but PINVerifier::check matches no PIN at 0 iterations, so it is
        // refused here.
        if (!n || *n < 1) return makeFailure(Unreadable("the iteration count is out of range"));
        state.iterations = static_cast<std::uint32_t>(*n);
    }
    return state;
}

std::string StoredPINState::text() const {
    nlohmann::json json = {{"verifier", json::base64Encode(verifier)},
                           {"failures", failures},
                           {"iterations", iterations}};
    // Written only when set: read() takes a missing key as no wait but refuses a null.
    if (lockedUntil) json["lockedUntil"] = lockedUntil->secondsSinceReference;
    return json.dump();
}

}  // namespace vorstel
