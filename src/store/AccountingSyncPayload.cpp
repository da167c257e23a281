/*
 * Builds a payload from a ledger snapshot, codes it to and from JSON text, and lays a payload or a
 * restore reply over a snapshot in place. Writing and reading take their date form from the same
 * options, so a text is read with the form it was written in. Neither way of laying a payload over
 * a book touches journal entries, receipt files or preferences; those stay with the caller. A
 * restore reply starts as the parsed envelope, and its overlay uses the ledger once the caller has
 * filled it in.
 */
#include "store/AccountingSyncPayload.h"

#include "kit/DateCoding.h"
#include "kit/ParallelJsonCoding.h"
#include "kit/TextFieldWriter.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

namespace vorstel {

namespace {

// Appends the incoming records whose id the list does not hold yet, in incoming order; a second
// incoming record with an id already appended is dropped like one the list held before.
template <class T>
void appendNew(std::vector<T>& local, const std::vector<T>& incoming) {
    // Holds copies of the ids rather than references into the list, which may reallocate as
    // records are appended.
    std::unordered_set<Uuid> known;
    known.reserve(local.size());
    for (const auto& record : local) known.insert(record.id);
    // One insert both tests and remembers an id. With A and B held and B, C, C incoming, the list
    // ends as A, B, C, and B keeps its local content even where the incoming B differs.
    for (const auto& record : incoming)
        if (known.insert(record.id).second) local.push_back(record);
}

// An absent list adds nothing. The dereferenced list goes to the overload above, because template
// deduction does not turn a vector into an optional.
template <class T>
void appendNew(std::vector<T>& local, const std::optional<std::vector<T>>& incoming) {
    if (incoming) appendNew(local, *incoming);
}

// Absent and empty differ here: an absent list leaves the local one alone, while a present but
// empty list clears it.
template <class T>
void replaceWhenPresent(std::vector<T>& local, const std::optional<std::vector<T>>& incoming) {
    if (incoming) local = *incoming;
}

// Shared by writing and reading so the two cannot drift apart on dates; indentation matters only
// to writing and is chosen there.
json::CodingOptions optionsFor(SyncPayloadForm form) {
    json::CodingOptions options;
    options.dates = form == SyncPayloadForm::sealedLedger ? json::DateStrategy::referenceSeconds
                                                          : json::DateStrategy::iso8601Milliseconds;
    return options;
}

}  // namespace

AccountingSyncPayload AccountingSyncPayload::fromSnapshot(const Uuid& businessId, const Uuid& userId,
                                                          const LedgerSnapshot& snapshot,
                                                          std::vector<JournalEntry> journalEntries,
                                                          Date clientTimestamp, const std::optional<Business>& business,
                                                          const SyncDeviceState& device) {
    AccountingSyncPayload payload;
    payload.businessId = businessId;
    payload.userId = userId;
    payload.transactions = snapshot.transactions;
    payload.recurringItems = snapshot.recurringItems;
    payload.invoices = snapshot.invoices;
    payload.people = snapshot.people;
    // Assigning a plain list makes the optional present even when the list is empty, so a later
    // overlay of this payload clears the receiver's list instead of keeping it.
    payload.financialAccounts = snapshot.financialAccounts;
    payload.reconciliationItems = snapshot.reconciliationItems;
    payload.stockItems = snapshot.stockItems;
    payload.stockMovements = snapshot.stockMovements;
    payload.purchaseOrders = snapshot.purchaseOrders;
    payload.stocktakeRecords = snapshot.stocktakeRecords;
    payload.appointments = snapshot.appointments;
    payload.bills = snapshot.bills;
    payload.extras = snapshot.extras;
    payload.journalEntries = std::move(journalEntries);
    payload.clientTimestamp = clientTimestamp;
    payload.appVersion = std::string(currentAppVersion);
    payload.deviceId = device.deviceId;
    payload.knownVersion = device.knownVersion;
    // When neither source has a business the field stays absent, and laying the payload over a
    // book leaves that book's business as it was.
    payload.business = business ? business : snapshot.currentBusiness;
    return payload;
}

// A whole book is written with its long lists coded on several threads, batch by batch, straight
// into the text.
Result<std::string, json::CodingError> AccountingSyncPayload::encode(SyncPayloadForm form) const {
    return encodeFields(*this, form);
}

// The field list arrives as a callback, so this one non-template body serves every type
// encodeFields accepts.
Result<std::string, json::CodingError> AccountingSyncPayload::writeDocument(
    const std::function<void(json::TextFieldWriter&)>& fields, SyncPayloadForm form) {
    const int indent = form == SyncPayloadForm::backupFile ? 2 : -1;
    return json::writeObject(codingName, fields, optionsFor(form), json::TextWriting{.indent = indent});
}

Result<AccountingSyncPayload, json::CodingError> AccountingSyncPayload::decode(std::string_view text,
                                                                               SyncPayloadForm form, Date now) {
    json::CodingOptions options = optionsFor(form);
    options.now = now;
    // The parallel reader's error is never reported. When it yields no payload, the whole text is
    // read again by the plain reader, whose result or error is the one the caller gets.
    if (auto payload = json::decodeTextInParallel<AccountingSyncPayload>(text, options)) return std::move(*payload);
    return json::decodeText<AccountingSyncPayload>(text, options);
}

// For an id on both sides the local record wins, whatever the incoming one holds. Merging the same
// payload a second time therefore changes nothing.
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
    // Lists are named one by one, so another list in the extras is merged only if it is added
    // here; overlay takes the extras whole.
    if (extras) {
        appendNew(onto.extras.creditNotes, extras->creditNotes);
        appendNew(onto.extras.quotes, extras->quotes);
        appendNew(onto.extras.recurringInvoices, extras->recurringInvoices);
    }
    if (!onto.currentBusiness && business) onto.currentBusiness = business;
}

