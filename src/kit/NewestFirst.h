#pragma once
// NewestFirst<T>: a list that is read newest first but kept oldest first, so adding the newest
// record is an append that costs the same however long the list is. Iteration, indexing, front()
// and back() all see the newest record first, as a list with every addition put at its front
// would; oldestFirst() reads the same records in the order they were added.
//
// The records are kept in chunks of at most kChunk: an append moves at most the records of the
// last chunk, never the whole list (a single growing array would move all of them at each
// doubling, a pause that grows with the book, and hold the old and the new array at once).
//
// While every chunk but the newest is full, a record's chunk follows from its storage index by a
// division. Removing or inserting a record in an older chunk changes that chunk alone: it then
// holds fewer or more than kChunk (a full one is split in two, one that falls below kChunk / 4 is
// joined with its newer neighbour), and the list keeps where each chunk starts, plus for every
// kSpan-th storage index the chunk holding it. Since no chunk but the newest is shorter than
// kSpan, a record is in that chunk or the next. So a removal or insertion moves at most about two
// chunks of records and a few thousand indexes on a book of 1,000,000, and reading by index costs
// a few look-ups; a const cursor remembers its chunk, so a walk looks up only at chunk edges.
//
// A copy of the list shares its chunks with the original, so copying costs one pointer a chunk;
// a chunk is copied only when one of the lists changes a record in it while the other still holds
// it. Either list may then be changed on its own thread while the other is read on another: what
// they share is never written. A list itself is not safe to change and read at once.
//
// A list given as a std::vector is taken newest first (the order the books are stored and synced
// in), and the list converts back to one in that order, a copy.

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorstel {

template <class T>
class NewestFirst {
    // Index-based iterator over the list in either order.
    template <bool Const, bool NewestOrder>
    class Cursor {
        using List = std::conditional_t<Const, const NewestFirst, NewestFirst>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;
        using pointer = std::conditional_t<Const, const T*, T*>;

        Cursor() = default;
        Cursor(List* list, difference_type index) : list_(list), index_(index) {}
        // A mutable cursor reads as a const one. Written as the const cursor's constructor: a
        // conversion operator on the mutable one would, in the const instantiation, convert the
        // type to itself, which clang reports (-Wclass-conversion) even where it is never chosen.
        template <bool C = Const, std::enable_if_t<C, int> = 0>
        Cursor(const Cursor<false, NewestOrder>& other) : list_(other.list_), index_(other.index_) {}  // NOLINT

        reference operator*() const { return read(slot(index_)); }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return read(slot(index_ + n)); }
        Cursor& operator++() { return ++index_, *this; }
        Cursor& operator--() { return --index_, *this; }
        Cursor operator++(int) { return {list_, index_++}; }
        Cursor operator--(int) { return {list_, index_--}; }
        Cursor& operator+=(difference_type n) { return index_ += n, *this; }
        Cursor& operator-=(difference_type n) { return index_ -= n, *this; }
        friend Cursor operator+(Cursor c, difference_type n) { return c += n; }
        friend Cursor operator+(difference_type n, Cursor c) { return c += n; }
        friend Cursor operator-(Cursor c, difference_type n) { return c -= n; }
        friend difference_type operator-(const Cursor& a, const Cursor& b) { return a.index_ - b.index_; }
        friend bool operator==(const Cursor& a, const Cursor& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Cursor& a, const Cursor& b) { return a.index_ <=> b.index_; }

    private:
        template <bool, bool>
        friend class Cursor;
        std::size_t slot(difference_type index) const {
            const auto at = static_cast<std::size_t>(index);
            return NewestOrder ? list_->size() - 1 - at : at;
        }
        reference read(std::size_t storageIndex) const {
            if constexpr (Const) {
                // The chunk is remembered by its number, not its memory: a write to the list that
                // copies a shared chunk leaves this cursor reading the list's own.
                if (storageIndex - first_ >= count_) {
                    const Run run = list_->runOf(storageIndex);
                    chunk_ = run.chunk;
                    first_ = run.first;
                    count_ = run.count;
                }
                return (*list_->chunks_[chunk_])[storageIndex - first_];
            } else {
                return list_->stored(storageIndex);
            }
        }
        List* list_ = nullptr;
        difference_type index_ = 0;
        // The chunk last read: its number and the storage indexes it holds, from first_ on.
        mutable std::size_t chunk_ = 0;
        mutable std::size_t first_ = 0;
        mutable std::size_t count_ = 0;
    };

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = Cursor<false, true>;
    using const_iterator = Cursor<true, true>;

    // The same records oldest first: a view that lives as long as the list is not changed.
    class OldestFirst {
    public:
        using value_type = T;
        using const_iterator = Cursor<true, false>;
        using iterator = const_iterator;
        explicit OldestFirst(const NewestFirst& list) : list_(&list) {}
        const_iterator begin() const { return {list_, 0}; }
        const_iterator end() const { return {list_, static_cast<difference_type>(list_->size())}; }
        size_type size() const { return list_->size(); }
        bool empty() const { return list_->empty(); }
        const T& operator[](size_type storageIndex) const { return list_->stored(storageIndex); }

    private:
        const NewestFirst* list_;
    };

    NewestFirst() = default;
    // From a list given newest first.
    explicit NewestFirst(std::vector<T> newestFirst) { moveInOldestFirst(newestFirst.rbegin(), newestFirst.size()); }
    static NewestFirst fromOldestFirst(std::vector<T> oldestFirst) {
        NewestFirst list;
        list.moveInOldestFirst(oldestFirst.begin(), oldestFirst.size());
        return list;
    }

    // `count` default records, laid out as an appended list of that length, to be given their
    // values in place through stored() or operator[]: a list read in parallel ranges is made
    // without a second copy. Each record may be assigned on its own thread, many at once, while
    // the list is not copied, resized or otherwise changed.
    static NewestFirst ofSize(size_type count) {
        NewestFirst list;
        list.chunks_.reserve((count + kChunk - 1) / kChunk);
        for (size_type begin = 0; begin < count; begin += kChunk)
            list.chunks_.push_back(std::make_shared<Chunk>(std::min(kChunk, count - begin)));
        list.size_ = count;
        return list;
    }

    // A list that takes `chunks` as its own, oldest first (each chunk's records oldest first too),
    // none of them moved: a list decoded in runs on several threads is kept as it was decoded.
    // Every chunk holds at most kChunk records, and every one but the newest at least kSpan; an
    // empty chunk is let go. Throws std::invalid_argument otherwise.
    static NewestFirst fromOldestFirstChunks(std::vector<std::vector<T>> chunks) {
        std::erase_if(chunks, [](const std::vector<T>& chunk) { return chunk.empty(); });
        NewestFirst list;
        bool full = true;
        for (size_type k = 0; k < chunks.size(); ++k) {
            const size_type length = chunks[k].size();
            const bool newest = k + 1 == chunks.size();
            if (length > kChunk || (!newest && length < kSpan))
                throw std::invalid_argument("NewestFirst::fromOldestFirstChunks: a chunk of the wrong size");
            full = full && (newest || length == kChunk);
            list.size_ += length;
        }
        list.chunks_.reserve(chunks.size());
        for (std::vector<T>& chunk : chunks) list.chunks_.push_back(std::make_shared<Chunk>(std::move(chunk)));
        if (full) return list;
        list.starts_.resize(list.chunks_.size() + 1);
        for (size_type k = 0; k < list.chunks_.size(); ++k)
            list.starts_[k + 1] = list.starts_[k] + list.chunks_[k]->size();
        list.respan(0);
        return list;
    }

    // A copy, newest first.
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }
    operator std::vector<T>() const { return toVector(); }  // NOLINT: a copy where a std::vector is asked for
    OldestFirst oldestFirst() const { return OldestFirst(*this); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<difference_type>(size_)}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, static_cast<difference_type>(size_)}; }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Position 0 is the newest record.
    const T& operator[](size_type position) const { return stored(storageIndex(position)); }
    T& operator[](size_type position) { return stored(storageIndex(position)); }
    const T& at(size_type position) const {
        if (position >= size_) throw std::out_of_range("NewestFirst::at");
        return (*this)[position];
    }
    const T& front() const { return stored(size_ - 1); }
    const T& back() const { return stored(0); }

    // Where the record at `position` (newest first) is kept, and the other way round; a record's
    // storage index does not move when newer records are added.
    size_type storageIndex(size_type position) const { return size_ - 1 - position; }
    size_type position(size_type storageIndex) const { return size_ - 1 - storageIndex; }
    const T& stored(size_type storageIndex) const {
        const Place at = place(storageIndex);
        return (*chunks_[at.chunk])[at.offset];
    }
    T& stored(size_type storageIndex) {
        const Place at = place(storageIndex);
        return ownChunk(at.chunk)[at.offset];
    }

    void reserve(size_type count) { chunks_.reserve((count + kChunk - 1) / kChunk); }
    // Adds a record as the newest.
    void addNewest(T item) {
        if (chunks_.empty() || chunks_.back()->size() == kChunk) {
            chunks_.push_back(std::make_shared<Chunk>());
            if (!starts_.empty()) starts_.push_back(size_);
        }
        ownChunk(chunks_.size() - 1).push_back(std::move(item));
        ++size_;
        if (!starts_.empty()) {
            starts_.back() = size_;
            if ((size_ - 1) % kSpan == 0) spans_.push_back(chunks_.size() - 1);
        }
    }
    // Removes the record kept at `storageIndex`; each newer record's storage index falls by one.
    // Only the record's chunk is changed (and, when it gets short, its newer neighbour).
    void eraseStored(size_type storageIndex) {
        if (starts_.empty() && storageIndex / kChunk + 1 == chunks_.size()) {
            // From the newest chunk: every other chunk stays full.
            Chunk& last = ownChunk(chunks_.size() - 1);
            last.erase(last.begin() + static_cast<difference_type>(storageIndex % kChunk));
            if (last.empty()) chunks_.pop_back();
            --size_;
            return;
        }
        index();
        const Place at = place(storageIndex);
        Chunk& chunk = ownChunk(at.chunk);
        chunk.erase(chunk.begin() + static_cast<difference_type>(at.offset));
        --size_;
        for (size_type k = at.chunk + 1; k < starts_.size(); ++k) --starts_[k];
        if (chunk.empty()) {
            chunks_.erase(chunks_.begin() + static_cast<difference_type>(at.chunk));
            starts_.erase(starts_.begin() + static_cast<difference_type>(at.chunk));
        } else if (chunk.size() < kSpan && at.chunk + 1 < chunks_.size()) {
            joinNext(at.chunk);
        }
        if (chunks_.empty()) return clear();
        respan(at.chunk);
    }
    // Puts a record in storage at `storageIndex`, before the one kept there; each newer record's
    // storage index rises by one. Only the chunk it goes into is changed (split in two when full).
    void insertStored(size_type storageIndex, T item) {
        if (storageIndex >= size_) return addNewest(std::move(item));
        if (starts_.empty() && storageIndex / kChunk + 1 == chunks_.size() && chunks_.back()->size() < kChunk) {
            // Into the newest chunk, which has room: every other chunk stays full.
            Chunk& last = ownChunk(chunks_.size() - 1);
            last.insert(last.begin() + static_cast<difference_type>(storageIndex % kChunk), std::move(item));
            ++size_;
            return;
        }
        index();
        Place at = place(storageIndex);
        if (chunks_[at.chunk]->size() == kChunk) {
            const size_type half = split(at.chunk);
            if (at.offset >= half) at = {at.chunk + 1, at.offset - half};
        }
        Chunk& chunk = ownChunk(at.chunk);
        chunk.insert(chunk.begin() + static_cast<difference_type>(at.offset), std::move(item));
        ++size_;
        for (size_type k = at.chunk + 1; k < starts_.size(); ++k) ++starts_[k];
        respan(at.chunk);
    }
    void clear() {
        chunks_.clear();
        starts_.clear();
        spans_.clear();
        size_ = 0;
    }

    friend bool operator==(const NewestFirst& a, const NewestFirst& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const NewestFirst& list, const std::vector<T>& newestFirst) {
        return std::equal(list.begin(), list.end(), newestFirst.begin(), newestFirst.end());
    }

    static constexpr size_type kChunk = 1024;
    // Every chunk but the newest holds at least this many once records were removed or inserted
    // among the older ones.
    static constexpr size_type kSpan = kChunk / 4;

