import QtQuick

// The caption over a section of a report or insight screen: 11-point bold grey capitals.
Text {
    font.pixelSize: 11
    font.bold: true
    font.letterSpacing: 1
    color: "#8E8E93"
}
