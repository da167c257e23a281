/*
 * Turns untrusted text into tool calls whose arguments follow fixed rules, and builds the prompts
 * that ask for such calls. The prompt texts tell the model which tools exist and how to reply;
 * parseToolCall reads that reply into a tool and string arguments, groundedArguments keeps
 * role-bearing amounts only when a matching claim backs them, and validate judges what is left.
 * The number, date and type readers are the single definition of what an argument text means, so a
 * caller that reads through them agrees with validate. An argument that is absent or unreadable
 * comes back as an empty optional, and each tool's own rule decides whether that is a refusal or a
 * default. Apart from one C locale made on first use, nothing is kept between calls.
 */
#include "finance/ToolSchemas.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <nlohmann/json.hpp>

#include <locale.h>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace vorstel {

namespace {

// Lines joined by single line feeds, none after the last.
std::string joinedLines(std::initializer_list<std::string_view> lines) {
    std::string text;
    // A flag is used instead of testing whether the text is still empty, because the first line
    // may itself be empty: {"", "a"} must give "\na", which is how toolCallReplyFormat gets its
    // leading line feed.
    bool first = true;
    for (auto line : lines) {
        if (!first) text += '\n';
        text += line;
        first = false;
    }
    return text;
}

// The C locale for strtod, made once: the process locale may use a decimal comma.
locale_t cLocale() {
    // Initialisation of a function-local static runs once even with several threads, and the
    // locale is kept for the life of the process, so callers must not free it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Null means the key is absent, which callers treat differently from a key holding empty text. The
// pointer refers into the caller's map, so it is good only while that map lives and the entry
// stays.
const std::string* find(const ToolArguments& arguments, std::string_view key) {
    auto it = arguments.find(std::string(key));
    return it == arguments.end() ? nullptr : &it->second;
}

// An absent key and an unreadable text both give nothing; a caller that must tell them apart has
// to use find first.
std::optional<double> decimalArgument(const ToolArguments& arguments, std::string_view key) {
    const std::string* text = find(arguments, key);
    if (!text) return std::nullopt;
    return ToolSchemas::decimalNumber(*text);
}

std::optional<std::int64_t> wholeArgument(const ToolArguments& arguments, std::string_view key) {
    const std::string* text = find(arguments, key);
    if (!text) return std::nullopt;
    return ToolSchemas::wholeNumber(*text);
}

// Refusals for addTransaction set requiresConfirmation; those for the other tools leave it false.
ToolValidationResult refusal(std::string_view message, bool isMutating, bool requiresConfirmation = false) {
    return ToolValidationResult{false, std::string(message), isMutating, requiresConfirmation};
}

// Carries no message, and leaves requiresConfirmation false even for the tools that change the
// books.
ToolValidationResult valid(bool isMutating) { return ToolValidationResult{true, std::nullopt, isMutating, false}; }

// Absent, no number, or not above 0 (not-a-number is none of these, so it counts as given).
bool lacksPositiveAmount(const std::optional<double>& amount) { return !amount || *amount <= 0; }

}  // namespace

// Begins with an empty line so it can follow other prompt text directly. The shape it asks for is
// the one parseToolCall accepts: string values only, and a bare {} meaning no tool.
const std::string ToolSchemas::toolCallReplyFormat = joinedLines({
    "",
    "Reply with ONE line of JSON and nothing else:",
    R"({"tool": "<exact tool name>", "arguments": {"key": "value"}})",
    "Every argument value must be a string. Use {} for arguments when the tool takes none.",
    "If no tool fits the question, reply exactly: {}",
});

// Accepts one optional sign followed by ASCII digits and nothing else: "+7" and "007" both give 7,
// while "7.0", " 7" and "" give nothing.
std::optional<std::int64_t> ToolSchemas::wholeNumber(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    // Checking what follows the sign here also rejects a second sign: "+-5" leaves "-5", whose "-"
    // is not a digit. Without this, from_chars would accept it as minus five.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars takes a leading "-" but not "+"; give it the sign it understands.
    std::string normalised = negative ? "-" + std::string(digits) : std::string(digits);
    std::int64_t value = 0;
    // The sign is parsed together with the digits rather than applied afterwards, so the smallest
    // 64-bit value can be read. A number outside the range sets an error and gives nothing instead
    // of wrapping.
    auto [end, error] = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
    if (error != std::errc() || end != normalised.data() + normalised.size()) return std::nullopt;
    return value;
}

// The broad reader: whatever strtod takes in full is a number here, including signs, exponents,
// hexadecimal, "inf" and "nan". Callers therefore do their own range checks, and recordableAmount
// narrows the form first.
std::optional<double> ToolSchemas::decimalNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // strtod skips leading white space silently, so " 5" would pass if it were not turned away
    // here. Trailing space is caught by the end check below.
    switch (text.front()) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r': return std::nullopt;
        default: break;
    }
    const std::string owned(text);  // strtod needs the terminating zero
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise be
    // mistaken for one from this call.
    errno = 0;
    const double value = strtod_l(owned.c_str(), &end, cLocale());
    // Comparing with the full size also refuses text with a zero byte inside it, since strtod
    // stops there and leaves the rest unread.
    if (end != owned.c_str() + owned.size()) return std::nullopt;  // nothing read, or something after it
    // Overflow to infinity and underflow to zero are refused. A tiny result that is still non-zero
    // is kept, although it may also report ERANGE.
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
    return value;
}

