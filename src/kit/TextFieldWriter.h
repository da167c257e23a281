#pragma once
// TextFieldWriter: a record's fields written as compact JSON text straight into a string, in the
// order its field list names them. The bytes are those Json::dump() gives for the object
// json::encode makes of the same fields, but lists are written an element at a time: only one
// element is ever held as a Json value, so a large document (a book's snapshot) never exists as
// a tree, which takes several times the text's size.
//
// Besides what the value coders take, a field may hold a NewestFirst list (written newest first,
// as its vector copy would be) or a shared pointer to its value (written as the value; a null
// pointer is null, and leaves an optional field out).
//
// Thread-safety: one writer per thread; it only reads the values it is given.

#include "kit/JsonCoding.h"
#include "kit/NewestFirst.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorstel::json {

class TextFieldWriter {
public:
    static constexpr bool decoding = false;

    TextFieldWriter(std::string& out, const CodingOptions& options, const CodingPath& path)
        : out_(out), options_(options), path_(path) {}

    template <class T>
    void required(std::string_view key, const T& value) {
        CodingPath at(&path_, key);
        beginMember(key);
        writeValue(value, at);
    }
    template <class T, class D>
    void fallback(std::string_view key, const T& value, D&&) {
        required(key, value);
    }
    template <class T>
    void optional(std::string_view key, const std::optional<T>& value) {
        if (value) required(key, *value);
    }
    template <class T>
    void optional(std::string_view key, const std::shared_ptr<T>& value) {
        if (value) required(key, *value);
    }
    bool present(std::string_view) const { return true; }
    const CodingOptions& options() const { return options_; }
    Date now() const { return options_.now.value_or(Date{}); }
    [[noreturn]] void fail(std::string_view key, std::string_view message) const {
        CodingPath at(&path_, key);
        failAt(at, message);
    }

private:
    template <class T>
    struct ListOf : std::false_type {};
    template <class T>
    struct ListOf<NewestFirst<T>> : std::true_type {
        using Element = T;
    };
    template <class T>
    requires(!std::is_same_v<T, std::uint8_t>) struct ListOf<std::vector<T>> : std::true_type {
        using Element = T;
    };
    template <class T>
    struct PointerTo : std::false_type {};
    template <class T>
    struct PointerTo<std::shared_ptr<T>> : std::true_type {};

    template <class T>
    void writeValue(const T& value, const CodingPath& at) {
        if constexpr (PointerTo<T>::value) {
            if (value) writeValue(*value, at);
            else out_ += "null";
        } else if constexpr (ListOf<T>::value) {
            out_ += '[';
            long index = 0;
            for (const auto& element : value) {
                if (index > 0) out_ += ',';
                CodingPath elementAt(&at, {}, index++);
                append(Coder<typename ListOf<T>::Element>::encode(element, options_, elementAt));
            }
            out_ += ']';
        } else {
            append(Coder<T>::encode(value, options_, at));
        }
    }
    // ',' before every member but the first, then the key.
    void beginMember(std::string_view key);
    void append(const Json& value);

    std::string& out_;
    const CodingOptions& options_;
    const CodingPath& path_;
    bool first_ = true;
};

// The text of the object whose members `fields` writes, or the error that stopped it: a value
// that cannot be written, or text that is not UTF-8 (nothing of the text is given then).
// `reserve`: room taken for the text before it is written.
Result<std::string, CodingError> writeObject(std::string_view rootName,
                                             const std::function<void(TextFieldWriter&)>& fields,
                                             const CodingOptions& options = {}, std::size_t reserve = 0);

}  // namespace vorstel::json
