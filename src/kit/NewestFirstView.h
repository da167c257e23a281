#pragma once
// NewestFirstView<T>: some of the records of a NewestFirst<T>, read as a list of their own without
// copying them. The view holds the whole list and the storage indexes of its members (rising, so
// the members keep the list's order); reading it reads the list's records in place. Iteration,
// indexing, front() and back() see the newest member first, as NewestFirst does; oldestFirst()
// reads them in the order they were added.
//
// Both the list and the indexes are held shared and never written through the view: a view is a
// snapshot. Whoever keeps the list changes it copy-on-write (a change while a view holds the list
// goes to a copy, which shares the untouched chunks), so a view may be copied and read on another
// thread while the owner keeps changing its own list. Copying a view costs two pointers.
//
// A view given a std::vector holds every record of it, newest first.
//
// The members' storage indexes are kept in 32 bits (a view of a million records holds 4 MB of
// them); slotFor(storageIndex) gives one, refusing an index past 32 bits with std::length_error.

#include "kit/NewestFirst.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorstel {

template <class T>
class NewestFirstView {
public:
    using Slots = NewestFirst<std::uint32_t>;
    static std::uint32_t slotFor(std::size_t storageIndex) {
        if (storageIndex > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("NewestFirstView: storage index past 32 bits");
        return static_cast<std::uint32_t>(storageIndex);
    }

private:
    // A member cursor: a cursor over the indexes, and one over the list that reads the record at
    // each (both remember their chunk, so a walk looks up only at chunk edges).
    template <bool NewestOrder>
    class Cursor {
        using SlotCursor = std::conditional_t<NewestOrder, typename Slots::const_iterator,
                                              typename Slots::OldestFirst::const_iterator>;
        using RecordCursor = typename NewestFirst<T>::OldestFirst::const_iterator;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;

        Cursor() = default;
        Cursor(SlotCursor slot, RecordCursor records) : slot_(slot), records_(records) {}

        reference operator*() const { return records_[static_cast<difference_type>(*slot_)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return records_[static_cast<difference_type>(slot_[n])]; }
        Cursor& operator++() { return ++slot_, *this; }
        Cursor& operator--() { return --slot_, *this; }
        Cursor operator++(int) { return {slot_++, records_}; }
        Cursor operator--(int) { return {slot_--, records_}; }
        Cursor& operator+=(difference_type n) { return slot_ += n, *this; }
        Cursor& operator-=(difference_type n) { return slot_ -= n, *this; }
        friend Cursor operator+(Cursor c, difference_type n) { return c += n; }
        friend Cursor operator+(difference_type n, Cursor c) { return c += n; }
        friend Cursor operator-(Cursor c, difference_type n) { return c -= n; }
        friend difference_type operator-(const Cursor& a, const Cursor& b) { return a.slot_ - b.slot_; }
        friend bool operator==(const Cursor& a, const Cursor& b) { return a.slot_ == b.slot_; }
        friend auto operator<=>(const Cursor& a, const Cursor& b) { return a.slot_ <=> b.slot_; }

    private:
        SlotCursor slot_;
        RecordCursor records_;
    };

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using const_reference = const T&;
    using const_iterator = Cursor<true>;
    using iterator = const_iterator;

    // The members oldest first: a view that lives as long as the view it came from.
    class OldestFirst {
    public:
        using value_type = T;
        using const_iterator = Cursor<false>;
        using iterator = const_iterator;
        explicit OldestFirst(const NewestFirstView& view) : view_(&view) {}
        const_iterator begin() const { return {view_->slots_->oldestFirst().begin(), view_->records()}; }
        const_iterator end() const { return {view_->slots_->oldestFirst().end(), view_->records()}; }
        size_type size() const { return view_->size(); }
        bool empty() const { return view_->empty(); }
        const T& operator[](size_type index) const { return view_->all_->stored(view_->slots_->stored(index)); }

    private:
        const NewestFirstView* view_;
    };

    NewestFirstView() : NewestFirstView(std::make_shared<const NewestFirst<T>>(), std::make_shared<const Slots>()) {}
    // The records of `all` kept at `members` (storage indexes of `all`, rising).
    NewestFirstView(std::shared_ptr<const NewestFirst<T>> all, std::shared_ptr<const Slots> members)
        : all_(std::move(all)), slots_(std::move(members)) {}
    // Every record of a list given newest first.
    NewestFirstView(std::vector<T> newestFirst)  // NOLINT: a whole list reads as a view of all of it
        : all_(std::make_shared<const NewestFirst<T>>(std::move(newestFirst))) {
        std::vector<std::uint32_t> every(all_->size());
        for (std::size_t i = 0; i < every.size(); ++i) every[i] = slotFor(i);
        slots_ = std::make_shared<const Slots>(Slots::fromOldestFirst(std::move(every)));
    }

    // A copy, newest first.
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }
    OldestFirst oldestFirst() const { return OldestFirst(*this); }

    const_iterator begin() const { return {slots_->begin(), records()}; }
    const_iterator end() const { return {slots_->end(), records()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    size_type size() const { return slots_->size(); }
    bool empty() const { return slots_->empty(); }
    // Position 0 is the newest member.
    const T& operator[](size_type position) const { return all_->stored((*slots_)[position]); }
    const T& at(size_type position) const {
        if (position >= size()) throw std::out_of_range("NewestFirstView::at");
        return (*this)[position];
    }
    const T& front() const { return all_->stored(slots_->front()); }
    const T& back() const { return all_->stored(slots_->back()); }
    // Where the member at `position` (newest first) is kept in the whole list (NewestFirst::stored).
    size_type slotOf(size_type position) const { return (*slots_)[position]; }
    // Whether both hold the very same list and members (copies of one view, or views an owner
    // handed out with no change between them): then they read alike without comparing a record.
    bool isSameAs(const NewestFirstView& other) const { return all_ == other.all_ && slots_ == other.slots_; }

    friend bool operator==(const NewestFirstView& a, const NewestFirstView& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const NewestFirstView& view, const std::vector<T>& newestFirst) {
        return std::equal(view.begin(), view.end(), newestFirst.begin(), newestFirst.end());
    }

private:
    typename NewestFirst<T>::OldestFirst::const_iterator records() const { return all_->oldestFirst().begin(); }

    std::shared_ptr<const NewestFirst<T>> all_;
    std::shared_ptr<const Slots> slots_;
};

}  // namespace vorstel
