#pragma once
// TextFieldWriter: a record's fields written as JSON text straight into a string, in the order its
// field list names them. The bytes are those Json::dump(indent) gives for the object json::encode
// makes of the same fields, compact or laid out, but lists are written an element at a time: only
// one element is ever held as a Json value, so a large document (a book's snapshot, a backup file)
// never exists as a tree, which takes several times the text's size.
//
// A long list (kElementsWorthSharing elements or more) is coded in batches, each shared out
// between several threads; a batch's text is appended to the document before the next batch is
// coded, so what is held beside the document is one batch's text.
//
// Besides what the value coders take, a field may hold a NewestFirst list (written newest first,
// as its vector copy would be) or a shared pointer to its value (written as the value; a null
// pointer is null, and leaves an optional field out).
//
// Errors are those of the tree: a value that does not code fails with its path at once; text that
// is not UTF-8 is noted and the rest is still coded, since a value that does not code, anywhere in
// the document, is the error json::encode gives first.
//
// Thread-safety: one writer per thread; it only reads the values it is given, which must not
// change while they are written.

#include "kit/JsonCoding.h"
#include "kit/NewestFirst.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorstel::json {

// A field coded as a list, element by element: a vector (bytes excepted: those are one text) or a
// NewestFirst list. `Element` is void for anything else.
template <class T>
struct ListOf : std::false_type {
    using Element = void;
};
template <class T>
struct ListOf<NewestFirst<T>> : std::true_type {
    using Element = T;
};
template <class T>
requires(!std::is_same_v<T, std::uint8_t>) struct ListOf<std::vector<T>> : std::true_type {
    using Element = T;
};

// Lists shorter than this are coded on the writing thread alone.
inline constexpr std::size_t kElementsWorthSharing = 2048;

// How a document's text is laid out and made.
struct TextWriting {
    int indent = -1;          // -1: compact, on one line; else spaces per level, as Json::dump(indent)
    std::size_t reserve = 0;  // room taken for the text before it is written
    // A long list is coded `batch` elements at a time on up to `threads` threads (0: one per processor).
    std::size_t batch = 8192;
    std::size_t threads = 0;
};

// Values' text appended to one string as they lie at a depth of the document. Text that is not
// UTF-8 does not stop it: the first such failure is kept, and nothing more is written after it.
class ValueText {
public:
    ValueText(std::string& out, int indent);

    // What goes before a list element or an object member: a comma unless it is the first, then in
    // laid-out text a line break and the indentation of `depth`.
    void separate(bool first, unsigned depth);
    // The line break and indentation that close a list or an object at `depth` (laid out only).
    void close(unsigned depth);
    void write(const Json& value, unsigned depth);
    void writeKey(std::string_view key);

    bool laidOut() const { return indent_ >= 0; }
    // The library's message for the first text that was not UTF-8.
    const std::optional<std::string>& failure() const { return failure_; }
    void setFailure(std::string message) { failure_ = std::move(message); }

private:
    std::string& out_;
    const int indent_;
    nlohmann::detail::serializer<Json> serializer_;
    std::optional<std::string> failure_;
};

class TextFieldWriter : public EncodingFields<TextFieldWriter> {
public:
    // Opens the object in `out`; close() ends it.
    TextFieldWriter(std::string& out, const CodingOptions& options, const CodingPath& path,
                    const TextWriting& writing = {});

    template <class T>
    void required(std::string_view key, const T& value) {
        CodingPath at(&path_, key);
        text_.separate(first_, kMemberDepth);
        first_ = false;
        text_.writeKey(key);
        writeValue(value, at);
    }
    using EncodingFields::optional;
    template <class T>
    void optional(std::string_view key, const std::shared_ptr<T>& value) {
        if (value) required(key, *value);
    }

    void close();
    // The library's message for the first text that was not UTF-8, if any was met.
    const std::optional<std::string>& textFailure() const { return text_.failure(); }

private:
    static constexpr unsigned kMemberDepth = 1;
    static constexpr unsigned kElementDepth = 2;

    template <class T>
    struct PointerTo : std::false_type {};
    template <class T>
    struct PointerTo<std::shared_ptr<T>> : std::true_type {};

