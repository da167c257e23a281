import QtQuick
import Vorstel.Controls

// The question before entries are voided: a voided entry leaves every total and report and no
// screen brings it back, so one press beside "Duplicate" must not do it. `count` is how many
// entries the action reaches; the host binds `shown` and clears it from `primary` and `cancel`.
Alert {
    property int count: 1
    title: count === 1 ? qsTr("Void this entry?") : qsTr("Void %1 entries?").arg(count)
    message: count === 1 ? qsTr("It comes out of every total and report, and it can't be brought back.")
                         : qsTr("They come out of every total and report, and they can't be brought back.")
    primaryText: count === 1 ? qsTr("Void entry") : qsTr("Void entries")
    destructive: true
}
