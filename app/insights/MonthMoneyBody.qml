pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Insights

// The body of the two month screens: "THIS MONTH" and its total, the categories (or the empty
// text), the top titles under their caption, and the remark when there is one.
ColumnLayout {
    id: body
    required property MonthMoneyModel rules
    property string emptyText
    property string topCaption
    spacing: 28

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 4
        Caption { text: "THIS MONTH" }
        Text {
            objectName: "monthTotal"
            text: body.rules.total
            font.pixelSize: 32
            font.bold: true
            color: "black"
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        Text {
            objectName: "monthEmpty"
            visible: body.rules.categories.length === 0
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: body.emptyText
            font.pixelSize: 14
            color: "#8E8E93"
        }
        Repeater {
            model: body.rules.categories
            delegate: AmountRow {
                required property var modelData
                required property int index
                objectName: "monthCategory"
                name: modelData.name
                amount: modelData.amount
                last: index === body.rules.categories.length - 1
            }
        }
    }

    ColumnLayout {
        objectName: "monthTop"
        visible: body.rules.top.length > 0
        Layout.fillWidth: true
        spacing: 12
        Caption { text: body.topCaption }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: body.rules.top
                delegate: AmountRow {
                    required property var modelData
                    required property int index
                    objectName: "monthTopRow"
                    name: modelData.name
                    amount: modelData.amount
                    strong: true
                    last: index === body.rules.top.length - 1
                }
            }
        }
    }

    Rectangle {
        objectName: "monthObservation"
        visible: body.rules.observation !== ""
        Layout.fillWidth: true
        implicitHeight: remark.implicitHeight + 28
        radius: 10
        color: "#F7F7F8"
        ColumnLayout {
            id: remark
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 6
            Caption { text: "Worth noticing" }
            Text {
                objectName: "monthObservationText"
                Layout.fillWidth: true
                text: body.rules.observation
                wrapMode: Text.WordWrap
                font.pixelSize: 14
                font.weight: Font.Medium
                color: "black"
            }
        }
    }
}
