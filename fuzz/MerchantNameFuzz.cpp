// Fuzz target for the description readers: merchant names, direction by wording and own
// transfers. Nothing may crash; a merchant name holds no quotes and, from well-formed text, is
// well-formed text itself.
#include "FuzzTarget.h"
#include "StatementFuzzSupport.h"

#include "kit/Text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

VORSTEL_FUZZ_TARGET(MerchantNameFuzz) {
    using vorstel::BankStatementParser;
    if (size > vorstel::fuzzing::kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string name = BankStatementParser::sanitizeMerchantName(text);
    if (name.find('"') != std::string::npos || name.find('\'') != std::string::npos)
        vorstel::fuzzing::fail("a merchant name kept a quote");
    if (vorstel::text::isValidUtf8(text) && !vorstel::text::isValidUtf8(name))
        vorstel::fuzzing::fail("a merchant name broke a character");
    if (BankStatementParser::sanitizeMerchantName(text) != name) vorstel::fuzzing::fail("one description, two names");

    (void)BankStatementParser::directionFromWording(text);
    (void)BankStatementParser::looksLikeOwnTransfer(text, {"Everyday Saver", "Tax", std::string(text.substr(0, 40))});
    return 0;
}
