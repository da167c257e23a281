#pragma once
// Decoding records straight from JSON text, without first building the text's values.
//
// decodeTextDirectly<T> gives exactly the record json::decodeText<T> gives for the same text, or
// nothing: whatever it does not take (a syntax error, a key with an escape in it, a lone surrogate,
// a value that fails to decode) gives nothing, and the caller decodes through the values, which
// also names the error. Records, lists, optional
// values, strings, ids and enumerations are read from their text; every other value is turned into
// its JSON value first and read by its ordinary coder, so its rules are the same by construction.
//
// Thread-safety: plain functions.

#include "kit/JsonCoding.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorstel::json {

namespace text {

// Thrown inside the direct decoding to give up on a text; never escapes decodeTextDirectly.
struct NotTaken {};

// The characters of a string's text (quotes included), unescaped; NotTaken for anything the JSON
// library would refuse, and for escapes of lone surrogates.
std::string stringValue(std::string_view text);
// The characters of a string's text when it holds no escape and only plain printable ASCII, as they
// stand; nothing otherwise.
std::optional<std::string_view> plainString(std::string_view text);
// The value of a scalar's text (number, string, true, false, null) as the JSON library reads it;
// objects and arrays are parsed. NotTaken when the text is not one whole JSON value.
Json value(std::string_view text);
// True when the text is one whole JSON value.
bool isValue(std::string_view text);

template <class T>
struct Coder;

// Reads a record's members by key, as FieldDecoder reads an object's. Keys may appear in any
// order; a repeated key keeps its last value. Members no field read are only checked to be JSON
// (finish).
class FieldDecoder {
public:
    static constexpr bool decoding = true;

    FieldDecoder(const std::vector<MemberText>& members, const CodingOptions& options, const CodingPath& path);

    template <class T>
    void required(std::string_view key, T& value) {
        CodingPath at(&path_, key);
        const std::string_view* found = lookup(key);
        if (!found) failAt(at, "missing value");
        value = Coder<T>::decode(*found, options_, at);
    }
    template <class T, class D>
    void fallback(std::string_view key, T& value, D&& defaultValue) {
        const std::string_view* found = lookup(key);
        if (!found) {
            if constexpr (std::is_invocable_v<D>) value = std::invoke(std::forward<D>(defaultValue));
            else value = std::forward<D>(defaultValue);
            return;
        }
        CodingPath at(&path_, key);
        value = Coder<T>::decode(*found, options_, at);
    }
    template <json::OptionalHolder O>
    void optional(std::string_view key, O& value) {
        const std::string_view* found = lookup(key);
        if (!found) {
            value.reset();
            return;
        }
        CodingPath at(&path_, key);
        value = Coder<typename O::value_type>::decode(*found, options_, at);
    }
    bool present(std::string_view key) const;
    const CodingOptions& options() const { return options_; }
    Date now() const {
        if (!options_.now) failAt(path_, "no current time was supplied for a default");
        return *options_.now;
    }
    [[noreturn]] void fail(std::string_view key, std::string_view message) const {
        CodingPath at(&path_, key);
        failAt(at, message);
    }
    // Checks the members no field read: each must still be JSON, as when the text is parsed whole.
    void finish() const;

private:
    // The value text of `key`, marked as read; null when absent or null.
    const std::string_view* lookup(std::string_view key);
    std::size_t find(std::string_view key) const;
    // One of 64 bits for a key, by its length and last byte: a key whose bit no member set is
    // absent, as most of a record's optional fields are, and is answered without a comparison.
    static std::uint64_t markOf(std::string_view key) {
        return std::uint64_t{1} << ((key.size() * 5 + (key.empty() ? 0u : static_cast<unsigned char>(key.back()))) &
                                    63);
    }
    bool isRead(std::size_t at) const { return at < 64 ? (readFirst_ >> at & 1) != 0 : readMore_[at - 64]; }

