#pragma once
// Contacts: customers, suppliers, team members and other parties of the books. Invoices, credit
// notes, quotes, recurring invoices and appointments point at a contact by its `id`.
//
// JSON form: keys are the field names. `id`, `displayName`, `roles`, `createdAt` and `updatedAt`
// are required with no fallback (an empty `roles` array is accepted and stays empty); every other
// key may be missing or null and is left out when absent. Roles and team access are their raw
// texts; `avatarData` is base64 text.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// The raw value is the stored form, the text shown for the role and its identity.
enum class PersonRole { customer, supplier, team, other };

template <>
struct EnumRaw<PersonRole> {
    static constexpr std::array<EnumCase<PersonRole>, 4> cases{{
        {PersonRole::customer, "Customer"},
        {PersonRole::supplier, "Supplier"},
        {PersonRole::team, "Team"},
        {PersonRole::other, "Other"},
    }};
};

// A team member's access to the shared workspace; the raw value is stored and shown.
enum class TeamAccessRole { owner, member, viewOnly, notInvited };

template <>
struct EnumRaw<TeamAccessRole> {
    static constexpr std::array<EnumCase<TeamAccessRole>, 4> cases{{
        {TeamAccessRole::owner, "Owner"},
        {TeamAccessRole::member, "Member"},
        {TeamAccessRole::viewOnly, "View only"},
        {TeamAccessRole::notInvited, "Not invited"},
    }};
};

struct Person {
    static constexpr std::string_view codingName = "Person";

    Uuid id;
    std::string displayName;
    std::optional<std::string> businessName;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    std::vector<PersonRole> roles;  // in the order given; several roles and repeats are kept
    std::optional<TeamAccessRole> teamAccess;
    std::optional<std::string> notes;
    std::optional<std::vector<std::uint8_t>> avatarData;  // image data
    Date createdAt;
    Date updatedAt;
    std::optional<Date> archivedAt;  // absent while the contact is active

    Person() = default;
    // A new, active contact. No roles at all means a customer. (Decoding does not go through here,
    // so a stored empty list stays empty.)
    Person(Uuid id, std::string displayName, std::optional<std::string> businessName, std::optional<std::string> email,
           std::optional<std::string> phone, std::optional<std::string> address, std::vector<PersonRole> roles,
           std::optional<TeamAccessRole> teamAccess, std::optional<std::string> notes,
           std::optional<std::vector<std::uint8_t>> avatarData, Date createdAt, Date updatedAt);

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("displayName", displayName);
        f.optional("businessName", businessName);
        f.optional("email", email);
        f.optional("phone", phone);
        f.optional("address", address);
        f.required("roles", roles);
        f.optional("teamAccess", teamAccess);
        f.optional("notes", notes);
        f.optional("avatarData", avatarData);
        f.required("createdAt", createdAt);
        f.required("updatedAt", updatedAt);
        f.optional("archivedAt", archivedAt);
    }

    bool operator==(const Person&) const = default;

    // The roles' raw values in stored order joined with " + "; "Customer" when there are none.
    std::string roleDescription() const;
    bool isCustomer() const { return hasRole(PersonRole::customer); }
    bool isSupplier() const { return hasRole(PersonRole::supplier); }
    bool isTeam() const { return hasRole(PersonRole::team); }
    bool hasRole(PersonRole role) const;
};

}  // namespace vorstel
