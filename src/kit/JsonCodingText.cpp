/*
 * Turns the text of single JSON values into strings, numbers and Json values, and finds a record's
 * fields among members that are already split into key and value texts. value() chooses a reader
 * by the first character and passes nested objects and arrays to parseText. Text that a reader
 * cannot take ends in a thrown NotTaken, not in a partial result. FieldDecoder summarises the keys
 * once in its constructor, and each lookup then notes which member was read. finish() relies on
 * those notes to check the members nobody read, so it belongs after the last lookup.
 */
#include "kit/JsonCodingText.h"

#include "kit/HexDigit.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vorstel::json::text {

namespace {

// The four hexadecimal digits at `at` as a number.
std::uint32_t hexUnit(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) throw NotTaken{};
    std::uint32_t unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) throw NotTaken{};
        // Each digit shifts the earlier ones up by four bits: "00E9" goes 0, 0, 14, then 14 * 16 +
        // 9 = 233.
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
    }
    return unit;
}

// Surrogates and values past U+10FFFF are not checked here; stringValue rules them out before
// calling. U+00E9 takes the two-byte branch and becomes C3 A9.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at `at` (its first byte at least 0x80); NotTaken
// for one that is not (an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    // Reading past the end gives 0, which lies outside every continuation range, so a sequence
    // that is cut short falls through to the throw without length checks of its own.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned first = byte(at);
    const auto within = [](unsigned c, unsigned low, unsigned high) { return c >= low && c <= high; };
    const unsigned second = byte(at + 1);
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (within(first, 0xC2, 0xDF)) {
        if (within(second, 0x80, 0xBF)) return 2;
    } else if (within(first, 0xE0, 0xEF)) {
        // The second byte carries the limits: after E0, anything below A0 would be an overlong
        // form, and after ED, anything above 9F would be a surrogate.
        const unsigned low = first == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = first == 0xED ? 0x9F : 0xBF;
        if (within(second, low, high) && within(byte(at + 2), 0x80, 0xBF)) return 3;
    } else if (within(first, 0xF0, 0xF4)) {
        // After F0, a second byte below 90 would be overlong; after F4, one above 8F would pass
        // U+10FFFF.
        const unsigned low = first == 0xF0 ? 0x90 : 0x80;
        const unsigned high = first == 0xF4 ? 0x8F : 0xBF;
        if (within(second, low, high) && within(byte(at + 2), 0x80, 0xBF) && within(byte(at + 3), 0x80, 0xBF)) return 4;
    }
    throw NotTaken{};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when every digit before the exponent is a zero.
bool zeroDigits(std::string_view number) {
    for (const char c : number) {
        // Exponent digits cannot make a zero nonzero, so "0.0e5" counts as zero while "0.01" does
        // not.
        if (c == 'e' || c == 'E') break;
        if (isDigit(c) && c != '0') return false;
    }
    return true;
}

// A number's text read as the JSON library reads it: a whole number without fraction or exponent
// is an integer (signed when negative, else unsigned) unless it is out of range, anything else a
// double.
Json numberValue(std::string_view text) {
    // The text must not be empty, which value() makes sure of. The grammar is walked by hand first
    // because from_chars alone would accept forms JSON forbids, such as "1." or "012".
    std::size_t at = 0;
    const bool negative = text[0] == '-';
    if (negative) ++at;
    if (at >= text.size() || !isDigit(text[at])) throw NotTaken{};
    // A leading zero stands alone: in "012" the walk stops at the 1 and the check for leftover
    // text refuses it.
    if (text[at] == '0') {
        ++at;
    } else {
        while (at < text.size() && isDigit(text[at])) ++at;
    }
    bool whole = true;
    if (at < text.size() && text[at] == '.') {
        whole = false;
        ++at;
        if (at >= text.size() || !isDigit(text[at])) throw NotTaken{};
        while (at < text.size() && isDigit(text[at])) ++at;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        whole = false;
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (at >= text.size() || !isDigit(text[at])) throw NotTaken{};
        while (at < text.size() && isDigit(text[at])) ++at;
    }
    if (at != text.size()) throw NotTaken{};
    const char* const begin = text.data();
    const char* const end = text.data() + text.size();
    // An integer out of range falls through to the double below: 18446744073709551616 is one past
    // the unsigned maximum. "-0" becomes the signed integer 0, whereas "-0.0" stays a negative
    // zero double.
    if (whole) {
        if (negative) {
            std::int64_t number = 0;
            if (std::from_chars(begin, end, number).ec == std::errc()) return Json(number);
        } else {
            std::uint64_t number = 0;
            if (std::from_chars(begin, end, number).ec == std::errc()) return Json(number);
        }
    }
    double number = 0;
    const auto read = std::from_chars(begin, end, number);
    // isnormal also turns away zero, which the next line settles from the digits, so a true zero
    // is told apart from a number that is merely too small, such as 1e-400.
    if (read.ec == std::errc() && read.ptr == end && std::isnormal(number)) return Json(number);
    if (zeroDigits(text)) return Json(negative ? -0.0 : 0.0);
    throw NotTaken{};  // a number too small or too large for a double: the library's own rounding says
}

}  // namespace

// Gives a view into `text` without copying, valid only as long as those characters are. Nothing
// returned does not mean bad JSON: escapes and non-ASCII characters are also declined, and
// stringValue can read those.
std::optional<std::string_view> plainString(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
    const std::string_view inside = text.substr(1, text.size() - 2);
    for (const char c : inside) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '\\' || c == '"') return std::nullopt;
    }
    return inside;
}

