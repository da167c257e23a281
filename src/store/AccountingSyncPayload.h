#pragma once
// AccountingSyncPayload: the whole book of one business as one JSON document, the unit the cloud
// copies and the backup files carry, and a cloud restore reply; with the two ways of laying one
// over the open book:
//
//   merge    keeps every local record and appends incoming records whose id is not there yet;
//            the extras' three lists likewise (the local lock date and close log stay); the
//            business only when the book has none.
//   overlay  replaces transactions, recurring items, invoices and contacts outright; every other
//            list, the extras and the business only where the payload has them.
//
// Both cost one set of local ids per list and one pass over the incoming records. Merge keeps one
// copy of an id, also when the payload itself lists a new id twice: appending both would leave two
// records under one id, and later edits, which find a record by its id, would reach only one.
//
// Document: one JSON object, keys in this order when written (no reader depends on the order):
//
//    #  key                  value                                     when missing or null
//    1  businessId           upper-case UUID text                      the document fails
//    2  userId               upper-case UUID text                      the document fails
//    3  transactions         array of Transaction                      the document fails
//    4  recurringItems       array of RecurringItem                    the document fails
//    5  invoices             array of Invoice                          the document fails
//    6  people               array of Person                           the document fails
//    7  financialAccounts    array of FinancialAccount                 absent, not written
//    8  reconciliationItems  array of ReconciliationItem               absent, not written
//    9  stockItems           array of StockItem                        absent, not written
//   10  stockMovements       array of StockMovement                    absent, not written
//   11  purchaseOrders       array of PurchaseOrder                    absent, not written
//   12  stocktakeRecords     array of StocktakeRecord                  absent, not written
//   13  appointments         array of Appointment                      absent, not written
//   14  bills                array of Bill                             absent, not written
//   15  extras               BookExtras                                absent, not written
//   16  journalEntries       array of JournalEntry                     the document fails
//   17  clientTimestamp      date                                      the document fails
//   18  appVersion           text, "1.0.0" in every payload made here  the document fails
//   19  deviceId             text, the sending device's stable id      the document fails
//   20  knownVersion         integer (64-bit signed): the last server   the document fails
//                            version the device stored, 0 for none
//   21  business             Business                                  absent, not written
//   22  receiptFiles         object: receipt file name → base64 bytes  absent, not written
//   23  preferences          object: settings key → base64 bytes       absent, not written
//
// Unknown keys are ignored. A value of the wrong JSON type, an integer beyond 64 bits, or one
// unreadable record anywhere fails the whole document; nothing partial is produced. Records are
// coded by their own field lists. Dates take the form of the carrier (SyncPayloadForm).
//
// Thread-safety: plain values; coding works only on its arguments and may run on any thread.

#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "ledger/LedgerSnapshot.h"
#include "model/JournalEntry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

namespace json {
class TextFieldWriter;
}

// The two forms a payload is written in.
enum class SyncPayloadForm {
    // Inside the sealed copies the cloud keeps: compact, dates as seconds since 2001-01-01 UTC
    // (JSON numbers, every fraction kept).
    sealedLedger,
    // Inside backup files: indented, dates as ISO 8601 text in UTC with milliseconds
    // ("2026-12-12T22:58:10.123Z"); read with or without the fraction or with an offset.
    backupFile,
};

// What a device knows of its own sync, carried in every payload it makes.
struct SyncDeviceState {
    std::string deviceId;           // the stable device id
    std::int64_t knownVersion = 0;  // the last server version stored, 0 when none
};

struct AccountingSyncPayload {
    static constexpr std::string_view codingName = "AccountingSyncPayload";
    static constexpr std::string_view currentAppVersion = "1.0.0";

    using FileBytes = std::map<std::string, std::vector<std::uint8_t>>;

    Uuid businessId{};
    Uuid userId{};
    std::vector<Transaction> transactions{};
    std::vector<RecurringItem> recurringItems{};
    std::vector<Invoice> invoices{};
    std::vector<Person> people{};
    // Absent: the payload was written before it carried these, so the book keeps its own.
    std::optional<std::vector<FinancialAccount>> financialAccounts{};
    std::optional<std::vector<ReconciliationItem>> reconciliationItems{};
    std::optional<std::vector<StockItem>> stockItems{};
    std::optional<std::vector<StockMovement>> stockMovements{};
    std::optional<std::vector<PurchaseOrder>> purchaseOrders{};
    std::optional<std::vector<StocktakeRecord>> stocktakeRecords{};
    std::optional<std::vector<Appointment>> appointments{};
    std::optional<std::vector<Bill>> bills{};
    std::optional<BookExtras> extras{};
    // Not part of the snapshot: the caller applies it beside the records.
    std::vector<JournalEntry> journalEntries{};
    Date clientTimestamp{};
    std::string appVersion{currentAppVersion};
    std::string deviceId{};
    std::int64_t knownVersion = 0;
    std::optional<Business> business{};
    // Only backup files fill these two: receipt file names (as the records store them) to the
    // files' bytes, and carried settings to their values' bytes.
    std::optional<FileBytes> receiptFiles{};
    std::optional<FileBytes> preferences{};

