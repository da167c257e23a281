import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// A text field of several lines in the desktop field look, growing with its text between
// `minimumLines` and `maximumLines` (then it scrolls), or of a fixed `fixedHeight` when one is
// given. Tab moves on through the form; `edited` carries each change the person makes.
Basic.TextArea {
    id: area
    property int minimumLines: 2
    property int maximumLines: 4
    property real fixedHeight: 0
    readonly property real lineHeight: metrics.lineSpacing
    signal edited(string value)

    implicitHeight: fixedHeight > 0 ? fixedHeight
                                    : Math.min(Math.max(contentHeight, minimumLines * lineHeight),
                                               maximumLines * lineHeight) + topPadding + bottomPadding
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    wrapMode: TextEdit.Wrap
    font: Theme.fontBody
    color: Theme.textPrimary
    placeholderTextColor: Theme.textTertiary
    selectionColor: Theme.surfaceTertiary
    selectedTextColor: Theme.textPrimary
    clip: true
    onTextChanged: if (activeFocus) edited(text)
    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    FontMetrics {
        id: metrics
        font: Theme.fontBody
    }
    background: Rectangle {
        radius: 10
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
    FocusRing {
        shown: area.activeFocus
        radius: 13
    }
}
