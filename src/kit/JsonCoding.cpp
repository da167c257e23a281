/*
 * Moves data between JSON text and the program's values: dates in the form the options choose,
 * byte strings as Base64, and whole documents into an ordered Json value. There are two ways
 * through a text. parseText runs the library's event parser and builds a value from its events,
 * while the TextWalk functions only find where members and elements begin and end, and hand back
 * views into the caller's text, which must outlive them. Failed date coding throws a CodingFailure
 * that carries its path; the text readers and Base64 decoding report failure through their return
 * value instead.
 */
#include "kit/JsonCoding.h"

#include "kit/DateCoding.h"
#include "kit/JsonCodingText.h"
#include "kit/Processors.h"
#include "kit/ThreadParts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <utility>

namespace vorstel::json {

// Builds the path from the root down by recursing through the parents, so a key "items", then
// index 3, then key "amount" reads "items[3].amount". An index takes precedence over a key, and an
// empty key adds nothing, not even a dot.
std::string CodingPath::text() const {
    std::string prefix = parent_ ? parent_->text() : std::string();
    if (index_ >= 0) return prefix + "[" + std::to_string(index_) + "]";
    if (prefix.empty()) return std::string(key_);
    if (key_.empty()) return prefix;
    return prefix + "." + std::string(key_);
}

// Path and message travel in one what() text, parted by a newline; codingError takes them apart
// again, so the two functions must keep the same separator.
void failAt(const CodingPath& path, std::string_view message) {
    throw CodingFailure(path.text() + "\n" + std::string(message));
}

// Splits at the first newline, so a message of several lines stays whole. A failure without a
// newline becomes all path and an empty message.
CodingError codingError(const CodingFailure& failure) {
    const std::string what = failure.what();
    const auto split = what.find('\n');
    return CodingError{what.substr(0, split), split == std::string::npos ? "" : what.substr(split + 1)};
}

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each character's six bits, or -1 for a character outside the alphabet.
constexpr std::array<std::int8_t, 256> base64Values() {
    std::array<std::int8_t, 256> values{};
    // Zero is a real value here (the letter A), so every entry must start at -1. "=" keeps its -1,
    // which is how padding anywhere but the end is refused.
    for (auto& v : values) v = -1;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}
constexpr auto kBase64Values = base64Values();

}  // namespace

// Both directions write into memory sized once: a sealed backup holds a whole book.
void base64EncodeTo(const std::uint8_t* bytes, std::size_t size, char* to) {
    // The caller provides (size + 2) / 3 * 4 characters at `to`; no terminating NUL is written.
    // The loop tests i + 2 < size rather than subtracting from size, which is unsigned and would
    // wrap for 0 or 1 bytes.
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        *to++ = kBase64Alphabet[(n >> 18) & 63];
        *to++ = kBase64Alphabet[(n >> 12) & 63];
        *to++ = kBase64Alphabet[(n >> 6) & 63];
        *to++ = kBase64Alphabet[n & 63];
    }
    // One byte left over gives two characters and "==", two give three and "=". The bytes 4D 61
    // become n = 4D6100, whose first three groups are 19, 22 and 4: "TWE=".
    if (i + 1 == size) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        *to++ = kBase64Alphabet[(n >> 18) & 63];
        *to++ = kBase64Alphabet[(n >> 12) & 63];
        *to++ = '=';
        *to++ = '=';
    } else if (i + 2 == size) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        *to++ = kBase64Alphabet[(n >> 18) & 63];
        *to++ = kBase64Alphabet[(n >> 12) & 63];
        *to++ = kBase64Alphabet[(n >> 6) & 63];
        *to++ = '=';
    }
}

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    // Rounds up to whole groups of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and
    // no bytes give an empty text.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    base64EncodeTo(bytes.data(), bytes.size(), out.data());
    return out;
}

