/*
 * Writes, reads, checks and sets aside the JSON files that carry requests. The reading side is
 * driven by pending: it stats each entry, reuses the remembered result of an unchanged file, and
 * otherwise passes the bytes from readSmallFile to read, whose outcome decides whether the request
 * is listed, left in place or moved by setAside. The refused overloads also clean the request they
 * check, so a listed request is already trimmed and rounded. The files that were set aside are
 * handled apart, by setAsideFiles and removeSetAside.
 */
#include "agent/AgentRequestFiles.h"

#include "kit/JsonCoding.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <set>
#include <system_error>

namespace vorstel {

namespace {

constexpr std::string_view kAgentRequestFilesArea = "AgentRequests";
// The limit itself is still accepted.
constexpr double kLargestAmount = 10'000'000;
// This limit and the next count Unicode code points, not bytes.
constexpr std::size_t kShortText = 100;
constexpr std::size_t kLongText = 500;
constexpr std::string_view kReasonSuffix = ".reason.txt";
// In bytes, while the next limit is in characters. At four bytes each, 300 characters take 1200
// bytes, so the longest line shown fits well inside.
constexpr std::size_t kLargestReasonFile = 4096;
constexpr std::size_t kLongestReason = 300;
// Shared by save and read, so both sides use one date form. A change here affects the files
// already waiting.
const json::CodingOptions kFileDates{.dates = json::DateStrategy::iso8601, .now = std::nullopt};

// The moment with the fraction of a second dropped, as the file keeps it.
Date wholeSeconds(Date date) { return Date::fromReferenceSeconds(std::floor(date.secondsSinceReference)); }
// An absent date stays absent. The floor goes towards the past on both sides of the reference
// moment: 12.9 seconds becomes 12, and -0.5 becomes -1.
std::optional<Date> wholeSeconds(std::optional<Date> date) {
    if (!date) return std::nullopt;
    return wholeSeconds(*date);
}

// "yyyy-MM-ddTHH:mm:ss" then "Z" or "+hh:mm" / "-hh:mm": the only date form a request file may
// hold (the date reader itself also takes a fraction of a second). The reader checks the values.
bool isWholeSecondDate(std::string_view text) {
    // Each 'd' stands for one digit and every other character must match exactly, so a lower-case
    // 't' or a space between date and time fails. The shape covers 19 characters; what follows
    // must be the zone, which is why "09:30:00.5Z" fails: its rest is ".5Z".
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    const std::string_view zone = text.substr(shape.size());
    if (zone == "Z") return true;
    return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') &&
           std::isdigit(static_cast<unsigned char>(zone[1])) && std::isdigit(static_cast<unsigned char>(zone[2])) &&
           zone[3] == ':' && std::isdigit(static_cast<unsigned char>(zone[4])) &&
           std::isdigit(static_cast<unsigned char>(zone[5]));
}

// The pointer only selects the overload and is never dereferenced; read passes a null one. A date
// field added to a request must be named here too, or its whole-second form goes unchecked.
std::array<std::string_view, 2> dateKeys(const AgentBillRequest*) { return {"dueDate", "requestedAt"}; }
std::array<std::string_view, 2> dateKeys(const AgentPaymentRequest*) { return {"date", "requestedAt"}; }

// Trims the text and says why it cannot stand in the books, if it cannot.
std::optional<std::string> refusedText(std::string& value, std::string_view field, std::size_t limit) {
    // Trimmed in the caller's request before anything is measured, so outer spaces do not count
    // towards the limit.
    value = text::trimmedSpaces(value);
    if (!text::isValidUtf8(value)) return std::string(field) + " is not valid text";
    std::size_t characters = 0;
    const auto length = static_cast<std::int32_t>(value.size());
    // U8_NEXT moves `at` past one whole code point, so "é" counts as one character although it
    // takes two bytes. Ill-formed bytes would give a negative c, but the check above has already
    // turned them away.
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(value.data(), at, length, c);
        // Covers the C0 and C1 control ranges, DEL, and the Unicode line and paragraph separators,
        // which break lines without being control characters.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029)
            return std::string(field) + " holds a control character or a line break";
        ++characters;
    }
    if (characters > limit) return std::string(field) + " is longer than " + std::to_string(limit) + " characters";
    return std::nullopt;
}
// An absent text is acceptable and stays absent; a present one gets the same trimming and checks.
std::optional<std::string> refusedText(std::optional<std::string>& value, std::string_view field, std::size_t limit) {
    if (!value) return std::nullopt;
    return refusedText(*value, field, limit);
}

std::optional<std::string> refusedAmount(double& amount) {
    // Tested before rounding, so 10,000,000.004 is refused rather than rounded down into range,
    // and -0.001 is refused rather than becoming zero. Zero itself passes. NaN needs the isfinite
    // test, because both comparisons are false for it.
    if (!std::isfinite(amount) || amount < 0 || amount > kLargestAmount)
        return std::string("the amount is not a number from 0 to 10,000,000");
    amount = roundMoney(amount);
    return std::nullopt;
}

// Stops at the first field that fails, so a refused request may be only partly trimmed and its
// amount not rounded. Only a request that returns no reason is fully cleaned.
std::optional<std::string> refused(AgentBillRequest& request) {
    if (auto why = refusedText(request.supplier, "the supplier", kShortText)) return why;
    if (auto why = refusedText(request.detail, "the detail", kLongText)) return why;
    if (auto why = refusedText(request.number, "the number", kShortText)) return why;
    return refusedAmount(request.amount);
}
std::optional<std::string> refused(AgentPaymentRequest& request) {
    if (auto why = refusedText(request.billNumber, "the bill number", kShortText)) return why;
    if (auto why = refusedText(request.supplier, "the supplier", kShortText)) return why;
    if (auto why = refusedText(request.reference, "the reference", kShortText)) return why;
    return refusedAmount(request.amount);
}

// A file name as it may go into the log: control characters shown as "?", at most 80 bytes.
std::string printable(std::string_view name) {
    std::string out;
    // The cast keeps bytes of 0x80 and above from comparing as negative where char is signed,
    // which would turn every non-ASCII letter into "?".
    for (char c : name.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return out;
}

// The bytes of a regular file of at most `largest` bytes, never through a link; nothing for
// anything else.
std::optional<std::string> readSmallFile(const std::filesystem::path& path, std::size_t largest) {
    // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer, and O_NOFOLLOW
    // makes it fail when the last part of the path is a link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> out;
    // fstat asks about the file that was opened, so swapping the name after the caller's own stat
    // does not get around these checks.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= largest) {
        // The spare byte reveals growth at the limit: a file of exactly 65,536 bytes gets a buffer
        // of 65,537, and filling it shows that the file is now too large.
        std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t have = 0;
        while (have < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
            // A read interrupted by a signal is repeated and does not end the loop.
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            have += static_cast<std::size_t>(got);
        }
        // A file that grew past the limit while it was read is not taken either.
        if (have <= largest) {
            bytes.resize(have);
            out = std::move(bytes);
        }
    }
    ::close(fd);
    return out;
}

// A skipped file is logged the first time any folder object meets it as it now is: the window's
// poll and its settings panel list the same folder every two seconds. The memory of what was
// logged is dropped whole if it grows large, which at worst logs a file again.
void logSkippedOnce(const std::filesystem::path& directory, const std::string& name, const struct stat& info,
                    std::string_view reason) {
    // Static, so the two folder kinds and all their objects share one memory. That is also why it
    // needs a lock, although a folder object itself is used by one thread at a time.
    static std::mutex mutex;
    static std::set<std::string> logged;
    // Size, inode and modification time are part of the key, so a rewritten file is logged afresh.
    // The reason is not: an unchanged file is logged once whatever the reason.
    const std::string key = directory.string() + '/' + name + ':' + std::to_string(info.st_dev) + ':' +
                            std::to_string(info.st_ino) + ':' + std::to_string(info.st_size) + ':' +
                            std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
    {
        // Held only for the set; the log call below runs after the lock is released.
        std::lock_guard lock(mutex);
        if (logged.size() >= 10'000) logged.clear();
        if (!logged.insert(key).second) return;
    }
    log::warning(kAgentRequestFilesArea, "{} is skipped: {}", printable(name), reason);
}

// The first line of a set-aside file's reason, as it may be shown: control characters as spaces,
// at most kLongestReason characters; empty when the reason file is missing or not text.
std::string reasonBeside(const std::filesystem::path& file) {
    const auto bytes = readSmallFile(file.string() + std::string(kReasonSuffix), kLargestReasonFile);
    if (!bytes) return {};
    // Without a line break, find gives npos and substr keeps the whole text.
    std::string line = bytes->substr(0, bytes->find('\n'));
    if (!text::isValidUtf8(line)) return {};
    std::string out;
    std::size_t characters = 0;
    const auto length = static_cast<std::int32_t>(line.size());
    // Whole code points are copied by their byte range, so the cut at the limit never splits a
    // character.
    for (std::int32_t at = 0; at < length && characters < kLongestReason; ++characters) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(line.data(), at, length, c);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) out += ' ';
        else out.append(line, static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
    }
    return text::trimmedSpaces(out);
}

}  // namespace