    // The payload of the open book: every list of the snapshot (so all twelve lists and the
    // extras are present, possibly empty), the business given or else the snapshot's own, the
    // device's id and known server version, appVersion "1.0.0", no receipt files or settings.
    static AccountingSyncPayload fromSnapshot(const Uuid& businessId, const Uuid& userId,
                                              const LedgerSnapshot& snapshot, std::vector<JournalEntry> journalEntries,
                                              Date clientTimestamp, const std::optional<Business>& business,
                                              const SyncDeviceState& device);

    // The document's text. Fails only for a value JSON cannot carry (a number that is not finite,
    // text that is not UTF-8); the error names it.
    Result<std::string, json::CodingError> encode(SyncPayloadForm form) const;
    // Reads a document. `now` fills the record defaults that take the current time (a business
    // without its creation time).
    static Result<AccountingSyncPayload, json::CodingError> decode(std::string_view text, SyncPayloadForm form,
                                                                   Date now);

    void merge(LedgerSnapshot& onto) const;
    void overlay(LedgerSnapshot& onto) const;

    template <class Fields>
    void coding(Fields& f) {
        fields(*this, f);
    }
    // The document's field list, for a payload and for anything that holds the same fields under
    // the same names, each as a value or a shared pointer to one (SharedSyncPayload: the open
    // book's lists written without a copy of them).
    template <class Payload, class Fields>
    static void fields(Payload& p, Fields& f) {
        f.required("businessId", p.businessId);
        f.required("userId", p.userId);
        f.required("transactions", p.transactions);
        f.required("recurringItems", p.recurringItems);
        f.required("invoices", p.invoices);
        f.required("people", p.people);
        f.optional("financialAccounts", p.financialAccounts);
        f.optional("reconciliationItems", p.reconciliationItems);
        f.optional("stockItems", p.stockItems);
        f.optional("stockMovements", p.stockMovements);
        f.optional("purchaseOrders", p.purchaseOrders);
        f.optional("stocktakeRecords", p.stocktakeRecords);
        f.optional("appointments", p.appointments);
        f.optional("bills", p.bills);
        f.optional("extras", p.extras);
        f.required("journalEntries", p.journalEntries);
        f.required("clientTimestamp", p.clientTimestamp);
        f.required("appVersion", p.appVersion);
        f.required("deviceId", p.deviceId);
        f.required("knownVersion", p.knownVersion);
        f.optional("business", p.business);
        f.optional("receiptFiles", p.receiptFiles);
        f.optional("preferences", p.preferences);
    }
    // The document of anything `fields` takes, in the given form; as encode() fails.
    template <class Payload>
    static Result<std::string, json::CodingError> encodeFields(const Payload& payload, SyncPayloadForm form) {
        return writeDocument([&](auto& f) { fields(payload, f); }, form);
    }

    bool operator==(const AccountingSyncPayload&) const = default;

private:
    static Result<std::string, json::CodingError> writeDocument(
        const std::function<void(json::TextFieldWriter&)>& fields, SyncPayloadForm form);
};

// The cloud worker's reply to a restore: JSON with the keys below (only `success` required; a
// missing or null key is absent), dates as ISO 8601 text, bytes as base64 text. The books are read
// only from `ciphertext`, the sealed copy: fromJson leaves plain record lists and a plain `ledger`
// unread, since whoever answers could write anything into them; the pull fills `ledger` and the
// lists from the opened copy.
struct AccountingRestoreResponse {
    bool success = false;
    std::optional<bool> exists{};  // false: the worker holds no copy for the business
    std::optional<Uuid> businessId{};
    std::optional<std::vector<std::uint8_t>> ciphertext{};
    std::optional<Date> serverTimestamp{};
    std::optional<std::string> message{};
    std::optional<std::int64_t> serverVersion{};
    std::optional<AccountingSyncPayload> ledger{};  // the decrypted ledger, when the reply had one
    std::optional<std::vector<Transaction>> transactions{};
    std::optional<std::vector<RecurringItem>> recurringItems{};
    std::optional<std::vector<Invoice>> invoices{};
    std::optional<std::vector<Person>> people{};
    std::optional<std::vector<JournalEntry>> journalEntries{};
    std::optional<Business> business{};

    // The ledger's overlay when there is a ledger; otherwise the plain lists and the business,
    // each only when present.
    void overlay(LedgerSnapshot& onto) const;

    // The reply's own keys; why the text is not a reply (not a JSON object, no boolean `success`, a
    // key of the wrong type) otherwise.
    static Result<AccountingRestoreResponse, std::string> fromJson(std::string_view text);
};

}  // namespace vorstel