std::string stringValue(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') throw NotTaken{};
    const std::string_view inside = text.substr(1, text.size() - 2);
    // The run of plain ASCII at the start is copied in one go; for a string made only of such
    // characters the loop below never runs.
    std::size_t plain = 0;
    while (plain < inside.size()) {
        const auto byte = static_cast<unsigned char>(inside[plain]);
        if (byte < 0x20 || byte >= 0x80 || byte == '\\' || byte == '"') break;
        ++plain;
    }
    std::string out(inside.substr(0, plain));
    for (std::size_t at = plain; at < inside.size();) {
        const auto byte = static_cast<unsigned char>(inside[at]);
        // A bare quote inside means the text holds more than one string, and JSON requires control
        // characters to be escaped.
        if (byte < 0x20 || byte == '"') throw NotTaken{};
        if (byte >= 0x80) {
            const std::size_t length = utf8Length(inside, at);
            out.append(inside, at, length);
            at += length;
            continue;
        }
        if (byte != '\\') {
            out += inside[at++];
            continue;
        }
        // A backslash in last place would escape the closing quote, so the string never really
        // ended.
        if (at + 1 >= inside.size()) throw NotTaken{};
        const char escaped = inside[at + 1];
        at += 2;
        switch (escaped) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t unit = hexUnit(inside, at);
                at += 4;
                // A low surrogate is valid only as the second half of a pair, and a high one must
                // be followed at once by an escaped low one.
                if (unit >= 0xDC00 && unit <= 0xDFFF) throw NotTaken{};
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (at + 6 > inside.size() || inside[at] != '\\' || inside[at + 1] != 'u') throw NotTaken{};
                    const std::uint32_t low = hexUnit(inside, at + 2);
                    if (low < 0xDC00 || low > 0xDFFF) throw NotTaken{};
                    at += 6;
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, unit);
                break;
            }
            default: throw NotTaken{};
        }
    }
    return out;
}

// The text must start at the value itself: a leading space reaches numberValue and is refused
// there.
Json value(std::string_view text) {
    if (text.empty()) throw NotTaken{};
    switch (text.front()) {
        case '"': return Json(stringValue(text));
        case 't':
            if (text != "true") throw NotTaken{};
            return Json(true);
        case 'f':
            if (text != "false") throw NotTaken{};
            return Json(false);
        case 'n':
            if (text != "null") throw NotTaken{};
            return Json(nullptr);
        case '{':
        case '[': {
            Json parsed = parseText(text);
            if (parsed.is_discarded()) throw NotTaken{};
            return parsed;
        }
        default: return numberValue(text);
    }
}

bool isValue(std::string_view text) { return Json::accept(text.begin(), text.end()); }

FieldDecoder::FieldDecoder(const std::vector<MemberText>& members, const CodingOptions& options, const CodingPath& path)
    : members_(members), options_(options), path_(path) {
    // The first 64 members are tracked in the bits of readFirst_ and the rest here, so 70 members
    // need 6 flags.
    if (members.size() > 64) readMore_.assign(members.size() - 64, false);
    // Records have a few dozen keys: only a key whose mark an earlier key set is compared with them.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::uint64_t mark = markOf(members[i].key);
        if ((marks_ & mark) != 0 && !repeatedKey_)
            for (std::size_t j = 0; j < i; ++j)
                if (members[i].key == members[j].key) repeatedKey_ = true;
        marks_ |= mark;
    }
}

std::size_t FieldDecoder::find(std::string_view key) const {
    // An unset mark proves the key absent; a set one may belong to another key, so the texts are
    // still compared.
    if ((marks_ & markOf(key)) == 0) return members_.size();
    if (repeatedKey_) {
        // A repeated key keeps its last value; the earlier ones are left unread, so finish() checks them.
        for (std::size_t i = members_.size(); i-- > 0;)
            if (members_[i].key == key) return i;
        return members_.size();
    }
    // The search resumes after the last member read and then wraps round, so fields asked for in
    // the order they were written match at the first comparison.
    for (std::size_t i = next_; i < members_.size(); ++i)
        if (members_[i].key == key) return i;
    for (std::size_t i = 0; i < next_ && i < members_.size(); ++i)
        if (members_[i].key == key) return i;
    return members_.size();
}

// A missing key and a null value both give nullptr, but a null member is still noted as read.
const std::string_view* FieldDecoder::lookup(std::string_view key) {
    const std::size_t at = find(key);
    if (at == members_.size()) return nullptr;
    if (at < 64) readFirst_ |= std::uint64_t{1} << at;
    else readMore_[at - 64] = true;
    next_ = at + 1;
    const std::string_view& text = members_[at].value;
    return text == "null" ? nullptr : &text;
}

// Asking does not mark the member as read or move next_, so finish() still checks a value that was
// only asked about.
bool FieldDecoder::present(std::string_view key) const {
    const std::size_t at = find(key);
    return at != members_.size() && members_[at].value != "null";
}

// Splitting a text into members does not validate the values, so a malformed value under an
// unknown key is caught only here.
void FieldDecoder::finish() const {
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (!isRead(i) && !isValue(members_[i].value)) throw NotTaken{};
}

}  // namespace vorstel::json::text
