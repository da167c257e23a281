/*
 * Builds a backup payload that shares the book's lists, then writes it through the same field
 * encoder as AccountingSyncPayload.
 */
#include "store/SharedSyncPayload.h"

#include "kit/TextFieldWriter.h"

namespace vorstel {

SharedSyncPayload SharedSyncPayload::of(const AccountingStore::SharedBook& book, const Uuid& businessId,
                                        const Uuid& userId, Date clientTimestamp,
                                        const std::optional<Business>& business, const SyncDeviceState& device) {
    SharedSyncPayload payload;
    // Assigns only the base part, copying shared pointers rather than lists; the payload's own
    // fields are filled in below.
    static_cast<AccountingStore::SharedBook&>(payload) = book;
    payload.businessId = businessId;
    payload.userId = userId;
    payload.clientTimestamp = clientTimestamp;
    payload.deviceId = device.deviceId;
    payload.knownVersion = device.knownVersion;
    // A business passed in wins over the book's own; with neither, the field stays empty.
    if (business) payload.business = business;
    else if (book.currentBusiness) payload.business = *book.currentBusiness;
    return payload;
}

Result<std::string, json::CodingError> SharedSyncPayload::encode(SyncPayloadForm form) const {
    return AccountingSyncPayload::encodeFields(*this, form);
}

}  // namespace vorstel
