import QtQuick
import Vorstel.Controls

// The icon at the leading edge of an entry's row: the symbol the row names (TransactionIcon), black,
// on a light grey rounded tile 40 × 40.
Rectangle {
    property string symbol
    implicitWidth: 40
    implicitHeight: 40
    radius: 12
    color: "#F4F4F6"
    Symbol {
        objectName: "transactionIcon"
        anchors.centerIn: parent
        symbol: parent.symbol
        size: 16
    }
}
