pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// One labelled input of the form-style sheet: the label in the bold caption font, then its hint
// ("required", "optional") in the caption font and a lighter grey, and the input under them.
ColumnLayout {
    id: box
    property string label
    property string hint
    default property alias content: holder.data
    Layout.fillWidth: true
    spacing: 6

    RowLayout {
        spacing: 6
        Text {
            text: box.label
            font: Theme.fontCaptionBold
            color: Theme.textPrimary
        }
        Text {
            visible: box.hint !== ""
            text: box.hint
            font: Theme.fontCaption
            color: Theme.textTertiary
        }
    }
    ColumnLayout {
        id: holder
        Layout.fillWidth: true
        spacing: 6
    }
}
