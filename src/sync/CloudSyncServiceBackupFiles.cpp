// The backup-file operations of the cloud sync service: export, read, apply and import.
#include "sync/CloudSyncService.h"

#include "kit/Log.h"
#include "kit/Uuid.h"
#include "platform/AtomicFile.h"
#include "store/SharedSyncPayload.h"
#include "sync/EncryptedBackup.h"
#include "sync/RecoveryProtection.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <fcntl.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

namespace vorstel {
namespace {

constexpr std::string_view kBackupArea = "[Backup]";
// Goes in front of the reason in the log line only; the failure text handed back to the caller
// carries the bare reason.
constexpr std::string_view kExportFailed = "Failed to export local backup: ";
// Besides ending each generated name, its length is what writeBackupFile cuts off to get the stem,
// so a name passed there without `replace` is expected to end in it.
constexpr std::string_view kFileExtension = ".vorstel";

// The business name cut at every character that is not a letter, mark or digit, joined with "_".
std::string cleanedName(std::string_view name) {
    // Starts with one empty piece so that back() is valid from the first character on. A new piece
    // is opened at a cut only when the last one holds text, so a run of separators makes a single
    // cut: "Blue & Fox." gives "Blue", "Fox" and an empty last piece, joined as "Blue_Fox".
    std::vector<std::string> pieces(1);
    // U8_NEXT works with 32-bit offsets, so the length is held to what they can count.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(name.size(), INT32_MAX));
    std::int32_t index = 0;
    while (index < length) {
        const std::int32_t start = index;
        UChar32 c;
        // Moves `index` past one whole UTF-8 character and sets `c` negative for a malformed
        // sequence. The test for c >= 0 below makes such bytes a cut like any other separator, so
        // the result holds whole characters only.
        U8_NEXT(name.data(), index, length, c);
        const bool kept = c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
        if (kept) pieces.back().append(name.substr(start, index - start));
        else if (!pieces.back().empty()) pieces.emplace_back();
    }
    std::string joined;
    for (const auto& piece : pieces) {
        // A name that ends in a separator leaves an empty last piece, and a name with nothing to
        // keep leaves just the first one; skipping them avoids a stray "_". In the second case the
        // result is empty.
        if (piece.empty()) continue;
        if (!joined.empty()) joined += '_';
        joined += piece;
    }
    return joined;
}

// Pads the clock parts of a file name so that they keep a fixed width: 7 becomes "07", 12 stays as
// it is.
std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// Writes `bytes` as a new file `folder/name`: into a hidden file first, then linked under its
// name, so no half file ever carries the name. With `replace` off a taken name is never
// overwritten: "<stem>-2.vorstel", "-3", ... are tried in turn.
Result<std::filesystem::path, FileError> writeBackupFile(const std::filesystem::path& folder, const std::string& name,
                                                         std::string_view bytes, bool replace) {
    if (auto made = ensureDirectory(folder); !made) return makeFailure(made.error());
    if (replace) {
        // The replacing way needs no hidden file of its own and no search for a free name: the
        // atomic write goes straight to the target.
        const auto target = folder / name;
        if (auto written = writeFileAtomically(target, bytes); !written) return makeFailure(written.error());
        return target;
    }
    // Placed in the same folder as the target because a hard link cannot cross file systems.
    const auto hidden = folder / ("." + name + ".partial");
    if (auto written = writeFileAtomically(hidden, bytes); !written) {
        // The clean-up gets its own error code, which is dropped, so the caller is told why the
        // write failed and not how the removal went.
        std::error_code ignored;
        std::filesystem::remove(hidden, ignored);
        return makeFailure(written.error());
    }
    const std::string stem = name.substr(0, name.size() - kFileExtension.size());
    // The first try uses the plain name, the later ones "-2" to "-999". When all 999 are taken,
    // the function gives up with an error of code 0.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const auto target =
            folder / (attempt == 1 ? name : stem + "-" + std::to_string(attempt) + std::string(kFileExtension));
        // link() refuses a name that exists, in one step with creating it, where rename() would
        // silently take its place. That is what keeps an existing backup from being overwritten
        // even if it appears between two tries. Once linked, the file has two names, and removing
        // the hidden one leaves the data under the final one.
        if (::link(hidden.c_str(), target.c_str()) == 0) {
            ::unlink(hidden.c_str());
            return target;
        }
        if (errno != EEXIST) {
            // Saved at once, since building the message and the unlink below may themselves change
            // errno.
            const int code = errno;
            const std::string reason = std::string("could not name ") + target.string() + ": " + std::strerror(code);
            ::unlink(hidden.c_str());
            return makeFailure(FileError{FileError::Kind::other, code, reason});
        }
    }
    ::unlink(hidden.c_str());
    return makeFailure(FileError{FileError::Kind::other, 0, std::string("no free name for ") + name});
}

// A string from a backup can hold a NUL, while a path handed to the system ends at the first one,
// so the name checked and the name used could differ. applyPayload skips such references.
bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Whether a container's recovery wrap is damaged: one that does not decode (a broken character)
// or is of no usable shape.
bool isDamagedRecoveryWrap(const json::Json& wrap) {
    if (!wrap.is_object()) return true;
    const auto kind = wrap.find("kind");
    // Entries of another kind, or without a readable kind, are not judged here and count as
    // undamaged, so withoutDamagedRecoveryWraps keeps the device wrap in place.
    if (kind == wrap.end() || !kind->is_string() ||
        kind->get_ref<const std::string&>() != EncryptedBackup::recoveryKind)
        return false;
    auto decoded = json::decode<EncryptedBackup::Wrap>(wrap);
    return !decoded || EncryptedBackup::recoveryWrapProblem(*decoded).has_value();
}

// The container text with its damaged recovery wraps left out; nothing when it has none or is no
// container at all. What the device wrap seals does not depend on the wraps beside it.
std::optional<std::string> withoutDamagedRecoveryWraps(std::string_view bytes) {
    json::Json document = json::parseText(bytes);
    if (!document.is_object()) return std::nullopt;
    const auto wraps = document.find("wraps");
    if (wraps == document.end() || !wraps->is_array()) return std::nullopt;
    json::Json kept = json::Json::array();
    for (const auto& wrap : *wraps)
        if (!isDamagedRecoveryWrap(wrap)) kept.push_back(wrap);
    // Nothing was dropped, so there is no different text to try. readBackupBytes then skips its
    // second attempt at opening.
    if (kept.size() == wraps->size()) return std::nullopt;
    *wraps = std::move(kept);
    return document.dump();
}

// Whether a recovery wrap of an opened container is damaged: of no usable shape, or the wrap stored
// here (the same salt and key id) with other bytes.
bool hasDamagedRecoveryWrap(const std::vector<EncryptedBackup::Wrap>& wraps,
                            const std::optional<EncryptedBackup::Wrap>& own) {
    for (const auto& wrap : wraps) {
        if (wrap.kind != EncryptedBackup::recoveryKind) continue;
        if (EncryptedBackup::recoveryWrapProblem(wrap)) return true;
        // Salt and key id together tell that it is meant to be the same wrap; any other difference
        // then means the copy in the file was altered. A wrap with another salt or key id belongs
        // to some other recovery key and is not compared.
        if (own && own->salt == wrap.salt && own->keyId == wrap.keyId && !(*own == wrap)) return true;
    }
    return false;
}

// Whether the container was sealed on this computer: it carries the recovery wrap stored here.
bool carriesOwnRecoveryWrap(std::string_view bytes, const std::optional<EncryptedBackup::Wrap>& own) {
    if (!own) return false;
    const json::Json document = json::parseText(bytes);
    if (!document.is_object()) return false;
    const auto wraps = document.find("wraps");
    if (wraps == document.end() || !wraps->is_array()) return false;
    for (const auto& wrap : *wraps) {
        // A wrap that does not decode is passed over and not taken as an answer, since a later one
        // may still match.
        auto decoded = json::decode<EncryptedBackup::Wrap>(wrap);
        if (decoded && *decoded == *own) return true;
    }
    return false;
}

// Whether the typed recovery key opens one of the container's recovery wraps: then a container
// that still does not open was changed after it was sealed, whatever the key here is.
bool recoveryKeyOpensAWrap(std::string_view bytes, std::string_view recoveryKey) {
    auto container = EncryptedBackup::parse(bytes);
    if (!container) return false;
    for (const auto& wrap : container->wraps) {
        if (wrap.kind != EncryptedBackup::recoveryKind) continue;
        auto key = EncryptedBackup::openRecoveryWrap(wrap, recoveryKey, CloudSyncService::backupKeyId);
        if (key) {
            // Only the yes or no is wanted. The opened key is wiped before its buffer is released;
            // OPENSSL_cleanse is used because a plain memset on a buffer about to be freed may be
            // optimised away.
            OPENSSL_cleanse(key->data(), key->size());
            return true;
        }
    }
    return false;
}

// The names of a JSON object's own keys, read without building the document (a backup's books may
// be hundreds of megabytes).
class TopLevelKeys : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<std::string> keys;
    // Stays empty when the field is missing or holds a number, since just the string handler below
    // sets it.
    std::optional<std::string> appVersion;  // the top-level "appVersion", when it is text
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t& value) override {
        // Keys of nested objects are not recorded, so at depth 1 the last key is the one whose
        // value is being read. In {"appVersion":"1.4.0","x":{"appVersion":"9"}} the second version
        // arrives at depth 2 and is ignored. The check for no keys covers a document that is an
        // array of strings, where depth is 1 as well.
        if (depth_ == 1 && !keys.empty() && keys.back() == "appVersion") appVersion = value;
        return true;
    }
    bool binary(binary_t&) override { return true; }
    // The comma returns true after counting, and true tells the parser to go on. Arrays are
    // counted like objects, so an object within an array is never taken for the top level.
    bool start_object(std::size_t) override { return ++depth_, true; }
    bool key(string_t& name) override {
        if (depth_ == 1) keys.push_back(name);
        return true;
    }
    bool end_object() override { return --depth_, true; }
    bool start_array(std::size_t) override { return ++depth_, true; }
    bool end_array() override { return --depth_, true; }
    // Stops the parser and makes sax_parse return false, which both callers test before they rely
    // on what was gathered.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int depth_ = 0;
};

