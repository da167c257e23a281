// What a change of the books touches.
#include "store/BookChange.h"

#include "store/AccountingStore.h"

namespace vorstel {

// Works from the edits alone and never compares them with the stored records, so replacing a
// record with an identical one still counts as touching its list. The order of the calls below is
// the order of the result.
std::vector<StoreProperty> BookChange::properties() const {
    std::vector<StoreProperty> touched;
    auto note = [&](bool changes, StoreProperty property) {
        if (changes) touched.push_back(property);
    };
    note(!journal.empty(), StoreProperty::journalEntries);
    note(!transactions.empty(), StoreProperty::transactions);
    note(!recurringItems.empty(), StoreProperty::recurringItems);
    note(!invoices.empty(), StoreProperty::invoices);
    note(!bills.empty(), StoreProperty::bills);
    note(!people.empty(), StoreProperty::people);
    note(!financialAccounts.empty(), StoreProperty::financialAccounts);
    note(!reconciliationItems.empty(), StoreProperty::reconciliationItems);
    note(!stockItems.empty(), StoreProperty::stockItems);
    note(!stockMovements.empty(), StoreProperty::stockMovements);
    note(!purchaseOrders.empty(), StoreProperty::purchaseOrders);
    note(!stocktakeRecords.empty(), StoreProperty::stocktakeRecords);
    note(!appointments.empty(), StoreProperty::appointments);
    // Being set is enough, even when the extras are equal to the stored ones.
    note(extras.has_value(), StoreProperty::extras);
    note(business.has_value(), StoreProperty::currentBusiness);
    return touched;
}

// Released receipts belong to no published property, so they are checked separately: a change that
// only releases one file has no properties yet is not empty.
bool BookChange::empty() const { return properties().empty() && releasedReceipts.empty(); }

}  // namespace vorstel
