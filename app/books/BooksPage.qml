import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// The frame of a book page: a large title, a one-line subtitle and the new-item button at the
// trailing edge, and the page's own content below (rows with no spacing between them), all in a
// vertical scroll view on the background colour, padded 32 points, 20 points between header and
// content. The button emits `newRequested`.
Rectangle {
    id: page
    property string title
    property string subtitle
    property string button
    default property alias content: body.data
    signal newRequested()
    color: Theme.background

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        ColumnLayout {
            id: column
            x: 32
            y: 32
            width: scroller.width - 64
            spacing: 20

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4
                    Text {
                        objectName: "booksPageTitle"
                        text: page.title
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "booksPageSubtitle"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: page.subtitle
                        font: Theme.fontBody
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                PrimaryButton {
                    objectName: "booksPageNewButton"
                    Layout.alignment: Qt.AlignTop
                    text: page.button
                    symbol: "plus"
                    onClicked: page.newRequested()
                }
            }
            ColumnLayout {
                id: body
                Layout.fillWidth: true
                spacing: 0
            }
        }
    }
}
