#include "kit/Uuid.h"

#include <openssl/rand.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace vorstel {

namespace {

// New identifiers' random bytes are drawn from the generator a block at a time: drawn one
// identifier at a time, most of the cost went to the generator's locking and bookkeeping, and a
// tool listing a year of occurrences makes hundreds. Each thread has a block of its own. A forked
// child starts with an empty block, so a parent and its child never hand out the same bytes.
struct RandomBlock {
    static constexpr std::size_t kIdentifiers = 256;
    std::array<std::uint8_t, kIdentifiers * sizeof(Uuid::Bytes)> bytes{};
    std::size_t next = kIdentifiers;  // empty until the first draw
};

thread_local RandomBlock randomBlock;

[[maybe_unused]] const int emptiedInAForkedChild =
    pthread_atfork(nullptr, nullptr, [] { randomBlock.next = RandomBlock::kIdentifiers; });

}  // namespace

Uuid Uuid::random() {
    RandomBlock& block = randomBlock;
    if (block.next == RandomBlock::kIdentifiers) {
        if (RAND_bytes(block.bytes.data(), static_cast<int>(block.bytes.size())) != 1) {
            // The generator failing means the process cannot make safe identifiers or keys at all.
            throw std::runtime_error("random generator unavailable");
        }
        block.next = 0;
    }
    Bytes bytes{};
    std::memcpy(bytes.data(), block.bytes.data() + block.next * bytes.size(), bytes.size());
    ++block.next;
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(bytes);
}

// Version 7: the first 48 bits are Unix time in milliseconds and the next 12 (after the version)
// count the identifiers made in that millisecond on this thread, so a thread's identifiers sort in
// the order they were made even when the clock steps back or thousands are made in one
// millisecond (the count running out moves on to the next millisecond). The last 62 bits stay
// random. Written one after another into an index, they land beside each other, not all over it.
Uuid Uuid::timeOrdered() {
    thread_local std::uint64_t lastMilliseconds = 0;
    thread_local std::uint16_t count = 0;
    constexpr std::uint16_t kMostCounted = 0x0FFF;
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    auto milliseconds = static_cast<std::uint64_t>(std::max<std::int64_t>(now.count(), 0));
    if (milliseconds > lastMilliseconds) {
        count = 0;
    } else if (count < kMostCounted) {
        milliseconds = lastMilliseconds;
        ++count;
    } else {
        milliseconds = lastMilliseconds + 1;
        count = 0;
    }
    lastMilliseconds = milliseconds;

    Bytes bytes = random().bytes();
    for (std::size_t i = 0; i < 6; ++i) bytes[i] = static_cast<std::uint8_t>(milliseconds >> (40 - 8 * i));
    bytes[6] = static_cast<std::uint8_t>(0x70 | (count >> 8));  // version 7
    bytes[7] = static_cast<std::uint8_t>(count & 0xFF);
    return Uuid(bytes);
}

namespace {

// Hexadecimal digit values by character; -1 for anything else. Ids are read by the hundred thousand
// when books open, so each character costs one look-up.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    return values;
}();

// Where each byte's two digits start in the 36-character text.
constexpr std::array<std::uint8_t, 16> kByteOffsets = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    Bytes bytes{};
    int invalid = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = kHexValues[static_cast<unsigned char>(text[kByteOffsets[i]])];
        const int low = kHexValues[static_cast<unsigned char>(text[kByteOffsets[i] + 1])];
        invalid |= high | low;  // negative once any digit is not one
        bytes[i] = static_cast<std::uint8_t>((high << 4) | low);
    }
    if (invalid < 0) return std::nullopt;
    return Uuid(bytes);
}

std::string Uuid::text() const {
    std::string text;
    appendText(text);
    return text;
}

void Uuid::appendText(std::string& out) const {
    static constexpr char digits[] = "0123456789ABCDEF";
    const std::size_t at = out.size();
    out.resize(at + 36);
    char* next = out.data() + at;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) *next++ = '-';
        *next++ = digits[bytes_[i] >> 4];
        *next++ = digits[bytes_[i] & 0x0F];
    }
}

}  // namespace vorstel
