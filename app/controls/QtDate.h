#pragma once
// Between the books' Date (seconds since 2001) and the QDateTime that QML's date values become.
// Millisecond precision; the QDateTime is in UTC, which QML shows in whatever zone it is asked.

#include <cmath>

#include <QDateTime>

#include "kit/Date.h"

namespace vorstel {

inline Date toDate(const QDateTime& moment) {
    return Date::fromUnixSeconds(static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0);
}

inline QDateTime toDateTime(Date date) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(date.unixSeconds() * 1000.0)), Qt::UTC);
}

}  // namespace vorstel
