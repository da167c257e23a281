import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.People
import Vorstel.Shell

// One contact's page: header (photo, name, business name, role chips), CONTACT, APP ACCESS (team
// members), MONEY, INVOICES and ACTIVITY; "Edit" opens the edit sheet, the invite asks first.
// `back` tells the host to go back to the list.
Item {
    id: page
    required property ScreenServices services
    property alias personId: detailModel.personId
    readonly property PersonDetailModel model: detailModel
    signal back()

    PersonDetailModel {
        id: detailModel
        services: page.services
    }

    component Heading: Text {
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1
        color: "#6E6E73"
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: "#E5E5EA"
    }
    component MoneyRow: RowLayout {
        property string label
        property string figure
        property color figureColor: "black"
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        Text {
            text: parent.label
            font.pixelSize: 15
            color: "black"
        }
        Item { Layout.fillWidth: true }
        Text {
            text: parent.figure
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: parent.figureColor
        }
    }

    RowLayout {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 24; topMargin: 8 }
        PressButton {
            objectName: "personBack"
            onClicked: page.back()
            contentItem: RowLayout {
                spacing: 4
                Symbol {
                    symbol: "chevron.left"
                    size: 13
                }
                Text {
                    text: "People"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: "black"
                }
            }
        }
        Item { Layout.fillWidth: true }
        Text {
            text: "Person"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        PressButton {
            objectName: "personEdit"
            text: "Edit"
            onClicked: detailModel.beginEdit()
            contentItem: Text {
                text: "Edit"
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
        }
    }

    Basic.ScrollView {
        id: scroller
        objectName: "personScroller"
        anchors { top: bar.bottom; topMargin: 8; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroller.availableWidth - 48
            x: 24
            spacing: 28

            Text {
                objectName: "personError"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: detailModel.error !== ""
                text: detailModel.error
                color: Theme.destructive
                font.pixelSize: 13
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.topMargin: 8
                spacing: 16
                PhotoButton {
                    objectName: "personPhoto"
                    size: 60
                    badge: 20
                    picture: detailModel.picture
                    initial: detailModel.initial
                    reading: detailModel.readingPhoto
                    onClicked: detailModel.choosePhoto()
                }
                ColumnLayout {
                    spacing: 3
                    Text {
                        objectName: "personName"
                        Layout.fillWidth: true
                        text: detailModel.name
                        font.pixelSize: 22
                        font.weight: Font.Bold
                        color: "black"
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "personBusiness"
                        visible: detailModel.business !== ""
                        text: detailModel.business
                        font.pixelSize: 15
                        color: "#6E6E73"
                    }
                    Row {
                        spacing: 6
                        Repeater {
                            model: detailModel.roleChips
                            Rectangle {
                                required property string modelData
                                width: chipText.implicitWidth + 16
                                height: chipText.implicitHeight + 6
                                radius: 10
                                color: "#F2F2F7"
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: parent.modelData
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                    color: "black"
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "personContact"
                visible: detailModel.email !== "" || detailModel.phone !== ""
                Layout.fillWidth: true
                spacing: 10
                Heading { text: "CONTACT" }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: contactRows.implicitHeight + 28
                    radius: 12
                    color: "#F7F7F8"
                    ColumnLayout {
                        id: contactRows
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                        spacing: 8
                        Repeater {
                            model: [{ "label": "Email", "value": detailModel.email }, { "label": "Phone", "value": detailModel.phone }]
                            RowLayout {
                                required property var modelData
                                visible: modelData.value !== ""
                                spacing: 0
                                Text {
                                    Layout.preferredWidth: 56
                                    text: parent.modelData.label
                                    font.pixelSize: 13
                                    color: "#6E6E73"
                                }
                                Text {
                                    objectName: "personContact" + parent.modelData.label
                                    Layout.fillWidth: true
                                    text: parent.modelData.value
                                    font.pixelSize: 15
                                    color: "black"
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "personAccess"
                visible: detailModel.showsAccess
                Layout.fillWidth: true
                spacing: 10
                Heading { text: "APP ACCESS" }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: accessRow.implicitHeight + 28
                    radius: 12
                    color: "#F7F7F8"
                    RowLayout {
                        id: accessRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                        ColumnLayout {
                            spacing: 2
                            Text {
                                objectName: "personAccessText"
                                text: detailModel.accessText
                                font.pixelSize: 15
                                font.weight: Font.Medium
                                color: "black"
                            }
                            Text {
                                text: "Roles: Owner, Member, View only"
                                font.pixelSize: 12
                                color: "#6E6E73"
                            }
                        }
                        Item { Layout.fillWidth: true }
                        PressButton {
                            objectName: "personInvite"
                            text: detailModel.accessAction
                            enabled: detailModel.canInvite
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 6
                            bottomPadding: 6
                            focusRadius: 15
                            onClicked: detailModel.openInvite()
                            contentItem: Text {
                                text: detailModel.accessAction
                                font.pixelSize: 12
                                font.weight: Font.Bold
                                color: "white"
                            }
                            background: Rectangle {
                                radius: 12
                                color: "black"
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "personMoney"
                Layout.fillWidth: true
                spacing: 10
                Heading { text: "MONEY" }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    MoneyRow {
                        objectName: "personReceived"
                        visible: detailModel.showsCustomerMoney
                        label: "Received this year"
                        figure: detailModel.receivedText
                    }
                    Divider { visible: detailModel.showsCustomerMoney }
                    MoneyRow {
                        objectName: "personOwed"
                        visible: detailModel.showsCustomerMoney
                        label: "Owed"
                        figure: detailModel.owedText
                        figureColor: detailModel.owedIsZero ? "#6E6E73" : "black"
                    }
                    Divider {
                        objectName: "personMoneyDivider"
                        visible: detailModel.dividesMoney
                    }
                    MoneyRow {
                        objectName: "personSpent"
                        visible: detailModel.showsSupplierMoney
                        label: "Spent this year"
                        figure: detailModel.spentText
                    }
                }
            }

            ColumnLayout {
                objectName: "personInvoices"
                visible: detailModel.invoices.count > 0
                Layout.fillWidth: true
                spacing: 10
                Heading { text: "INVOICES" }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Repeater {
                        model: detailModel.invoices
                        ColumnLayout {
                            id: invoiceRow
                            required property string title
                            required property string due
                            required property string total
                            required property string status
                            required property bool paid
                            required property bool divider
                            Layout.fillWidth: true
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 10
                                Layout.bottomMargin: 10
                                ColumnLayout {
                                    spacing: 2
                                    Text {
                                        text: invoiceRow.title
                                        font.pixelSize: 15
                                        font.weight: Font.Medium
                                        color: "black"
                                    }
                                    Text {
                                        text: invoiceRow.due
                                        font.pixelSize: 12
                                        color: "#6E6E73"
                                    }
                                }
                                Item { Layout.fillWidth: true }
                                ColumnLayout {
                                    spacing: 4
                                    Text {
                                        Layout.alignment: Qt.AlignRight
                                        text: invoiceRow.total
                                        font.pixelSize: 15
                                        font.weight: Font.DemiBold
                                        color: "black"
                                    }
                                    Rectangle {
                                        Layout.alignment: Qt.AlignRight
                                        implicitWidth: badgeText.implicitWidth + 12
                                        implicitHeight: badgeText.implicitHeight + 4
                                        radius: 6
                                        color: invoiceRow.paid ? "#F2F2F7" : "#EAEAEA"
                                        Text {
                                            id: badgeText
                                            anchors.centerIn: parent
                                            text: invoiceRow.status
                                            font.pixelSize: 11
                                            font.weight: Font.DemiBold
                                            color: invoiceRow.paid ? "#6E6E73" : "black"
                                        }
                                    }
                                }
                            }
                            Divider { visible: invoiceRow.divider }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "personActivity"
                visible: detailModel.activity.count > 0
                Layout.fillWidth: true
                Layout.bottomMargin: 40
                spacing: 10
                Heading { text: "ACTIVITY" }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Repeater {
                        model: detailModel.activity
                        ColumnLayout {
                            id: activityRow
                            required property string title
                            required property string detail
                            required property string amount
                            required property bool divider
                            Layout.fillWidth: true
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 10
                                Layout.bottomMargin: 10
                                ColumnLayout {
                                    spacing: 2
                                    Text {
                                        text: activityRow.title
                                        font.pixelSize: 15
                                        font.weight: Font.Medium
                                        color: "black"
                                    }
                                    Text {
                                        text: activityRow.detail
                                        font.pixelSize: 12
                                        color: "#6E6E73"
                                    }
                                }
                                Item { Layout.fillWidth: true }
                                Text {
                                    text: activityRow.amount
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                    color: "black"
                                }
                            }
                            Divider { visible: activityRow.divider }
                        }
                    }
                }
            }
        }
    }

    Alert {
        objectName: "inviteAlert"
        shown: detailModel.inviting
        title: "Invite Member"
        message: detailModel.inviteMessage
        primaryText: "Mark as Member"
        onPrimary: detailModel.confirmInvite()
        onCancel: detailModel.cancelInvite()
    }
    EditPersonSheet {
        detail: detailModel
    }
}
