/*
 * Constructors for a bill, its lines and its payments. Each sets only the members it has arguments
 * for and leaves the rest, such as the random id, to their defaults in the class; amounts are
 * stored unchecked.
 */
#include "model/Bill.h"

#include <utility>

namespace vorstel {

BillLine::BillLine(std::string itemDescription, double quantity, double unitPrice, double discount,
                   std::string category, BillTax tax)
    : itemDescription(std::move(itemDescription)),
      quantity(quantity),
      unitPrice(unitPrice),
      discount(discount),
      category(std::move(category)),
      tax(tax) {}

BillPayment::BillPayment(double amount, Date date, std::string method, std::string reference, std::string notes,
                         std::string idempotencyKey)
    : amount(amount),
      date(date),
      method(std::move(method)),
      reference(std::move(reference)),
      notes(std::move(notes)),
      idempotencyKey(std::move(idempotencyKey)) {}

// Passing a posted lifecycle here runs none of the checks in post and leaves postingRate absent,
// so figureRate falls back to the current rate.
Bill::Bill(std::string number, std::string supplier, Date issueDate, Date dueDate, std::vector<BillLine> lines,
           BillLifecycle lifecycle)
    : number(std::move(number)),
      supplier(std::move(supplier)),
      issueDate(issueDate),
      dueDate(dueDate),
      lines(std::move(lines)),
      lifecycle(lifecycle) {}

}  // namespace vorstel
