// Fuzz target for the amount reader: any cell text. An amount it reads is finite and holds as
// whole cents (a figure of hundreds of digits reads as nothing, never as infinity), and reading is
// repeatable.
#include "FuzzTarget.h"
#include "StatementFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

VORSTEL_FUZZ_TARGET(ParseMoneyFuzz) {
    using vorstel::BankStatementParser;
    if (size > vorstel::fuzzing::kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto money = BankStatementParser::parseMoney(text);
    if (money) {
        if (!std::isfinite(money->value)) vorstel::fuzzing::fail("an amount that is not finite");
        if (!vorstel::toCents(money->value)) vorstel::fuzzing::fail("an amount beyond whole cents");
        if (money->value < 0 && !money->isExplicit) vorstel::fuzzing::fail("money out without a mark");
    }
    if (BankStatementParser::parseMoney(text) != money) vorstel::fuzzing::fail("the same cell read two ways");
    return 0;
}
