/*
 * Checks the fixed list of shortcuts and the path from an intent's name to a pending destination.
 * AppIntents::named finds the intent, perform hands its request to an AppIntentCoordinator, and
 * consumeDestination reads it back. The shortcuts and the intents are two lists that must keep the
 * same order.
 */
#include "accounts/AppIntents.h"

#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using Destination = AppIntentCoordinator::Destination;

TEST(AppIntentsTest, ThreeShortcutsWithTheirPhrasesInOrder) {
    const auto& shortcuts = AppIntents::shortcuts();
    // Stops the test here on a wrong size, since the lines below index the first three entries.
    ASSERT_EQ(shortcuts.size(), 3u);
    const std::vector<std::size_t> counts = {shortcuts[0].phrases.size(), shortcuts[1].phrases.size(),
                                             shortcuts[2].phrases.size()};
    EXPECT_EQ(counts, (std::vector<std::size_t>{4, 4, 3}));
    EXPECT_EQ(AppIntents::kShortcutTileColor, "navy");
    EXPECT_EQ(shortcuts[2].phrases[0], "Scan receipt on {applicationName}");
    EXPECT_EQ(shortcuts[2].shortTitle, "Scan Receipt");
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        // Shortcut i must start intent i, so adding or moving an entry in one list means doing the
        // same in the other.
        EXPECT_EQ(shortcuts[i].intent, AppIntents::all()[i].name);
        for (const auto phrase : shortcuts[i].phrases) {
            const std::string text(phrase);
            const auto first = text.find("{applicationName}");
            EXPECT_NE(first, std::string::npos) << text;
            // Each phrase holds the placeholder exactly once: the second search starts one
            // character after the first hit. If there was no hit, npos + 1 wraps to 0 and the
            // search covers the whole text again.
            EXPECT_EQ(text.find("{applicationName}", first + 1), std::string::npos) << text;
        }
    }
}

TEST(AppIntentsTest, EachIntentAsksForItsDestinationAndTheLastRequestWins) {
    ManualMainQueue queue;
    AppIntentCoordinator coordinator(queue);
    const std::pair<const char*, Destination> cases[] = {
        {"OpenMoneyInIntent", Destination::moneyIn},
        {"OpenMoneyOutIntent", Destination::moneyOut},
        {"OpenScanIntent", Destination::scan},
    };
    for (const auto& [name, destination] : cases) {
        const AppIntent* intent = AppIntents::named(name);
        // named returns null for an unknown name, so this must stop the test before the pointer is
        // dereferenced.
        ASSERT_NE(intent, nullptr) << name;
        AppIntents::perform(*intent, coordinator);
        EXPECT_EQ(coordinator.consumeDestination(), destination) << name;
    }
    // Two requests with no read between them: the scan replaces money-out, and one read empties
    // the coordinator.
    AppIntents::perform(*AppIntents::named("OpenMoneyOutIntent"), coordinator);
    AppIntents::perform(*AppIntents::named("OpenScanIntent"), coordinator);
    EXPECT_EQ(coordinator.consumeDestination(), Destination::scan);
    EXPECT_EQ(coordinator.consumeDestination(), std::nullopt);
    EXPECT_EQ(AppIntents::named("OpenSomethingIntent"), nullptr);
}

}  // namespace
}  // namespace vorstel
