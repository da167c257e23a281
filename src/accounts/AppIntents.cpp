/*
 * Holds the constant tables of actions and shortcuts and passes a chosen action's destination to
 * the coordinator. A shortcut refers to its action by name, so the name strings of the two tables
 * have to agree.
 */
#include "accounts/AppIntents.h"

namespace vorstel::AppIntents {

const std::array<AppIntent, 3>& all() {
    using Destination = AppIntentCoordinator::Destination;
    // Built on the first call and kept until the program ends, which is why named() may hand out
    // pointers into it.
    static const std::array<AppIntent, 3> intents{{
        {"OpenMoneyInIntent", "Money In", "Opens Vorstel directly to log income or money in.", true,
         Destination::moneyIn},
        {"OpenMoneyOutIntent", "Money Out", "Opens Vorstel directly to record an expense or money out.", true,
         Destination::moneyOut},
        {"OpenScanIntent", "Scan Receipt", "Opens Vorstel camera to scan receipts and invoices.", true,
         Destination::scan},
    }};
    return intents;
}

const std::vector<AppShortcut>& shortcuts() {
    static const std::vector<AppShortcut> list{
        {"OpenMoneyInIntent",
         {"Log Money In on {applicationName}", "Money In with {applicationName}", "Add Money In on {applicationName}",
          "{applicationName} Money In"},
         "Money In",
         "plus.circle.fill"},
        {"OpenMoneyOutIntent",
         {"Log Money Out on {applicationName}", "Money Out with {applicationName}",
          "Add Money Out on {applicationName}", "{applicationName} Money Out"},
         "Money Out",
         "minus.circle.fill"},
        {"OpenScanIntent",
         {"Scan receipt on {applicationName}", "Scan with {applicationName}", "{applicationName} Scan"},
         "Scan Receipt",
         "camera.viewfinder"},
    };
    return list;
}

// Matches the whole name, case included; an unknown or empty name gives null, which the caller has
// to test before perform().
const AppIntent* named(std::string_view name) {
    for (const AppIntent& intent : all())
        if (intent.name == name) return &intent;
    return nullptr;
}

void perform(const AppIntent& intent, AppIntentCoordinator& coordinator) { coordinator.navigate(intent.destination); }

}  // namespace vorstel::AppIntents
