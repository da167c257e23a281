#pragma once
// VorstelToolSchemas: the stateless rules that stand between the person (or a language model) and
// the tool executor: checking a call's arguments, naming the argument a call still lacks, turning
// a message into an amount claim, dropping amounts no claim backs, reading a model's one-line tool
// choice, and the tool descriptions sent to a model.
//
// Argument text is read in exactly two ways, here and by the executor:
// - whole number: an optional "+" or "-" and one or more ASCII digits, nothing else, within the
//   signed 64-bit range ("30"; not " 30", "30.0", "1,000", "");
// - decimal number: the whole text read by C strtod in the C locale, so decimal, exponent and
//   hexadecimal forms and the words for infinity and not-a-number are numbers; the text must not
//   be empty, must not begin with white space and must have nothing after the number; overflow,
//   or underflow to zero, makes it no number. Separators and currency signs make it no number.
//
// Thread-safety: every function may be called from any thread; `claims` reads the given clock.

#include "finance/StructuredToolCall.h"
#include "finance/ToolValidationResult.h"
#include "finance/VorstelToolName.h"
#include "memory/AmountClaim.h"
#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// What the language service reads of money in a person's message. The language service provides
// the real reading; the schemas only need these two questions answered.
class StatedAmountReader {
public:
    virtual ~StatedAmountReader() = default;
    // The distinct money figures the text states; empty when none.
    virtual std::set<double> statedAmounts(std::string_view text) const = 0;
    // What the stated figure refers to: `availableFunds` or `purchasePrice`, or nothing when the
    // words around it do not tell.
    virtual std::optional<AmountRole> classifyStatedAmount(std::string_view text) const = 0;
};

class VorstelToolSchemas {
public:
    VorstelToolSchemas() = delete;

    // The argument a call lacks and the question to ask for it.
    struct Clarification {
        std::string argument;
        std::string question;
        bool operator==(const Clarification&) const = default;
    };

    // Refusal messages of `validate`.
    static constexpr std::string_view kHorizonOutOfRange = "Horizon days must be between 1 and 365";
    static constexpr std::string_view kInvalidAmount = "Invalid or missing positive amount";
    static constexpr std::string_view kMissingMerchant = "Missing merchant name";
    static constexpr std::string_view kMissingCategory = "Missing new category name";
    static constexpr std::string_view kMissingSimulationAmount =
        "Simulation requires at least an expense or income amount";
    // Revenue and expenses answer for these periods only; a period they cannot compute is refused
    // rather than answered with another period's figure under its label.
    static constexpr std::string_view kUnknownPeriod = "Period must be thisMonth, lastMonth or thisYear";
    static constexpr std::string_view kThisMonth = "thisMonth";
    static constexpr std::string_view kLastMonth = "lastMonth";
    static constexpr std::string_view kThisYear = "thisYear";

    static constexpr std::int64_t kLongestHorizonDays = 365;

    static const std::string toolCallReplyFormat;

    // The two readings of argument text described above.
    static std::optional<std::int64_t> wholeNumber(std::string_view text);
    static std::optional<double> decimalNumber(std::string_view text);

    // Checks a call's arguments before it runs. Never fails; a refusal carries one of the messages
    // above. Arguments a tool does not use are never refused. A "period" of revenue or expenses,
    // when given, must be exactly one of the three period texts.
    static ToolValidationResult validate(VorstelToolName tool, const ToolArguments& arguments);

    // For adding a transaction without a positive amount, "amount" / "How much was it?"; for a
    // what-if with neither a positive expense nor a positive income, "hypotheticalExpense" /
    // "How much would you spend?"; nothing otherwise. May disagree with `validate`: a what-if
    // whose only amount is 0 is valid, yet still asks.
    static std::optional<Clarification> clarification(VorstelToolName tool, const ToolArguments& arguments);

    // The one amount a message states, as an accepted claim of the person quoting the whole
    // message; empty when it states none or several, or when its role cannot be told and no
    // default role is given.
    static std::vector<AmountClaim> claims(std::string_view userMessage, std::optional<AmountRole> defaultRole,
                                           const StatedAmountReader& reader, const Clock& clock);

    // The call with every amount argument removed that no usable claim of the same role backs
    // (within a cent), and every amount argument that is no decimal number. "amount" counts as a
    // purchase price; arguments that are no amounts stay unchanged.
    static StructuredToolCall groundedArguments(const StructuredToolCall& call, const std::vector<AmountClaim>& claims);

    // Reads a model's choice of tool: the JSON object from the first "{" to the last "}" of the
    // reply, with a "tool" text naming a tool exactly and optional string "arguments". Nothing for
    // anything else, "{}" included.
    static std::optional<StructuredToolCall> parseToolCall(std::string_view reply);

    // Tool descriptions for a model: the short one names all seventeen tools, the long one sixteen.
    static std::string compactToolSchemaPrompt();
    static std::string generateToolSchemaPrompt();
};

}  // namespace vorstel
