#pragma once
// Strict JSON coding of records.
//
// A record lists its fields once, in declaration order, in a member template `coding`; the same
// list drives both encoding and decoding:
//
//   struct Example {
//       static constexpr std::string_view codingName = "Example";
//       Uuid id; std::string title; bool done = false; std::optional<std::string> notes;
//       template <class Fields> void coding(Fields& f) {
//           f.required("id", id);                 // missing or null fails the record
//           f.required("title", title);
//           f.fallback("done", done, false);      // missing or null becomes the default
//           f.optional("notes", notes);           // missing or null is absent; absent is left out
//       }
//   };
//
// Rules shared by every record:
// - A key that is present is read strictly: a value of the wrong JSON type, or an enumeration
//   text that is not exactly one of its raw values, fails the record, the list holding it and the
//   document holding that. The error names the key path, e.g. "Transaction.paymentSource" or
//   "LedgerSnapshot.transactions[3].type".
// - Unknown keys are ignored. Keys are written in declaration order. An optional without a value
//   is left out, never written as null.
// - Non-finite numbers (NaN, infinities) are refused at encoding: JSON cannot carry them.
// - Dates take the date form of the document that carries the record (CodingOptions::dates).
// - Byte blobs are written as base64 text.
//
// Exceptions are used inside this file only to unwind a failing decode; decode() and encode()
// catch them and return a Result.

#include "kit/CompactText.h"
#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/InternedText.h"
#include "kit/OptionalBox.h"
#include "kit/OptionalNumber.h"
#include "kit/Result.h"
#include "kit/Uuid.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorstel::json {

// Ordered, so keys are written in declaration order.
using Json = nlohmann::ordered_json;

// How a document writes its dates.
enum class DateStrategy {
    referenceSeconds,     // seconds since 2001-01-01 UTC as a number (the default form of our records)
    iso8601,              // "2026-12-12T22:58:10Z", whole seconds; read with or without a fraction
    iso8601Milliseconds,  // "2026-12-12T22:58:10.123Z"; read with or without a fraction
    unixSeconds,          // seconds since 1970-01-01 UTC as a number
    unixMilliseconds,     // milliseconds since 1970-01-01 UTC as a number
};

struct CodingOptions {
    DateStrategy dates = DateStrategy::referenceSeconds;
    // The moment decoding happens, for records whose missing keys default to "now".
    // Decoding such a record without it fails, so no default silently reads the wall clock.
    std::optional<Date> now;
};

struct CodingError {
    std::string path;     // "Transaction.paymentSource"
    std::string message;  // "expected a string", "missing value", "\"personal\" is not a raw value"
    std::string description() const { return path.empty() ? message : path + ": " + message; }
};

// Thrown inside coding only; never escapes decode()/encode().
struct CodingFailure : std::runtime_error {
    explicit CodingFailure(std::string message) : std::runtime_error(std::move(message)) {}
};

// The key path of the value being coded, kept as a chain of frames on the stack.
class CodingPath {
public:
    CodingPath(const CodingPath* parent, std::string_view key, long index = -1)
        : parent_(parent), key_(key), index_(index) {}
    std::string text() const;

private:
    const CodingPath* parent_;
    std::string_view key_;
    long index_;
};

[[noreturn]] void failAt(const CodingPath& path, std::string_view message);
// The error a failure thrown inside coding stands for: its path and its message.
CodingError codingError(const CodingFailure& failure);
inline const char* jsonTypeName(const Json& value) { return value.type_name(); }

std::string base64Encode(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);
// The same two in place, for texts written or read piece by piece: base64EncodeTo writes the
// (size + 2) / 3 * 4 characters of `size` bytes at `to`; base64DecodeTo reads text whose length
// is a multiple of 4 into at most text.size() / 4 * 3 bytes at `to` and gives how many it wrote,
// or nothing for text that is not Base64.
void base64EncodeTo(const std::uint8_t* bytes, std::size_t size, char* to);
std::optional<std::size_t> base64DecodeTo(std::string_view text, std::uint8_t* to);

Json encodeDate(Date date, const CodingOptions& options, const CodingPath& path);
Date decodeDate(const Json& value, const CodingOptions& options, const CodingPath& path);

template <class T>
concept CodedRecord = requires(T& record) {
    T::codingName;
};

template <class T>
struct Coder;  // specialised below for every value kind a record may hold

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsOptional<OptionalBox<T>> : std::true_type {};
template <>
struct IsOptional<OptionalNumber> : std::true_type {};
// What a record may hold an optional value in: a std::optional, an OptionalBox or an OptionalNumber.
template <class T>
concept OptionalHolder = IsOptional<T>::value;

// ---- Record field visitors --------------------------------------------------------------------

