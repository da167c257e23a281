import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorstel.Controls

// A report or insight screen as a page of a page stack: the screen's title with "Done" beside it
// (unless the host draws its own header), over a scrolling column with 20 points at the sides.
// "Done" emits `done`; the host pops the page. The keyboard's focus scrolls into view.
Flickable {
    id: page
    property string title
    // Off where the host's own header holds the title and "Done" (the chat's page row).
    property bool showsHeader: true
    default property alias content: column.data
    property real spacing: 24
    property color background: "#FAFAFA"
    signal done()

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + column.y + 40
    boundsBehavior: Flickable.StopAtBounds
    // A page shown again starts from its top.
    onVisibleChanged: if (visible) contentY = 0
    Basic.ScrollBar.vertical: Basic.ScrollBar {}

    Rectangle {
        parent: page
        z: -1
        anchors.fill: parent
        color: page.background
    }

    ColumnLayout {
        id: column
        x: 20
        y: page.showsHeader ? 12 : 16
        width: page.width - 40
        spacing: page.spacing

        RowLayout {
            visible: page.showsHeader
            Layout.fillWidth: true
            Text {
                objectName: "insightsPageTitle"
                Layout.fillWidth: true
                text: page.title
                elide: Text.ElideRight
                font.pixelSize: 22
                font.bold: true
                color: "black"
            }
            PressButton {
                objectName: "insightsPageDone"
                Accessible.name: text
                text: "Done"
                onClicked: page.done()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: "black"
                }
            }
        }
    }

    FocusInView {
        flickable: page
    }
}
