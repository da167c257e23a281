// The bill tools: listBills, createBill, createBills, payBill and voidBill.
#include "agent/AgentBillTools.h"

#include "agent/AgentLedgerTools.h"
#include "agent/AgentManageTools.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"
#include "store/BillMessages.h"
#include "store/bills/BillOperations.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace vorstel {

namespace {

// Tolerance for comparing dollar amounts held as doubles. payBill uses it twice: an amount less
// than half a cent from what is owed counts as paying in full, and a typed amount may pass the
// owed figure by no more than this.
constexpr double kHalfCent = 0.005;
// The line's item text when a chat bill has no category, so the line still has a description.
constexpr std::string_view kDefaultItem = "Bill";

// ---- Figures of a bill -------------------------------------------------------------------------

double rateOf(const Bill& bill, const AccountingStore& store) { return bill.figureRate(store.billRate()); }
// Works in cents at the bill's own rate and turns to dollars only at the end, so 12345 cents reads
// as 123.45.
double totalOf(const Bill& bill, const AccountingStore& store) {
    return static_cast<double>(bill.totalCents(rateOf(bill, store))) / 100.0;
}
double outstandingOf(const Bill& bill, const AccountingStore& store) {
    return static_cast<double>(bill.outstandingCents(rateOf(bill, store))) / 100.0;
}
// The status depends on the rate, the moment and the store's calendar, so the same bill can read
// differently at another `now`. It is lower-cased because it is used inside a sentence.
std::string statusOf(const Bill& bill, const AccountingStore& store, Date now) {
    return text::lowercased(rawValue(bill.status(rateOf(bill, store), now, store.calendar())));
}
// Only a posted bill can be open: a draft is not, even with its full amount unpaid, while a partly
// paid bill stays open until nothing is left. The test is on cents rather than dollars, so it
// needs no half-cent tolerance.
bool isOpen(const Bill& bill, const AccountingStore& store) {
    return bill.lifecycle == BillLifecycle::posted && !bill.archived && bill.outstandingCents(rateOf(bill, store)) > 0;
}

std::string dayText(Date date, const AccountingStore& store) {
    return AgentTools::day(date, store.calendar(), store.localeId());
}

std::string sentence(const BillStoreError& error, const AccountingStore& store) {
    return AgentBillTools::reason(error, store);
}

using agentmanage::propose;

// A commit's failure; `changedBooks` when part of the change was kept (a bill posted but not paid).
AgentToolOutcome billFailure(std::string message, bool changedBooks = false) {
    return makeFailure(AgentToolFailure{std::move(message), changedBooks});
}

// Returns null when no bill has the id. The pointer refers into the store's own list, so copy what
// you need before any call that changes the books; record does this before it posts.
const Bill* findBill(const AccountingStore& store, const Uuid& id) {
    const auto& bills = store.bills();
    const auto found = std::find_if(bills.begin(), bills.end(), [&](const Bill& b) { return b.id == id; });
    return found == bills.end() ? nullptr : &*found;
}

// Looks at every bill, voided and archived ones included, and compares the number exactly, case
// and all.
bool numberTaken(const AccountingStore& store, const std::string& number) {
    const auto& bills = store.bills();
    return std::any_of(bills.begin(), bills.end(), [&](const Bill& b) { return b.number == number; });
}

// ---- Recording a bill from chat ----------------------------------------------------------------

// A chat bill: one line of the amount, tax included, issued now and due on `due`.
Bill chatBill(const Uuid& id, std::string number, std::string supplier, const std::string& category, double amount,
              Date due, Date now) {
    // With a category such as "Power", the line is both described as "Power" and filed under it.
    // Without one the description falls back to the default item while the category stays empty.
    // The tax-inclusive setting makes the typed amount the full sum, with no tax added on top.
    BillLine line(category.empty() ? std::string(kDefaultItem) : category, 1, amount, 0, category,
                  BillTax::gstInclusive);
    Bill bill(std::move(number), std::move(supplier), now, due, {std::move(line)});
    // The caller's id comes from the proposal. It has to be set before saving, since record
    // recognises an earlier attempt by this id alone.
    bill.id = id;
    return bill;
}

// What recording one chat bill came to.
struct Recorded {
    // Starts at notSaved, so the early return after a refused save needs no further assignment.
    enum class Step { notSaved, draftOnly, posted } step = Step::notSaved;
    // Set whenever `step` is not posted. commitBill dereferences it for draftOnly, so a new path
    // that ends in that step must fill it too.
    std::optional<BillStoreError> error;
    // The store's copy of the bill after the last step that succeeded. It stays
    // default-constructed when nothing was saved, so read it only for the other two steps.
    Bill bill;
};

// Saves the bill as a draft and posts it. A bill this proposal made before is used as it stands:
// posted it counts as recorded, a draft is posted again, and nothing is saved twice.
Recorded record(const Bill& bill, AccountingStore& store) {
    Recorded out;
    // Matching is by id, not by number, so a repeated commit finds its own bill even though a new
    // chat number was worked out for it.
    if (const Bill* earlier = findBill(store, bill.id)) {
        out.bill = *earlier;
        if (earlier->lifecycle == BillLifecycle::posted) {
            out.step = Recorded::Step::posted;
            return out;
        }
        // A voided bill is not posted again. The error is filled in here because no store call has
        // run that could supply one, and commitBill needs it for its sentence.
        if (earlier->lifecycle == BillLifecycle::voided) {
            out.step = Recorded::Step::draftOnly;
            out.error = BillStoreError::of(BillStoreErrorKind::notDraft);
            return out;
        }
    } else {
        auto saved = BillOperations(store).saveBillDraft(bill);
        if (!saved) {
            out.error = saved.error();
            return out;
        }
        // Take the bill as the store returned it, since the posting below goes by its id.
        out.bill = saved.value();
    }
    // Set before posting: from here on a draft exists, so a refused posting must report draftOnly
    // rather than notSaved. Both a fresh draft and one found from an earlier commit reach this
    // point.
    out.step = Recorded::Step::draftOnly;
    auto posted = BillOperations(store).postBill(out.bill.id);
    if (!posted) {
        out.error = posted.error();
        return out;
    }
    // Replaces the draft copy, so callers word their answer from the bill as posted.
    out.bill = posted.value();
    out.step = Recorded::Step::posted;
    return out;
}

// ---- Run steps ---------------------------------------------------------------------------------

AgentToolResult listBills(const AgentToolArguments&, const AgentToolContext& context) {
    std::vector<std::string> lines;
    // Counts every bill that qualifies, not just those printed, so the closing note can give the
    // true total.
    std::size_t kept = 0;
    for (const auto& bill : context.store.bills()) {
        // Drafts pass this filter, so they are listed beside posted and fully paid bills.
        if (bill.archived || bill.lifecycle == BillLifecycle::voided) continue;
        // The count goes up before the comparison: the 15th bill is still described, the 16th is
        // only counted. With 18 bills the answer has 15 lines and the note "Showing 15 of 18
        // bills".
        if (++kept <= AgentBillTools::kBillsListed)
            lines.push_back(AgentBillTools::describe(bill, context.store, context.now));
    }
    if (kept == 0) return AgentToolResult::text("There are no supplier bills recorded.");
    std::string answer = agentledger::joined(lines, "\n");
    if (kept > AgentBillTools::kBillsListed)
        answer += "\n(Showing " + std::to_string(AgentBillTools::kBillsListed) + " of " + std::to_string(kept) +
                  " bills; others exist that are not listed here. To act on one, use its supplier name.)";
    return AgentToolResult::text(std::move(answer));
}

// The person's words say outright that this is a bill, so an open bill from the same supplier is
// no reason to ask ("power" holds "owe": a plain substring test).
bool namesABill(const AgentToolContext& context) {
    // The fragments are lower case and the search is case-sensitive, so this relies on userText
    // being lower case. pick relies on the same when it lower-cases a number before searching.
    for (std::string_view fragment : {"bill", "invoice", "owe", "sent", "charged"})
        if (context.userText.find(fragment) != std::string::npos) return true;
    return false;
}

// Changes nothing in the books. Missing facts are asked for one at a time, supplier first and then
// amount, and the resolved values go into the proposal for commitBill to read back.
AgentToolResult createBill(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // A supplier the person never named and the books do not hold is not put on a card.
    const auto named =
        context.knownName(AgentTools::argument(arguments, "supplier"), AgentTools::namesOnFile(context.store));
    if (!named) return AgentToolResult::ask("Who is the bill from?");
    const std::string& supplier = *named;
    const auto amount = AgentTools::statedAmount(arguments, context);
    if (!amount) return AgentToolResult::ask("How much is the bill from " + supplier + "?");
    // Guards against a payment being taken for a new bill. With an open Acme bill, "Acme 200"
    // leads to the question, while "bill from Acme 200" goes straight on to a proposal.
    if (!namesABill(context)) {
        const auto& bills = context.store.bills();
        if (std::any_of(bills.begin(), bills.end(), [&](const Bill& bill) {
                return isOpen(bill, context.store) && text::equalsIgnoringCase(bill.supplier, supplier);
            }))
            return AgentToolResult::ask("You already have an open bill from " + supplier +
                                        ". Do you want to pay it, or record a new bill?");
    }
    const Date due = AgentTools::dueDate(arguments, context);
    std::string number = AgentTools::clean(AgentTools::argument(arguments, "number"));
    // The number is fixed now and travels in the proposal, so commitBill does not work it out
    // again. With 7 bills in the store on 3 March 2025 (UTC) it is "CHAT-20250303-8".
    if (number.empty()) number = AgentBillTools::chatNumber(context.now, context.store.bills().size() + 1);
    const std::string category = AgentTools::knownCategory(arguments, context);

    std::string summary = "Record a bill from " + supplier + " for " + AgentTools::money(*amount) + ", due " +
                          dayText(due, context.store);
    summary += category.empty() ? "." : ", under " + category + ".";
    // commitBill reads these values back by the same keys, so a key renamed here must be renamed
    // there. The due date travels as ISO text because the commit parses it with fromISO.
    return propose(std::move(summary), supplier, *amount,
                   {{"supplier", supplier},
                    {"amount", numbertext::shortest(*amount)},
                    {"due", AgentTools::iso(due)},
                    {"category", category},
                    {"number", number}});
}

// One amount, due date and category apply to the whole batch; only the supplier differs from bill
// to bill.
AgentToolResult createBills(const AgentToolArguments& arguments, const AgentToolContext& context) {
    auto names = agentledger::batchNames(AgentTools::clean(AgentTools::argument(arguments, "suppliers")));
    if (names.empty()) return AgentToolResult::ask("Who are the bills from?");
    // commitBills checks the same limit again on the list it reads back, so both must use this
    // constant.
    if (names.size() > AgentBillTools::kLargestBatch)
        return AgentToolResult::failed("That is " + std::to_string(names.size()) + " bills. I can prepare up to " +
                                       std::to_string(AgentBillTools::kLargestBatch) + " at a time.");
    const auto amount = AgentTools::statedAmount(arguments, context);
    if (!amount) return AgentToolResult::ask("How much is each bill for?");
    // A supplier the person never named and the books do not hold is not put on a card.
    const std::vector<std::string> onFile = AgentTools::namesOnFile(context.store);
    // Each name is replaced in place by its known form. One unknown name stops the whole batch, so
    // the card never shows a partial list.
    for (auto& name : names) {
        auto known = context.knownName(name, onFile);
        if (!known) return AgentToolResult::ask("Who are the bills from?");
        name = std::move(*known);
    }
    const Date due = AgentTools::dueDate(arguments, context);
    const std::string category = AgentTools::knownCategory(arguments, context);

    // The card's total is the amount times the number of bills: 3 bills of $40 come to $120 in
    // all.
    const double count = static_cast<double>(names.size());
    std::string summary = std::to_string(names.size()) + " bills of " + AgentTools::money(*amount) + ", " +
                          AgentTools::money(count * *amount) + " in all, due " + dayText(due, context.store);
    if (!category.empty()) summary += ", under " + category;
    summary += ":";
    for (const auto& name : names) summary += "\n" + name + ": " + AgentTools::money(*amount);
    // The suppliers travel as one string joined with "|", which commitBills splits again, so the
    // separator must match on both sides. No bill numbers are sent; they are chosen at commit
    // time.
    return propose(std::move(summary), std::to_string(names.size()) + " suppliers", count * *amount,
                   {{"suppliers", agentledger::joined(names, "|")},
                    {"amount", numbertext::shortest(*amount)},
                    {"category", category},
                    {"due", AgentTools::iso(due)}});
}

AgentToolResult payBill(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // Holds copies of the open bills, so pick can only choose one that still has something to pay.
    std::vector<Bill> open;
    for (const auto& bill : context.store.bills())
        if (isOpen(bill, context.store)) open.push_back(bill);
    auto picked = AgentBillTools::pick(open, arguments, context, "There is no unpaid bill");
    // When pick returns a question or a refusal instead of a bill, that becomes this tool's answer
    // unchanged.
    if (auto* stop = std::get_if<AgentToolResult>(&picked)) return std::move(*stop);
    const Bill& bill = std::get<Bill>(picked);

    const double owed = outstandingOf(bill, context.store);
    // The whole outstanding is the default, and it stands when the amount is absent or is not a
    // number.
    double payment = owed;
    const auto asked = AgentTools::argument(arguments, "amount");
    // An amount that matches what is owed needs no proof that the person typed it, because it
    // equals the default. With $80 owed, 80 passes through, but 50 is accepted only if the person
    // stated it; otherwise the tool asks.
    if (const auto given = AgentTools::number(asked); given && std::abs(*given - owed) >= kHalfCent) {
        const auto typed = context.stated(asked);
        if (!typed)
            return AgentToolResult::ask(bill.supplier + " is owed " + AgentTools::money(owed) +
                                        ". How much do you want to record as paid?");
        // The half cent absorbs rounding in the doubles: with $80.00 owed, $80.01 is refused.
        if (*typed > owed + kHalfCent)
            return AgentToolResult::failed("That is more than is owed. " + bill.supplier + " is owed " +
                                           AgentTools::money(owed) + ".");
        payment = *typed;
    }
    // The bill travels by id rather than by number, so the commit acts on exactly the bill that
    // was picked.
    return propose(
        "Record a payment of " + AgentTools::money(payment) + " to " + bill.supplier + " for bill " + bill.number + ".",
        bill.supplier, payment, {{"billId", bill.id.text()}, {"amount", numbertext::shortest(payment)}});
}

AgentToolResult voidBill(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // Wider than in payBill: drafts and fully paid bills are candidates too. A paid one is then
    // stopped by the payment check below.
    std::vector<Bill> candidates;
    for (const auto& bill : context.store.bills())
        if (bill.lifecycle != BillLifecycle::voided && !bill.archived) candidates.push_back(bill);
    auto picked = AgentBillTools::pick(candidates, arguments, context, "There is no bill");
    if (auto* stop = std::get_if<AgentToolResult>(&picked)) return std::move(*stop);
    const Bill& bill = std::get<Bill>(picked);

    // A payment with a reversal date no longer counts, so a bill whose payments were all reversed
    // can be cancelled.
    const bool paymentCounts = std::any_of(bill.payments.begin(), bill.payments.end(),
                                           [](const BillPayment& payment) { return !payment.reversedAt; });
    if (paymentCounts)
        return AgentToolResult::failed("Bill " + bill.number + " from " + bill.supplier +
                                       " has payments on it. Reverse those first.");
    const double total = totalOf(bill, context.store);
    return propose("Cancel bill " + bill.number + " from " + bill.supplier + " for " + AgentTools::money(total) +
                       ". This reverses it in the books.",
                   bill.supplier, total, {{"billId", bill.id.text()}});
}

// ---- Commit steps ------------------------------------------------------------------------------

AgentToolOutcome commitBill(const AgentToolArguments& arguments, AccountingStore& store) {
    // Both values are parsed before the store is touched, which keeps the kIncomplete sentence
    // true: nothing has been saved when it is returned.
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    const auto due = AgentTools::fromISO(AgentTools::argument(arguments, "due"));
    if (!amount || !due) return billFailure(std::string(AgentBillTools::kIncomplete));
    const std::string supplier(AgentTools::argument(arguments, "supplier").value_or(""));
    const std::string number(AgentTools::argument(arguments, "number").value_or(""));
    const std::string category(AgentTools::argument(arguments, "category").value_or(""));

    // The id is derived from the proposal and the suffix "bill/0", the same pattern commitBills
    // uses for its first bill. The same arguments give the same id, which is how record finds an
    // earlier attempt.
    const Recorded made = record(chatBill(agentledger::recordId(arguments, "bill/0"), number, supplier, category,
                                          *amount, *due, store.clock().now()),
                                 store);
    if (made.step == Recorded::Step::notSaved) return billFailure("The bill could not be saved.");
    // The books are not reported as changed here. A further commit under the same proposal finds
    // the draft by its id and tries to post it again.
    if (made.step == Recorded::Step::draftOnly)
        return billFailure("Saved as a draft, but not recorded: " + sentence(*made.error, store));
    return AgentToolOutcome("Bill " + made.bill.number + " from " + made.bill.supplier + " for " +
                            AgentTools::money(totalOf(made.bill, store)) + " is recorded, due " +
                            dayText(made.bill.dueDate, store) + ".");
}

AgentToolOutcome commitBills(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    const auto due = AgentTools::fromISO(AgentTools::argument(arguments, "due"));
    std::vector<std::string> names;
    std::string_view rest = AgentTools::argument(arguments, "suppliers").value_or("");
    // Splits on "|". For "Acme|Bolt" the first turn takes "Acme" and drops five characters, bar
    // included; the second finds no bar, takes "Bolt" and stops. Empty pieces are skipped, so an
    // empty argument gives no names and is refused below.
    while (true) {
        const auto bar = rest.find('|');
        if (const auto piece = rest.substr(0, bar); !piece.empty()) names.emplace_back(piece);
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    if (!amount || !due || names.empty() || names.size() > AgentBillTools::kLargestBatch)
        return billFailure(std::string(AgentBillTools::kIncomplete));
    const std::string category(AgentTools::argument(arguments, "category").value_or(""));
    // Read once, so every bill in the batch has the same issue time and the same day in its
    // number.
    const Date now = store.clock().now();

    std::vector<std::string> recorded;
    std::vector<std::string> notRecorded;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The id depends on the supplier's position in the list. A repeated commit must therefore
        // see the names in the same order, or ids would pair with the wrong suppliers.
        const Uuid id = agentledger::recordId(arguments, "bill/" + std::to_string(i));
        // Starts one past the current bill count and moves up past numbers in use: with 4 bills
        // and "-5" already taken today, the next is "-6". It is worked out anew for each bill
        // because every saved one changes the count.
        std::size_t sequence = store.bills().size() + 1;
        while (numberTaken(store, AgentBillTools::chatNumber(now, sequence))) ++sequence;
        // A refusal does not end the loop: the supplier goes on the second list and the rest are
        // still tried. A bill found from an earlier commit keeps its own number, and the one
        // computed here goes unused.
        const Recorded made = record(
            chatBill(id, AgentBillTools::chatNumber(now, sequence), names[i], category, *amount, *due, now), store);
        (made.step == Recorded::Step::posted ? recorded : notRecorded).push_back(names[i]);
    }

    if (notRecorded.empty())
        return AgentToolOutcome(std::to_string(names.size()) + " bills of " + AgentTools::money(*amount) +
                                " are recorded for " + agentledger::joined(names, ", ") + ", due " +
                                dayText(*due, store) + ".");
    // Reached when at least one bill failed. With 2 of 3 recorded, the message names both groups,
    // so the person can see which suppliers remain.
    std::string message =
        "Recorded " + std::to_string(recorded.size()) + " of " + std::to_string(names.size()) + " bills";
    if (!recorded.empty()) message += " (" + agentledger::joined(recorded, ", ") + ")";
    message +=
        ". Not recorded: " + agentledger::joined(notRecorded, ", ") + " (a matching bill may already exist today).";
    // Bills already recorded stay. The failure says the books changed, so the card is decided and
    // cannot be confirmed again.
    return billFailure(std::move(message), !recorded.empty());
}

AgentToolOutcome commitBillPayment(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = Uuid::parse(AgentTools::clean(AgentTools::argument(arguments, "billId")));
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    if (!id || !amount) return billFailure("The payment details were incomplete, so nothing was recorded.");
    // The proposal id makes the key the same each time this proposal is committed, so a repeat can
    // be told from a second, separate payment.
    std::string key = AgentTools::clean(AgentTools::argument(arguments, "_proposalId"));
    // Without a proposal id each commit gets a fresh key, so two such commits do not share one.
    if (key.empty()) key = Uuid::random().text();

    const Date now = store.clock().now();
    auto paid = BillOperations(store).recordBillPayment(*id, *amount, now, "", "", key);
    if (!paid) return billFailure(sentence(paid.error(), store));
    // A reference into `paid`, valid only while that result lives. The status below is read from
    // the returned bill at the time of the payment.
    const Bill& bill = paid.value();
    return AgentToolOutcome("Paid " + AgentTools::money(*amount) + " to " + bill.supplier + ". Bill " + bill.number +
                            " is now " + statusOf(bill, store, now) + ".");
}

AgentToolOutcome commitVoid(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = Uuid::parse(AgentTools::clean(AgentTools::argument(arguments, "billId")));
    if (!id) return billFailure("That bill could not be found.");
    // This is the store operation, not the run step of the same name above. It works on the bill
    // as it stands now, and a refusal is passed on as its sentence.
    auto voided = BillOperations(store).voidBill(*id);
    if (!voided) return billFailure(sentence(voided.error(), store));
    return AgentToolOutcome("Bill " + voided.value().number + " from " + voided.value().supplier + " is cancelled.");
}

}  // namespace

