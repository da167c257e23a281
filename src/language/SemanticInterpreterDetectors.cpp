// The detectors of SemanticInterpreter: merchant, category and contact named in a question.

#include "kit/Text.h"
#include "language/SemanticInterpreter.h"

#include <array>
#include <utility>

namespace vorstel {

namespace {

// The order of the list decides, not the order in the question: "did uber cost more than adobe"
// gives "Adobe", since "adobe" is tried first.
constexpr std::array<std::string_view, 14> kKnownMerchants{
    "adobe", "uber",   "officeworks", "bunnings", "canva",  "figma", "notion",
    "slack", "github", "stripe",      "aws",      "google", "apple", "starbucks",
};

// The order ranks the names where a question holds more than one: "invoice john smith" gives
// "John", and "smith from acme" gives "Acme".
constexpr std::array<std::string_view, 6> kContacts{"acme", "john", "sarah", "david", "smith", "jones"};

// The category each merchant cluster's spending is booked under.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kClusterCategories{{
    {"AI & Machine Learning", "Software"},
    {"Cloud & Infrastructure", "Software"},
    {"SaaS & Productivity", "Software"},
    {"Travel & RideShare", "Travel"},
    {"Meals & Dining", "Meals"},
    {"Office & Supplies", "Supplies"},
}};

// Stands in for the list of expense categories while none is used; no category of its own.
constexpr std::string_view kPlaceholderCategory = "Expenses";

}  // namespace

// The fixed list comes before the merchant memory, so a listed name wins whatever the memory would
// score for the same question.
std::optional<std::string> SemanticInterpreter::detectMerchantInQuery(std::string_view question) const {
    for (std::string_view merchant : kKnownMerchants)
        if (question.find(merchant) != std::string_view::npos) return text::capitalised(merchant);
    if (auto match = merchants_.findBestMatch(question, merchantMatchThreshold)) return match->merchantName;
    return std::nullopt;
}

// Category names are tried before clusters, so a name the question spells out wins over one
// inferred from a merchant.
std::optional<std::string> SemanticInterpreter::detectCategoryInQuery(std::string_view question) const {
    const auto& used = memory_.customExpenseCategories();
    for (const std::string& category : memory_.getActiveCategories(TransactionType::expense)) {
        // The placeholder is passed over only while it is no key of the used categories; once
        // "Expenses" is itself in use it matches like any other name.
        if (category == kPlaceholderCategory && used.find(category) == used.end()) continue;
        // Only the comparison is lower-cased, to suit the lower-cased question; the returned name
        // keeps its stored spelling.
        if (text::containsWords(question, text::lowercased(category))) return category;
    }
    if (auto cluster = merchants_.identifyCluster(question)) return categoryOfCluster(*cluster);
    return std::nullopt;
}

std::optional<std::string> SemanticInterpreter::detectContactInQuery(std::string_view question) {
    for (std::string_view contact : kContacts)
        if (question.find(contact) != std::string_view::npos) return text::capitalised(contact);
    return std::nullopt;
}

std::optional<std::string> SemanticInterpreter::categoryOfCluster(std::string_view clusterName) {
    // Names are compared exactly, case included: "Travel & RideShare" gives "Travel", while
    // "travel & rideshare" gives nothing.
    for (const auto& [cluster, category] : kClusterCategories)
        if (cluster == clusterName) return std::string(category);
    return std::nullopt;
}

}  // namespace vorstel