// The payload's fields by name, as its coding lists them.
struct FieldNames {
    // Filled by handing this struct to AccountingSyncPayload::fields in place of a real coder:
    // each field calls required or optional, the value is ignored and the name kept. std::less<>
    // allows lookups by other string types without a temporary string.
    std::set<std::string, std::less<>> names;
    template <class T>
    void required(std::string_view name, T&) {
        names.emplace(name);
    }
    template <class T>
    void optional(std::string_view name, T&) {
        names.emplace(name);
    }
};

// Whether a dotted version ("1.2.0") is later than this build's payload version.
bool laterAppVersion(std::string_view version) {
    // Turns the text into numbers so that versions compare part by part: "1.10" is {1, 10} and
    // later than "1.9", {1, 9}, though it sorts earlier as text. With an equal start the longer
    // list is the later one. Reading stops at the first other character, so "2.0-beta" counts as
    // {2, 0}.
    auto parts = [](std::string_view text) {
        std::vector<long long> numbers;
        long long n = 0;
        bool any = false;
        for (const char c : text) {
            if (c >= '0' && c <= '9') {
                // The cap keeps a long run of digits from overflowing: n is at most 1'000'000'000
                // before each step, so n * 10 + 9 still fits a long long.
                n = std::min<long long>(n * 10 + (c - '0'), 1'000'000'000);
                any = true;
            } else if (c == '.') {
                numbers.push_back(n);
                n = 0;
                any = false;
            } else {
                break;
            }
        }
        // Adds the part after the last dot, as 0 when it is empty ("1." gives {1, 0}). Text with
        // no digit or dot at the start gives an empty list, which is later than nothing.
        if (any || !numbers.empty()) numbers.push_back(n);
        return numbers;
    };
    return parts(version) > parts(AccountingSyncPayload::currentAppVersion);
}

// Whether the books a backup holds carry a field this version does not know (read past, so lost
// if applied).
bool holdsUnknownFields(std::string_view plaintext) {
    // Built on the first call and kept for the later ones. The empty payload is there just so that
    // its fields can be listed, which keeps this set in step with the coding without a second list
    // of names.
    static const std::set<std::string, std::less<>> known = [] {
        AccountingSyncPayload payload;
        FieldNames names;
        AccountingSyncPayload::fields(payload, names);
        // A member of a local is not moved on return by itself, so without std::move the set would
        // be copied.
        return std::move(names.names);
    }();
    TopLevelKeys keys;
    if (!nlohmann::json::sax_parse(plaintext, &keys)) return false;
    // Compares top-level names only; a new field inside a transaction, for example, is not noticed
    // here.
    return std::any_of(keys.keys.begin(), keys.keys.end(), [](const std::string& key) { return !known.contains(key); });
}

}  // namespace