// Narrows by supplier first and by number second, then decides on how many are left: none is a
// refusal, one is the answer, several lead to a question.
AgentBillTools::Picked AgentBillTools::pick(const std::vector<Bill>& bills, const AgentToolArguments& arguments,
                                            const AgentToolContext& context, std::string_view none) {
    const std::string supplier = AgentTools::clean(AgentTools::argument(arguments, "supplier"));
    const std::string number = AgentTools::clean(AgentTools::argument(arguments, "number"));
    // Points into `bills`, so no bill is copied while narrowing. The caller's list must not change
    // before the chosen one is copied out.
    std::vector<const Bill*> left;
    for (const auto& bill : bills)
        if (supplier.empty() || text::containsIgnoringCase(bill.supplier, supplier)) left.push_back(&bill);
    // A number the person never wrote was the model's own: the supplier alone decides then.
    const bool numberTyped = !number.empty() && context.userText.find(text::lowercased(number)) != std::string::npos;
    // The supplier matches by part, so "acme" finds both "Acme Ltd" and "Acme Power", but a typed
    // number must match whole: "INV-1" does not pick "INV-10". When there is no supplier and the
    // number was not typed by the person, every bill stays in, and the count below decides.
    if (numberTyped)
        std::erase_if(left, [&](const Bill* bill) { return !text::equalsIgnoringCase(bill->number, number); });
    else if (supplier.empty() && number.empty()) return AgentToolResult::ask("Which supplier's bill?");

    if (left.empty())
        return AgentToolResult::failed(std::string(none) + " from " + (supplier.empty() ? "that supplier" : supplier) +
                                       ".");
    // Returned as a copy, so the caller can keep it after its own list is gone.
    if (left.size() == 1) return *left.front();
    std::string question = "There is more than one. Which bill number?";
    // Shows at most kCandidatesShown descriptions, each with its bill number, so the person can
    // answer with one of them.
    for (std::size_t i = 0; i < left.size() && i < kCandidatesShown; ++i)
        question += "\n" + describe(*left[i], context.store, context.now);
    return AgentToolResult::ask(std::move(question));
}

