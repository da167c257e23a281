/*
 * Drives the coordinator that turns links, navigation calls and page or report requests into state
 * that screens read or consume. A table of links pins down what handleURL accepts, and separate
 * tests follow a destination from handleURL or navigate to consumeDestination, and a request from
 * its setter to the observers. Each test declares its ManualMainQueue before the coordinator built
 * on it, so the queue outlives the coordinator. Work posted from another thread waits in that
 * queue until the test calls runPending, which makes the threaded cases repeatable.
 */
#include "accounts/AppIntentCoordinator.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vorstel {
namespace {

using Destination = AppIntentCoordinator::Destination;

// One row of the link table. The name becomes the suffix of the generated test, so it has to be
// unique and made of letters and digits.
struct LinkCase {
    const char* name;
    const char* url;
    std::optional<Destination> expected;  // nothing: refused
};

class LinkTable : public ::testing::TestWithParam<LinkCase> {};

// One expected value checks two things: a refused link must return false and also leave no
// destination pending, so a link cannot report success without setting one.
TEST_P(LinkTable, ReadsTheLink) {
    ManualMainQueue queue;
    AppIntentCoordinator coordinator(queue);
    const auto& c = GetParam();
    EXPECT_EQ(coordinator.handleURL(c.url), c.expected.has_value());
    EXPECT_EQ(coordinator.activeDestination(), c.expected);
    EXPECT_EQ(queue.pendingCount(), 0) << "a link on the main thread is handled at once";
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTable,
    ::testing::Values(
        LinkCase{"MoneyIn", "vorstel://money-in", Destination::moneyIn},
        LinkCase{"In", "vorstel://in", Destination::moneyIn},
        LinkCase{"AddIncomeAnyCase", "VORSTEL://Add-Income", Destination::moneyIn},
        LinkCase{"MoneyOut", "vorstel://money-out", Destination::moneyOut},
        LinkCase{"Out", "vorstel://out", Destination::moneyOut},
        LinkCase{"AddExpense", "vorstel://add-expense", Destination::moneyOut},
        LinkCase{"Scan", "vorstel://scan", Destination::scan},
        LinkCase{"Receipt", "vorstel://receipt", Destination::scan},
        LinkCase{"PathWithoutHost", "vorstel:///scan/", Destination::scan},
        LinkCase{"OpaquePath", "vorstel:receipt", Destination::scan},
        LinkCase{"QueryAndFragmentIgnored", "vorstel://scan?from=widget#top", Destination::scan},
        LinkCase{"PortAndUserIgnored", "vorstel://me@money-out:8080", Destination::moneyOut},
        LinkCase{"PercentEscapedHost", "vorstel://money%2Din", Destination::moneyIn},
        LinkCase{"PathBehindHostIgnored", "vorstel://scan/money-in", Destination::scan},
        LinkCase{"HostWinsOverPath", "vorstel://home/money-in", std::nullopt},
        LinkCase{"Home", "vorstel://home", std::nullopt},
        LinkCase{"SafeToSpend", "vorstel://safe-to-spend", std::nullopt},
        LinkCase{"NoScheme", "money-in", std::nullopt}, LinkCase{"SchemeRelative", "//money-in", std::nullopt},
        LinkCase{"OtherScheme", "https://money-in", std::nullopt},
        LinkCase{"SchemePrefixOnly", "vorstelx://money-in", std::nullopt},
        LinkCase{"EmptyHostAndPath", "vorstel://", std::nullopt}, LinkCase{"OnlySlashes", "vorstel:////", std::nullopt},
        LinkCase{"NoPartialNames", "vorstel://money", std::nullopt},
        LinkCase{"NoPrefixNames", "vorstel://scanner", std::nullopt}, LinkCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppIntentCoordinatorTest, RefusedLinkLeavesThePendingRequestAndPublishesNothing) {
    ManualMainQueue queue;
    AppIntentCoordinator coordinator(queue);
    coordinator.navigate(Destination::moneyOut);
    int changes = 0;
    coordinator.subscribe([&](AppIntentCoordinator::Request) { ++changes; });
    // Subscribing already called the observer once for every request, so the count starts again
    // here and then covers the two refused links alone.
    changes = 0;

    EXPECT_FALSE(coordinator.handleURL("vorstel://home"));
    EXPECT_FALSE(coordinator.handleURL("other://money-in"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(coordinator.activeDestination(), Destination::moneyOut);
}

TEST(AppIntentCoordinatorTest, OnlyTheLastDestinationStaysPendingAndIsConsumedOnce) {
    ManualMainQueue queue;
    AppIntentCoordinator coordinator(queue);
    EXPECT_TRUE(coordinator.handleURL("vorstel://money-in"));
    // Replaces the money-in request from the link; requests do not queue up behind each other.
    coordinator.navigate(Destination::scan);

    EXPECT_EQ(coordinator.consumeDestination(), Destination::scan);
    // Consuming clears the destination, so a second reader gets nothing and the same screen is not
    // opened twice.
    EXPECT_EQ(coordinator.consumeDestination(), std::nullopt);
    EXPECT_EQ(coordinator.activeDestination(), std::nullopt);
}

TEST(AppIntentCoordinatorTest, NavigateFromAnotherThreadChangesNothingUntilTheMainQueueRuns) {
    ManualMainQueue queue;
    AppIntentCoordinator coordinator(queue);
    // Joining the worker before the checks makes sure its navigate call has finished posting. What
    // is still missing afterwards is therefore waiting in the queue, not racing with the test.
    std::thread worker([&] { coordinator.navigate(Destination::moneyIn); });
    worker.join();

    EXPECT_EQ(coordinator.activeDestination(), std::nullopt);
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_EQ(coordinator.activeDestination(), Destination::moneyIn);
}

TEST(AppIntentCoordinatorTest, PostedNavigationAfterTheCoordinatorIsGoneDoesNothing) {
    ManualMainQueue queue;
    {
        // Held by pointer so the coordinator can be destroyed at the end of this block while its
        // posted navigation is still in the queue.
        auto coordinator = std::make_unique<AppIntentCoordinator>(queue);
        std::thread worker([&] { coordinator->navigate(Destination::scan); });
        worker.join();
    }
    EXPECT_EQ(queue.runPending(), 1);  // runs without touching the destroyed coordinator
}

TEST(AppIntentCoordinatorTest, NewObserverHearsEveryRequestAtOnceThenEachChange) {
    ManualMainQueue queue;
    AppIntentCoordinator coordinator(queue);
    SavedReport report;
    report.name = "Profit & Loss";
    report.kind = "Profit & Loss";
    // The report tool sets the page and the report together before the reports page watches.
    coordinator.setRequestedPage("Reports");
    // Both values are set before anyone subscribes, so what the observer hears first comes from
    // subscribing and not from a change.
    coordinator.setRequestedReport(report);

    std::vector<AppIntentCoordinator::Request> heard;
    std::optional<SavedReport> seenReport;
    const auto token = coordinator.subscribe([&](AppIntentCoordinator::Request r) {
        heard.push_back(r);
        // An observer is told which request changed, not its value, and reads the value back from
        // the coordinator. That works during the first round of calls too.
        if (r == AppIntentCoordinator::Request::requestedReport) seenReport = coordinator.requestedReport();
    });
    // Three calls arrive though just the page and the report were set: a request that holds
    // nothing is announced as well.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(seenReport, report);

    // Clearing a request is a change like setting one, so it gives exactly one more call.
    coordinator.setRequestedPage(std::nullopt);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard.back(), AppIntentCoordinator::Request::requestedPage);

    coordinator.unsubscribe(token);
    coordinator.navigate(Destination::moneyIn);
    EXPECT_EQ(heard.size(), 4u);
}

// The title is kept as given, with no check against known pages, and neither navigating nor
// consuming a destination touches it.
TEST(AppIntentCoordinatorTest, PageTitleThatNamesNoPageStaysUntilCleared) {
    ManualMainQueue queue;
    AppIntentCoordinator coordinator(queue);
    coordinator.setRequestedPage("No Such Page");
    coordinator.navigate(Destination::moneyIn);
    static_cast<void>(coordinator.consumeDestination());
    EXPECT_EQ(coordinator.requestedPage(), "No Such Page");
}

// These texts are also link names in the table above, so a changed raw value would no longer agree
// with the links.
TEST(AppIntentCoordinatorTest, DestinationRawValues) {
    EXPECT_EQ(rawValue(Destination::moneyIn), "money-in");
    EXPECT_EQ(rawValue(Destination::moneyOut), "money-out");
    EXPECT_EQ(rawValue(Destination::scan), "scan");
}

}  // namespace
}  // namespace vorstel