// `detail` is used for the unreadable case alone; the other kinds have fixed sentences, so what is
// put in their detail would not be shown.
std::string CloudSyncService::BackupReadFailure::description() const {
    switch (error) {
        case BackupReadError::unreadable: return "Failed to read backup file: " + detail;
        case BackupReadError::notABackup:
            return "This file isn't a Vorstel backup, or it is in a format this version of Vorstel can't read.";
        case BackupReadError::needsRecoveryKey:
            return "This backup was made on another computer or the key here doesn't match. Enter its recovery key "
                   "to open it, or the backup can't be read.";
        case BackupReadError::unsupportedVersion:
            return "This backup was made by a newer version of Vorstel. Update the app to open it.";
        case BackupReadError::corrupt:
            return "This backup is damaged: it was changed or cut short after it was made, so it can't be trusted. "
                   "Nothing was changed. Try another copy.";
        case BackupReadError::recoveryPartDamaged:
            return "This backup's recovery key part is damaged: it can be opened only on this computer.";
        case BackupReadError::undecodable:
            return "This backup opened with its key, but what it holds can't be read as books by this version of "
                   "Vorstel. Nothing was changed. Try another copy.";
    }
    return {};
}

// A key store set among the file services goes before the shared one. Export, read and
// hasDeviceKey all ask here, so they work with the same store.
std::shared_ptr<LocalKeyStore> CloudSyncService::keyStore() const {
    if (files_ && files_->keys) return files_->keys;
    return LocalKeyStore::shared();
}

