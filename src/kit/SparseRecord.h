#pragma once
// SparseRecord<R>: a record R of std::optional members kept behind one pointer that is null while
// none of them is set, so a record held by the million that seldom sets any of them spends
// 8 bytes on all of them together. Each member is read as the optional it is (an empty one while
// the pointer is null) and set or cleared one at a time: the first value set makes the block, and
// clearing the last one lets it go. Two sparse records compare by their members' values, whether
// or not a block was ever made. A copy copies the block.
//
// R is default-constructible, equality-comparable, and unset when it equals R{}.
//
// In a field list, `code` codes one member under its own key exactly as `f.optional` codes a plain
// std::optional member: absent is left out, and a missing or null key reads as absent.

#include "kit/OptionalBox.h"

#include <optional>
#include <string_view>
#include <utility>

namespace vorstel {

template <class R>
class SparseRecord {
public:
    // The members' values; every member empty while nothing is set.
    const R& values() const { return box_ ? *box_ : unset(); }

    template <class T>
    const std::optional<T>& get(std::optional<T> R::*member) const {
        return values().*member;
    }

    template <class T>
    void set(std::optional<T> R::*member, std::optional<T> value) {
        if (value) {
            if (!box_) box_.emplace();
            (*box_).*member = std::move(value);
        } else if (box_) {
            ((*box_).*member).reset();
            if (*box_ == unset()) box_.reset();
        }
    }

    // True while no member holds a value (no block is held then).
    bool empty() const { return !box_; }

    template <class Fields, class T>
    void code(Fields& f, std::string_view key, std::optional<T> R::*member) {
        if constexpr (Fields::decoding) {
            // Starts from what the member holds, for field lists that fill only some keys.
            std::optional<T> value = get(member);
            f.optional(key, value);
            set(member, std::move(value));
        } else {
            f.optional(key, get(member));
        }
    }

    friend bool operator==(const SparseRecord& a, const SparseRecord& b) { return a.values() == b.values(); }

private:
    static const R& unset() {
        static const R none{};
        return none;
    }

    OptionalBox<R> box_;
};

}  // namespace vorstel
