// Reading a turn by model: the verification of a raw reading, the parse of a JSON reply and the
// walk over the model tiers (fake tiers: no model on this platform reads turns).
#include "ask/LocalTurnReader.h"
#include "ask/TurnInterpreter.h"
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// Passing nullopt gives a frame without a subject, which the tests use to switch off the fallback
// to an earlier one.
ConversationFrame frameAbout(std::optional<std::string> subject) {
    ConversationFrame frame;
    frame.subject = std::move(subject);
    return frame;
}

// The flags, tool and amount role keep their defaults, so a test sets only what it is about.
RawTurnReading rawWith(std::string subject, std::string standalone = {}) {
    RawTurnReading raw;
    raw.subject = std::move(subject);
    raw.standaloneQuestion = std::move(standalone);
    return raw;
}

// The model's subject is stripped of articles, punctuation and digits, put in lower case and then
// held against the message. "office rent" shrinks to "rent", the only part typed. A word not typed
// at all, "laptop", loses to the frame's "car" but is kept when the frame has none. Length matters
// too: 24 letters are accepted, while 25 fall back to the frame. Both "none" and an empty string
// mean no subject.
TEST(TurnInterpreterVerified, SubjectIsCleanedGroundedAndReduced) {
    const struct {
        const char* modelSubject;
        const char* message;
        std::optional<std::string> frameSubject;
        std::optional<std::string> expected;
    } cases[] = {
        {"none", "can I afford it", std::string("car"), std::string("car")},
        {"", "can I afford it", std::string("car"), std::string("car")},
        {"none", "can I afford it", std::nullopt, std::nullopt},
        {"The Car!", "can I afford a car", std::nullopt, std::string("car")},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy", std::string("car"), std::string("car")},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx", std::string("car"),
         std::string("abcdefghijklmnopqrstuvwx")},
        {"laptop", "can I afford it now", std::string("car"), std::string("car")},
        {"laptop", "can I afford it now", std::nullopt, std::string("laptop")},
        {"office rent", "and the rent", std::string("car"), std::string("rent")},
        {"  Van 2  ", "can i get a VAN", std::nullopt, std::string("van")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.modelSubject) + " / " + c.message);
        const TurnReading reading =
            TurnInterpreter::verified(rawWith(c.modelSubject), c.message, frameAbout(c.frameSubject), std::nullopt);
        EXPECT_EQ(reading.subject, c.expected);
        // The source stays "model" even where the subject itself fell back to the frame's.
        EXPECT_EQ(reading.source, TurnReading::Source::model);
    }
}

// A rewrite replaces the message only if the message holds a reference word and the rewrite adds
// no new digit. "March 2025" fails because "and what about March" contains no digits. The check
// works on digits, not on whole numbers, so 5202 passes once 2025 was typed. A blank rewrite keeps
// the message, and an accepted one is trimmed.
TEST(TurnInterpreterVerified, StandaloneQuestionNeverBringsInWhatWasNotTyped) {
    const struct {
        const char* message;
        const char* rewrite;
        const char* expected;
    } cases[] = {
        {"what is my cash", "What is my cash in April?", "what is my cash"},  // no reference word
        {"and what about March", "What is my cash in March", "What is my cash in March"},
        {"and what about March", "What is my cash in March 2025", "and what about March"},
        {"and what about 2025", "Cash in 2025 and 5202", "Cash in 2025 and 5202"},  // digits reordered only
        {"and what about March", "  \n ", "and what about March"},
        {"it's that one", " The van, then \n", "The van, then"},  // "it's" holds the word "it"
        {"so \u0663 items", "So \u0663 items then", "So \u0663 items then"},
        {"so three", "So \u0663 items", "so three"},  // an Arabic-Indic digit is still a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const TurnReading reading =
            TurnInterpreter::verified(rawWith("", c.rewrite), c.message, frameAbout(std::nullopt), std::nullopt);
        EXPECT_EQ(reading.standaloneQuestion, c.expected);
    }
}

