// The ask engine's fixed replies, which no model phrases: where a disputed figure came from, and
// what the books can say about tax without advising on it.

#include "ask/AskVorstelEngine.h"
#include "ask/ConversationIntentResolver.h"
#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "kit/Text.h"

#include <array>
#include <cmath>

namespace vorstel {

namespace {

// Two amounts match when they are the same number of cents. Comparing the doubles themselves lets
// 1250.01 pass for 1250, their difference being a hair under 0.01.
bool sameCents(double a, double b) {
    // llround has no usable result for NaN or infinity, so such a value matches nothing, not even
    // itself.
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::llround(a * 100) == std::llround(b * 100);
}

// The tax and compliance words, as words of the question. Each may take a plural "s" or "es";
// "deduct" also counts at the start of a longer word ("deductible", "deductions").
constexpr std::array<std::string_view, 14> kRegulatedPhrases = {"tax",   "gst",       "vat",        "bas",  "deduct",
                                                                "claim", "write off", "write-off",  "ato",  "irs",
                                                                "hmrc",  "audit",     "compliance", "legal"};

// `last` marks the final word of a phrase, the only place a plural ending is accepted: "write
// offs" matches "write off", "writes off" doesn't. The ending must be exactly "s" or "es", so
// "taxes" counts as "tax" while "taxi" leaves "i" and fails.
bool wordMatches(std::string_view word, std::string_view wanted, bool last) {
    if (word == wanted) return true;
    if (wanted == "deduct" && word.starts_with(wanted)) return true;
    if (!last || !word.starts_with(wanted)) return false;
    const std::string_view rest = word.substr(wanted.size());
    return rest == "s" || rest == "es";
}

}  // namespace

// Looks for the figure by reading amounts back out of the last result's wording, headline first
// and then its lines. With no last result, or none stored under its id, the answer is false.
bool AskVorstelEngine::lastResultShows(double figure) const {
    const std::optional<Uuid> last = conversationContext().lastResultID;
    if (!last) return false;
    const std::optional<ResultSnapshot> snapshot = conversations_.result(*last);
    if (!snapshot) return false;
    const auto states = [&](std::string_view text) {
        for (double amount : language_.statedAmounts(text))
            if (sameCents(amount, figure)) return true;
        return false;
    };
    if (states(snapshot->headline)) return true;
    for (const auto& line : snapshot->lines) {
        // A figure the person gave is theirs, not the records'.
        if (line.source == FigureSource::provided) continue;
        if (states(line.value)) return true;
    }
    return false;
}

// Traces a disputed figure to its origin, trying the remembered claims first and the last result
// second. When neither explains it, the figure is withdrawn and the work resting on it is dropped.
AskVorstelMessage AskVorstelEngine::challengeAnswer(std::optional<double> figure) {
    if (!figure) return AskVorstelMessage::answer(std::string(kWhichFigure));
    const double value = *figure;
    // A copy, so `first` stays valid whatever happens to the live context.
    const std::vector<AmountClaim> claims = conversationContext().claims;
    const AmountClaim* first = nullptr;
    // The earliest matching claim decides. Its status isn't looked at, so a superseded figure can
    // still be traced to where it came from.
    for (const auto& claim : claims) {
        if (sameCents(claim.value, value)) {
            first = &claim;
            break;
        }
    }

    const auto fromRecords = [&] {
        AskVorstelMessage message = AskVorstelMessage::answer(
            money(value) +
            " came out of your records, not from me. The breakdown is under View calculation on that answer.");
        message.actionLabel = "View Activity";
        message.actionTarget = "activity";
        return message;
    };
    if (first && (first->source == ClaimSource::ledgerRecord || first->source == ClaimSource::toolResult))
        return fromRecords();
    // Tested before the last result, so a figure the person gave is credited to them even when a
    // calculation repeated it.
    if (first && first->source == ClaimSource::userStatement) {
        return AskVorstelMessage::answer(money(value) + " is what you told me \u2014 you said \u201c" +
                                         first->quote.value_or("") +
                                         "\u201d. If that's not right, tell me the correct figure.");
    }
    // The last calculation may have produced the figure without any claim recording it.
    if (lastResultShows(value)) return fromRecords();

    // Every claim with this figure is marked, not just the first. The indexes come from the copy
    // and fit the live list because only statuses change here, never the order or number of
    // claims.
    for (std::size_t i = 0; i < claims.size(); ++i) {
        if (!sameCents(claims[i].value, value)) continue;
        change([&](ConversationContext& context) { context.claims[i].status = ClaimStatus::disputed; });
    }
    // The scenario and the held call may both contain the disputed figure, so neither is left for
    // a later reply to build on.
    change([](ConversationContext& context) { context.scenario.reset(); });
    change([](ConversationContext& context) { context.pendingTool.reset(); });
    return AskVorstelMessage::answer(
        "You're right \u2014 " + money(value) +
        " didn't come from your records or from anything you told me. I shouldn't have used it. I've dropped that "
        "calculation; tell me the real figure and I'll redo it.");
}

// Slides each phrase over the question word by word, so a two-word phrase needs two neighbouring
// words: in "can i write off this" the match starts at the third word.
bool AskVorstelEngine::touchesRegulatedTopic(std::string_view question) {
    const std::vector<std::string> words = ConversationIntentResolver::wordList(text::lowercased(question));
    for (std::string_view phrase : kRegulatedPhrases) {
        const std::vector<std::string> wanted = ConversationIntentResolver::wordList(phrase);
        // A phrase without words would leave `all` true and match any question.
        if (wanted.empty() || words.size() < wanted.size()) continue;
        // The bound is a sum because subtracting unsigned sizes could wrap round.
        for (std::size_t start = 0; start + wanted.size() <= words.size(); ++start) {
            bool all = true;
            for (std::size_t k = 0; k < wanted.size() && all; ++k)
                all = wordMatches(words[start + k], wanted[k], k + 1 == wanted.size());
            if (all) return true;
        }
    }
    return false;
}

// An empty result means the question is not about tax or compliance. Otherwise the wording depends
// on the usage mode, with the country and tax name taken from the current business.
std::optional<AskVorstelMessage> AskVorstelEngine::regulatedTopicAnswer(std::string_view question) const {
    if (!touchesRegulatedTopic(question)) return std::nullopt;
    const Business& business = store_.currentBusiness();
    const CountryTaxSystem system = TaxEngine::currentSystem(business.country);
    const std::string country(rawValue(system));
    const std::string tax(taxName(system));
    // Only business books quote a reserved figure, and it is read from the records at the time of
    // asking.
    if (business.usageMode == AppUsageMode::business) {
        AskVorstelMessage message = AskVorstelMessage::answer(
            "You're set up in " + country + ", so " + tax +
            " is what applies here. From your records you've set aside " + money(BookFigures(store_).taxReserved()) +
            " so far.\n\nI can show you what's reserved and what you've recorded, but I can't tell you what to file or "
            "what you're allowed to claim \u2014 that one's worth asking an accountant.");
        message.actionLabel = "View Tax Summary";
        message.actionTarget = "tax";
        return message;
    }
    // Personal books get no amount and no action button, just the way to have tax tracked.
    return AskVorstelMessage::answer(
        "This is your personal account, so I'm not tracking a business tax position here \u2014 " + tax +
        " applies to businesses in " + country +
        ".\n\nIf you want tax tracked, switch these books to Business in your profile. Either way, what you can claim "
        "is a question for an accountant, not for me.");
}

}  // namespace vorstel
