#pragma once
// SlotIndex: where each record of a list is kept, found by the record's id. It answers what a
// std::unordered_map<Uuid, std::size_t> beside the list would, in under a third of its memory
// and built in one pass over the list.
//
// Open addressing with linear probing over a power-of-two table of 8-byte cells: a record's
// storage index and a 32-bit hash of its id. The id itself is not kept: a cell whose hash matches
// is confirmed by reading the record's id in the list, which each call that looks for an id is
// given. The low bits of the hash pick the first cell to look at, so the table grows without the
// list; two ids whose whole 32 bits agree are told apart by the list, and are rare enough that a
// look-up reads the list about once. The table is kept at most three quarters full: at 1,000,000
// records it has 2^21 cells, 16 MB.
//
// A list here is anything whose stored(storageIndex) gives a record with an `id` (NewestFirst).
// Storage indexes are kept in 32 bits; a larger one is refused with std::length_error.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kit/ThreadParts.h"
#include "kit/Uuid.h"

namespace vorstel {

class SlotIndex {
public:
    SlotIndex() = default;

    // Every record of `list`, walked oldest first: where one id is kept twice, the newer place wins.
    template <class List>
    static SlotIndex of(const List& list) {
        SlotIndex index;
        index.reserve(list.size());
        // The hashes first, in a sequential read of the list (in parts on the pool when it is
        // long); then the cells, each fetched a few records ahead of its turn, since they are
        // spread over the whole table.
        std::vector<std::uint32_t> hashes(list.size());
        forEachInParts(hashes.size(), partsFor(hashes.size(), kHashedInParts, kMostHashingParts),
                       [&](std::size_t, std::size_t i) { hashes[i] = hashOf(list.stored(i).id); });
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < hashes.size(); ++i) {
            if (i + kAhead < hashes.size()) __builtin_prefetch(&index.cells_[hashes[i + kAhead] & index.mask()]);
            index.place(hashes[i], i, [&](std::uint32_t other) { return list.stored(other).id == list.stored(i).id; });
        }
        return index;
    }

    // Where the record with `id` is kept in `list`, if the index holds it.
    template <class List>
    std::optional<std::size_t> find(const Uuid& id, const List& list) const {
        if (size_ == 0) return std::nullopt;
        const std::uint32_t hash = hashOf(id);
        for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
            const Cell& cell = cells_[at];
            if (cell.slot == kEmpty) return std::nullopt;
            if (cell.hash == hash && list.stored(cell.slot).id == id) return cell.slot;
        }
    }

    // The record with `id` is now kept at `storageIndex` of `list`, in place of any earlier place.
    template <class List>
    void assign(const Uuid& id, std::size_t storageIndex, const List& list) {
        reserve(size_ + 1);
        place(hashOf(id), storageIndex, [&](std::uint32_t other) { return list.stored(other).id == id; });
    }

    // Room for `count` ids without growing the table.
    void reserve(std::size_t count) {
        std::size_t cells = cells_.empty() ? kSmallest : cells_.size();
        while (count > cells / 4 * 3) cells *= 2;
        if (cells != cells_.size()) rehash(cells);
    }

    void clear() {
        cells_.clear();
        size_ = 0;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The bytes the table holds.
    std::size_t memoryBytes() const { return cells_.capacity() * sizeof(Cell); }

    // The hash a cell keeps for `id`; its low bits pick where the id is looked for first.
    static std::uint32_t hashOf(const Uuid& id) {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, id.bytes().data(), sizeof low);
        std::memcpy(&high, id.bytes().data() + sizeof low, sizeof high);
        std::uint64_t h = low * 0x9E3779B97F4A7C15ull + high;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return static_cast<std::uint32_t>(h >> 32);
    }

private:
    struct Cell {
        std::uint32_t hash;
        std::uint32_t slot;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    // Lists of at least this many records have their ids hashed in up to this many parts at once.
    static constexpr std::size_t kHashedInParts = 65'536;
    static constexpr std::size_t kMostHashingParts = 8;
    static constexpr std::size_t kSmallest = 16;

    std::size_t mask() const { return cells_.size() - 1; }

    // Puts `storageIndex` in the cell of the id with `hash`: the one `sameId` says already holds
    // it, else the first empty one. Room is reserved by the caller.
    template <class SameId>
    void place(std::uint32_t hash, std::size_t storageIndex, SameId sameId) {
        if (storageIndex >= kEmpty) throw std::length_error("SlotIndex: storage index past 32 bits");
        const auto slot = static_cast<std::uint32_t>(storageIndex);
        for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
            Cell& cell = cells_[at];
            if (cell.slot == kEmpty) {
                cell = {hash, slot};
                ++size_;
                return;
            }
            if (cell.hash == hash && sameId(cell.slot)) {
                cell.slot = slot;
                return;
            }
        }
    }

    // Moves every cell into a table of `count` cells; the hashes say where, no id is read.
    void rehash(std::size_t count) {
        std::vector<Cell> old(count, Cell{0, kEmpty});
        old.swap(cells_);
        for (const Cell& cell : old) {
            if (cell.slot == kEmpty) continue;
            std::size_t at = cell.hash & mask();
            while (cells_[at].slot != kEmpty) at = (at + 1) & mask();
            cells_[at] = cell;
        }
    }

    std::vector<Cell> cells_;
    std::size_t size_ = 0;
};

}  // namespace vorstel
