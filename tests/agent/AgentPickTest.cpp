// Record picking: one record from a person's loose words, or the question or failure instead.
#include "agent/AgentPick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// Checks the choice of one record from loose words on small hand-made lists, without a store or a
// model. A candidate is a key and a label: words are matched against the key, while questions and
// results show the label. The first test flattens each pick into one line of text, so picking,
// asking and failing compare as plain strings. The later tests go straight to the word splitting,
// the counting of repeated words and the account form that gives just the stop.
struct Named {
    std::string key;
    std::string label;
};

// The two accessors keep matching and display apart, so a row whose key and label differ shows
// which one was used: "BP Fuel" is matched, "BP" is printed.
Pick<Named> pickOf(const std::vector<Named>& candidates, std::string_view text, std::string_view what = "customer") {
    return AgentPick::pick<Named>(
        candidates, text, what, [](const Named& n) { return n.key; }, [](const Named& n) { return n.label; });
}

// Key and label are the same here, for rows where the difference does not matter.
std::vector<Named> named(const std::vector<std::string>& keys) {
    std::vector<Named> out;
    for (const auto& key : keys) out.push_back({key, key});
    return out;
}

// What the pick gave, as one line: "one: <label>", "ask: <question>" or "failed: <reason>".
std::string outcome(const Pick<Named>& picked) {
    // The record is read only after the pick says it did not stop.
    if (!picked.stopped()) return "one: " + picked.one->label;
    if (const auto* ask = std::get_if<AgentToolResult::Ask>(&picked.stop.value)) return "ask: " + ask->question;
    if (const auto* failed = std::get_if<AgentToolResult::Failed>(&picked.stop.value))
        return "failed: " + failed->reason;
    // Matches no expected line, so a row that ends in some other kind of stop fails.
    return "other";
}

TEST(AgentPickTest, PicksOneRecordOrStopsWithTheQuestionOrFailure) {
    // Transactions are keyed by title and category: the key the person's words are matched against.
    const std::vector<Named> fuel = {{"Shell Fuel", "Shell"}, {"BP Fuel", "BP"}};
    // Two more than a question lists, so Cafe F and Cafe G must be missing from the expected text.
    const std::vector<Named> seven = named({"Cafe A", "Cafe B", "Cafe C", "Cafe D", "Cafe E", "Cafe F", "Cafe G"});
    struct Case {
        const char* name;
        std::vector<Named> candidates;
        std::string text;
        std::string expected;
    };
    // Rows of loose words rest on the best score. For "fuel bp" no key holds the whole phrase; "BP
    // Fuel" holds both words and scores 2, "Shell Fuel" holds one and scores 1. For "cafe 42",
    // "Corner cafe" scores 1 and "Cafeteria 0042" scores 2, because a word may sit inside a longer
    // one.
    const std::vector<Case> cases = {
        {"blank text without candidates", {}, "", "ask: Which customer?"},
        {"white space only", named({"Bob"}), "  \n", "ask: Which customer?"},
        {"exact key wins, case ignored", named({"Bobby", "Bob"}), "BOB", "one: Bob"},
        {"several contain the text", named({"Bobby", "Bob Smith"}), "bob",
         "ask: There is more than one. Which customer?\nBobby\nBob Smith"},
        {"only the first five labels", seven, "cafe",
         "ask: There is more than one. Which customer?\nCafe A\nCafe B\nCafe C\nCafe D\nCafe E"},
        {"filler and one-letter words only", named({"The Payment Co"}), "the Payment for a",
         "failed: There is no customer matching the Payment for a."},
        {"no candidates at all", {}, "Bob", "failed: There is no customer matching Bob."},
        {"loose words in any order", fuel, "fuel bp", "one: BP"},
        {"words inside longer words and digits", named({"Corner cafe", "Cafeteria 0042"}), "cafe 42",
         "one: Cafeteria 0042"},
        {"a single containing match", named({"Acme Pty", "Bolt"}), "acme", "one: Acme Pty"},
        {"equal keys always ask",
         {{"Rent", "Rent, $1200.00"}, {"Rent", "Rent, $1300.00"}},
         "rent",
         "ask: There is more than one. Which customer?\nRent, $1200.00\nRent, $1300.00"},
        {"non-ASCII capitals", named({"Élan Studio", "Elan"}), "ÉLAN STUDIO", "one: Élan Studio"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(pickOf(c.candidates, c.text)), c.expected) << c.name;
}

TEST(AgentPickTest, LooseWordsSplitAtEverythingButLettersAndNumbers) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    // Single letters and filler words are dropped after the split: "o'brien-smith" first gives o,
    // brien and smith, then loses the o. Repeats stay in the list, because the scoring counts
    // them.
    const std::vector<Case> cases = {
        {"o'brien-smith", {"brien", "smith"}},
        {"Coffee coffee BEANS", {"coffee", "coffee", "beans"}},
        {"the payment for a", {}},
        {"$42.50/fuel", {"42", "50", "fuel"}},
        // An accent typed as its own mark stays with the letter; a two-letter word of one
        // user-perceived character each is kept.
        {"cafe\xCC\x81 au lait", {"caf\xC3\xA9", "au", "lait"}},
        {"日本 x", {"日本"}},
    };
    for (const auto& c : cases) EXPECT_EQ(AgentPick::looseWords(c.text), c.words) << c.text;
}

