pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell
import Vorstel.Settings

// The "Business Card" sheet: a dark card with the switch between "Card" (the card face) and "Scan
// QR" (the card's QR code, 210 wide, drawn without smoothing), then "Save contact card…" and
// "Copy Contact Info" ("Copied to Clipboard" for 2 seconds). Escape or the close button closes it.
BookSheet {
    id: sheet
    required property ScreenServices services
    // The card's source: the settings' Profile panel, or any object whose showCard(rules) sets the
    // card (the business profile form).
    property ProfilePanelModel profile: null
    property var cardSource: null
    readonly property alias rules: rules
    cardName: "businessCardSheet"
    sheetWidth: 420
    cardColor: "#0D0D0F"
    firstFocus: closeButton

    BusinessCardModel {
        id: rules
        objectName: "businessCardRules"
        services: sheet.services
        Component.onCompleted: {
            if (sheet.profile)
                showProfile(sheet.profile)
            else if (sheet.cardSource)
                sheet.cardSource.showCard(rules)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: "Business Card"
            font: Theme.fontHeadline
            color: "white"
        }
        PressButton {
            id: closeButton
            objectName: "businessCardClose"
            Accessible.name: "Close"
            onClicked: sheet.close()
            contentItem: Text {
                text: "\u2715"
                font.pixelSize: 16
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }
    }

    // The mode switch.
    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 40
        Layout.rightMargin: 40
        implicitHeight: modes.implicitHeight + 8
        radius: 24
        color: Qt.rgba(1, 1, 1, 0.12)
        RowLayout {
            id: modes
            x: 4
            y: 4
            width: parent.width - 8
            spacing: 4
            Repeater {
                model: rules.modes
                PressButton {
                    id: modeButton
                    required property string modelData
                    objectName: "cardMode " + modelData
                    readonly property bool chosen: rules.mode === modelData
                    Layout.fillWidth: true
                    implicitHeight: 32
                    focusRadius: 16
                    Accessible.name: modelData
                    Accessible.checked: chosen
                    onClicked: rules.mode = modelData
                    background: Rectangle {
                        radius: 16
                        color: modeButton.chosen ? "white" : "transparent"
                    }
                    contentItem: Text {
                        text: modeButton.modelData
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 13
                        font.weight: modeButton.chosen ? Font.Bold : Font.Medium
                        color: modeButton.chosen ? "black" : Qt.rgba(1, 1, 1, 0.6)
                    }
                }
            }
        }
    }

    // The card face.
    Rectangle {
        objectName: "cardFace"
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        visible: rules.mode === "Card"
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: "#1F1F24" }
            GradientStop { position: 1; color: "#121214" }
        }
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.15)

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 0
            Text {
                objectName: "cardHeader"
                Layout.fillWidth: true
                text: rules.header
                font.pixelSize: 13
                font.bold: true
                font.letterSpacing: 1.5
                color: "white"
                elide: Text.ElideRight
            }
            Text {
                visible: rules.role !== ""
                text: rules.role
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            Item { Layout.fillHeight: true; Layout.minimumHeight: 16 }
            Text {
                objectName: "cardName"
                Layout.fillWidth: true
                text: rules.name
                font.pixelSize: 22
                font.bold: true
                color: "white"
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 17
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "cardTax"
                visible: rules.taxLine !== ""
                text: rules.taxLine
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                color: Qt.rgba(1, 1, 1, 0.4)
            }
            Item { Layout.preferredHeight: 12 }
            Repeater {
                model: rules.contactRows
                RowLayout {
                    id: contact
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "cardContact"
                        Layout.fillWidth: true
                        text: contact.modelData.text
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.85)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }

    // The QR code.
    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: 310
        visible: rules.mode === "Scan QR"
        spacing: 16
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 250
            Layout.preferredHeight: 250
            radius: 24
            color: "white"
            Image {
                objectName: "cardQR"
                anchors.centerIn: parent
                width: 210
                height: 210
                visible: rules.qrSource !== ""
                source: rules.qrSource
                smooth: false
                mipmap: false
                fillMode: Image.PreserveAspectFit
            }
            Text {
                objectName: "cardQRProblem"
                anchors.centerIn: parent
                width: 200
                visible: rules.qrProblem !== ""
                text: rules.qrProblem
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 14
                color: "black"
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Point camera to Add Contact"
            font.pixelSize: 15
            font.bold: true
            color: "white"
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Works with the camera of most phones"
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.5)
        }
    }

    PressButton {
        objectName: "saveContactCard"
        Layout.fillWidth: true
        implicitHeight: 52
        focusRadius: 26
        onClicked: rules.saveContactCard()
        background: Rectangle {
            radius: 26
            color: "white"
        }
        contentItem: Text {
            text: "Save contact card\u2026"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 16
            font.bold: true
            color: "black"
        }
    }
    Text {
        objectName: "saveContactProblem"
        Layout.fillWidth: true
        visible: rules.saveProblem !== ""
        text: rules.saveProblem
        font.pixelSize: 12
        color: Theme.destructive
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
    }
    PressButton {
        objectName: "copyContactInfo"
        Layout.alignment: Qt.AlignHCenter
        onClicked: rules.copy()
        contentItem: Text {
            text: (rules.copied ? "\u2713 " : "") + rules.copyTitle
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.7)
            topPadding: 8
            bottomPadding: 8
        }
    }
}
