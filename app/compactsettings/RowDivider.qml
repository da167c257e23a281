import QtQuick
import QtQuick.Layouts

// The thin line between the rows of a card, starting `inset` points in.
Rectangle {
    property real inset: 16
    Layout.fillWidth: true
    Layout.leftMargin: inset
    implicitHeight: 1
    color: "#E5E5EA"
}