std::optional<double> ToolSchemas::recordableAmount(std::string_view text) {
    // Plain decimal figures only: "0x10", "1e3" and "inf" are numbers to strtod, but no one writes
    // an amount to record that way.
    bool digits = false;
    // Only one point may appear, so "1.2.3" fails at the second one. Signs fail as well, which
    // means "-5" never reaches the range checks.
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone "." or an empty text passes the loop, so at least one digit is demanded; ".5" and
    // "5." both pass.
    if (!digits) return std::nullopt;
    const std::optional<double> amount = decimalNumber(text);
    if (!amount || !(*amount <= kLargestAmount)) return std::nullopt;
    // The amount must be worth at least one cent once converted, so "0.00" is refused. The value
    // returned is still the decimal as read, not the cents.
    const auto cents = toCents(*amount);
    if (!cents || *cents <= 0) return std::nullopt;
    return *amount;
}

// "days" is consulted when "horizonDays" is absent or unreadable: "soon" with days "7" gives 7. A
// readable but out-of-range "horizonDays" wins, so "0" with days "7" gives 0, which validate
// refuses.
std::optional<std::int64_t> ToolSchemas::horizon(const ToolArguments& arguments) {
    std::optional<std::int64_t> days = wholeArgument(arguments, "horizonDays");
    if (!days) days = wholeArgument(arguments, "days");
    return days;
}

// Accepts exactly YYYY-MM-DD with every digit present, so "2024-2-9" fails on length. The year
// must lie in 1900 to 2200 and the day must exist in that month.
std::optional<ToolSchemas::CalendarDay> ToolSchemas::calendarDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Reads fixed positions without its own bounds check; the size test above must stay ahead of
    // it. At most four digits are read, so the int cannot overflow.
    auto number = [&](std::size_t from, std::size_t length) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day) return std::nullopt;
    // The month must be proved to be 1 to 12 before it indexes kDays below.
    if (*year < 1900 || *year > 2200 || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    // Century years are leap only when divisible by 400: 2000-02-29 is accepted, while 1900-02-29
    // is refused because February then has 28 days.
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int length = *month == 2 && leap ? 29 : kDays[*month - 1];
    if (*day > length) return std::nullopt;
    return CalendarDay{*year, *month, *day};
}

// A missing type means expense, but a type that is present and unknown gives nothing, so validate
// can refuse it rather than record a guess. Case is ignored; surrounding spaces are not removed.
std::optional<TransactionType> ToolSchemas::transactionType(const ToolArguments& arguments) {
    const std::string* type = find(arguments, "type");
    if (!type) return TransactionType::expense;
    const std::string lowered = text::lowercased(*type);
    if (lowered == "income" || lowered == "in") return TransactionType::income;
    if (lowered == "expense" || lowered == "out") return TransactionType::expense;
    return std::nullopt;
}

