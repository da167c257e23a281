pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// The footer of a paged list: the host's leading item (usually a count; Labels in it take 13
// points in the secondary colour) on the left, "Previous" and "Next" on the right. The host owns
// `page` (from 0) and `pageCount` and sets `page` from `pageRequested`. A page beyond the end is
// shown as the last page; the pager never shows a page below 0.
Basic.Control {
    id: pager
    property int page: 0
    property int pageCount: 0
    // The item on the left.
    property alias leading: leadingHolder.data
    readonly property alias rules: rules
    signal pageRequested(int page)

    padding: 0
    font.pixelSize: 13
    palette.windowText: Theme.textSecondary

    PagerModel {
        id: rules
        page: pager.page
        pageCount: pager.pageCount
    }

    implicitWidth: bar.implicitWidth
    implicitHeight: bar.implicitHeight

    // A child of the control, not its deferred `contentItem`: the leading slot carries an id.
    RowLayout {
        id: bar
        anchors.fill: parent
        spacing: 8
        Item {
            id: leadingHolder
            Layout.fillWidth: true
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        Repeater {
            model: [
                { caption: qsTr("Previous"), name: "previous" },
                { caption: qsTr("Next"), name: "next" }
            ]
            PressButton {
                id: step
                required property var modelData
                readonly property bool isNext: modelData.name === "next"
                objectName: modelData.name
                enabled: isNext ? rules.nextEnabled : rules.previousEnabled
                implicitHeight: 28
                leftPadding: 12
                rightPadding: 12
                onClicked: pager.pageRequested(isNext ? rules.nextPage() : rules.previousPage())
                contentItem: Text {
                    text: step.modelData.caption
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 6
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.border
                }
            }
        }
    }
}
