#pragma once
// ThreadParts: work split into consecutive parts, run at once on the program's worker pool
// (kit/WorkerPool.h), for the walks over a whole book that opening makes (they only read, and
// each part writes only what is its own).
//
// partsFor(count, worthSharing, most): how many parts `count` items are worth: one below
// `worthSharing`, otherwise the processors the process may run on (kit/Processors.h), at most `most`.
// runInParts(parts, work): work(part) for every part in [0, parts); part 0 runs on the calling
// thread, the others on the pool's workers, and a part no worker has taken by the time the calling
// thread is done with its own runs there too. No thread is started. Returns when every part is
// done; the first part that threw is rethrown then. A part may itself run in parts.
// forEachInParts(count, parts, visit): visit(part, index) for every index in [0, count), split
// into consecutive parts (part p holds [count·p/parts, count·(p+1)/parts)), run as runInParts runs.
// joined(lists): the parts' lists one after another, in the parts' order.
// sortInParts(items, less, parts): sorts `items` by `less` (a strict order under which no two items
// are equivalent, so the result is the one order), its parts sorted on threads and then merged.

#include "kit/Processors.h"
#include "kit/WorkerPool.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <vector>

namespace vorstel {

inline std::size_t partsFor(std::size_t count, std::size_t worthSharing, std::size_t most) {
    if (count < worthSharing) return 1;
    return std::clamp<std::size_t>(processorsAvailable(), std::size_t{1}, most);
}

template <class Work>
void runInParts(std::size_t parts, Work&& work) {
    std::vector<std::exception_ptr> failures(parts);
    auto run = [&](std::size_t part) noexcept {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        WorkerPool::Group helpers;
        for (std::size_t part = 1; part < parts; ++part) helpers.run([&run, part] { run(part); });
        if (parts > 0) run(0);
        helpers.wait();
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

template <class Visit>
void forEachInParts(std::size_t count, std::size_t parts, Visit&& visit) {
    runInParts(parts, [&](std::size_t part) {
        const std::size_t end = count * (part + 1) / parts;
        for (std::size_t index = count * part / parts; index < end; ++index) visit(part, index);
    });
}

template <class Item>
std::vector<Item> joined(std::vector<std::vector<Item>> lists) {
    if (lists.empty()) return {};
    std::size_t count = 0;
    for (const auto& list : lists) count += list.size();
    std::vector<Item> all = std::move(lists.front());
    all.reserve(count);
    for (std::size_t part = 1; part < lists.size(); ++part)
        all.insert(all.end(), std::make_move_iterator(lists[part].begin()), std::make_move_iterator(lists[part].end()));
    return all;
}

template <class Item, class Less>
void sortInParts(std::vector<Item>& items, Less less, std::size_t parts) {
    parts = std::max<std::size_t>(1, std::min(parts, items.size()));
    std::vector<std::size_t> bounds(parts + 1);
    for (std::size_t part = 0; part <= parts; ++part) bounds[part] = items.size() * part / parts;
    runInParts(parts, [&](std::size_t part) {
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(bounds[part]),
                  items.begin() + static_cast<std::ptrdiff_t>(bounds[part + 1]), less);
    });
    // Neighbouring runs merged pairwise, each round's merges at once.
    for (std::size_t width = 1; width < parts; width *= 2) {
        const std::size_t merges = (parts + 2 * width - 1) / (2 * width);
        runInParts(merges, [&](std::size_t merge) {
            const std::size_t first = merge * 2 * width;
            const std::size_t middle = std::min(parts, first + width);
            const std::size_t last = std::min(parts, first + 2 * width);
            if (middle == last) return;
            std::inplace_merge(items.begin() + static_cast<std::ptrdiff_t>(bounds[first]),
                               items.begin() + static_cast<std::ptrdiff_t>(bounds[middle]),
                               items.begin() + static_cast<std::ptrdiff_t>(bounds[last]), less);
        });
    }
}

}  // namespace vorstel
