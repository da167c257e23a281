// Proposal values and their JSON form: round trips, left-out optionals, the one-case-key rule,
// exact enumeration texts and clear errors for bad input.

#include "ledger/LedgerMutationProposal.h"

#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// Leaves notes and frequency unset, so tests that need them must fill them in, and tests of
// left-out keys can use the value as it is.
ProposedMutation::AddTransaction coffee() {
    ProposedMutation::AddTransaction add;
    add.title = "Coffee";
    add.amount = 4.5;
    add.type = TransactionType::expense;
    add.category = "Meals";
    add.date = Date::fromUnixSeconds(1'765'000'000);
    add.isTaxDeductible = true;
    return add;
}

// Every call draws a new random id, so two calls never give equal proposals; a test must keep the
// one it wants to compare with. Only the mutation varies: the amounts and accounts still describe
// the coffee when a category correction or agent action is passed in. rawUtterance stays unset.
LedgerMutationProposal proposalWith(ProposedMutation mutation) {
    LedgerMutationProposal p;
    p.id = Uuid::random();
    p.mutation = std::move(mutation);
    p.merchantOrCounterparty = "Bean Bar";
    p.amount = 4.5;
    p.sourceAccount = "Cash & Bank";
    p.destinationAccount = "Meals";
    // These three figures agree with each other: 1000 - 4.5 = 995.5, a change of -4.5.
    p.currentSafeToSpend = 1000;
    p.projectedSafeToSpend = 995.5;
    p.safeToSpendDelta = -4.5;
    p.explanation = "Adds a 4.50 expense; safe to spend falls by 4.50.";
    // The quarter second is exact in binary, so an equal round trip shows that the proposal form
    // keeps fractions of a second.
    p.createdAt = Date::fromReferenceSeconds(786'000'000.25);
    p.origin = ProposalOrigin::voice;
    return p;
}

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. On failure
// the test is marked failed and gets an empty Json instead of dereferencing a missing result.
Json encoded(const LedgerMutationProposal& p) {
    auto j = json::encode(p);
    EXPECT_TRUE(j.ok());
    return j.ok() ? *j : Json();
}

// Goes through dumped text, so parsing is covered as well as the mapping of fields. A failed read
// records its error and hands back a default proposal for the caller to compare.
LedgerMutationProposal roundTrip(const LedgerMutationProposal& p) {
    auto back = readLedgerMutationProposal(encoded(p).dump());
    EXPECT_TRUE(back.ok()) << (back.ok() ? "" : back.error().description());
    return back.ok() ? *back : LedgerMutationProposal{};
}

TEST(LedgerMutationProposalTest, EveryMutationKindRoundTrips) {
    auto withNotes = coffee();
    withNotes.notes = "with a croissant";
    withNotes.frequency = RepeatFrequency::fortnightly;
    ProposedMutation::CorrectCategory correct{Uuid::random(), "Travel", true};
    ProposedMutation::AgentAction action{"create_bill", {{"amount", "120.00"}, {"vendor", "Acme"}}, true};
    ProposedMutation::AgentAction noArguments{"refresh", {}, false};
    for (const ProposedMutation& mutation :
         std::vector<ProposedMutation>{coffee(), withNotes, correct, action, noArguments}) {
        auto p = proposalWith(mutation);
        EXPECT_EQ(roundTrip(p), p) << mutation.caseName();
        // The same proposal goes round a second time with its outer optional filled, so each kind
        // is tried both without and with an utterance.
        p.rawUtterance = "I had a coffee";
        EXPECT_EQ(roundTrip(p), p) << mutation.caseName();
    }
    // An agent action without arguments must still write an empty object, {}, rather than null, an
    // array or no key at all.
    const Json arguments = encoded(proposalWith(noArguments))["mutation"]["agentAction"]["arguments"];
    EXPECT_TRUE(arguments.is_object());
    EXPECT_TRUE(arguments.empty());
}

TEST(LedgerMutationProposalTest, AbsentOptionalsAreLeftOutAndNullReadsAsAbsent) {
    const auto p = proposalWith(coffee());
    Json j = encoded(p);
    EXPECT_FALSE(j.contains("rawUtterance"));
    EXPECT_FALSE(j["mutation"]["addTransaction"].contains("notes"));
    EXPECT_FALSE(j["mutation"]["addTransaction"].contains("frequency"));
    EXPECT_EQ(j["origin"], "voice");
    EXPECT_EQ(j["id"], p.id.text());

    // Puts the three keys back with explicit nulls. The result must equal p, where they were never
    // set, so null and a missing key read alike.
    j["rawUtterance"] = nullptr;
    j["mutation"]["addTransaction"]["notes"] = nullptr;
    j["mutation"]["addTransaction"]["frequency"] = nullptr;
    auto back = readLedgerMutationProposal(j.dump());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, p);
}