// Needs room for text.size() / 4 * 3 bytes at `to` and returns how many were written, less than
// that when the text is padded. Bytes of earlier groups are already in place when a later group is
// refused, so the buffer means nothing after a failure. Empty text is a success of 0 bytes.
std::optional<std::size_t> base64DecodeTo(std::string_view text, std::uint8_t* to) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Padding: "=" or "==" at the very end only.
    std::size_t padding = 0;
    // A text that is not empty has at least four characters once the length check has passed, so
    // looking at the second to last is within bounds.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t full = padding == 0 ? text.size() : text.size() - 4;  // groups without padding
    std::uint8_t* const start = to;
    for (std::size_t i = 0; i < full; i += 4) {
        const int a = kBase64Values[static_cast<unsigned char>(text[i])];
        const int b = kBase64Values[static_cast<unsigned char>(text[i + 1])];
        const int c = kBase64Values[static_cast<unsigned char>(text[i + 2])];
        const int d = kBase64Values[static_cast<unsigned char>(text[i + 3])];
        // A -1 has its sign bit set, and the OR keeps it, so one comparison catches a bad
        // character in any of the four places.
        if ((a | b | c | d) < 0) return std::nullopt;
        const std::uint32_t n = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | d;
        *to++ = static_cast<std::uint8_t>(n >> 16);
        *to++ = static_cast<std::uint8_t>((n >> 8) & 0xFF);
        *to++ = static_cast<std::uint8_t>(n & 0xFF);
    }
    if (padding > 0) {
        const std::size_t i = full;
        const int a = kBase64Values[static_cast<unsigned char>(text[i])];
        const int b = kBase64Values[static_cast<unsigned char>(text[i + 1])];
        // With "==" the third character is known to be padding and counts as zero bits; looking it
        // up would give -1 and refuse the group.
        const int c = padding == 2 ? 0 : kBase64Values[static_cast<unsigned char>(text[i + 2])];
        if ((a | b | c) < 0) return std::nullopt;
        const std::uint32_t n = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6);
        *to++ = static_cast<std::uint8_t>(n >> 16);
        if (padding == 1) *to++ = static_cast<std::uint8_t>((n >> 8) & 0xFF);
    }
    return static_cast<std::size_t>(to - start);
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    // Checked before the buffer is sized, because the size is exact only for whole groups of four.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    auto written = base64DecodeTo(text, out.data());
    if (!written) return std::nullopt;
    // Drops the room that padding left unused: "TWE=" is sized for 3 bytes and keeps 2.
    out.resize(*written);
    return out;
}

Json encodeDate(Date date, const CodingOptions& options, const CodingPath& path) {
    // JSON has no number for NaN or infinity, and the text forms would silently put another date
    // in its place, so such a date is refused before any form is chosen.
    if (!std::isfinite(date.secondsSinceReference)) failAt(path, "a date that is not finite cannot be written");
    switch (options.dates) {
        case DateStrategy::referenceSeconds: return date.secondsSinceReference;
        case DateStrategy::iso8601: return iso8601Text(date);
        case DateStrategy::iso8601Milliseconds: return iso8601MillisecondText(date);
        case DateStrategy::unixSeconds: return date.unixSeconds();
        case DateStrategy::unixMilliseconds: return date.unixSeconds() * 1000.0;
    }
    // Reached only when options.dates holds a value that is none of the cases above.
    failAt(path, "unknown date form");
}

// The strategy decides which JSON type is accepted, and there is no fallback from text to number
// or back. Both text strategies read either internet form, so a reader set to whole seconds also
// takes milliseconds.
Date decodeDate(const Json& value, const CodingOptions& options, const CodingPath& path) {
    if (options.dates == DateStrategy::iso8601 || options.dates == DateStrategy::iso8601Milliseconds) {
        if (!value.is_string())
            failAt(path, std::string("expected an ISO 8601 date text, found ") + jsonTypeName(value));
        auto date = parseIso8601(value.get_ref<const std::string&>());
        if (!date) failAt(path, "\"" + value.get<std::string>() + "\" is not an ISO 8601 date");
        return *date;
    }
    if (!value.is_number()) failAt(path, std::string("expected a date number, found ") + jsonTypeName(value));
    // Integers are accepted as well as fractions, since is_number covers both. In the Unix
    // millisecond form, 1500 becomes 1.5 seconds.
    double n = value.get<double>();
    switch (options.dates) {
        case DateStrategy::referenceSeconds: return Date::fromReferenceSeconds(n);
        case DateStrategy::unixSeconds: return Date::fromUnixSeconds(n);
        case DateStrategy::unixMilliseconds: return Date::fromUnixSeconds(n / 1000.0);
        // The text forms have already returned above; they are listed so that the switch names
        // every strategy.
        case DateStrategy::iso8601:
        case DateStrategy::iso8601Milliseconds: break;
    }
    failAt(path, "unknown date form");
}

