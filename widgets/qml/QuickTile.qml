import QtQuick

// A shortcut: a symbol above a word, centred.
Tile {
    id: quick

    required property string symbol
    required property string word
    required property string icon

    Column {
        anchors.centerIn: parent
        spacing: 2
        Image {
            objectName: "quickSymbol"
            property string symbol: quick.symbol
            anchors.horizontalCenter: parent.horizontalCenter
            width: 16
            height: 16
            sourceSize.width: 32
            sourceSize.height: 32
            source: "../icons/" + quick.icon
        }
        Text {
            objectName: "quickWord"
            anchors.horizontalCenter: parent.horizontalCenter
            text: quick.word
            font.pixelSize: 9
            font.bold: true
            color: "#000000"
        }
    }
}