// The same raw reading is checked against several messages, so a changed result comes from the
// message, the stated amount or the one field altered in between. The two flags for abandoning and
// revising are passed on as the model set them.
TEST(TurnInterpreterVerified, ToolRoleAndSpendingFlagOnlyWhenBorneOut) {
    RawTurnReading raw = rawWith("van");
    raw.asksWhetherToSpend = true;
    // The wrong case is deliberate: tool names must match exactly, so this one is dropped and
    // "getSafeToSpend" below is accepted.
    raw.tool = "getsafetospend";
    raw.amountRole = "income";
    raw.abandonsSubject = true;
    raw.revisesAnEarlierFigure = true;

    // The model claims a wish to spend, but a message opening with "How much" asks for a figure,
    // so the flag is overruled.
    const TurnReading howMuch =
        TurnInterpreter::verified(raw, "How much can I spend on a new van?", frameAbout(std::nullopt), std::nullopt);
    EXPECT_FALSE(howMuch.asksWhetherToSpend);
    EXPECT_EQ(howMuch.proposedTool, std::nullopt);
    EXPECT_EQ(howMuch.amountRole, std::nullopt) << "no amount was stated";
    EXPECT_TRUE(howMuch.abandonsSubject);
    EXPECT_TRUE(howMuch.revisesAnEarlierFigure);

    raw.tool = "getSafeToSpend";
    const TurnReading canI = TurnInterpreter::verified(raw, "Can I buy a new van?", frameAbout(std::nullopt), 4500.0);
    EXPECT_TRUE(canI.asksWhetherToSpend);
    EXPECT_EQ(canI.proposedTool, ToolName::getSafeToSpend);
    EXPECT_EQ(canI.amountRole, AmountRole::income);

    // An amount is stated this time, so only the capital letter can be the cause of the dropped
    // role.
    raw.amountRole = "Income";
    EXPECT_EQ(TurnInterpreter::verified(raw, "Can I buy it for 40", frameAbout(std::nullopt), 40.0).amountRole,
              std::nullopt);
    // A message beginning with spaces does not begin with "how much".
    EXPECT_TRUE(
        TurnInterpreter::verified(raw, " how much van", frameAbout(std::nullopt), std::nullopt).asksWhetherToSpend);
}

// Text outside the braces and unknown keys are ignored. A flag may be a JSON true or the word
// "true" in any case, but "yes" is false.
TEST(LocalTurnReaderParse, ReadsTheObjectBetweenTheOuterBraces) {
    const auto reading = LocalTurnReader::parse(
        R"(Sure! {"subject": " car ", "standaloneQuestion": "Can I buy the car?", "abandonsSubject": "TRUE", )"
        R"("asksAboutPreviousAnswer": "yes", "asksWhetherToSpend": true, "tool": "simulateScenario", "extra": 1} )"
        R"(Hope that helps.)");
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->subject, "car");
    EXPECT_EQ(reading->standaloneQuestion, "Can I buy the car?");
    EXPECT_TRUE(reading->abandonsSubject);
    EXPECT_FALSE(reading->asksAboutPreviousAnswer);
    EXPECT_TRUE(reading->asksWhetherToSpend);
    EXPECT_FALSE(reading->revisesAnEarlierFigure) << "a missing flag is false";
    EXPECT_EQ(reading->tool, "simulateScenario");
    EXPECT_EQ(reading->amountRole, "") << "a missing text is empty";

    // A value of the wrong type reads as empty text and does not spoil the rest of the object.
    const auto numeric = LocalTurnReader::parse(R"({"subject": 42, "tool": null})");
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->subject, "");
    EXPECT_EQ(numeric->tool, "");
}

// The reply is cut from the first opening brace to the last closing one, and the cut must be valid
// JSON. "} then {" fails as the braces are in the wrong order, "{\"a\": [1}" because the array is
// never closed, and the byte \xff because it is not UTF-8.
TEST(LocalTurnReaderParse, NothingWithoutOneObjectInOrder) {
    for (const char* reply :
         {"} then {", "no braces", "{", "}", "{not json}", "[1] {", "{\"a\": [1}", "{\"subject\": \"\xff\"}", ""}) {
        SCOPED_TRACE(reply);
        EXPECT_FALSE(LocalTurnReader::parse(reply));
    }
    // The first "{" to the last "}": two objects make no one object.
    EXPECT_FALSE(LocalTurnReader::parse(R"({"subject": "a"} and {"subject": "b"})"));
}

