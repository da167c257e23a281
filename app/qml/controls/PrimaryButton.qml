import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// The full-width dark call to action of a screen: 52 points tall, radius 24, an optional symbol
// before the title. Loading shows only a spinner; disabled turns the fill grey. Either blocks
// `activated`. Fill, text and symbol are the theme's; the title is shown as given.
Item {
    id: button
    property string title
    property string icon: ""
    property bool isLoading: false
    property bool isDisabled: false
    readonly property color fill: isDisabled ? Theme.fillDisabled : Theme.textPrimary
    signal activated()

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 48
    implicitHeight: 52

    Basic.AbstractButton {
        anchors.fill: parent
        enabled: !button.isDisabled && !button.isLoading
        hoverEnabled: true
        onClicked: button.activated()
        Accessible.name: button.title

        contentItem: Item {
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 8
                visible: !button.isLoading
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: button.icon !== ""
                    symbol: button.icon
                    tint: "textInverted"
                    size: 15
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.title
                    font: Theme.fontBodyBold
                    color: Theme.textInverted
                }
            }
            Basic.BusyIndicator {
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: button.isLoading
                running: button.isLoading
                palette.dark: Theme.textInverted
            }
        }
        background: Rectangle {
            radius: 24
            color: button.fill
        }
    }
}
