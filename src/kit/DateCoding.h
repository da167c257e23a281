#pragma once
// Text and JSON forms of a Date. Every form is in UTC and uses the proleptic Gregorian calendar;
// none depends on the process time zone or locale. Thread-safe: plain functions, no state.
//
// Database form:  "yyyy-MM-dd HH:mm:ss.SSS", for example "2026-12-12 22:58:10.123".
//                 Written rounded to the nearest millisecond; read with or without ".SSS"
//                 (exactly three digits when present).
// Internet form:  "yyyy-MM-ddTHH:mm:ssZ", whole seconds, for example "2026-12-12T22:58:10Z".
//                 Written with the fraction dropped toward the past (10.9 s writes as 10 s,
//                 -0.5 s as -1 s). Read with "Z" or a "+hh:mm"/"-hh:mm" offset and an optional
//                 fraction of any number of digits.
// Internet form with milliseconds: "yyyy-MM-ddTHH:mm:ss.SSSZ", for example
//                 "2026-12-12T22:58:10.123Z". Written rounded to the nearest millisecond, like the
//                 database form, so a time the journal stored survives a trip through it exactly.
//                 Read by parseIso8601, which takes either internet form.
// JSON form:      the number Date::secondsSinceReference. nlohmann-json writes the shortest text
//                 that reads back to the same double, so a date survives dump and parse bit for bit.
//
// Both text forms carry a four-digit year. Writing a date before 0000-01-01 or after
// 9999-12-31 23:59:59.999 writes that limit instead, and a date that is not a number writes the
// reference date; either is logged as a warning, since no record should ever hold one.
// Reading refuses impossible dates and times (month 13, 30 February, hour 24, second 60).

#include "kit/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

std::string databaseText(Date date);
std::optional<Date> parseDatabaseText(std::string_view text);

std::string iso8601Text(Date date);
std::string iso8601MillisecondText(Date date);
std::optional<Date> parseIso8601(std::string_view text);

// JSON coding of a Date as its number (found by argument-dependent lookup, so `json j = date`
// and `j.get<Date>()` work). Reading accepts any JSON number and throws nlohmann's type_error
// for anything else, the same as a field of the wrong type.
void to_json(nlohmann::json& json, Date date);
void from_json(const nlohmann::json& json, Date& date);

}  // namespace vorstel
