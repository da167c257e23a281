#pragma once
// ToolSchemas: the stateless rules that stand between the person (or a language model) and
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

#include "finance/AmountClaim.h"
#include "finance/StructuredToolCall.h"
#include "finance/ToolName.h"
#include "finance/ToolValidationResult.h"
#include "model/Transaction.h"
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

class ToolSchemas {
public:
    ToolSchemas() = delete;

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
    static constexpr std::string_view kAmountTooLarge = "Amount must be at most 10,000,000";
    static constexpr std::string_view kUnknownType = "Type must be income or expense";
    static constexpr std::string_view kInvalidDate =
        "Date must be a calendar date written YYYY-MM-DD, from 1900 to 2200";
    static constexpr std::string_view kInvalidScenarioAmount = "Scenario amounts must be numbers from 0 to 10,000,000";
    static constexpr std::string_view kArgumentTooLong = "An argument is longer than 10,000 characters";
    // Revenue and expenses answer for these periods only; a period they cannot compute is refused
    // rather than answered with another period's figure under its label.
    static constexpr std::string_view kUnknownPeriod = "Period must be thisMonth, lastMonth or thisYear";
    static constexpr std::string_view kThisMonth = "thisMonth";
    static constexpr std::string_view kLastMonth = "lastMonth";
    static constexpr std::string_view kThisYear = "thisYear";

    static constexpr std::int64_t kLongestHorizonDays = 365;
    // The most an amount may be, as on the entry sheet.
    static constexpr double kLargestAmount = 10'000'000;
    static constexpr std::size_t kLongestArgument = 10'000;  // characters (UTF-16 code units)

    static const std::string toolCallReplyFormat;

    // The two readings of argument text described above.
    static std::optional<std::int64_t> wholeNumber(std::string_view text);
    static std::optional<double> decimalNumber(std::string_view text);
    // An amount to record: digits with at most one decimal point ("12", "12.50", ".5"), nothing
    // else (no sign, exponent, hexadecimal or words), above 0 once rounded to cents and at most
    // kLargestAmount. Nothing for any other text.
    static std::optional<double> recordableAmount(std::string_view text);
    // The horizon of safe to spend and upcoming bills as validation reads it: "horizonDays" when
    // it is a whole number, else "days" when that is one, else none.
    static std::optional<std::int64_t> horizon(const ToolArguments& arguments);
    // A "date" argument: exactly YYYY-MM-DD naming a real day of the years 1900…2200.
    struct CalendarDay {
        int year = 0;
        int month = 0;
        int day = 0;
        bool operator==(const CalendarDay&) const = default;
    };
    static std::optional<CalendarDay> calendarDay(std::string_view text);
    // The type of a proposed transaction: "income" or "in" is income, "expense" or "out" an
    // expense (any letter case); absent is an expense; anything else is no type.
    static std::optional<TransactionType> transactionType(const ToolArguments& arguments);

    // Checks a call's arguments before it runs. Never fails; a refusal carries one of the messages
    // above. Any argument longer than kLongestArgument is refused, otherwise arguments a tool does
    // not use are never refused. A "period" of revenue or expenses, when given, must be exactly
    // one of the three period texts. Adding a transaction needs a recordableAmount and a merchant,
    // and takes an optional known "type" and "date". A what-if needs an expense or an income that
    // reads as a number, and every amount it is given must be from 0 to kLargestAmount.
    static ToolValidationResult validate(ToolName tool, const ToolArguments& arguments);

    // For adding a transaction without a positive amount, "amount" / "How much was it?"; for a
    // what-if with neither a positive expense nor a positive income, "hypotheticalExpense" /
    // "How much would you spend?"; nothing otherwise. May disagree with `validate`: a what-if
    // whose only amount is 0 is valid, yet still asks.
    static std::optional<Clarification> clarification(ToolName tool, const ToolArguments& arguments);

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
