import QtQuick
import Vorstel.Design

// The form that records a new entry or corrects one. `closed` tells the opener to clear its flag.
Item {
    id: panel
    property var services
    property string editingId: ""        // the transaction corrected; empty for a new entry
    property string initialType: "expense"
    property bool showHeader: false
    property bool hasBills: false        // the opener offers the bills link
    signal closed()
    signal billsRequested()
}