// What the encoding visitors share: a field list that only reads asks them the same questions.
// `Fields` is the visitor itself, whose `required` writes a value.
template <class Fields>
class EncodingFields {
public:
    static constexpr bool decoding = false;

    template <class T, class D>
    void fallback(std::string_view key, const T& value, D&&) {
        static_cast<Fields&>(*this).required(key, value);
    }
    template <OptionalHolder O>
    void optional(std::string_view key, const O& value) {
        if (value) static_cast<Fields&>(*this).required(key, *value);
    }
    bool present(std::string_view) const { return true; }
    const CodingOptions& options() const { return options_; }
    // Defaults are never evaluated while encoding; these exist so one field list serves both ways.
    Date now() const { return options_.now.value_or(Date{}); }
    [[noreturn]] void fail(std::string_view key, std::string_view message) const {
        CodingPath at(&path_, key);
        failAt(at, message);
    }

protected:
    EncodingFields(const CodingOptions& options, const CodingPath& path) : options_(options), path_(path) {}

    const CodingOptions& options_;
    const CodingPath& path_;
};

class FieldEncoder : public EncodingFields<FieldEncoder> {
public:
    // Members are collected first and moved into the object once, at their final count: an ordered
    // object grown key by key copies every value it already holds each time it reallocates.
    using Members = std::vector<std::pair<std::string, Json>>;

    FieldEncoder(Members& members, const CodingOptions& options, const CodingPath& path)
        : EncodingFields(options, path), members_(members) {}

    // A record's field list names each key once, so members are appended without a lookup.
    template <class T>
    void required(std::string_view key, const T& value) {
        CodingPath at(&path_, key);
        members_.emplace_back(std::string(key), Coder<T>::encode(value, options_, at));
    }

private:
    Members& members_;
};

// An object holding `members` in order, moved in at their final count. Keys must be unique.
Json objectFromMembers(FieldEncoder::Members&& members);

class FieldDecoder {
public:
    static constexpr bool decoding = true;

    FieldDecoder(const Json& object, const CodingOptions& options, const CodingPath& path)
        : object_(object), options_(options), path_(path) {}

    template <class T>
    void required(std::string_view key, T& value) {
        CodingPath at(&path_, key);
        const Json* found = lookup(key);
        if (!found) failAt(at, "missing value");
        value = Coder<T>::decode(*found, options_, at);
    }
    // `defaultValue` is either a value or a function returning one (evaluated only when needed).
    template <class T, class D>
    void fallback(std::string_view key, T& value, D&& defaultValue) {
        const Json* found = lookup(key);
        if (!found) {
            if constexpr (std::is_invocable_v<D>) value = std::invoke(std::forward<D>(defaultValue));
            else value = std::forward<D>(defaultValue);
            return;
        }
        CodingPath at(&path_, key);
        value = Coder<T>::decode(*found, options_, at);
    }
    template <OptionalHolder O>
    void optional(std::string_view key, O& value) {
        const Json* found = lookup(key);
        if (!found) {
            value.reset();
            return;
        }
        CodingPath at(&path_, key);
        value = Coder<typename O::value_type>::decode(*found, options_, at);
    }
    // True when the key holds a non-null value (for defaults that depend on other fields).
    bool present(std::string_view key) const { return lookup(key) != nullptr; }
    const CodingOptions& options() const { return options_; }
    // "Now" for defaults that take the current time; fails the record when the caller gave none.
    Date now() const {
        if (!options_.now) failAt(path_, "no current time was supplied for a default");
        return *options_.now;
    }
    [[noreturn]] void fail(std::string_view key, std::string_view message) const {
        CodingPath at(&path_, key);
        failAt(at, message);
    }

private:
    const Json* lookup(std::string_view key) const {
        auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    const Json& object_;
    const CodingOptions& options_;
    const CodingPath& path_;
};

// ---- Value coders -----------------------------------------------------------------------------

template <>
struct Coder<bool> {
    static Json encode(bool v, const CodingOptions&, const CodingPath&) { return v; }
    static bool decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (!j.is_boolean()) failAt(path, std::string("expected a boolean, found ") + jsonTypeName(j));
        return j.get<bool>();
    }
};

