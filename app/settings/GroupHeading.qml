import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// A heading above a group of rows, lined up with the rows' text.
Text {
    Layout.leftMargin: 12
    Layout.rightMargin: 12
    Layout.bottomMargin: 8
    font: Theme.fontHeadline
    color: Theme.textPrimary
}
