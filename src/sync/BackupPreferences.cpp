/*
 * Turns single setting values into binary property lists and back, and uses that to gather the
 * carried settings for a backup and lay them over the settings again. collect() filters keys
 * through carries(), reads each value by its kind and hands it to encode(); restore() filters
 * through the same carries(), runs decode(), applies each result and then runs the reloads. Arrays
 * and dictionaries pass through nodeOfJson on the way out and jsonOfNode on the way in. The
 * functions keep no state between calls, and a value that cannot be converted is left out without
 * stopping the rest.
 */
#include "sync/BackupPreferences.h"

#include "kit/JsonCoding.h"
#include "kit/Text.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>
#include <variant>

namespace vorstel {
namespace {

// Frees a node together with everything under it, so a Plist may own only a root: a node already
// added to an array or dictionary belongs to that parent.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// A JSON value as a property-list node; nothing for null, which has no form there.
plist_t nodeOfJson(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::boolean: return plist_new_bool(value.get<bool>() ? 1 : 0);
        case nlohmann::json::value_t::number_integer:
            // A negative integer keeps its 64-bit pattern: -1 goes in as 2^64 - 1, and the cast in
            // integerOf turns it back into -1.
            return plist_new_uint(static_cast<std::uint64_t>(value.get<std::int64_t>()));
        case nlohmann::json::value_t::number_unsigned: return plist_new_uint(value.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float: return plist_new_real(value.get<double>());
        case nlohmann::json::value_t::string: return plist_new_string(value.get_ref<const std::string&>().c_str());
        case nlohmann::json::value_t::array: {
            Plist array(plist_new_array());
            for (const auto& item : value) {
                plist_t node = nodeOfJson(item);
                // A null anywhere inside refuses the whole value, not just this item; `array` then
                // frees the items added so far.
                if (!node) return nullptr;
                plist_array_append_item(array.get(), node);
            }
            // Hands the finished node to the caller, who must free it or add it to a parent.
            return array.release();
        }
        case nlohmann::json::value_t::object: {
            Plist dict(plist_new_dict());
            for (const auto& [key, item] : value.items()) {
                plist_t node = nodeOfJson(item);
                if (!node) return nullptr;
                plist_dict_set_item(dict.get(), key.c_str(), node);
            }
            return dict.release();
        }
        default: return nullptr;
    }
}

// The text of a string node; nothing when it holds a NUL byte (a property-list string is written
// from text that ends at its first NUL) or is not UTF-8 (a string marked ASCII may hold any byte):
// the settings would refuse it or it would not come back the same once written. Read with its
// length: the library's copying reader aborts on a string with a NUL inside.
std::optional<std::string> takeString(plist_t node) {
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    std::string out = text ? std::string(text, length) : std::string();
    if (out.find('\0') != std::string::npos || !text::isValidUtf8(out)) return std::nullopt;
    return out;
}

// The library hands out an allocated copy of the bytes, which is copied into the vector and then
// freed. Without a buffer the length counts as 0, so the range is empty.
std::vector<std::uint8_t> takeData(plist_t node) {
    char* bytes = nullptr;
    std::uint64_t length = 0;
    plist_get_data_val(node, &bytes, &length);
    std::vector<std::uint8_t> out(bytes, bytes + (bytes ? length : 0));
    std::free(bytes);
    return out;
}

// Joins whole seconds and microseconds into one number: 10 and 500,000 give 10.5. The library
// already counts from 2001-01-01, so no epoch is shifted here.
double referenceSeconds(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    return static_cast<double>(seconds) + static_cast<double>(micros) / 1'000'000.0;
}

std::int64_t integerOf(plist_t node) {
    std::uint64_t raw = 0;
    plist_get_uint_val(node, &raw);
    return static_cast<std::int64_t>(raw);
}

double realOf(plist_t node) {
    double real = 0;
    plist_get_real_val(node, &real);
    return real;
}

// Nodes nested deeper than this are refused: a crafted file cannot run the reader out of stack.
constexpr int kDeepestNesting = 64;

std::optional<nlohmann::json> jsonOfNode(plist_t node, int depth) {
    // decode() starts at 0 and each array or dictionary adds 1, so a node at depth 64 is still
    // read and one at 65 refuses the whole tree.
    if (depth > kDeepestNesting) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return nlohmann::json(flag != 0);
        }
        case PLIST_UINT: return nlohmann::json(integerOf(node));
        case PLIST_REAL: {
            const double real = realOf(node);
            // JSON has no form for infinity or NaN, so one such number refuses the whole value.
            if (!std::isfinite(real)) return std::nullopt;
            return nlohmann::json(real);
        }
        case PLIST_STRING: {
            auto text = takeString(node);
            if (!text) return std::nullopt;
            return nlohmann::json(std::move(*text));
        }
        case PLIST_DATA: return nlohmann::json(json::base64Encode(takeData(node)));
        case PLIST_DATE: return nlohmann::json(referenceSeconds(node));
        case PLIST_ARRAY: {
            nlohmann::json array = nlohmann::json::array();
            const std::uint32_t count = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto item = jsonOfNode(plist_array_get_item(node, i), depth + 1);
                if (!item) return std::nullopt;
                array.push_back(std::move(*item));
            }
            return array;
        }
        case PLIST_DICT: {
            nlohmann::json object = nlohmann::json::object();
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            if (!iter) return std::nullopt;
            // An unreadable entry sets this flag instead of returning at once, because the key and
            // the iterator were allocated by the library and must both be freed first. `item`
            // still belongs to `node` and is not freed.
            bool readable = true;
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                if (!key || !item) {
                    std::free(key);
                    break;
                }
                auto value = text::isValidUtf8(key) ? jsonOfNode(item, depth + 1) : std::nullopt;
                if (value) object[key] = std::move(*value);
                else readable = false;
                std::free(key);
                if (!readable) break;
            }
            std::free(iter);
            if (!readable) return std::nullopt;
            return object;
        }
        default: return std::nullopt;
    }
}

