import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// The date input of the desktop forms: a 42-point box with a calendar symbol and the date in the
// user's format. A click opens a one-month calendar 48 points below the box's top (8 above it with
// `opensAbove`), on the month of `selection`; the arrows move the shown month, and the month's
// title opens a picker of the twelve months and of twelve years at a time (its arrows move twelve
// years), so any month is a few clicks away; a click on a day
// emits `chosen` with that day's first moment (00:00 in the user's zone) and closes the calendar. A
// second click on the box or a left click outside the box and the calendar closes it without a
// choice. No typed entry.
//
// Controlled: the host binds `selection` and sets it from `chosen`.
Item {
    id: field
    property date selection
    property bool open: false
    // The calendar opens above the box, for a field at the foot of a sheet.
    property bool opensAbove: false
    // Override the user's settings, e.g. in tests; empty or 0 keeps them.
    property string timeZoneId: ""
    property string localeId: ""
    property int firstWeekday: 0
    readonly property alias model: calendarModel
    signal chosen(date date)

    implicitWidth: 240
    implicitHeight: layout.boxHeight
    z: open ? 10 : 0

    // Emits the choice and closes. Runs in the field's own scope, which outlives the day cells
    // that the new selection rebuilds. A day chosen with the keyboard leaves the focus on the box.
    function pick(date, withKeyboard) {
        field.chosen(date)
        field.open = false
        if (withKeyboard) box.forceActiveFocus(Qt.TabFocusReason)
    }

    SelectListLayout { id: layout }
    DateFieldModel {
        id: calendarModel
        selection: field.selection
    }
    Binding { target: calendarModel; property: "timeZoneId"; value: field.timeZoneId; when: field.timeZoneId !== "" }
    Binding { target: calendarModel; property: "localeId"; value: field.localeId; when: field.localeId !== "" }
    Binding { target: calendarModel; property: "firstWeekday"; value: field.firstWeekday; when: field.firstWeekday > 0 }

    OutsideClickMonitor {
        active: field.open
        field: box
        list: calendarLoader.item as Item
        onOutsideClicked: field.open = false
    }

    PressButton {
        id: box
        width: field.width
        height: layout.boxHeight
        leftPadding: 12
        rightPadding: 12
        onClicked: {
            calendarModel.showSelectionMonth()
            field.open = !field.open
        }
        contentItem: Row {
            spacing: 8
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "calendar"
                tint: "textSecondary"
                size: 15
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: calendarModel.selectionText
                color: Theme.textPrimary
                font: Theme.fontBody
            }
        }
        background: Rectangle {
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }

    Loader {
        id: calendarLoader
        objectName: "calendar"
        active: field.open
        y: field.opensAbove && item ? -(item as Item).height - 8 : layout.listOffset
        sourceComponent: Item {
            id: calendar
            readonly property real cellWidth: (292 - 28) / 7
            // The month and year picker is up in place of the days; its first year.
            property bool picking: false
            property int yearPageStart: 0
            width: 292
            height: content.implicitHeight + 28

            Shadow {
                anchors.fill: parent
                radius: 14
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
            }
            Column {
                id: content
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 8

                Row {
                    width: parent.width
                    spacing: 8
                    PressButton {
                        objectName: "monthTitleButton"
                        width: parent.width - previous.width - next.width - 2 * parent.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 2
                        Accessible.name: "Choose month and year"
                        onClicked: {
                            calendar.yearPageStart = calendarModel.shownYear - calendarModel.shownYear % 12
                            calendar.picking = !calendar.picking
                        }
                        contentItem: Row {
                            spacing: 4
                            Text {
                                objectName: "monthTitle"
                                anchors.verticalCenter: parent.verticalCenter
                                text: calendar.picking ? String(calendarModel.shownYear) : calendarModel.monthTitle
                                font.pixelSize: Theme.fontBody.pixelSize
                                font.weight: Font.DemiBold
                                color: Theme.textPrimary
                            }
                            Symbol {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: calendar.picking ? "chevron.up" : "chevron.down"
                                size: 10
                            }
                        }
                    }
                    PressButton {
                        id: previous
                        objectName: "previousMonth"
                        padding: 4
                        Accessible.name: calendar.picking ? "Earlier years" : "Previous month"
                        contentItem: Symbol { symbol: "chevron.left"; size: 14 }
                        onClicked: {
                            if (calendar.picking) calendar.yearPageStart -= 12
                            else calendarModel.showPreviousMonth()
                        }
                    }
                    PressButton {
                        id: next
                        objectName: "nextMonth"
                        padding: 4
                        Accessible.name: calendar.picking ? "Later years" : "Next month"
                        contentItem: Symbol { symbol: "chevron.right"; size: 14 }
                        onClicked: {
                            if (calendar.picking) calendar.yearPageStart += 12
                            else calendarModel.showNextMonth()
                        }
                    }
                }

                // The month and year picker: a year sets the shown year, a month shows that month.
                Grid {
                    objectName: "yearPicker"
                    visible: calendar.picking
                    columns: 4
                    rowSpacing: 4
                    Repeater {
                        model: 12
                        PressButton {
                            id: yearCell
                            required property int index
                            readonly property int year: calendar.yearPageStart + index
                            objectName: "year" + year
                            width: calendar.cellWidth * 7 / 4
                            height: 30
                            onClicked: calendarModel.showMonth(yearCell.year, calendarModel.shownMonth)
                            contentItem: Text {
                                text: String(yearCell.year)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 13
                                font.weight: yearCell.year === calendarModel.shownYear ? Font.DemiBold : Font.Normal
                                color: yearCell.year === calendarModel.shownYear ? Theme.textInverted : Theme.textPrimary
                            }
                            background: Rectangle {
                                radius: 15
                                color: yearCell.year === calendarModel.shownYear ? Theme.textPrimary : "transparent"
                            }
                        }
                    }
                }
                Rectangle {
                    visible: calendar.picking
                    width: parent.width
                    height: 1
                    color: Theme.border
                }
                Grid {
                    objectName: "monthPicker"
                    visible: calendar.picking
                    columns: 4
                    rowSpacing: 4
                    Repeater {
                        model: calendarModel.monthSymbols
                        PressButton {
                            id: monthCell
                            required property int index
                            required property string modelData
                            objectName: "month" + (index + 1)
                            width: calendar.cellWidth * 7 / 4
                            height: 30
                            onClicked: {
                                calendarModel.showMonth(calendarModel.shownYear, monthCell.index + 1)
                                calendar.picking = false
                            }
                            contentItem: Text {
                                text: monthCell.modelData
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 13
                                color: Theme.textPrimary
                            }
                            background: Rectangle {
                                radius: 15
                                color: "transparent"
                                border.width: 1
                                border.color: monthCell.index + 1 === calendarModel.shownMonth ? Theme.border : "transparent"
                            }
                        }
                    }
                }

                Grid {
                    visible: !calendar.picking
                    columns: 7
                    rowSpacing: 2
                    Repeater {
                        model: calendarModel.weekdaySymbols
                        Text {
                            required property string modelData
                            width: calendar.cellWidth
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            font: Theme.fontCaption
                            color: Theme.textSecondary
                        }
                    }
                    Repeater {
                        objectName: "dayCells"
                        model: calendarModel.cells
                        Item {
                            id: cell
                            required property var modelData
                            width: calendar.cellWidth
                            height: 32
                            PressButton {
                                objectName: cell.modelData.blank ? "" : "day" + cell.modelData.day
                                anchors.centerIn: parent
                                width: 32
                                height: 32
                                visible: !cell.modelData.blank
                                enabled: !cell.modelData.blank
                                // One call into the field, and nothing after it: choosing
                                // rebuilds the cells, this one included.
                                onClicked: field.pick(cell.modelData.date, activeFocus)
                                contentItem: Text {
                                    text: cell.modelData.blank ? "" : cell.modelData.day
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font.pixelSize: 13
                                    font.weight: cell.modelData.selected ? Font.DemiBold : Font.Normal
                                    color: cell.modelData.selected ? Theme.textInverted : Theme.textPrimary
                                }
                                background: Rectangle {
                                    radius: 16
                                    color: cell.modelData.selected ? Theme.textPrimary : "transparent"
                                    border.width: 1
                                    border.color: cell.modelData.today && !cell.modelData.selected ? Theme.border
                                                                                                  : "transparent"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
