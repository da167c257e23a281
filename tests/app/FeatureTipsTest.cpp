// The one-time feature tips: when each may show, what closes it, and that a closed tip stays
// closed after a restart (a new FeatureTips over the same settings).
#include "app/AppFixture.h"

#include "shell/FeatureTips.h"

namespace vorstel::testing {
namespace {

class FeatureTipsTest : public AppFixture {
protected:
    std::unique_ptr<FeatureTips> started() {
        auto tips = std::make_unique<FeatureTips>(&session->settings());
        tips->setEnabled(true);
        return tips;
    }
};

TEST_F(FeatureTipsTest, NothingShowsUntilTipsAreSwitchedOn) {
    FeatureTips tips(&session->settings());
    EXPECT_FALSE(tips.enabled());
    EXPECT_TRUE(tips.eligible().isEmpty());
    tips.setEnabled(true);
    EXPECT_EQ(tips.eligible(), QStringList({"ask", "dictate", "confirm", "backup"}));
    EXPECT_EQ(tips.title("ask"), "Ask Vorstel");
    EXPECT_EQ(tips.message("confirm"),
              "Vorstel shows what it will record. Press Confirm to save it, or type a correction instead.");
    EXPECT_EQ(tips.title("nothing"), "");
}

TEST_F(FeatureTipsTest, OpeningTheAssistantClosesAskAndLetsTheImportTipShow) {
    auto tips = started();
    EXPECT_FALSE(tips->isEligible("import"));
    tips->chatOpened();
    EXPECT_FALSE(tips->isEligible("ask"));
    EXPECT_TRUE(tips->isEligible("import"));
    EXPECT_EQ(tips->title("import"), "Bring in a bank statement");
    tips->invalidate("import");  // "Import" pressed, or the card closed it
    tips->dictated();
    EXPECT_EQ(tips->eligible(), QStringList({"confirm", "backup"}));

    // After a restart: the same settings, the same tips closed.
    auto again = started();
    EXPECT_EQ(again->eligible(), QStringList({"confirm", "backup"}));
    const auto stored = session->settings().jsonValue(FeatureTips::kSettingsKey);
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(std::find(stored->begin(), stored->end(), "+chatOpened"), stored->end());
}

TEST_F(FeatureTipsTest, ChangesAreToldOnlyWhenSomethingChanged) {
    auto tips = started();
    int told = 0;
    QObject::connect(tips.get(), &FeatureTips::changed, [&] { ++told; });
    tips->invalidate("backup");
    tips->invalidate("backup");
    tips->invalidate("not a tip");
    tips->chatOpened();
    tips->chatOpened();
    EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace vorstel::testing
