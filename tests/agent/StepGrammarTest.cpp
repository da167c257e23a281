// The model contract: the system prompt, the step grammar, reading replies and streamed answers.
#include "AgentFixture.h"

namespace vorstel::testing {
namespace {

// Only the tests that need the tool list use this fixture; reading replies needs no tools, so
// those tests stand alone. The callback given to the tools returns no value whatever text it is
// passed.
class StepGrammarTest : public ::testing::Test {
protected:
    AgentTools tools{[](std::string_view) { return std::optional<std::string>(); }};
};

TEST_F(StepGrammarTest, TheSystemPromptIsTheFixedTextAndEveryToolLineWhateverIsOffered) {
    const std::string prompt = StepGrammar::systemPrompt(tools.all());
    EXPECT_EQ(prompt, goldenFile("system-prompt.txt"));
    EXPECT_EQ(StepGrammar::instructions(), goldenFile("system-prompt-instructions.txt"));
    // A count of bytes, not characters. A change to the instructions has to update this number as
    // well as both golden files.
    EXPECT_EQ(StepGrammar::instructions().size(), 2409u);
    EXPECT_TRUE(prompt.starts_with(StepGrammar::instructions()));

    // The leading line break ties the match to the start of a line, so the same text further along
    // another line would not do. A question mark marks an argument that may be left out.
    EXPECT_NE(prompt.find("\npayBill(supplier, amount?, number?) \u2014 record a payment on a supplier bill"),
              std::string::npos);
    EXPECT_NE(prompt.find("\ngetCurrentCash() \u2014 cash in the accounts now\n"), std::string::npos);
    EXPECT_TRUE(prompt.ends_with("\nanswer(text) \u2014 reply to the person; this ends your turn"));
    // The prompt ends without a line break, as the check above shows, so 79 breaks mean 80 lines.
    // Adding or removing a line anywhere changes the sum.
    EXPECT_EQ(std::count(prompt.begin(), prompt.end(), '\n'), 20 + 59);
}

TEST_F(StepGrammarTest, TheGrammarOffersTheAnswerAndTheOfferedToolsOnly) {
    // `named` gives a pointer that is dereferenced at once, so the names used here must be ones
    // the tool list knows.
    EXPECT_EQ(StepGrammar::grammar({*tools.named("getCurrentCash")}), goldenFile("grammar-getCurrentCash.gbnf"));

    const std::string some = StepGrammar::grammar({*tools.named("payBill"), *tools.named("listBills")});
    // The answer is the first alternative although it was not among the tools passed in, so the
    // model can end its turn whatever is offered.
    EXPECT_TRUE(some.starts_with(R"(root ::= "{" ws "\"tool\":" ws "\"answer\",")"));
    EXPECT_NE(some.find(R"( | "{" ws "\"tool\":" ws "\"payBill\",")"), std::string::npos);
    // The rule either writes the supplier and goes on to the tail, or passes over it to
    // `payBill-first-1`. The line breaks on both sides make this the whole rule.
    EXPECT_NE(some.find("\n"
                        R"(payBill-first-0 ::= "\"supplier\":" ws value payBill-tail-0 | payBill-first-1)"
                        "\n"),
              std::string::npos);
    EXPECT_EQ(some.find("createBill"), std::string::npos);
    EXPECT_EQ(std::count(some.begin(), some.end(), '\n'), 10);
}

TEST(StepGrammarParse, RepliesReadIntoACallOrNothing) {
    struct Case {
        // Printed on failure in place of the reply, which is 200,000 characters long in the nested
        // case.
        const char* name;
        std::string reply;
        std::optional<ToolCall> call;
    };
    // Arguments arrive as text whatever their JSON type: 120 and 120.0 both become "120", true
    // becomes "1" and false "0". Values with no plain text form are dropped while the call
    // survives, so a tool may be called without an argument the model tried to give. A missing or
    // non-text tool name loses the whole call. The object is found inside surrounding prose, so
    // braces within strings must not end it, and the 100,000 nested braces must give nothing
    // rather than exhaust the stack.
    const std::vector<Case> cases = {
        {"strings and numbers", R"({"tool":"payBill","arguments":{"supplier":"Acme","amount":120}})",
         ToolCall{"payBill", {{"supplier", "Acme"}, {"amount", "120"}}}},
        {"a decimal and booleans", R"({"tool":"x","arguments":{"a":12.5,"b":true,"c":false,"d":120.0}})",
         ToolCall{"x", {{"a", "12.5"}, {"b", "1"}, {"c", "0"}, {"d", "120"}}}},
        {"null, arrays and objects are left out", R"({"tool":"payBill","arguments":{"amount":null,"l":[1],"o":{}}})",
         ToolCall{"payBill", {}}},
        {"arguments that are not an object", R"({"tool":"payBill","arguments":"x"})", ToolCall{"payBill", {}}},
        {"no tool", R"({"arguments":{}})", std::nullopt},
        {"a tool that is not text", R"({"tool":7,"arguments":{}})", std::nullopt},
        {"text before the object", R"(Sure! {"tool":"listBills","arguments":{}} and more)", ToolCall{"listBills", {}}},
        {"braces inside strings", R"({"tool":"answer","arguments":{"text":"a } and a \" {"}})",
         ToolCall{"answer", {{"text", "a } and a \" {"}}}},
        {"prose", "I think your cash is fine.", std::nullopt},
        {"truncated", R"({"tool":"answer","arguments":{"text":"Your cash is)", std::nullopt},
        {"invalid JSON", R"({"tool":"answer",})", std::nullopt},
        {"invalid UTF-8", "{\"tool\":\"answer\",\"arguments\":{\"text\":\"\xff\xfe\"}}", std::nullopt},
        {"deeply nested", std::string(100000, '{') + std::string(100000, '}'), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StepGrammar::parse(c.reply), c.call) << c.name;
}

TEST(StepGrammarParse, TheAnswerSoFarStreamsWholeWords) {
    // Cut in the middle of a figure: the text so far ends in "$1", while the finished amount is
    // $1,240.50.
    const std::string head = R"({"tool":"answer","arguments":{"text":"Your cash is $1)";
    struct Case {
        std::string partial;
        std::optional<std::string> answer;
    };
    // The last word is held back until a blank or the closing quote ends it, so the first row
    // shows "Your cash is" and never a misleading "$1". With ",240.50 today." added and the string
    // closed, everything appears. "Yo" has no finished word yet, which gives no value rather than
    // an empty text, and a tool other than the answer gives none even when it has a `text`
    // argument.
    const std::vector<Case> cases = {
        {head, "Your cash is"},
        {head + R"(,240.50 today."}})", "Your cash is $1,240.50 today."},
        {R"({"tool":"answer","arguments":{"text":"Yo)", std::nullopt},
        {R"({"tool":"answer","arguments":{"text":"a \"b\" c\\d\t\n)", "a \"b\" c\\dt"},
        {R"({"tool":"answer","arguments":{"text":"line\none"}})", "line\none"},
        {R"({"tool":"answer","arguments":{"text":"tab\tx"}})", "tabtx"},
        {R"({"tool":"listBills","arguments":{"text":"a b c"}})", std::nullopt},
        {R"({"tool":"answer","arguments":{)", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StepGrammar::answerSoFar(c.partial), c.answer) << c.partial;
}

}  // namespace
}  // namespace vorstel::testing
