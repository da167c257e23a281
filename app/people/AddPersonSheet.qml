import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.People
import Vorstel.Shell

// The add-person sheet: 440 × 720 (less on a short window), window-modal and centred over the
// window, whoever opens it. `openOn(role)` starts it afresh on a role; "Add Person" (or Return
// with a name) saves and closes, "Cancel" (or Escape) closes and calls nothing.
Item {
    id: host
    required property ScreenServices services
    readonly property AddPersonSheetModel model: sheetModel
    readonly property bool shown: popup.visible
    signal added(string personId)

    function openOn(role) {
        sheetModel.open(role)
        focusReturn.remember(host.Window.activeFocusItem)
        popup.open()
    }

    AddPersonSheetModel {
        id: sheetModel
        services: host.services
        onAdded: personId => {
            popup.close()
            host.added(personId)
        }
    }
    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: "addPersonPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: 440
        height: Math.min(720, parent.height - 32)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: nameField.input.forceActiveFocus()
        onClosed: focusReturn.giveBack()

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            radius: 14
            color: "white"
            border.width: 1
            border.color: Theme.border
        }

        Item {
            objectName: "addPersonSheet"
            anchors.fill: parent
            Keys.onReturnPressed: sheetModel.add()
            Keys.onEnterPressed: sheetModel.add()

            Text {
                id: title
                objectName: "addPersonTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 16
                text: "Add person"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "black"
            }
            Basic.ScrollView {
                id: scroller
                anchors { top: title.bottom; topMargin: 8; left: parent.left; right: parent.right; bottom: parent.bottom }
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    width: scroller.availableWidth - 48
                    x: 24
                    spacing: 20

                    Item { Layout.preferredHeight: 12 }
                    PhotoButton {
                        objectName: "addPersonPhoto"
                        Layout.alignment: Qt.AlignHCenter
                        picture: sheetModel.picture
                        initial: sheetModel.initial
                        reading: sheetModel.readingPhoto
                        onClicked: sheetModel.choosePhoto()
                    }
                    Text {
                        objectName: "addPersonError"
                        Layout.fillWidth: true
                        visible: sheetModel.error !== ""
                        text: sheetModel.error
                        color: Theme.destructive
                        font.pixelSize: 13
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                    ProfileTextField {
                        id: nameField
                        objectName: "addPersonName"
                        Layout.fillWidth: true
                        label: "Name"
                        placeholder: "e.g. Sarah Chen or Harbour Traders Pty Ltd"
                        text: sheetModel.displayName
                        onEdited: text => sheetModel.displayName = text
                    }
                    ColumnLayout {
                        spacing: 8
                        Text {
                            text: "Relationship"
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: "#6E6E73"
                        }
                        RowLayout {
                            spacing: 8
                            Repeater {
                                model: sheetModel.roles
                                RolePill {
                                    objectName: "addPersonRole" + modelData
                                    required property string modelData
                                    text: modelData
                                    chosen: sheetModel.role === modelData
                                    onClicked: sheetModel.role = modelData
                                }
                            }
                        }
                    }
                    ProfileTextField {
                        objectName: "addPersonBusiness"
                        Layout.fillWidth: true
                        label: "Business name (optional)"
                        placeholder: "Company or Trading Name"
                        text: sheetModel.businessName
                        onEdited: text => sheetModel.businessName = text
                    }
                    ProfileTextField {
                        objectName: "addPersonEmail"
                        Layout.fillWidth: true
                        label: "Email (optional)"
                        placeholder: "name@example.com"
                        text: sheetModel.email
                        onEdited: text => sheetModel.email = text
                    }
                    ProfileTextField {
                        objectName: "addPersonPhone"
                        Layout.fillWidth: true
                        label: "Phone (optional)"
                        placeholder: "Mobile or phone number"
                        text: sheetModel.phone
                        onEdited: text => sheetModel.phone = text
                    }
                    PressButton {
                        objectName: "addPersonAdd"
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.preferredHeight: 48
                        text: "Add Person"
                        enabled: sheetModel.canAdd
                        restingOpacity: 1
                        focusRadius: 27
                        onClicked: sheetModel.add()
                        contentItem: Text {
                            text: "Add Person"
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 24
                            color: sheetModel.canAdd ? "black" : "#C7C7CC"
                        }
                    }
                    PressButton {
                        objectName: "addPersonCancel"
                        Layout.fillWidth: true
                        Layout.bottomMargin: 40
                        text: "Cancel"
                        onClicked: popup.close()
                        contentItem: Text {
                            text: "Cancel"
                            font.pixelSize: 15
                            color: "#6E6E73"
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
            }
        }
    }
}
