/*
 * Builds attention candidates and sorts lists of them by urgency, working on a list taken by
 * value.
 */
#include "figures/AttentionCandidate.h"

#include <algorithm>
#include <utility>

namespace vorstel {

// The parameters hide the fields of the same name, so code added to the body would read the
// moved-from texts.
AttentionCandidate::AttentionCandidate(std::string title, std::string detail, std::int64_t priority,
                                       std::optional<std::string> actionLabel, std::optional<std::string> actionTarget)
    : id(Uuid::random()),
      title(std::move(title)),
      detail(std::move(detail)),
      priority(priority),
      actionLabel(std::move(actionLabel)),
      actionTarget(std::move(actionTarget)) {}

std::vector<AttentionCandidate> orderedByPriority(std::vector<AttentionCandidate> candidates) {
    // Priorities 2, 1, 2 come out as 1, 2, 2.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const AttentionCandidate& a, const AttentionCandidate& b) { return a.priority < b.priority; });
    return candidates;
}

}  // namespace vorstel
