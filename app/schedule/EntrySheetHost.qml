import QtQuick
import Vorstel.Shell
import Vorstel.Schedule

// The entry sheet of a list ("moneyOwed", "comingUp" or "subscription"), made anew at every opening: `open()`
// shows it, and it goes when it closes. Its own file: Qt 6.4's Loader cannot make a component of a
// file that binds its components.
Loader {
    id: host
    required property ScreenServices services
    required property string kind
    function open() { host.active = true }
    active: false
    sourceComponent: host.kind === "moneyOwed" ? moneyOwedSheet
                   : host.kind === "subscription" ? subscriptionSheet : comingUpSheet

    Component {
        id: moneyOwedSheet
        AddMoneyOwedSheet {
            services: host.services
            onClosed: host.active = false
        }
    }
    Component {
        id: comingUpSheet
        AddComingUpSheet {
            services: host.services
            onClosed: host.active = false
        }
    }
    Component {
        id: subscriptionSheet
        AddRecurringSheet {
            services: host.services
            onClosed: host.active = false
        }
    }
}
