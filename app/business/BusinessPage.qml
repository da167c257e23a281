import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// A page of the business sheet: its title (shown in the sheet's header) over a scrolling column
// with 20 points at the sides. The keyboard's focus scrolls into view.
Flickable {
    id: page
    property string title
    default property alias content: column.data
    property real spacing: 20
    property color background: "#FAFAFA"

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds

    Rectangle {
        parent: page
        z: -1
        anchors.fill: parent
        color: page.background
    }

    ColumnLayout {
        id: column
        x: 20
        y: 14
        width: page.width - 40
        spacing: page.spacing
    }

    FocusInView {
        flickable: page
    }
}