std::string CloudSyncService::backupFileName(std::string_view businessName, Date at, const Calendar& calendar,
                                             bool timestamped, std::string_view businessTag) {
    // The time part keeps several backups of one day apart: at 09:05:07 "_090507" follows the day.
    // The tag, when given, stands between the name and the date, so businesses with the same name
    // but different tags get different files.
    std::string date = calendar.dayText(at);
    if (timestamped) {
        const auto parts = calendar.components(at);
        date += "_" + twoDigits(parts.hour) + twoDigits(parts.minute) + twoDigits(parts.second);
    }
    std::string tag = businessTag.empty() ? std::string() : std::string(businessTag) + "_";
    return "Vorstel_Backup_" + cleanedName(businessName) + "_" + tag + date + std::string(kFileExtension);
}

// Asks for the key under the same purpose and id that export and read use, so the answer holds for
// both.
bool CloudSyncService::hasDeviceKey() const {
    return keyStore()->derivedKey(LocalKeyStore::Purpose::backup, backupKeyId).ok();
}

CloudSyncService::CollectedReceipts CloudSyncService::collectReceipts(const std::vector<Transaction>& transactions,
                                                                      const std::vector<Bill>& bills,
                                                                      std::uintmax_t limit,
                                                                      const ReceiptStorageService& receipts) {
    // The list keeps the order of first use, transactions before bills, while the set just filters
    // repeats. The order matters because the byte limit is spent along it, so receipts of
    // transactions come first.
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& transaction : transactions)
        if (transaction.documentAttachmentUrl && seen.insert(*transaction.documentAttachmentUrl).second)
            names.push_back(*transaction.documentAttachmentUrl);
    for (const auto& bill : bills)
        for (const auto& name : bill.attachmentNames)
            if (seen.insert(name).second) names.push_back(name);

    CollectedReceipts collected;
    std::uintmax_t total = 0;
    for (const auto& name : names) {
        auto bytes = receipts.loadReceiptData(name);
        // A receipt that cannot be loaded is passed over and is not listed in leftOut, which names
        // just those that did not fit.
        if (!bytes) continue;
        // Goes on after a file that does not fit, as a smaller one may still do so. With a limit
        // of 10 and sizes 6, 5 and 3, the first is taken, the second would make 11 and is left
        // out, the third brings the total to 9. A total equal to the limit is allowed.
        if (total + bytes->size() > limit) {
            log::warning(kBackupArea, "receipt cap reached, {} left out", name);
            collected.leftOut.push_back(name);
            continue;
        }
        total += bytes->size();
        collected.files.emplace(name, std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    }
    return collected;
}

CloudSyncService::ExportOutcome CloudSyncService::exportLocalBackup(AccountingStore& store,
                                                                    const ExportOptions& options) {
    if (auto refusal = exportRefusal(store, options)) {
        ExportOutcome refused;
        refused.failure = std::move(refusal);
        return refused;
    }
    return exportBooks(store, options);
}

std::optional<std::string> CloudSyncService::exportRefusal(AccountingStore& store, const ExportOptions& options) const {
    // The ledger is checked only when the option asks for it. An empty list of problems means the
    // export may go on.
    if (!options.verifyIntegrity || store.verifyLedgerIntegrity().empty()) return std::nullopt;
    log::warning(kBackupArea, "no backup written: {}", integrityFailure);
    return std::string(integrityFailure);
}

// Skips the integrity check, which exportLocalBackup makes beforehand; a caller that comes here
// directly has to ask exportRefusal itself if it wants one. The work is in two halves:
// prepareExport gathers from the store, the settings and the account service, and
// writePreparedExport then works from what was gathered.
CloudSyncService::ExportOutcome CloudSyncService::exportBooks(const AccountingStore& store,
                                                              const ExportOptions& options) {
    auto prepared = prepareExport(store, options);
    if (!prepared) {
        ExportOutcome outcome;
        outcome.failure = prepared.error();
        return outcome;
    }
    return writePreparedExport(std::move(*prepared));
}

