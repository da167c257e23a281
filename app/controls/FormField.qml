import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// A small caption (13 semibold, secondary colour, shown verbatim) above any form control, 4 points
// apart. The control is the child item. No hint or error line: hosts draw their own.
//
// A drop-down inside raises itself while open; the form field follows it, so that the list also
// draws over the fields after this one.
Item {
    id: formField
    property string label
    default property alias content: column.data

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    z: {
        let highest = 0
        for (let i = 0; i < column.children.length; ++i) highest = Math.max(highest, column.children[i].z)
        return highest
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        Text {
            Layout.fillWidth: true
            text: formField.label
            font: Theme.fontCaptionBold
            color: Theme.textSecondary
        }
    }
}
