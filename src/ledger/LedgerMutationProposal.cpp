/*
 * Turns a proposed change to the books into JSON text and back. The proposal reader and the two
 * audit functions go through the generic json calls, which reach a mutation through the Coder
 * specialization at the bottom. That wraps the variant's current alternative in an object under
 * its case name, and on reading picks the alternative by which case key is present. Both
 * directions use the same codingName constants, so renaming a case would leave earlier stored text
 * unreadable.
 */
#include "ledger/LedgerMutationProposal.h"

namespace vorstel {

std::string_view ProposedMutation::caseName() const {
    // The name comes from the alternative's type, not its data. The view points at a static
    // constant, so it stays valid after the mutation is gone.
    return std::visit([](const auto& change) { return std::decay_t<decltype(change)>::codingName; }, value);
}

Result<LedgerMutationProposal, json::CodingError> readLedgerMutationProposal(std::string_view text,
                                                                             const json::CodingOptions& options) {
    return json::decodeText<LedgerMutationProposal>(text, options);
}

Result<std::string, json::CodingError> auditPayloadText(const ProposedMutation& mutation) {
    json::CodingOptions options;
    // Has to match the date form in readAuditPayload, or a stored addTransaction would not read
    // back.
    options.dates = json::DateStrategy::iso8601;
    auto encoded = json::encode(mutation, options);
    if (!encoded) return makeFailure(encoded.error());
    return encoded->dump();
}

Result<ProposedMutation, json::CodingError> readAuditPayload(std::string_view text) {
    json::CodingOptions options;
    options.dates = json::DateStrategy::iso8601;
    return json::decodeText<ProposedMutation>(text, options);
}

}  // namespace vorstel

namespace vorstel::json {

namespace {

template <class Case>
Json encodeCase(const Case& change, const CodingOptions& options, const CodingPath& path) {
    Json object = Json::object();
    CodingPath at(&path, Case::codingName);
    object[std::string(Case::codingName)] = Coder<Case>::encode(change, options, at);
    return object;
}

template <class Case>
ProposedMutation decodeCase(const Json& inner, const CodingOptions& options, const CodingPath& path) {
    CodingPath at(&path, Case::codingName);
    return ProposedMutation(Coder<Case>::decode(inner, options, at));
}

}  // namespace

Json Coder<ProposedMutation>::encode(const ProposedMutation& mutation, const CodingOptions& options,
                                     const CodingPath& path) {
    return std::visit([&](const auto& change) { return encodeCase(change, options, path); }, mutation.value);
}

ProposedMutation Coder<ProposedMutation>::decode(const Json& value, const CodingOptions& options,
                                                 const CodingPath& path) {
    if (!value.is_object()) failAt(path, std::string("expected an object, found ") + jsonTypeName(value));
    using Add = ProposedMutation::AddTransaction;
    using Correct = ProposedMutation::CorrectCategory;
    using Action = ProposedMutation::AgentAction;
    const Json* found = nullptr;
    std::string_view foundName;
    int caseKeys = 0;
    // A key counts when it is present at all, even holding null: two case keys are ambiguous
    // whatever they hold.
    for (std::string_view name : {Add::codingName, Correct::codingName, Action::codingName}) {
        auto it = value.find(std::string(name));
        if (it == value.end()) continue;
        ++caseKeys;
        found = &*it;
        foundName = name;
    }
    // {"agentAction": {...}, "note": 1} counts 1 and passes; {} counts 0 and {"addTransaction":
    // null, "agentAction": {}} counts 2, so both fail. The dereferences below depend on this
    // check, since found is still null at a count of 0.
    if (caseKeys != 1) failAt(path, kInvalidMutationKeys);
    if (foundName == Add::codingName) return decodeCase<Add>(*found, options, path);
    if (foundName == Correct::codingName) return decodeCase<Correct>(*found, options, path);
    // Only agentAction is left here; a fourth case would need its own test as well as a place in
    // the loop.
    return decodeCase<Action>(*found, options, path);
}

}  // namespace vorstel::json
