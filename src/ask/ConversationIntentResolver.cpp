/*
 * Tells what a chat message is doing from fixed lists of words and phrases: stopping, disputing a
 * figure, asking why, asking to spend, or answering the assistant's question. Text is lowercased
 * first, then phrases are sought anywhere in it while single words must match a whole run of
 * letters. The small tests build on one another, and resolve runs them in a fixed order in which
 * the first match decides. Nothing is remembered between calls; the conversation's state comes in
 * as arguments.
 */
#include "ask/ConversationIntentResolver.h"

#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "language/LanguagePattern.h"
#include "language/LanguageService.h"
#include "language/TextRuns.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdint>
#include <span>

namespace vorstel {

namespace {

using Phrases = std::span<const std::string_view>;

// Matches inside words too, so "saving" also finds "savings" and "invoice" finds "invoices".
// Entries have to be lower case, as the text they are compared with is.
bool containsAny(std::string_view lower, Phrases phrases) {
    for (std::string_view phrase : phrases)
        if (lower.find(phrase) != std::string_view::npos) return true;
    return false;
}

// Matches whole words only: "stop" in the list does not find "stopped".
bool anyWordIn(const ConversationIntentResolver::WordSet& words, Phrases list) {
    for (std::string_view word : list)
        if (words.find(word) != words.end()) return true;
    return false;
}

// Wider than the abandon lists by "stop" and "leave it". Those two end a what-if through
// saysSomethingMeaningStop, but do not make resolve return cancelScenario.
constexpr std::string_view kStopWords[]{"forget", "cancel", "nevermind", "scrap", "stop"};
constexpr std::string_view kStopPhrases[]{"never mind", "drop it", "not buying", "leave it"};
constexpr std::string_view kAbandonWords[]{"forget", "cancel", "nevermind", "scrap"};
constexpr std::string_view kAbandonPhrases[]{"never mind", "drop it", "not buying"};
// Many of these words also occur in real requests, so they count only when a message of at most
// three words consists of nothing else.
constexpr std::string_view kSmallTalkWords[]{
    "hi",      "hey",  "hello",  "yo",  "thanks", "thank", "ta",   "cheers", "ok",      "okay",
    "cool",    "nice", "sure",   "yes", "no",     "sorry", "bye",  "there",  "you",     "good",
    "morning", "up",   "mate",   "man", "haha",   "lol",   "fine", "great",  "alright", "gotcha",
    "right",   "fair", "enough", "yep", "yeah",   "nah",   "nope", "all",    "then"};
constexpr std::string_view kSmallTalkPhrases[]{"what can you do", "who are you",    "what are you", "how do you work",
                                               "help me",         "what do you do", "can you help"};
// Phrases are compared with their punctuation, hence both "that's wrong" and "thats wrong".
constexpr std::string_view kChallengePhrases[]{"from where",   "where does that", "where is that", "who said",
                                               "i didn't say", "i never said",    "that's wrong",  "thats wrong",
                                               "not right",    "made that up",    "i didn't",      "wrong number"};
constexpr std::string_view kExplanationPhrases[]{"how did you",    "how do you",       "explain",      "show me how",
                                                 "where did that", "what do you mean", "based on what"};
constexpr std::string_view kShortDoubtWords[]{"how", "meaning", "huh"};
constexpr std::string_view kCertaintyWords[]{"sure", "really", "certain", "seriously"};
constexpr std::string_view kRevisionPhrases[]{"actually", "no wait", "i meant", "make it", "sorry"};
constexpr std::string_view kScenarioPhrases[]{
    "what if",   "if i buy", "if i spend",           "if i pay",
    "if i grab", "if i get", "if invoice gets paid", "if that invoice is paid",
    "stretch",   "afford to"};
// The trailing space keeps "buy " from matching "buyer"; letterBefore guards the other side. The
// order is a priority: "get a loan to buy a car" gives "car", because "buy " is tried before "get
// ".
constexpr std::string_view kSubjectLeadIns[]{"buy ",     "buying ",   "purchase ", "purchasing ", "afford ",
                                             "pay for ", "spend on ", "get ",      "order ",      "book "};
// The trailing space matters here as well: without it "a" would be cut off the front of "apple".
constexpr std::string_view kArticles[]{"the ", "a ", "an ", "my ", "some "};
constexpr std::string_view kReferringWords[]{"then", "so", "it", "that", "this", "still", "same"};
constexpr std::string_view kFollowUpPhrases[]{"or not", "what about"};
constexpr std::string_view kRewriteVerbs[]{"purchase", "buy", "afford", "get", "pay for", "spend"};
constexpr std::string_view kOtherTopicPhrases[]{"who owes",     "owes me",         "invoice",     "tax",
                                                "subscription", "stock",           "inventory",   "last month",
                                                "this year",    "biggest expense", "what changed"};
constexpr std::string_view kChangePhrases[]{"make that", "make it", "change it", "change that", "set it", "set that"};
constexpr std::string_view kPricePhrases[]{"price", "cost", "the car", "the item", "for the"};
constexpr std::string_view kBalancePhrases[]{"available", "i have", "savings", "balance", "in the bank"};
// Shares "make it" and "make that" with kChangePhrases, which is why resolve has to test for the
// ambiguous case before it looks for a new figure.
constexpr std::string_view kNewFigurePhrases[]{"what about", "how about", "and if",  "what if i",
                                               "instead",    "or a ",     "make it", "make that"};
constexpr std::string_view kSavingsPhrases[]{"saving", "i have", "in the bank", "all i", "total"};
constexpr std::string_view kPriceAnswerPhrases[]{"price", "cost"};

// The permission groups, tried in this order.
constexpr std::string_view kAmountQuestions[]{"how much can", "how much should", "how much could", "how much do i have",
                                              "what can i",   "whats my",        "what's my"};
// Enough on their own: asksPermissionToSpend wants no spending verb beside them.
constexpr std::string_view kAffordability[]{"do i have enough", "do we have enough", "can i afford", "can we afford"};
constexpr std::string_view kAskingOpeners[]{"can i",  "could i",   "should i", "am i able",      "is it ok to",
                                            "can we", "should we", "could we", "is it smart to", "is it wise to"};
constexpr std::string_view kSpendingVerbs[]{"buy", "purchase", "afford", "spend", "pay for"};
// Also used for things that cost nothing, so they count only when no word of kNotAPurchase
// appears: "can i get a bike" is a spending question, "can i get a report" is not.
constexpr std::string_view kWeakerVerbs[]{"get", "order", "book"};
constexpr std::string_view kNotAPurchase[]{"report",    "summary",   "list",   "total", "balance", "invoice", "receipt",
                                           "statement", "breakdown", "figure", "tax",   "refund",  "paid"};

// The fillers that are never what a spending question is about; built once.
const ConversationIntentResolver::WordSet& notASubject() {
    // Without "to" and "or" here, "get to" or "buy or not" would yield those words as the subject.
    static const ConversationIntentResolver::WordSet words{
        "or",     "not",  "it",   "that",  "this",  "and",       "the",      "one", "some", "any",
        "enough", "more", "them", "these", "those", "something", "anything", "for", "to"};
    return words;
}

// ICU gives a negative value for a malformed sequence; that counts as no letter and never reaches
// the category lookup.
bool isLetter(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }

// Whether the character just before `offset` is a letter.
bool letterBefore(std::string_view text, std::size_t offset) {
    // The start of the text has nothing before it. The check also keeps U8_PREV from stepping back
    // past the first byte.
    if (offset == 0) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto position = static_cast<std::int32_t>(offset);
    UChar32 c = 0;
    // Steps back over a whole character, not a byte, so an accented letter before the offset is
    // recognised as a letter.
    U8_PREV(bytes, 0, position, c);
    return isLetter(c);
}

// The leading run of letters of the text.
std::string_view leadingLetters(std::string_view text) {
    // Stays empty unless a run starts at offset 0: "car?" gives "car", while a text that opens
    // with a digit or a space gives nothing.
    std::string_view leading;
    textruns::forEachRun(text, textruns::kLetters, [&](std::string_view run, std::size_t at) {
        if (at == 0) leading = run;
    });
    return leading;
}

// Counts the bytes that do not continue a UTF-8 character (those not of the form 10xxxxxx), so a
// two-byte "é" counts once.
std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

// Keeps order and repeats, which the length limits in isSmallTalk and resolve rely on. Digits are
// not words here.
std::vector<std::string> ConversationIntentResolver::wordList(std::string_view lower) {
    std::vector<std::string> words;
    textruns::forEachRun(lower, textruns::kLetters,
                         [&](std::string_view run, std::size_t) { words.emplace_back(run); });
    return words;
}

// Repeats collapse, so the size limits in isExplanationRequest count distinct words.
ConversationIntentResolver::WordSet ConversationIntentResolver::wordSet(std::string_view lower) {
    WordSet words;
    textruns::forEachRun(lower, textruns::kLetters, [&](std::string_view run, std::size_t) { words.emplace(run); });
    return words;
}

// Looks at the wording only. The caller has to make sure there is something to stop, as "stop" may
// stand anywhere in a longer sentence.
bool ConversationIntentResolver::saysSomethingMeaningStop(std::string_view message) {
    const std::string lower = text::lowercased(message);
    return anyWordIn(wordSet(lower), kStopWords) || containsAny(lower, kStopPhrases);
}

bool ConversationIntentResolver::abandonsSubject(std::string_view message) {
    const std::string lower = text::lowercased(message);
    return anyWordIn(wordSet(lower), kAbandonWords) || containsAny(lower, kAbandonPhrases);
}

bool ConversationIntentResolver::isSmallTalk(std::string_view message) {
    const std::string lower = text::trimmed(text::lowercased(message));
    const auto words = wordList(lower);
    // An empty message must be kept out: with no word to fail the test, it would pass as all small
    // talk. "ok thanks mate" passes with three listed words; "ok buy car" fails on "buy".
    if (!words.empty() && words.size() <= 3) {
        bool allSmallTalk = true;
        for (const std::string& word : words) {
            bool listed = false;
            for (std::string_view smallTalk : kSmallTalkWords) listed = listed || word == smallTalk;
            allSmallTalk = allSmallTalk && listed;
        }
        if (allSmallTalk) return true;
    }
    return containsAny(lower, kSmallTalkPhrases);
}

bool ConversationIntentResolver::isChallenge(std::string_view lower) {
    // Compiled on the first call and kept. It also catches a figure named directly, such as "where
    // did $900 come from". If the pattern does not compile, the phrase list still works alone.
    static const std::optional<Regex> challenge =
        compileLanguagePattern(R"(where did (that|this|it|the (figure|number|amount)|\$|\d))");
    return (challenge && challenge->search(lower)) || containsAny(lower, kChallengePhrases);
}

bool ConversationIntentResolver::disputesAFigure(std::string_view message) {
    return isChallenge(text::lowercased(message));
}

// The vaguer the word, the shorter the message must be. "why" counts at any length, "are you sure"
// passes with three words out of four allowed, "how" needs at most two, and "what" has to stand
// alone.
bool ConversationIntentResolver::isExplanationRequest(std::string_view lower, const WordSet& words) {
    if (words.count("why") > 0) return true;
    if (words.size() <= 2 && anyWordIn(words, kShortDoubtWords)) return true;
    if (words.size() <= 4 && anyWordIn(words, kCertaintyWords)) return true;
    if (words.size() == 1 && words.count("what") > 0) return true;
    return containsAny(lower, kExplanationPhrases);
}

bool ConversationIntentResolver::refersToPreviousAnswer(std::string_view lower, const WordSet& words) {
    return isExplanationRequest(lower, words) || isChallenge(lower);
}

bool ConversationIntentResolver::revisesAFigure(std::string_view lower) { return containsAny(lower, kRevisionPhrases); }

bool ConversationIntentResolver::asksPermissionToSpend(std::string_view message) {
    const std::string lower = text::lowercased(message);
    // Must come first: "how much can i spend" holds both "can i" and "spend" and would otherwise
    // pass as asking permission, though it asks for an amount.
    if (containsAny(lower, kAmountQuestions)) return false;
    if (containsAny(lower, kAffordability)) return true;
    if (!containsAny(lower, kAskingOpeners)) return false;
    if (containsAny(lower, kSpendingVerbs)) return true;
    if (!containsAny(lower, kWeakerVerbs)) return false;
    // Reached only with an opener and a weaker verb, so the object decides.
    return !containsAny(lower, kNotAPurchase);
}

// The phrase list can still say yes where the permission test says no: "how much can i spend if i
// buy a car" is an amount question, but "if i buy" makes it a what-if.
bool ConversationIntentResolver::isScenarioQuestion(std::string_view message) {
    return asksPermissionToSpend(message) || containsAny(text::lowercased(message), kScenarioPhrases);
}

std::optional<std::string> ConversationIntentResolver::subject(std::string_view message) {
    const std::string lower = text::lowercased(message);
    const std::string_view text = lower;
    for (std::string_view leadIn : kSubjectLeadIns) {
        const std::size_t at = text.find(leadIn);
        // Skips a lead-in that is the tail of a longer word, such as the "get " in "budget ". Only
        // the first occurrence of each lead-in is looked at.
        if (at == std::string_view::npos || letterBefore(text, at)) continue;
        std::string_view rest = text.substr(at + leadIn.size());
        for (std::string_view article : kArticles) {
            if (rest.starts_with(article)) {
                rest.remove_prefix(article.size());
                // One article at most is removed.
                break;
            }
        }
        const std::string_view word = leadingLetters(rest);
        // A single letter or a filler such as "it" is no subject; the search goes on with the
        // remaining lead-ins.
        if (codePointCount(word) >= 2 && notASubject().count(word) == 0) return std::string(word);
    }
    return std::nullopt;
}

std::string ConversationIntentResolver::resolveReferences(std::string_view message,
                                                          const std::optional<std::string>& topic) {
    if (!topic || topic->empty()) return std::string(message);
    const std::string lower = text::lowercased(message);
    // The topic is compared with the lowercased message, so it has to be lower case itself, as
    // subject returns it.
    if (lower.find(*topic) != std::string::npos) return std::string(message);
    // A message that names its own subject must not have the old topic pushed into it.
    if (subject(message)) return std::string(message);
    if (!anyWordIn(wordSet(lower), kReferringWords) && !containsAny(lower, kFollowUpPhrases))
        return std::string(message);
    if (!isScenarioQuestion(message)) return std::string(message);
    // The first verb in list order decides the place, not the first one in the message.
    for (std::string_view verb : kRewriteVerbs) {
        const std::size_t at = lower.find(verb);
        if (at == std::string::npos) continue;
        const std::size_t end = at + verb.size();
        return lower.substr(0, end) + " the " + *topic + lower.substr(end);
    }
    // For a what-if without a listed verb, the topic goes at the end.
    return lower + " the " + *topic;
}

bool ConversationIntentResolver::namesAnotherTopic(std::string_view lower) {
    return containsAny(lower, kOtherTopicPhrases);
}

// Whether the message fits the kind of question that is open. `lower` must already be lowercased;
// the amount is the one found in the same message.
bool ConversationIntentResolver::answers(const PendingToolCall& pending, std::string_view lower,
                                         std::optional<double> amount) {
    switch (pending.kind) {
        case PendingQuestion::argument:
        case PendingQuestion::bufferChoice: return amount && *amount > 0;
        // A clear reply is enough, whichever way it goes; what it says is not judged here.
        case PendingQuestion::outsideSavings: return LanguageService::affirmation(lower).has_value();
        case PendingQuestion::amountMeaning:
            // Exactly one side may match. "the price" answers, while a reply that mentions both
            // savings and price, or neither, leaves the question open.
            return containsAny(lower, kSavingsPhrases) != containsAny(lower, kPriceAnswerPhrases);
    }
    return false;
}

bool ConversationIntentResolver::replyAnswers(const PendingToolCall& pending, std::string_view message) {
    return answers(pending, text::lowercased(message), LanguageService::extractSpokenAmount(message));
}

std::string ConversationIntentResolver::clarifyingQuestion(double amount) {
    // Cents are cut off, not rounded: 1299.99 is asked about as 1299.
    return "Do you mean " + moneytext::whole(std::trunc(amount)) + " as the price, or as what you have available?";
}

// Sorts a message against the open question, the what-if and the last result. The order carries
// meaning: giving up comes first, then questions about a figure, and only then are amounts
// weighed, so "where did 900 come from" is not taken as a new price of 900.
TurnIntent ConversationIntentResolver::resolve(std::string_view message, const std::optional<PendingToolCall>& pending,
                                               const std::optional<StructuredToolCall>& scenario, bool hasResult) {
    using Kind = TurnIntent::Kind;
    const std::string lower = text::lowercased(message);
    const WordSet words = wordSet(lower);
    const std::optional<double> amount = LanguageService::extractSpokenAmount(message);

    // With nothing open there is nothing to give up, and "cancel" is judged like other messages.
    if ((pending || scenario) && (anyWordIn(words, kAbandonWords) || containsAny(lower, kAbandonPhrases)))
        return TurnIntent::of(Kind::cancelScenario);

    if (scenario || hasResult) {
        // The challenge goes first because "where did that" belongs to both tests; the other way
        // round it would be answered as a request to explain.
        if (isChallenge(lower)) return TurnIntent::challengeFigure(amount);
        if (isExplanationRequest(lower, words)) return TurnIntent::of(Kind::explainLastResult);
    }

    // Step 6, a new figure for the what-if, then step 7, an answer to the open question.
    const auto answerOrNew = [&]() {
        // Without an open question, or with a reply that does not fit it, the message is a new
        // request.
        if (pending && answers(*pending, lower, amount)) return TurnIntent::of(Kind::answerClarification);
        return TurnIntent::of(Kind::newRequest);
    };
    const auto revisionOrAnswer = [&]() {
        if (scenario && amount && *amount > 0) {
            // Wording for a new figure wins even over an open question: with a what-if present,
            // "what about 1200" updates it to 1200.
            if (containsAny(lower, kNewFigurePhrases) || containsAny(lower, kPricePhrases))
                return TurnIntent::updateScenario(*amount);
            // With no such wording, only a short message changes the what-if. Numbers are not
            // counted as words, so "1200 then" has one word and updates it, while a sentence of
            // three or more words is a new request.
            if (!pending)
                return wordList(lower).size() > 2 ? TurnIntent::of(Kind::newRequest)
                                                  : TurnIntent::updateScenario(*amount);
        }
        return answerOrNew();
    };

    // Another topic normally starts a new request. If an amount meets an open question, it may
    // still be the answer, so it is weighed as one.
    if (namesAnotherTopic(lower)) {
        if (!amount || !pending) return TurnIntent::of(Kind::newRequest);
        return revisionOrAnswer();
    }
    if (!amount) return answerOrNew();
    if (pending) return revisionOrAnswer();
    // "make it 3000" could mean either figure when the what-if holds both a price and available
    // funds. Without a word that points to one of them the person is asked; falling through would
    // take 3000 as the price, since "make it" also announces a new figure.
    if (scenario && containsAny(lower, kChangePhrases) && scenario->arguments.count("hypotheticalExpense") > 0 &&
        scenario->arguments.count("availableFunds") > 0 && !containsAny(lower, kPricePhrases) &&
        !containsAny(lower, kBalancePhrases))
        return TurnIntent::ambiguous(clarifyingQuestion(*amount));
    return revisionOrAnswer();
}

// Figures from the ledger or a tool hold whatever is being discussed. What the person stated
// belonged to the old topic and is left out, as are claims no longer usable as input. The order of
// the rest is kept.
std::vector<AmountClaim> ConversationIntentResolver::claimsSurvivingTopicChange(
    const std::vector<AmountClaim>& claims) {
    std::vector<AmountClaim> kept;
    for (const AmountClaim& claim : claims) {
        if (claim.isUsableAsInput() &&
            (claim.source == ClaimSource::ledgerRecord || claim.source == ClaimSource::toolResult))
            kept.push_back(claim);
    }
    return kept;
}

}  // namespace vorstel