// Whether a UTF-16 string object of the binary list holds U+0000. The library turns such a string
// into text with a NUL inside, and its reader of dictionary keys aborts on one, so the list is
// refused before it is handed over. Objects the table does not place well are left to the
// library, which refuses what it cannot read.
bool holdsUtf16Nul(const std::vector<std::uint8_t>& bytes) {
    // A binary list begins with 8 header bytes and ends with a 32-byte trailer. Anything shorter
    // has no table to look through, and false leaves its refusal to the library.
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    if (bytes.size() < kHeader + kTrailer) return false;
    // Reads `width` bytes, most significant first: 01 02 gives 258. The room left is found by
    // subtraction once `at` is known to lie within the bytes, so a huge offset from the file
    // cannot wrap a sum and pass.
    const auto bigEndian = [&](std::size_t at, std::size_t width) -> std::optional<std::uint64_t> {
        if (width == 0 || width > 8 || at > bytes.size() || bytes.size() - at < width) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value = (value << 8) | bytes[at + i];
        return value;
    };
    const std::size_t trailer = bytes.size() - kTrailer;
    // In the trailer, byte 6 is the width of one table entry, bytes 8 to 15 the number of objects,
    // and bytes 24 to 31 the place where the offset table starts.
    const std::size_t offsetWidth = bytes[trailer + 6];
    const auto count = bigEndian(trailer + 8, 8);
    const auto table = bigEndian(trailer + 24, 8);
    if (!count || !table) return false;
    // Each object takes at least one byte, so no real list has more objects than bytes.
    const std::uint64_t objects = std::min<std::uint64_t>(*count, bytes.size());
    for (std::uint64_t index = 0; index < objects; ++index) {
        if (*table > bytes.size()) return false;
        // Entry `index` of the table holds the object's place: with the table at 100 and entries
        // of 2 bytes, entry 3 is read from 106.
        const auto at =
            bigEndian(static_cast<std::size_t>(*table) + static_cast<std::size_t>(index) * offsetWidth, offsetWidth);
        if (!at || *at >= bytes.size()) continue;
        std::size_t cursor = static_cast<std::size_t>(*at);
        const std::uint8_t marker = bytes[cursor++];
        // The high half of the marker is the kind, 6 for UTF-16 text, and the low half the number
        // of 2-byte units: 0x63 is a string of 3.
        if ((marker >> 4) != 0x6) continue;
        std::uint64_t units = marker & 0x0F;
        if (units == 0x0F) {
            // Fifteen means that the count follows as an integer object, whose low half gives its
            // width as a power of two. 6F 11 01 00 has a width of 2 and 256 units, and the cursor
            // moves 3 bytes on to the text. A width above 8 gets nothing from bigEndian, and the
            // object is skipped.
            if (cursor >= bytes.size() || (bytes[cursor] >> 4) != 0x1) continue;
            const std::size_t width = std::size_t{1} << (bytes[cursor] & 0x0F);
            const auto length = bigEndian(cursor + 1, width);
            if (!length) continue;
            units = *length;
            cursor += 1 + width;
        }
        // Steps by whole units, so the zeros that meet in 01 00 00 41 are not taken for a NUL. The
        // end of the bytes bounds the loop too, whatever count the object claims.
        for (std::uint64_t unit = 0; unit < units && cursor + 1 < bytes.size(); ++unit, cursor += 2)
            if (bytes[cursor] == 0 && bytes[cursor + 1] == 0) return true;
    }
    return false;
}

}  // namespace

