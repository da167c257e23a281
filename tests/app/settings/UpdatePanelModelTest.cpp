// The Software update panel: without a feed it only says how Vorstel is updated and checks nothing;
// with one, each press asks the checker for the person's own check.
#include "settings/UpdatePanelModel.h"

#include "settings/UpdateChecker.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

class CountingFeed final : public UpdateChecker {
public:
    bool hasFeed() const override { return true; }
    void checkNow() override { ++checks; }
    int checks = 0;
};

TEST(UpdatePanelModelTest, WithoutAFeedThePackageManagerUpdates) {
    UpdatePanelModel panel;
    EXPECT_FALSE(panel.hasFeed());
    EXPECT_EQ(panel.text(), "Vorstel is updated through your system's package manager.");
}

TEST(UpdatePanelModelTest, WithAFeedEachPressChecks) {
    CountingFeed feed;
    UpdatePanelModel panel(feed);
    EXPECT_TRUE(panel.hasFeed());
    EXPECT_EQ(panel.text(),
              "Vorstel checks for updates by itself. When one is ready it asks, downloads, installs and "
              "reopens. Your books stay on this computer.");
    panel.checkNow();
    panel.checkNow();
    EXPECT_EQ(feed.checks, 2);
}

}  // namespace
}  // namespace vorstel::testing
