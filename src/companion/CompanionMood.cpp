/*
 * Turns a snapshot of the companion's state into a mood, a line of text and a flag for deliberate
 * speech. moodOf ranks the state's flags, restingLine words the mood it returns, and speechOf puts
 * a notice or field text ahead of that line. The name tables translate moods and poses to text and
 * back.
 */
#include "companion/CompanionMood.h"

#include <array>

namespace vorstel::companion {
namespace {

// Indexed by the enum's value, so the order must match Mood. A swapped pair would still compile
// and give wrong names in both directions.
constexpr std::array<std::string_view, 12> kMoodNames = {"idle",     "celebrate", "thinking",  "typing",
                                                         "deleting", "pasting",   "selecting", "typo",
                                                         "awake",    "worried",   "sleepy",    "held"};
constexpr std::array<std::string_view, 4> kPoseNames = {"walk", "stand", "wave", "sit"};

}  // namespace

std::string_view moodName(Mood mood) { return kMoodNames[static_cast<std::size_t>(mood)]; }

std::optional<Mood> moodNamed(std::string_view name) {
    for (std::size_t i = 0; i < kMoodNames.size(); ++i)
        if (kMoodNames[i] == name) return static_cast<Mood>(i);
    return std::nullopt;
}

std::string_view poseName(Pose pose) { return kPoseNames[static_cast<std::size_t>(pose)]; }

std::optional<Pose> poseNamed(std::string_view name) {
    for (std::size_t i = 0; i < kPoseNames.size(); ++i)
        if (kPoseNames[i] == name) return static_cast<Pose>(i);
    return std::nullopt;
}

Mood moodOf(const CompanionState& s) {
    if (s.held) return Mood::held;
    if (s.cheering) return Mood::celebrate;
    if (s.thinking) return Mood::thinking;
    if (s.warned) return Mood::worried;
    if (s.fieldIssue) return Mood::worried;
    // The reaction is passed on as it stands, so it shows even while asleep is set.
    if (s.edit) return *s.edit;
    if (s.asleep) return Mood::sleepy;
    if (s.awake || s.hovering) return Mood::awake;
    if (s.overdueInvoices > 0) return Mood::worried;
    // Both ends count: hours 6 and 22 give idle, 5 and 23 give sleepy.
    return s.hour >= 6 && s.hour <= 22 ? Mood::idle : Mood::sleepy;
}

std::string restingLine(const CompanionState& s) {
    const std::string overdue = std::to_string(s.overdueInvoices);
    switch (moodOf(s)) {
        case Mood::idle:
        case Mood::celebrate: return {};
        case Mood::thinking: return "Thinking…";
        case Mood::typing: return "Go on, I'm watching";
        case Mood::deleting: return "Oops, fixing it…";
        case Mood::pasting: return "Whoa, big paste!";
        case Mood::selecting: return "Hm?";
        case Mood::typo: return "Typo? “" + s.typo.value_or("") + "”";
        case Mood::awake:
            // This mood comes from attending or hovering, and attending wins, so the lines below
            // are for hovering alone. Hovering outranks overdue invoices in moodOf, hence their
            // count is worked into this case.
            if (!s.hovering || s.awake) return "I'm listening";
            if (s.floating) return "Hold to stop following";
            if (s.overdueInvoices > 0) return overdue + " overdue · click to chat";
            return "Hold me to follow you";
        case Mood::worried: return overdue + " overdue";
        case Mood::sleepy: return s.asleep ? "zzz" : "Late night?";
        case Mood::held: return "Whoa!";
    }
    return {};
}

Speech speechOf(const CompanionState& s) {
    Speech speech;
    if (s.line) speech.text = *s.line;
    else if (s.fieldIssue) speech.text = *s.fieldIssue;
    else if (s.fieldHint) speech.text = *s.fieldHint;
    else speech.text = restingLine(s);
    speech.spoken = s.line || s.fieldIssue || s.fieldHint || s.hovering || moodOf(s) == Mood::typo;
    return speech;
}

}  // namespace vorstel::companion
