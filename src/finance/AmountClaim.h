#pragma once
// AmountClaim: an amount someone stated in the chat, with what it means in a what-if (AmountRole),
// who gave it (ClaimSource) and whether it still stands (ClaimStatus). Only `status` changes after
// a claim is made. Calculations take an amount as input only from a usable claim, so a figure a
// model made up never reaches them.
//
// JSON form (a stored format, inside the saved conversation context), keys in this order:
//   "id" UUID text, "value" number, "role" "purchasePrice"|"availableFunds"|"buffer"|"income",
//   "source" "userStatement"|"ledgerRecord"|"toolResult"|"assistantClaim",
//   "status" "accepted"|"disputed"|"superseded", "quote" text (left out when absent),
//   "statedAt" a date in the document's date form. Every key but "quote" is required.
//
// Thread-safety: plain values.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"
#include "kit/Uuid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorstel {

enum class AmountRole { purchasePrice, availableFunds, buffer, income };

template <>
struct EnumRaw<AmountRole> {
    static constexpr std::array<EnumCase<AmountRole>, 4> cases{{
        {AmountRole::purchasePrice, "purchasePrice"},
        {AmountRole::availableFunds, "availableFunds"},
        {AmountRole::buffer, "buffer"},
        {AmountRole::income, "income"},
    }};
};

// The argument of the what-if calculation that an amount in this role fills.
std::string_view argumentKey(AmountRole role);
// The first role, in case order, whose argument key is exactly `argument`; nothing otherwise
// (also for "amount", which the schemas map to a purchase price themselves).
std::optional<AmountRole> roleForArgument(std::string_view argument);

enum class ClaimSource { userStatement, ledgerRecord, toolResult, assistantClaim };

template <>
struct EnumRaw<ClaimSource> {
    static constexpr std::array<EnumCase<ClaimSource>, 4> cases{{
        {ClaimSource::userStatement, "userStatement"},
        {ClaimSource::ledgerRecord, "ledgerRecord"},
        {ClaimSource::toolResult, "toolResult"},
        {ClaimSource::assistantClaim, "assistantClaim"},
    }};
};

enum class ClaimStatus { accepted, disputed, superseded };

template <>
struct EnumRaw<ClaimStatus> {
    static constexpr std::array<EnumCase<ClaimStatus>, 3> cases{{
        {ClaimStatus::accepted, "accepted"},
        {ClaimStatus::disputed, "disputed"},
        {ClaimStatus::superseded, "superseded"},
    }};
};

struct AmountClaim {
    static constexpr std::string_view codingName = "AmountClaim";

    Uuid id;
    double value = 0;
    AmountRole role = AmountRole::purchasePrice;
    ClaimSource source = ClaimSource::userStatement;
    ClaimStatus status = ClaimStatus::accepted;
    std::optional<std::string> quote;
    Date statedAt;

    AmountClaim() = default;
    AmountClaim(Uuid id, double value, AmountRole role, ClaimSource source, ClaimStatus status,
                std::optional<std::string> quote, Date statedAt)
        : id(id),
          value(value),
          role(role),
          source(source),
          status(status),
          quote(std::move(quote)),
          statedAt(statedAt) {}

    // Accepted, and not something the assistant itself said.
    bool isUsableAsInput() const { return status == ClaimStatus::accepted && source != ClaimSource::assistantClaim; }

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("value", value);
        f.required("role", role);
        f.required("source", source);
        f.required("status", status);
        f.optional("quote", quote);
        f.required("statedAt", statedAt);
    }

    bool operator==(const AmountClaim&) const = default;
};

}  // namespace vorstel
