/*
 * Decides whether an entry carries tax and splits that tax out of a tax-inclusive total. The
 * decision narrows in steps: the business must charge tax, the category must not be a free one,
 * and no exception of the country may apply. Storing the tax on an entry and wording the sentence
 * under an amount share this one calculation, so they agree for equal inputs.
 */
#include "store/transactions/EntryTax.h"

#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "model/ChartOfAccounts.h"
#include "model/TaxOfficeCategory.h"
#include "store/AccountingStore.h"

#include <algorithm>
#include <array>

namespace vorstel {

bool EntryTax::charges() const {
    // A household files no return: nothing it records is the tax office's.
    return books_.currentBusiness().usageMode != AppUsageMode::personal && books_.isTaxRegistered() && rate() > 0;
}

double EntryTax::rate() const { return books_.billRate(); }

bool EntryTax::categoryCarriesTax(std::string_view category, TransactionType type) {
    // A refund is judged as the category it refunds; with the prefix left on, the whole-text
    // comparison below would miss the free names.
    if (category.starts_with(CanonicalCOA::refundPrefix)) category.remove_prefix(CanonicalCOA::refundPrefix.size());
    // The owner-money tests are methods of Transaction, so a throwaway one is given just the type
    // and category to ask them.
    Transaction probe;
    probe.type = type;
    probe.category = std::string(category);
    if (probe.isOwnerContribution() || probe.isOwnerDraw()) return false;
    // GST/VAT settled with the tax office is the tax itself.
    if (isTaxOfficeCategory(category)) return false;
    // Names here must be lower case, since the key is lowercased before the comparison, and the
    // whole text must match: " Bank Fees " is found, "bank fees June" is not.
    static constexpr std::array<std::string_view, 20> free{
        "wages",
        "salary",
        "salary / wages",
        "salaries",
        "superannuation",
        "super",
        "bank fees",
        "bank charges",
        "interest",
        "tax",
        "income tax",
        "gst",
        "vat",
        "donation",
        "donations",
        "gift / transfer",
        "transfer",
        "internal transfer",
        "fines",
        "penalties",
    };
    const std::string key = text::lowercased(text::trimmed(category));
    return std::find(free.begin(), free.end(), key) == free.end();
}

bool EntryTax::namesPassengerTransport(std::string_view title) {
    static constexpr std::array<std::string_view, 25> fares{
        "rail",    "railway",  "railways", "railcard", "train",   "trains",  "tfl",     "underground", "tube",
        "metro",   "tram",     "trams",    "bus",      "buses",   "coach",   "coaches", "ferry",       "ferries",
        "airline", "airlines", "airways",  "flight",   "flights", "airfare", "fare",
    };
    const std::string lowered = text::lowercased(title);
    // Whole words are compared, so the "bus" in "Business lunch" does not count as a fare.
    for (const std::string_view word : text::wordRuns(lowered))
        if (std::find(fares.begin(), fares.end(), word) != fares.end()) return true;
    return false;
}

bool EntryTax::reclaimsPurchaseTax() const {
    return creditsTaxOnPurchases(TaxEngine::currentSystem(books_.currentBusiness().country));
}

bool EntryTax::carriesTax(std::string_view category, TransactionType type, std::string_view title) const {
    if (!categoryCarriesTax(category, type)) return false;
    const CountryTaxSystem system = TaxEngine::currentSystem(books_.currentBusiness().country);
    if (system != CountryTaxSystem::unitedKingdom && system != CountryTaxSystem::unitedStates) return true;
    // categoryCarriesTax cut the prefix from its own copy of the view, so it has to be cut again
    // here.
    if (category.starts_with(CanonicalCOA::refundPrefix)) category.remove_prefix(CanonicalCOA::refundPrefix.size());
    const std::string key = text::lowercased(text::trimmed(category));
    if (key == "insurance" || key == "insurances") return false;
    if (system == CountryTaxSystem::unitedKingdom && (key == "travel" || key == "transport") &&
        namesPassengerTransport(title))
        return false;
    return true;
}

EntryTaxAmount EntryTax::of(double gross, TransactionType type, std::string_view category, bool markedFree,
                            std::string_view title) const {
    if (markedFree || !charges() || !carriesTax(category, type, title)) return {0, std::nullopt};
    const double r = rate();
    const double total = roundMoney(gross);
    // The net is rounded first and the tax is what remains, so the two add up to the total: 9.99
    // at a rate of 0.1 gives net 9.08 and tax 0.91.
    return {roundMoney(total - roundMoney(total / (1 + r))), r};
}

void EntryTax::apply(Transaction& entry, bool markedFree) const {
    const EntryTaxAmount tax =
        of(entry.amount, entry.type, entry.category.str(), markedFree, std::string_view(entry.title));
    // Earlier tax is overwritten, so an entry moved to a free category ends with tax 0 and no
    // rate.
    entry.taxAmount = tax.tax;
    entry.taxRate = tax.rate;
    entry.taxInclusive = true;
}

std::string EntryTax::taxName() const {
    return std::string(vorstel::taxName(TaxEngine::currentSystem(books_.currentBusiness().country)));
}

std::string EntryTax::sentence(double gross, TransactionType type, std::string_view category, bool markedFree,
                               std::string_view title) const {
    if (!charges()) return {};
    return sentenceOf(of(gross, type, category, markedFree, title).tax);
}

std::string EntryTax::sentenceOf(double tax) const {
    // Written as a negation so that NaN, like 0 or a negative tax, takes the "-free" wording.
    if (!(tax > 0)) return taxName() + "-free";
    return "includes " + moneytext::cents(tax, books_.moneySign()) + " " + taxName();
}

}  // namespace vorstel
