#include "kit/DateCoding.h"

#include "kit/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

namespace vorstel {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr auto kUnixToReference = static_cast<std::int64_t>(Date::kUnixToReference);

// The moments a four-digit year can write, in whole seconds since the reference date:
// 0000-01-01 00:00:00 and the first second after 9999-12-31 23:59:59.
constexpr std::int64_t kFirstWritableSecond =
    std::int64_t{sys_days{year{0} / 1 / 1}.time_since_epoch().count()} * kSecondsPerDay - kUnixToReference;
constexpr std::int64_t kEndOfWritableSeconds =
    std::int64_t{sys_days{year{10000} / 1 / 1}.time_since_epoch().count()} * kSecondsPerDay - kUnixToReference;

struct CivilTime {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if (value % divisor != 0 && value < 0) --quotient;
    return quotient;
}

// `referenceSeconds` must lie inside the writable range.
CivilTime civilTime(std::int64_t referenceSeconds) {
    const std::int64_t unixSeconds = referenceSeconds + kUnixToReference;
    const std::int64_t dayNumber = floorDivide(unixSeconds, kSecondsPerDay);
    const std::int64_t secondOfDay = unixSeconds - dayNumber * kSecondsPerDay;
    const year_month_day ymd{sys_days{days{dayNumber}}};
    return CivilTime{int(ymd.year()),         unsigned(ymd.month()),      unsigned(ymd.day()),
                     int(secondOfDay / 3600), int(secondOfDay / 60 % 60), int(secondOfDay % 60)};
}

// The date as a whole number of units (`unitsPerSecond` to a second) since the reference date,
// made whole by `toWhole`. A date that no text form can carry is written as the nearest limit, or
// as the reference date when it is not a number; logged, because a record holding one points at a
// fault elsewhere. Clamping after rounding keeps a moment just short of the end from rounding up
// into a five-digit year.
template <class Rounding>
std::int64_t writableCount(Date date, std::int64_t unitsPerSecond, Rounding toWhole) {
    const double seconds = date.secondsSinceReference;
    if (std::isnan(seconds)) {
        log::warning("[DateCoding]", "date is not a number; writing the reference date");
        return 0;
    }
    const double first = double(kFirstWritableSecond * unitsPerSecond);
    const double last = double(kEndOfWritableSeconds * unitsPerSecond - 1);
    const double count = toWhole(seconds * double(unitsPerSecond));
    if (count < first || count > last) {
        log::warning("[DateCoding]", "date {} s lies outside years 0000-9999; writing the nearest limit", seconds);
        return static_cast<std::int64_t>(std::clamp(count, first, last));
    }
    // Within the limits every count is below 2^53, so the conversion is exact.
    return static_cast<std::int64_t>(count);
}

// Reads the text's characters from `position` on; every read checks its own bounds.
class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }

    std::optional<int> digits(std::size_t count) {
        if (text_.size() - position_ < count) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text_[position_ + i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        position_ += count;
        return value;
    }

    // The run of digits at the current position (possibly empty).
    std::string_view digitRun() {
        const std::size_t start = position_;
        while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') ++position_;
        return text_.substr(start, position_ - start);
    }

    bool skip(char expected) {
        if (position_ < text_.size() && text_[position_] == expected) {
            ++position_;
            return true;
        }
        return false;
    }

    std::optional<char> next() {
        if (position_ == text_.size()) return std::nullopt;
        return text_[position_++];
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Reads "yyyy-MM-dd<separator>HH:mm:ss" and gives whole seconds since the reference date, as if the
// wall time were UTC. Nothing for impossible dates and times.
std::optional<std::int64_t> readCivilSeconds(TextReader& reader, std::string_view separators) {
    const auto yearValue = reader.digits(4);
    if (!yearValue || !reader.skip('-')) return std::nullopt;
    const auto monthValue = reader.digits(2);
    if (!monthValue || !reader.skip('-')) return std::nullopt;
    const auto dayValue = reader.digits(2);
    if (!dayValue) return std::nullopt;
    const auto separator = reader.next();
    if (!separator || separators.find(*separator) == std::string_view::npos) return std::nullopt;
    const auto hour = reader.digits(2);
    if (!hour || !reader.skip(':')) return std::nullopt;
    const auto minute = reader.digits(2);
    if (!minute || !reader.skip(':')) return std::nullopt;
    const auto second = reader.digits(2);
    if (!second) return std::nullopt;

    const year_month_day ymd{year{*yearValue}, month{unsigned(*monthValue)}, day{unsigned(*dayValue)}};
    if (!ymd.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const std::int64_t dayNumber = sys_days{ymd}.time_since_epoch().count();
    return dayNumber * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second - kUnixToReference;
}

// Whole seconds plus a decimal fraction given by its digits. When the scaled integer fits a double
// exactly, one division gives the double nearest the written decimal; digits past the ninth are
// below anything a Date can hold and are ignored.
double withFraction(std::int64_t wholeSeconds, std::string_view fractionDigits) {
    const std::size_t count = std::min<std::size_t>(fractionDigits.size(), 9);
    std::int64_t numerator = 0;
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < count; ++i) {
        numerator = numerator * 10 + (fractionDigits[i] - '0');
        scale *= 10;
    }
    constexpr std::int64_t kExactLimit = std::int64_t{1} << 53;
    const std::int64_t magnitude = wholeSeconds < 0 ? -wholeSeconds : wholeSeconds;
    if (magnitude <= (kExactLimit - scale) / scale) return double(wholeSeconds * scale + numerator) / double(scale);
    return double(wholeSeconds) + double(numerator) / double(scale);
}

// The date rounded to the nearest millisecond, with the civil time of its whole second and the
// milliseconds past that second.
std::pair<CivilTime, std::int64_t> millisecondTime(Date date) {
    const std::int64_t milliseconds = writableCount(date, 1000, [](double value) { return std::round(value); });
    const std::int64_t wholeSeconds = floorDivide(milliseconds, 1000);
    return {civilTime(wholeSeconds), milliseconds - wholeSeconds * 1000};
}

}  // namespace

namespace {

// Writes `value` (0 up to 10^width - 1) as exactly `width` digits at `out`.
void putDigits(char* out, unsigned value, int width) {
    for (int at = width - 1; at >= 0; --at) {
        out[at] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

std::string databaseText(Date date) {
    const auto [t, milliseconds] = millisecondTime(date);
    if (t.year < 0 || t.year > 9999)
        return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", t.year, t.month, t.day, t.hour, t.minute,
                           t.second, milliseconds);
    // Every journal row's dates are written here: the digits by hand, as the format above writes them.
    std::string text = "0000-00-00 00:00:00.000";
    putDigits(text.data(), static_cast<unsigned>(t.year), 4);
    putDigits(text.data() + 5, t.month, 2);
    putDigits(text.data() + 8, t.day, 2);
    putDigits(text.data() + 11, static_cast<unsigned>(t.hour), 2);
    putDigits(text.data() + 14, static_cast<unsigned>(t.minute), 2);
    putDigits(text.data() + 17, static_cast<unsigned>(t.second), 2);
    putDigits(text.data() + 20, static_cast<unsigned>(milliseconds), 3);
    return text;
}

std::optional<Date> parseDatabaseText(std::string_view text) {
    TextReader reader(text);
    const auto wholeSeconds = readCivilSeconds(reader, " ");
    if (!wholeSeconds) return std::nullopt;
    if (reader.atEnd()) return Date{double(*wholeSeconds)};
    if (!reader.skip('.')) return std::nullopt;
    const std::string_view fraction = reader.digitRun();
    if (fraction.size() != 3 || !reader.atEnd()) return std::nullopt;
    return Date{withFraction(*wholeSeconds, fraction)};
}

std::string iso8601Text(Date date) {
    const std::int64_t wholeSeconds = writableCount(date, 1, [](double value) { return std::floor(value); });
    const CivilTime t = civilTime(wholeSeconds);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string iso8601MillisecondText(Date date) {
    const auto [t, milliseconds] = millisecondTime(date);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", t.year, t.month, t.day, t.hour, t.minute, t.second,
                       milliseconds);
}

std::optional<Date> parseIso8601(std::string_view text) {
    TextReader reader(text);
    // Lower-case "t" and "z" are allowed by the internet date-time grammar.
    auto wholeSeconds = readCivilSeconds(reader, "Tt");
    if (!wholeSeconds) return std::nullopt;
    std::string_view fraction;
    if (reader.skip('.')) {
        fraction = reader.digitRun();
        if (fraction.empty()) return std::nullopt;
    }
    const auto zone = reader.next();
    if (!zone) return std::nullopt;
    if (*zone == '+' || *zone == '-') {
        const auto offsetHours = reader.digits(2);
        if (!offsetHours || !reader.skip(':')) return std::nullopt;
        const auto offsetMinutes = reader.digits(2);
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) return std::nullopt;
        const std::int64_t offset = *offsetHours * 3600 + *offsetMinutes * 60;
        // The wall time is ahead of UTC by a positive offset.
        *wholeSeconds -= (*zone == '+') ? offset : -offset;
    } else if (*zone != 'Z' && *zone != 'z') {
        return std::nullopt;
    }
    if (!reader.atEnd()) return std::nullopt;
    return Date{withFraction(*wholeSeconds, fraction)};
}

void to_json(nlohmann::json& json, Date date) { json = date.secondsSinceReference; }

void from_json(const nlohmann::json& json, Date& date) {
    // get<double>() would also take true and false; a date must be a number.
    if (!json.is_number())
        throw nlohmann::json::type_error::create(302, std::string("type must be number, but is ") + json.type_name(),
                                                 &json);
    date.secondsSinceReference = json.get<double>();
}

}  // namespace vorstel
