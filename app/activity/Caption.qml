import QtQuick

// A caption of the transaction screens: small bold grey capitals with wide letter spacing.
Text {
    font.pixelSize: 12
    font.weight: Font.Bold
    font.letterSpacing: 1
    color: "#8E8E93"
}