// Trailing blank lines are skipped to find the last line with text. An empty prompt leaves that
// place empty, hence the two spaces before the arrow.
TEST(LocalTurnReaderParse, TraceLineShowsTheLastPromptLineAndTheReply) {
    EXPECT_EQ(LocalTurnReader::traceLine("CONTEXT:\nx\n\nUSER MESSAGE: \"hi\"\n\n", "{ }"),
              "[reading] USER MESSAGE: \"hi\" -> { }");
    EXPECT_EQ(LocalTurnReader::traceLine("", "r"), "[reading]  -> r");
}

// Fake tiers: records which reader was asked, in order.
struct FakeTiers {
    ManualMainQueue queue;
    std::vector<std::string> asked;
    std::vector<std::string> traced;
    std::vector<std::string> systemPrompts;
    bool systemAvailable = true;
    std::optional<RawTurnReading> systemReading;
    // The reply of whichever tier is asked for JSON; nullopt stands for a tier that gives nothing.
    std::optional<std::string> jsonReply;

    LocalTurnReader::Tiers tiers(std::vector<ActiveModelTier> order, bool tracing = false) {
        LocalTurnReader::Tiers t;
        t.order = std::move(order);
        t.systemModelAvailable = [this] { return systemAvailable; };
        // The coroutine is a static function given a pointer, not a capturing lambda. A lambda's
        // captures live in the lambda object, which may be gone when the coroutine resumes,
        // whereas a parameter is copied into the coroutine's own frame.
        t.systemReading = [this](std::string, std::string, std::stop_token) { return system(this); };
        t.respond = [this](ActiveModelTier tier, std::string systemPrompt, std::string, std::stop_token) {
            // The tier is noted in the callback itself, before the reply task is created, so a
            // tier counts as asked even if its reply is empty.
            asked.push_back(std::string(rawValue(tier)));
            systemPrompts.push_back(std::move(systemPrompt));
            return reply(this);
        };
        // The trace callback is left unset unless wanted, which is how the walk is told not to
        // trace.
        if (tracing) t.trace = [this](const std::string& line) { traced.push_back(line); };
        return t;
    }
    static Task<std::optional<RawTurnReading>> system(FakeTiers* fake) {
        fake->asked.push_back("system");
        co_return fake->systemReading;
    }
    static Task<std::optional<std::string>> reply(FakeTiers* fake) { co_return fake->jsonReply; }

    // The outer optional says whether the walk finished, the inner one whether it found a reading;
    // a single optional could not tell a stalled walk from one without a result.
    std::optional<RawTurnReading> read(std::vector<ActiveModelTier> order, bool tracing = false) {
        std::optional<std::optional<RawTurnReading>> out;
        spawn(LocalTurnReader::read(tiers(std::move(order), tracing), "Instructions.", "CONTEXT:\nUSER MESSAGE: \"x\""),
              [&](std::optional<RawTurnReading> reading) { out = std::move(reading); });
        // The spawned walk is driven by hand here, so its result can be checked directly
        // afterwards.
        queue.runPending();
        EXPECT_TRUE(out) << "the walk did not finish";
        return out ? *out : std::nullopt;
    }
};

TEST(LocalTurnReaderWalk, TiersInOrderFirstReadingWins) {
    using T = ActiveModelTier;
    FakeTiers fake;
    // Set before the first walks so that a tier asked by mistake would yield a reading and fail
    // the EXPECT_FALSE checks.
    fake.jsonReply = R"({"subject": "car"})";

    EXPECT_FALSE(fake.read({}));
    EXPECT_FALSE(fake.read({T::qwen}));
    EXPECT_FALSE(fake.read({T::qwen, T::gemma4E2B})) << "an order beginning with Qwen skips Gemma too";
    EXPECT_TRUE(fake.asked.empty());

    EXPECT_FALSE(fake.read({T::deterministic, T::gemma4E2B}));
    EXPECT_TRUE(fake.asked.empty()) << "the deterministic tier ends the walk";

    // The system model gives nothing: Gemma is asked next, with the field list after the instructions.
    const auto reading = fake.read({T::systemModel, T::gemma4E2B});
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->subject, "car");
    EXPECT_EQ(fake.asked, (std::vector<std::string>{"system", std::string(rawValue(T::gemma4E2B))}));
    ASSERT_EQ(fake.systemPrompts.size(), 1u);
    // The field list goes only to the tier that must answer in JSON, and it brings its own blank
    // line, so the instructions are joined to it without a separator.
    EXPECT_EQ(fake.systemPrompts[0], "Instructions." + LocalTurnReader::kJsonFields);
    EXPECT_TRUE(fake.systemPrompts[0].starts_with("Instructions.\n\nFields:\nsubject: "));
    EXPECT_TRUE(fake.systemPrompts[0].ends_with(R"("tool": "", "amountRole": ""})"));

    // The list of asked tiers grows across walks and has to be cleared before each new comparison.
    fake.asked.clear();
    fake.systemReading = rawWith("boat");
    EXPECT_EQ(fake.read({T::systemModel, T::gemma4E2B})->subject, "boat");
    EXPECT_EQ(fake.asked, std::vector<std::string>{"system"});

    fake.asked.clear();
    fake.systemAvailable = false;
    // The system reading is still "boat" from the step before, so getting "car" shows that the
    // system model was not consulted.
    EXPECT_EQ(fake.read({T::systemModel, T::gemma4E2B})->subject, "car") << "an unavailable system model is passed by";
    EXPECT_EQ(fake.asked.size(), 1u);
}