// The keys must be distinct. Members are appended straight to the ordered object's storage,
// without the search for an equal key that inserting by key makes, so a repeated key would end up
// in the object twice. ValueBuilder checks for this before calling.
Json objectFromMembers(FieldEncoder::Members&& members) {
    Json object(Json::value_t::object);
    auto& map = object.get_ref<Json::object_t&>();
    map.reserve(members.size());
    for (auto& [key, value] : members) map.emplace_back(std::move(key), std::move(value));
    return object;
}

namespace {

// Builds a value from the parser's events. Arrays grow by moving values; an object's members wait
// in a plain vector and are moved into the ordered object when it closes.
class ValueBuilder {
public:
    using Members = FieldEncoder::Members;

    // Each event returns true to let the parser go on. Every finished value, simple or nested,
    // passes through add, which decides where it belongs.
    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

    // The size argument is ignored: for JSON text the parser does not know the count in advance.
    bool start_object(std::size_t) {
        stack_.push_back(Frame{true, Json(), Members(), std::string()});
        return true;
    }
    bool key(Json::string_t& key) {
        stack_.back().key = std::move(key);
        return true;
    }
    bool end_object() {
        // The members are moved out and the frame popped before add runs, so that the finished
        // object lands in its parent and not in itself. end_array keeps the same order.
        Members members = std::move(stack_.back().members);
        stack_.pop_back();
        return add(makeObject(std::move(members)));
    }
    bool start_array(std::size_t) {
        stack_.push_back(Frame{false, Json(Json::value_t::array), Members(), std::string()});
        return true;
    }
    bool end_array() {
        Json array = std::move(stack_.back().array);
        stack_.pop_back();
        return add(std::move(array));
    }
    // Returning false stops the parser and makes sax_parse return false, so malformed text throws
    // nothing and parseText can report it by its result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    Json take() { return std::move(root_); }

private:
    // One object or array still open. Only one of `array` and `members` is used, as isObject says;
    // `key` holds the latest key until its value arrives, which may be a whole nested object
    // later.
    struct Frame {
        bool isObject;
        Json array;
        Members members;
        std::string key;
    };

    bool add(Json value) {
        // With nothing open, the value is the document itself.
        if (stack_.empty()) {
            root_ = std::move(value);
        } else if (Frame& top = stack_.back(); top.isObject) {
            top.members.emplace_back(std::move(top.key), std::move(value));
        } else {
            top.array.get_ref<Json::array_t&>().push_back(std::move(value));
        }
        return true;
    }

    // Repeated keys are rare and legal JSON; they keep the first place and the last value, as the
    // library's own parser does.
    static Json makeObject(Members&& members) {
        // The usual object is moved over in one pass. With a repeated key each member is assigned
        // by key instead, so {"a":1,"b":2,"a":3} becomes a = 3, then b = 2.
        if (!hasRepeatedKey(members)) return objectFromMembers(std::move(members));
        Json object(Json::value_t::object);
        for (auto& [key, value] : members) object[key] = std::move(value);
        return object;
    }

    static bool hasRepeatedKey(const Members& members) {
        // Records have a few dozen keys: comparing pairs is cheaper than building an index.
        if (members.size() <= 48) {
            // At most 48 * 47 / 2 = 1128 comparisons.
            for (std::size_t i = 1; i < members.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (members[i].first == members[j].first) return true;
            return false;
        }
        // The views point at the keys inside `members`, so nothing may be moved out of it until
        // this check is over.
        std::unordered_map<std::string_view, std::size_t> seen;
        seen.reserve(members.size());
        for (std::size_t i = 0; i < members.size(); ++i)
            if (!seen.emplace(members[i].first, i).second) return true;
        return false;
    }

    std::vector<Frame> stack_;
    Json root_;
};

}  // namespace

namespace {

// The walk over text: positions move forward only, and every step checks the end.
class TextWalk {
public:
    explicit TextWalk(std::string_view text) : text_(text) {}

