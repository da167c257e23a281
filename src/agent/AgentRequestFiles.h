#pragma once
// AgentRequestFiles: the bill and payment requests an outside agent program leaves for the books,
// one small JSON file per request, and the folders they wait in.
//
// A request file is one compact JSON object whose keys are the record's field names, named after
// the request's id in upper case with ".json" ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F.json").
// Bill requests wait in "AgentRequests" and payment requests in "AgentPaymentRequests", both in
// the application-support folder (AppPaths::applicationSupport). Dates are internet date-times in
// whole seconds, written in UTC with "Z" and read with "Z" or an offset; a fraction of a second
// makes the file unreadable, as do a missing required key, a value of the wrong type (an amount
// written as text) and anything that is not JSON. An optional key may be absent or null.
//
// Listing (`pending`) reads only regular files named "*.json" in lower case, not hidden, not
// through a link, of at most 64 KiB; unreadable files are skipped and left where they are. A
// readable request is refused, moved into the folder's "Quarantine" sub-folder with its reason
// beside it ("<name>.reason.txt", the reason and a line break) and logged, when its file is not named after its id, when its amount is not a finite
// number from 0 to 10,000,000, or when a text holds a control character or a line break or runs
// past its limit (supplier, number, reference: 100 characters; detail: 500). Listed requests have
// their texts trimmed of spaces and tabs and their amount rounded to cents, and come oldest first.
// A "*.json" file that is skipped (a link, not a regular file, larger than 64 KiB, not a request)
// is logged once, by whichever folder object meets it first, until it changes.
//
// Set-aside files stay in "Quarantine" and "Failed" until the person removes them
// (`setAsideFiles`, `removeSetAside`); nothing else reads them again.
//
// A listing remembers how each file read, by name, device, inode, size and modification time, so
// a pass over a thousand waiting files reads only the new ones.
//
// Thread-safety: one folder object is used by one thread at a time (it keeps what the last listing
// read); two objects over one folder are not coordinated. The booking (AgentRequestBooking.h) runs
// on the main thread.

#include "kit/Date.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "platform/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// A supplier bill an outside agent asks the books to enter.
struct AgentBillRequest {
    static constexpr std::string_view codingName = "AgentBillRequest";
    static constexpr std::string_view folder = "AgentRequests";

    Uuid id;
    std::string supplier;
    std::string detail;  // the line's description; may be empty (the supplier describes it then)
    double amount = 0;   // tax included
    std::optional<Date> dueDate;
    std::optional<std::string> number;
    Date requestedAt;

    AgentBillRequest() = default;
    // A new request with a fresh id, made at `now`. Dates keep whole seconds only, as the file does.
    AgentBillRequest(std::string supplier, std::string detail, double amount, std::optional<Date> dueDate,
                     std::optional<std::string> number, Date now);

    bool operator==(const AgentBillRequest&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("supplier", supplier);
        f.required("detail", detail);
        f.required("amount", amount);
        f.optional("dueDate", dueDate);
        f.optional("number", number);
        f.required("requestedAt", requestedAt);
    }
};

// A payment an outside agent asks the books to record against a posted bill.
struct AgentPaymentRequest {
    static constexpr std::string_view codingName = "AgentPaymentRequest";
    static constexpr std::string_view folder = "AgentPaymentRequests";

    Uuid id;
    std::string billNumber;
    std::optional<std::string> supplier;
    double amount = 0;
    std::optional<Date> date;
    std::optional<std::string> reference;
    Date requestedAt;

    AgentPaymentRequest() = default;
    AgentPaymentRequest(std::string billNumber, std::optional<std::string> supplier, double amount,
                        std::optional<Date> date, std::optional<std::string> reference, Date now);

    bool operator==(const AgentPaymentRequest&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("billNumber", billNumber);
        f.optional("supplier", supplier);
        f.required("amount", amount);
        f.optional("date", date);
        f.optional("reference", reference);
        f.required("requestedAt", requestedAt);
    }
};

// A listed request and the file it was read from.
template <class Request>
struct PendingRequest {
    Request request;
    std::filesystem::path file;
    bool operator==(const PendingRequest&) const = default;
};

// A request file set aside, and why.
struct SetAsideRequest {
    std::filesystem::path file;
    std::string subfolder;  // "Quarantine" or "Failed"
    std::string reason;     // the first line of its reason file, at most 300 characters; may be empty
    bool operator==(const SetAsideRequest&) const = default;
};

// How a request file's bytes read: the request with its texts trimmed and amount rounded to
// cents, or why not. `unreadable` files stay where they are; `refused` ones are set aside.
template <class Request>
struct RequestReading {
    enum class Outcome { read, unreadable, refused } outcome = Outcome::unreadable;
    Request request;
    std::string reason;  // for unreadable and refused
};

// The folder of one kind of request, inside an application-support folder.
template <class Request>
class AgentRequestFolder {
public:
    // The most requests of one kind booked in one pass; the rest wait for the next.
    static constexpr std::size_t maxPending = 20;
    static constexpr std::size_t kLargestFile = 64 * 1024;
    static constexpr std::string_view kQuarantine = "Quarantine";
    static constexpr std::string_view kFailed = "Failed";

    explicit AgentRequestFolder(const std::filesystem::path& applicationSupport)
        : directory_(applicationSupport / std::string(Request::folder)) {}

    const std::filesystem::path& directory() const { return directory_; }
    // Where the request's file goes: the directory, then the id's upper-case text and ".json".
    std::filesystem::path file(const Request& request) const;

    // Writes the request's file atomically (0600), making the folder first (0700).
    Result<void, FileError> save(const Request& request) const;
    // Deletes the request's file; a missing file or a failure is ignored.
    void remove(const Request& request) const;
    // The readable, acceptable requests waiting, oldest first (equal times by file name); refused
    // ones are moved into "Quarantine" on the way. A missing folder lists nothing.
    std::vector<PendingRequest<Request>> pending() const;

    // Moves the file into the sub-folder ("Quarantine" or "Failed"), with "<name>.reason.txt"
    // holding `reason` beside it, and logs one line. When the move fails the file is deleted, so
    // it is never offered again.
    void setAside(const std::filesystem::path& file, std::string_view subfolder, std::string_view reason) const;

    // The files set aside in "Quarantine" and "Failed" (regular files, not hidden, not the reason
    // files), in the order they were set aside; a missing sub-folder lists nothing.
    std::vector<SetAsideRequest> setAsideFiles() const;
    // Deletes a set-aside file and its reason file. False, deleting nothing, when `file` is not
    // directly inside this folder's "Quarantine" or "Failed" or is a reason file.
    bool removeSetAside(const std::filesystem::path& file) const;

    // Reads a file's bytes (fuzzed): JSON, the whole-second dates, then the checks above; `name`
    // is the file's name, which must be the id's.
    static RequestReading<Request> read(std::string_view bytes, std::string_view name);

private:
    // What a file looked like when it was last read: the same file unchanged is not read again.
    struct FileKey {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const FileKey&) const = default;
    };
    struct Seen {
        FileKey key;
        RequestReading<Request> reading;
    };

    std::filesystem::path directory_;
    mutable std::map<std::string, Seen> seen_;  // by file name, from the last listing
};

extern template class AgentRequestFolder<AgentBillRequest>;
extern template class AgentRequestFolder<AgentPaymentRequest>;

}  // namespace vorstel