AgentBillRequest::AgentBillRequest(std::string supplier_, std::string detail_, double amount_,
                                   std::optional<Date> dueDate_, std::optional<std::string> number_, Date now)
    : id(Uuid::random()),
      supplier(std::move(supplier_)),
      detail(std::move(detail_)),
      amount(amount_),
      dueDate(wholeSeconds(dueDate_)),
      number(std::move(number_)),
      requestedAt(wholeSeconds(now)) {}

AgentPaymentRequest::AgentPaymentRequest(std::string billNumber_, std::optional<std::string> supplier_, double amount_,
                                         std::optional<Date> date_, std::optional<std::string> reference_, Date now)
    : id(Uuid::random()),
      billNumber(std::move(billNumber_)),
      supplier(std::move(supplier_)),
      amount(amount_),
      date(wholeSeconds(date_)),
      reference(std::move(reference_)),
      requestedAt(wholeSeconds(now)) {}

template <class Request>
std::filesystem::path AgentRequestFolder<Request>::file(const Request& request) const {
    // save and remove both take the path from here, and read demands the same name, so the three
    // must change together.
    return directory_ / (request.id.text() + ".json");
}

template <class Request>
Result<void, FileError> AgentRequestFolder<Request>::save(const Request& request) const {
    // The folder comes first because the write needs it to exist. Its error is passed on
    // unchanged, while an encoding failure is wrapped as a FileError with code 0.
    if (auto made = ensureDirectory(directory_, 0700); !made) return made;
    auto encoded = json::encode(request, kFileDates);
    if (!encoded) return makeFailure(FileError{FileError::Kind::other, 0, encoded.error().description()});
    return writeFileAtomically(file(request), encoded.value().dump(), 0600);
}

