// Fuzz target for the request files outside agents leave: the bytes as a bill request and as a
// payment request, through the reader and its checks, then through a folder listing. A file is
// listed, left where it is (unreadable or too large, with at most one log line: a skipped file is
// logged once a process) or moved into "Quarantine" with one log line; whatever is
// listed has finite amounts in whole cents, texts without control characters, and writes back to
// a file that lists as the same request.

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "agent/AgentRequestFiles.h"
#include "kit/Text.h"

#include <cmath>
#include <fstream>

namespace {

using namespace vorstel;

int loggedLines = 0;

bool cleanText(const std::string& text, std::size_t limit) {
    if (!text::isValidUtf8(text) || text != text::trimmedSpaces(text)) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return text.size() <= limit * 4;
}
bool cleanText(const std::optional<std::string>& text, std::size_t limit) { return !text || cleanText(*text, limit); }

bool acceptable(const AgentBillRequest& r) {
    return cleanText(r.supplier, 100) && cleanText(r.detail, 500) && cleanText(r.number, 100);
}
bool acceptable(const AgentPaymentRequest& r) {
    return cleanText(r.billNumber, 100) && cleanText(r.supplier, 100) && cleanText(r.reference, 100);
}

void sameDates(AgentBillRequest& copy, const AgentBillRequest& original) { copy.dueDate = original.dueDate; }
void sameDates(AgentPaymentRequest& copy, const AgentPaymentRequest& original) { copy.date = original.date; }

template <class Request>
void check(std::string_view bytes, const fuzzing::ScratchFolder& scratch) {
    const AgentRequestFolder<Request> folder(scratch.path());
    // The file is named after the id the bytes hold when they hold one, so the checks past the
    // name are reached.
    std::string name = "00000000-0000-0000-0000-000000000000.json";
    const auto idAt = bytes.find("\"id\":\"");
    if (idAt != std::string_view::npos)
        if (auto id = Uuid::parse(bytes.substr(idAt + 6, 36))) name = id->text() + ".json";

    const auto reading = AgentRequestFolder<Request>::read(bytes, name);
    using Outcome = typename RequestReading<Request>::Outcome;
    if (reading.outcome == Outcome::read) {
        const Request& request = reading.request;
        VORSTEL_FUZZ_CHECK(std::isfinite(request.amount) && request.amount >= 0 && request.amount <= 10'000'000);
        VORSTEL_FUZZ_CHECK(std::round(request.amount * 100) / 100 == request.amount);
        VORSTEL_FUZZ_CHECK(acceptable(request));
    }

    scratch.clear();
    std::filesystem::create_directories(folder.directory());
    std::ofstream(folder.directory() / name, std::ios::binary) << bytes;
    loggedLines = 0;
    const auto listed = folder.pending();
    const bool inPlace = std::filesystem::exists(folder.directory() / name);
    const bool quarantined = std::filesystem::exists(folder.directory() / "Quarantine" / name);
    if (bytes.size() > AgentRequestFolder<Request>::kLargestFile) {
        VORSTEL_FUZZ_CHECK(listed.empty() && inPlace && loggedLines <= 1);  // never read
        return;
    }
    switch (reading.outcome) {
        case Outcome::read:
            VORSTEL_FUZZ_CHECK(listed.size() == 1 && inPlace && loggedLines == 0);
            VORSTEL_FUZZ_CHECK(listed.front().request == reading.request);
            // Written back, the listed request reads as itself (a date past what the file form
            // holds is written as its limit, so dates are left out of this comparison).
            folder.remove(listed.front().request);
            VORSTEL_FUZZ_CHECK(folder.save(listed.front().request).ok());
            {
                auto again = folder.pending();
                VORSTEL_FUZZ_CHECK(again.size() == 1);
                again.front().request.requestedAt = reading.request.requestedAt;
                sameDates(again.front().request, reading.request);
                VORSTEL_FUZZ_CHECK(again.front().request == reading.request);
            }
            break;
        case Outcome::unreadable: VORSTEL_FUZZ_CHECK(listed.empty() && inPlace && loggedLines <= 1); break;
        case Outcome::refused: VORSTEL_FUZZ_CHECK(listed.empty() && !inPlace && quarantined && loggedLines == 1); break;
    }
}

}  // namespace

VORSTEL_FUZZ_TARGET(AgentRequestFuzz) {
    static const bool counting = [] {
        log::setSink([](log::Level, const std::string&) { ++loggedLines; });
        return true;
    }();
    static_cast<void>(counting);
    static const fuzzing::ScratchFolder scratch;
    const std::string_view bytes = fuzzing::inputText(data, size);
    check<AgentBillRequest>(bytes, scratch);
    check<AgentPaymentRequest>(bytes, scratch);
    return 0;
}