Result<CloudSyncService::PreparedExport, std::string> CloudSyncService::prepareExport(const AccountingStore& store,
                                                                                      const ExportOptions& options) {
    const auto fail = [](std::string reason) {
        log::error(kBackupArea, "{}{}", kExportFailed, reason);
        return makeFailure(std::move(reason));
    };
    if (!files_) return fail("backup files are not set up here");
    PreparedExport prepared;
    // Read once and used for the file name, the payload and the seal, so all three carry the same
    // moment.
    prepared.now = files_->clock.now();

    // The open business as the account service knows it; its record as the store holds it, which
    // follows profile edits.
    std::optional<Business> signedIn = files_->accounts ? files_->accounts->currentBusiness() : std::nullopt;
    std::optional<User> user = files_->accounts ? files_->accounts->currentUser() : std::nullopt;
    // With nobody signed in, the ids are made up afresh for each export, so two such backups do
    // not share a workspace id.
    const Uuid businessId = signedIn ? signedIn->id : Uuid::random();
    const Uuid userId = user ? user->id : Uuid::random();
    prepared.book = store.sharedBook();
    prepared.businessId = businessId;
    prepared.userId = userId;
    if (signedIn) prepared.business = *prepared.book.currentBusiness;
    prepared.device = deviceState();
    // Left unset when receipts are not wanted or no receipt storage is set up; writePreparedExport
    // then collects none.
    if (options.includeReceipts && files_->receipts) prepared.receipts = *files_->receipts;
    prepared.preferences = BackupPreferences::collect(settings_);

    prepared.keys = keyStore();
    prepared.recoveryKey = options.recoveryKey;
    prepared.workspaceId = businessId.text();

    // A name in the options wins, then the store's current business if someone is signed in, then
    // a fixed fallback.
    const std::string name = options.businessName ? *options.businessName
                             : signedIn           ? store.currentBusiness().name
                                                  : std::string("My Business");
    prepared.folder = options.folder;
    // A file name from the options is used as it stands. Otherwise one is built, with the
    // workspace id as its tag when an archive name is asked for.
    prepared.fileName = options.fileName ? *options.fileName
                                         : backupFileName(name, prepared.now, files_->calendar, options.timestamped,
                                                          options.archiveName ? prepared.workspaceId : std::string());
    prepared.replaceExisting = options.replaceExisting;
    return prepared;
}

CloudSyncService::ExportOutcome CloudSyncService::writePreparedExport(PreparedExport prepared) {
    ExportOutcome outcome;
    // Works on the shared outcome, so what was set before the failure, such as keyUnavailable,
    // placeError or leftOutReceipts, goes back to the caller together with the reason.
    const auto fail = [&outcome](std::string reason) {
        log::error(kBackupArea, "{}{}", kExportFailed, reason);
        outcome.failure = std::move(reason);
        return outcome;
    };
    if (prepared.keys) {
        // A key store that cannot give its key ends the export even when a recovery key was
        // supplied. With no key store at all, deviceKey is left as it came and the export goes on.
        auto deviceKey = prepared.keys->derivedKey(LocalKeyStore::Purpose::backup, backupKeyId);
        if (!deviceKey) {
            outcome.keyUnavailable = true;
            return fail("no device key is available: " + deviceKey.error().description());
        }
        prepared.deviceKey = *deviceKey;
        // The stored wrap is fetched only when no recovery key was given; a given key goes to the
        // seal itself instead.
        if (!prepared.recoveryKey) prepared.recoveryWrap = RecoveryProtection(prepared.keys).currentWrap();
    }
    const AccountingStore::SharedBook& book = prepared.book;
    // Written from the book's shared lists: a copy of a large book's lists would take more memory
    // than the book itself while the text is written.
    auto payload = SharedSyncPayload::of(book, prepared.businessId, prepared.userId, prepared.now, prepared.business,
                                         prepared.device);
    if (prepared.receipts) {
        auto collected = collectReceipts(*book.transactions, *book.bills, receiptBudget, *prepared.receipts);
        // The field stays absent when nothing was collected. Receipts over the budget do not fail
        // the export; they are reported in leftOutReceipts.
        if (!collected.files.empty()) payload.receiptFiles = std::move(collected.files);
        outcome.leftOutReceipts = std::move(collected.leftOut);
    }
    payload.preferences = std::move(prepared.preferences);
    auto encoded = payload.encode(SyncPayloadForm::backupFile);
    // The lists are let go here, not when the caller drops the job: a change in the books after
    // this copies no list that only this export still held.
    payload = {};
    prepared.book = {};
    // Checked after the lists are released, so a failed encoding lets go of them as well. From
    // here on only the encoded text is needed.
    if (!encoded) return fail("the books could not be written as a backup: " + encoded.error().description());
    std::optional<std::string_view> recoveryKey;
    if (prepared.recoveryKey) recoveryKey = *prepared.recoveryKey;
    auto sealed = EncryptedBackup::seal(crypto::bytesOf(*encoded), prepared.workspaceId, prepared.deviceKey,
                                        backupKeyId, recoveryKey, prepared.recoveryWrap, prepared.now);
    if (!sealed) return fail("the backup could not be sealed: " + sealed.error().message);
    auto written = writeBackupFile(prepared.folder, prepared.fileName, *sealed, prepared.replaceExisting);
    if (!written) {
        // Code 0 means the failure did not come from the system, as when no free name was left.
        // The place fields are then left unset and the message alone tells the reason.
        if (written.error().code != 0) {
            outcome.placeFailure = std::strerror(written.error().code);
            outcome.placeError = written.error().code;
        }
        return fail(written.error().message);
    }
    outcome.file = std::move(*written);
    return outcome;
}

