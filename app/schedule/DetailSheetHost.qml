import QtQuick
import Vorstel.Shell
import Vorstel.Schedule

// The appointment detail, made anew for each appointment opened; it goes when it closes.
Loader {
    id: host
    required property ScreenServices services
    property string key
    function open(key) {
        host.key = key
        host.active = true
    }
    active: false
    sourceComponent: Component {
        AppointmentDetailSheet {
            services: host.services
            key: host.key
            onClosed: host.active = false
        }
    }
}
