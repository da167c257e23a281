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
        template <bool C = Const, std::enable_if_t<!C, int> = 0>
        operator Cursor<true, NewestOrder>() const {  // NOLINT: a mutable cursor reads as a const one
            return {list_, index_};
        }

        reference operator*() const { return list_->stored(slot(index_)); }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return list_->stored(slot(index_ + n)); }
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
        std::size_t slot(difference_type index) const {
            const auto at = static_cast<std::size_t>(index);
            return NewestOrder ? list_->size() - 1 - at : at;
        }
        List* list_ = nullptr;
        difference_type index_ = 0;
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
    const T& stored(size_type storageIndex) const { return (*chunks_[storageIndex / kChunk])[storageIndex % kChunk]; }
    T& stored(size_type storageIndex) { return ownChunk(storageIndex / kChunk)[storageIndex % kChunk]; }

    void reserve(size_type count) { chunks_.reserve((count + kChunk - 1) / kChunk); }
    // Adds a record as the newest.
    void addNewest(T item) {
        if (size_ % kChunk == 0) chunks_.push_back(std::make_shared<Chunk>());
        ownChunk(chunks_.size() - 1).push_back(std::move(item));
        ++size_;
    }
    // Removes the record kept at `storageIndex`; the records newer than it move down one place in
    // storage, so the cost is the number of newer records.
    void eraseStored(size_type storageIndex) {
        for (size_type i = storageIndex; i + 1 < size_; ++i) stored(i) = std::move(stored(i + 1));
        ownChunk(chunks_.size() - 1).pop_back();
        if (chunks_.back()->empty()) chunks_.pop_back();
        --size_;
    }
    // Puts a record in storage at `storageIndex`, before the one kept there; the cost is the number
    // of newer records.
    void insertStored(size_type storageIndex, T item) {
        addNewest(std::move(item));
        for (size_type i = size_ - 1; i > storageIndex; --i) std::swap(stored(i), stored(i - 1));
    }
    void clear() {
        chunks_.clear();
        size_ = 0;
    }

    friend bool operator==(const NewestFirst& a, const NewestFirst& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const NewestFirst& list, const std::vector<T>& newestFirst) {
        return std::equal(list.begin(), list.end(), newestFirst.begin(), newestFirst.end());
    }

    static constexpr size_type kChunk = 1024;

private:
    using Chunk = std::vector<T>;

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

    std::vector<std::shared_ptr<Chunk>> chunks_;  // oldest first; each holds kChunk records once full
    size_type size_ = 0;
};

}  // namespace vorstel
