import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// A content-sized pill for one choice among several: dark with light text when `selected`, grey
// otherwise, with an optional `symbol` before the title. A click emits `clicked`; the chip never
// changes its own selection, the host decides `selected` again.
PressButton {
    id: chip
    property string title
    property bool selected: false
    property string symbol

    text: title
    leftPadding: 14
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8
    focusRadius: 20
    contentItem: RowLayout {
        spacing: 4
        Symbol {
            visible: chip.symbol !== ""
            symbol: chip.symbol
            tint: chip.selected ? "textInverted" : "textPrimary"
            size: 11
        }
        Text {
            text: chip.title
            font: Theme.fontCaptionBold
            color: chip.selected ? Theme.textInverted : Theme.textPrimary
        }
    }
    background: Rectangle {
        radius: height / 2
        color: chip.selected ? Theme.textPrimary : Theme.surfaceSecondary
    }
}
