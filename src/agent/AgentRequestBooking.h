#pragma once
// AgentRequestBooking: books the bill and payment requests of outside agents (AgentRequestFiles.h)
// into the store, without a card: whoever calls it has already decided that agent access is
// automatic.
//
// A bill request becomes one bill: number the request's (even blank), else "AGENT-" and the first
// six characters of the id's upper-case text; one line of the amount, tax included, described by
// the detail or else the supplier; issued at the booking, due on the request's due date or at the
// booking. It is saved as a draft and posted; a refused posting leaves the draft with the reason.
// The bill's id comes from the request's, so a request booked twice makes one bill. The file read
// is deleted once the draft is saved; a draft that cannot be saved keeps its file for a later pass.
// A payment request pays the one posted, unarchived bill with that number (and supplier, when
// given; both compared ignoring case, spaces and tabs trimmed), with the request's id as the
// payment's idempotency key, so the same request pays once. A paid request's file is deleted; a
// refused one moves into the folder's "Failed" sub-folder with its reason.
// Every reason is the bill's own sentence (BillMessages).
//
// The person's approval of a listed bill request (`approveAgentBill`) may come after the window's
// poll booked it, or after the request was withdrawn: a request whose file is gone, or whose bill
// is in the books already, books nothing and reads "Already booked".
//
// Thread-safety: main thread only, like the store; the file work is synchronous.

#include "agent/AgentRequestFiles.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class AccountingStore;
struct Bill;

class AgentRequestBooking {
public:
    AgentRequestBooking(AccountingStore& store, const std::filesystem::path& applicationSupport);

    // No text: booked and posted. Otherwise what went wrong.
    std::optional<std::string> bookAgentBill(const PendingRequest<AgentBillRequest>& pending);
    static constexpr std::string_view kAlreadyBooked = "Already booked";
    // A bill request the person approved as it was listed: kAlreadyBooked when its file is gone or
    // its bill is in the books (the file is then deleted), otherwise as bookAgentBill.
    std::optional<std::string> approveAgentBill(const PendingRequest<AgentBillRequest>& pending);
    // No text: the payment stands recorded (now or before). Otherwise why not.
    std::optional<std::string> bookAgentPayment(const PendingRequest<AgentPaymentRequest>& pending);

    // The one posted, unarchived bill with that number and, when given, that supplier.
    static const Bill* postedBill(const AccountingStore& store, std::string_view number,
                                  std::optional<std::string_view> supplier);

    // What one pass did.
    struct Pass {
        std::size_t bills = 0;     // bill requests dealt with
        std::size_t payments = 0;  // payment requests dealt with
        std::vector<std::string> problems;
    };
    // Books the oldest `maxPending` bill requests, then the oldest `maxPending` payment requests;
    // the rest wait for the next pass. Each problem is also logged.
    Pass bookPending();

    const AgentRequestFolder<AgentBillRequest>& billFolder() const { return bills_; }
    const AgentRequestFolder<AgentPaymentRequest>& paymentFolder() const { return payments_; }

private:
    AccountingStore& store_;
    AgentRequestFolder<AgentBillRequest> bills_;
    AgentRequestFolder<AgentPaymentRequest> payments_;
};

}  // namespace vorstel
