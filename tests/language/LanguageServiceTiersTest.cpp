/*
 * Checks how LanguageService picks a model tier and how it asks that tier for a reply. Detection
 * turns the availability of the fake Qwen model into an active tier and a capability level, while
 * the stored preference is kept beside them. Replies run on the manual queue, so a test moves the
 * deadline by hand and sees exactly when a reply, a timeout or a caller's stop takes effect. Each
 * test, or each row of a table, makes its own fixture.
 */
#include "LanguageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using namespace std::chrono_literals;
using Order = std::vector<ActiveModelTier>;
using Reply = std::optional<std::string>;

// The raw values are also what the settings store as the preferred tier, so changing one would
// make a preference saved earlier unreadable.
TEST(ActiveModelTier, RawValuesAndShortLabelsInOrder) {
    const struct {
        ActiveModelTier tier;
        std::string_view raw;
        std::string_view label;
    } expected[] = {
        {ActiveModelTier::qwen, "Qwen3.5 9B", "Qwen"},
        {ActiveModelTier::systemModel, "Apple Intelligence", "Apple"},
        {ActiveModelTier::gemma4E2B, "Gemma 4 E2B (LiteRT)", "Gemma 4"},
        {ActiveModelTier::deterministic, "Deterministic Fallback", "Basic"},
    };
    const auto& cases = allCases<ActiveModelTier>();
    // Stops the test on a different count, because the loop indexes both lists with one counter.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].value, expected[i].tier);
        EXPECT_EQ(rawValue(expected[i].tier), expected[i].raw);
        EXPECT_EQ(shortLabel(expected[i].tier), expected[i].label);
    }
    EXPECT_EQ(rawValue(AICapabilityLevel::light), "LIGHT");
    EXPECT_EQ(rawValue(AICapabilityLevel::standard), "STANDARD");
    EXPECT_EQ(rawValue(AICapabilityLevel::unavailable), "UNAVAILABLE");
}