// The trace is written even though the reply does not parse, so a useless reply can still be seen.
TEST(LocalTurnReaderWalk, EveryJsonReplyIsTracedOnceWhenAsked) {
    FakeTiers fake;
    fake.jsonReply = "not json";
    EXPECT_FALSE(fake.read({ActiveModelTier::gemma4E2B}));
    EXPECT_TRUE(fake.traced.empty());
    EXPECT_FALSE(fake.read({ActiveModelTier::gemma4E2B}, true));
    EXPECT_EQ(fake.traced, std::vector<std::string>{"[reading] USER MESSAGE: \"x\" -> not json"});
}

// The scripted reply names "boat" and carries no abandonsSubject flag, so a true flag in the loop
// can come only from the rules. The same reply then wins once a tier that reads turns is in the
// order.
TEST(TurnInterpreterRead, NoModelTierGivesTheRuleReading) {
    ConversationFrame frame = frameAbout(std::string("car"));
    FakeTiers fake;
    fake.jsonReply = R"({"subject": "boat", "standaloneQuestion": "x"})";
    for (auto order : {std::vector<ActiveModelTier>{}, std::vector<ActiveModelTier>{ActiveModelTier::qwen}}) {
        // Filled by the callback when the queue runs; still empty afterwards would mean that the
        // reading never finished.
        std::optional<TurnReading> out;
        spawn(TurnInterpreter::read(fake.tiers(order), "forget it", frame, std::nullopt),
              [&](TurnReading reading) { out = std::move(reading); });
        fake.queue.runPending();
        ASSERT_TRUE(out);
        EXPECT_EQ(out->source, TurnReading::Source::deterministic);
        EXPECT_TRUE(out->abandonsSubject);
    }
    EXPECT_TRUE(fake.asked.empty());

    std::optional<TurnReading> byModel;
    spawn(TurnInterpreter::read(fake.tiers({ActiveModelTier::gemma4E2B}), "can i buy a boat", frame, std::nullopt),
          [&](TurnReading reading) { byModel = std::move(reading); });
    fake.queue.runPending();
    ASSERT_TRUE(byModel);
    EXPECT_EQ(byModel->source, TurnReading::Source::model);
    EXPECT_EQ(byModel->subject, "boat");
}

// The message keeps its outer spaces inside the quotes. The context is taken from the frame's own
// promptBlock, so this test fixes the layout around it and not its wording.
TEST(TurnInterpreterRead, PromptIsTheFrameAndTheMessageAsTyped) {
    ConversationFrame frame = frameAbout(std::string("car"));
    EXPECT_EQ(TurnInterpreter::prompt(" Can I? ", frame),
              "CONTEXT:\n" + frame.promptBlock() + "\n\nUSER MESSAGE: \" Can I? \"");
    EXPECT_TRUE(TurnInterpreter::kInstructions.starts_with("You read one turn"));
    // The JSON field list starts with two line feeds, so a trailing one here would add a second
    // blank line to the joined prompt.
    EXPECT_FALSE(TurnInterpreter::kInstructions.ends_with("\n"));
}

}  // namespace
}  // namespace vorstel::testing