void AccountingSyncPayload::overlay(LedgerSnapshot& onto) const {
    // These four have no absent state in a payload: one carrying no invoices leaves the book with
    // none.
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
    // Replaces the lock date and close log too, unlike merge.
    if (extras) onto.extras = *extras;
    if (business) onto.currentBusiness = business;
}

void AccountingRestoreResponse::overlay(LedgerSnapshot& onto) const {
    // A ledger decides alone: plain lists and a business beside it are ignored, not laid on top.
    if (ledger) {
        ledger->overlay(onto);
        return;
    }
    // Here even the four core lists are optional, so a missing one keeps the local records.
    replaceWhenPresent(onto.transactions, transactions);
    replaceWhenPresent(onto.recurringItems, recurringItems);
    replaceWhenPresent(onto.invoices, invoices);
    replaceWhenPresent(onto.people, people);
    if (business) onto.currentBusiness = business;
}

Result<AccountingRestoreResponse, std::string> AccountingRestoreResponse::fromJson(std::string_view text) {
    // The false argument turns off parse exceptions; malformed or empty text comes back as a
    // discarded value instead.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return makeFailure(std::string("not a JSON object"));
    // Treats a JSON null like a missing key. The pointer refers into the document, so it is valid
    // only while that lives.
    const auto present = [&](const char* key) -> const nlohmann::json* {
        auto found = document.find(key);
        return found == document.end() || found->is_null() ? nullptr : &*found;
    };
    AccountingRestoreResponse reply;
    const auto* success = present("success");
    // A false success is still a readable reply and is returned as one; the failure result means
    // the text itself could not be accepted.
    if (!success || !success->is_boolean()) return makeFailure(std::string("no boolean success"));
    reply.success = success->get<bool>();
    if (const auto* exists = present("exists")) {
        if (!exists->is_boolean()) return makeFailure(std::string("exists is not a boolean"));
        reply.exists = exists->get<bool>();
    }
    if (const auto* id = present("businessId")) {
        // The type is checked first because get_ref throws on a value that is not a string.
        auto parsed = id->is_string() ? Uuid::parse(id->get_ref<const std::string&>()) : std::nullopt;
        if (!parsed) return makeFailure(std::string("businessId is not a UUID"));
        reply.businessId = *parsed;
    }
    if (const auto* sealed = present("ciphertext")) {
        auto bytes = sealed->is_string() ? json::base64Decode(sealed->get_ref<const std::string&>()) : std::nullopt;
        if (!bytes) return makeFailure(std::string("ciphertext is not base64 text"));
        reply.ciphertext = std::move(*bytes);
    }
    if (const auto* stamp = present("serverTimestamp")) {
        auto parsed = stamp->is_string() ? parseIso8601(stamp->get_ref<const std::string&>()) : std::nullopt;
        if (!parsed) return makeFailure(std::string("serverTimestamp is not an ISO 8601 date"));
        reply.serverTimestamp = *parsed;
    }
    if (const auto* message = present("message")) {
        if (!message->is_string()) return makeFailure(std::string("message is not text"));
        reply.message = message->get<std::string>();
    }
    if (const auto* version = present("serverVersion")) {
        if (!version->is_number_integer()) return makeFailure(std::string("serverVersion is not an integer"));
        // Larger values would wrap to negative in the signed conversion: 9223372036854775808 would
        // become -9223372036854775808. Integers too big even for 64 unsigned bits are parsed as
        // floating point and already refused above, as is 3.0.
        if (version->is_number_unsigned() && version->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return makeFailure(std::string("serverVersion is out of range"));
        reply.serverVersion = version->get<std::int64_t>();
    }
    return reply;
}

}  // namespace vorstel
