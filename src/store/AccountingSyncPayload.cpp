#include "store/AccountingSyncPayload.h"

#include <unordered_set>

namespace vorstel {

namespace {

// Appends the incoming records whose id the list does not hold yet, in incoming order.
template <class T>
void appendNew(std::vector<T>& local, const std::vector<T>& incoming) {
    std::unordered_set<Uuid> known;
    known.reserve(local.size());
    for (const auto& record : local) known.insert(record.id);
    for (const auto& record : incoming)
        if (known.insert(record.id).second) local.push_back(record);
}

template <class T>
void appendNew(std::vector<T>& local, const std::optional<std::vector<T>>& incoming) {
    if (incoming) appendNew(local, *incoming);
}

template <class T>
void replaceWhenPresent(std::vector<T>& local, const std::optional<std::vector<T>>& incoming) {
    if (incoming) local = *incoming;
}

}  // namespace

void AccountingSyncPayload::merge(LedgerSnapshot& onto) const {
    appendNew(onto.transactions, transactions);
    appendNew(onto.recurringItems, recurringItems);
    appendNew(onto.invoices, invoices);
    appendNew(onto.people, people);
    appendNew(onto.financialAccounts, financialAccounts);
    appendNew(onto.reconciliationItems, reconciliationItems);
    appendNew(onto.stockItems, stockItems);
    appendNew(onto.stockMovements, stockMovements);
    appendNew(onto.purchaseOrders, purchaseOrders);
    appendNew(onto.stocktakeRecords, stocktakeRecords);
    appendNew(onto.appointments, appointments);
    appendNew(onto.bills, bills);
    if (extras) {
        appendNew(onto.extras.creditNotes, extras->creditNotes);
        appendNew(onto.extras.quotes, extras->quotes);
        appendNew(onto.extras.recurringInvoices, extras->recurringInvoices);
    }
    if (!onto.currentBusiness && business) onto.currentBusiness = business;
}

void AccountingSyncPayload::overlay(LedgerSnapshot& onto) const {
    onto.transactions = transactions;
    onto.recurringItems = recurringItems;
    onto.invoices = invoices;
    onto.people = people;
    replaceWhenPresent(onto.financialAccounts, financialAccounts);
    replaceWhenPresent(onto.reconciliationItems, reconciliationItems);
    replaceWhenPresent(onto.stockItems, stockItems);
    replaceWhenPresent(onto.stockMovements, stockMovements);
    replaceWhenPresent(onto.purchaseOrders, purchaseOrders);
    replaceWhenPresent(onto.stocktakeRecords, stocktakeRecords);
    replaceWhenPresent(onto.appointments, appointments);
    replaceWhenPresent(onto.bills, bills);
    if (extras) onto.extras = *extras;
    if (business) onto.currentBusiness = business;
}

void AccountingRestoreResponse::overlay(LedgerSnapshot& onto) const {
    if (ledger) {
        ledger->overlay(onto);
        return;
    }
    replaceWhenPresent(onto.transactions, transactions);
    replaceWhenPresent(onto.recurringItems, recurringItems);
    replaceWhenPresent(onto.invoices, invoices);
    replaceWhenPresent(onto.people, people);
    if (business) onto.currentBusiness = business;
}

}  // namespace vorstel
