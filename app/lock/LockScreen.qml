import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Lock

// The screen in front of the books while the app lock is closed: the logo, "Vorstel is locked",
// the masked PIN field (while a PIN is stored) with the one feedback text under it, and at the
// bottom "Unlock with your password" and "Forgot PIN?". The field keeps the keys; six digits are
// sent as soon as they are there, and Return does nothing. Rules and texts: LockScreenModel.
Item {
    id: screen
    required property LockScreenModel model

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 40
        spacing: 20

        Item { Layout.fillHeight: true }

        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            source: "qrc:/vorstel/assets/app-icon/vorstel.svg"
            sourceSize.width: 112
            sourceSize.height: 112
            fillMode: Image.PreserveAspectFit
            Accessible.ignored: true
        }
        Text {
            objectName: "lockTitle"
            Layout.alignment: Qt.AlignHCenter
            text: screen.model.title
            font: Theme.fontTitle
            color: Theme.textPrimary
        }
        Field {
            id: pinField
            objectName: "lockPinField"
            visible: screen.model.hasPIN
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 200
            echoMode: TextInput.Password
            placeholderText: "6-digit PIN"
            horizontalAlignment: TextInput.AlignHCenter
            Accessible.name: "PIN"
            focus: screen.model.pinFocused
            onTextEdited: screen.model.pin = text
            onActiveFocusChanged: screen.model.pinFocused = activeFocus
            // The field has no submit action: only six digits send the PIN.
            Keys.onReturnPressed: event => event.accepted = true
            Keys.onEnterPressed: event => event.accepted = true
            Connections {
                target: screen.model
                function onPinChanged() {
                    if (pinField.text !== screen.model.pin) pinField.text = screen.model.pin
                }
                function onPinFocusedChanged() {
                    if (screen.model.pinFocused && !pinField.activeFocus) pinField.forceActiveFocus()
                }
            }
        }
        Text {
            objectName: "lockMessage"
            visible: screen.model.message !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            text: screen.model.message
            font: Theme.fontCaption
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }

        Item { Layout.fillHeight: true }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            PrimaryButton {
                objectName: "lockDeviceButton"
                visible: screen.model.showsDeviceButton
                Layout.alignment: Qt.AlignHCenter
                text: screen.model.deviceButtonTitle
                onClicked: screen.model.attempt()
            }
            PressButton {
                id: forgotButton
                objectName: "lockForgotButton"
                visible: screen.model.hasPIN
                Layout.alignment: Qt.AlignHCenter
                text: "Forgot PIN?"
                contentItem: Text {
                    text: forgotButton.text
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                }
                onClicked: screen.model.forgot()
            }
        }
    }

    Component.onCompleted: screen.model.appeared()
}