// Checks run in a fixed order and the first failure decides the message. Arguments a tool does not
// use are ignored, except that their length still counts.
ToolValidationResult ToolSchemas::validate(ToolName tool, const ToolArguments& arguments) {
    // Used only for the length refusal; the cases below pass their own literal. A new tool that
    // changes the books needs both, and toolname::changesBooks as well.
    const bool mutating = tool == ToolName::addTransaction || tool == ToolName::correctTransactionCategory;
    // The byte size is tested first because UTF-8 never needs fewer bytes than UTF-16 needs units,
    // so a value within the limit in bytes is within it in units and the costlier count is
    // skipped.
    for (const auto& [name, value] : arguments)
        if (value.size() > kLongestArgument && text::utf16Length(value) > kLongestArgument)
            return refusal(kArgumentTooLong, mutating, tool == ToolName::addTransaction);

    switch (tool) {
        case ToolName::getSafeToSpend:
        case ToolName::getUpcomingBills: {
            // An absent or unreadable horizon is not an error here: the call passes and the
            // default applies. Only a number that was read can be out of range.
            const std::optional<std::int64_t> days = horizon(arguments);
            if (days && (*days < 1 || *days > kLongestHorizonDays)) return refusal(kHorizonOutOfRange, false);
            return valid(false);
        }
        case ToolName::addTransaction: {
            // The amount is judged first, so a call lacking both reports the amount.
            const std::string* amountText = find(arguments, "amount");
            if (!amountText || !recordableAmount(*amountText)) {
                // Only digits and points qualify for the "too large" message. "1e12" is refused as
                // invalid rather than too large, and "1.2.3" looks plain but does not parse, so it
                // is invalid too.
                const bool plain = amountText && amountText->find_first_not_of("0123456789.") == std::string::npos;
                const std::optional<double> amount = plain ? decimalNumber(*amountText) : std::nullopt;
                const bool tooLarge = amount && *amount > kLargestAmount;
                return refusal(tooLarge ? kAmountTooLarge : kInvalidAmount, true, true);
            }
            const std::string* merchant = find(arguments, "merchant");
            if (!merchant || text::isBlank(*merchant)) return refusal(kMissingMerchant, true, true);
            if (!transactionType(arguments)) return refusal(kUnknownType, true, true);
            if (const std::string* date = find(arguments, "date"); date && !calendarDay(*date))
                return refusal(kInvalidDate, true, true);
            return valid(true);
        }
        case ToolName::correctTransactionCategory: {
            // Only an absent or empty category is refused here; neither the category name nor
            // "transactionId" is checked.
            const std::string* category = find(arguments, "newCategory");
            if (!category || category->empty()) return refusal(kMissingCategory, true);
            return valid(true);
        }
        case ToolName::simulateScenario: {
            // One readable amount is enough, and zero counts. This is looser than clarification,
            // which asks again when neither amount is above zero.
            if (!decimalArgument(arguments, "hypotheticalExpense") && !decimalArgument(arguments, "hypotheticalIncome"))
                return refusal(kMissingSimulationAmount, false);
            // A what-if over amounts no book could hold answers nothing real.
            for (std::string_view name :
                 {"hypotheticalExpense", "hypotheticalIncome", "availableFunds", "bufferOverride"}) {
                const std::optional<double> amount = decimalArgument(arguments, name);
                // Written as a negated range so that not-a-number, which fails every comparison,
                // is refused along with negative, infinite and oversized amounts. Unreadable
                // optional amounts are skipped.
                if (amount && !(*amount >= 0 && *amount <= kLargestAmount))
                    return refusal(kInvalidScenarioAmount, false);
            }
            return valid(false);
        }
        case ToolName::getRevenue:
        case ToolName::getExpenses: {
            const std::string* period = find(arguments, "period");
            // The comparison is exact, so "ThisMonth" is refused. A missing period passes and
            // takes the default.
            if (period && *period != kThisMonth && *period != kLastMonth && *period != kThisYear)
                return refusal(kUnknownPeriod, false);
            return valid(false);
        }
        case ToolName::getCurrentCash:
        case ToolName::getTaxReserve:
        case ToolName::getMoneyOwed:
        case ToolName::compareSpending:
        case ToolName::getLargestExpenseChanges:
        case ToolName::getLargestExpenses:
        case ToolName::getRecurringSubscriptions:
        case ToolName::findTransactions:
        case ToolName::diagnoseCashTightness:
        case ToolName::getRunway: return valid(false);
    }
    // The switch has no default so that compilers can warn about an unhandled tool; this line is
    // reached only by a value outside the enumeration.
    return valid(false);
}

// Returns the argument to ask for and the question to put, or nothing when the call has enough to
// go on. It does not replace validate: an amount above the limit raises no question here.
std::optional<ToolSchemas::Clarification> ToolSchemas::clarification(ToolName tool, const ToolArguments& arguments) {
    if (tool == ToolName::addTransaction) {
        if (lacksPositiveAmount(decimalArgument(arguments, "amount")))
            return Clarification{"amount", "How much was it?"};
        return std::nullopt;
    }
    if (tool == ToolName::simulateScenario) {
        // Both amounts must be lacking before a question is asked, so expense "0" with income
        // "500" goes ahead.
        if (lacksPositiveAmount(decimalArgument(arguments, "hypotheticalExpense")) &&
            lacksPositiveAmount(decimalArgument(arguments, "hypotheticalIncome")))
            return Clarification{"hypotheticalExpense", "How much would you spend?"};
        return std::nullopt;
    }
    return std::nullopt;
}

