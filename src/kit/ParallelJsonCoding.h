#pragma once
// Reading of large documents on several threads. A record whose top-level lists hold thousands of
// elements (a whole book: 100,000 transactions and their journal) is read with those lists cut
// into runs, each decoded on a thread of its own; every other field the ordinary way. (Writing
// shares out long lists itself: json::writeRecord, kit/TextFieldWriter.h.)
//
//   decodeTextInParallel  gives the record json::decodeText gives. Whenever the quick walk is in
//                         any doubt (a text it cannot follow, a value that does not decode), it
//                         gives nothing, and the caller takes the ordinary path, which also names
//                         the error.
//
// Thread-safety: plain functions over their arguments.

#include "kit/JsonCodingText.h"
#include "kit/TextFieldWriter.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorstel::json {

namespace parallel {

// Puts the lists decoded on several threads into the record's fields of the same keys.
class SharedListFiller {
public:
    static constexpr bool decoding = true;

    SharedListFiller(const std::map<std::string_view, std::vector<std::string_view>>& lists,
                     const CodingOptions& options)
        : lists_(lists), options_(options) {}

    template <class T>
    void required(std::string_view key, T& value) {
        auto found = lists_.find(key);
        if (found == lists_.end()) return;
        ++filled_;
        using Element = typename ListOf<T>::Element;
        if constexpr (!std::is_same_v<T, std::vector<Element>>) {
            ok_ = false;  // a long list where the record holds no vector: the ordinary path says why
        } else {
            auto decoded = decodeElementsInParallel<Element>(found->second, options_);
            if (!decoded) ok_ = false;
            else value = std::move(*decoded);
        }
    }
    template <class T, class D>
    void fallback(std::string_view key, T& value, D&&) {
        required(key, value);
    }
    template <json::OptionalHolder O>
    void optional(std::string_view key, O& value) {
        if (!lists_.count(key)) return;
        if (!value) value.emplace();
        required(key, *value);
    }
    bool present(std::string_view key) const { return lists_.count(key) > 0; }
    const CodingOptions& options() const { return options_; }
    Date now() const { return options_.now.value_or(Date{}); }
    void fail(std::string_view, std::string_view) { ok_ = false; }

    // True when every shared list found its field and decoded.
    bool complete() const { return ok_ && filled_ == lists_.size(); }

private:
    const std::map<std::string_view, std::vector<std::string_view>>& lists_;
    const CodingOptions& options_;
    std::size_t filled_ = 0;
    bool ok_ = true;
};

}  // namespace parallel

// The text json::encode(record, options).dump(indent) gives (indent -1: compact, one line; else
// at least 1 space per level), with the long top-level lists written on several threads. Nothing
// when any value cannot be written.
// The record json::decodeText<T>(text, options) gives, with the long top-level lists read on
// several threads. Nothing when the text is short, when the quick walk cannot follow it, or when
// anything in it fails to decode.
template <CodedRecord T>
std::optional<T> decodeTextInParallel(std::string_view text, const CodingOptions& options) {
    if (text.size() < kElementsWorthSharing * 64) return std::nullopt;  // too small to be worth a thread
    auto members = objectMembers(text);
    if (!members) return std::nullopt;

    // A repeated key keeps its last value, as when the text is parsed whole.
    std::map<std::string_view, std::string_view> last;
    for (const auto& member : *members) last[member.key] = member.value;

    std::map<std::string_view, std::vector<std::string_view>> shared;
    Json rest(Json::value_t::object);
    for (const auto& member : *members) {
        if (last[member.key].data() != member.value.data()) continue;
        if (member.value.front() == '[') {
            auto elements = arrayElements(member.value);
            if (!elements) return std::nullopt;
            if (elements->size() >= kElementsWorthSharing) {
                shared.emplace(member.key, std::move(*elements));
                rest[std::string(member.key)] = Json::array();
                continue;
            }
        }
        Json value = parseText(member.value);
        if (value.is_discarded()) return std::nullopt;
        rest[std::string(member.key)] = std::move(value);
    }
    if (shared.empty()) return std::nullopt;

    auto record = decode<T>(rest, options);
    if (!record) return std::nullopt;
    parallel::SharedListFiller filler(shared, options);
    record->coding(filler);
    if (!filler.complete()) return std::nullopt;
    return std::move(*record);
}

}  // namespace vorstel::json
