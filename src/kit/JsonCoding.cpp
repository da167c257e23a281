#include "kit/JsonCoding.h"

#include "kit/DateCoding.h"

#include <array>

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

}  // namespace vorstel::json