// Yields at most one claim, already accepted and carrying the message as its evidence. A message
// with no figure, no role or several figures yields none, so no amount is attached to a guess.
std::vector<AmountClaim> ToolSchemas::claims(std::string_view userMessage, std::optional<AmountRole> defaultRole,
                                             const StatedAmountReader& reader, const Clock& clock) {
    // A set holds equal figures once, so the same amount read twice from a message still counts as
    // a single figure below.
    const std::set<double> figures = reader.statedAmounts(userMessage);
    if (figures.empty()) return {};
    std::optional<AmountRole> role = reader.classifyStatedAmount(userMessage);
    // Only the two readings of a stated figure are roles a message can give on its own.
    if (role && *role != AmountRole::availableFunds && *role != AmountRole::purchasePrice) role.reset();
    // The default fills in both when the reader found no role and when its role was just
    // discarded. The default itself is not filtered.
    if (!role) role = defaultRole;
    if (!role) return {};
    if (figures.size() != 1) return {};  // two amounts in one message make no claim
    return {AmountClaim(Uuid::random(), *figures.begin(), *role, ClaimSource::userStatement, ClaimStatus::accepted,
                        std::string(userMessage), clock.now())};
}

// Stops amounts the user never stated from reaching a calculation. Arguments without an amount
// role are copied as they are; one with a role survives only if a usable claim of the same role
// has its value. A dropped amount then reads as absent to validate and clarification.
StructuredToolCall ToolSchemas::groundedArguments(const StructuredToolCall& call,
                                                  const std::vector<AmountClaim>& claims) {
    StructuredToolCall grounded(call.tool, {});
    for (const auto& [name, value] : call.arguments) {
        std::optional<AmountRole> role = roleForArgument(name);
        // "amount" gets its role only as a fallback, when roleForArgument gives none, so it must
        // also be backed by a claim.
        if (!role && name == "amount") role = AmountRole::purchasePrice;
        if (!role) {
            grounded.arguments.emplace(name, value);
            continue;
        }
        const std::optional<double> amount = decimalNumber(value);
        if (!amount) continue;
        for (const auto& claim : claims) {
            // The tolerance absorbs rounding in decimals: against a claim of 500, "500.00" is kept
            // and "450" is dropped. The original text is passed on, not the claim's value.
            // Not-a-number and infinity never match a finite claim.
            if (claim.role == *role && std::fabs(claim.value - *amount) < 0.01 && claim.isUsableAsInput()) {
                grounded.arguments.emplace(name, value);
                break;
            }
        }
    }
    return grounded;
}

// Gives a call only if the whole reply fits; a single bad part rejects it all rather than yielding
// a partial call. The agreed "no tool" reply {} parses but has no "tool" member, so it also gives
// nothing.
std::optional<StructuredToolCall> ToolSchemas::parseToolCall(std::string_view reply) {
    // Spanning from the first opening to the last closing brace drops any prose or code fence
    // around the object. Two separate objects fall into one span, which is not valid JSON, and are
    // rejected.
    const auto open = reply.find('{');
    const auto close = reply.rfind('}');
    if (open == std::string_view::npos || close == std::string_view::npos || open >= close) return std::nullopt;
    const nlohmann::json pick =
        nlohmann::json::parse(reply.substr(open, close - open + 1), nullptr, /*allow_exceptions=*/false);
    if (pick.is_discarded() || !pick.is_object()) return std::nullopt;

    const auto toolMember = pick.find("tool");
    if (toolMember == pick.end() || !toolMember->is_string()) return std::nullopt;

    ToolArguments arguments;
    const auto argumentsMember = pick.find("arguments");
    // Missing or null arguments mean an empty set, which suits tools that take none; any other
    // non-object is rejected.
    if (argumentsMember != pick.end() && !argumentsMember->is_null()) {
        if (!argumentsMember->is_object()) return std::nullopt;
        for (auto it = argumentsMember->begin(); it != argumentsMember->end(); ++it) {
            // Numbers are not converted: {"days": 7} rejects the reply while {"days": "7"} is
            // accepted, so the text readers above remain the only place where numbers are
            // interpreted.
            if (!it->is_string()) return std::nullopt;
            arguments[it.key()] = it->get<std::string>();
        }
    }

    const std::optional<ToolName> tool = toolname::fromRaw(toolMember->get_ref<const std::string&>());
    if (!tool) return std::nullopt;
    return StructuredToolCall(*tool, std::move(arguments));
}