    // Only the four characters JSON counts as white space.
    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool atEnd() const { return at_ >= text_.size(); }
    bool take(char c) {
        if (atEnd() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool peek(char c) const { return !atEnd() && text_[at_] == c; }
    std::size_t at() const { return at_; }

    // A value's text: a string, an object or array (to its matching close), or a bare word.
    std::optional<std::string_view> value() {
        // Finds the extent of the value without parsing it: numbers, literals and the contents of
        // brackets are not judged here. The result includes a string's quotes and a container's
        // brackets, with escapes left as written.
        if (atEnd()) return std::nullopt;
        const std::size_t start = at_;
        const char first = text_[at_];
        if (first == '"') {
            if (!skipString()) return std::nullopt;
        } else if (first == '{' || first == '[') {
            std::size_t depth = 0;
            while (!atEnd()) {
                const char c = text_[at_];
                // Strings are skipped whole, so a bracket inside one does not count. In
                // [1,{"a":"]"}] the depth goes 1, 2, 1, 0 and the walk stops after the last
                // bracket.
                if (c == '"') {
                    if (!skipString()) return std::nullopt;
                    continue;
                }
                // Steps over the character before testing it, so the closing bracket is part of
                // the value.
                ++at_;
                if (c == '{' || c == '[') ++depth;
                else if ((c == '}' || c == ']') && --depth == 0) break;
            }
            // The text ended with a bracket still open.
            if (depth != 0) return std::nullopt;
        } else {
            // A number or a literal. Only their characters count as a word: anything else (a NUL,
            // a byte-order mark) ends the word where the whole-document parser would refuse it,
            // and the text then fails to follow here as it fails there.
            while (!atEnd() && isWordCharacter(text_[at_])) ++at_;
            if (at_ == start) return std::nullopt;
        }
        return text_.substr(start, at_ - start);
    }

    // A key: plain printable characters between quotes, nothing escaped.
    std::optional<std::string_view> plainKey() {
        // Since escapes and bytes outside printable ASCII are refused, the view is exactly the key
        // and can be compared without decoding.
        if (!take('"')) return std::nullopt;
        const std::size_t start = at_;
        while (!atEnd() && text_[at_] != '"') {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c < 0x20 || c > 0x7E || c == '\\') return std::nullopt;
            ++at_;
        }
        if (!take('"')) return std::nullopt;
        // The walk already stands after the closing quote, hence the -1: for "id" at the start of
        // a text, start is 1 and at_ is 4, which leaves 2 characters.
        return text_.substr(start, at_ - 1 - start);
    }

private:
    // The characters of JSON numbers and of the literals true, false and null.
    static bool isWordCharacter(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '+' ||
               c == '.';
    }
    // Expects the walk on the opening quote and leaves it right after the closing one; without a
    // closing quote it returns false and the walk does not move.
    bool skipString() {
        // The closing quote is found with memchr, and only backslashes before it are looked at:
        // the next quote is searched for again only when a backslash escaped the one found. A
        // long string full of escapes (the "\/" of a sealed backup's Base64) is walked once.
        const char* const end = text_.data() + text_.size();
        const char* from = text_.data() + at_ + 1;  // after the opening quote
        const auto* quote = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
        while (quote) {
            const auto* backslash =
                static_cast<const char*>(std::memchr(from, '\\', static_cast<std::size_t>(quote - from)));
            if (!backslash) {
                at_ = static_cast<std::size_t>(quote - text_.data()) + 1;
                return true;
            }
            // This is at most one past `quote`, as the backslash lies before it, so the length of
            // the next search cannot go negative. In "a\"b" the backslash is right before the
            // quote found, `from` passes it and the search goes on; in "a\\" the pair ends exactly
            // at the quote, which therefore closes the string.
            from = backslash + 2;  // the backslash and the character it escapes
            if (from > quote)
                quote = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

namespace {

// The members of the object at the walk's place (its "{"), the walk then right after its "}";
// false when the walk cannot follow it.
bool takeObject(TextWalk& walk, std::vector<MemberText>& members) {
    // Room for a record's usual few dozen members at once, rather than growing five times over
    // for each of a million records.
    constexpr std::size_t kUsualMembers = 32;
    // Members are appended and nothing is cleared, and after a failure those read so far remain;
    // callers pass an empty vector and drop it on false.
    if (members.capacity() < kUsualMembers) members.reserve(kUsualMembers);
    if (!walk.take('{')) return false;
    walk.skipSpace();
    // The empty object is settled here because the loop insists on a key. For the same reason a
    // comma right before "}" fails.
    if (walk.take('}')) return true;
    while (true) {
        walk.skipSpace();
        auto key = walk.plainKey();
        if (!key) return false;
        walk.skipSpace();
        if (!walk.take(':')) return false;
        walk.skipSpace();
        auto value = walk.value();
        if (!value) return false;
        // Repeated keys are all kept, in the order of the text.
        members.push_back({*key, *value});
        walk.skipSpace();
        if (walk.take(',')) continue;
        return walk.take('}');
    }
}

}  // namespace

// The object must be the entire text apart from white space around it. No result does not prove
// the JSON invalid: a legal key with an escape or a non-ASCII letter also ends the walk.
std::optional<std::vector<MemberText>> objectMembers(std::string_view text) {
    TextWalk walk(text);
    std::vector<MemberText> members;
    walk.skipSpace();
    if (!takeObject(walk, members)) return std::nullopt;
    walk.skipSpace();
    if (!walk.atEnd()) return std::nullopt;
    return members;
}

std::optional<std::vector<std::string_view>> arrayElements(std::string_view text) {
    TextWalk walk(text);
    std::vector<std::string_view> elements;
    walk.skipSpace();
    if (!walk.take('[')) return std::nullopt;
    walk.skipSpace();
    // As with objects, the empty array is settled first. In [1,] the walk finds no value at "]",
    // so the text is refused.
    if (!walk.take(']')) {
        while (true) {
            walk.skipSpace();
            auto value = walk.value();
            if (!value) return std::nullopt;
            elements.push_back(*value);
            walk.skipSpace();
            if (walk.take(',')) continue;
            if (walk.take(']')) break;
            return std::nullopt;
        }
    }
    walk.skipSpace();
    if (!walk.atEnd()) return std::nullopt;
    return elements;
}

// Declared with the decoding straight from text (JsonCodingText.h); the walk is this file's.
std::optional<std::string_view> leadingValue(std::string_view text) {
    // Unlike arrayElements, it does not look at what follows the value: "12 34" gives "12".
    TextWalk walk(text);
    walk.skipSpace();
    return walk.value();
}

// Reads the object at the front and ignores the rest. Its `text` runs from "{" to the matching
// "}", without the leading white space, so a caller can tell where the object ended.
std::optional<LeadingObject> leadingObject(std::string_view text) {
    TextWalk walk(text);
    walk.skipSpace();
    const std::size_t start = walk.at();
    LeadingObject object;
    if (!takeObject(walk, object.members)) return std::nullopt;
    object.text = text.substr(start, walk.at() - start);
    return object;
}

// Splits 0 to count into adjacent ranges and returns true only if `run` did for every one of them.
// `run` is called from several threads at once unless a single range is enough; a count of 0 still
// calls it once, with an empty range.
bool runInParallel(std::size_t count, std::size_t threads, std::size_t minimumPerRun,
                   const std::function<bool(std::size_t begin, std::size_t end)>& run) {
    const std::size_t processors = processorsAvailable();
    const std::size_t wanted = threads == 0 ? processors : threads;
    // Rounding down keeps small work on few threads: 1000 items with at least 300 per run and 8
    // processors give min(8, 3) = 3 runs.
    const std::size_t runs =
        std::max<std::size_t>(1, std::min(wanted, count / std::max<std::size_t>(1, minimumPerRun)));
    if (runs == 1) return run(0, count);
    const std::size_t length = (count + runs - 1) / runs;
    // Rounding the length up can leave fewer parts than runs: 5 items in 4 runs have length 2 and
    // so 3 parts, 0 to 2, 2 to 4 and 4 to 5. A fourth part would begin past the end.
    const std::size_t parts = (count + length - 1) / length;
    // One char per part, not vector<bool>, whose elements share bytes and could not be written by
    // different threads at once.
    std::vector<char> whole(parts, 0);
    runInParts(parts, [&](std::size_t part) {
        whole[part] = run(part * length, std::min(count, (part + 1) * length)) ? 1 : 0;
    });
    // Read without a lock, which relies on runInParts returning only after every part has
    // finished.
    return std::all_of(whole.begin(), whole.end(), [](char done) { return done != 0; });
}

Json parseText(std::string_view text) {
    ValueBuilder builder;
    // The two flags make the parser refuse anything after the value except white space, and refuse
    // comments. Failure comes back as a discarded value, which callers must tell apart from a JSON
    // null.
    if (!Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true, false))
        return Json(Json::value_t::discarded);
    return builder.take();
}

}  // namespace vorstel::json
