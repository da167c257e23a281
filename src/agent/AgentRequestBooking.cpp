/*
 * Turns waiting request files into bills and payments in the store and settles what becomes of
 * each file. bookPending lists both folders and hands each request to bookAgentBill or
 * bookAgentPayment; approveAgentBill takes a single request and goes through the same
 * bookAgentBill. Bills run before payments, so a payment can find a bill posted earlier in the
 * same pass. A file is deleted or moved only after the store has been asked.
 */
#include "agent/AgentRequestBooking.h"

#include "agent/AgentBillTools.h"
#include "agent/AgentLedgerTools.h"
#include "kit/Log.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"
#include "store/bills/BillOperations.h"

#include <algorithm>
#include <system_error>

namespace vorstel {

namespace {

constexpr std::string_view kAgentRequestBookingArea = "AgentRequests";

// A failed deletion is swallowed because the books are already settled by then. A leftover file of
// a posted bill is listed again and ends in the notDraft branch below.
void deleteFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

std::string billSentence(const BillStoreError& error, const AccountingStore& store) {
    return AgentBillTools::reason(error, store);
}

// The bill a request makes: its id follows from the request's, so booking the same request again
// finds it instead of making a second one, and no request can name an existing bill's id.
Uuid billIdFor(const AgentBillRequest& request) {
    return agentledger::recordId({{"_proposalId", request.id.text()}}, "agent-bill");
}

}  // namespace

AgentRequestBooking::AgentRequestBooking(AccountingStore& store, const std::filesystem::path& applicationSupport)
    : store_(store), bills_(applicationSupport), payments_(applicationSupport) {}

std::optional<std::string> AgentRequestBooking::bookAgentBill(const PendingRequest<AgentBillRequest>& pending) {
    const AgentBillRequest& request = pending.request;
    // Read once, so the issue date and the fallback due date are the same moment.
    const Date now = store_.clock().now();
    // An id that starts with E621E1F8 gives "AGENT-E621E1".
    const std::string number = request.number ? *request.number : "AGENT-" + request.id.text().substr(0, 6);
    BillLine line(request.detail.empty() ? request.supplier : request.detail, 1, request.amount, 0, "",
                  BillTax::gstInclusive);
    Bill bill(number, request.supplier, now, request.dueDate.value_or(now), {std::move(line)});
    // Must be set before saving: postBill below and the check in approveAgentBill both look for
    // the bill under this id.
    bill.id = billIdFor(request);

    auto saved = BillOperations(store_).saveBillDraft(bill);
    if (!saved) {
        if (saved.error().kind == BillStoreErrorKind::notDraft) {
            // Posted (or cancelled) by an earlier booking whose file was left behind.
            deleteFile(pending.file);
            return std::nullopt;
        }
        return "Could not add the bill: " + billSentence(saved.error(), store_);
    }
    auto posted = BillOperations(store_).postBill(bill.id);
    // Deleted whether or not posting worked, since the draft now carries the bill. A kept file
    // would be offered again on the next pass.
    deleteFile(pending.file);
    if (!posted) return "Saved as a draft in Bills, not posted: " + billSentence(posted.error(), store_);
    return std::nullopt;
}

std::optional<std::string> AgentRequestBooking::approveAgentBill(const PendingRequest<AgentBillRequest>& pending) {
    std::error_code error;
    // symlink_status looks at the entry itself, so a link in the file's place does not count as
    // waiting. A failed lookup reads as gone too.
    const bool waiting = std::filesystem::is_regular_file(std::filesystem::symlink_status(pending.file, error));
    const Uuid billId = billIdFor(pending.request);
    // Neither lifecycle nor archiving matters here: a draft left by a refused posting also counts
    // as in the books.
    const bool inBooks = std::any_of(store_.bills().begin(), store_.bills().end(),
                                     [&billId](const Bill& bill) { return bill.id == billId; });
    if (!waiting || inBooks) {
        if (waiting) deleteFile(pending.file);
        return std::string(kAlreadyBooked);
    }
    return bookAgentBill(pending);
}

// The scan goes on after a match, because only a full pass shows that the match is the only one.
// With one posted and one archived bill numbered 1001, the posted one is returned. The pointer
// refers to the store's own bill, so use it before the bills change.
const Bill* AgentRequestBooking::postedBill(const AccountingStore& store, std::string_view number,
                                            std::optional<std::string_view> supplier) {
    const std::string wanted = text::trimmedSpaces(number);
    const std::optional<std::string> from =
        supplier ? std::optional<std::string>(text::trimmedSpaces(*supplier)) : std::nullopt;
    const Bill* found = nullptr;
    for (const auto& bill : store.bills()) {
        if (bill.archived || bill.lifecycle != BillLifecycle::posted) continue;
        if (!text::equalsIgnoringCase(bill.number, wanted)) continue;
        if (from && !text::equalsIgnoringCase(bill.supplier, *from)) continue;
        if (found) return nullptr;  // two bills share the number: which one is meant is not known
        found = &bill;
    }
    return found;
}

std::optional<std::string> AgentRequestBooking::bookAgentPayment(const PendingRequest<AgentPaymentRequest>& pending) {
    const AgentPaymentRequest& request = pending.request;
    std::optional<std::string> problem;
    const std::optional<std::string_view> supplier =
        request.supplier ? std::optional<std::string_view>(*request.supplier) : std::nullopt;
    if (const Bill* bill = postedBill(store_, request.billNumber, supplier); !bill) {
        problem = "No single posted bill numbered " + request.billNumber;
    } else {
        auto paid = BillOperations(store_).recordBillPayment(bill->id, request.amount,
                                                             request.date.value_or(store_.clock().now()),
                                                             request.reference.value_or(""), "", request.id.text());
        if (!paid) problem = "Could not record the payment: " + billSentence(paid.error(), store_);
    }
    // Either way the file leaves the folder, so a refused payment is not tried again on the next
    // pass.
    if (problem) payments_.setAside(pending.file, AgentRequestFolder<AgentPaymentRequest>::kFailed, *problem);
    else deleteFile(pending.file);
    return problem;
}

AgentRequestBooking::Pass AgentRequestBooking::bookPending() {
    Pass pass;
    auto note = [&](const std::optional<std::string>& problem) {
        if (problem) pass.problems.push_back(*problem);
    };
    auto billRequests = bills_.pending();
    // The min matters because resize alone would pad a short list with default requests: 3 waiting
    // stay 3, 25 become 20. The list is oldest first, so the newest are cut.
    billRequests.resize(std::min(billRequests.size(), AgentRequestFolder<AgentBillRequest>::maxPending));
    for (const auto& pending : billRequests) {
        const auto problem = bookAgentBill(pending);
        if (problem) log::warning(kAgentRequestBookingArea, "{}: {}", pending.file.filename().string(), *problem);
        note(problem);
        ++pass.bills;
    }
    auto paymentRequests = payments_.pending();
    paymentRequests.resize(std::min(paymentRequests.size(), AgentRequestFolder<AgentPaymentRequest>::maxPending));
    for (const auto& pending : paymentRequests) {
        note(bookAgentPayment(pending));  // a refused payment is logged as it is set aside
        ++pass.payments;
    }
    return pass;
}

}  // namespace vorstel
