import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Controls

// A text input without a box, as the entry sheets show them: the text alone, a light placeholder,
// and the focus ring while it has the keys. Return does nothing here.
Basic.TextField {
    id: field
    leftPadding: 0
    rightPadding: 0
    topPadding: 4
    bottomPadding: 4
    color: "black"
    placeholderTextColor: "#AEAEB2"
    selectionColor: "#D1D1D6"
    selectedTextColor: "black"
    background: null

    FocusRing {
        shown: field.activeFocus
        radius: 8
        gap: 8
    }
}
