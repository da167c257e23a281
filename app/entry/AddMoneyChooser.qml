pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Entry

// "Add money in or out": the ways of recording money, one row each, over the window it is made in.
// A row hands its choice back once through `chosen` and closes the chooser; Escape or a click
// outside closes it with no choice. `closed` follows either way, after `chosen`. Its rows come
// from AddMoneyChooserModel.
Item {
    id: chooser
    property ScreenServices services
    readonly property alias rules: rules
    signal chosen(string choice)
    signal closed()

    AddMoneyChooserModel {
        id: rules
        objectName: "addMoneyRules"
        services: chooser.services
        onChosen: choice => chooser.chosen(choice)
        onCloseRequested: popup.close()
    }

    Component.onCompleted: {
        focusReturn.remember(chooser.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: "addMoneyChooserPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(400, parent.width - 16)
        padding: 20
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        onOpened: if (rowRepeater.count > 0) rowRepeater.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            chooser.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

        background: Rectangle {
            objectName: "addMoneyChooser"
            radius: 14
            color: Theme.background
            border.width: 1
            border.color: Theme.border
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 14
            Text {
                text: "Add money in or out"
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: rows.implicitHeight
                radius: 12
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
                ColumnLayout {
                    id: rows
                    width: parent.width
                    spacing: 0
                    Repeater {
                        id: rowRepeater
                        model: rules.rows
                        delegate: PressButton {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: "addMoney_" + modelData.choice
                            Layout.fillWidth: true
                            Layout.preferredHeight: 62
                            focusRadius: 12
                            focusGap: -2
                            onClicked: rules.choose(row.modelData.choice)
                            contentItem: Item {
                                Rectangle {
                                    visible: row.index > 0
                                    width: parent.width
                                    height: 1
                                    color: Theme.border
                                }
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: 14
                                    anchors.rightMargin: 14
                                    spacing: 12
                                    Rectangle {
                                        implicitWidth: 36
                                        implicitHeight: 36
                                        radius: 18
                                        color: Theme.surfaceSecondary
                                        Symbol {
                                            anchors.centerIn: parent
                                            symbol: row.modelData.symbol
                                            size: 14
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Text {
                                            Layout.fillWidth: true
                                            text: row.modelData.title
                                            font: Theme.fontBodyBold
                                            color: Theme.textPrimary
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            text: row.modelData.subtitle
                                            font: Theme.fontCaption
                                            color: Theme.textSecondary
                                        }
                                    }
                                    Symbol {
                                        symbol: "chevron.right"
                                        tint: "textTertiary"
                                        size: 11
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Text {
                text: "Screenshots of your banking app work too."
                font: Theme.fontCaption
                color: Theme.textSecondary
            }
        }
    }
}
