/*
 * Builds draft quotes stamped with the clock's time and derives expiry on demand from status and
 * dates, storing no expired flag.
 */
#include "model/Quote.h"

#include <utility>

namespace vorstel {

Quote Quote::make(const Clock& clock, std::string number, std::string clientName, std::string item, double total,
                  Date validUntil) {
    Quote quote;
    quote.number = std::move(number);
    quote.clientName = std::move(clientName);
    quote.item = std::move(item);
    quote.total = total;
    quote.issueDate = clock.now();
    quote.validUntil = validUntil;
    return quote;
}

bool Quote::isExpired(Date now, const Calendar& calendar) const {
    switch (status) {
        case Status::draft:
        // Valid until 10 March 09:00, a quote still stands at 23:00 that day, compared with 00:00;
        // from 11 March 00:00 it is expired.
        case Status::sent: return validUntil < calendar.startOfDay(now);
        case Status::accepted:
        case Status::declined:
        case Status::converted: return false;
    }
    return false;
}

}  // namespace vorstel
