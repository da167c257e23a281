/*
 * Maps each type to its stored text and back, and to the book's use; fromText searches through
 * text(), so both directions share one list.
 */
#include "business/BusinessType.h"

namespace vorstel::businesstype {

// Rewording an entry makes settings holding the old text unknown to fromText.
std::string_view text(BusinessType type) {
    switch (type) {
        case BusinessType::personal: return "Personal & Daily Life";
        case BusinessType::cafe: return "Cafe / Restaurant";
        case BusinessType::salon: return "Salon / Beauty";
        case BusinessType::retail: return "Retail";
        case BusinessType::trades: return "Trades / Construction";
        case BusinessType::services: return "Professional Services";
        case BusinessType::freelancer: return "Freelancer / Creator";
        case BusinessType::health: return "Health / Wellness";
        case BusinessType::other: return "Other";
    }
    return "Other";
}

// "Retail" gives the retail type, while "retail" gives nothing.
std::optional<BusinessType> fromText(std::string_view stored) {
    for (BusinessType type : kAll)
        if (text(type) == stored) return type;
    return std::nullopt;
}

AppUsageMode usageMode(BusinessType type) {
    return type == BusinessType::personal ? AppUsageMode::personal : AppUsageMode::business;
}

}  // namespace vorstel::businesstype
