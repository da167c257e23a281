/*
 * Reads a question in free text and decides what kind of request it is, which intent it has, and
 * which merchant, category, contact, amount or period it is about. The question is cleaned once
 * and then tested against rules in a fixed order, where the first that fits returns, so the order
 * is the priority. Follow-ups that lean on the conversation come first, then unclear or outside
 * topics, then merchant and category names, then the intent vectors, and last the patterns and
 * keyword lists. Small talk and refusals carry their reply with them, while business questions are
 * marked as needing data for others to answer. A question that fits no rule is read as one about
 * how the business is doing.
 */
#include "language/SemanticInterpreter.h"

#include "kit/NumberText.h"
#include "kit/Text.h"
#include "language/LanguagePattern.h"
#include "language/SemanticQueryCleaning.h"

#include <initializer_list>

namespace vorstel {

namespace {

// The fixed replies are views of string literals, which live as long as the program; they are
// copied into a string when a result takes them.
constexpr std::string_view kGreetingReply = "Hey! What do you want to check in the business?";
constexpr std::string_view kCheckInReply = "Doing good \U0001F604 What do you want to look at today?";
constexpr std::string_view kAppreciationReply = "Anytime. \U0001F44D";
constexpr std::string_view kCapabilityReply =
    "I'm your dedicated in-house business accountant inside Vorstel! I monitor your cash flow, track money owed "
    "to you, keep tabs on upcoming bills, audit spending, and explain where every dollar goes in plain English.";
constexpr std::string_view kClarificationReply =
    "Do you mean you want to know whether the business is growing, or how large it is based on your recorded "
    "numbers?";
constexpr std::string_view kOutsideScopeReply =
    "I'm designed to answer questions strictly from your recorded Vorstel business data, rather than offering "
    "general stock, investment, or market advice.";

using Phrases = std::initializer_list<std::string_view>;

// Finds a phrase anywhere, even inside a longer word, so "tax" also covers "taxes" and "increase"
// covers "increased". The patterns with \b further down match whole words only, so moving a short
// word from a pattern into a list like this widens what it catches.
bool containsAny(std::string_view question, Phrases phrases) {
    for (std::string_view phrase : phrases)
        if (question.find(phrase) != std::string_view::npos) return true;
    return false;
}

// A pattern that did not compile counts as not found: its rule is passed over and the ones after
// it still get their turn.
bool found(const std::optional<Regex>& pattern, std::string_view question) {
    return pattern && pattern->search(question);
}

// The common start of each result, with the confidence given to rules. Targets and reply are left
// for the caller to fill in, and a reading by the intent vectors replaces the confidence
// afterwards.
SemanticInterpretation reading(SemanticRequestType type, SemanticIntent intent, bool needsData = true) {
    SemanticInterpretation result;
    result.requestType = type;
    result.intent = intent;
    result.needsData = needsData;
    result.confidence = SemanticInterpreter::ruleConfidence;
    return result;
}

// needsData is false because the reply is already complete and no figures have to be looked up.
SemanticInterpretation smallTalk(SemanticIntent intent, std::string_view reply) {
    auto result = reading(SemanticRequestType::naturalConversation, intent, false);
    result.conversationalResponse = std::string(reply);
    return result;
}

// The small-talk and figure intents the intent vectors may decide; nothing for the others, which
// the keyword rules read.
std::optional<SemanticInterpretation> fromVectors(SemanticIntent intent) {
    // Intents with a case here are settled without the keyword rules. The periods set must agree
    // with those of the keyword rules for the same intents, or one question would be answered for
    // different windows depending on which path recognised it.
    switch (intent) {
        case SemanticIntent::casualGreeting: return smallTalk(intent, kGreetingReply);
        case SemanticIntent::checkIn: return smallTalk(intent, kCheckInReply);
        case SemanticIntent::appreciation: return smallTalk(intent, kAppreciationReply);
        case SemanticIntent::capability: return smallTalk(intent, kCapabilityReply);
        case SemanticIntent::upcomingObligations: {
            auto result = reading(SemanticRequestType::businessQuery, intent);
            result.targetPeriod = "near_future";
            return result;
        }
        case SemanticIntent::attentionOrSuggestions: return reading(SemanticRequestType::attentionOrSuggestion, intent);
        case SemanticIntent::moneyOwed:
        case SemanticIntent::safeToSpend:
        case SemanticIntent::cashTightDiagnostics:
        case SemanticIntent::taxSummary: return reading(SemanticRequestType::businessQuery, intent);
        case SemanticIntent::spendingBreakdown: {
            auto result = reading(SemanticRequestType::businessQuery, intent);
            result.targetPeriod = "this_month";
            return result;
        }
        // An empty result sends the question on to the keyword rules, for instance for an invoice,
        // whose contact and amount have to be read from the words.
        default: return std::nullopt;
    }
}

// The first amount above 0 written in digits, with an optional "$" and up to two decimals.
std::optional<double> invoiceAmount(std::string_view question) {
    // Compiled on the first call and kept, like the other static patterns in this code. Group 1
    // leaves out the "$": "invoice for $120.50" gives "120.50", and "45.678" gives "45.67", since
    // at most two decimals are taken.
    static const std::optional<Regex> amount = compileLanguagePattern(R"(\$?(\d+(?:\.\d{1,2})?))");
    if (!amount) return std::nullopt;
    const auto match = amount->firstMatch(question);
    if (!match) return std::nullopt;
    const auto digits = match->group(1);
    if (!digits) return std::nullopt;
    const auto value = numbertext::parseDecimal(*digits);
    // Written as a negation so that a value that is not a number is refused together with zero.
    // The caller then gets no amount, not an amount of 0.
    if (!value || !(*value > 0)) return std::nullopt;
    return value;
}

}  // namespace

SemanticInterpreter::SemanticInterpreter(Dependencies dependencies)
    : memory_(dependencies.memory), merchants_(dependencies.merchants), vectors_(dependencies.vectors) {}

SemanticInterpretation SemanticInterpreter::interpretSemanticMeaning(
    std::string_view query, const std::optional<ConversationContext>& context) const {
    const std::string trimmedQuery = text::trimmed(query);
    // A blank question gets the greeting, so the rules below can count on having some text to
    // read.
    if (trimmedQuery.empty()) return smallTalk(SemanticIntent::casualGreeting, kGreetingReply);

    // Lower case comes first, and every phrase and pattern below is written in lower case to
    // match. An entry with a capital letter would never be found.
    const std::string question = normalizeSemanticQuery(text::lowercased(trimmedQuery));
    // Fills in what the question leaves unsaid from the turn before. Without a context the result
    // goes back unchanged, so a follow-up at the start of a conversation has no category or
    // merchant.
    const auto carried = [&](SemanticInterpretation result, bool withPeriod) {
        if (context) {
            result.targetCategory = context->lastCategory;
            result.targetMerchant = context->lastMerchant;
            if (withPeriod) result.targetPeriod = context->lastPeriod;
        }
        return result;
    };

    // A bare "why" names no subject, so the category, merchant and period all come from the last
    // turn. It is tested first so that no later rule takes it for a new question.
    if (isFollowUpWhy(question))
        return carried(reading(SemanticRequestType::explanation, SemanticIntent::explanationQuery), true);

    static const std::optional<Regex> lastMonth = compileLanguagePattern(
        R"(\b(what about last month|last month\??|before that\??|previous month\??|how about last month)\b)");
    if (found(lastMonth, question)) {
        // The period is not carried because the question itself moves it: after a question about
        // fuel this month, "what about last month" keeps fuel and asks for last_month. The pattern
        // looks anywhere in the text, so these words decide before merchant and category names do.
        auto result = carried(reading(SemanticRequestType::comparison, SemanticIntent::followUpComparison), false);
        result.targetPeriod = "last_month";
        return result;
    }

    static const std::optional<Regex> whichOne =
        compileLanguagePattern(R"(\b(which one|which one is overdue|show me those|show those|which ones)\b)");
    // Points back at something already shown, so the last category and merchant are kept, while
    // the period is left unset.
    if (found(whichOne, question))
        return carried(reading(SemanticRequestType::explanation, SemanticIntent::explanationQuery), false);

    // "Big" may mean growth or size, which lead to different figures, so the reply asks which is
    // meant and no data is fetched.
    static const std::optional<Regex> ambiguous = compileLanguagePattern(
        R"(\b(i think i am big|business getting big|am i big|are we big|big in our business|getting big)\b)");
    if (found(ambiguous, question)) {
        auto result = reading(SemanticRequestType::clarificationNeeded, SemanticIntent::clarification, false);
        result.conversationalResponse = std::string(kClarificationReply);
        return result;
    }

    // The word boundaries matter for the short entries: "eth" must not be found in "something".
    // The test stands before the merchant and category rules, so one of these words turns the
    // question away even if it also names a merchant.
    static const std::optional<Regex> outOfScope = compileLanguagePattern(
        R"(\b(stock|stocks|stock market|shares|crypto|cryptocurrency|bitcoin|btc|eth|invest in|investing|hire|fire employee|marketing strategy|weather|sports)\b)");
    if (found(outOfScope, question)) {
        auto result = reading(SemanticRequestType::outsideScope, SemanticIntent::outsideScope, false);
        result.conversationalResponse = std::string(kOutsideScopeReply);
        return result;
    }

    // Comes before the category rule, so a question that names both a merchant and a category is
    // read as being about the merchant.
    if (auto merchant = detectMerchantInQuery(question)) {
        // These words change only the request type. The intent stays merchantHistory whether the
        // question compares or simply asks.
        const bool compares = containsAny(question, {"expensive", "higher", "increase", "change", "cost", "price"});
        auto result = reading(compares ? SemanticRequestType::comparison : SemanticRequestType::businessQuery,
                              SemanticIntent::merchantHistory);
        result.targetMerchant = std::move(merchant);
        return result;
    }

    if (auto category = detectCategoryInQuery(question)) {
        const bool compares =
            containsAny(question, {"last month", "previous", "higher", "more expensive", "change", "compare"});
        auto result = reading(compares ? SemanticRequestType::comparison : SemanticRequestType::businessQuery,
                              SemanticIntent::categorySpend);
        result.targetCategory = std::move(category);
        // A comparison gets the month to compare with and any other question the current one: "is
        // fuel higher" gives last_month, "how much on fuel" gives this_month.
        result.targetPeriod = compares ? "last_month" : "this_month";
        return result;
    }

    // Runs after the rules for follow-ups and names, whose targets the vectors do not supply, and
    // before the patterns and keyword lists. With no classification, or an intent fromVectors
    // leaves alone, reading simply goes on below.
    if (auto vector = vectors_.classify(question)) {
        if (auto result = fromVectors(vector->intent)) {
            // Replaces the fixed rule confidence with the classifier's own, so a reader of the
            // result can tell a weak match from a strong one.
            result->confidence = vector->confidence;
            return *result;
        }
    }

    // Has to stand before the greetings, as many of these questions open with one: "hey, how are
    // you" fits both and should get the check-in reply.
    static const std::optional<Regex> checkIn = compileLanguagePattern(
        R"(\b(how are you|how is it going|how are things|how you doing|u good|you good|how r u|na how are you)\b)");
    if (found(checkIn, question)) return smallTalk(SemanticIntent::checkIn, kCheckInReply);

    // Whole words only, or "hi" would be found in "this" and "yo" in "you". The pattern also
    // accepts a greeting in the middle of a question, and then it decides ahead of the keyword
    // rules for figures.
    static const std::optional<Regex> greeting = compileLanguagePattern(
        R"(\b(hey|hello|hi|good morning|good afternoon|good evening|howdy|sup|what'?s up|whats up|g'?day|yo)\b)");
    if (found(greeting, question)) return smallTalk(SemanticIntent::casualGreeting, kGreetingReply);

    // Both "thank" and "thanks" are listed because the closing word boundary keeps the shorter one
    // from matching the longer.
    static const std::optional<Regex> appreciation = compileLanguagePattern(
        R"(\b(thank|thanks|cheers|cheers mate|appreciate|awesome|good job|nice one|perfect|great job)\b)");
    if (found(appreciation, question)) return smallTalk(SemanticIntent::appreciation, kAppreciationReply);

    static const std::optional<Regex> capability =
        compileLanguagePattern(R"(\b(who are you|what can you do|what are you|help me with|your job)\b)");
    if (found(capability, question)) return smallTalk(SemanticIntent::capability, kCapabilityReply);

    // Leads to the same intent as the fallback at the end, yet it is needed here: it takes these
    // questions before the narrower lists below can. "are we ok to pay the tax" is read as a
    // question about the state of the business, not about tax.
    if (containsAny(question, {"condition",
                               "health",
                               "bad condition",
                               "good condition",
                               "bad shape",
                               "good shape",
                               "doing bad",
                               "doing good",
                               "broke",
                               "survive",
                               "struggling",
                               "profitable",
                               "how are we doing",
                               "how am i doing",
                               "how is business",
                               "financial condition",
                               "financial situation",
                               "situation",
                               "trouble",
                               "losing money",
                               "making money",
                               "are we ok",
                               "are we okay",
                               "are we safe",
                               "healthy",
                               "feel broke",
                               "tight on cash"}))
        return reading(SemanticRequestType::businessQuery, SemanticIntent::cashTightDiagnostics);

    // Needs both the word and a verb of making or sending. "create an invoice for $80" is prepared
    // with the amount 80, while "which unpaid invoices are left" has no such verb and goes on to
    // the rule for money owed.
    if (question.find("invoice") != std::string::npos &&
        containsAny(question, {"make", "create", "send", "draft", "new"})) {
        // The result only describes an invoice to prepare and look over; nothing is created or
        // sent here.
        auto result = reading(SemanticRequestType::prepareAction, SemanticIntent::prepareInvoice, false);
        result.targetContact = detectContactInQuery(question).value_or("Customer");
        result.targetAmount = invoiceAmount(question);
        result.conversationalResponse =
            "I can prepare that invoice for " + *result.targetContact + ". Let's review the details.";
        return result;
    }

    // Matching is exact, so spellings with and without the apostrophe both need an entry. Standing
    // before the due dates, this rule reads "unpaid invoices due soon" as money owed to the
    // business, not as bills it has to pay.
    if (containsAny(question, {"who owes", "money owed", "owed to me", "receivable", "receivables", "unpaid invoice",
                               "unpaid invoices", "who needs to pay", "who still need pay", "who hasn't paid",
                               "who hasnt paid", "who owes me", "owing", "debt owed", "money owned"}))
        return reading(SemanticRequestType::businessQuery, SemanticIntent::moneyOwed);

    if (containsAny(question, {"due date", "due dates", "due near", "coming near", "bill due", "bills due",
                               "bill coming", "bills coming", "due next", "coming up", "what's due", "whats due",
                               "upcoming", "commitments", "obligations", "due soon", "what bill"})) {
        auto result = reading(SemanticRequestType::businessQuery, SemanticIntent::upcomingObligations);
        // The same period fromVectors gives this intent, so the answer covers the same window
        // whichever path recognised the question.
        result.targetPeriod = "near_future";
        return result;
    }

    if (containsAny(question, {"suggestion", "suggestions", "suggest", "pay attention", "care about", "weird lately",
                               "need to know", "worry about", "watch out", "heads up", "recommendation"}))
        return reading(SemanticRequestType::attentionOrSuggestion, SemanticIntent::attentionOrSuggestions);

    if (containsAny(question,
                    {"where did most", "top spend", "top spending", "most money go", "expenses breakdown", "where tf",
                     "where is my money going", "where is all my money going", "spending breakdown", "highest expenses",
                     "biggest expenses", "where money went", "where did money go", "spend the most", "spent the most",
                     "spending the most", "biggest expense", "largest expense"})) {
        auto result = reading(SemanticRequestType::businessQuery, SemanticIntent::spendingBreakdown);
        result.targetPeriod = "this_month";
        return result;
    }

    // Stands before the tax rule, so "can i afford the tax bill" is answered with what can be
    // spent and not with the tax summary.
    if (containsAny(question, {"can i afford", "can i spend", "safe to spend", "can i buy", "should i buy",
                               "afford to get", "have enough"}))
        return reading(SemanticRequestType::businessQuery, SemanticIntent::safeToSpend);

    // "tax" alone already finds the longer entries that contain it; "gst", "vat" and "deductible"
    // are the ones that add to it.
    if (containsAny(question, {"tax", "taxes", "tax reserve", "gst", "vat", "deductible", "tax summary"}))
        return reading(SemanticRequestType::businessQuery, SemanticIntent::taxSummary);

    if (containsAny(question, {"what customer", "which customer", "customer paid", "customer give", "most money",
                               "paid me most"})) {
        auto result = reading(SemanticRequestType::businessQuery, SemanticIntent::customerHistory);
        result.targetContact = detectContactInQuery(question);
        return result;
    }

    if (containsAny(question,
                    {"how we looking", "how are we looking", "how am i doing this month", "how are sales this month",
                     "monthly snapshot", "overview this month", "this month summary", "month status",
                     "financial snapshot", "how is this month", "monthly overview"})) {
        auto result = reading(SemanticRequestType::businessQuery, SemanticIntent::monthlySummary);
        // Set here because the intent alone does not tell the later steps which month is meant.
        result.targetPeriod = "this_month";
        return result;
    }

    // The fallback: a question no rule knows still gets a look at the business's cash position. It
    // carries the same confidence as a real rule match, so the confidence alone does not show that
    // nothing matched.
    return reading(SemanticRequestType::businessQuery, SemanticIntent::cashTightDiagnostics);
}

}  // namespace vorstel
