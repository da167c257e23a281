#pragma once
// AgentBillTools: the run and commit steps of the five `bills` rows of the tool table, with which
// the model lists supplier bills, records one bill or a batch of bills, records a payment on a
// bill and cancels one.
//
// listBills answers at once. The writes only check the request and propose; their commit steps
// change the books through the store's bill operations once the person has confirmed the card,
// and a refusal of the store reads as its bill sentence (BillMessages).
// - createBill and createBills take only an amount the person typed. A bill made in chat is one
//   line of the amount, tax included, saved as a draft and posted in the same commit; a draft is
//   left only when the posting is refused. Without a number it is "CHAT-<yyyyMMdd in UTC>-<n>".
//   Bills made by a commit take ids derived from the proposal, so a commit repeated under the
//   same proposal finds them and records nothing twice; a batch that recorded some bills and then
//   failed says it changed the books, so its card cannot be confirmed again.
// - payBill pays an open bill: the whole outstanding, or an amount the person typed (one more
//   than is owed is refused); the proposal id is the payment's idempotency key.
// - voidBill cancels a bill that has no payment still counting.
// Figures are whole cents at the rate each bill is read at (Bill::figureRate of billRate()).
//
// Thread-safety: main thread only, like the store.

#include "agent/AgentTools.h"
#include "model/Bill.h"
#include "store/BillStoreError.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorstel {

class AgentBillTools {
public:
    static constexpr std::size_t kBillsListed = 15;
    static constexpr std::size_t kCandidatesShown = 5;
    static constexpr std::size_t kLargestBatch = 50;
    static constexpr std::string_view kIncomplete = "The bill details were incomplete, so nothing was saved.";

    // Attaches the five run steps and the four commit steps.
    static void attach(AgentTools& tools);

    // The one bill the model means, or the result the tool returns instead (a question or a
    // refusal).
    using Picked = std::variant<Bill, AgentToolResult>;

    // The bill of `bills` that the "supplier" and "number" arguments mean: the supplier is found
    // inside the bill's supplier ignoring case; a number counts only when the person wrote it and
    // must then equal the bill's ignoring case. `none` starts the refusal when nothing is left
    // ("There is no unpaid bill" gives "There is no unpaid bill from Acme.").
    static Picked pick(const std::vector<Bill>& bills, const AgentToolArguments& arguments,
                       const AgentToolContext& context, std::string_view none);

    // "<supplier>, bill <number>: $<outstanding> owed of $<total>, due <day>, <status>", the status
    // lower-cased ("part paid") as it stands at `now`.
    static std::string describe(const Bill& bill, const AccountingStore& store, Date now);

    // The sentence for a refused bill operation, with money in "$" like every tool text; books
    // that are read-only say why they are.
    static std::string reason(const BillStoreError& error, const AccountingStore& store);

    // "CHAT-<yyyyMMdd of now in UTC>-<sequence>".
    static std::string chatNumber(Date now, std::size_t sequence);
};

}  // namespace vorstel