// Owed and total use the same per-bill rate, so the two figures can be compared with each other.
std::string AgentBillTools::describe(const Bill& bill, const AccountingStore& store, Date now) {
    return bill.supplier + ", bill " + bill.number + ": " + AgentTools::money(outstandingOf(bill, store)) +
           " owed of " + AgentTools::money(totalOf(bill, store)) + ", due " + dayText(bill.dueDate, store) + ", " +
           statusOf(bill, store, now);
}

std::string AgentBillTools::reason(const BillStoreError& error, const AccountingStore& store) {
    // Only the read-only case needs the store itself, to explain why the books cannot be changed;
    // other errors are worded from the error and the locale.
    if (error.kind == BillStoreErrorKind::readOnly) return BillMessages::text(error, store, store.localeId());
    return BillMessages::text(error, store.localeId());
}

std::string AgentBillTools::chatNumber(Date now, std::size_t sequence) {
    // UTC keeps the number independent of the store's calendar. Near midnight its day can
    // therefore differ from the one dayText shows.
    const auto today = Calendar::utc().components(now);
    // Eight digits and the terminator take nine characters, and snprintf is given the buffer size,
    // so a longer value would be cut rather than overrun it.
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", today.year, today.month, today.day);
    return "CHAT-" + std::string(date) + "-" + std::to_string(sequence);
}

// The names must match rows of the tool table. listBills has no commit step because it answers
// directly without a proposal.
void AgentBillTools::attach(AgentTools& tools) {
    bool attached = tools.attachRun("listBills", listBills);
    // The attach call stands to the left of `&&` so it runs even after an earlier one failed. With
    // the operands swapped, the first failure would skip all later steps.
    attached = tools.attachRun("createBill", createBill) && attached;
    attached = tools.attachCommit("createBill", commitBill) && attached;
    attached = tools.attachRun("createBills", createBills) && attached;
    attached = tools.attachCommit("createBills", commitBills) && attached;
    attached = tools.attachRun("payBill", payBill) && attached;
    attached = tools.attachCommit("payBill", commitBillPayment) && attached;
    attached = tools.attachRun("voidBill", voidBill) && attached;
    attached = tools.attachCommit("voidBill", commitVoid) && attached;
    // Checked only in builds with assertions on. The cast below keeps the variable from being
    // reported as unused in the others.
    assert(attached && "every bill row is in the table");
    (void)attached;
}

}  // namespace vorstel
