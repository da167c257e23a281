#pragma once
// Journal entries: one dated double-entry record of a business event, with its postings on the
// fixed chart of accounts. Entries are appended to the journal and never changed; a correction is
// a new entry that reverses an old one. Only the two chain hashes are filled in afterwards, by the
// ledger database that keeps the keyed hash chain.
//
// Totals and the balanced flag are worked out once, by the constructor, and are coded with the
// entry: a decoded entry keeps them exactly as stored, even where its postings say otherwise.
//
// `validate()` is the one test of whether an entry can be stored: the database refuses any posting
// under one cent and any entry whose debits and credits differ in whole cents. The store and the
// database call it before they change anything, so such an entry never reaches the journal (where
// it would make every later save fail).
//
// The constructors replace U+001E and U+001F in memos and account names with a space: the chain's
// byte form of an entry joins its fields with exactly those two characters. Decoding keeps texts
// as stored.

#include "kit/CompactText.h"
#include "kit/Date.h"
#include "kit/InternedTriple.h"
#include "kit/JsonCoding.h"
#include "kit/OptionalBox.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/ChartOfAccounts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// One line of an entry. Books hold millions of these and only a few hundred combinations of account
// code, account name and currency, so the three texts are one word (kit/InternedTriple.h: each
// combination kept once for all the lines that carry it) and the line takes 40 bytes.
struct JournalPosting {
    static constexpr std::string_view codingName = "JournalPosting";

    Uuid id;
    double amount = 0;  // rounded to cents on creation; the sign is not tested here (see validate)
    BalanceDirection direction = BalanceDirection::debit;

    JournalPosting() = default;
    // Replaces the chain's separators in the account name (see the top of this file).
    JournalPosting(Uuid id, std::string_view accountId, std::string_view accountName, BalanceDirection direction,
                   double amount, std::string_view currencyCode);

    std::string_view accountId() const noexcept { return texts_.first(); }     // the account's code, e.g. "1010"
    std::string_view accountName() const noexcept { return texts_.second(); }  // its name when posted, or as decorated
    std::string_view currencyCode() const noexcept { return texts_.third(); }
    // Sets the three texts as they are given.
    void setTexts(std::string_view accountId, std::string_view accountName, std::string_view currencyCode) {
        texts_ = InternedTriple(accountId, accountName, currencyCode);
    }

    // The three texts are coded as the three keys they always were, through copies.
    template <class Fields>
    void coding(Fields& f) {
        std::string code(accountId());
        std::string name(accountName());
        std::string currency(currencyCode());
        f.required("id", id);
        f.required("accountId", code);
        f.required("accountName", name);
        f.required("direction", direction);
        f.required("amount", amount);
        // The one gap a stored posting may have: lines written before currencies were recorded.
        f.fallback("currencyCode", currency, std::string("AUD"));
        if constexpr (Fields::decoding) setTexts(code, name, currency);
    }

    bool operator==(const JournalPosting&) const = default;

private:
    InternedTriple texts_;
};

static_assert(sizeof(JournalPosting) <= 40);

// Why an entry cannot be stored.
enum class JournalEntryProblem {
    unusableAmount,      // a posting amount that is not a number or too large for whole cents
    amountBelowOneCent,  // a posting that rounds to zero cents or below
    totalsOutOfRange,    // debit or credit cents that overflow when added up
    unbalanced,          // debits and credits differ in whole cents
};

struct JournalEntryError {
    JournalEntryProblem problem = JournalEntryProblem::unbalanced;
    std::size_t postingIndex = 0;  // the posting concerned (0 is the first), for the amount problems
    std::int64_t cents = 0;        // that posting's whole cents, for amountBelowOneCent
    std::int64_t debitsCents = 0;  // the two sides, for unbalanced
    std::int64_t creditsCents = 0;

    bool operator==(const JournalEntryError&) const = default;
};

// The person-facing text, e.g. "Journal line 2 is 0 cents. Every line must be at least 1 cent."
std::string description(const JournalEntryError& error);

struct JournalEntry {
    static constexpr std::string_view codingName = "JournalEntry";

    // The ids and flags (byte-aligned) sit together so they pack without padding: a journal holds
    // a million of these. The ids few entries carry (an invoice's, the entry reversed) are each a
    // pointer until set. The coding below keeps the stored key order.
    Uuid id;
    std::optional<Uuid> transactionId;
    bool isBalanced = true;
    bool isReversal = false;
    Date date;
    CompactText memo;                      // kept in place up to 15 bytes
    std::vector<JournalPosting> postings;  // in the order they were built
    double totalDebits = 0;
    double totalCredits = 0;
    OptionalBox<Uuid> invoiceId;
    OptionalBox<Uuid> reversesEntryId;
    // The keyed hash chain's link (32 bytes each), written as base64 text. Set only by the chain,
    // which keeps the links of stored entries in the file, so each is a pointer until it is set.
    OptionalBox<std::vector<std::uint8_t>> prevHash;
    OptionalBox<std::vector<std::uint8_t>> hash;

    JournalEntry() = default;
    // Works out the totals (each side's sum rounded to cents) and the balanced flag (totals within
    // 0.001). Never fails: an unbalanced entry is still made, with `isBalanced` false.
    JournalEntry(Uuid id, std::optional<Uuid> transactionId, std::optional<Uuid> invoiceId, Date date, std::string memo,
                 std::vector<JournalPosting> postings, std::optional<Uuid> reversesEntryId, bool isReversal);

    // Whether the journal can take this entry: every posting at least 1 cent once rounded, and the
    // debit cents equal to the credit cents. Works from the postings, not the stored totals. An
    // entry without postings passes.
    Result<void, JournalEntryError> validate() const;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.optional("transactionId", transactionId);
        f.optional("invoiceId", invoiceId);
        f.required("date", date);
        f.required("memo", memo);
        f.required("postings", postings);
        f.required("isBalanced", isBalanced);
        f.required("totalDebits", totalDebits);
        f.required("totalCredits", totalCredits);
        f.optional("reversesEntryId", reversesEntryId);
        f.required("isReversal", isReversal);
        f.optional("prevHash", prevHash);
        f.optional("hash", hash);
    }

    bool operator==(const JournalEntry&) const = default;
};

static_assert(sizeof(JournalEntry) <= 136, "keep the record packed when adding a member");

}  // namespace vorstel
