#pragma once
// AnyCodable: one loosely typed JSON scalar, as the cloud worker's replies carry them. Reading tries
// an integer, then a floating-point number, then text, then a Boolean; anything else (null, an
// array, an object) reads as null. Writing gives the value back, null for null.
//
// Thread-safety: a plain value.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vorstel {

struct AnyCodable {
    std::variant<std::monostate, std::int64_t, double, std::string, bool> value;

    static AnyCodable from(const nlohmann::json& json) {
        if (json.is_number_integer()) {
            if (json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
                return {json.get<double>()};
            return {json.get<std::int64_t>()};
        }
        if (json.is_number_float()) return {json.get<double>()};
        if (json.is_string()) return {json.get<std::string>()};
        if (json.is_boolean()) return {json.get<bool>()};
        return {};
    }
    nlohmann::json toJson() const {
        return std::visit(
            [](const auto& held) -> nlohmann::json {
                if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) return nullptr;
                else return held;
            },
            value);
    }
    std::optional<std::int64_t> intValue() const {
        if (const auto* held = std::get_if<std::int64_t>(&value)) return *held;
        return std::nullopt;
    }
    bool isNull() const { return std::holds_alternative<std::monostate>(value); }
    friend bool operator==(const AnyCodable&, const AnyCodable&) = default;
};

}  // namespace vorstel
