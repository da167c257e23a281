/*
 * Builds and recognises tax-office category names; the check uses a fixed list, so a tax with
 * another name needs its two entries added there.
 */
#include "model/TaxOfficeCategory.h"

#include "kit/Text.h"

#include <array>

namespace vorstel {

std::string taxOfficeCategory(std::string_view taxName, bool refund) {
    return std::string(taxName) + (refund ? " refund" : " payment");
}

bool isTaxOfficeCategory(std::string_view category) {
    // Entries must stay lower case, because the input is lowered before an exact comparison.
    static constexpr std::array<std::string_view, 6> names{"gst payment", "gst refund",        "vat payment",
                                                           "vat refund",  "sales tax payment", "sales tax refund"};
    const std::string lowered = text::lowercased(category);
    for (std::string_view name : names)
        if (lowered == name) return true;
    return false;
}

}  // namespace vorstel
