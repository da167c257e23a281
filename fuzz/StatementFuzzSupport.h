#pragma once
// What the statement reader's fuzz targets share: a parser over a category memory with fixed
// answers (so runs are repeatable) in a fixed zone, and the checks every reading must pass.
#include "FuzzSupport.h"
#include "capture/BankStatementParser.h"
#include "kit/Calendar.h"
#include "kit/Money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vorstel::fuzzing {

// "Refund" for money in whose text mentions a refund, so the second question is asked too;
// otherwise what the memory answers for a merchant it does not know.
class FixedCategories final : public CategorySuggester {
public:
    CategorySuggestion suggestCategory(std::string_view text, TransactionType type,
                                       const NewestFirstView<Transaction>&) override {
        if (type == TransactionType::income) {
            if (text.find("efund") != std::string_view::npos) return {"Refund", false};
            return {"Sales", false};
        }
        return text.size() % 2 == 0 ? CategorySuggestion{"Other", true} : CategorySuggestion{"Meals", false};
    }
};

struct FuzzParser {
    explicit FuzzParser(const char* locale = "en_AU")
        : parser(
              std::make_unique<BankStatementParser>(categories, Calendar::make("Australia/Sydney").value(), locale)) {}
    FixedCategories categories;
    std::unique_ptr<BankStatementParser> parser;
};

// Reads longer than this are not statements anyone pastes or picks.
inline constexpr std::size_t kMaxInput = 1 << 20;

// An amount the books can hold: finite, not negative, whole cents.
inline void checkAmount(double amount) {
    if (!std::isfinite(amount) || amount < 0) fail("an amount is negative or not finite");
    if (roundMoney(amount) != amount) fail("an amount is not whole cents");
    if (!toCents(amount)) fail("an amount cannot be held as cents");
}

}  // namespace vorstel::fuzzing