template <>
struct Coder<double> {
    static Json encode(double v, const CodingOptions&, const CodingPath& path) {
        if (!std::isfinite(v)) failAt(path, "a number that is not finite cannot be written");
        return v;
    }
    static double decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (!j.is_number()) failAt(path, std::string("expected a number, found ") + jsonTypeName(j));
        return j.get<double>();
    }
};

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct Coder<I> {
    static Json encode(I v, const CodingOptions&, const CodingPath&) { return v; }
    static I decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) failAt(path, "integer out of range");
                return static_cast<I>(u);
            }
            auto s = j.get<std::int64_t>();
            if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
                failAt(path, "integer out of range");
            return static_cast<I>(s);
        }
        if (j.is_number_float()) {
            // A whole number written with a fraction part ("3.0") still reads as an integer.
            double d = j.get<double>();
            if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<I>::min()) &&
                d < static_cast<double>(std::numeric_limits<I>::max()))
                return static_cast<I>(d);
            failAt(path, "expected a whole number");
        }
        failAt(path, std::string("expected an integer, found ") + jsonTypeName(j));
    }
};

template <>
struct Coder<std::string> {
    static Json encode(const std::string& v, const CodingOptions&, const CodingPath&) { return v; }
    static std::string decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (!j.is_string()) failAt(path, std::string("expected a string, found ") + jsonTypeName(j));
        return j.get<std::string>();
    }
};

template <>
struct Coder<InternedText> {  // written and read as the same text in a std::string
    static Json encode(const InternedText& v, const CodingOptions&, const CodingPath&) { return v.str(); }
    static InternedText decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (!j.is_string()) failAt(path, std::string("expected a string, found ") + jsonTypeName(j));
        return InternedText(j.get_ref<const std::string&>());
    }
};

template <>
struct Coder<CompactText> {  // written and read as the same text in a std::string
    static Json encode(const CompactText& v, const CodingOptions&, const CodingPath&) { return v.str(); }
    static CompactText decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (!j.is_string()) failAt(path, std::string("expected a string, found ") + jsonTypeName(j));
        return CompactText(j.get_ref<const std::string&>());
    }
};

template <>
struct Coder<Uuid> {
    static Json encode(const Uuid& v, const CodingOptions&, const CodingPath&) { return v.text(); }
    static Uuid decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (!j.is_string()) failAt(path, std::string("expected a UUID string, found ") + jsonTypeName(j));
        auto id = Uuid::parse(j.get_ref<const std::string&>());
        if (!id) failAt(path, "\"" + j.get<std::string>() + "\" is not a UUID");
        return *id;
    }
};

template <>
struct Coder<Date> {
    static Json encode(Date v, const CodingOptions& o, const CodingPath& p) { return encodeDate(v, o, p); }
    static Date decode(const Json& j, const CodingOptions& o, const CodingPath& p) { return decodeDate(j, o, p); }
};

template <>
struct Coder<Json> {
    static Json encode(const Json& v, const CodingOptions&, const CodingPath&) { return v; }
    static Json decode(const Json& j, const CodingOptions&, const CodingPath&) { return j; }
};

template <>
struct Coder<std::vector<std::uint8_t>> {
    static Json encode(const std::vector<std::uint8_t>& v, const CodingOptions&, const CodingPath&) {
        return base64Encode(v);
    }
    static std::vector<std::uint8_t> decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (!j.is_string()) failAt(path, std::string("expected base64 text, found ") + jsonTypeName(j));
        auto bytes = base64Decode(j.get_ref<const std::string&>());
        if (!bytes) failAt(path, "invalid base64 text");
        return std::move(*bytes);
    }
};

template <RawEnum E>
struct Coder<E> {
    static Json encode(E v, const CodingOptions&, const CodingPath&) { return std::string(rawValue(v)); }
    static E decode(const Json& j, const CodingOptions&, const CodingPath& path) {
        if (!j.is_string()) failAt(path, std::string("expected a string, found ") + jsonTypeName(j));
        const auto& text = j.get_ref<const std::string&>();
        auto value = enumFromRaw<E>(text);
        if (!value) failAt(path, "\"" + text + "\" is not one of its values");
        return *value;
    }
};

template <class T>
struct Coder<std::optional<T>> {  // an optional element inside a list: null stands for absent
    static Json encode(const std::optional<T>& v, const CodingOptions& o, const CodingPath& p) {
        return v ? Coder<T>::encode(*v, o, p) : Json(nullptr);
    }
    static std::optional<T> decode(const Json& j, const CodingOptions& o, const CodingPath& p) {
        if (j.is_null()) return std::nullopt;
        return Coder<T>::decode(j, o, p);
    }
};

template <class T>
requires(!std::is_same_v<T, std::uint8_t>) struct Coder<std::vector<T>> {
    static Json encode(const std::vector<T>& list, const CodingOptions& o, const CodingPath& path) {
        Json array = Json::array();
        array.get_ref<Json::array_t&>().reserve(list.size());
        long index = 0;
        for (const auto& element : list) {
            CodingPath at(&path, {}, index++);
            array.push_back(Coder<T>::encode(element, o, at));
        }
        return array;
    }
    static std::vector<T> decode(const Json& j, const CodingOptions& o, const CodingPath& path) {
        if (!j.is_array()) failAt(path, std::string("expected an array, found ") + jsonTypeName(j));
        std::vector<T> list;
        list.reserve(j.size());
        long index = 0;
        for (const auto& element : j) {
            CodingPath at(&path, {}, index++);
            list.push_back(Coder<T>::decode(element, o, at));
        }
        return list;
    }
};

