pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Design
import Vorstel.Bills

// One attached file inline, in a frame as wide as its host and 280 points high, clipped to a
// corner radius of 10 and outlined with a 1-point border over the content. A PDF shows its pages
// in one scrolling column (only the pages in view are drawn); any other file is shown as a picture
// scaled to fit, centred; a file that is neither leaves the frame empty.
Item {
    id: preview
    property url source
    implicitHeight: 280
    height: 280

    FilePreviewDocument {
        id: document
        source: preview.source
    }

    Rectangle {
        id: frame
        objectName: "filePreviewFrame"
        anchors.fill: parent
        radius: 10
        color: Theme.surfaceSecondary
        clip: true

        ListView {
            id: pages
            objectName: "filePreviewPages"
            anchors.fill: parent
            // Inset past the rounding, so nothing shows outside the rounded corners.
            anchors.margins: 4
            visible: document.isPdf
            clip: true
            spacing: 6
            boundsBehavior: Flickable.StopAtBounds
            // Only the pages in view (and a little beyond) are made, so only they are drawn.
            cacheBuffer: 0
            model: document.isPdf ? document.pageCount : 0
            delegate: FilePreviewPage {
                id: pageItem
                required property int index
                objectName: "filePreviewPage"
                width: pages.width
                // An A4 page's proportions until the page is drawn.
                height: Math.round(pages.width * (pageItem.drawn ? pageItem.aspect : 1.414))
                source: preview.source
                page: pageItem.index
            }
        }
        FilePreviewPage {
            objectName: "filePreviewPicture"
            anchors.fill: parent
            anchors.margins: 4
            visible: !document.isPdf
            source: document.isPdf ? "" : preview.source
            page: -1
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
}
