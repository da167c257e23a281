import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.People
import Vorstel.Shell

// The edit-person sheet of a contact's detail, window-modal and centred over the window while the
// detail is editing. "Save Changes" (or Return with a name) hands the contact on and closes;
// "Cancel" (or Escape) closes and keeps nothing, a picked photo included.
Item {
    id: host
    required property PersonDetailModel detail
    readonly property EditPersonSheetModel model: host.detail.editor

    Connections {
        target: host.detail
        function onEditingChanged() {
            if (host.detail.editing) {
                focusReturn.remember(host.Window.activeFocusItem)
                popup.open()
            } else {
                popup.close()
            }
        }
    }
    Connections {
        target: host.model
        function onSaved() { host.detail.endEdit() }
    }
    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: "editPersonPopup"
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
        onClosed: {
            host.detail.endEdit()
            focusReturn.giveBack()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            radius: 14
            color: "white"
            border.width: 1
            border.color: Theme.border
        }

        Item {
            objectName: "editPersonSheet"
            anchors.fill: parent
            Keys.onReturnPressed: host.model.save()
            Keys.onEnterPressed: host.model.save()

            PressButton {
                objectName: "editPersonCancel"
                x: 20
                y: 16
                text: "Cancel"
                onClicked: popup.close()
                contentItem: Text {
                    text: "Cancel"
                    font.pixelSize: 15
                    color: "#6E6E73"
                }
            }
            Text {
                id: title
                anchors.horizontalCenter: parent.horizontalCenter
                y: 16
                text: "Edit person"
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
                        objectName: "editPersonPhoto"
                        Layout.alignment: Qt.AlignHCenter
                        picture: host.model.picture
                        initial: host.model.initial
                        reading: host.model.readingPhoto
                        onClicked: host.model.choosePhoto()
                    }
                    Text {
                        objectName: "editPersonError"
                        Layout.fillWidth: true
                        visible: host.model.error !== ""
                        text: host.model.error
                        color: Theme.destructive
                        font.pixelSize: 13
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                    ProfileTextField {
                        id: nameField
                        objectName: "editPersonName"
                        Layout.fillWidth: true
                        label: "Name"
                        placeholder: "Name"
                        text: host.model.displayName
                        onEdited: text => host.model.displayName = text
                    }
                    Text {
                        objectName: "editPersonNameHint"
                        Layout.topMargin: -14
                        visible: host.model.nameHint !== ""
                        text: host.model.nameHint
                        color: Theme.destructive
                        font.pixelSize: 12
                    }
                    ProfileTextField {
                        objectName: "editPersonBusiness"
                        Layout.fillWidth: true
                        label: "Business name (optional)"
                        placeholder: "Business name (optional)"
                        text: host.model.businessName
                        onEdited: text => host.model.businessName = text
                    }
                    ProfileTextField {
                        objectName: "editPersonEmail"
                        Layout.fillWidth: true
                        label: "Email (optional)"
                        placeholder: "Email (optional)"
                        text: host.model.email
                        onEdited: text => host.model.email = text
                    }
                    ProfileTextField {
                        objectName: "editPersonPhone"
                        Layout.fillWidth: true
                        label: "Phone (optional)"
                        placeholder: "Phone (optional)"
                        text: host.model.phone
                        onEdited: text => host.model.phone = text
                    }
                    ColumnLayout {
                        spacing: 8
                        Text {
                            text: "Relationships"
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: "#6E6E73"
                        }
                        RowLayout {
                            spacing: 8
                            Repeater {
                                model: host.model.roles
                                RolePill {
                                    objectName: "editPersonRole" + modelData
                                    required property string modelData
                                    required property int index
                                    text: modelData
                                    chosen: host.model.chosen[index] === true
                                    onClicked: host.model.toggleRole(index)
                                }
                            }
                        }
                    }
                    PressButton {
                        objectName: "editPersonSave"
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.bottomMargin: 40
                        Layout.preferredHeight: 48
                        text: "Save Changes"
                        enabled: host.model.canSave
                        restingOpacity: 1
                        focusRadius: 27
                        onClicked: host.model.save()
                        contentItem: Text {
                            text: "Save Changes"
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 24
                            color: host.model.canSave ? "black" : "#C7C7CC"
                        }
                    }
                }
            }
        }
    }
}
