import QtQuick
import Vorstel.Design

// A document's status as a small rounded label: "Draft", "Sent", "Open", "Paid", "Overdue" or
// "Paused" (exactly these words; any other `status` is no status and shows nothing). Sent and open
// read black on grey, overdue red on pale red, the others grey on light grey.
Rectangle {
    id: badge
    property string status
    readonly property var colours: ({
        "Draft": [Theme.textSecondary, Theme.surfaceSecondary],
        "Sent": [Theme.textPrimary, "#EAEAEA"],
        "Open": [Theme.textPrimary, "#EAEAEA"],
        "Paid": [Theme.textSecondary, Theme.surfaceSecondary],
        "Overdue": [Theme.destructive, "#FDE8E8"],
        "Paused": [Theme.textSecondary, Theme.surfaceSecondary]
    })
    readonly property bool known: colours[status] !== undefined

    visible: known
    implicitWidth: known ? label.implicitWidth + 16 : 0
    implicitHeight: known ? label.implicitHeight + 8 : 0
    radius: 6
    color: known ? colours[status][1] : "transparent"

    Text {
        id: label
        objectName: "statusBadgeText"
        anchors.centerIn: parent
        text: badge.known ? badge.status : ""
        font: Theme.fontOverline
        color: badge.known ? badge.colours[badge.status][0] : Theme.textSecondary
    }
}
