import QtQuick
import Vorstel.Shell
import Vorstel.Schedule

// The booking sheet, made anew at every opening: `open("")` books a new appointment, `open(key)`
// edits that one; it goes when it closes, and `closed` tells the opener.
Loader {
    id: host
    required property ScreenServices services
    property string key
    signal closed()
    function open(key) {
        host.key = key
        host.active = true
    }
    active: false
    sourceComponent: Component {
        BookAppointmentSheet {
            services: host.services
            key: host.key
            onClosed: {
                host.active = false
                host.closed()
            }
        }
    }
}
