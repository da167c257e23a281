import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// A drop-down select. The box (42 points, full width) shows the title of `selection`; a click
// opens the list 48 points below the box's top, over what follows the control; a click on a row
// emits `chosen` with that option and closes the list. A second click on the box, or a left click
// anywhere outside the box and the list, closes it too (that click still reaches what is under
// it). Escape and the arrow keys do nothing here.
//
// Controlled: the host binds `selection` and sets it from `chosen`; the select never writes it.
Item {
    id: select
    property var options: []
    property var selection
    // The text shown for each option, in the order of `options`; an option without one shows as
    // it is.
    property var titles: []
    // The option that stands for "nothing chosen yet", shown in the tertiary colour (and as
    // `placeholderText`, when there is one); none when undefined.
    property var placeholder: undefined
    property string placeholderText: ""
    // Whether the list shows. The select's own state.
    property bool open: false
    signal chosen(var option)

    implicitWidth: 240
    implicitHeight: layout.boxHeight
    z: open ? 10 : 0

    // Emits the choice and closes, in the select's own scope: the host's answer may rebuild the
    // rows, the one that was clicked included. A choice made with the keyboard leaves the focus on
    // the box, so Tab goes on to the next field.
    function titleOf(option) {
        if (select.placeholderText !== "" && select.placeholder !== undefined && option === select.placeholder)
            return select.placeholderText
        const at = select.options.indexOf(option)
        return at >= 0 && at < select.titles.length ? select.titles[at] : String(option)
    }

    function pick(option, withKeyboard) {
        select.chosen(option)
        select.open = false
        if (withKeyboard) box.forceActiveFocus(Qt.TabFocusReason)
    }

    SelectListLayout {
        id: layout
        optionCount: select.options ? select.options.length : 0
    }
    OutsideClickMonitor {
        active: select.open
        field: box
        list: listLoader.item as Item
        onOutsideClicked: select.open = false
    }

    PressButton {
        id: box
        width: select.width
        height: layout.boxHeight
        leftPadding: 12
        rightPadding: 12
        onClicked: select.open = !select.open

        contentItem: Row {
            spacing: 8
            Text {
                objectName: "value"
                width: parent.width - Math.round(11 * Icons.pixelsPerPoint) - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: select.titleOf(select.selection)
                color: select.placeholder !== undefined && select.selection === select.placeholder
                       ? Theme.textTertiary : Theme.textPrimary
                font: Theme.fontBody
                elide: Text.ElideRight
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.down"
                tint: "textSecondary"
                size: 11
            }
        }
        background: Rectangle {
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }

    // Rebuilt at each opening, so it always opens scrolled to the top.
    Loader {
        id: listLoader
        objectName: "list"
        active: select.open
        y: layout.listOffset
        width: select.width
        height: layout.listHeight
        sourceComponent: Item {
            Shadow {
                anchors.fill: parent
                radius: 12
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.surface
            }
            ListView {
                id: rows
                objectName: "rows"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: select.options
                Basic.ScrollBar.vertical: Basic.ScrollBar {
                    // Indicators show whenever rows lie beyond the list's height.
                    policy: select.options.length * layout.rowHeight > layout.listHeight ? Basic.ScrollBar.AlwaysOn
                                                                                           : Basic.ScrollBar.AlwaysOff
                }
                delegate: PressButton {
                    id: row
                    required property var modelData
                    objectName: "option " + select.titleOf(modelData)
                    width: ListView.view.width
                    // The list clips its rows: the ring runs just inside the row.
                    focusGap: -2
                    focusRadius: 8
                    // Rows are exactly as tall as the list's measure assumes.
                    height: layout.rowHeight
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    bottomPadding: 8
                    onClicked: select.pick(modelData, activeFocus)
                    contentItem: Row {
                        spacing: 8
                        Text {
                            width: parent.width - Math.round(12 * Icons.pixelsPerPoint) - parent.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            text: select.titleOf(row.modelData)
                            color: Theme.textPrimary
                            font: Theme.fontBody
                            elide: Text.ElideRight
                        }
                        Symbol {
                            objectName: "check"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "checkmark"
                            size: 12
                            visible: row.modelData === select.selection
                        }
                    }
                    background: Rectangle { color: "transparent" }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: Theme.border
            }
        }
    }
}
