import QtQuick

// Safe to Spend: the use label and a sparkle on top, the figure below.
Tile {
    id: glance

    required property string label
    required property string amount
    required property color secondary

    Column {
        x: 14
        y: 14
        width: glance.width - 28
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(labelText.implicitHeight, sparkle.height)
            Text {
                id: labelText
                objectName: "glanceLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: glance.label
                font.pixelSize: 11
                font.bold: true
                color: glance.secondary
            }
            Image {
                id: sparkle
                objectName: "glanceSymbol"
                property string symbol: "sparkles"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                sourceSize.width: 24
                sourceSize.height: 24
                source: "../icons/sparkles.svg"
            }
        }
        Column {
            width: parent.width
            spacing: 2
            Text {
                objectName: "glanceTitle"
                text: "Safe to Spend"
                font.pixelSize: 12
                font.weight: Font.Medium
                color: glance.secondary
            }
            Text {
                objectName: "glanceAmount"
                width: parent.width
                text: glance.amount
                font.pixelSize: 24
                font.bold: true
                color: "#000000"
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
            }
        }
    }
}
