/*
 * Checks how HapticsService reads its settings and that its feedback calls leave them alone. Tests
 * write to an InMemorySettings directly, hand it to the service and compare what the getters
 * report. Fresh settings per case keep one stored value from reaching the next.
 */
#include "accounts/HapticsService.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

TEST(HapticsServiceTest, DefaultsWithNothingStored) {
    InMemorySettings settings;
    HapticsService haptics(settings);
    EXPECT_TRUE(haptics.isHapticsEnabled());
    EXPECT_TRUE(haptics.isSoundEnabled());
    EXPECT_EQ(haptics.intensity(), HapticIntensity::standard);
}

TEST(HapticsServiceTest, IntensityIsAnExactRawValueElseStandard) {
    struct Case {
        const char* stored;
        HapticIntensity expected;
    };
    // Neither case nor surrounding space is forgiven: "firm" and " Firm" both fall back to
    // standard, as does an empty text.
    const Case cases[] = {
        {"Firm", HapticIntensity::firm},         {"Subtle", HapticIntensity::subtle},
        {"Standard", HapticIntensity::standard}, {"firm", HapticIntensity::standard},
        {" Firm", HapticIntensity::standard},    {"", HapticIntensity::standard},
    };
    for (const auto& c : cases) {
        InMemorySettings settings;
        ASSERT_TRUE(settings.setText(HapticsService::kHapticIntensityKey, c.stored));
        EXPECT_EQ(HapticsService(settings).intensity(), c.expected) << '"' << c.stored << '"';
    }
    // A value of another kind is no text at all.
    InMemorySettings settings;
    ASSERT_TRUE(settings.setInteger(HapticsService::kHapticIntensityKey, 2));
    EXPECT_EQ(HapticsService(settings).intensity(), HapticIntensity::standard);
}

TEST(HapticsServiceTest, ReadsEachCallAfreshWithoutCaching) {
    InMemorySettings settings;
    // Built before the settings change and kept throughout, so a value remembered from
    // construction or from the first read would fail the later checks.
    HapticsService haptics(settings);
    ASSERT_TRUE(haptics.isHapticsEnabled());
    settings.setBool(HapticsService::kHapticsEnabledKey, false);
    settings.setBool(HapticsService::kSoundEnabledKey, false);
    EXPECT_FALSE(haptics.isHapticsEnabled());
    EXPECT_FALSE(haptics.isSoundEnabled());
}

TEST(HapticsServiceTest, FeedbackCallsChangeNothingWhetherOnOrOff) {
    for (bool enabled : {true, false}) {
        InMemorySettings settings;
        settings.setBool(HapticsService::kHapticsEnabledKey, enabled);
        settings.setBool(HapticsService::kSoundEnabledKey, enabled);
        int changes = 0;
        // Subscribed after the two setup writes and before the service is built, so the count
        // covers the constructor and the feedback calls but not the setup.
        settings.subscribe([&](const std::string&) { ++changes; });
        HapticsService haptics(settings);
        for (auto type : {HapticType::light, HapticType::medium, HapticType::heavy, HapticType::success,
                          HapticType::warning, HapticType::error, HapticType::selection})
            haptics.tap(type);
        haptics.selection();
        haptics.playChime();
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(settings.boolValue(HapticsService::kHapticsEnabledKey), enabled);
        // The intensity was never stored, so this catches a default being written back on use.
        EXPECT_FALSE(settings.contains(HapticsService::kHapticIntensityKey));
    }
}

}  // namespace
}  // namespace vorstel
