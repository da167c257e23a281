#include "kit/JsonCoding.h"

#include "kit/DateCoding.h"

#include <array>
#include <unordered_map>
#include <utility>

namespace vorstel::json {

std::string CodingPath::text() const {
    std::string prefix = parent_ ? parent_->text() : std::string();
    if (index_ >= 0) return prefix + "[" + std::to_string(index_) + "]";
    if (prefix.empty()) return std::string(key_);
    if (key_.empty()) return prefix;
    return prefix + "." + std::string(key_);
}

void failAt(const CodingPath& path, std::string_view message) {
    throw CodingFailure(path.text() + "\n" + std::string(message));
}

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    if (i + 1 == bytes.size()) {
        std::uint32_t n = bytes[i] << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::array<int, 4> v{};
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            bool lastGroup = i + 4 == text.size();
            if (c == '=' && lastGroup && k >= 2) {
                ++padding;
                v[k] = 0;
                continue;
            }
            if (padding > 0) return std::nullopt;  // data after padding
            v[k] = value(c);
            if (v[k] < 0) return std::nullopt;
        }
        std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    }
    return out;
}

Json encodeDate(Date date, const CodingOptions& options, const CodingPath& path) {
    if (!std::isfinite(date.secondsSinceReference)) failAt(path, "a date that is not finite cannot be written");
    switch (options.dates) {
        case DateStrategy::referenceSeconds: return date.secondsSinceReference;
        case DateStrategy::iso8601: return iso8601Text(date);
        case DateStrategy::unixSeconds: return date.unixSeconds();
        case DateStrategy::unixMilliseconds: return date.unixSeconds() * 1000.0;
    }
    failAt(path, "unknown date form");
}

Date decodeDate(const Json& value, const CodingOptions& options, const CodingPath& path) {
    if (options.dates == DateStrategy::iso8601) {
        if (!value.is_string()) failAt(path, std::string("expected an ISO 8601 date text, found ") + jsonTypeName(value));
        auto date = parseIso8601(value.get_ref<const std::string&>());
        if (!date) failAt(path, "\"" + value.get<std::string>() + "\" is not an ISO 8601 date");
        return *date;
    }
    if (!value.is_number()) failAt(path, std::string("expected a date number, found ") + jsonTypeName(value));
    double n = value.get<double>();
    switch (options.dates) {
        case DateStrategy::referenceSeconds: return Date::fromReferenceSeconds(n);
        case DateStrategy::unixSeconds: return Date::fromUnixSeconds(n);
        case DateStrategy::unixMilliseconds: return Date::fromUnixSeconds(n / 1000.0);
        case DateStrategy::iso8601: break;
    }
    failAt(path, "unknown date form");
}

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

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        stack_.push_back(Frame{true, Json(), Members(), std::string()});
        return true;
    }
    bool key(Json::string_t& key) {
        stack_.back().key = std::move(key);
        return true;
    }
    bool end_object() {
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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    Json take() { return std::move(root_); }

private:
    struct Frame {
        bool isObject;
        Json array;
        Members members;
        std::string key;
    };

    bool add(Json value) {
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
        if (!hasRepeatedKey(members)) return objectFromMembers(std::move(members));
        Json object(Json::value_t::object);
        for (auto& [key, value] : members) object[key] = std::move(value);
        return object;
    }

    static bool hasRepeatedKey(const Members& members) {
        // Records have a few dozen keys: comparing pairs is cheaper than building an index.
        if (members.size() <= 48) {
            for (std::size_t i = 1; i < members.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (members[i].first == members[j].first) return true;
            return false;
        }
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

Json parseText(std::string_view text) {
    ValueBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true, false))
        return Json(Json::value_t::discarded);
    return builder.take();
}

}  // namespace vorstel::json
