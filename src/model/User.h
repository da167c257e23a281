#pragma once
// The person signed in on this machine, and the memberships that tie a user to a business profile
// with a role and a status. These records carry data only: nothing here decides what a role may
// do; the accounts service drives them.
//
// JSON form: keys are the field names, every non-optional key required with no fallback. A User
// leaves out `name` and `appleUserId` when absent; a Membership always writes all six keys. Roles
// and statuses are their raw texts ("View only", with its space).

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// `id` and `createdAt` are not meant to change once the record exists.
struct User {
    static constexpr std::string_view codingName = "User";

    Uuid id{};
    std::string email{};
    std::optional<std::string> name{};
    std::optional<std::string> cloudUserId{};  // the cloud sign-in's user identifier, kept as "appleUserId"
    Date createdAt{};

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("email", email);
        f.optional("name", name);
        f.optional("appleUserId", cloudUserId);
        f.required("createdAt", createdAt);
    }

    bool operator==(const User&) const = default;
};

// The raw value is also the role's identity.
enum class MembershipRole { owner, member, viewOnly };

template <>
struct EnumRaw<MembershipRole> {
    static constexpr std::array<EnumCase<MembershipRole>, 3> cases{{
        {MembershipRole::owner, "Owner"},
        {MembershipRole::member, "Member"},
        {MembershipRole::viewOnly, "View only"},
    }};
};

enum class MembershipStatus { active, invited, revoked };

template <>
struct EnumRaw<MembershipStatus> {
    static constexpr std::array<EnumCase<MembershipStatus>, 3> cases{{
        {MembershipStatus::active, "Active"},
        {MembershipStatus::invited, "Invited"},
        {MembershipStatus::revoked, "Revoked"},
    }};
};

// `id`, `userId`, `businessId` and `createdAt` are not meant to change once the record exists.
struct Membership {
    static constexpr std::string_view codingName = "Membership";

    Uuid id{};
    Uuid userId{};      // a User's id
    Uuid businessId{};  // a Business's id
    MembershipRole role = MembershipRole::owner;
    MembershipStatus status = MembershipStatus::active;
    Date createdAt{};

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("userId", userId);
        f.required("businessId", businessId);
        f.required("role", role);
        f.required("status", status);
        f.required("createdAt", createdAt);
    }

    bool operator==(const Membership&) const = default;
};

}  // namespace vorstel
