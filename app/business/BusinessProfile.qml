import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.People
import Vorstel.Settings
import Vorstel.Business

// The profile form: the header card with the logo, the personal / business switch, the sections of
// the current use, "Save Changes" with its notice, and the account block with "Log out". Every
// field writes its setting as it is typed; the rules live in BusinessProfileModel.
BusinessPage {
    id: page
    required property ScreenServices services
    readonly property alias rules: rules
    property bool showingCard: false
    // Asks the sheet to open "type" or "country".
    signal open(string name)

    title: rules.title
    objectName: "businessProfilePage"

    BusinessProfileModel {
        id: rules
        objectName: "businessProfileRules"
        services: page.services
    }

    component Field: ProfileTextField {
        Layout.fillWidth: true
        placeholder: label
    }

    // Header card.
    MenuCard {
        padding: 16
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            PhotoButton {
                objectName: "profileLogo"
                size: 56
                badge: 18
                picture: rules.logoSource
                initial: rules.initial
                Accessible.name: qsTr("Choose a logo")
                reading: rules.readingLogo
                onClicked: rules.chooseLogo()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    objectName: "profileDisplayName"
                    Layout.fillWidth: true
                    text: rules.displayName
                    elide: Text.ElideRight
                    font.pixelSize: 18
                    font.bold: true
                    color: "black"
                }
                Text {
                    objectName: "profileSubtitle"
                    Layout.fillWidth: true
                    text: rules.subtitle
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: "#8E8E93"
                }
            }
        }
        Text {
            objectName: "profileLogoProblem"
            visible: rules.logoProblem !== ""
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: rules.logoProblem
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: Theme.destructive
        }
    }

    // Personal / business.
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: [{ "personal": true, "title": "Personal", "symbol": "person.crop.circle.fill" },
                    { "personal": false, "title": "Business", "symbol": "briefcase.fill" }]
            PressButton {
                id: modeButton
                required property var modelData
                readonly property bool current: modelData.personal === rules.personal
                objectName: "mode" + modelData.title
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 40
                focusRadius: 15
                Accessible.name: modelData.title
                background: Rectangle {
                    radius: 12
                    color: modeButton.current ? "black" : "white"
                    border.width: 1
                    border.color: modeButton.current ? "black" : "#EBEBEF"
                }
                contentItem: Item {
                    RowLayout {
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol {
                            symbol: modeButton.modelData.symbol
                            tint: modeButton.current ? "textInverted" : "textSecondary"
                            size: 13
                        }
                        Text {
                            text: modeButton.modelData.title
                            font.pixelSize: 13
                            font.weight: modeButton.current ? Font.Bold : Font.Medium
                            color: modeButton.current ? "white" : "#636366"
                        }
                    }
                }
                onClicked: rules.chooseMode(modelData.personal)
            }
        }
    }

    // Personal use.
    ColumnLayout {
        visible: rules.personal
        Layout.fillWidth: true
        spacing: 20
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            SectionHeading { text: "PROFILE DETAILS" }
            MenuCard {
                padding: 16
                spacing: 14
                Field {
                    objectName: "personalNameField"
                    label: "Your name / Wallet"
                    text: rules.businessName
                    onEdited: typed => rules.edit("name", typed)
                }
                Field {
                    objectName: "personalEmailField"
                    label: "Email (optional)"
                    text: rules.email
                    onEdited: typed => rules.edit("email", typed)
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            SectionHeading { text: "PREFERENCES" }
            MenuCard {
                BusinessMenuRow {
                    objectName: "accountTypeRow"
                    title: "Account type"
                    detail: rules.typeDetail
                    onClicked: page.open("type")
                }
                MenuDivider {}
                BusinessMenuRow {
                    objectName: "personalCountryRow"
                    title: "Country & currency"
                    detail: rules.country
                    onClicked: page.open("country")
                }
            }
        }
    }

    // Business use.
    ColumnLayout {
        visible: !rules.personal
        Layout.fillWidth: true
        spacing: 20
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            SectionHeading { text: "BUSINESS DETAILS" }
            MenuCard {
                padding: 16
                spacing: 14
                Field {
                    objectName: "businessNameField"
                    label: "Business name"
                    text: rules.businessName
                    onEdited: typed => rules.edit("name", typed)
                }
                Field {
                    objectName: "tradingNameField"
                    label: "Trading name (optional)"
                    text: rules.tradingName
                    onEdited: typed => rules.edit("trading", typed)
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            SectionHeading { text: "CONFIGURATION" }
            MenuCard {
                BusinessMenuRow {
                    objectName: "businessTypeRow"
                    title: "Business type"
                    detail: rules.typeDetail
                    onClicked: page.open("type")
                }
                MenuDivider {}
                BusinessMenuRow {
                    objectName: "businessCountryRow"
                    title: "Country & tax"
                    detail: rules.country
                    onClicked: page.open("country")
                }
                MenuDivider {}
                BusinessMenuRow {
                    objectName: "businessCardRow"
                    title: "Digital Business Card"
                    onClicked: page.showingCard = true
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            SectionHeading { text: "CONTACT & REGISTRATION" }
            MenuCard {
                padding: 16
                spacing: 14
                Field {
                    objectName: "businessEmailField"
                    label: "Email"
                    text: rules.email
                    onEdited: typed => rules.edit("email", typed)
                }
                Field {
                    objectName: "businessPhoneField"
                    label: "Phone"
                    text: rules.phone
                    onEdited: typed => rules.edit("phone", typed)
                }
                Field {
                    objectName: "taxNumberField"
                    visible: rules.taxLabel !== ""
                    label: rules.taxLabel
                    text: rules.taxValue
                    onEdited: typed => rules.edit("tax", typed)
                }
            }
        }
    }

    PrimaryButton {
        objectName: "profileSave"
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: "Save Changes"
        onClicked: rules.save()
    }
    Text {
        objectName: "profileSaved"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: "Profile saved successfully."
        opacity: rules.saved ? 1 : 0
        visible: opacity > 0
        font.pixelSize: 13
        font.weight: Font.Medium
        color: "#8E8E93"
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    // Account.
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 10
        spacing: 12
        Text {
            objectName: "profileSignedIn"
            visible: rules.signedInLine !== ""
            Layout.alignment: Qt.AlignHCenter
            text: rules.signedInLine
            font.pixelSize: 12
            color: "#8E8E93"
        }
        PressButton {
            objectName: "profileLogOut"
            Layout.fillWidth: true
            implicitHeight: 48
            focusRadius: 27
            Accessible.name: "Log out"
            background: Rectangle {
                radius: 24
                color: "#FDE8E8"
            }
            contentItem: Text {
                text: "Log out"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: "#FF3B30"
            }
            onClicked: logOutAlert.shown = true
        }
        Text {
            objectName: "profileLogOutProblem"
            visible: rules.logOutProblem !== ""
            Layout.fillWidth: true
            text: rules.logOutProblem
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            color: Theme.destructive
        }
    }

    Alert {
        id: logOutAlert
        objectName: "logOutAlert"
        title: "Log out"
        message: rules.logOutMessage
        primaryText: "Log out"
        destructive: true
        onPrimary: {
            shown = false
            rules.logOut()
        }
        onCancel: shown = false
    }

    Loader {
        active: page.showingCard
        sourceComponent: BusinessCardSheet {
            services: page.services
            cardSource: rules
            onClosed: page.showingCard = false
        }
    }
}
