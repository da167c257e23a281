pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.QuickEntry

// The voice review sheet: one spoken entry as a card (title, category, day and repeat, the amount
// or a field to check it, the accounts it goes between and what it does to safe to spend), the
// category chooser while none is chosen or "Other" is, and "Change" and Save at the foot. "Cancel"
// and Escape close without saving; Return saves when Save can act. However the sheet closes
// without a save, the utterance's proposal is rejected. Every rule lives in VoiceReviewSheetModel;
// the presenter opens it on the heard values through `rules` (or a `transcript` to read).
ReviewFrame {
    id: sheet
    required property ScreenServices services
    property string transcript
    property bool moneyIn: false
    readonly property alias rules: rules
    // "Change" was pressed; the sheet is already closed.
    signal changeRequested(var values)
    cardName: "voiceReviewSheet"
    sheetWidth: 460
    firstFocus: rules.isAmountUncertain ? amountField as Item : cancelButton as Item
    onAccept: rules.save()
    onClosed: rules.dismissed()

    VoiceReviewSheetModel {
        id: rules
        objectName: "voiceReviewRules"
        services: sheet.services
        Component.onCompleted: if (sheet.transcript !== "") hear(sheet.transcript, sheet.moneyIn)
        onCloseRequested: sheet.close()
        onChangeRequested: values => sheet.changeRequested(values)
        onEntryStarted: if (isAmountUncertain) amountField.forceActiveFocus(Qt.TabFocusReason)
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: Math.max(cancelButton.implicitHeight, reviewTitle.implicitHeight)
        PressButton {
            id: cancelButton
            objectName: "voiceReviewCancel"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            onClicked: rules.cancel()
            contentItem: Text {
                text: "Cancel"
                font.pixelSize: 15
                color: "black"
            }
        }
        Text {
            id: reviewTitle
            anchors.centerIn: parent
            text: "Review"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "black"
        }
    }

    Text {
        objectName: "voiceReviewHeading"
        text: rules.heading
        font.pixelSize: 13
        font.bold: true
        font.letterSpacing: 0.5
        color: "#6E6E73"
    }

    Rectangle {
        objectName: "voiceReviewCard"
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 14
        color: "white"
        border.width: 1
        border.color: "#E5E5EA"

        ColumnLayout {
            id: cardColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text {
                        objectName: "voiceReviewTitle"
                        Layout.fillWidth: true
                        text: rules.displayTitle
                        font.pixelSize: 22
                        font.bold: true
                        color: "black"
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "voiceReviewCategory"
                        Layout.fillWidth: true
                        visible: rules.categoryLine !== ""
                        text: rules.categoryLine
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        color: "#6E6E73"
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "voiceReviewSchedule"
                        Layout.fillWidth: true
                        text: rules.scheduleSubtitle
                        font.pixelSize: 13
                        color: "#6E6E73"
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    objectName: "voiceReviewAmount"
                    Layout.alignment: Qt.AlignTop
                    visible: !rules.isAmountUncertain
                    text: rules.amountText
                    font.pixelSize: 22
                    font.bold: true
                    color: "black"
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    visible: rules.isAmountUncertain
                    spacing: 4
                    Text {
                        text: "Check amount"
                        font.pixelSize: 12
                        font.bold: true
                        color: "#FF9500"
                    }
                    Rectangle {
                        implicitWidth: amountRow.implicitWidth + 16
                        implicitHeight: amountRow.implicitHeight + 8
                        radius: 10
                        color: "#FFF7ED"
                        border.width: 1
                        border.color: Qt.rgba(1, 0.584, 0, 0.6)
                        RowLayout {
                            id: amountRow
                            x: 8
                            y: 4
                            spacing: 4
                            Text {
                                text: rules.moneySign
                                font.pixelSize: 16
                                font.bold: true
                                color: "black"
                            }
                            Field {
                                id: amountField
                                objectName: "voiceReviewAmountField"
                                Layout.preferredWidth: 90
                                placeholderText: "0.00"
                                text: rules.amountString
                                onTextEdited: rules.amountString = text
                            }
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Qt.rgba(0.898, 0.898, 0.918, 0.6)
            }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: "Accounts:"
                    font.pixelSize: 14
                    color: "#6E6E73"
                }
                Text {
                    objectName: "voiceReviewAccounts"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: rules.accountsText
                    font.pixelSize: 14
                    color: "black"
                    wrapMode: Text.Wrap
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: "Runway Impact:"
                    font.pixelSize: 14
                    color: "#6E6E73"
                }
                Text {
                    objectName: "voiceReviewRunway"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: rules.runwayText
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: rules.isIncome ? "#2E7D32" : "black"
                    wrapMode: Text.Wrap
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: rules.gstText !== ""
                Text {
                    objectName: "voiceReviewGst"
                    Layout.fillWidth: true
                    text: rules.gstText
                    font.pixelSize: 14
                    color: "#6E6E73"
                }
                ToggleSwitch {
                    objectName: "voiceReviewGstFree"
                    text: "GST-free"
                    checked: rules.gstFree
                    onToggled: rules.gstFree = checked
                }
            }
        }
    }

    ColumnLayout {
        objectName: "voiceReviewChooser"
        Layout.fillWidth: true
        visible: rules.showsChooser
        spacing: 10
        Text {
            text: "Choose category:"
            font.pixelSize: 14
            color: "#6E6E73"
        }
        GridLayout {
            id: chips
            Layout.fillWidth: true
            columns: Math.max(1, Math.floor((width + 8) / (95 + 8)))
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: rules.categories
                delegate: PressButton {
                    id: chip
                    required property string modelData
                    readonly property bool chosen: rules.selectedCategory === modelData
                    objectName: "chip_" + modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 95
                    implicitHeight: 36
                    focusRadius: 21
                    onClicked: {
                        rules.choose(modelData)
                        // The chooser folds away under the chip: the keys go on to Save.
                        if (!rules.showsChooser)
                            saveButton.forceActiveFocus(Qt.TabFocusReason)
                    }
                    contentItem: Text {
                        text: chip.modelData
                        font.pixelSize: 14
                        font.weight: chip.chosen ? Font.Bold : Font.Medium
                        color: chip.chosen ? "white" : "black"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: chip.chosen ? "black" : "#F4F4F6"
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: rules.showsCustomField
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
            spacing: 6
            Text {
                text: rules.customLabel
                font.pixelSize: 14
                color: "#6E6E73"
            }
            Field {
                objectName: "voiceReviewCustomField"
                Layout.fillWidth: true
                placeholderText: rules.customPlaceholder
                text: rules.customCategoryText
                onTextEdited: rules.customCategoryText = text
                background: Rectangle {
                    radius: 10
                    color: "#F7F7F8"
                    border.width: 1
                    border.color: "#E5E5EA"
                }
            }
        }
    }

    footer: [
        Text {
            objectName: "voiceReviewProblem"
            Layout.fillWidth: true
            visible: rules.problem !== ""
            text: rules.problem
            font.pixelSize: 13
            color: "#C62828"
            wrapMode: Text.Wrap
        },
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E5E5EA"
        },
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PillButton {
                objectName: "voiceReviewChange"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Change"
                onClicked: rules.change()
            }
            PillButton {
                id: saveButton
                objectName: "voiceReviewSave"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                filled: true
                enabled: rules.canSave
                text: rules.saveText
                onClicked: rules.save()
            }
        }
    ]
}
