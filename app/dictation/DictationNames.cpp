/*
 * Gathers category and merchant names through one filter, so a name already given by an earlier
 * source is not repeated by a later one.
 */
#include "dictation/DictationNames.h"

#include "kit/Text.h"
#include "language/LearningMemoryEngine.h"

#include <string_view>
#include <unordered_set>

namespace vorstel {

namespace {

constexpr std::string_view kOther = "Other";

}  // namespace

std::vector<std::string> DictationNames::of(const LearningMemoryEngine& memory, std::size_t merchantLimit) {
    std::vector<std::string> names;
    std::unordered_set<std::string> given;
    const auto add = [&](std::string name) {
        // The insert tests and records the folded name in one step, so the first spelling wins:
        // after "Rent", "RENT" is dropped.
        if (name.empty() || name == kOther || !given.insert(text::caseFolded(name)).second) return;
        names.push_back(std::move(name));
    };
    for (const TransactionType type : {TransactionType::expense, TransactionType::income})
        for (std::string& category : memory.getActiveCategories(type)) add(std::move(category));
    for (std::string& merchant : memory.topMerchantNames(merchantLimit)) add(std::move(merchant));
    return names;
}

}  // namespace vorstel
