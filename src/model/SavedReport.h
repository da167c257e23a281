#pragma once
// A saved report definition: which report, over which period, compared with what, narrowed to
// which account, group or ledger account. The business profile carries its list inside its own
// JSON form, so a definition that cannot be read makes the whole profile unreadable.
//
// JSON form: an object keyed by the field names. `id`, `name`, `kind`, `period` and `compare` are
// required (missing, null or of the wrong type fails the read); the other five may be missing or
// null and are left out when they hold no value. The enumerations are stored as their raw texts.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

enum class ReportPeriod { thisMonth, lastMonth, thisQuarter, financialYear, custom };

template <>
struct EnumRaw<ReportPeriod> {
    static constexpr std::array<EnumCase<ReportPeriod>, 5> cases{{
        {ReportPeriod::thisMonth, "This month"},
        {ReportPeriod::lastMonth, "Last month"},
        {ReportPeriod::thisQuarter, "This quarter"},
        {ReportPeriod::financialYear, "Financial year"},
        {ReportPeriod::custom, "Custom"},
    }};
};

enum class ReportCompare { none, previousPeriod, previousYear };

template <>
struct EnumRaw<ReportCompare> {
    static constexpr std::array<EnumCase<ReportCompare>, 3> cases{{
        {ReportCompare::none, "None"},
        {ReportCompare::previousPeriod, "Previous period"},
        {ReportCompare::previousYear, "Previous year"},
    }};
};

struct SavedReport {
    static constexpr std::string_view codingName = "SavedReport";

    // A definition made in code gets a fresh identity; decoding replaces it with the stored one.
    Uuid id = Uuid::random();
    std::string name{};
    std::string kind{};  // names the report kind; the report engine gives it meaning
    ReportPeriod period = ReportPeriod::thisMonth;
    std::optional<Date> customStart{};
    std::optional<Date> customEnd{};
    ReportCompare compare = ReportCompare::none;
    std::optional<std::string> account{};
    std::optional<std::string> group{};
    std::optional<std::string> ledgerAccount{};

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("name", name);
        f.required("kind", kind);
        f.required("period", period);
        f.optional("customStart", customStart);
        f.optional("customEnd", customEnd);
        f.required("compare", compare);
        f.optional("account", account);
        f.optional("group", group);
        f.optional("ledgerAccount", ledgerAccount);
    }

    bool operator==(const SavedReport&) const = default;
};

}  // namespace vorstel