    template <class T>
    void writeValue(const T& value, const CodingPath& at) {
        if constexpr (PointerTo<T>::value) {
            if (value) writeValue(*value, at);
            else text_.write(Json(nullptr), kMemberDepth);
        } else if constexpr (ListOf<T>::value) {
            writeList(value, at);
        } else {
            text_.write(Coder<T>::encode(value, options_, at), kMemberDepth);
        }
    }

    template <class List>
    void writeList(const List& list, const CodingPath& at) {
        out_ += '[';
        if (list.size() < kElementsWorthSharing) writeElements(list, 0, list.size(), at, text_);
        else writeBatches(list, at);
        if (list.size() > 0) text_.close(kMemberDepth);
        out_ += ']';
    }

    // Elements [begin, end) of `list`, each after its separator.
    template <class List>
    void writeElements(const List& list, std::size_t begin, std::size_t end, const CodingPath& at,
                       ValueText& text) const {
        using Element = typename ListOf<List>::Element;
        auto element = std::next(list.begin(), static_cast<std::ptrdiff_t>(begin));
        for (std::size_t i = begin; i < end; ++i, ++element) {
            CodingPath elementAt(&at, {}, static_cast<long>(i));
            text.separate(i == 0, kElementDepth);
            text.write(Coder<Element>::encode(*element, options_, elementAt), kElementDepth);
        }
    }

    // Each batch is cut into pieces, each written into a text of its own on one of the threads; the
    // pieces are appended in order. A value that does not code throws from the earliest run that
    // meets one, which holds the earliest such value of the batch.
    template <class List>
    void writeBatches(const List& list, const CodingPath& at) {
        const std::size_t count = list.size();
        const std::size_t listStart = out_.size();
        const std::size_t batch = std::max<std::size_t>(1, writing_.batch);
        std::vector<std::string> pieces;
        std::vector<std::optional<std::string>> failures;
        for (std::size_t batchBegin = 0; batchBegin < count; batchBegin += batch) {
            const std::size_t batchEnd = std::min(count, batchBegin + batch);
            const std::size_t perPiece = std::max<std::size_t>(1, (batchEnd - batchBegin + kPieces - 1) / kPieces);
            const std::size_t pieceCount = (batchEnd - batchBegin + perPiece - 1) / perPiece;
            pieces.resize(pieceCount);
            failures.assign(pieceCount, std::nullopt);
            const bool skipText = text_.failure().has_value();
            runInParallel(pieceCount, writing_.threads, 1, [&](std::size_t first, std::size_t last) {
                for (std::size_t p = first; p < last; ++p) {
                    pieces[p].clear();
                    ValueText piece(pieces[p], writing_.indent);
                    if (skipText) piece.setFailure({});
                    const std::size_t begin = batchBegin + p * perPiece;
                    writeElements(list, begin, std::min(batchEnd, begin + perPiece), at, piece);
                    if (!skipText) failures[p] = piece.failure();
                }
                return true;
            });
            for (std::size_t p = 0; p < pieceCount; ++p) {
                if (!text_.failure() && failures[p]) text_.setFailure(*failures[p]);
                if (!text_.failure()) out_ += pieces[p];
            }
            if (batchBegin == 0) reserveFor(count - batchEnd, (out_.size() - listStart) / batchEnd);
        }
    }
    // Room for `elements` more of about `bytesEach`, with a margin, so that the text is not copied
    // to a larger place as it grows (which would hold it twice for a moment).
    void reserveFor(std::size_t elements, std::size_t bytesEach);

    static constexpr std::size_t kPieces = 64;  // pieces a batch is cut into, for the threads to share

    std::string& out_;
    const TextWriting writing_;
    ValueText text_;
    bool first_ = true;
};

// The text of the object whose members `fields` writes, or the error that stopped it: a value
// that cannot be written, or text that is not UTF-8 (nothing of the text is given then).
Result<std::string, CodingError> writeObject(std::string_view rootName,
                                             const std::function<void(TextFieldWriter&)>& fields,
                                             const CodingOptions& options = {}, const TextWriting& writing = {});

// The text json::encode(record, options).dump(writing.indent) gives, or the error json::encode or
// dump gives.
template <CodedRecord T>
Result<std::string, CodingError> writeRecord(const T& record, const CodingOptions& options = {},
                                             const TextWriting& writing = {}) {
    // The field list is written once, against non-const members; encoding only reads them.
    return writeObject(
        T::codingName, [&](TextFieldWriter& f) { const_cast<T&>(record).coding(f); }, options, writing);
}

}  // namespace vorstel::json
