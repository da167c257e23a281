import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// One row of the invoice list: the client, "#number · due text" (in the warning colour when
// late), the total and the status pill, with a bar of what was paid under a part-paid one. A click,
// Return or Space opens the invoice; a right click or the menu key offers "Mark paid in full"
// unless the invoice is paid or void. A divider follows every row but the last.
PressButton {
    id: row
    required property int index
    required property string invoiceId
    required property string client
    required property string numberLine
    required property bool late
    required property string total
    required property string pill
    required property string tone
    required property real progress
    required property bool canMarkPaid
    property bool last: false
    signal opened(string invoiceId)
    signal markPaid(string invoiceId)
    readonly property color tint: tone === "warning" ? Theme.warning
                                : tone === "secondary" ? Theme.textSecondary
                                : tone === "tertiary" ? Theme.textTertiary
                                : Theme.textPrimary

    // The status pill: its text in the tint, outlined by a capsule of the same tint, no fill.
    component Pill: Rectangle {
        id: frame
        property string text
        property color tint
        implicitWidth: label.implicitWidth + 16
        implicitHeight: label.implicitHeight + 6
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: tint
        Text {
            id: label
            objectName: "invoiceRowPill"
            anchors.centerIn: parent
            text: frame.text
            font: Theme.fontOverline
            color: frame.tint
        }
    }

    objectName: "invoiceListRow" + index
    focusRadius: 6
    Accessible.name: client + ", " + total + ", " + pill
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    onClicked: row.opened(row.invoiceId)

    function openMenu(x, y) {
        if (!row.canMarkPaid) return
        menu.popup(row, x, y)
    }
    Keys.onMenuPressed: openMenu(16, row.height / 2)
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => row.openMenu(mouse.x, mouse.y)
    }

    contentItem: ColumnLayout {
        spacing: 0
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.alignment: Qt.AlignTop
                    spacing: 2
                    Text {
                        objectName: "invoiceRowClient"
                        Layout.fillWidth: true
                        text: row.client
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.fontBodyBold
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "invoiceRowDue"
                        Layout.fillWidth: true
                        text: row.numberLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.fontCaption
                        color: row.late ? Theme.warning : Theme.textSecondary
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    Text {
                        objectName: "invoiceRowTotal"
                        Layout.alignment: Qt.AlignRight
                        text: row.total
                        font: Theme.fontMonospacedNumber
                        color: Theme.textPrimary
                    }
                    Pill {
                        Layout.alignment: Qt.AlignRight
                        text: row.pill
                        tint: row.tint
                    }
                }
            }
            Rectangle {
                objectName: "invoiceRowBar"
                Layout.fillWidth: true
                visible: row.progress >= 0
                implicitHeight: 4
                radius: 2
                color: Theme.border
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, row.progress))
                    height: parent.height
                    radius: 2
                    color: Theme.textPrimary
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            visible: !row.last
            implicitHeight: 1
            color: Theme.border
        }
    }
    background: Item {}

    Menu {
        id: menu
        objectName: "invoiceRowMenu"
        MenuItem {
            objectName: "invoiceRowMarkPaid"
            text: "Mark paid in full"
            onTriggered: row.markPaid(row.invoiceId)
        }
    }
}
