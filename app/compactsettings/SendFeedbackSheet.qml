pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.CompactSettings

// "Send Feedback" over the window, window-modal: the kind, the stars, the message with its counter,
// the reply address and the diagnostics switch, then "Send Feedback"; after the worker took it,
// "Thank You!" and "Done". A send that did not go says so under the button and keeps the text.
// "Cancel" (and Escape) closes it in either state, and the keys go back to where they were. Every
// rule lives in FeedbackSheetModel.
Item {
    id: sheet
    required property ScreenServices services
    property string kind: "feature"
    readonly property alias form: form
    signal closed()

    FeedbackSheetModel {
        id: form
        objectName: "feedbackSheetRules"
        kind: sheet.kind
        services: sheet.services
    }
    FocusReturn { id: focusReturn }

    Component.onCompleted: {
        focusReturn.remember(sheet.Window.activeFocusItem)
        popup.open()
    }

    Basic.Popup {
        id: popup
        objectName: "feedbackSheetPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(12, Math.round((parent.height - height) / 2))
        width: Math.min(520, parent.width - 24)
        height: Math.min(760, parent.height - 24)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.NoAutoClose
        onOpened: messageArea.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            sheet.closed()
        }
        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            objectName: "feedbackSheet"
            radius: 14
            color: "white"
            border.width: 1
            border.color: Theme.border
        }

        FocusScope {
            anchors.fill: parent
            focus: true
            Keys.onEscapePressed: popup.close()

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    implicitHeight: 52
                    PressButton {
                        objectName: "feedbackCancel"
                        anchors.left: parent.left
                        anchors.leftMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: popup.close()
                        contentItem: Text {
                            text: "Cancel"
                            font.pixelSize: 15
                            color: "#6E6E73"
                        }
                    }
                    Text {
                        anchors.centerIn: parent
                        text: "Send Feedback"
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                }

                Flickable {
                    id: scroller
                    objectName: "feedbackForm"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !form.submitted
                    clip: true
                    contentWidth: width
                    contentHeight: fields.implicitHeight + 56
                    boundsBehavior: Flickable.StopAtBounds
                    FocusInView { flickable: scroller }
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}

                    ColumnLayout {
                        id: fields
                        x: 24
                        y: 16
                        width: scroller.width - 48
                        spacing: 24

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Caption { text: "FEEDBACK TYPE" }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 8
                                Repeater {
                                    model: form.kinds
                                    delegate: PressButton {
                                        id: chip
                                        required property string modelData
                                        required property int index
                                        readonly property bool selected: form.kind === modelData
                                        objectName: "kind_" + modelData
                                        focusRadius: 18
                                        Accessible.name: form.kindTitles[index]
                                        onClicked: form.kind = modelData
                                        contentItem: Text {
                                            text: form.kindTitles[chip.index]
                                            leftPadding: 14
                                            rightPadding: 14
                                            topPadding: 8
                                            bottomPadding: 8
                                            font.pixelSize: 13
                                            font.weight: chip.selected ? Font.Bold : Font.Medium
                                            color: chip.selected ? "white" : "black"
                                        }
                                        background: Rectangle {
                                            radius: 16
                                            color: chip.selected ? "black" : "#F4F4F6"
                                        }
                                    }
                                }
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Caption { text: "HOW IS YOUR EXPERIENCE?" }
                            Row {
                                spacing: 12
                                topPadding: 4
                                bottomPadding: 4
                                Repeater {
                                    model: 5
                                    delegate: PressButton {
                                        id: star
                                        required property int index
                                        objectName: "star_" + (index + 1)
                                        focusRadius: 6
                                        Accessible.name: (index + 1) + (index === 0 ? " star" : " stars")
                                        onClicked: form.rating = index + 1
                                        contentItem: Text {
                                            text: form.rating >= star.index + 1 ? "\u2605" : "\u2606"
                                            font.pixelSize: 26
                                            color: form.rating >= star.index + 1 ? "#FFB300" : "#D1D1D6"
                                        }
                                    }
                                }
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Caption { text: "YOUR MESSAGE" }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: Math.max(146, messageArea.implicitHeight + 16)
                                radius: 12
                                color: "#F7F7F8"
                                border.width: 1
                                border.color: "#E5E5EA"
                                Basic.TextArea {
                                    id: messageArea
                                    objectName: "feedbackMessage"
                                    anchors.fill: parent
                                    anchors.margins: 4
                                    text: form.message
                                    placeholderText: form.placeholder
                                    placeholderTextColor: "#C7C7CC"
                                    font.pixelSize: 15
                                    color: "black"
                                    wrapMode: TextEdit.Wrap
                                    background: null
                                    Accessible.name: "Your message"
                                    // Tab moves on; the message takes line breaks from Return.
                                    KeyNavigation.priority: KeyNavigation.BeforeItem
                                    KeyNavigation.tab: contactField
                                    onTextChanged: if (text !== form.message) form.message = text
                                }
                                FocusRing { shown: messageArea.activeFocus; radius: 14 }
                            }
                            Text {
                                objectName: "feedbackCounter"
                                Layout.alignment: Qt.AlignRight
                                text: form.counter
                                font.pixelSize: 11
                                color: "#6E6E73"
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Caption { text: "YOUR EMAIL (FOR REPLIES)" }
                            Basic.TextField {
                                id: contactField
                                objectName: "feedbackContact"
                                Layout.fillWidth: true
                                text: form.contact
                                placeholderText: "you@example.com"
                                placeholderTextColor: "#C7C7CC"
                                font.pixelSize: 15
                                color: "black"
                                padding: 12
                                Accessible.name: "Your email"
                                onTextEdited: form.contact = text
                                background: Rectangle {
                                    radius: 12
                                    color: "#F7F7F8"
                                    border.width: 1
                                    border.color: "#E5E5EA"
                                    FocusRing { shown: contactField.activeFocus; radius: 14 }
                                }
                            }
                        }

                        SwitchRow {
                            objectName: "feedbackDiagnostics"
                            Layout.margins: 0
                            title: "Include Device Diagnostics"
                            subtitle: "Includes app build & system version to help diagnose bugs"
                            checked: form.diagnostics
                            onToggled: on => form.diagnostics = on
                        }

                        PressButton {
                            objectName: "feedbackSend"
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            implicitHeight: 52
                            enabled: form.canSend
                            restingOpacity: 1
                            focusRadius: 28
                            Accessible.name: "Send Feedback"
                            onClicked: form.send()
                            contentItem: Text {
                                text: form.sending ? "Sending\u2026" : "Send Feedback"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 16
                                font.bold: true
                                color: "white"
                            }
                            background: Rectangle {
                                objectName: "feedbackSendBackground"
                                radius: 26
                                color: form.canSend ? "black" : "#C7C7CC"
                            }
                        }
                        Text {
                            objectName: "feedbackFailure"
                            Layout.fillWidth: true
                            visible: form.failure !== ""
                            text: form.failure
                            font.pixelSize: 13
                            color: Theme.destructive
                            wrapMode: Text.WordWrap
                        }
                    }
                }

                ColumnLayout {
                    objectName: "feedbackThanks"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: form.submitted
                    spacing: 16
                    onVisibleChanged: if (visible) doneButton.forceActiveFocus(Qt.TabFocusReason)
                    Item { Layout.fillHeight: true }
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 80
                        implicitHeight: 80
                        radius: 40
                        color: "#E8F5E9"
                        Text {
                            anchors.centerIn: parent
                            text: "\u2713"
                            font.pixelSize: 44
                            font.bold: true
                            color: "#2E7D32"
                        }
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Thank You!"
                        font.pixelSize: 24
                        font.bold: true
                        color: "black"
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: 32
                        Layout.rightMargin: 32
                        horizontalAlignment: Text.AlignHCenter
                        text: "Your feedback has been sent directly to the Vorstel development team. We read every single submission to make Vorstel better."
                        font.pixelSize: 14
                        color: "#6E6E73"
                        wrapMode: Text.WordWrap
                    }
                    Item { Layout.fillHeight: true }
                    PressButton {
                        id: doneButton
                        objectName: "feedbackDone"
                        Layout.fillWidth: true
                        Layout.leftMargin: 24
                        Layout.rightMargin: 24
                        Layout.bottomMargin: 24
                        implicitHeight: 52
                        focusRadius: 28
                        Accessible.name: "Done"
                        onClicked: popup.close()
                        contentItem: Text {
                            text: "Done"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 16
                            font.bold: true
                            color: "white"
                        }
                        background: Rectangle {
                            radius: 26
                            color: "black"
                        }
                    }
                }
            }
        }
    }

    component Caption: Text {
        font.pixelSize: 11
        font.bold: true
        font.letterSpacing: 1
        color: "#6E6E73"
    }
}