    const std::vector<MemberText>& members_;
    const CodingOptions& options_;
    const CodingPath& path_;
    std::uint64_t marks_ = 0;      // markOf each member's key
    std::uint64_t readFirst_ = 0;  // which of the first 64 members a field read
    std::vector<bool> readMore_;   // and of the rest, in the rare object with more
    std::size_t next_ = 0;         // where the next key is looked for first: fields are written in order
    bool repeatedKey_ = false;
};

// Value kinds read from their text; the rest go through their JSON value.
template <class T>
struct Coder {
    static T decode(std::string_view text, const CodingOptions& o, const CodingPath& p) {
        return json::Coder<T>::decode(value(text), o, p);
    }
};

template <>
struct Coder<std::string> {
    static std::string decode(std::string_view text, const CodingOptions& o, const CodingPath& p) {
        if (text.front() != '"') return json::Coder<std::string>::decode(value(text), o, p);
        return stringValue(text);
    }
};

template <>
struct Coder<CompactText> {
    static CompactText decode(std::string_view text, const CodingOptions& o, const CodingPath& p) {
        if (text.front() != '"') return json::Coder<CompactText>::decode(value(text), o, p);
        if (const auto plain = plainString(text)) return CompactText(*plain);
        return CompactText(stringValue(text));
    }
};

template <>
struct Coder<InternedText> {
    static InternedText decode(std::string_view text, const CodingOptions& o, const CodingPath& p) {
        if (text.front() != '"') return json::Coder<InternedText>::decode(value(text), o, p);
        if (const auto plain = plainString(text)) return InternedText(*plain);
        return InternedText(stringValue(text));
    }
};

template <>
struct Coder<Uuid> {
    static Uuid decode(std::string_view text, const CodingOptions& o, const CodingPath& p) {
        const auto plain = plainString(text);
        if (!plain) return json::Coder<Uuid>::decode(value(text), o, p);
        auto id = Uuid::parse(*plain);
        if (!id) throw NotTaken{};
        return *id;
    }
};

template <RawEnum E>
struct Coder<E> {
    static E decode(std::string_view text, const CodingOptions& o, const CodingPath& p) {
        const auto plain = plainString(text);
        if (!plain) return json::Coder<E>::decode(value(text), o, p);
        auto found = enumFromRaw<E>(*plain);
        if (!found) throw NotTaken{};
        return *found;
    }
};

template <class T>
struct Coder<std::optional<T>> {
    static std::optional<T> decode(std::string_view text, const CodingOptions& o, const CodingPath& p) {
        if (text == "null") return std::nullopt;
        return Coder<T>::decode(text, o, p);
    }
};

template <class T>
requires(!std::is_same_v<T, std::uint8_t>) struct Coder<std::vector<T>> {
    static std::vector<T> decode(std::string_view text, const CodingOptions& o, const CodingPath& path) {
        if (text.front() != '[') throw NotTaken{};
        auto elements = arrayElements(text);
        if (!elements) throw NotTaken{};
        std::vector<T> list;
        list.reserve(elements->size());
        long index = 0;
        for (const auto element : *elements) {
            CodingPath at(&path, {}, index++);
            list.push_back(Coder<T>::decode(element, o, at));
        }
        return list;
    }
};

template <CodedRecord R>
requires requires(R& record, FieldDecoder& fields) { record.coding(fields); }
struct Coder<R> {
    static R decode(std::string_view text, const CodingOptions& o, const CodingPath& path) {
        if (text.front() != '{') throw NotTaken{};
        auto members = objectMembers(text);
        if (!members) throw NotTaken{};
        return decodeMembers(*members, o, path);
    }
    // The record from its members' texts, as objectMembers (or leadingObject) found them.
    static R decodeMembers(const std::vector<MemberText>& members, const CodingOptions& o, const CodingPath& path) {
        R record{};
        FieldDecoder fields(members, o, path);
        record.coding(fields);
        fields.finish();
        return record;
    }
};

}  // namespace text

// The text of the one value at the start of `text` (after any space), delimited as objectMembers
// and arrayElements delimit values; nothing when the walk cannot follow it, which includes a text
// that ends before the value does. A bare word (a number, a literal) runs to the end of the text
// when nothing follows it.
std::optional<std::string_view> leadingValue(std::string_view text);

// The object at the start of `text` (after any space): its text, from its "{" to its "}", and its
// members as objectMembers gives them, found in one walk. Nothing when the walk cannot follow it
// as an object, which includes a text that ends before the object does (leadingValue then tells
// the two apart).
struct LeadingObject {
    std::string_view text;
    std::vector<MemberText> members;
};
std::optional<LeadingObject> leadingObject(std::string_view text);

// The value json::decodeText<T>(text, options) gives, read straight from the text; nothing when the
// text is not taken this way or does not decode (decodeText then says why).
template <class T>
std::optional<T> decodeTextDirectly(std::string_view text, const CodingOptions& options = {}) {
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\n\r") + 1 - first);
    CodingPath root(nullptr, rootName<T>());
    try {
        return text::Coder<T>::decode(text, options, root);
    } catch (const CodingFailure&) {
        return std::nullopt;
    } catch (const text::NotTaken&) {
        return std::nullopt;
    }
}

// Each element text decoded as a T straight from its text, in runs of at least `minimumPerRun`
// elements on up to `threads` threads (0: one per processor); nothing when any element is not
// valid JSON, not a T, or not taken directly (decode the whole document to learn why).
template <class T>
std::optional<std::vector<T>> decodeElementsInParallel(const std::vector<std::string_view>& elements,
                                                       const CodingOptions& options, std::size_t threads = 0,
                                                       std::size_t minimumPerRun = 512) {
    std::vector<T> decoded(elements.size());
    const bool whole = runInParallel(elements.size(), threads, minimumPerRun, [&](std::size_t begin, std::size_t end) {
        CodingPath root(nullptr, rootName<T>());
        try {
            for (std::size_t i = begin; i < end; ++i) decoded[i] = text::Coder<T>::decode(elements[i], options, root);
        } catch (const CodingFailure&) {
            return false;
        } catch (const text::NotTaken&) {
            return false;
        }
        return true;
    });
    if (!whole) return std::nullopt;
    return decoded;
}

}  // namespace vorstel::json
