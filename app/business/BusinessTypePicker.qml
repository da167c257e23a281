pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Business

// "Business type": the nine types, the stored one checked and bold, the personal one with its
// badge and description line; the person's own description while "Other" (or no type) is stored;
// the note and "Done". A row click writes at once and the screen stays; the rules live in
// BusinessTypeModel.
BusinessPage {
    id: page
    required property ScreenServices services
    readonly property alias rules: rules
    signal done()

    title: "Business type"
    objectName: "businessTypePage"
    background: "white"
    spacing: 24

    BusinessTypeModel {
        id: rules
        objectName: "businessTypeRules"
        services: page.services
    }

    Text {
        Layout.topMargin: 4
        Layout.fillWidth: true
        text: "What best describes your account or business?"
        wrapMode: Text.WordWrap
        font.pixelSize: 15
        font.weight: Font.Medium
        color: "#6E6E73"
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            // A fixed count, so a choice redraws the rows without making them anew.
            model: rules.rowCount
            ColumnLayout {
                id: entry
                required property int index
                readonly property var row: rules.rows[index]
                Layout.fillWidth: true
                spacing: 0
                PressButton {
                    objectName: "typeRow_" + entry.row.title
                    Layout.fillWidth: true
                    topPadding: 14
                    bottomPadding: 14
                    focusGap: -2
                    Accessible.name: entry.row.title
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 3
                            RowLayout {
                                spacing: 6
                                Text {
                                    objectName: "typeTitle"
                                    text: entry.row.title
                                    font.pixelSize: 16
                                    font.weight: entry.row.selected ? Font.Bold : Font.Medium
                                    color: "black"
                                }
                                Basic.Control {
                                    objectName: "typeBadge"
                                    visible: entry.row.personal
                                    leftPadding: 6
                                    rightPadding: 6
                                    topPadding: 2
                                    bottomPadding: 2
                                    background: Rectangle {
                                        radius: 6
                                        color: "#E8F5E9"
                                    }
                                    contentItem: Text {
                                        text: "NORMAL PEOPLE"
                                        font.pixelSize: 9
                                        font.bold: true
                                        color: "black"
                                    }
                                }
                            }
                            Text {
                                objectName: "personalTypeLine"
                                visible: entry.row.personal
                                Layout.fillWidth: true
                                text: "Daily pocket money, groceries, rent, subscriptions & casual split bills"
                                wrapMode: Text.WordWrap
                                font.pixelSize: 12
                                color: "#6E6E73"
                            }
                        }
                        Item { Layout.fillWidth: true }
                        Symbol {
                            objectName: "typeCheck"
                            visible: entry.row.selected
                            symbol: "checkmark"
                            size: 14
                        }
                    }
                    onClicked: rules.choose(entry.index)
                }
                Rectangle {
                    objectName: "typeDivider"
                    visible: entry.index < rules.rowCount - 1
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#E5E5EA"
                }
            }
        }
    }

    Text {
        objectName: "typeError"
        visible: text !== ""
        Layout.fillWidth: true
        text: rules.error
        wrapMode: Text.WordWrap
        font.pixelSize: 13
        color: "#FF3B30"
    }

    ColumnLayout {
        objectName: "typeDescriptionSection"
        visible: rules.describing
        Layout.topMargin: 4
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: "WHAT KIND OF BUSINESS?"
            font.pixelSize: 11
            font.bold: true
            font.letterSpacing: 1
            color: "#6E6E73"
        }
        Basic.TextField {
            id: describe
            objectName: "typeDescriptionField"
            Layout.fillWidth: true
            padding: 12
            text: rules.description
            placeholderText: "e.g. Photography Studio / Bakery"
            placeholderTextColor: "#A1A1A6"
            font.pixelSize: 15
            color: "black"
            selectByMouse: true
            background: Rectangle {
                radius: 10
                color: "#F7F7F8"
                border.width: 1
                border.color: "#E5E5EA"
            }
            onTextEdited: rules.describe(text)
            FocusRing {
                shown: describe.activeFocus
                radius: 13
            }
        }
    }

    Text {
        Layout.topMargin: 8
        Layout.fillWidth: true
        text: "Vorstel learns your categories naturally from the transactions and receipts you record."
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: "#6E6E73"
    }

    PrimaryButton {
        objectName: "typeDone"
        Layout.topMargin: 12
        Layout.fillWidth: true
        text: "Done"
        onClicked: page.done()
    }
}
