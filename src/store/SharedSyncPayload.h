#pragma once
// SharedSyncPayload: the payload of the open book held as the book's own shared lists, so that a
// backup of large books is written without copying its lists (a million transactions and their
// journal take more than a gigabyte as values, and the text is written beside them). Its document
// is, byte for byte, the one AccountingSyncPayload::fromSnapshot gives for the same book.
//
// Thread-safety: a plain value over lists that never change once shared; written on any thread.

#include "store/AccountingStore.h"
#include "store/AccountingSyncPayload.h"

#include <optional>
#include <string>

namespace vorstel {

// The book's shared lists are the payload's lists of the same names.
struct SharedSyncPayload : AccountingStore::SharedBook {
    Uuid businessId{};
    Uuid userId{};
    Date clientTimestamp{};
    std::string appVersion{AccountingSyncPayload::currentAppVersion};
    std::string deviceId{};
    std::int64_t knownVersion = 0;
    std::optional<Business> business{};
    std::optional<AccountingSyncPayload::FileBytes> receiptFiles{};
    std::optional<AccountingSyncPayload::FileBytes> preferences{};

    // What AccountingSyncPayload::fromSnapshot makes of the same book: every list, the business
    // given or else the book's own, the device's id and known server version.
    static SharedSyncPayload of(const AccountingStore::SharedBook& book, const Uuid& businessId, const Uuid& userId,
                                Date clientTimestamp, const std::optional<Business>& business,
                                const SyncDeviceState& device);

    // As AccountingSyncPayload::encode.
    Result<std::string, json::CodingError> encode(SyncPayloadForm form) const;
};

}  // namespace vorstel