// collect() and restore() both ask this, so a key that may not leave may not come in either. A key
// equal to a prefix passes as well, as vorstel_needs_review_items does.
bool BackupPreferences::carries(std::string_view key) {
    for (auto name : exact)
        if (key == name) return true;
    for (auto prefix : prefixes)
        if (key.starts_with(prefix)) return true;
    return false;
}

std::optional<std::vector<std::uint8_t>> BackupPreferences::encode(const SettingValue& value) {
    plist_t made = std::visit(
        [](const auto& held) -> plist_t {
            using T = std::decay_t<decltype(held)>;
            // The kinds are matched by exact type, so a bool is never taken for an integer; what
            // is left over is JSON.
            if constexpr (std::is_same_v<T, bool>) return plist_new_bool(held ? 1 : 0);
            else if constexpr (std::is_same_v<T, std::int64_t>) return plist_new_uint(static_cast<std::uint64_t>(held));
            else if constexpr (std::is_same_v<T, double>) return plist_new_real(held);
            else if constexpr (std::is_same_v<T, std::string>) return plist_new_string(held.c_str());
            else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>)
                return plist_new_data(reinterpret_cast<const char*>(held.data()), held.size());
            else return nodeOfJson(held);
        },
        value);
    // JSON that is null, or holds a null at any depth, ends here.
    if (!made) return std::nullopt;
    Plist root(made);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes) return std::nullopt;
    // The buffer is the library's, so its bytes are copied before it is given back.
    std::vector<std::uint8_t> out(bytes, bytes + length);
    plist_to_bin_free(bytes);
    return out;
}

std::optional<SettingValue> BackupPreferences::decode(const std::vector<std::uint8_t>& bytes) {
    // The library takes a 32-bit length; a larger size would be cut by the cast below and only
    // part of the bytes read.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    if (holdsUtf16Nul(bytes)) return std::nullopt;
    plist_t read = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &read);
    if (!read) return std::nullopt;
    Plist root(read);
    // A value on its own is read by its kind here, so data stays bytes. Only arrays and
    // dictionaries go through jsonOfNode, where nested data turns into text.
    switch (plist_get_node_type(root.get())) {
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(root.get(), &flag);
            return SettingValue(flag != 0);
        }
        case PLIST_UINT: return SettingValue(integerOf(root.get()));
        case PLIST_REAL: {
            const double real = realOf(root.get());
            if (!std::isfinite(real)) return std::nullopt;
            return SettingValue(real);
        }
        case PLIST_STRING: {
            auto text = takeString(root.get());
            if (!text) return std::nullopt;
            return SettingValue(std::move(*text));
        }
        case PLIST_DATA: return SettingValue(takeData(root.get()));
        case PLIST_DATE: return SettingValue(referenceSeconds(root.get()));
        case PLIST_ARRAY:
        case PLIST_DICT: {
            auto value = jsonOfNode(root.get(), 0);
            if (!value) return std::nullopt;
            return SettingValue(std::move(*value));
        }
        default: return std::nullopt;
    }
}

std::optional<BackupPreferences::Carried> BackupPreferences::collect(const Settings& settings) {
    Carried carried;
    for (const auto& key : settings.keys()) {
        if (!carries(key)) continue;
        // Read through the typed readers: the one value under the key, whatever its kind.
        std::optional<SettingValue> value;
        // The first reader that answers settles the kind. Each test is on whether there is an
        // answer, not on the value, so a stored false or 0 is carried too.
        if (auto b = settings.boolValue(key)) value = *b;
        else if (auto i = settings.integerValue(key)) value = *i;
        else if (auto t = settings.textValue(key)) value = std::move(*t);
        else if (auto d = settings.dataValue(key)) value = std::move(*d);
        else if (auto j = settings.jsonValue(key)) value = std::move(*j);
        else if (auto r = settings.doubleValue(key)) value = *r;
        if (!value) continue;
        if (auto bytes = encode(*value)) carried.emplace(key, std::move(*bytes));
    }
    if (carried.empty()) return std::nullopt;
    return carried;
}

// The reloads wait until the last key has been handled, so what they read back is the finished
// restore and not a half-written mix.
void BackupPreferences::restore(const Carried& carried, Settings& settings, const Reloads& reloads) {
    for (const auto& [key, bytes] : carried) {
        if (!carries(key)) continue;
        auto value = decode(bytes);
        if (!value) continue;
        // One key per change: a value the settings refuse does not hold up the others.
        settings.apply({SettingChange{key, std::move(*value)}});
    }
    // An empty function is passed over, since calling it would throw std::bad_function_call.
    for (const auto& reload : reloads)
        if (reload) reload();
}

}  // namespace vorstel
