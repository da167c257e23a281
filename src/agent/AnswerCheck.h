#pragma once
// AnswerCheck: the checks every final answer of the agent passes before the person sees it. The
// model never computes a figure, so an answer may state only amounts a tool result, the person's
// own messages (once the session holds a result) or the recent chat already hold; it may not talk
// about tools; it may not say it changed the books (deleted, recorded, sent, ...) unless a change
// was committed in the session; and it may not hand out a verdict or a permission its results do
// not.
//
// The four corrections are sent back to the model once per session; a second bad answer, or an
// empty one, is replaced by the session's results, or "I couldn't work that out from your books."
// when there are none.
//
// Thread-safety: main thread (it updates the session's cache of known figures).

#include "agent/AgentSession.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class StatedAmountReader;

class AnswerCheck {
public:
    static constexpr std::string_view kFigureCorrection =
        "That states a figure no RESULT gave you. Use only figures from a RESULT.";
    static constexpr std::string_view kToolTalkCorrection =
        "Do not mention tools or functions. Say it in the person's own terms.";
    static constexpr std::string_view kClaimCorrection =
        "Nothing was changed. Do not say you deleted, recorded, sent or changed anything. Say what you found, or "
        "what you are able to prepare for the person to confirm.";
    static constexpr std::string_view kVerdictCorrection =
        "Do not say yes or no, and do not say what the person can, could or should do. Say what you found, or what "
        "you are able to do for them.";
    static constexpr std::string_view kNoAnswer = "I couldn't work that out from your books.";

    // The correction for the answer, or nothing when it passes. Rebuilds `session.known` when its
    // stamp changed.
    static std::optional<std::string> rejection(std::string_view answer, AgentSession& session,
                                                const StatedAmountReader& amounts);
    // The text the person is shown for a final answer: the trimmed answer when it is not empty and
    // passes, otherwise the session's results joined with line feeds, or kNoAnswer.
    static std::string checkedAnswer(std::string_view answer, AgentSession& session, const StatedAmountReader& amounts);

    // True when the text says a change was made: "I" or "we" (with "'ve", "have" or "went ahead
    // and", and "just", "now", "already", "successfully", ...) before a verb of change ("deleted",
    // "recorded", "sent", "updated", "paid", ...); "has/have been", "was/were successfully" or
    // "is/are now" before one; or an opening "Done" or "All done". Advice ("You can delete it from
    // the list") and negations ("I have not deleted anything") are no claim.
    static bool claimsAction(std::string_view text);

    // True when the text gives a verdict or a permission its source does not (both compared
    // lower-cased): "afford" or "enough" new in the text; the trimmed text beginning "yes,", "yes.",
    // "no,", "no.", "yep" or "nope"; or one of the fixed verdict and permission phrases ("you
    // should", "you can ", "therefore", "it's fine", …) new in the text.
    static bool grantsPermission(std::string_view text, std::string_view source);
};

}  // namespace vorstel