template <class Request>
void AgentRequestFolder<Request>::remove(const Request& request) const {
    // Goes by the name made from the id, so a request already withdrawn or booked is simply not
    // found.
    std::error_code ignored;
    std::filesystem::remove(file(request), ignored);
}

template <class Request>
RequestReading<Request> AgentRequestFolder<Request>::read(std::string_view bytes, std::string_view name) {
    RequestReading<Request> out;
    // The outcome starts as unreadable, so each return before the decoding succeeds leaves the
    // file where it is.
    const json::Json parsed = json::parseText(bytes);
    if (parsed.is_discarded() || !parsed.is_object()) {
        out.reason = "not a JSON object";
        return out;
    }
    for (std::string_view key : dateKeys(static_cast<const Request*>(nullptr))) {
        const auto found = parsed.find(key);
        // An absent or null date is passed over here; decoding decides whether the key may be
        // missing.
        if (found == parsed.end() || found->is_null()) continue;
        if (!found->is_string() || !isWholeSecondDate(found->template get_ref<const std::string&>())) {
            out.reason = std::string(key) + " is not a date in whole seconds";
            return out;
        }
    }
    auto decoded = json::decode<Request>(parsed, kFileDates);
    if (!decoded) {
        out.reason = decoded.error().description();
        return out;
    }
    out.request = std::move(decoded.value());
    // Set before the remaining checks, so that each early return below already reports a refusal.
    // From here on the request is filled in, even when it is refused.
    out.outcome = RequestReading<Request>::Outcome::refused;
    // Compared byte for byte, so the right id in lower case is refused as well.
    if (name != out.request.id.text() + ".json") {
        out.reason = "the file is not named after its request's id";
        return out;
    }
    // This call also trims and rounds out.request in place; without it the listed request would
    // hold the raw values.
    if (auto why = refused(out.request)) {
        out.reason = std::move(*why);
        return out;
    }
    out.outcome = RequestReading<Request>::Outcome::read;
    return out;
}

