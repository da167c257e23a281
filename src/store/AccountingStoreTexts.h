#pragma once
// The store's own texts, the settings keys it keeps the books under and the limits every new
// record is held to, reached as AccountingStore::kQuarantineMessage and so on (AccountingStore
// derives from this).

#include "ledger/AccountingDatabase.h"

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace vorstel {

struct AccountingStoreTexts {
    // ---- Texts --------------------------------------------------------------------------------
    static constexpr std::string_view kQuarantineMessage =
        "Saved data could not be read. A copy has been kept for recovery — nothing was deleted.";
    static constexpr std::string_view kIntegrityReadOnlyReason =
        "The ledger failed its integrity check, so it is read-only. Restore from a backup.";
    // Kept as the books' read-only reason after an unreadable snapshot was set aside, so nothing
    // is saved over it until the person restores a backup or starts fresh.
    static constexpr std::string_view kQuarantineReadOnlyReason =
        "Your saved books could not be read, so they are read-only. Restore a backup or start fresh.";
    // While the books are being emptied on the save queue.
    static constexpr std::string_view kResettingReason =
        "Your books are being deleted, so changes cannot be made until that is done.";
    // While the books are read again on the save queue (another business opened).
    static constexpr std::string_view kOpeningReason =
        "Your books are being opened, so changes cannot be made until that is done.";
    // A read on the save queue that found the books unreadable: the books open before stay open.
    static constexpr std::string_view kReopenFailedPrefix =
        "Your books could not be read just now, so the books you had open stay open: ";
    // A change waits for the running chain check to be written: the books are read after it.
    static constexpr std::string_view kCheckingChainReason =
        "Your books are still being checked, so they cannot be opened again yet. Try again in a moment.";
    // While the books file is being replaced from a backup on the save queue.
    static constexpr std::string_view kReplacingReason =
        "Your books are being replaced from the backup, so changes cannot be made until that is done.";
    static constexpr std::string_view kSaveFailureMessage =
        "Your latest changes could not be saved. Check that this computer has free disk space, then make any change to "
        "try again. Do not quit until this message goes away.";
    // A journal, chain or state page or row that cannot be read back at opening (or when the chain
    // is checked on the worker), or an empty file where books were kept: the books stay read-only
    // and show nothing of the unreadable part as if it were the whole book.
    static constexpr std::string_view kDamagedFileMessage = AccountingDatabase::kDamagedFileProblem;
    // Records whose journal entries say otherwise (an amount, a date, an account): the state was
    // changed outside Vorstel, or damaged. The books stay read-only, as a damaged file's do.
    static constexpr std::string_view kRecordsContradictJournalMessage =
        "Your saved records do not agree with your books' journal, so nothing is being saved. Restore a backup.";
    // A read that failed for a reason that may pass (busy, locked, an I/O error): never a first start.
    static constexpr std::string_view kUnreadableFileMessage =
        "Your books could not be read just now, so nothing is being saved. Quit and reopen Vorstel; if this stays, "
        "restore a backup.";
    // Shown while the journal is not protected by its chain because no ledger key is available. What
    // to do about it is the window's to say (it knows where this computer keeps keys).
    static constexpr std::string_view kNoKeyNotice =
        "Your books are not protected against changes made outside Vorstel, because this computer has no keyring "
        "available.";
    static constexpr std::string_view kNoBusinessMessage = "No active business selected.";
    static constexpr std::string_view kCloudFailureMessage =
        "Could not sync with the cloud. Please check your network connection.";
    static constexpr std::string_view kRestoreCancelledLine = "restore cancelled: the safety copy could not be written";
    static constexpr std::string_view kSafetyCopyReason = "before-restore";
    static constexpr std::string_view kUnlinkedExplanation = "The matched entry was deleted";

    // ---- Settings keys ------------------------------------------------------------------------
    static constexpr std::string_view kLastSyncedAtKey = "vorstel_last_synced_at";
    static constexpr std::string_view kCurrencySymbolKey = "vorstel_currency_symbol";
    static constexpr std::string_view kSelectedCountryKey = "vorstel_selected_country";
    // Whether the business is registered for GST (or VAT); a flag, true while never set.
    static constexpr std::string_view kGstRegisteredKey = "vorstel_gst_registered";
    static constexpr std::string_view kBusinessNameKey = "vorstel_biz_name";
    static constexpr std::string_view kBusinessTypeKey = "vorstel_selected_business_type";
    static constexpr std::string_view kBooksRevisionKey = "vorstel_books_revision";
    // Where earlier versions kept each list, one JSON document per key.
    static constexpr std::string_view txKey = "vorstel_swift_tx";
    static constexpr std::string_view recKey = "vorstel_swift_rec";
    static constexpr std::string_view invKey = "vorstel_swift_inv";
    static constexpr std::string_view peopleKey = "vorstel_swift_people";
    static constexpr std::string_view journalKey = "vorstel_swift_journals";
    static constexpr std::string_view stockItemsKey = "vorstel_swift_stock_items";
    static constexpr std::string_view stockMovementsKey = "vorstel_swift_stock_movements";
    static constexpr std::string_view poKey = "vorstel_swift_pos";
    static constexpr std::string_view stocktakeKey = "vorstel_swift_stocktakes";
    static constexpr std::string_view finAccountsKey = "vorstel_swift_fin_accounts";
    static constexpr std::string_view reconcilesKey = "vorstel_swift_reconciles";
    static constexpr std::string_view businessKey = "vorstel_swift_business";
    static constexpr std::string_view appointmentsKey = "vorstel_swift_appointments";
    static const std::vector<std::string_view>& legacyKeys();

    static constexpr std::chrono::milliseconds kSaveDelay{300};
    static constexpr double kCloudPushDelaySeconds = 2.0;
    // Limits every new record is held to.
    static constexpr std::size_t kLongestText = 10'000;  // characters (UTF-16 code units)
    static constexpr int kEarliestYear = 1900;
    static constexpr int kLatestYear = 2200;
    // True when any of the texts is longer than kLongestText.
    static bool anyTooLong(std::initializer_list<std::string_view> texts);
};

}  // namespace vorstel
