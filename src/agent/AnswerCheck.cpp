// The answer checks of the agent loop.
#include "agent/AnswerCheck.h"

#include "finance/ToolSchemas.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <array>
#include <cmath>

namespace vorstel {

namespace {

// Checks the model's answer against what the session knows before it is shown: amounts of money,
// talk of tools, claims of finished changes and verdicts the tools did not give. The rejection
// method runs these tests in a fixed order and returns the correction for the first that fails.
// The known figures are cached in the session and rebuilt when its counts change. When an answer
// is empty or rejected, checkedAnswer falls back to the raw tool results, or to a fixed text if
// there are none.
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

// Matches a zero amount with its currency mark, such as "$0", "$0.00" or "AUD 0". The lookahead
// refuses a zero that only begins a larger figure, so "$0.50" and "$0.05" do not match.
const Regex& zeroAmount() {
    static const Regex pattern =
        Regex::make(R"((?:\$|rs\.?\s?|aud\s?|usd\s?)\s?0(?:\.0{1,2})?(?!\d|[.,]\d))", {.caseInsensitive = true})
            .value();
    return pattern;
}

// Whole words only: "tools" and "API" match, "toolbox" and "functional" do not.
const Regex& toolTalk() {
    static const Regex pattern =
        Regex::make(R"(\b(tools?|functions?|arguments?|api)\b)", {.caseInsensitive = true}).value();
    return pattern;
}

// The ways an answer says a change was made: "I've deleted", "we have now recorded", "I went
// ahead and sent", "has been sent", "were successfully removed", "is now cancelled", or an opening
// "Done" / "All done". A negation ("I have not deleted", "has not been sent") never matches:
// nothing may stand between the auxiliary and the verb but a few adverbs. The passive forms take
// fewer verbs, since "you have been paid" or "GST has been applied" describe the books.
const Regex& actionClaim() {
    // The narrower verb list, used on its own for "has been" and "is now". It is written as one
    // complete group so that it can be dropped into the pattern as it stands.
    static const std::string changed =
        "(?:deleted|removed|erased|recorded|entered|added|booked|posted|logged|saved|created|sent|emailed|changed|"
        "updated|edited|modified|amended|corrected|adjusted|renamed|moved|marked|voided|cancell?ed|reversed|"
        "archived|forgotten|stored|scheduled)";
    // Takes the opening "(?:" and the closing ")" off the list above, which is 3 + 1 characters,
    // and adds more verbs inside a new group. The numbers 3 and 4 depend on that exact wrapping.
    static const std::string done = "(?:" + changed.substr(3, changed.size() - 4) +
                                    "|set|paid|refunded|cleared|reconciled|matched|excluded|imported|forgot|"
                                    "remembered|applied|issued|approved|transferred|split|merged)";
    static const std::string adverbs = "(?:(?:just|now|already|also|successfully|gone\\s+ahead\\s+and)\\s+)*";
    static const Regex pattern =
        Regex::make("\\b(?:i|we)(?:\\s*'ve|\\s+have|\\s+went\\s+ahead\\s+and)?\\s+" + adverbs + done + "\\b" +
                        "|\\b(?:has|have)\\s+" + adverbs + "been\\s+" + adverbs + changed + "\\b" +
                        "|\\b(?:was|were)\\s+successfully\\s+" + done + "\\b" + "|\\b(?:is|are)\\s+now\\s+" + changed +
                        "\\b" + "|^\\s*(?:all\\s+)?done\\b",
                    {.caseInsensitive = true})
            .value();
    return pattern;
}

// The known figures of the session, rebuilt when its stamp changed.
const AgentSession::Known& known(AgentSession& session, const std::string& resultsText,
                                 const StatedAmountReader& amounts) {
    // Compares counts and not contents: another result, another user text or a shown context of a
    // different length causes a rebuild. Otherwise the cached figures are reused when a further
    // answer is checked.
    const std::array<std::size_t, 3> stamp{session.results.size(), session.userTexts.size(),
                                           text::graphemeCount(session.shownContext)};
    if (!session.known || session.known->stamp != stamp) {
        std::string source = resultsText + "\n";
        // The person's own figures count only once a tool has given a result. Before that,
        // repeating the "$500" they typed is unsupported unless the shown context has it.
        if (!session.results.empty()) source += joinedLines(session.userTexts);
        source += "\n" + session.shownContext;
        auto figures = amounts.statedAmounts(source);
        session.known = AgentSession::Known{stamp, std::move(source), std::move(figures)};
    }
    return *session.known;
}

}  // namespace

// Nothing means the answer may stand; otherwise the text is the correction for the first test that
// failed, so an answer with two problems reports one of them.
std::optional<std::string> AnswerCheck::rejection(std::string_view answer, AgentSession& session,
                                                  const StatedAmountReader& amounts) {
    const std::string resultsText = joinedLines(session.results);
    const auto& source = known(session, resultsText, amounts);

    bool unsupported = false;
    for (double figure : amounts.statedAmounts(answer)) {
        bool backed = false;
        // Half a cent of tolerance absorbs floating-point noise but still separates 12.50 from
        // 12.51. Figures are compared one by one and never added up: with $100 and $50 known, an
        // answer of "$150" is unsupported unless 150 is itself among the known figures.
        for (double knownFigure : source.figures)
            if (std::fabs(figure - knownFigure) < 0.005) backed = true;
        if (!backed) unsupported = true;
    }
    // Zero is looked for in the text as well, so this test does not depend on whether the amount
    // reader reports a zero. "$0 owed" passes it only if the known text also holds a zero amount.
    const bool newZero = zeroAmount().search(answer) && !zeroAmount().search(source.text);
    if (unsupported || newZero) return std::string(kFigureCorrection);
    if (toolTalk().search(answer)) return std::string(kToolTalkCorrection);
    // Once the session has counted a change, the claim is no longer tested, and it is not compared
    // with which change was made.
    if (session.changes == 0 && claimsAction(answer)) return std::string(kClaimCorrection);
    if (grantsPermission(answer, resultsText)) return std::string(kVerdictCorrection);
    return std::nullopt;
}

std::string AnswerCheck::checkedAnswer(std::string_view answer, AgentSession& session,
                                       const StatedAmountReader& amounts) {
    const std::string trimmed = text::trimmed(answer);
    // An empty answer skips the checks and takes the same fallback as a rejected one.
    if (!trimmed.empty() && !rejection(trimmed, session, amounts)) return trimmed;
    if (session.results.empty()) return std::string(kNoAnswer);
    return joinedLines(session.results);
}

bool AnswerCheck::claimsAction(std::string_view text) {
    // Curly apostrophes are read as straight ones, so "I\u2019ve" is "I've".
    std::string plain(text);
    // Resuming at the same position is enough to make progress, because the straight apostrophe
    // now standing there does not match again.
    for (std::size_t at = plain.find("\u2019"); at != std::string::npos; at = plain.find("\u2019", at))
        plain.replace(at, std::string_view("\u2019").size(), "'");
    return actionClaim().search(plain);
}

bool AnswerCheck::grantsPermission(std::string_view text, std::string_view source) {
    const std::string lowered = text::lowercased(text);
    const std::string loweredSource = text::lowercased(source);
    // A phrase counts only if the answer has it and the results do not, so an answer may repeat a
    // tool's own verdict. The search is by substring, so "afford" also covers "affordable".
    const auto isNew = [&](std::string_view phrase) {
        return lowered.find(phrase) != std::string::npos && loweredSource.find(phrase) == std::string::npos;
    };
    if (isNew("afford") || isNew("enough")) return true;

    const std::string trimmed = text::trimmed(lowered);
    // These openings are rejected whatever the results say. "yes" and "no" need their comma or
    // full stop, so an answer starting with "not" or "now" is not caught.
    for (std::string_view opening : {"yes,", "yes.", "no,", "no.", "yep", "nope"})
        if (trimmed.starts_with(opening)) return true;

    // Entries must be lower case, since they are compared with lowered text. The space after "you
    // can" keeps "you cancelled" from matching. Both apostrophe forms are listed because the text
    // is not normalised here as it is in claimsAction.
    static constexpr std::array<std::string_view, 19> kPhrases = {
        "you should",   "you shouldn't",  "you shouldn\u2019t", "you could",    "you can ",          "you cannot",
        "you can't",    "you can\u2019t", "you ought",          "you'd better", "you\u2019d better", "therefore",
        "so yes",       "so no",          "it is fine",         "it's fine",    "that works",        "that is doable",
        "that's doable"};
    for (auto phrase : kPhrases)
        if (isNew(phrase)) return true;
    return false;
}

}  // namespace vorstel
