/*
 * Screens a proposed PIN, turns an accepted one into a salt followed by derived bytes, and repeats
 * that derivation to test a typed PIN. makeVerifier and check share derive, so the same PIN, salt
 * and count give the same bytes. makeVerifier does not call validate: the caller screens the PIN
 * first.
 */
#include "accounts/PINVerifier.h"

#include "kit/Text.h"
#include "platform/Crypto.h"

#include <algorithm>
#include <array>
#include <string>

namespace vorstel::PINVerifier {
namespace {

// Common choices that no pattern below catches, refused as they stand (the last is also a
// falling run, caught twice).
constexpr std::array<std::string_view, 6> kRefused = {"121212", "112233", "159753", "696969", "131313", "987654"};

std::optional<std::vector<std::uint8_t>> derive(std::string_view pin, std::span<const std::uint8_t> salt,
                                                std::uint32_t iterations) {
    auto derived = crypto::pbkdf2HmacSha256(crypto::bytesOf(pin), salt, iterations, kDerivedLength);
    if (!derived) return std::nullopt;
    return std::move(derived).value();
}

}  // namespace

std::optional<Weak> validate(std::string_view pin) {
    // Six user-perceived characters, each one ASCII digit: so exactly six bytes '0' to '9'.
    if (text::graphemeCount(pin) != 6 || pin.size() != 6) return Weak::notSixDigits;
    if (!std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; })) return Weak::notSixDigits;

    std::array<int, 6> d{};
    for (std::size_t i = 0; i < 6; ++i) d[i] = pin[i] - '0';
    // Differences between neighbours: 345678 gives 1 five times and is a run, while 890123 has a
    // step of -9 and is not.
    std::array<int, 5> step{};
    for (std::size_t i = 0; i < 5; ++i) step[i] = d[i + 1] - d[i];

    const bool allEqual = std::all_of(d.begin(), d.end(), [&](int v) { return v == d[0]; });
    // Rising or falling by exactly one at every position; 9 to 0 does not wrap.
    const bool run =
        (step[0] == 1 || step[0] == -1) && std::all_of(step.begin(), step.end(), [&](int s) { return s == step[0]; });
    // The second half repeats the first, as in 472472.
    const bool repeatedHalf = d[0] == d[3] && d[1] == d[4] && d[2] == d[5];
    const bool refused = std::find(kRefused.begin(), kRefused.end(), pin) != kRefused.end();
    if (allEqual || run || repeatedHalf || refused) return Weak::trivial;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> makeVerifier(std::string_view pin) {
    auto salt = crypto::randomBytes(kSaltLength);
    if (!salt) return std::nullopt;
    auto derived = derive(pin, salt.value(), kIterations);
    if (!derived) return std::nullopt;
    // The salt's buffer becomes the front of the verifier, so this move must come after derive has
    // read the salt.
    std::vector<std::uint8_t> verifier = std::move(salt).value();
    verifier.insert(verifier.end(), derived->begin(), derived->end());
    return verifier;
}

bool check(std::string_view pin, std::span<const std::uint8_t> against, std::uint32_t iterations) {
    // The length is tested first because first() and subspan() below are undefined on a span
    // shorter than the salt.
    if (against.size() != kVerifierLength || iterations == 0 || iterations > kMostIterations) return false;
    const auto derived = derive(pin, against.first(kSaltLength), iterations);
    if (!derived) return false;
    return crypto::constantTimeEquals(*derived, against.subspan(kSaltLength));
}

double delay(long long failures) {
    if (failures < 5) return 0;
    // 30 × 2^7 already passes the hour.
    if (failures - 5 >= 7) return 3600;
    // Five failures give 30 × 1 = 30 seconds, eight give 30 × 8 = 240 and eleven give 30 × 64 =
    // 1920.
    return std::min(3600.0, 30.0 * static_cast<double>(1LL << (failures - 5)));
}

}  // namespace vorstel::PINVerifier
