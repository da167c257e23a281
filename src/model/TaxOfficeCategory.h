#pragma once
// The categories of GST/VAT settled with the tax office: "GST payment" and "GST refund" (in the
// book's tax words: "VAT payment", "Sales Tax refund"), which the tax page's payments are
// recorded in. Money in them is neither income nor a cost (CategoryKind::taxOffice). Any thread.

#include <string>
#include <string_view>

namespace vorstel {

// `taxName` is the book's tax ("GST", "VAT", "Sales Tax").
std::string taxOfficeCategory(std::string_view taxName, bool refund);
// Whether the category is one of taxOfficeCategory's, whichever tax, compared without regard to case.
bool isTaxOfficeCategory(std::string_view category);

}  // namespace vorstel
