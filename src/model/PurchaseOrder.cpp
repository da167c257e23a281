/*
 * Builds purchase orders and their lines, checks their numbers and derives totals and completeness
 * from the lines. The constructors accept what they are given, while the make functions construct
 * first and then run checkFinite, handing back either the value or the error. An order's check,
 * completeness and total each go through the matching method of its lines. Nothing derived is
 * stored, so a changed line shows in the next call.
 */
#include "model/PurchaseOrder.h"

#include "kit/Money.h"

#include <fmt/format.h>

#include <utility>

namespace vorstel {

PurchaseOrderLineItem::PurchaseOrderLineItem(Uuid id, Uuid itemId, std::string itemName, double quantityOrdered,
                                             double quantityReceived, double unitCost)
    : id(id),
      itemId(itemId),
      itemName(std::move(itemName)),
      quantityOrdered(quantityOrdered),
      quantityReceived(quantityReceived),
      unitCost(roundMoney(unitCost)) {}

// The check reads the finished line, so the unit cost is tested after its rounding.
Result<PurchaseOrderLineItem, StockError> PurchaseOrderLineItem::make(Uuid id, Uuid itemId, std::string itemName,
                                                                      double quantityOrdered, double quantityReceived,
                                                                      double unitCost) {
    PurchaseOrderLineItem line(id, itemId, std::move(itemName), quantityOrdered, quantityReceived, unitCost);
    if (auto checked = line.checkFinite(); !checked) return makeFailure(checked.error());
    return line;
}

// Stops at the first bad number, in this order; the error's field name is what the order's check
// extends.
Result<void, StockError> PurchaseOrderLineItem::checkFinite() const {
    if (auto checked = checkFiniteQuantity("quantityOrdered", quantityOrdered); !checked) return checked;
    if (auto checked = checkFiniteQuantity("quantityReceived", quantityReceived); !checked) return checked;
    return checkFiniteAmount("unitCost", unitCost);
}

// A quantity may be fractional, so the product needs rounding even though the unit cost is in
// cents: 0.333 × 10.00 gives 3.33.
double PurchaseOrderLineItem::lineTotal() const { return roundMoney(quantityOrdered * unitCost); }

// A line with nothing ordered and nothing received counts as fully received.
bool PurchaseOrderLineItem::isFullyReceived() const { return quantityReceived >= quantityOrdered; }

PurchaseOrder::PurchaseOrder(Uuid id, std::string poNumber, std::optional<Uuid> supplierId, std::string supplierName,
                             PurchaseOrderStatus status, Date orderDate, std::optional<Date> expectedDeliveryDate,
                             std::vector<PurchaseOrderLineItem> lineItems, std::optional<std::string> notes,
                             std::optional<Uuid> supplierBillInvoiceId)
    : id(id),
      poNumber(std::move(poNumber)),
      supplierId(supplierId),
      supplierName(std::move(supplierName)),
      status(status),
      orderDate(orderDate),
      expectedDeliveryDate(expectedDeliveryDate),
      lineItems(std::move(lineItems)),
      notes(std::move(notes)),
      supplierBillInvoiceId(supplierBillInvoiceId) {}

Result<PurchaseOrder, StockError> PurchaseOrder::make(Uuid id, std::string poNumber, std::optional<Uuid> supplierId,
                                                      std::string supplierName, PurchaseOrderStatus status,
                                                      Date orderDate, std::optional<Date> expectedDeliveryDate,
                                                      std::vector<PurchaseOrderLineItem> lineItems,
                                                      std::optional<std::string> notes,
                                                      std::optional<Uuid> supplierBillInvoiceId) {
    PurchaseOrder order(id, std::move(poNumber), supplierId, std::move(supplierName), status, orderDate,
                        expectedDeliveryDate, std::move(lineItems), std::move(notes), supplierBillInvoiceId);
    if (auto checked = order.checkFinite(); !checked) return makeFailure(checked.error());
    return order;
}

// Checks the lines' numbers alone; an order without lines passes.
Result<void, StockError> PurchaseOrder::checkFinite() const {
    for (std::size_t index = 0; index < lineItems.size(); ++index) {
        if (auto checked = lineItems[index].checkFinite(); !checked) {
            // Works on a copy of the error: the line knows just its own field, so its position,
            // counted from 0, is put in front here.
            StockError error = checked.error();
            error.field = fmt::format("lineItems[{}].{}", index, error.field);
            return makeFailure(std::move(error));
        }
    }
    return {};
}

bool PurchaseOrder::isComplete() const {
    // Without this, an empty order would fall through the loop and count as complete.
    if (lineItems.empty()) return false;
    for (const auto& line : lineItems)
        if (!line.isFullyReceived()) return false;
    return true;
}

double PurchaseOrder::totalAmount() const {
    // Each line is rounded first: three lines of 0.03 make 0.09, where rounding the unrounded
    // sum (0.075) would give 0.08.
    double sum = 0;
    for (const auto& line : lineItems) sum += line.lineTotal();
    // Adding cents held as doubles can drift in the last binary digits (0.1 + 0.2 is not exactly
    // 0.3), so the sum is rounded again.
    return roundMoney(sum);
}

double PurchaseOrder::totalUnitsOrdered() const {
    double sum = 0;
    for (const auto& line : lineItems) sum += line.quantityOrdered;
    return sum;
}

// Not a test of completeness: 12 received of 10 and 3 of 5 sum to 15 against 15 ordered, yet
// isComplete is false because the second line is short.
double PurchaseOrder::totalUnitsReceived() const {
    double sum = 0;
    for (const auto& line : lineItems) sum += line.quantityReceived;
    return sum;
}

}  // namespace vorstel