template <class Request>
std::vector<PendingRequest<Request>> AgentRequestFolder<Request>::pending() const {
    std::vector<PendingRequest<Request>> found;
    // Built afresh from the files met in this listing and swapped in at the end, so the names of
    // files that have gone do not pile up.
    std::map<std::string, Seen> seen;
    std::error_code error;
    std::filesystem::directory_iterator entries(directory_, error);
    if (error) {
        seen_.clear();
        return found;
    }
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        const std::filesystem::path path = entries->path();
        const std::string name = path.filename().string();
        // The iterator does not descend, and the set-aside sub-folders fail the ".json" test, so
        // their contents are never listed.
        if (name.empty() || name.front() == '.' || name.size() <= 5 || !name.ends_with(".json")) continue;
        struct stat info {};
        if (::fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        if (!S_ISREG(info.st_mode)) {
            logSkippedOnce(directory_, name, info, "it is a link or not a regular file");
            continue;
        }
        if (static_cast<std::uint64_t>(info.st_size) > kLargestFile) {
            logSkippedOnce(directory_, name, info, "it is larger than 64 KiB");
            continue;
        }
        // Taken before the file is read. If the file is rewritten in between, the stored key no
        // longer matches at the next listing and the file is read again.
        const FileKey key{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                          static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                          static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
        RequestReading<Request> reading;
        if (const auto known = seen_.find(name); known != seen_.end() && known->second.key == key) {
            reading = known->second.reading;
        } else {
            const auto bytes = readSmallFile(path, kLargestFile);
            // Not remembered in `seen`, so the file is tried again at each listing and gets in
            // once it can be read.
            if (!bytes) {
                logSkippedOnce(directory_, name, info, "it cannot be read");
                continue;
            }
            reading = read(*bytes, name);
        }
        switch (reading.outcome) {
            case RequestReading<Request>::Outcome::unreadable:  // left for whoever wrote it
                logSkippedOnce(directory_, name, info, reading.reason);
                seen.emplace(name, Seen{key, std::move(reading)});
                break;
            // Not remembered either, since setAside takes the file out of this folder.
            case RequestReading<Request>::Outcome::refused: setAside(path, kQuarantine, reading.reason); break;
            case RequestReading<Request>::Outcome::read:
                // The request is copied here before the next line moves the reading away, so these
                // two lines must keep their order.
                found.push_back({reading.request, path});
                seen.emplace(name, Seen{key, std::move(reading)});
                break;
        }
    }
    seen_ = std::move(seen);
    // Times are whole seconds, so ties are likely; the file name settles them and keeps the order
    // the same from one listing to the next. The booking relies on this order when it cuts the
    // list.
    std::sort(found.begin(), found.end(), [](const PendingRequest<Request>& a, const PendingRequest<Request>& b) {
        if (a.request.requestedAt != b.request.requestedAt) return a.request.requestedAt < b.request.requestedAt;
        return a.file.filename() < b.file.filename();
    });
    return found;
}

template <class Request>
void AgentRequestFolder<Request>::setAside(const std::filesystem::path& file, std::string_view subfolder,
                                           std::string_view reason) const {
    const std::string name = file.filename().string();
    const std::filesystem::path folder = directory_ / std::string(subfolder);
    std::error_code error;
    // The reason is written only after the move succeeds. If writing it fails, the file still
    // counts as set aside, and reasonBeside later gives an empty reason.
    if (ensureDirectory(folder, 0700)) {
        std::filesystem::rename(file, folder / name, error);
        if (!error) {
            if (auto noted =
                    writeFileAtomically(folder / (name + std::string(kReasonSuffix)), std::string(reason) + "\n");
                !noted)
                log::warning(kAgentRequestFilesArea, "The reason for {} was not written: {}", printable(name),
                             noted.error().message);
            log::warning(kAgentRequestFilesArea, "{} moved into {}: {}", printable(name), subfolder, reason);
            return;
        }
    }
    // Reached when the sub-folder cannot be made or the rename fails. Left in place, a refused
    // payment would be tried again on each pass.
    std::filesystem::remove(file, error);
    log::warning(kAgentRequestFilesArea, "{} could not be moved into {}, so it was deleted: {}", printable(name),
                 subfolder, reason);
}

template <class Request>
std::vector<SetAsideRequest> AgentRequestFolder<Request>::setAsideFiles() const {
    // The times serve only the sort below and are dropped from the result.
    struct Found {
        SetAsideRequest entry;
        std::int64_t seconds;
        std::int64_t nanoseconds;
    };
    std::vector<Found> found;
    for (const std::string_view subfolder : {kQuarantine, kFailed}) {
        std::error_code error;
        std::filesystem::directory_iterator entries(directory_ / std::string(subfolder), error);
        // One missing sub-folder must not hide the files of the other.
        if (error) continue;
        for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
            if (error) break;
            const std::filesystem::path path = entries->path();
            const std::string name = path.filename().string();
            if (name.empty() || name.front() == '.' || name.ends_with(kReasonSuffix)) continue;
            struct stat info {};
            if (::fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
            found.push_back({{path, std::string(subfolder), reasonBeside(path)},
                             static_cast<std::int64_t>(info.st_mtim.tv_sec),
                             static_cast<std::int64_t>(info.st_mtim.tv_nsec)});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.seconds != b.seconds) return a.seconds < b.seconds;
        if (a.nanoseconds != b.nanoseconds) return a.nanoseconds < b.nanoseconds;
        return a.entry.file < b.entry.file;
    });
    std::vector<SetAsideRequest> out;
    out.reserve(found.size());
    for (Found& one : found) out.push_back(std::move(one.entry));
    return out;
}

