// Whether a record still names a receipt file, for a change that lets one go. The categories of
// single entries are read through transactions/EntryCategories.h; review marks, receipt links and
// renames change through transactions/TransactionOperations.h.
#include "store/AccountingStore.h"

#include <algorithm>

namespace vorstel {

bool AccountingStore::isReceiptNamed(const std::string& fileName) const {
    // Records may name one file by a bare name or by a path: what matters is the file itself.
    auto namesFile = [&](const std::string& reference) { return receiptFileName(reference) == fileName; };
    return std::any_of(
               transactions().begin(), transactions().end(),
               [&](const Transaction& t) { return t.documentAttachmentUrl && namesFile(*t.documentAttachmentUrl); }) ||
           std::any_of(bills().begin(), bills().end(), [&](const Bill& bill) {
               return std::any_of(bill.attachmentNames.begin(), bill.attachmentNames.end(), namesFile);
           });
}

}  // namespace vorstel
