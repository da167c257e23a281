/*
 * Builds contacts and answers questions about their roles, working from the role list alone.
 */
#include "model/Person.h"

#include <algorithm>
#include <utility>

namespace vorstel {

// In the initializers `roles` is the parameter, tested for emptiness before it is moved from.
// archivedAt is not set here, so the contact starts active.
Person::Person(Uuid id, std::string displayName, std::optional<std::string> businessName,
               std::optional<std::string> email, std::optional<std::string> phone, std::optional<std::string> address,
               std::vector<PersonRole> roles, std::optional<TeamAccessRole> teamAccess,
               std::optional<std::string> notes, std::optional<std::vector<std::uint8_t>> avatarData, Date createdAt,
               Date updatedAt)
    : id(id),
      displayName(std::move(displayName)),
      businessName(std::move(businessName)),
      email(std::move(email)),
      phone(std::move(phone)),
      address(std::move(address)),
      roles(roles.empty() ? std::vector<PersonRole>{PersonRole::customer} : std::move(roles)),
      teamAccess(teamAccess),
      notes(std::move(notes)),
      avatarData(std::move(avatarData)),
      createdAt(createdAt),
      updatedAt(updatedAt) {}

// The fallback serves lists left empty by decoding or later changes. Customer then team gives
// "Customer + Team"; a repeated role is repeated in the text.
std::string Person::roleDescription() const {
    if (roles.empty()) return std::string(rawValue(PersonRole::customer));
    std::string description;
    for (const auto role : roles) {
        if (!description.empty()) description += " + ";
        description += rawValue(role);
    }
    return description;
}

// Reads the stored list as it stands: an empty one holds no role, not even customer.
bool Person::hasRole(PersonRole role) const { return std::find(roles.begin(), roles.end(), role) != roles.end(); }

}  // namespace vorstel