Result<CloudSyncService::BackupRead, CloudSyncService::BackupReadFailure> CloudSyncService::readBackupBytes(
    std::string_view bytes, const std::optional<crypto::SymmetricKey>& deviceKey,
    std::optional<std::string_view> recoveryKey, Date now,
    const std::optional<EncryptedBackup::Wrap>& ownRecoveryWrap) {
    using Error = BackupReadError;
    // Either test is enough: a container too broken to parse but still recognisable must take the
    // container branch, or it would be judged as a plain file and reported wrongly.
    const bool container = EncryptedBackup::parse(bytes).ok() || EncryptedBackup::looksLikeContainer(bytes);
    // Declared outside the branch because `plaintext` is only a view. For a plain file it looks
    // into `bytes`, for a container into `opened`, which has to live until the checks at the end
    // are done.
    crypto::Bytes opened;
    std::string_view plaintext = bytes;
    if (container) {
        auto contents = EncryptedBackup::open(bytes, deviceKey, recoveryKey);
        if (!contents) {
            // A broken recovery wrap: told as such when the key here still opens the rest.
            if (const auto mended = withoutDamagedRecoveryWraps(bytes);
                mended && deviceKey && EncryptedBackup::open(*mended, deviceKey, std::nullopt))
                return makeFailure(BackupReadFailure{Error::recoveryPartDamaged, {}});
            // Reached once leaving out damaged recovery wraps has not helped. A wrong key alone
            // does not tell a foreign file from an altered one, so that case looks for proof that
            // a key here or the typed key does belong to the file.
            switch (contents.error()) {
                case EncryptedBackup::Failure::unsupportedVersion:
                    return makeFailure(BackupReadFailure{Error::unsupportedVersion, {}});
                case EncryptedBackup::Failure::wrongKey:
                    // Sealed with the key here, yet it fails: its header or device wrap was changed.
                    if (deviceKey && (EncryptedBackup::sealedWith(bytes, *deviceKey) ||
                                      carriesOwnRecoveryWrap(bytes, ownRecoveryWrap)))
                        return makeFailure(BackupReadFailure{Error::corrupt, {}});
                    // The recovery key typed is the right one, yet it fails: the file was changed.
                    if (recoveryKey && recoveryKeyOpensAWrap(bytes, *recoveryKey))
                        return makeFailure(BackupReadFailure{Error::corrupt, {}});
                    // No key could be tied to the file, so it may well come from another computer,
                    // and asking for its recovery key is the answer that fits.
                    return makeFailure(BackupReadFailure{Error::needsRecoveryKey, {}});
                case EncryptedBackup::Failure::corrupt: return makeFailure(BackupReadFailure{Error::corrupt, {}});
                default:
                    // It says it is a backup of ours but a part of it no longer decodes.
                    if (EncryptedBackup::looksLikeContainer(bytes))
                        return makeFailure(BackupReadFailure{Error::corrupt, {}});
                    return makeFailure(BackupReadFailure{Error::notABackup, {}});
            }
        }
        // Opened with the key here, while no other computer could open it.
        if (deviceKey && hasDamagedRecoveryWrap(contents->wraps, ownRecoveryWrap))
            return makeFailure(BackupReadFailure{Error::recoveryPartDamaged, {}});
        opened = std::move(contents->plaintext);
        plaintext = std::string_view(reinterpret_cast<const char*>(opened.data()), opened.size());
    }
    auto payload = AccountingSyncPayload::decode(plaintext, SyncPayloadForm::backupFile, now);
    if (payload) {
        BackupRead read{std::move(*payload), container, std::nullopt};
        // A notice does not stop the read: the books are usable, and the caller can tell the user
        // that some fields would be lost.
        if (holdsUnknownFields(plaintext)) read.notice = std::string(kNewerFieldsNotice);
        return read;
    }
    // Authenticated, so not damaged after sealing; only a newer app version is a newer version.
    if (container) {
        // Decoding failed, so the version is fetched with the light key reader, which needs valid
        // JSON but not the payload's shape. A later version is reported as such; a missing, equal,
        // older or unreadable one becomes undecodable.
        TopLevelKeys top;
        const bool newer =
            nlohmann::json::sax_parse(plaintext, &top) && top.appVersion && laterAppVersion(*top.appVersion);
        return makeFailure(BackupReadFailure{newer ? Error::unsupportedVersion : Error::undecodable, {}});
    }
    // A plain file that is valid JSON but not a payload is simply something else.
    const json::Json document = json::parseText(bytes);
    if (document.is_object() || document.is_array()) return makeFailure(BackupReadFailure{Error::notABackup, {}});
    // Text that is not JSON but names the sealing algorithm within its first 64 bytes is taken for
    // a container that was cut or broken, so the user hears of damage and not of a foreign file.
    if (bytes.substr(0, 64).find(EncryptedBackup::algorithm) != std::string_view::npos)
        return makeFailure(BackupReadFailure{Error::corrupt, {}});
    return makeFailure(BackupReadFailure{Error::notABackup, {}});
}