template <class Request>
bool AgentRequestFolder<Request>::removeSetAside(const std::filesystem::path& file) const {
    const std::string name = file.filename().string();
    // Also turns away "..", which is the file name of a path ending in "Quarantine/..".
    if (name.empty() || name.front() == '.' || name.ends_with(kReasonSuffix)) return false;
    const std::filesystem::path folder = file.parent_path();
    // The paths are compared as written, without resolving anything: "Quarantine/../x.json" has
    // the parent "Quarantine/.." and is refused, and so is a relative spelling of the right folder
    // when directory_ is absolute.
    if (folder != directory_ / std::string(kQuarantine) && folder != directory_ / std::string(kFailed)) return false;
    std::error_code error;
    // The request goes first, so a failure leaves its reason beside it. A file that is already
    // gone is no error: its reason file is still removed and the result is true.
    std::filesystem::remove(file, error);
    if (error) {
        log::warning(kAgentRequestFilesArea, "{} could not be removed: {}", printable(name), error.message());
        return false;
    }
    std::filesystem::remove(folder / (name + std::string(kReasonSuffix)), error);
    return true;
}

// The member templates are defined in this file and the header declares both instantiations
// extern, so a new kind of request needs a line here and one there, or it will not link.
template class AgentRequestFolder<AgentBillRequest>;
template class AgentRequestFolder<AgentPaymentRequest>;

}  // namespace vorstel