template <class T>
struct Coder<std::map<std::string, T>> {  // a JSON object keyed by text
    static Json encode(const std::map<std::string, T>& map, const CodingOptions& o, const CodingPath& path) {
        // The map's keys are unique and sorted: moved in at once, not looked up one by one (an
        // ordered object finds a key by walking its members).
        FieldEncoder::Members members;
        members.reserve(map.size());
        for (const auto& [key, value] : map) {
            CodingPath at(&path, key);
            members.emplace_back(key, Coder<T>::encode(value, o, at));
        }
        return objectFromMembers(std::move(members));
    }
    static std::map<std::string, T> decode(const Json& j, const CodingOptions& o, const CodingPath& path) {
        if (!j.is_object()) failAt(path, std::string("expected an object, found ") + jsonTypeName(j));
        std::map<std::string, T> map;
        for (auto it = j.begin(); it != j.end(); ++it) {
            CodingPath at(&path, it.key());
            map.emplace(it.key(), Coder<T>::decode(it.value(), o, at));
        }
        return map;
    }
};

template <CodedRecord R>
struct Coder<R> {
    static Json encode(const R& record, const CodingOptions& o, const CodingPath& path) {
        FieldEncoder::Members members;
        members.reserve(32);
        FieldEncoder fields(members, o, path);
        // The field list is written once, against non-const members; encoding only reads them.
        const_cast<R&>(record).coding(fields);
        return objectFromMembers(std::move(members));
    }
    static R decode(const Json& j, const CodingOptions& o, const CodingPath& path) {
        if (!j.is_object()) failAt(path, std::string("expected an object, found ") + jsonTypeName(j));
        R record{};
        FieldDecoder fields(j, o, path);
        record.coding(fields);
        return record;
    }
};

// ---- Entry points -----------------------------------------------------------------------------

template <class T>
constexpr std::string_view rootName() {
    if constexpr (CodedRecord<T>) return T::codingName;
    else return {};
}

template <class T>
Result<T, CodingError> decode(const Json& value, const CodingOptions& options = {}) {
    CodingPath root(nullptr, rootName<T>());
    try {
        return Coder<T>::decode(value, options, root);
    } catch (const CodingFailure& failure) {
        return makeFailure(codingError(failure));
    }
}

// Parses JSON text into a value; a syntax error gives a discarded value (is_discarded()). The same
// values as Json::parse, built without copying: each object is filled once, at its final size.
// A key repeated within one object keeps its first place and its last value.
Json parseText(std::string_view text);

// Parses JSON text first; a syntax error is reported as a coding error at the root.
template <class T>
Result<T, CodingError> decodeText(std::string_view text, const CodingOptions& options = {}) {
    Json parsed = parseText(text);
    if (parsed.is_discarded())
        return makeFailure(CodingError{std::string(rootName<T>()), "the text is not valid JSON"});
    return decode<T>(parsed, options);
}

// ---- Large documents -------------------------------------------------------------------------
// A quick walk over JSON text that finds where values lie without building them, so the parts of
// a large document can be parsed on several threads. It delimits; it does not validate: every
// part it finds must still be parsed, and a text it cannot follow gives nothing (parse it whole).

struct MemberText {
    std::string_view key;    // the key's characters without the quotes; keys with escapes are not followed
    std::string_view value;  // the value's text
};
// The members of one object, in the order written (a repeated key appears each time).
std::optional<std::vector<MemberText>> objectMembers(std::string_view text);
// The elements of one array, in order.
std::optional<std::vector<std::string_view>> arrayElements(std::string_view text);

// Calls `run(begin, end)` for runs of [0, count) of at least `minimumPerRun` on up to `threads`
// threads (0: one per processor), this one included; true when every run returned true. Returns
// once every run has finished.
bool runInParallel(std::size_t count, std::size_t threads, std::size_t minimumPerRun,
                   const std::function<bool(std::size_t begin, std::size_t end)>& run);

template <class T>
Result<Json, CodingError> encode(const T& value, const CodingOptions& options = {}) {
    CodingPath root(nullptr, rootName<T>());
    try {
        return Coder<T>::encode(value, options, root);
    } catch (const CodingFailure& failure) {
        return makeFailure(codingError(failure));
    }
}

}  // namespace vorstel::json
