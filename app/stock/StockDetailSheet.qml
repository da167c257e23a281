pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Stock

// "Product Details": one product as it was when the sheet opened (on hand, valuation, cost, price,
// gross margin) and the history of its stock movements, newest first, over the whole window.
// Read-only: "Done", "Cancel" and Escape close it. Every rule lives in StockDetailModel.
FormSheet {
    id: sheet
    required property ScreenServices services
    required property string itemKey
    readonly property alias rules: rules
    cardName: "stockDetailSheet"
    title: "Product Details"
    confirmText: "Done"
    firstFocus: null
    onConfirm: sheet.close()

    StockDetailModel {
        id: rules
        objectName: "stockDetailRules"
        services: sheet.services
        itemKey: sheet.itemKey
    }

    component Caption: Text {
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1
        color: "#8E8E93"
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 36
        radius: 18
        color: "white"
        border.width: 1
        border.color: "#EBEBEF"
        ColumnLayout {
            id: card
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 14
            Text {
                objectName: "detailName"
                Layout.fillWidth: true
                text: rules.name
                font.pixelSize: 22
                font.weight: Font.Bold
                color: "black"
                wrapMode: Text.WordWrap
            }
            RowLayout {
                spacing: 20
                ColumnLayout {
                    spacing: 2
                    Caption { text: "ON HAND" }
                    Text {
                        objectName: "detailOnHand"
                        text: rules.onHand
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        color: "black"
                    }
                }
                ColumnLayout {
                    spacing: 2
                    Caption { text: "VALUATION" }
                    Text {
                        objectName: "detailValuation"
                        text: rules.valuation
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        color: "black"
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: "#EBEBEF"
            }
            RowLayout {
                spacing: 20
                Repeater {
                    model: [["Cost Price", rules.cost, "detailCost"], ["Selling Price", rules.price, "detailPrice"],
                        ["Gross Margin", rules.margin, "detailMargin"]]
                    delegate: ColumnLayout {
                        id: figure
                        required property var modelData
                        spacing: 2
                        Text {
                            text: figure.modelData[0]
                            font.pixelSize: 12
                            color: "#6E6E73"
                        }
                        Text {
                            objectName: figure.modelData[2]
                            text: figure.modelData[1]
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: "black"
                        }
                    }
                }
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        Caption { text: "STOCK MOVEMENT HISTORY" }
        Text {
            objectName: "detailNoMovements"
            visible: rules.movements.count === 0
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: "No movements recorded yet."
            font.pixelSize: 14
            color: "#6E6E73"
        }
        Rectangle {
            visible: rules.movements.count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(history.implicitHeight, 240) + 2
            radius: 16
            color: "white"
            border.width: 1
            border.color: "#EBEBEF"
            Flickable {
                id: historyScroller
                anchors.fill: parent
                anchors.margins: 1
                contentWidth: width
                contentHeight: history.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
                ColumnLayout {
                    id: history
                    width: historyScroller.width
                    spacing: 0
                    Repeater {
                        id: movements
                        model: rules.movements
                        delegate: ColumnLayout {
                            id: movement
                            required property int index
                            required property string type
                            required property string detail
                            required property string quantity
                            required property bool added
                            objectName: "detailMovement"
                            Layout.fillWidth: true
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.leftMargin: 16
                                Layout.rightMargin: 16
                                Layout.topMargin: 10
                                Layout.bottomMargin: 10
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        objectName: "movementType"
                                        text: movement.type
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        color: "black"
                                    }
                                    Text {
                                        objectName: "movementDetail"
                                        Layout.fillWidth: true
                                        text: movement.detail
                                        font.pixelSize: 12
                                        color: "#6E6E73"
                                        elide: Text.ElideRight
                                    }
                                }
                                Text {
                                    objectName: "movementQuantity"
                                    text: movement.quantity
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                    color: movement.added ? "#34C759" : "black"
                                }
                            }
                            Rectangle {
                                objectName: "movementDivider"
                                visible: movement.index < movements.count - 1
                                Layout.fillWidth: true
                                Layout.leftMargin: 16
                                Layout.preferredHeight: 1
                                color: "#EBEBEF"
                            }
                        }
                    }
                }
            }
        }
    }
}
