import QtQuick
import QtQuick.Layouts

// A section's title over its card: upper case, 11 bold "8E8E93", letter spacing 1.
Text {
    Layout.leftMargin: 4
    font.pixelSize: 11
    font.bold: true
    font.letterSpacing: 1
    color: "#8E8E93"
}
