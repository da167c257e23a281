import QtQuick
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.QuickEntry

// The quick-add confirmation sheet: one typed quick entry as it was read ("Money Out", the title,
// the amount, the category and its day or "Day 15 of month"), saved with one press ("Save $12",
// or "Confirm" for a recurring entry) or handed back with "Change". Return saves, Escape closes
// without saving. Every rule lives in QuickAddSheetModel; the presenter gives the entry to `rules`
// (or a typed `line` to read).
ReviewFrame {
    id: sheet
    required property ScreenServices services
    property string line
    readonly property alias rules: rules
    // "Change" was pressed; the sheet is already closed.
    signal changeRequested()
    cardName: "quickAddSheet"
    sheetWidth: 420
    firstFocus: saveButton
    onAccept: rules.save()

    QuickAddSheetModel {
        id: rules
        objectName: "quickAddRules"
        services: sheet.services
        Component.onCompleted: if (sheet.line !== "") read(sheet.line)
        onCloseRequested: sheet.close()
        onChangeRequested: sheet.changeRequested()
    }

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 36
        implicitHeight: 5
        radius: 2.5
        color: "#E5E5EA"
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 14
        RowLayout {
            spacing: 8
            Text {
                objectName: "quickAddHeading"
                text: rules.heading
                font.pixelSize: 13
                font.bold: true
                font.letterSpacing: 0.5
                color: "#6E6E73"
            }
            Rectangle {
                visible: rules.isRecurring
                implicitWidth: chipText.implicitWidth + 16
                implicitHeight: chipText.implicitHeight + 6
                radius: height / 2
                color: "#F2F2F7"
                Text {
                    id: chipText
                    objectName: "quickAddFrequency"
                    anchors.centerIn: parent
                    text: rules.frequencyText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: "black"
                }
            }
        }
        Text {
            objectName: "quickAddTitle"
            Layout.fillWidth: true
            text: rules.title
            font.pixelSize: 24
            font.bold: true
            color: "black"
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "quickAddAmount"
            Layout.fillWidth: true
            text: rules.amountText
            font.pixelSize: 34
            font.bold: true
            color: "black"
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 18
        }
        Text {
            objectName: "quickAddWhen"
            Layout.fillWidth: true
            text: rules.category + "  \u00B7  " + rules.whenText
            font.pixelSize: 14
            font.weight: Font.Medium
            color: "black"
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "quickAddGst"
            visible: text !== ""
            Layout.fillWidth: true
            text: rules.gstText
            font.pixelSize: 13
            color: "#6E6E73"
        }
        ToggleSwitch {
            objectName: "quickAddGstFree"
            visible: rules.gstText !== ""
            text: "GST-free"
            checked: rules.gstFree
            onToggled: rules.gstFree = checked
        }
    }

    footer: [
        Text {
            objectName: "quickAddProblem"
            Layout.fillWidth: true
            visible: rules.problem !== ""
            text: rules.problem
            font.pixelSize: 13
            color: "#C62828"
            wrapMode: Text.Wrap
        },
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PillButton {
                objectName: "quickAddChange"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Change"
                onClicked: rules.change()
            }
            PillButton {
                id: saveButton
                objectName: "quickAddSave"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                filled: true
                enabled: !rules.saving
                text: rules.saveText
                onClicked: rules.save()
            }
        }
    ]
}
