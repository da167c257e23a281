#pragma once
// stableSortFew: a stable sort for the handful of items an entry has (its postings), by insertion
// in place, with no buffer; a longer range goes to std::stable_sort. Opening the books and the
// chain check sort the postings of every entry of a book, and std::stable_sort takes a buffer from
// the heap for each call.

#include <algorithm>
#include <iterator>
#include <utility>

namespace vorstel {

template <class RandomIt, class Less>
void stableSortFew(RandomIt first, RandomIt last, Less less) {
    constexpr std::ptrdiff_t kFew = 16;
    if (last - first > kFew) {
        std::stable_sort(first, last, less);
        return;
    }
    if (first == last) return;
    for (RandomIt next = std::next(first); next != last; ++next) {
        auto item = std::move(*next);
        RandomIt at = next;
        for (; at != first && less(item, *std::prev(at)); --at) *at = std::move(*std::prev(at));
        *at = std::move(item);
    }
}

}  // namespace vorstel
