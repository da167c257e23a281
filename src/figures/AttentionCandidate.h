#pragma once
// AttentionCandidate: one thing in the books that needs the person's attention (money owed, bills
// due this week, an unusual charge, a large category, an unscheduled repeating charge), with the
// screen that deals with it. A plain value, identified by its id; every candidate made gets a new
// random id, so two made with the same texts are not equal. No JSON form.

#include "kit/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct AttentionCandidate {
    // Destinations the assistant's answers carry in `actionTarget`.
    static constexpr std::string_view kMoneyOwedTarget = "money_owed";
    static constexpr std::string_view kComingUpTarget = "coming_up";
    static constexpr std::string_view kActivityTarget = "activity";

    Uuid id;
    std::string title;
    std::string detail;
    std::int64_t priority = 0;  // 1 is the most urgent
    std::optional<std::string> actionLabel;
    std::optional<std::string> actionTarget;

    // Takes a new random id.
    AttentionCandidate(std::string title, std::string detail, std::int64_t priority,
                       std::optional<std::string> actionLabel, std::optional<std::string> actionTarget);

    bool operator==(const AttentionCandidate&) const = default;
};

// Most urgent first (smallest priority); equal priorities keep their order in `candidates`.
std::vector<AttentionCandidate> orderedByPriority(std::vector<AttentionCandidate> candidates);

}  // namespace vorstel
