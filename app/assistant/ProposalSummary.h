#pragma once
// ProposalSummary: what a proposal card in the chat shows of a change the assistant wants to make:
// a title, the confirm button's label, the rows of what will be written and whether the change
// destroys something.
//
// - An agent action: the tool's own title and button ("payBill": "Pay bill" / "Pay bill"), else
//   "Review change" with "Confirm" ("Delete" when destructive); one row per argument that is not
//   hidden, empty or a UUID text, in the fixed row order and then alphabetically; money keys as
//   "$" and two decimals when the whole text is a number ("1,200" stays as typed); the date keys as
//   a local date with weekday when the text is an internet date-time. A destructive action always
//   names what it removes: "Who" and "Amount" come from the proposal when its arguments give no
//   name or amount.
// - A new entry: "Review entry" / "Record it" with Amount, Who and Safe to spend.
// - A category correction: "Change category" / "Save changes" with Entry (the entry's title as the
//   books hold it), New category and Remember for this merchant.
// Money is the cards' form, moneytext::cents in the book's money sign ("$1200.00", "-£12.00").
//
// The receipt of a confirmed card says what was done, then the counterparty (when there is one)
// and the amount (when above 0), joined with " · ": an entry reads "Recorded · Cafe Luna · $12.50",
// a category correction "Category changed · …", an agent action of an unknown tool "Changed · …";
// a named tool's card keeps its title ("Pay bill · Harbour Print · $89.50"), which names the deed.
//
// Thread-safety: plain values and functions.

#include "kit/Calendar.h"
#include "ledger/LedgerMutationProposal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

struct ProposalSummary {
    std::string title;
    std::string confirm;
    std::vector<std::pair<std::string, std::string>> rows;
    bool destructive = false;
    // Whether the card stands in for the answer's text: an agent action does, unless the ask
    // engine itself proposed it (then its answer explains the card); an entry keeps the text above.
    bool replacesText = false;
    // What a confirmed card reads in place of the title; empty: the title.
    std::string done;

    bool operator==(const ProposalSummary&) const = default;

    struct Context {
        std::string localeId = "en_AU";
        std::string timeZoneId = "UTC";
        std::string moneySign = "$";  // the book's (AccountingStore::moneySign)
        // The title of the entry a category correction changes; none when it is not in the books.
        std::function<std::optional<std::string>(const Uuid&)> entryTitle;
    };

    static ProposalSummary of(const LedgerMutationProposal& proposal, const Context& context);
    // "Pay bill · Harbour Print · $89.50".
    static std::string receipt(const ProposalSummary& summary, const LedgerMutationProposal& proposal,
                               std::string_view sign = "$");
    // moneytext::cents: the sign and the amount with two decimals, no grouping: "$1200.00", "-$12.00".
    static std::string dollars(double amount, std::string_view sign = "$");
    // moneytext::signedCents: "+$12.50" or "-$12.50": a change, always with its sign.
    static std::string signedDollars(double amount, std::string_view sign = "$");
};

}  // namespace vorstel
