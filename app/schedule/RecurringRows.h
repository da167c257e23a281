#pragma once
// RecurringRows: what the recurring list and the schedule share: the rows of one direction of the
// books' recurring items and what they come to in a month.
//
// A row's roles: `key` (the item's id), `name`, `line` ("Day 5 · Software & Subscriptions": the
// stored day of the month and the category as stored), `amount` and `oneTime`. The amount is the
// item's monthly equivalent (monthlyAmount) in whole units with the book's sign and
// "/mo" ("$12/mo", halves to the even neighbour, no grouping); a one-time item shows its own amount
// without "/mo" and counts in no monthly figure.
//
// Thread-safety: plain functions, GUI thread (Qt values).

#ifndef Q_MOC_RUN
#include "model/RecurringItem.h"
#include "model/RecurringMonthly.h"
#endif

#include <QStringList>
#include <QVariantMap>

#include <string>
#include <vector>

namespace vorstel::recurringrows {

QStringList roles();
// The items of `type` in the books' order; by day of the month (a stable sort: one day keeps the
// books' order) when `byDay`.
std::vector<RecurringItem> side(const std::vector<RecurringItem>& items, TransactionType type, bool byDay);
QVariantMap row(const RecurringItem& item, const std::string& sign);
std::vector<QVariantMap> rows(const std::vector<RecurringItem>& items, const std::string& sign);
// The sum of the monthly equivalents; one-time items count nothing.
double monthlyTotal(const std::vector<RecurringItem>& items);

}  // namespace vorstel::recurringrows
