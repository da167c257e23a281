// Fuzz target for the statement parse: any text a person pastes, picks or a PDF gives. It must not
// crash or throw; every entry must hold an amount the books can take; and the same text must give
// the same result (apart from the new identifiers), forced day order or not.
#include "FuzzTarget.h"
#include "StatementFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace vorstel;

// The result with every identifier cleared, for comparing two parses.
StatementParseResult withoutIds(StatementParseResult result) {
    for (auto& entry : result.transactions) entry.id = Uuid();
    for (auto& row : result.skipped) row.id = Uuid();
    return result;
}

void checkResult(const StatementParseResult& result) {
    for (const auto& entry : result.transactions) {
        fuzzing::checkAmount(entry.amount);
        if (entry.needsReview != entry.reviewReason.has_value()) fuzzing::fail("a review flag without its reason");
    }
    if (result.sampleRows.size() > 5) fuzzing::fail("more than five sample rows");
    if (result.headerFound && result.headerRow.empty()) fuzzing::fail("a header without its row");
}

}  // namespace

VORSTEL_FUZZ_TARGET(StatementParseFuzz) {
    if (size > fuzzing::kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Books with entries on days statements often name, to reach the duplicate marking.
    const Calendar calendar = Calendar::make("Australia/Sydney").value();
    std::vector<Transaction> books;
    for (int day = 1; day <= 28; day += 3)
        books.emplace_back(Uuid::random(), "Coffee", 4.5, TransactionType::expense, "Meals",
                           calendar.date({2024, 3, day}).value());

    fuzzing::FuzzParser first;
    const auto result = first.parser->parse(text, books, {"Everyday Saver"});
    checkResult(result);

    fuzzing::FuzzParser second;
    if (!(withoutIds(second.parser->parse(text, books, {"Everyday Saver"})) == withoutIds(result)))
        fuzzing::fail("the same text gave a different result");

    const auto forced = first.parser->parse(text, {}, {}, StatementDateOrder::monthFirst);
    checkResult(forced);
    if (forced.dateOrderAmbiguous) fuzzing::fail("a forced day order is ambiguous");
    return 0;
}
