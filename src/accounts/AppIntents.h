#pragma once
// AppIntents: the application's three actions (record money in, record money out, scan a
// receipt) and the ready-made shortcuts for them, as one table. Each action leaves an
// entry-screen request with the navigation coordinator and shows nothing itself; the root view
// carries the request out while someone is signed in.
//
// On this desktop the actions are the desktop entry's actions, which start the program as
// `vorstel --intent=<name>` (a running window takes the argument over): the entry's action
// titles are the intents' titles, in the table's order. The phrases, short titles, symbol names
// and tile colour are declared data; no framework here speaks them.
//
// Thread-safety: the table is constant; perform() runs on the main thread.

#include "accounts/AppIntentCoordinator.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

struct AppIntent {
    std::string_view name;  // the type name, and what `--intent=` names
    std::string_view title;
    std::string_view description;
    bool openAppWhenRun = true;
    AppIntentCoordinator::Destination destination;
};

// `{applicationName}` marks where the application's name goes; every phrase holds it once.
struct AppShortcut {
    std::string_view intent;
    std::vector<std::string_view> phrases;
    std::string_view shortTitle;
    std::string_view systemImage;
};

namespace AppIntents {

inline constexpr std::string_view kArgumentPrefix = "--intent=";
inline constexpr std::string_view kShortcutTileColor = "navy";

const std::array<AppIntent, 3>& all();
const std::vector<AppShortcut>& shortcuts();
const AppIntent* named(std::string_view name);
// Asks the coordinator for the intent's destination, replacing a request still pending.
void perform(const AppIntent& intent, AppIntentCoordinator& coordinator);

}  // namespace AppIntents
}  // namespace vorstel
