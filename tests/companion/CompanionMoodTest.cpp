/*
 * Builds a CompanionState for each row, lets the row change it, and checks the mood from moodOf
 * together with the text and spoken flag from speechOf. The rows that set several conditions at
 * once pin down their rank: held, cheering, thinking, warned, a field issue, an edit reaction,
 * then sleep, with hovering and overdue invoices below that. A second test turns mood and pose
 * names into values and back.
 */
#include "companion/CompanionMood.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorstel::companion {
namespace {

// One situation with the three results expected from it. The mood, the text and the flag are
// listed apart because they can change independently.
struct MoodCase {
    std::string name;
    // Changes just the members the case is about; the rest keep the defaults of CompanionState.
    std::function<void(CompanionState&)> set;
    Mood mood;
    // Empty when the companion has nothing to say, as on a quiet day.
    std::string line;
    // Not the same as having a text: "3 overdue" comes with false, and hovering over the companion
    // turns it to true.
    bool spoken;
};

// Each case starts from a quiet daytime companion with nothing overdue.
TEST(CompanionMood, MoodsAndLinesFollowTheFirstRuleThatHolds) {
    // Times in the case names are for the reader, as the state gets a whole hour: 23 and 5 are
    // sleepy, 22 and 6 are not, so the night runs from 23:00 up to but not including 06:00.
    const std::vector<MoodCase> cases = {
        {"quiet day", [](CompanionState&) {}, Mood::idle, "", false},
        {"hovering by day", [](CompanionState& s) { s.hovering = true; }, Mood::awake, "Hold me to follow you", true},
        {"hovering, three overdue",
         [](CompanionState& s) {
             // Hovering lifts the mood from worried to awake but keeps the count in the text, with
             // the click hint added to it.
             s.hovering = true;
             s.overdueInvoices = 3;
         },
         Mood::awake, "3 overdue · click to chat", true},
        {"three overdue", [](CompanionState& s) { s.overdueInvoices = 3; }, Mood::worried, "3 overdue", false},
        {"floating and hovered",
         [](CompanionState& s) {
             // While floating, the hover text tells how to stop following, and the overdue count
             // drops out of it.
             s.floating = true;
             s.hovering = true;
             s.overdueInvoices = 3;
         },
         Mood::awake, "Hold to stop following", true},
        {"awake", [](CompanionState& s) { s.awake = true; }, Mood::awake, "I'm listening", false},
        {"awake and hovered",
         [](CompanionState& s) {
             // The text stays that of the awake state; hovering changes just the spoken flag.
             s.awake = true;
             s.hovering = true;
         },
         Mood::awake, "I'm listening", true},
        {"23:30", [](CompanionState& s) { s.hour = 23; }, Mood::sleepy, "Late night?", false},
        {"05:59", [](CompanionState& s) { s.hour = 5; }, Mood::sleepy, "Late night?", false},
        {"06:00", [](CompanionState& s) { s.hour = 6; }, Mood::idle, "", false},
        {"22:59", [](CompanionState& s) { s.hour = 22; }, Mood::idle, "", false},
        {"asleep over overdue invoices and hovering",
         [](CompanionState& s) {
             // Sleep decides the mood and the text over both other conditions, yet the hover still
             // makes the line spoken.
             s.asleep = true;
             s.hovering = true;
             s.overdueInvoices = 2;
         },
         Mood::sleepy, "zzz", true},
        {"typo over sleep",
         [](CompanionState& s) {
             // The reaction is itself a Mood, and the word to quote travels separately in typo.
             s.edit = Mood::typo;
             s.typo = "recieve";
             s.asleep = true;
         },
         Mood::typo, "Typo? “recieve”", true},
        {"typing", [](CompanionState& s) { s.edit = Mood::typing; }, Mood::typing, "Go on, I'm watching", false},
        {"deleting", [](CompanionState& s) { s.edit = Mood::deleting; }, Mood::deleting, "Oops, fixing it…", false},
        {"pasting", [](CompanionState& s) { s.edit = Mood::pasting; }, Mood::pasting, "Whoa, big paste!", false},
        {"selecting", [](CompanionState& s) { s.edit = Mood::selecting; }, Mood::selecting, "Hm?", false},
        {"field issue over a reaction",
         [](CompanionState& s) {
             // The issue beats both the typing reaction and the hint of the same field.
             s.fieldIssue = "That is not an amount";
             s.edit = Mood::typing;
             s.fieldHint = "Shows on their invoices";
         },
         Mood::worried, "That is not an amount", true},
        {"field hint", [](CompanionState& s) { s.fieldHint = "ABN is 11 digits"; }, Mood::idle, "ABN is 11 digits",
         true},
        {"warned over a field issue",
         [](CompanionState& s) {
             s.warned = true;
             // A warning shows the text carried in the state, as cheering does further down;
             // thinking and held have fixed texts instead.
             s.line = "Not enough in Savings";
             s.fieldIssue = "x";
         },
         Mood::worried, "Not enough in Savings", true},
        {"thinking over a warning",
         [](CompanionState& s) {
             s.thinking = true;
             s.warned = true;
         },
         Mood::thinking, "Thinking…", false},
        {"cheering over thinking",
         [](CompanionState& s) {
             s.cheering = true;
             s.line = "Invoice paid in full!";
             s.thinking = true;
         },
         Mood::celebrate, "Invoice paid in full!", true},
        {"held over everything",
         [](CompanionState& s) {
             s.held = true;
             s.cheering = true;
             s.thinking = true;
             s.asleep = true;
         },
         Mood::held, "Whoa!", false},
    };
    for (const auto& c : cases) {
        // A fresh state for each row, so no flag set by one case leaks into the next.
        CompanionState state;
        c.set(state);
        const Speech speech = speechOf(state);
        EXPECT_EQ(moodOf(state), c.mood) << c.name;
        EXPECT_EQ(speech.text, c.line) << c.name;
        EXPECT_EQ(speech.spoken, c.spoken) << c.name;
    }
}

TEST(CompanionMood, NamesGoBothWays) {
    // Relies on the moods being numbered from 0 without gaps and on held being the last; a mood
    // added after it would go untested until this bound moves.
    for (int i = 0; i <= static_cast<int>(Mood::held); ++i)
        EXPECT_EQ(moodNamed(moodName(static_cast<Mood>(i))), static_cast<Mood>(i));
    // An unknown name gives nullopt rather than some default mood, so a caller can tell the two
    // apart.
    EXPECT_EQ(moodNamed("grumpy"), std::nullopt);
    EXPECT_EQ(poseNamed("sit"), Pose::sit);
    EXPECT_EQ(poseNamed("run"), std::nullopt);
}

}  // namespace
}  // namespace vorstel::companion
