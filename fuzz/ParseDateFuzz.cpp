// Fuzz target for the date readers: any cell text, in both day orders and both calendars, and the
// lines of the input as a column of date cells. Nothing may crash; a Gregorian numeric date lies
// in 2000-2100, and a date's parts and its reading agree.
#include "FuzzTarget.h"
#include "StatementFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

VORSTEL_FUZZ_TARGET(ParseDateFuzz) {
    using namespace vorstel;
    if (size > fuzzing::kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzing::FuzzParser harness;
    BankStatementParser& parser = *harness.parser;
    const Calendar calendar = Calendar::make("Australia/Sydney").value();

    const auto parts = parser.parseDateParts(text);
    for (auto order : {StatementDateOrder::dayFirst, StatementDateOrder::monthFirst}) {
        for (auto kind : {StatementCalendar::gregorian, StatementCalendar::bikramSambat}) {
            const auto date = parser.parseDate(text, order, kind);
            if (date && !parts) fuzzing::fail("a date read from a cell that holds no date");
            if (!date || !parts || parts->isNamedDate()) continue;
            if (!std::isfinite(date->secondsSinceReference)) fuzzing::fail("a date that is not finite");
            if (kind == StatementCalendar::gregorian) {
                const int year = calendar.components(*date).year;
                if (year < 2000 || year > 2100) fuzzing::fail("a numeric date outside 2000-2100");
            }
        }
    }

    std::vector<std::string> cells;
    std::size_t start = 0;
    while (start <= text.size() && cells.size() < 5000) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        cells.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const auto inference = parser.inferDateOrder(cells);
    if (inference != parser.inferDateOrder(cells)) fuzzing::fail("the same column read two ways");
    return 0;
}