// Tool names here must equal the raw texts, since parseToolCall matches them exactly, and argument
// names must equal the keys looked up by validate. A misspelt key is not reported as unknown; it
// simply counts as missing.
std::string ToolSchemas::compactToolSchemaPrompt() {
    return joinedLines({
        "Pick the one Vorstel tool that answers the question. Never calculate numbers yourself.",
        "TOOLS:",
        "getSafeToSpend(horizonDays) \u00b7 getCurrentCash() \u00b7 getTaxReserve() \u00b7 getUpcomingBills(days)",
        "getMoneyOwed() \u00b7 getRevenue(period) \u00b7 getExpenses(period) \u00b7 compareSpending()",
        "getLargestExpenseChanges() \u00b7 getLargestExpenses(limit) \u00b7 getRecurringSubscriptions()",
        "findTransactions(query) \u00b7 addTransaction(type, amount, merchant, category)",
        "correctTransactionCategory(transactionId, newCategory)",
        "simulateScenario(hypotheticalExpense, hypotheticalIncome, description)",
        "diagnoseCashTightness()",
        "getRunway() \u2014 how long the cash lasts at the current rate, and when it hits the buffer",
        R"(getRecurringSubscriptions() also answers "what am I still paying for?")",
        R"(period is thisMonth, lastMonth or thisYear. Affordability and "what if" questions use simulateScenario.)",
        R"(What YOU must pay ("coming up", "what do I owe", "anything to pay") is getUpcomingBills.)",
        R"(What OTHERS owe you ("who owes me", "unpaid invoices") is getMoneyOwed.)",
    });
}

// The defaults quoted here, 30 days and 5 expenses, are plain text and must be kept in step with
// ToolExecutor's constants by hand. Some entries span two adjacent literals with no comma between
// them; adding one would break the entry into two lines.
std::string ToolSchemas::generateToolSchemaPrompt() {
    return joinedLines({
        "You are Vorstel's financial semantic brain.",
        "RULES:",
        "1. Never calculate, invent, or estimate financial numbers yourself.",
        "2. Always request the appropriate Vorstel tool(s) to fetch factual numbers from the accounting ledger.",
        "3. Explain tool results clearly, concisely, and truthfully.",
        R"(4. If the user asks a hypothetical question ("What if I spend $500?"), call simulateScenario. Do not mutate the persistent ledger.)",
        "5. If multiple tools are required to answer a complex question, request all required tools.",
        "",
        "AVAILABLE TOOLS:",
        "- getSafeToSpend(horizonDays: Int = 30): Returns Safe-to-Spend breakdown (Cash - Tax - Bills - Buffer).",
        "- getCurrentCash(): Returns active reconciled/confirmed cash position with provenance.",
        "- getTaxReserve(): Returns estimated tax set-aside based on business country/custom rate.",
        "- getUpcomingBills(days: Int = 30): Returns committed fixed recurring bills within the day horizon.",
        "- getMoneyOwed(): Returns uncollected customer invoices and receivables.",
        R"(- getRevenue(period: String): Returns revenue for "thisMonth", "lastMonth", "thisYear".)",
        R"(- getExpenses(period: String): Returns expenses for "thisMonth", "lastMonth", "thisYear".)",
        "- compareSpending(): Compares this month's spending vs last month and highlights category changes.",
        "- getLargestExpenseChanges(): Returns categories with significant increases.",
        "- getLargestExpenses(limit: Int = 5): Returns largest individual expense transactions.",
        "- getRecurringSubscriptions(): Lists all active recurring subscriptions and fixed costs.",
        "- findTransactions(query: String): Searches transactions by merchant, category, or amount.",
        "- addTransaction(type: String, amount: Double, merchant: String, category: String, date: String): Adds a new "
        "transaction (Mutating).",
        "- correctTransactionCategory(transactionId: String, newCategory: String): Reclassifies an existing "
        "transaction.",
        "- simulateScenario(hypotheticalExpense: Double?, hypotheticalIncome: Double?, description: String): "
        "In-memory affordability simulation (0 persistent mutation).",
        R"(- diagnoseCashTightness(): Multi-variable analysis when user asks "Why do I feel broke?" or "Where did my cash go?".)",
    });
}

}  // namespace vorstel
