#pragma once
// The store's published properties, as change notifications name them.

namespace vorstel {

// The published properties, named in change notifications.
enum class StoreProperty {
    transactions,
    recurringItems,
    extras,
    invoices,
    bills,
    people,
    journalEntries,
    integrityProblems,
    financialAccounts,
    reconciliationItems,
    stockItems,
    stockMovements,
    purchaseOrders,
    stocktakeRecords,
    currentBusiness,
    isSyncing,
    lastSyncedAt,
    appointments,
    persistenceError,
};
using StoreChange = StoreProperty;

}  // namespace vorstel
