pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Design
import Vorstel.Shell
import Vorstel.Schedule

// "Appointment": one appointment over the whole window: what, for whom, when, how long and for
// how much; its status as four pills; "Convert to Invoice" once it is done (the new-invoice form
// opens filled in from it, and the invoice it saves is then shown by number and amount); its notes;
// and "Delete Appointment". "Edit" opens the booking sheet on it; "Done" and Escape close the
// detail. Every rule lives in AppointmentDetailModel.
BookSheet {
    id: sheet
    required property ScreenServices services
    property string key
    readonly property alias detail: detail
    cardName: "appointmentDetail"
    sheetWidth: 480
    firstFocus: doneButton

    AppointmentDetailModel {
        id: detail
        objectName: "appointmentDetailModel"
        services: sheet.services
        Component.onCompleted: open(sheet.key)
        onRemoved: sheet.close()
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: Math.max(doneButton.implicitHeight, titleText.implicitHeight)
        PressButton {
            id: doneButton
            objectName: "appointmentDetailDone"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            onClicked: sheet.close()
            contentItem: Text {
                text: "Done"
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
        }
        Text {
            id: titleText
            anchors.centerIn: parent
            text: "Appointment"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "black"
        }
        PressButton {
            objectName: "appointmentDetailEdit"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            enabled: detail.found
            onClicked: editHost.open(detail.key)
            contentItem: Text {
                text: "Edit"
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
        }
    }

    Flickable {
        id: scroller
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(body.implicitHeight, Math.max(160, (sheet.Window.height || 700) - 200))
        contentWidth: width
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        FocusInView { flickable: scroller }

        ColumnLayout {
            id: body
            width: scroller.width
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    objectName: "detailTitle"
                    Layout.fillWidth: true
                    text: detail.title
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    color: "black"
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "detailClient"
                    Layout.fillWidth: true
                    text: detail.client
                    font.pixelSize: 17
                    color: "#6E6E73"
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "detailWhen"
                    text: detail.when
                    font.pixelSize: 14
                    color: "#6E6E73"
                }
                Row {
                    spacing: 8
                    Repeater {
                        model: [detail.duration, detail.price]
                        delegate: Rectangle {
                            id: fact
                            required property string modelData
                            required property int index
                            objectName: index === 0 ? "detailDuration" : "detailPrice"
                            property string text: modelData
                            width: factText.implicitWidth + 20
                            height: factText.implicitHeight + 8
                            radius: 10
                            color: "#F4F4F6"
                            Text {
                                id: factText
                                anchors.centerIn: parent
                                text: fact.modelData
                                font.pixelSize: 13
                                font.weight: fact.index === 0 ? Font.Medium : Font.Bold
                                color: "black"
                            }
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: "#EBEBEF"
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                Text {
                    text: "STATUS"
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    font.letterSpacing: 1
                    color: "#6E6E73"
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: detail.statuses
                        delegate: PressButton {
                            id: pill
                            required property string modelData
                            readonly property bool current: detail.status === modelData
                            objectName: "status_" + modelData
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 7
                            bottomPadding: 7
                            focusRadius: 18
                            onClicked: detail.setStatus(modelData)
                            contentItem: Text {
                                text: pill.modelData
                                font.pixelSize: 13
                                font.weight: pill.current ? Font.Bold : Font.Medium
                                color: pill.current ? "white" : "black"
                            }
                            background: Rectangle {
                                objectName: "statusFill_" + pill.modelData
                                radius: 16
                                color: detail.pillColor(pill.modelData, detail.status)
                            }
                        }
                    }
                }
            }
            PressButton {
                objectName: "convertToInvoice"
                Layout.fillWidth: true
                visible: detail.convertShown
                focusRadius: 18
                onClicked: convertQuestion.shown = true
                contentItem: RowLayout {
                    spacing: 10
                    Symbol {
                        symbol: "doc.text"
                        size: 16
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            text: "Convert to Invoice"
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: "black"
                        }
                        Text {
                            objectName: "convertLine"
                            Layout.fillWidth: true
                            text: detail.convertLine
                            font.pixelSize: 12
                            color: "#6E6E73"
                            elide: Text.ElideRight
                        }
                    }
                    Symbol {
                        symbol: "arrow.right"
                        tint: "textSecondary"
                        size: 13
                    }
                }
                leftPadding: 16
                rightPadding: 16
                topPadding: 16
                bottomPadding: 16
                background: Rectangle {
                    radius: 16
                    color: "#F0FDF4"
                    border.width: 1
                    border.color: Qt.rgba(0x34 / 255, 0xC7 / 255, 0x59 / 255, 0.4)
                }
            }
            RowLayout {
                visible: detail.linked
                spacing: 8
                Symbol {
                    symbol: "checkmark.circle.fill"
                    tint: "success"
                    size: 15
                }
                Text {
                    objectName: "invoiceLine"
                    text: detail.invoiceLine
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: "#6E6E73"
                }
            }
            Text {
                objectName: "detailProblem"
                Layout.fillWidth: true
                visible: detail.problem !== ""
                text: detail.problem
                font: Theme.fontCaption
                color: Theme.destructive
                wrapMode: Text.WordWrap
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: detail.notesShown
                spacing: 8
                Text {
                    text: "NOTES"
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    font.letterSpacing: 1
                    color: "#6E6E73"
                }
                Text {
                    objectName: "detailNotes"
                    Layout.fillWidth: true
                    text: detail.notes
                    font.pixelSize: 15
                    color: "black"
                    wrapMode: Text.WordWrap
                }
            }
            PressButton {
                objectName: "deleteAppointment"
                Layout.fillWidth: true
                topPadding: 14
                bottomPadding: 14
                onClicked: deleteQuestion.shown = true
                contentItem: Text {
                    text: "Delete Appointment"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.destructive
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }

    Alert {
        id: convertQuestion
        objectName: "convertQuestion"
        title: "Convert to Invoice?"
        message: detail.convertMessage
        primaryText: detail.convertAction
        onPrimary: {
            convertQuestion.shown = false
            detail.convert()
        }
        onCancel: convertQuestion.shown = false
    }
    Alert {
        id: deleteQuestion
        objectName: "deleteQuestion"
        title: "Delete Appointment?"
        primaryText: "Delete"
        destructive: true
        onPrimary: {
            deleteQuestion.shown = false
            detail.remove()
        }
        onCancel: deleteQuestion.shown = false
    }
    InvoiceFormHost {
        objectName: "appointmentInvoiceFormLoader"
        // Outside the card's rows: the form shows over the window.
        visible: false
        services: sheet.services
        detail: detail
    }
    BookingSheetHost {
        id: editHost
        objectName: "editAppointmentLoader"
        // Outside the card's rows: the sheet shows over the window.
        visible: false
        services: sheet.services
        onClosed: detail.reread()
    }
}