// Takes from the service what a read needs, without touching the file or deriving a key;
// readPrepared does both. With no file services set up, the time is a default Date.
CloudSyncService::PreparedRead CloudSyncService::prepareRead(const std::filesystem::path& file,
                                                             std::optional<std::string> recoveryKey) const {
    PreparedRead prepared;
    prepared.file = file;
    prepared.keys = keyStore();
    prepared.recoveryKey = std::move(recoveryKey);
    prepared.now = files_ ? files_->clock.now() : Date{};
    return prepared;
}

Result<CloudSyncService::BackupRead, CloudSyncService::BackupReadFailure> CloudSyncService::readPrepared(
    const PreparedRead& given) {
    // Works on a copy, so the keys found here are not written into the caller's request.
    PreparedRead prepared = given;
    if (prepared.keys) {
        // Unlike in the export, a missing device key is no failure: the recovery key may still
        // open the file, and a plain file needs no key.
        if (auto key = prepared.keys->derivedKey(LocalKeyStore::Purpose::backup, backupKeyId))
            prepared.deviceKey = *key;
        prepared.ownRecoveryWrap = RecoveryProtection(prepared.keys).currentWrap();
    }
    std::error_code sizeError;
    // A failed size query is not reported here. readFile below meets the file itself and gives its
    // own message.
    const std::uintmax_t size = std::filesystem::file_size(prepared.file, sizeError);
    if (!sizeError && size > largestBackupFile)
        return makeFailure(
            BackupReadFailure{BackupReadError::unreadable, "the file is too large to be a Vorstel backup"});
    auto bytes = readFile(prepared.file);
    if (!bytes) return makeFailure(BackupReadFailure{BackupReadError::unreadable, bytes.error().message});
    // A file that grew between the size check and the read is held to the same ceiling.
    if (bytes->size() > largestBackupFile)
        return makeFailure(
            BackupReadFailure{BackupReadError::unreadable, "the file is too large to be a Vorstel backup"});
    std::optional<std::string_view> recovery;
    if (prepared.recoveryKey) recovery = *prepared.recoveryKey;
    return readBackupBytes(*bytes, prepared.deviceKey, recovery, prepared.now, prepared.ownRecoveryWrap);
}

Result<CloudSyncService::BackupRead, CloudSyncService::BackupReadFailure> CloudSyncService::readLocalBackup(
    const std::filesystem::path& file, std::optional<std::string> recoveryKey) const {
    return readPrepared(prepareRead(file, std::move(recoveryKey)));
}

