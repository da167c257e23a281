pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Schedule

// "New Appointment" or "Edit Appointment" over the whole window: the service, the client (a chip
// per customer, "Other" and a typed name), when, how long, the price and optional notes, scrolling
// when the window is short. The keys start in the service; "Book Appointment" or "Save Changes"
// saves and closes the sheet, a refusal keeps it open with the reason. Every rule lives in
// BookAppointmentModel.
FormSheet {
    id: sheet
    required property ScreenServices services
    // "" books a new appointment; an appointment's id edits it.
    property string key
    readonly property alias rules: rules
    cardName: "bookAppointmentSheet"
    title: rules.sheetTitle
    confirmText: rules.confirmText
    confirmEnabled: rules.canSave
    busy: rules.saving
    problem: rules.error
    firstFocus: serviceField
    onConfirm: rules.save()

    // Choosing a person makes the chips anew: the keys go back to the chip chosen.
    function choosePerson(key, withKeys) {
        rules.choosePerson(key)
        if (withKeys) {
            personRefocus.key = key
            personRefocus.restart()
        }
    }
    Timer {
        id: personRefocus
        property string key
        interval: 0
        onTriggered: sheet.focusPerson(personRefocus.key)
    }
    function focusPerson(key) {
        for (let i = 0; i < personChips.count; ++i) {
            const chip = personChips.itemAt(i)
            if (chip && chip.modelData.key === key) {
                chip.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    BookAppointmentModel {
        id: rules
        objectName: "bookAppointmentRules"
        services: sheet.services
        Component.onCompleted: open(sheet.key)
        onSaved: sheet.close()
    }

    Flickable {
        id: scroller
        objectName: "bookAppointmentScroller"
        Layout.fillWidth: true
        // Room round the form for the fields' focus rings, which the clip would cut.
        Layout.preferredHeight: Math.min(form.implicitHeight + 20, Math.max(160, (sheet.Window.height || 700) - 240))
        contentWidth: width
        contentHeight: form.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        FocusInView { flickable: scroller }

        ColumnLayout {
            id: form
            x: 10
            y: 10
            width: scroller.width - 20
            spacing: 16

            FormSection {
                caption: "What's the service?"
                PlainField {
                    id: serviceField
                    objectName: "serviceField"
                    Layout.fillWidth: true
                    placeholderText: "e.g. Haircut, Consultation, Design Session"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    text: rules.title
                    onTextEdited: rules.title = text
                }
            }
            FormSection {
                caption: "Client"
                Flow {
                    Layout.fillWidth: true
                    visible: rules.hasCustomers
                    spacing: 8
                    Repeater {
                        id: personChips
                        model: rules.customers
                        delegate: Chip {
                            id: personChip
                            required property var modelData
                            objectName: "personChip"
                            text: modelData.name
                            chosen: modelData.chosen
                            onClicked: sheet.choosePerson(personChip.modelData.key, personChip.activeFocus)
                        }
                    }
                    Chip {
                        objectName: "otherChip"
                        text: "Other"
                        faded: rules.otherFaded
                        bold: rules.otherBold
                        onClicked: rules.chooseOther()
                    }
                }
                PlainField {
                    objectName: "clientField"
                    Layout.fillWidth: true
                    visible: rules.nameFieldShown
                    placeholderText: rules.namePlaceholder
                    font.pixelSize: 16
                    text: rules.clientName
                    onTextEdited: rules.clientName = text
                }
            }
            FormSection {
                caption: "When?"
                // The day beside the time, or the time under the day where the card is too
                // narrow for both (the Compact View at its smallest): neither is cut.
                GridLayout {
                    id: whenRow
                    Layout.fillWidth: true
                    z: dayField.open ? 10 : 0
                    // Measured on the form's width: a grid of one column, and the section
                    // holding it, are only as wide as the day.
                    readonly property real room: form.width
                    columns: room >= dayField.Layout.preferredWidth + columnSpacing + timeStepper.implicitWidth ? 3 : 1
                    columnSpacing: 10
                    rowSpacing: 10
                    DateField {
                        id: dayField
                        objectName: "appointmentDay"
                        Layout.preferredWidth: 190
                        selection: rules.start
                        onChosen: date => rules.setDay(date)
                    }
                    TimeStepper {
                        id: timeStepper
                        objectName: "appointmentTime"
                        time: rules.timeText
                        onMoved: minutes => rules.moveStart(minutes)
                    }
                    Item {
                        visible: whenRow.columns > 1
                        Layout.fillWidth: true
                    }
                }
            }
            FormSection {
                caption: "Duration"
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: rules.durations
                        delegate: Chip {
                            required property string modelData
                            objectName: "duration_" + modelData
                            text: modelData
                            corner: 20
                            leftPadding: 16
                            rightPadding: 16
                            topPadding: 9
                            bottomPadding: 9
                            chosen: rules.duration === modelData
                            onClicked: rules.duration = modelData
                        }
                    }
                }
                RowLayout {
                    visible: rules.custom
                    Layout.fillWidth: true
                    Text {
                        objectName: "customMinutesLabel"
                        Layout.fillWidth: true
                        text: rules.customMinutes + " minutes"
                        font.pixelSize: 15
                        color: "black"
                    }
                    DayStepper {
                        objectName: "minutesStepper"
                        day: rules.customMinutes
                        first: 5
                        last: 480
                        downName: "minutesDown"
                        upName: "minutesUp"
                        downText: "Five minutes shorter"
                        upText: "Five minutes longer"
                        step: 5
                        onStepped: day => rules.customMinutes = day
                    }
                }
            }
            FormSection {
                caption: "Price"
                AmountField {
                    objectName: "priceField"
                    Layout.fillWidth: true
                    sign: rules.sign
                    faded: rules.signFaded
                    text: rules.price
                    problem: rules.priceProblem
                    onEdited: text => rules.price = text
                }
            }
            FormSection {
                divider: false
                PressButton {
                    objectName: "addNote"
                    visible: !rules.notesShown
                    onClicked: {
                        rules.showNotes()
                        notesField.forceActiveFocus(Qt.TabFocusReason)
                    }
                    contentItem: Text {
                        text: "+ Add note"
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        color: "#6E6E73"
                    }
                }
                PlainField {
                    id: notesField
                    objectName: "notesField"
                    Layout.fillWidth: true
                    visible: rules.notesShown
                    placeholderText: "Notes (optional)"
                    font.pixelSize: 15
                    text: rules.notes
                    onTextEdited: rules.notes = text
                }
            }
        }
    }
}
