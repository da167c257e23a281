// Fuzz target for the entry parsers: a typed quick entry, a spoken entry (money out and money in)
// and the older entry reading, against memories that have learnt a few merchants and an earlier
// transaction. The input holds the line, then the title of an earlier transaction, separated by
// 0x1E. Nothing may crash or hang, and the results keep their promises: an amount above 0 and at
// most 10,000,000, a day of the month 1-31, income never deductible, an edit that changes exactly
// one thing, a full spoken result that always carries a date and is unsure exactly without an amount.

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "support/LearntMemory.h"

#include "kit/Calendar.h"
#include "language/EntryParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Parsers : vorstel::testing::LearntMemory {
    vorstel::Calendar calendar = vorstel::Calendar::make("Australia/Sydney").value();
    vorstel::EntryParser parser{{memory, merchants, clock, calendar, {}, nullptr, nullptr}};

    Parsers() : LearntMemory(vorstel::Date::fromReferenceSeconds(781'000'000)) {  // late October 2025
        vorstel::Transaction netflix;
        netflix.title = "Netflix";
        netflix.amount = 15.99;
        netflix.category = "Subscriptions";
        netflix.isTaxDeductible = false;
        memory.learn(netflix, vorstel::RepeatFrequency::monthly);
        merchants.learn("Harbour Bakery", "Meals", true, std::nullopt);
    }
};

void checkQuick(const vorstel::QuickAddResult& quick) {
    using vorstel::fuzzing::fail;
    if (!std::isfinite(quick.amount) || !(quick.amount > 0) || quick.amount > vorstel::EntryParser::kLargestAmount)
        fail("a quick entry amount out of range");
    if (quick.dayOfMonth < 1 || quick.dayOfMonth > 31) fail("a day of the month out of range");
    if (quick.isRecurring != (quick.repeatFrequency != vorstel::RepeatFrequency::oneTime))
        fail("a repeat without its flag");
    if (quick.type == vorstel::TransactionType::income && quick.isTaxDeductible) fail("deductible income");
    if (quick.title.empty() || quick.category.empty()) fail("an entry without a title or category");
}

void checkSpoken(const vorstel::VoiceParseResult& spoken, vorstel::TransactionType context) {
    using vorstel::fuzzing::fail;
    if (spoken.amount && (!std::isfinite(*spoken.amount) || !(*spoken.amount > 0) ||
                          *spoken.amount > vorstel::EntryParser::kLargestAmount))
        fail("a spoken amount out of range");
    if (spoken.dayOfMonth && (*spoken.dayOfMonth < 1 || *spoken.dayOfMonth > 31)) fail("a said day out of range");
    if (spoken.isIncrementalEdit) {
        const int changes =
            int(spoken.amount.has_value()) + int(spoken.category.has_value()) + int(spoken.repeatFrequency.has_value());
        if (changes != 1 || spoken.date || spoken.merchant || spoken.isTaxDeductible || spoken.isConfidenceLow)
            fail("an edit that is not one change");
        return;
    }
    if (!spoken.date || !spoken.isTaxDeductible) fail("a full result without a date or deductibility");
    if (spoken.isConfidenceLow == spoken.amount.has_value()) fail("confidence that does not match the amount");
    if (context == vorstel::TransactionType::income && *spoken.isTaxDeductible) fail("deductible income");
}

}  // namespace

VORSTEL_FUZZ_TARGET(EntryParserFuzz) {
    using namespace vorstel;
    static const bool quiet = (fuzzing::silenceLog(), true);
    (void)quiet;
    static Parsers parsers;

    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 2);
    const std::string_view line = parts[0];
    Transaction earlier;
    earlier.title = std::string(parts[1]);
    earlier.category = "Repairs";
    earlier.isTaxDeductible = true;
    const std::vector<Transaction> history{earlier};

    const auto quick = parsers.parser.parseQuickEntry(line, history);
    if (quick) checkQuick(*quick);
    if (parsers.parser.parseNaturalLanguage(line).has_value() != parsers.parser.parseQuickEntry(line).has_value())
        fuzzing::fail("the older reading and the quick entry disagree");

    for (TransactionType context : {TransactionType::expense, TransactionType::income}) {
        const auto spoken = parsers.parser.parseVoiceEntry(line, context, history);
        if (spoken) checkSpoken(*spoken, context);
    }
    (void)EntryParser::merchantName(parts[1], line);
    return 0;
}