void CloudSyncService::applyPayload(std::shared_ptr<const AccountingSyncPayload> given, AccountingStore& store,
                                    bool merge, AccountingStore::ReplaceDone done) {
    const AccountingSyncPayload& payload = *given;
    // Receipt files go in under their last path component only. New names first, so the store's
    // receipt clean-up finds them; a file that differs from one here waits for an accepted
    // replacing import.
    std::vector<std::string> added;
    // Points into the payload's receipt bytes without copying them. That holds because the
    // callback below also captures `given`, which keeps the payload alive.
    std::vector<std::pair<std::string, const std::vector<std::uint8_t>*>> replacing;
    ReceiptStorageService* receipts = files_ ? files_->receipts : nullptr;
    if (receipts && payload.receiptFiles) {
        for (const auto& [reference, bytes] : *payload.receiptFiles) {
            if (hasNul(reference)) continue;
            const std::string name = receiptFileName(reference);
            if (name.empty()) continue;
            const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            // A receipt already here with the same bytes needs nothing; one with other bytes is
            // only noted, so a refused import leaves it as it was.
            if (auto here = receipts->loadReceiptData(name)) {
                if (*here != data) replacing.emplace_back(name, &bytes);
                continue;
            }
            // Lists just the files this call created. They are what is deleted if the store
            // refuses, so receipts that were here before are not touched.
            if (receipts->restoreReceipt(name, data)) added.push_back(name);
        }
    }

    // The store may answer after the service is gone. The callback holds the service weakly and,
    // if it cannot lock it, returns without calling `done`.
    std::weak_ptr<CloudSyncService*> weak = self_;
    store.applyBackup(payload, true, merge,
                      [weak, given, merge, added = std::move(added), replacing = std::move(replacing),
                       done = std::move(done)](StoreResult applied) {
                          auto self = weak.lock();
                          if (!self) return;
                          CloudSyncService& service = **self;
                          ReceiptStorageService* receipts = service.files_ ? service.files_->receipts : nullptr;
                          // Undoes the early writes: the new receipts are removed, and those
                          // waiting in `replacing` were never written.
                          if (!applied) {
                              if (receipts)
                                  for (const auto& name : added) receipts->deleteReceipt(name);
                              return done(applied);
                          }
                          // A merge ends here, so it keeps the local version of differing receipts
                          // and leaves settings and the account's business as they are.
                          if (merge) return done(applied);

                          if (receipts)
                              for (const auto& [name, bytes] : replacing)
                                  receipts->restoreReceipt(
                                      name,
                                      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
                          const BackupFileServices* files = service.files_ ? &*service.files_ : nullptr;
                          // The carried settings wait for the memories' pending writes, which must not land on them.
                          auto restoreSettings = [weak, given, done] {
                              auto self = weak.lock();
                              if (!self) return;
                              (*self)->restoreCarriedSettings(*given);
                              done({});
                          };
                          // With no carried preferences, or no hook to wait on, the settings step
                          // runs at once. Otherwise it is handed to the hook, may run later, and
                          // therefore locks the service again. `done` is called after the settings
                          // are restored, so success means they are in place too.
                          if (given->preferences && files && files->beforeSettingsRestore)
                              return files->beforeSettingsRestore(std::move(restoreSettings));
                          restoreSettings();
                      });
}

// Called after the store has accepted a replacing import. The business values are written after
// the carried preferences, so for name, country and type the payload's business record has the
// last word.
void CloudSyncService::restoreCarriedSettings(const AccountingSyncPayload& payload) {
    const BackupFileServices* files = files_ ? &*files_ : nullptr;
    if (payload.preferences)
        BackupPreferences::restore(*payload.preferences, settings_,
                                   files ? files->reloads : BackupPreferences::Reloads{});
    if (payload.business) {
        if (files && files->accounts) files->accounts->adoptBusiness(*payload.business);
        settings_.setText(AccountingStore::kBusinessNameKey, payload.business->name);
        settings_.setText(AccountingStore::kSelectedCountryKey, payload.business->country);
        settings_.setText(AccountingStore::kBusinessTypeKey, payload.business->businessType);
    }
}

void CloudSyncService::importLocalBackup(const std::filesystem::path& file, AccountingStore& store, bool acceptUnsealed,
                                         ImportDone done) {
    // No recovery key is passed, so a backup that needs one ends with that message in the result.
    // A caller that has a key can read the file first and hand the outcome to importRead.
    importRead(std::make_shared<const ReadOutcome>(readLocalBackup(file, std::nullopt)), store, acceptUnsealed,
               std::move(done));
}

// A sealed backup may replace the books without further question; a plain one needs the caller's
// consent. A failed read never may, and the test for it comes first since there is no value to
// look into.
bool CloudSyncService::wouldReplace(const Result<BackupRead, BackupReadFailure>& read, bool acceptUnsealed) {
    return read && (read->sealed || acceptUnsealed);
}

void CloudSyncService::importRead(std::shared_ptr<const ReadOutcome> read, AccountingStore& store, bool acceptUnsealed,
                                  ImportDone done) {
    LocalImportResult result;
    // Both early ways out answer through `done`, as a later refusal by the store does, so the
    // caller has one place to look.
    if (!*read) {
        result.errorMessage = read->error().description();
        return done(result);
    }
    if (!wouldReplace(*read, acceptUnsealed)) {
        // Lets the caller tell a question from an error: after the user agrees, the same read can
        // be passed again with acceptUnsealed set, without opening the file twice.
        result.needsUnsealedConsent = true;
        result.errorMessage = std::string(unsealedQuestion);
        return done(result);
    }
    // Shares ownership with the whole read outcome while pointing at the payload inside it, so
    // large books are not copied and stay alive as long as any holder needs them.
    std::shared_ptr<const AccountingSyncPayload> payload(read, &read->value().payload);
    applyPayload(payload, store, false, [payload, done = std::move(done)](StoreResult applied) {
        LocalImportResult result;
        if (!applied) {
            // A refusal because the safety copy failed gets its own sentence; the others use the
            // store's general description.
            result.errorMessage = applied.error() == StoreRefusal::safetyCopyFailed
                                      ? std::string(safetyCopyFailedSentence)
                                      : std::string(description(applied.error()));
            return done(result);
        }
        result.success = true;
        // The counts come from the backup's own lists, not from the store after the import.
        result.transactionCount = static_cast<std::int64_t>(payload->transactions.size());
        result.invoiceCount = static_cast<std::int64_t>(payload->invoices.size());
        if (payload->business) result.businessName = payload->business->name;
        done(result);
    });
}

}  // namespace vorstel