TEST(AgentPickTest, ARepeatedWordCountsEachTime) {
    const std::function<std::string(const Named&)> key = [](const Named& n) { return n.key; };
    auto labels = [](const std::vector<Named>& hits) {
        std::vector<std::string> out;
        for (const auto& hit : hits) out.push_back(hit.label);
        return out;
    };
    // coffee beans scores 3, coffee alone 2.
    EXPECT_EQ(labels(AgentPick::looseHits(named({"Coffee", "Coffee beans"}), "coffee coffee beans", key)),
              std::vector<std::string>{"Coffee beans"});
    // Counted once, "coffee" would lose to the key with two other words; counted twice it ties.
    EXPECT_EQ(labels(AgentPick::looseHits(named({"Coffee", "Tea beans"}), "coffee coffee tea beans", key)),
              (std::vector<std::string>{"Coffee", "Tea beans"}));
    // A score of zero is no hit; otherwise every candidate would tie at zero and be offered.
    EXPECT_TRUE(AgentPick::looseHits(named({"Coffee"}), "tea", key).empty());
    EXPECT_TRUE(AgentPick::looseHits(std::vector<Named>{}, "coffee", key).empty());
}

TEST(AgentPickTest, PickStopGivesTheStopOfAnAccountPick) {
    FinancialAccount everyday;
    everyday.id = Uuid::random();
    everyday.name = "Everyday";
    // The copy needs its own id, or the two accounts would be one record under two names.
    FinancialAccount everydayTwo = everyday;
    everydayTwo.id = Uuid::random();
    everydayTwo.name = "Everyday Two";
    const std::vector<FinancialAccount> accounts = {everyday, everydayTwo};

    // Gives a readable mismatch when the stop is a failure, instead of following a null pointer.
    auto question = [](const AgentToolResult& result) {
        const auto* ask = std::get_if<AgentToolResult::Ask>(&result.value);
        return ask ? ask->question : std::string("not a question");
    };
    // "every" is part of both names, so both are listed, in the order of the accounts.
    EXPECT_EQ(question(AgentPick::pickStop(accounts, "every", "account to take it from")),
              "There is more than one. Which account to take it from?\nEveryday\nEveryday Two");
    EXPECT_EQ(question(AgentPick::pickStop(accounts, "", "account to put it in")), "Which account to put it in?");
    // The same wording serves the question and the failure, so it has to read well in both
    // sentences.
    const auto none = AgentPick::pickStop(accounts, "Savings", "account to put it in");
    ASSERT_TRUE(std::holds_alternative<AgentToolResult::Failed>(none.value));
    EXPECT_EQ(std::get<AgentToolResult::Failed>(none.value).reason,
              "There is no account to put it in matching Savings.");
    // Its caller never gets here, but a text naming one account still stops, with a question.
    EXPECT_EQ(question(AgentPick::pickStop(accounts, "everyday two", "account")), "Which account?");
}

}  // namespace
}  // namespace vorstel::testing
