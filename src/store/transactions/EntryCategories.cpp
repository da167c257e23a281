// The categories of single entries as the entry screens offer them, and the note under an entry.
#include "store/transactions/EntryCategories.h"

#include "engines/TaxEngine.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

namespace vorstel {

namespace {

constexpr std::string_view kOther = "Other";
constexpr std::string_view kWhatWasThis = "What was this?";
constexpr std::string_view kUncategorized = "uncategorized";

}  // namespace

std::vector<std::string> EntryCategories::defaultCategories(TransactionType type) const {
    static constexpr std::array<std::string_view, 9> businessOut{
        "Software", "Supplies", "Marketing", "Travel", "Meals", "Fuel", "Equipment", "Contractors", "Other"};
    static constexpr std::array<std::string_view, 7> businessIn{"Sales",           "Client",  "Consulting", "Services",
                                                                "Client Retainer", "Product", "Other"};
    static constexpr std::array<std::string_view, 9> personalOut{"Groceries",     "Dining & Coffee", "Rent & Housing",
                                                                 "Subscriptions", "Transport",       "Shopping",
                                                                 "Entertainment", "Health",          "Other"};
    static constexpr std::array<std::string_view, 6> personalIn{"Salary / Wages", "Side Hustle", "Gift / Transfer",
                                                                "Refund",         "Investment",  "Other"};
    auto list = [](const auto& names) { return std::vector<std::string>(names.begin(), names.end()); };
    if (books_.currentBusiness().usageMode == AppUsageMode::personal)
        return type == TransactionType::expense ? list(personalOut) : list(personalIn);
    return type == TransactionType::expense ? list(businessOut) : list(businessIn);
}

std::vector<std::string> EntryCategories::categories(TransactionType type) const {
    std::vector<std::string> result;
    std::set<std::string> builtIn;
    for (auto& name : defaultCategories(type)) {
        if (name == kOther) continue;
        builtIn.insert(text::composed(name));
        result.push_back(std::move(name));
    }
    // Distinct spellings first (cheap), so each is composed once however many entries use it.
    std::vector<std::string_view> spellings;
    std::unordered_set<std::string_view> seen;
    for (const auto& transaction : books_.transactions())
        if (transaction.type == type && !transaction.category.empty() && seen.insert(transaction.category).second)
            spellings.push_back(transaction.category);
    // Keyed by the composed form; the first spelling met is the one shown.
    std::map<std::string, std::string> used;
    for (const std::string_view spelling : spellings) {
        std::string key = text::composed(spelling);
        if (key == kOther || builtIn.contains(key)) continue;
        used.try_emplace(std::move(key), spelling);
    }
    for (auto& [key, name] : used) result.push_back(std::move(name));
    result.emplace_back(kOther);
    return result;
}

std::optional<std::string> EntryCategories::attentionNote(const Transaction& transaction) const {
    if (transaction.category.empty() || text::lowercased(transaction.category) == kUncategorized)
        return std::string(kWhatWasThis);
    if (transaction.type != TransactionType::expense) return std::nullopt;

    const auto& groups = books_.previousByTitle();
    const auto group = groups.find(transaction.title.str());
    if (group == groups.end()) return std::nullopt;
    // A part payment of a bill is judged against what the supplier is usually paid, never against
    // the earlier parts of the same bill: paying 300 and then the other 700 is not unusual.
    std::unordered_set<Uuid> sameBill;
    if (transaction.source == TransactionSource::billPayment)
        for (const Bill& bill : books_.bills()) {
            const bool pays = std::any_of(bill.payments.begin(), bill.payments.end(),
                                          [&](const BillPayment& p) { return p.transactionId == transaction.id; });
            if (!pays) continue;
            for (const BillPayment& payment : bill.payments)
                if (payment.transactionId) sameBill.insert(*payment.transactionId);
            break;
        }
    const Transaction* previous = nullptr;
    for (auto slot = group->second.rbegin(); slot != group->second.rend(); ++slot) {
        const Transaction& member = books_.transactions().stored(*slot);
        if (member.id != transaction.id && member.date < transaction.date && !sameBill.contains(member.id)) {
            previous = &member;
            break;
        }
    }
    if (!previous) return std::nullopt;

    // More than 10 % away, judged in whole cents so that exactly 10 % (5.50 after 5.00) is not
    // flagged by a rounding error of the division.
    const auto usual = toCents(previous->amount);
    const auto now = toCents(transaction.amount);
    if (!usual || !now || *usual <= 0) return std::nullopt;
    if (std::llabs(*now - *usual) * 10 <= *usual) return std::nullopt;

    std::string money = TaxEngine::formatCurrency(previous->amount, CountryTaxSystem::australia, books_.localeId());
    const std::string_view plainSign = TaxEngine::displaySign(CountryTaxSystem::australia);
    if (money.starts_with(plainSign)) money = books_.moneySign() + money.substr(plainSign.size());
    return "Usually " + money;
}

}  // namespace vorstel
