#pragma once
// What the quick-add and voice review sheets share: the day of an entry and its amount as they
// write them, and the parser their presenter reads an entry with.
//
// Thread-safety: GUI thread only (the services belong to it).

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "language/EntryParser.h"
#endif
#include "shell/ScreenServices.h"

#include <QString>

#include <optional>

namespace vorstel::quickentry {

// "Today" or "Yesterday" by the books' calendar, else the day as "MMM d" in the person's locale
// ("Dec 10").
QString dayText(Date date, const ScreenServices& services);
// The entry parser over the session's memories, as the home screen reads a typed or spoken entry;
// none for services made without a session.
std::optional<EntryParser> sessionParser(const ScreenServices& services);
// The amount with two decimals after the book's money sign, no grouping: "$12.40", "£1250.00".
QString centsText(double amount, const ScreenServices& services);

}  // namespace vorstel::quickentry