TEST(LanguageService, DetectionFollowsQwenAvailabilityWhateverIsPreferred) {
    constexpr auto qwen = ActiveModelTier::qwen;
    constexpr auto basic = ActiveModelTier::deterministic;
    constexpr auto standard = AICapabilityLevel::standard;
    constexpr auto light = AICapabilityLevel::light;
    // `stored` is text and not a tier, so that a row can hold something that is no raw value, such
    // as the case name "qwen".
    const struct {
        const char* name;
        bool qwenAvailable;
        std::optional<std::string> stored;
        ActiveModelTier tier;
        AICapabilityLevel level;
        Order order;
    } cases[] = {
        {"no model", false, std::nullopt, basic, light, {}},
        {"qwen available", true, std::nullopt, qwen, standard, {qwen}},
        {"qwen preferred, none installed", false, "Qwen3.5 9B", basic, light, {}},
        {"qwen preferred and available", true, "Qwen3.5 9B", qwen, standard, {qwen}},
        {"basic preferred", true, "Deterministic Fallback", qwen, standard, {qwen}},
        {"gemma preferred", false, "Gemma 4 E2B (LiteRT)", basic, light, {}},
        {"system model preferred", false, "Apple Intelligence", basic, light, {}},
        {"case name stored", true, "qwen", qwen, standard, {qwen}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LanguageFixture fixture;
        // Has to come before the service is made, because detection already runs while it is being
        // made.
        fixture.qwen.available = c.qwenAvailable;
        if (c.stored) fixture.settings.setText(LanguageService::kPreferredTierKey, *c.stored);
        auto service = fixture.makeService();
        EXPECT_EQ(service->activeModelTier(), c.tier);
        EXPECT_EQ(service->capabilityLevel(), c.level);
        // The order lists only models that can be asked now; the deterministic tier is active
        // without appearing in it.
        EXPECT_EQ(service->modelTierOrder(), c.order);
    }
}

TEST(LanguageService, OnlyTheFourRawValuesReadAsAPreference) {
    testing::LanguageFixture fixture;
    auto service = fixture.makeService();
    EXPECT_EQ(service->preferredModelTier(), std::nullopt);
    // Only an exact match counts: a short label, a case name or one trailing space gives no
    // preference. The same service is asked each time, so the setting is read on every call.
    for (const char* text : {"qwen", "Qwen", "deterministic", "", "Qwen3.5 9B "}) {
        fixture.settings.setText(LanguageService::kPreferredTierKey, text);
        EXPECT_EQ(service->preferredModelTier(), std::nullopt) << '"' << text << '"';
    }
    fixture.settings.setText(LanguageService::kPreferredTierKey, "Gemma 4 E2B (LiteRT)");
    EXPECT_EQ(service->preferredModelTier(), ActiveModelTier::gemma4E2B);
}

TEST(LanguageService, AModelFileRemovedAfterDetectionLeavesTheOrderEmptyAtOnce) {
    testing::LanguageFixture fixture;
    auto service = fixture.makeService();
    ASSERT_EQ(service->modelTierOrder(), Order{ActiveModelTier::qwen});

    // The active tier is remembered from the last detection, while the order and `isUsable` ask
    // the model again. The two may therefore disagree until detection runs.
    fixture.qwen.available = false;
    EXPECT_EQ(service->activeModelTier(), ActiveModelTier::qwen) << "no detection has run since";
    EXPECT_EQ(service->modelTierOrder(), Order{});
    EXPECT_FALSE(service->isUsable(ActiveModelTier::qwen));

    service->detectDeviceCapability();
    EXPECT_EQ(service->activeModelTier(), ActiveModelTier::deterministic);
    EXPECT_EQ(service->capabilityLevel(), AICapabilityLevel::light);
}

TEST(LanguageService, WritingThePreferenceStoresItAndDetectsAgain) {
    testing::LanguageFixture fixture;
    fixture.qwen.available = false;
    auto service = fixture.makeService();
    ASSERT_EQ(service->activeModelTier(), ActiveModelTier::deterministic);

    fixture.qwen.available = true;  // a model file arrived; nobody has detected yet
    // One call does both: it writes the raw value and detects, which is how the model that has
    // just arrived becomes active.
    service->setPreferredModelTier(ActiveModelTier::qwen);
    EXPECT_EQ(fixture.settings.textValue(LanguageService::kPreferredTierKey), "Qwen3.5 9B");
    EXPECT_EQ(service->preferredModelTier(), ActiveModelTier::qwen);
    EXPECT_EQ(service->activeModelTier(), ActiveModelTier::qwen);

    fixture.qwen.available = false;
    // No preference removes the key instead of storing a blank text, and it detects again as well,
    // so the model now missing is noticed.
    service->setPreferredModelTier(std::nullopt);
    EXPECT_FALSE(fixture.settings.contains(LanguageService::kPreferredTierKey));
    EXPECT_EQ(service->activeModelTier(), ActiveModelTier::deterministic);
}

TEST(LanguageService, OnlyQwenAndTheDeterministicTierAreUsableHere) {
    testing::LanguageFixture fixture;
    auto service = fixture.makeService();
    EXPECT_TRUE(service->isUsable(ActiveModelTier::qwen));
    // Usable at all times here, though it has no model to ask.
    EXPECT_TRUE(service->isUsable(ActiveModelTier::deterministic));
    EXPECT_FALSE(service->isUsable(ActiveModelTier::systemModel));
    EXPECT_FALSE(service->isUsable(ActiveModelTier::gemma4E2B));
}

// `finished` tells a reply of nothing from no reply yet; both leave `reply` empty.
struct Outcome {
    bool finished = false;
    Reply reply;
};

// Returns as soon as the request has started. The callback writes through a reference, so the
// outcome must live until the reply has come or the queue is no longer run.
void startReply(LanguageService& service, ActiveModelTier tier, Outcome& outcome) {
    spawn(service.respond(tier, "You are the books' assistant.", "How much cash do I have?"), [&outcome](Reply reply) {
        outcome = {true, std::move(reply)};
    });
}

TEST(LanguageService, TiersWithoutABackEndHereReplyNothingAtOnceWithoutTouchingTheModel) {
    testing::LanguageFixture fixture;
    // Were the model asked by mistake, this text would show up as the reply.
    fixture.qwen.replyAtOnce = Reply("from qwen");
    auto service = fixture.makeService();
    for (ActiveModelTier tier :
         {ActiveModelTier::deterministic, ActiveModelTier::systemModel, ActiveModelTier::gemma4E2B}) {
        SCOPED_TRACE(std::string(rawValue(tier)));
        Outcome outcome;
        startReply(*service, tier, outcome);
        EXPECT_TRUE(outcome.finished) << "no queue run, no time passed";
        EXPECT_EQ(outcome.reply, std::nullopt);
    }
    EXPECT_TRUE(fixture.qwen.prompts.empty());
    EXPECT_EQ(fixture.queue.pendingCount(), 0) << "no deadline was started";
}

TEST(LanguageService, QwenRepliesWithinItsDeadline) {
    testing::LanguageFixture fixture;
    auto service = fixture.makeService();
    Outcome outcome;
    startReply(*service, ActiveModelTier::qwen, outcome);
    // The prompt reaches the model before the queue has run at all.
    ASSERT_EQ(fixture.qwen.prompts.size(), 1u);
    EXPECT_EQ(fixture.qwen.prompts[0].system, "You are the books' assistant.");
    EXPECT_EQ(fixture.qwen.prompts[0].user, "How much cash do I have?");

    fixture.queue.advance(12s);
    fixture.qwen.answerWaiting("You have $500.");
    // The answer travels through the queue, so the outcome is filled only once that has run.
    fixture.queue.runPending();
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.reply, "You have $500.");
}

TEST(LanguageService, AQwenModelThatNeverAnswersGivesNothingAtThirtySecondsAndIsStopped) {
    testing::LanguageFixture fixture;
    auto service = fixture.makeService();
    Outcome outcome;
    startReply(*service, ActiveModelTier::qwen, outcome);
    // One millisecond short of the deadline nothing has happened yet; the next step lands exactly
    // on it.
    fixture.queue.advance(29'999ms);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(fixture.qwen.stopsSeen, 0);

    fixture.queue.advance(1ms);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.reply, std::nullopt);
    // Giving up on the reply also has to stop the model, or it would go on working for nobody.
    EXPECT_EQ(fixture.qwen.stopsSeen, 1);
}

TEST(LanguageService, ACallerThatGivesUpGetsNothingAtOnceAndTheQwenModelIsStopped) {
    testing::LanguageFixture fixture;
    auto service = fixture.makeService();
    std::stop_source caller;
    Outcome outcome;
    spawn(service->respond(ActiveModelTier::qwen, "You are the books' assistant.", "How much cash do I have?",
                           caller.get_token()),
          [&outcome](Reply reply) {
              outcome = {true, std::move(reply)};
          });
    fixture.queue.advance(5s);
    EXPECT_FALSE(outcome.finished);

    caller.request_stop();  // a new question, or the chat closed
    // Runs what is waiting without moving the clock on, so the time stays at 5 of the 30 seconds
    // and only the stop can have ended the request.
    fixture.queue.runPending();
    EXPECT_TRUE(outcome.finished) << "no waiting for the deadline";
    EXPECT_EQ(outcome.reply, std::nullopt);
    EXPECT_EQ(fixture.qwen.stopsSeen, 1) << "the model was asked to stop, freeing it for the next question";
}

}  // namespace
}  // namespace vorstel
