// Categories, receipt names and the attention note of single entries. Review marks, receipt links
// and renames change through transactions/TransactionOperations.h.
#include "store/AccountingStore.h"

#include "engines/TaxEngine.h"
#include "kit/Money.h"
#include "kit/Text.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_set>

namespace vorstel {

namespace {

constexpr std::string_view kOther = "Other";
constexpr std::string_view kWhatWasThis = "What was this?";
constexpr std::string_view kUncategorized = "uncategorized";

}  // namespace

std::vector<std::string> AccountingStore::defaultCategories(TransactionType type) const {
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
    if (currentBusiness().usageMode == AppUsageMode::personal)
        return type == TransactionType::expense ? list(personalOut) : list(personalIn);
    return type == TransactionType::expense ? list(businessOut) : list(businessIn);
}

std::vector<std::string> AccountingStore::categories(TransactionType type) const {
    std::vector<std::string> result;
    std::set<std::string> builtIn;
    for (auto& name : defaultCategories(type)) {
        if (name == kOther) continue;
        builtIn.insert(text::composed(name));
        result.push_back(std::move(name));
    }
    // Distinct spellings first (cheap), so each is composed once however many entries use it.
    std::vector<const std::string*> spellings;
    std::unordered_set<std::string_view> seen;
    for (const auto& transaction : transactions())
        if (transaction.type == type && !transaction.category.empty() && seen.insert(transaction.category).second)
            spellings.push_back(&transaction.category);
    // Keyed by the composed form; the first spelling met is the one shown.
    std::map<std::string, std::string> used;
    for (const std::string* spelling : spellings) {
        std::string key = text::composed(*spelling);
        if (key == kOther || builtIn.contains(key)) continue;
        used.try_emplace(std::move(key), *spelling);
    }
    for (auto& [key, name] : used) result.push_back(std::move(name));
    result.emplace_back(kOther);
    return result;
}

bool AccountingStore::isReceiptNamed(const std::string& fileName) const {
    // Records may name one file by a bare name or by a path: what matters is the file itself.
    auto namesFile = [&](const std::string& reference) { return receiptFileName(reference) == fileName; };
    return std::any_of(
               transactions().begin(), transactions().end(),
               [&](const Transaction& t) { return t.documentAttachmentUrl && namesFile(*t.documentAttachmentUrl); }) ||
           std::any_of(bills().begin(), bills().end(), [&](const Bill& bill) {
               return std::any_of(bill.attachmentNames.begin(), bill.attachmentNames.end(), namesFile);
           });
}

void AccountingStore::recordCategoryUsage(std::string_view category, TransactionType type) {
    if (services_.learning) services_.learning->recordCategoryUsage(category, type);
}

std::optional<std::string> AccountingStore::attentionNote(const Transaction& transaction) const {
    if (transaction.category.empty() || text::lowercased(transaction.category) == kUncategorized)
        return std::string(kWhatWasThis);
    if (transaction.type != TransactionType::expense) return std::nullopt;

    const auto& groups = previousByTitle();
    const auto group = groups.find(transaction.title);
    if (group == groups.end()) return std::nullopt;
    // A part payment of a bill is judged against what the supplier is usually paid, never against
    // the earlier parts of the same bill: paying 300 and then the other 700 is not unusual.
    std::unordered_set<Uuid> sameBill;
    if (transaction.source == TransactionSource::billPayment)
        for (const Bill& bill : bills()) {
            const bool pays = std::any_of(bill.payments.begin(), bill.payments.end(),
                                          [&](const BillPayment& p) { return p.transactionId == transaction.id; });
            if (!pays) continue;
            for (const BillPayment& payment : bill.payments)
                if (payment.transactionId) sameBill.insert(*payment.transactionId);
            break;
        }
    const Transaction* previous = nullptr;
    for (auto slot = group->second.rbegin(); slot != group->second.rend(); ++slot) {
        const Transaction& member = transactions().stored(*slot);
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

    std::string money = TaxEngine::formatCurrency(previous->amount, CountryTaxSystem::australia, services_.localeId);
    const std::string_view plainSign = TaxEngine::displaySign(CountryTaxSystem::australia);
    if (money.starts_with(plainSign)) money = moneySign() + money.substr(plainSign.size());
    return "Usually " + money;
}

}  // namespace vorstel
