#pragma once
// TextTable<V>: a map from texts to values for walks over the books that look the same few texts
// up once per record (a book's categories, its titles): a hundred thousand lookups of a few
// hundred distinct keys. Open addressing over a power-of-two table of slots, each key hashed eight
// bytes at a time and its hash kept, so a lookup is one hash, a probe or two and one comparison
// of equal texts; std::unordered_map spends most of such a walk on its node chains and a division
// per lookup.
//
// Adding a key may move the values (a reference to one is good until the next tryEmplace). Keys
// are kept in the order they were first added.
//
// Thread-safety: none; one table per walk.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

// The table's hash of a text: every byte counts, eight at a time.
inline std::uint64_t textTableHash(std::string_view text) {
    const char* bytes = text.data();
    const std::size_t size = text.size();
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    if (at < size) {
        std::uint64_t word = 0;
        for (std::size_t shift = 0; at < size; ++at, shift += 8)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])) << shift;
        hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ull;
    }
    return hash ^ (hash >> 29);
}

template <class V>
class TextTable {
public:
    struct Entry {
        std::string key;
        V value;
        std::uint64_t hash;
    };

    // The value kept for `key`, else nullptr.
    V* find(std::string_view key) {
        const std::uint64_t hash = textTableHash(key);
        const std::uint32_t slot = slots_.empty() ? 0 : slots_[probe(key, hash)];
        return slot == 0 ? nullptr : &entries_[slot - 1].value;
    }

    // The value kept for `key`, made from `initial` when the key is new; true when it was added.
    std::pair<V*, bool> tryEmplace(std::string_view key, V initial) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const std::uint64_t hash = textTableHash(key);
        std::uint32_t& slot = slots_[probe(key, hash)];
        if (slot != 0) return {&entries_[slot - 1].value, false};
        entries_.push_back(Entry{std::string(key), std::move(initial), hash});
        slot = static_cast<std::uint32_t>(entries_.size());
        return {&entries_.back().value, true};
    }

    std::size_t size() const { return entries_.size(); }
    // Every key with its value, in the order the keys were added.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    // The slot holding `key`, else the empty slot where it belongs. The table is never full.
    std::size_t probe(std::string_view key, std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = slots_[at];
            if (slot == 0) return at;
            const Entry& entry = entries_[slot - 1];
            if (entry.hash == hash && entry.key == key) return at;
        }
    }

    void grow() {
        std::vector<std::uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t at = entries_[i].hash & mask;
            while (slots[at] != 0) at = (at + 1) & mask;
            slots[at] = static_cast<std::uint32_t>(i + 1);
        }
        slots_ = std::move(slots);
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // 0: empty, else the entry's index + 1
};

}  // namespace vorstel