TEST(LedgerMutationProposalTest, MutationNeedsExactlyOneCaseKey) {
    // Both payloads are complete, so a rejection below comes from the number of case keys and not
    // from a bad payload.
    const Json add = encoded(proposalWith(coffee()))["mutation"]["addTransaction"];
    const Json action = {{"tool", "x"}, {"arguments", Json::object()}, {"destructive", false}};
    struct Case {
        const char* name;
        Json mutation;
        bool reads;
    };
    // Only known case keys count towards the one that is required: the rows hold two, none, none
    // and one. An unknown key is ignored beside a known one but can't stand in for it.
    const std::vector<Case> cases{
        {"two case keys", {{"addTransaction", add}, {"agentAction", action}}, false},
        {"empty object", Json::object(), false},
        {"only unknown keys", {{"deleteEverything", add}}, false},
        {"a case key and an unknown key", {{"addTransaction", add}, {"somethingElse", 1}}, true},
    };
    for (const auto& c : cases) {
        Json j = encoded(proposalWith(coffee()));
        j["mutation"] = c.mutation;
        auto back = readLedgerMutationProposal(j.dump());
        // Must be fatal, since the lines below take the value or the error according to c.reads,
        // and only one of them exists.
        ASSERT_EQ(back.ok(), c.reads) << c.name;
        if (c.reads) EXPECT_EQ(back->mutation.kind(), ProposedMutation::Kind::addTransaction);
        else EXPECT_EQ(back.error().message, "Invalid number of keys found, expected one.") << c.name;
    }
}

TEST(LedgerMutationProposalTest, BadValuesFailWithAClearError) {
    // Fills both optionals, and rawUtterance below, so that the encoded sample really holds every
    // path listed as optional.
    auto everything = coffee();
    everything.notes = "with a croissant";
    everything.frequency = RepeatFrequency::fortnightly;
    LedgerMutationProposal full = proposalWith(everything);
    full.rawUtterance = "I had a coffee";
    // Dotted paths reach into nested objects. The wrong values include near misses: "Voice"
    // differs from the accepted "voice" only in its capital, and "4.50" is text where a number
    // belongs.
    testing::expectRecordCoding<LedgerMutationProposal>(
        encoded(full),
        {.required = {"id", "mutation", "merchantOrCounterparty", "amount", "sourceAccount", "destinationAccount",
                      "currentSafeToSpend", "projectedSafeToSpend", "safeToSpendDelta", "explanation", "createdAt",
                      "origin", "mutation.addTransaction.title", "mutation.addTransaction.amount",
                      "mutation.addTransaction.type", "mutation.addTransaction.category",
                      "mutation.addTransaction.date", "mutation.addTransaction.isTaxDeductible"},
         .optional = {"rawUtterance", "mutation.addTransaction.notes", "mutation.addTransaction.frequency"},
         .wrong = {{"origin", "Voice"},
                   {"mutation.addTransaction.type", "Income"},
                   {"mutation.addTransaction.frequency", "weekly"},
                   {"id", "1234"},
                   {"amount", "4.50"},
                   {"mutation", Json::array()}}});

    // A category correction naming a transaction by a broken id.
    Json j = encoded(proposalWith(ProposedMutation::CorrectCategory{Uuid::random(), "Travel", false}));
    j["mutation"]["correctCategory"]["transactionId"] = "not-a-uuid";
    auto back = readLedgerMutationProposal(j.dump());
    ASSERT_FALSE(back.ok());
    // The path starts at the record's type name and adds each key down to the broken value, case
    // key included.
    EXPECT_EQ(back.error().path, "LedgerMutationProposal.mutation.correctCategory.transactionId");

    // The first text is cut off and isn't JSON; the second is valid JSON but an array where an
    // object is needed.
    EXPECT_FALSE(readLedgerMutationProposal("{\"id\":").ok());
    EXPECT_FALSE(readLedgerMutationProposal("[]").ok());
}

TEST(LedgerMutationProposalTest, AuditPayloadUsesIsoDatesAndReadsBack) {
    auto add = coffee();
    add.date = Date::fromUnixSeconds(1'765'000'000.75);  // the fraction is dropped in this form
    auto text = auditPayloadText(add);
    ASSERT_TRUE(text.ok());
    // An exact text match, so key order counts too, and the unset notes and frequency must not
    // appear. 1765000000 seconds is 20428 days and 20800 seconds after the epoch, which gives
    // 05:46:40.
    EXPECT_EQ(*text, R"({"addTransaction":{"title":"Coffee","amount":4.5,"type":"expense","category":"Meals",)"
                     R"("date":"2025-12-06T05:46:40Z","isTaxDeductible":true}})");
    auto back = readAuditPayload(*text);
    ASSERT_TRUE(back.ok());
    // Compares with the whole second, as the .75 in add.date can't come back.
    EXPECT_EQ(std::get<ProposedMutation::AddTransaction>(back->value).date, Date::fromUnixSeconds(1'765'000'000));
}

TEST(LedgerMutationProposalTest, ProposalsDifferingOnlyInCreationTimeAreNotEqual) {
    const auto p = proposalWith(coffee());
    // A copy keeps the id, leaving createdAt as the sole difference. Equality therefore covers the
    // creation time, which the round-trip tests rely on.
    auto later = p;
    later.createdAt = p.createdAt.addingSeconds(1);
    EXPECT_NE(p, later);
}

// JSON has no notation for infinity, so writing must report failure rather than produce a payload
// with the amount lost or altered.
TEST(LedgerMutationProposalTest, NonFiniteNumbersCannotBeWritten) {
    auto add = coffee();
    add.amount = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(auditPayloadText(add).ok());
}

}  // namespace
}  // namespace vorstel
