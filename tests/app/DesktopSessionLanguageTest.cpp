#include "AppFixture.h"

#include "platform/Task.h"

#include <optional>
#include <string>

namespace vorstel::testing {
namespace {

using DesktopSessionLanguage = AppFixture;

// No model runtime is built in: the window's language service is in the basic tier and a prompt to
// Qwen comes back empty through the window's own event loop.
TEST_F(DesktopSessionLanguage, TheWindowsLanguageServiceRunsInTheBasicTier) {
    LanguageService& language = session->language();
    EXPECT_EQ(language.activeModelTier(), ActiveModelTier::deterministic);
    EXPECT_EQ(language.capabilityLevel(), AICapabilityLevel::light);
    EXPECT_TRUE(language.modelTierOrder().empty());

    bool finished = false;
    std::optional<std::string> reply = "unset";
    spawn(language.respond(ActiveModelTier::qwen, "system", "How much cash do I have?"),
          [&](std::optional<std::string> text) {
              finished = true;
              reply = std::move(text);
          });
    processEvents();
    EXPECT_TRUE(finished);
    EXPECT_EQ(reply, std::nullopt);

    // The preference lives in the window's settings.
    language.setPreferredModelTier(ActiveModelTier::qwen);
    EXPECT_EQ(session->settings().textValue(LanguageService::kPreferredTierKey), "Qwen3.5 9B");
    EXPECT_EQ(language.activeModelTier(), ActiveModelTier::deterministic);
}

}  // namespace
}  // namespace vorstel::testing
