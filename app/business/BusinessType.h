#pragma once
// BusinessType: the nine kinds of account or business a book can describe itself as, one of them
// the personal household book. A type's text is both what the person sees and what is stored in
// the setting `vorstel_selected_business_type`; only the exact text (letter case, spaces and
// punctuation included) names a type. The personal type makes the book a personal one, every other
// type a business one.
//
// Thread-safety: constants and plain functions, any thread.

#include "model/Business.h"

#include <array>
#include <optional>
#include <string_view>

namespace vorstel {

enum class BusinessType { personal, cafe, salon, retail, trades, services, freelancer, health, other };

namespace businesstype {

inline constexpr std::string_view kSettingKey = "vorstel_selected_business_type";
inline constexpr std::string_view kDescriptionKey = "vorstel_custom_business_type_desc";

inline constexpr std::array<BusinessType, 9> kAll{
    BusinessType::personal, BusinessType::cafe,       BusinessType::salon,  BusinessType::retail, BusinessType::trades,
    BusinessType::services, BusinessType::freelancer, BusinessType::health, BusinessType::other};

std::string_view text(BusinessType type);
// The type whose text is exactly `stored`; nothing for any other text, the empty one included.
std::optional<BusinessType> fromText(std::string_view stored);
AppUsageMode usageMode(BusinessType type);

// What the setting reads while it was never written: the personal type's text.
inline constexpr std::string_view kDefaultText = "Personal & Daily Life";

}  // namespace businesstype
}  // namespace vorstel
