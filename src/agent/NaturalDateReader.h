#pragma once
// NaturalDateReader: finds the first date written in a free text the way people write one, for
// the dates the agent's fixed rules do not read ("fri 3pm", "march 5"). Its table, searched
// without case:
//   "5 March", "5th of March 2026", "March 5", "Mar 5th, 2026"   (months in English, "Sept" too)
//   "5/3/2025", "5/3", "5.3.2025"        numbers in the locale's order: month first where the
//                                        locale writes the month first (en_US), else day first
//   "in 3 days", "in a week", "in two months", "in 1 year"
//   "next week", "next month", "next year"
//   "yesterday", "today", "tomorrow"
//   "friday", "fri 3pm", "next fri", "last friday"   the next such day after today; with "last"
//                                                    or "past" before it, the latest one before
// The match that starts earliest in the text wins; a time of day is read past. A date without a
// year is in the year of `now`. A day that does not exist (31 April) is no date. The result is
// the start of the day in the calendar's zone; nothing when the text holds no date. Only the first
// 1,024 bytes of a text are searched.
//
// Thread-safety: const operations may run on any thread; the locale's number order is worked out
// once per locale.

#include "kit/Calendar.h"
#include "kit/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class NaturalDateReader {
public:
    NaturalDateReader(const Calendar& calendar, const std::string& localeId);

    std::optional<Date> firstDate(std::string_view text, Date now) const;

private:
    const Calendar& calendar_;
    bool monthFirst_ = false;
};

}  // namespace vorstel