private:
    using Chunk = std::vector<T>;
    struct Place {
        size_type chunk;
        size_type offset;
    };
    // A chunk and the storage indexes it holds: count of them from first.
    struct Run {
        size_type chunk;
        size_type first;
        size_type count;
    };

    Place place(size_type storageIndex) const {
        if (starts_.empty()) return {storageIndex / kChunk, storageIndex % kChunk};
        size_type chunk = spans_[storageIndex / kSpan];
        if (storageIndex >= starts_[chunk + 1]) ++chunk;
        return {chunk, storageIndex - starts_[chunk]};
    }
    Run runOf(size_type storageIndex) const {
        if (starts_.empty()) {
            const size_type chunk = storageIndex / kChunk;
            return {chunk, chunk * kChunk, kChunk};
        }
        const size_type chunk = place(storageIndex).chunk;
        return {chunk, starts_[chunk], starts_[chunk + 1] - starts_[chunk]};
    }
    // Starts keeping where each chunk starts, for a change that leaves an older chunk not full.
    void index() {
        if (!starts_.empty()) return;
        starts_.resize(chunks_.size() + 1);
        for (size_type k = 0; k < chunks_.size(); ++k) starts_[k] = k * kChunk;
        starts_.back() = size_;
        spans_.assign((size_ + kSpan - 1) / kSpan, 0);
        for (size_type s = 0; s < spans_.size(); ++s) spans_[s] = s * kSpan / kChunk;
    }
    // The chunk holding each kSpan-th storage index, again from where chunk `from` starts on (the
    // ones before it are as they were).
    void respan(size_type from) {
        spans_.resize((size_ + kSpan - 1) / kSpan);
        size_type chunk = from;
        for (size_type s = (starts_[from] + kSpan - 1) / kSpan; s < spans_.size(); ++s) {
            while (starts_[chunk + 1] <= s * kSpan) ++chunk;
            spans_[s] = chunk;
        }
    }
    // Moves the newer half of a full chunk into a new chunk after it; gives the older half's length.
    size_type split(size_type chunk) {
        Chunk& full = ownChunk(chunk);
        const size_type half = full.size() / 2;
        auto newer = std::make_shared<Chunk>();
        newer->reserve(kChunk);
        std::move(full.begin() + static_cast<difference_type>(half), full.end(), std::back_inserter(*newer));
        full.erase(full.begin() + static_cast<difference_type>(half), full.end());
        chunks_.insert(chunks_.begin() + static_cast<difference_type>(chunk) + 1, std::move(newer));
        starts_.insert(starts_.begin() + static_cast<difference_type>(chunk) + 1, starts_[chunk] + half);
        return half;
    }
    // A chunk gone short takes in its newer neighbour, or as many of its records as even them out
    // when the two would not fit in one.
    void joinNext(size_type chunk) {
        Chunk& into = ownChunk(chunk);
        Chunk& from = ownChunk(chunk + 1);
        const size_type total = into.size() + from.size();
        const size_type moved = total <= kChunk ? from.size() : total / 2 - into.size();
        std::move(from.begin(), from.begin() + static_cast<difference_type>(moved), std::back_inserter(into));
        if (moved == from.size()) {
            chunks_.erase(chunks_.begin() + static_cast<difference_type>(chunk) + 1);
            starts_.erase(starts_.begin() + static_cast<difference_type>(chunk) + 1);
        } else {
            from.erase(from.begin(), from.begin() + static_cast<difference_type>(moved));
            starts_[chunk + 1] += moved;
        }
    }

    // Moves `count` records in, oldest first, into an empty list: each chunk is made at its final
    // size, so no record is moved twice.
    template <class Iterator>
    void moveInOldestFirst(Iterator from, size_type count) {
        chunks_.reserve((count + kChunk - 1) / kChunk);
        for (size_type begin = 0; begin < count; begin += kChunk) {
            auto chunk = std::make_shared<Chunk>();
            const size_type length = std::min(kChunk, count - begin);
            chunk->reserve(length);
            for (size_type i = 0; i < length; ++i, ++from) chunk->push_back(std::move(*from));
            chunks_.push_back(std::move(chunk));
        }
        size_ = count;
    }
    // The chunk to change: this list's own, copied first when another list still holds it.
    Chunk& ownChunk(size_type index) {
        std::shared_ptr<Chunk>& chunk = chunks_[index];
        if (chunk.use_count() != 1) {
            chunk = std::make_shared<Chunk>(*chunk);
        } else {
            // The other holder's last reads happen before it let go of the chunk.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *chunk;
    }

    std::vector<std::shared_ptr<Chunk>> chunks_;  // oldest first
    // Empty while every chunk but the newest holds kChunk records. Otherwise where each chunk
    // starts in storage, with the size last, and the chunk holding storage index s * kSpan.
    std::vector<size_type> starts_;
    std::vector<size_type> spans_;
    size_type size_ = 0;
};

}  // namespace vorstel
