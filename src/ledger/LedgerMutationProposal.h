#pragma once
// LedgerMutationProposal: a change to the books the assistant wants to make, held as a value until
// the person confirms or dismisses it. It computes nothing; its decision lives in the proposal
// audit log (ProposalAuditRecord.h), never in the value.
//
// JSON form (field table in `coding` below, in this order):
//   "id"                     UUID text (upper case written, either case read)
//   "mutation"               ProposedMutation, below
//   "merchantOrCounterparty", "sourceAccount", "destinationAccount", "explanation"   strings
//   "amount", "currentSafeToSpend", "projectedSafeToSpend", "safeToSpendDelta"       numbers
//   "createdAt"              a date in the document's date form
//   "origin"                 "voice" | "conversational_ai" | "tool_call"
//   "rawUtterance"           string; left out when absent, missing or null reads as absent
// Every other key is required; unknown keys are ignored.
//
// ProposedMutation is an object with exactly one case key holding that case's values:
//   {"addTransaction": {"title", "amount", "type" ("income"|"expense"), "category", "date",
//                       "isTaxDeductible", "notes"?, "frequency"? ("One time", "Weekly", ...)}}
//   {"correctCategory": {"transactionId", "newCategory", "remember"}}
//   {"agentAction": {"tool", "arguments" (object of strings), "destructive"}}
// Keys that name no case are ignored; no case key or more than one fails with the message
// "Invalid number of keys found, expected one.". "notes" and "frequency" are left out when absent.
// The audit log writes the mutation alone with ISO 8601 dates (whole seconds, "Z").
//
// Enumeration texts are read only on an exact, case-sensitive match ("Voice" is refused).
//
// Thread-safety: plain values and functions.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorstel {

enum class ProposalOrigin { voice, conversationalAI, toolCall };

template <>
struct EnumRaw<ProposalOrigin> {
    static constexpr std::array<EnumCase<ProposalOrigin>, 3> cases{{
        {ProposalOrigin::voice, "voice"},
        {ProposalOrigin::conversationalAI, "conversational_ai"},
        {ProposalOrigin::toolCall, "tool_call"},
    }};
};

enum class ProposalStatus { proposed, confirmed, rejected };

template <>
struct EnumRaw<ProposalStatus> {
    static constexpr std::array<EnumCase<ProposalStatus>, 3> cases{{
        {ProposalStatus::proposed, "proposed"},
        {ProposalStatus::confirmed, "confirmed"},
        {ProposalStatus::rejected, "rejected"},
    }};
};

// The three kinds of change; ProposedMutation holds one of them.
struct AddTransactionMutation {
    static constexpr std::string_view codingName = "addTransaction";
    std::string title;
    double amount = 0;
    TransactionType type = TransactionType::expense;
    std::string category;
    Date date;
    bool isTaxDeductible = false;
    std::optional<std::string> notes;
    std::optional<RepeatFrequency> frequency;
    // Set (true) when the person marked the entry GST-free on its card; absent otherwise, and in
    // proposals stored before the mark existed. The entry's tax follows the one rule otherwise.
    std::optional<bool> gstFree;

    template <class Fields>
    void coding(Fields& f) {
        f.required("title", title);
        f.required("amount", amount);
        f.required("type", type);
        f.required("category", category);
        f.required("date", date);
        f.required("isTaxDeductible", isTaxDeductible);
        f.optional("notes", notes);
        f.optional("frequency", frequency);
        f.optional("gstFree", gstFree);
    }
    bool operator==(const AddTransactionMutation&) const = default;
};

struct CorrectCategoryMutation {
    static constexpr std::string_view codingName = "correctCategory";
    Uuid transactionId;
    std::string newCategory;
    bool remember = false;

    template <class Fields>
    void coding(Fields& f) {
        f.required("transactionId", transactionId);
        f.required("newCategory", newCategory);
        f.required("remember", remember);
    }
    bool operator==(const CorrectCategoryMutation&) const = default;
};

struct AgentActionMutation {
    static constexpr std::string_view codingName = "agentAction";
    std::string tool;
    std::map<std::string, std::string> arguments;
    bool destructive = false;

    template <class Fields>
    void coding(Fields& f) {
        f.required("tool", tool);
        f.required("arguments", arguments);
        f.required("destructive", destructive);
    }
    bool operator==(const AgentActionMutation&) const = default;
};

struct ProposedMutation {
    using AddTransaction = AddTransactionMutation;
    using CorrectCategory = CorrectCategoryMutation;
    using AgentAction = AgentActionMutation;

    enum class Kind { addTransaction, correctCategory, agentAction };  // the variant's index order

    std::variant<AddTransaction, CorrectCategory, AgentAction> value;

    ProposedMutation() = default;
    ProposedMutation(AddTransaction change) : value(std::move(change)) {}
    ProposedMutation(CorrectCategory change) : value(std::move(change)) {}
    ProposedMutation(AgentAction change) : value(std::move(change)) {}

    Kind kind() const { return static_cast<Kind>(value.index()); }
    // The case name, which is also the JSON key: "addTransaction", "correctCategory", "agentAction".
    std::string_view caseName() const;

    bool operator==(const ProposedMutation&) const = default;
};

struct LedgerMutationProposal {
    static constexpr std::string_view codingName = "LedgerMutationProposal";

    Uuid id;
    ProposedMutation mutation;
    std::string merchantOrCounterparty;
    double amount = 0;
    std::string sourceAccount;
    std::string destinationAccount;
    double currentSafeToSpend = 0;
    double projectedSafeToSpend = 0;
    double safeToSpendDelta = 0;
    std::string explanation;
    Date createdAt;
    ProposalOrigin origin = ProposalOrigin::conversationalAI;
    std::optional<std::string> rawUtterance;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("mutation", mutation);
        f.required("merchantOrCounterparty", merchantOrCounterparty);
        f.required("amount", amount);
        f.required("sourceAccount", sourceAccount);
        f.required("destinationAccount", destinationAccount);
        f.required("currentSafeToSpend", currentSafeToSpend);
        f.required("projectedSafeToSpend", projectedSafeToSpend);
        f.required("safeToSpendDelta", safeToSpendDelta);
        f.required("explanation", explanation);
        f.required("createdAt", createdAt);
        f.required("origin", origin);
        f.optional("rawUtterance", rawUtterance);
    }

    bool operator==(const LedgerMutationProposal&) const = default;
};

// The message of a mutation object without exactly one case key.
inline constexpr std::string_view kInvalidMutationKeys = "Invalid number of keys found, expected one.";

// Reads a whole proposal from JSON text; a clear coding error for anything else.
Result<LedgerMutationProposal, json::CodingError> readLedgerMutationProposal(std::string_view text,
                                                                             const json::CodingOptions& options = {});
// The mutation as the audit log stores it: compact JSON, ISO 8601 dates.
Result<std::string, json::CodingError> auditPayloadText(const ProposedMutation& mutation);
// Reads the audit log's copy of a mutation back.
Result<ProposedMutation, json::CodingError> readAuditPayload(std::string_view text);

}  // namespace vorstel

namespace vorstel::json {

template <>
struct Coder<ProposedMutation> {
    static Json encode(const ProposedMutation& mutation, const CodingOptions& options, const CodingPath& path);
    static ProposedMutation decode(const Json& value, const CodingOptions& options, const CodingPath& path);
};

}  // namespace vorstel::json
