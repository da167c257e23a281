#pragma once
// Purchase orders: an order for stock items placed with a supplier, made of lines that record how
// much was ordered and how much has arrived so far. The store's receiving operation uses
// `isComplete` to choose between "Received" and "Partially Received"; nothing here posts to the
// journal, and any status may follow any other (the operations that change an order set it).

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/StockItem.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// The raw value is both the stored text and the text shown to the person.
enum class PurchaseOrderStatus { draft, approved, sent, partiallyReceived, received, billed, cancelled };

template <>
struct EnumRaw<PurchaseOrderStatus> {
    static constexpr std::array<EnumCase<PurchaseOrderStatus>, 7> cases{{
        {PurchaseOrderStatus::draft, "Draft"},
        {PurchaseOrderStatus::approved, "Approved"},
        {PurchaseOrderStatus::sent, "Sent"},
        {PurchaseOrderStatus::partiallyReceived, "Partially Received"},
        {PurchaseOrderStatus::received, "Received"},
        {PurchaseOrderStatus::billed, "Billed"},
        {PurchaseOrderStatus::cancelled, "Cancelled"},
    }};
};

struct PurchaseOrderLineItem {
    static constexpr std::string_view codingName = "PurchaseOrderLineItem";

    Uuid id;
    Uuid itemId;
    std::string itemName;  // copied from the stock item
    double quantityOrdered = 0;
    double quantityReceived = 0;  // so far
    double unitCost = 0;          // currency units

    PurchaseOrderLineItem() = default;
    // Rounds the unit cost to cents; both quantities are kept exactly as given.
    PurchaseOrderLineItem(Uuid id, Uuid itemId, std::string itemName, double quantityOrdered, double quantityReceived,
                          double unitCost);

    // The constructor, refusing a quantity or unit cost that is not finite.
    static Result<PurchaseOrderLineItem, StockError> make(Uuid id, Uuid itemId, std::string itemName,
                                                          double quantityOrdered, double quantityReceived,
                                                          double unitCost);

    Result<void, StockError> checkFinite() const;

    // quantityOrdered × unitCost, rounded to cents, however much has arrived.
    double lineTotal() const;
    // quantityReceived >= quantityOrdered: receiving more than was ordered still completes a line.
    bool isFullyReceived() const;

    bool operator==(const PurchaseOrderLineItem&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("itemId", itemId);
        f.required("itemName", itemName);
        finiteNumber(f, "quantityOrdered", quantityOrdered);
        finiteNumber(f, "quantityReceived", quantityReceived);
        finiteNumber(f, "unitCost", unitCost);
    }
};

struct PurchaseOrder {
    static constexpr std::string_view codingName = "PurchaseOrder";

    Uuid id;
    std::string poNumber;  // shown, and quoted as the reference of the stock movements it causes
    std::optional<Uuid> supplierId;
    std::string supplierName;
    PurchaseOrderStatus status = PurchaseOrderStatus::draft;
    Date orderDate;
    std::optional<Date> expectedDeliveryDate;
    std::vector<PurchaseOrderLineItem> lineItems;
    std::optional<std::string> notes;
    // The supplier's bill for this order; set and followed by the bill operations, never checked here.
    std::optional<Uuid> supplierBillInvoiceId;

    PurchaseOrder() = default;
    // Keeps every value as given: the lines carry their own rounded unit costs.
    PurchaseOrder(Uuid id, std::string poNumber, std::optional<Uuid> supplierId, std::string supplierName,
                  PurchaseOrderStatus status, Date orderDate, std::optional<Date> expectedDeliveryDate,
                  std::vector<PurchaseOrderLineItem> lineItems, std::optional<std::string> notes,
                  std::optional<Uuid> supplierBillInvoiceId);

    // The constructor, refusing a line whose quantity or unit cost is not finite.
    static Result<PurchaseOrder, StockError> make(Uuid id, std::string poNumber, std::optional<Uuid> supplierId,
                                                  std::string supplierName, PurchaseOrderStatus status, Date orderDate,
                                                  std::optional<Date> expectedDeliveryDate,
                                                  std::vector<PurchaseOrderLineItem> lineItems,
                                                  std::optional<std::string> notes,
                                                  std::optional<Uuid> supplierBillInvoiceId);

    // Names the first bad value by its line: "lineItems[2].unitCost".
    Result<void, StockError> checkFinite() const;

    // At least one line, and every line fully received; an order without lines is not complete.
    bool isComplete() const;
    // The sum of the lines' totals (each already in cents), rounded to cents.
    double totalAmount() const;
    // Sums of the lines' quantities, not rounded.
    double totalUnitsOrdered() const;
    double totalUnitsReceived() const;

    bool operator==(const PurchaseOrder&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("poNumber", poNumber);
        f.optional("supplierId", supplierId);
        f.required("supplierName", supplierName);
        f.required("status", status);
        f.required("orderDate", orderDate);
        f.optional("expectedDeliveryDate", expectedDeliveryDate);
        f.required("lineItems", lineItems);
        f.optional("notes", notes);
        f.optional("supplierBillInvoiceId", supplierBillInvoiceId);
    }
};

}  // namespace vorstel
