// The two back ends without a runtime on this platform, and the reading of a model's reply to a
// spoken transaction.
#include "llm/GemmaLocalLLM.h"
#include "llm/SystemModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorstel {
namespace {

// Runs a task that needs no main queue (it never waits) and gives its value.
template <class T>
T valueOf(Task<T> task) {
    // A task that never finished would leave this default in place, and for an optional the
    // default equals the nullopt the tests expect. The finished flag tells the two apart.
    T value{};
    bool finished = false;
    // The callback writes into locals of this function by reference, so the task has to complete
    // inside spawn. One that suspended would call back after those locals are gone.
    spawn(std::move(task), [&](T result) {
        value = std::move(result);
        finished = true;
    });
    EXPECT_TRUE(finished) << "the call returns at once";
    return value;
}

TEST(UnavailableBackendsTest, NeitherBackEndIsAvailableAndEveryCallGivesNothing) {
    SystemModel system;
    GemmaLocalLLM gemma;
    EXPECT_FALSE(system.isAvailable());
    EXPECT_FALSE(gemma.isAvailable());
    EXPECT_EQ(system.unavailabilityReason(), std::string(SystemModel::kUnavailableReason));
    EXPECT_EQ(gemma.unavailabilityReason(), std::string(GemmaLocalLLM::kUnavailableReason));
    // The text must not name iOS: npos is what find gives when the word is absent.
    EXPECT_EQ(system.unavailabilityReason()->find("iOS"), std::string::npos);

    EXPECT_EQ(valueOf(system.respond("system", "hello")), std::nullopt);
    EXPECT_EQ(valueOf(system.parseVoice("paid 12 dollars at the bakery", false)), std::nullopt);
    EXPECT_EQ(valueOf(system.readTurn("instructions", "can I buy it?")), std::nullopt);
    EXPECT_EQ(valueOf(gemma.respond("system", "hello")), std::nullopt);
    EXPECT_EQ(valueOf(gemma.parseVoice("paid 12 dollars at the bakery", true)), std::nullopt);
}

TEST(UnavailableBackendsTest, SharedRecordsStartFromTheirDefaultsAndCompareEveryField) {
    // Apart from the amount, these defaults are also what readVoiceReply fills in for keys a reply
    // leaves out, as the row with only an amount of 12 shows.
    EXPECT_EQ(LocalVoiceParse{}, (LocalVoiceParse{0, "", "", "oneTime", false}));
    const RawTurnReading reading{"car", "Can I buy the car?", false,          false, true,
                                 false, "getSafeToSpend",     "purchasePrice"};
    RawTurnReading changed = reading;
    EXPECT_EQ(changed, reading);
    changed.revisesAnEarlierFigure = true;
    EXPECT_NE(changed, reading);
    // Starting again from the untouched reading keeps the earlier flag change out, so the second
    // inequality rests on amountRole alone.
    changed = reading;
    changed.amountRole = "buffer";
    EXPECT_NE(changed, reading);
}

// Gives a table row its expected value. The result converts to a filled optional, which sets it
// apart from the nullopt of a refused reply.
LocalVoiceParse parseOf(double amount, std::string merchant, std::string category, std::string frequency,
                        bool deductible) {
    return LocalVoiceParse{amount, std::move(merchant), std::move(category), std::move(frequency), deductible};
}

TEST(UnavailableBackendsTest, ReadsTheVoiceReplyObject) {
    struct Case {
        const char* name;
        std::string reply;
        std::optional<LocalVoiceParse> parse;
    };
    // The amount is required and must be a finite number above 0: 42.5 reads, while 0, -4 and
    // 1e999, which overflows a double, refuse the reply. The other keys may be missing or null and
    // then take their defaults, but a value of the wrong type refuses the whole reply. Texts are
    // kept as they came, so " Cafe " keeps its spaces.
    const Case cases[] = {
        {"every key", R"({"amount": 42.5, "merchant": "Bakery", "category": "Food", "frequency": "weekly",
                         "isTaxDeductible": true})",
         parseOf(42.5, "Bakery", "Food", "weekly", true)},
        {"only an amount of 12 takes the defaults", R"({"amount": 12})", parseOf(12, "", "", "oneTime", false)},
        {"prose and a fence around the object", "Here it is:\n```json\n{\"amount\": 3, \"merchant\": \" Cafe \"}\n```",
         parseOf(3, " Cafe ", "", "oneTime", false)},
        {"a null merchant counts as missing", R"({"amount": 5, "merchant": null, "frequency": null})",
         parseOf(5, "", "", "oneTime", false)},
        {"an unlisted frequency is kept", R"({"amount": 5, "frequency": "every full moon"})",
         parseOf(5, "", "", "every full moon", false)},
        {"other keys are ignored", R"({"amount": 5, "currency": 7})", parseOf(5, "", "", "oneTime", false)},
        {"amount 0", R"({"amount": 0, "merchant": "Bakery"})", std::nullopt},
        {"a negative amount", R"({"amount": -4})", std::nullopt},
        {"an amount too large for a number", R"({"amount": 1e999})", std::nullopt},
        {"an amount as a string", R"({"amount": "12"})", std::nullopt},
        {"a merchant as a number", R"({"amount": 12, "merchant": 7})", std::nullopt},
        {"a deduction flag as a string", R"({"amount": 12, "isTaxDeductible": "yes"})", std::nullopt},
        {"no amount", R"({"merchant": "Bakery"})", std::nullopt},
        {"a null amount", R"({"amount": null})", std::nullopt},
        {"not JSON inside the braces", "{amount: 12}", std::nullopt},
        {"no object", "I heard twelve dollars.", std::nullopt},
    };
    // The reader is called on the class, without an instance, so it works although the back end
    // reports itself unavailable.
    for (const auto& c : cases) EXPECT_EQ(GemmaLocalLLM::readVoiceReply(c.reply), c.parse) << c.name;
}

}  // namespace
}  // namespace vorstel
