// Fuzz target for the language service's readers of what people type or say: stated amounts, the
// kind of the first amount, the amount of an entry, yes or no, currency proximity and the figure
// checks. None may crash or hang, and what they give must keep its promises: amounts above 0 and
// rounded to cents, an entry amount only with confidence and never above the limit, a text always
// keeping to its own figures.

#include "FuzzTarget.h"
#include "kit/Money.h"
#include "language/LanguageService.h"
#include "llm/LocalModelBackend.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Above 0 and already in cents. Beyond a trillion a double's steps are coarser than a cent and
// rounding again may move it, so there only the sign and finiteness are checked.
bool isMoney(double amount) {
    if (!std::isfinite(amount) || !(amount > 0)) return false;
    return amount > 1e12 || vorstel::roundMoney(amount) == amount;
}

}  // namespace

VORSTEL_FUZZ_TARGET(AmountReaderFuzz) {
    using vorstel::LanguageService;
    static vorstel::InMemorySettings settings;
    static vorstel::ManualMainQueue queue;
    static vorstel::UnavailableModelBackend model;
    static LanguageService service({settings, queue, model});

    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (double amount : service.statedAmounts(text))
        if (!isMoney(amount)) std::abort();

    if (auto kind = service.classifyStatedAmount(text)) {
        if (*kind != vorstel::AmountRole::availableFunds && *kind != vorstel::AmountRole::purchasePrice) std::abort();
    }

    const LanguageService::SpokenAmount spoken = LanguageService::extractAmountFromSpokenText(text);
    if (spoken.isLowConfidence == spoken.amount.has_value()) std::abort();
    if (spoken.amount && (!isMoney(*spoken.amount) || *spoken.amount > LanguageService::kLargestSpokenAmount))
        std::abort();

    (void)LanguageService::affirmation(text);
    (void)LanguageService::containsAdversarialPattern(text);
    if (!LanguageService::preservesFigures(text, text)) std::abort();
    if (LanguageService::addsVerdict(text, text)) std::abort();

    // Any range, inside the text or not, scores 0, 2 or 4.
    const std::size_t location = size > 0 ? data[0] % (size + 2) : 0;
    const std::size_t length = size > 1 ? data[1] % 8 : 0;
    const int score = LanguageService::currencyProximityScore(text, {location, length});
    if (score != 0 && score != 2 && score != 4) std::abort();
    return 0;
}
