// The book's currency, money writing and tax rate, and the filtered transaction views.
#include "store/AccountingStore.h"

#include "engines/TaxEngine.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/ThreadParts.h"
#include "store/ActiveRecords.h"
#include "store/closing/PeriodCloseOperations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <ranges>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorstel {

namespace {

struct CountryCurrency {
    std::string_view symbol;
    std::string_view code;
};

// Exact, case-sensitive match of the whole country text; anything else is Australian dollars.
CountryCurrency currencyOf(std::string_view country) {
    if (country == "United Kingdom") return {"£", "GBP"};
    for (std::string_view euro : {"Europe", "Germany", "France", "Spain", "Italy", "Netherlands"})
        if (country == euro) return {"€", "EUR"};
    if (country == "India") return {"₹", "INR"};
    if (country == "Nepal") return {"Rs ", "NPR"};
    if (country == "Japan") return {"¥", "JPY"};
    if (country == "Canada") return {"$", "CAD"};
    if (country == "United States") return {"$", "USD"};
    return {"$", "AUD"};
}

}  // namespace

namespace {

// The selected country when the setting exists (even empty), else the business's country.
std::string countryText(const Settings& settings, const Business& business) {
    if (auto selected = settings.textValue(AccountingStore::kSelectedCountryKey)) return *selected;
    return business.country;
}
}  // namespace

std::string AccountingStore::startingCurrencyCode(const Settings& settings, const Clock& clock) {
    return std::string(currencyOf(countryText(settings, placeholderBusiness(clock.now()))).code);
}

std::string AccountingStore::currencySymbol() const {
    if (auto chosen = services_.settings.textValue(kCurrencySymbolKey); chosen && !chosen->empty()) return *chosen;
    return std::string(currencyOf(countryText(services_.settings, currentBusiness())).symbol);
}

std::string AccountingStore::currencyCode() const {
    return std::string(currencyOf(countryText(services_.settings, currentBusiness())).code);
}

// Dollar books keep the plain "$" (whatever symbol override they carry) so that every screen and
// sentence reads the same there; other books show their own symbol ("£", "€", "Rs ").
std::string AccountingStore::moneySign() const {
    const std::string code = currencyCode();
    if (code == "AUD" || code == "USD") return "$";
    return currencySymbol();
}

std::string AccountingStore::formatMoney(double amount, bool showDecimals) const {
    return moneytext::grouped(amount, services_.localeId, currencySymbol(), showDecimals ? 2 : 0);
}

double AccountingStore::billRate() const {
    const auto& custom = currentBusiness().customTaxRate;
    if (custom && *custom > 0) return *custom;
    return defaultTaxRate(TaxEngine::currentSystem(currentBusiness().country));
}

bool AccountingStore::isTaxRegistered() const { return services_.settings.boolValue(kGstRegisteredKey).value_or(true); }

NewestFirstView<Transaction> AccountingStore::activeTransactions() const {
    if (!activeSlots_) {
        const NewestFirst<Transaction>& list = transactions();
        constexpr std::size_t kWorthSharing = 65'536;
        constexpr std::size_t kMostParts = 8;
        ActiveRecords active = ActiveRecords::of(
            list, partsFor(list.size(), kWorthSharing, kMostParts),
            [this](std::size_t, const Transaction& transaction) { return isActive(transaction); },
            [this] { return monthNumbers(); });
        activeSlots_ = std::move(active.places);
        activeRecords_ = std::move(active.records);
    }
    return {transactions_, activeSlots_};
}

namespace {

// A date's month number (year × 12 + month − 1) in a calendar, remembering each month's span as
// it is met: a book's dates fall in a few dozen months, so nearly every date is answered by a
// search of the spans instead of the calendar's conversion. Each is used from one thread at a time.
class MonthNumbers {
public:
    explicit MonthNumbers(Calendar calendar) : calendar_(std::move(calendar)) {}

    std::int32_t operator()(Date date) {
        // A date no calendar reads (only in a hand-made document) is kept apart from every month.
        if (!std::isfinite(date.secondsSinceReference)) return std::numeric_limits<std::int32_t>::min();
        auto after = std::upper_bound(spans_.begin(), spans_.end(), date,
                                      [](Date d, const Span& span) { return d < span.start; });
        if (after != spans_.begin() && date < std::prev(after)->end) return std::prev(after)->number;
        const Date start = calendar_.startOfMonth(date);
        const Date end = calendar_.addingMonths(start, 1);
        const std::int32_t number = numberOf(date);
        // A span the calendar cannot bound is not remembered: its dates ask the calendar each time.
        if (start <= date && date < end && numberOf(start) == number)
            spans_.insert(std::upper_bound(spans_.begin(), spans_.end(), start,
                                           [](Date d, const Span& span) { return d < span.start; }),
                          Span{start, end, number});
        return number;
    }

private:
    struct Span {
        Date start;
        Date end;  // the next month's start
        std::int32_t number = 0;
    };

    std::int32_t numberOf(Date date) const {
        const Calendar::DateComponents parts = calendar_.components(date);
        const std::int64_t month = std::int64_t{parts.year} * 12 + (parts.month - 1);
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(month, std::numeric_limits<std::int32_t>::min() + 1,
                                                                  std::numeric_limits<std::int32_t>::max()));
    }

    Calendar calendar_;
    std::vector<Span> spans_;  // by start, none overlapping
};

}  // namespace

CompactTransactions::MonthOf AccountingStore::monthNumbers() const {
    // The calendar is the store's for its whole life; a copy keeps the records free of the store.
    return monthNumbersIn(services_.calendar);
}

CompactTransactions::MonthOf AccountingStore::monthNumbersIn(const Calendar& calendar) {
    // Shared, so the records and a copy of their numbering remember the same months.
    return [numbers = std::make_shared<MonthNumbers>(calendar)](Date date) { return (*numbers)(date); };
}

const CompactTransactions& AccountingStore::activeRecords() const {
    if (!activeSlots_) (void)activeTransactions();
    return *activeRecords_;
}

const ForeignCurrencyEntries& AccountingStore::foreignCurrencyEntries() const {
    std::string code = currencyCode();
    if (!foreignEntries_ || foreignEntries_->bookCurrency() != code)
        foreignEntries_ = ForeignCurrencyEntries::of(transactions(), journalEntries(), std::move(code));
    return *foreignEntries_;
}

const std::map<std::string, std::vector<std::size_t>>& AccountingStore::previousByTitle() const {
    if (!titleCache_) {
        if (!activeSlots_) (void)activeTransactions();
        const NewestFirst<Transaction>& stored = transactions();
        std::map<std::string, std::vector<std::size_t>> groups;
        // Newest first, so the stable sort by date leaves equal dates newest first.
        for (const std::size_t slot : *activeSlots_) {
            const Transaction& transaction = stored.stored(slot);
            if (transaction.type == TransactionType::expense) groups[transaction.title.str()].push_back(slot);
        }
        for (auto& [title, group] : groups)
            std::stable_sort(group.begin(), group.end(), [&stored](std::size_t a, std::size_t b) {
                return stored.stored(a).date < stored.stored(b).date;
            });
        titleCache_ = std::move(groups);
    }
    return *titleCache_;
}

const AccountEntrySums& AccountingStore::accountEntrySums() const {
    if (!accountEntrySums_) accountEntrySums_ = AccountEntrySums::of(transactions());
    return *accountEntrySums_;
}

bool AccountingStore::isLocked(Date date) const { return vorstel::isLocked(*this, date, extras().lockedThrough); }

}  // namespace vorstel
