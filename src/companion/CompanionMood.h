#pragma once
// The companion character's mood and what it says, derived from its state on every read. The
// window's CompanionModel keeps the state (notices, reactions, sleep, gestures) and asks these
// functions; nothing here stores anything.
//
// Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace vorstel::companion {

// In declaration order; the names are the QML side's.
enum class Mood { idle, celebrate, thinking, typing, deleting, pasting, selecting, typo, awake, worried, sleepy, held };
// The walker's pose, drawn by the limbs.
enum class Pose { walk, stand, wave, sit };

std::string_view moodName(Mood mood);
std::optional<Mood> moodNamed(std::string_view name);
std::string_view poseName(Pose pose);
std::optional<Pose> poseNamed(std::string_view name);

// What the mood and the lines are derived from.
struct CompanionState {
    // Inputs of the view.
    bool awake = false;     // attending (the assistant drawer is open)
    bool floating = false;  // the walker's form
    // Notices and reactions.
    std::optional<std::string> line;  // set by a cheer or warn notice
    bool cheering = false;
    bool thinking = false;
    bool warned = false;
    std::optional<std::string> typo;  // the last misspelled word
    std::optional<Mood> edit;         // the current short reaction
    std::optional<std::string> fieldHint;
    std::optional<std::string> fieldIssue;
    // Attention.
    bool asleep = false;
    bool hovering = false;
    bool held = false;
    // From the books and the clock.
    int overdueInvoices = 0;
    int hour = 12;  // hour of the current time in the person's calendar, 0-23
};

// The first rule that holds: held, cheering, thinking, warned, a field issue, a reaction, asleep,
// attending or hovered, overdue invoices, then the hour (6-22 idle, else sleepy).
Mood moodOf(const CompanionState& state);

// The line said when nothing else is said.
std::string restingLine(const CompanionState& state);

struct Speech {
    std::string text;
    // Said on purpose (a notice, a field, hovering or a typo), which the walker's bubble waits for.
    bool spoken = false;
};
// The notice's line, else the field's issue, else its hint, else the resting line.
Speech speechOf(const CompanionState& state);

}  // namespace vorstel::companion
