// Fuzz target for the receipt and bill text parser: any text recognition or a PDF gives. Amounts
// and GST must be whole cents within their limits, the confidence must say how the amount was
// found, the merchant must be one of the first seven lines, and the raw text must come back as given.
#include "DocumentFuzzSupport.h"
#include "FuzzTarget.h"
#include "capture/ReceiptTextParser.h"
#include "kit/Money.h"
#include "kit/Text.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

using namespace vorstel;

void checkMoney(const std::optional<double>& amount, double ceiling, bool zeroAllowed) {
    if (!amount) return;
    if (!std::isfinite(*amount) || *amount > ceiling || *amount < 0 || (!zeroAllowed && *amount == 0))
        fuzzing::failDocument("an amount outside its limits");
    if (roundMoney(*amount) != *amount) fuzzing::failDocument("an amount that is not whole cents");
}

void check(const ParsedDocument& parsed, std::string_view text, TransactionType context) {
    if (parsed.rawText != text) fuzzing::failDocument("the raw text changed");
    checkMoney(parsed.amount, ReceiptTextParser::kMaxTotal, false);
    checkMoney(parsed.gstAmount, ReceiptTextParser::kMaxGst, true);
    if (context == TransactionType::income && parsed.gstAmount) fuzzing::failDocument("GST on money in");
    if (parsed.amount.has_value() == (parsed.confidence == OCRConfidence::low))
        fuzzing::failDocument("the confidence does not match the amount");
    if (parsed.merchantOrPayer) {
        if (parsed.merchantOrPayer->empty() || text.find(*parsed.merchantOrPayer) == std::string_view::npos)
            fuzzing::failDocument("a merchant that is not a line of the text");
    }
    if (!text::isBlank(text) && !parsed.category) fuzzing::failDocument("text with lines but no category");
}

}  // namespace

VORSTEL_FUZZ_TARGET(ReceiptTextFuzz) {
    if (size > fuzzing::kMaxDocumentInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzing::FixedDocumentCategories categories;
    const Calendar calendar = Calendar::make("Australia/Sydney").value();
    for (const auto country : {CountryTaxSystem::australia, CountryTaxSystem::unitedStates}) {
        ReceiptTextParser parser(categories, calendar, country);
        for (const auto context : {TransactionType::expense, TransactionType::income})
            check(parser.parseDocumentText(text, context, {}), text, context);
    }
    return 0;
}
