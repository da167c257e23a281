pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Design

// Six monthly profit bars, oldest on the left, on a zero rule; a loss goes below it. Each bar
// carries its amount (none for a month of exactly nothing) and the month's name beneath.
Item {
    id: chart
    property var months
    readonly property int labelHeight: 18
    readonly property int amountHeight: 16
    readonly property real plotHeight: height - labelHeight - 2 * amountHeight

    // The largest gain and loss, as shares of the largest absolute profit, place the zero rule.
    // They come with the months (a month's share changing does not change the list's count).
    property real upShare: 0
    property real downShare: 0
    readonly property real scale: (upShare + downShare) > 0 ? plotHeight / (upShare + downShare) : 0
    readonly property real zeroY: amountHeight + (upShare + downShare > 0 ? upShare * scale : plotHeight)

    Rectangle {
        objectName: "zeroRule"
        x: 0
        y: chart.zeroY
        width: chart.width
        height: 1
        color: Theme.border
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: chart.months
            delegate: Item {
                id: month
                objectName: "monthBar"
                required property real share
                required property string amount
                required property string label
                width: chart.width / Math.max(1, chart.months.count)
                height: chart.height
                readonly property real barHeight: Math.abs(share) * chart.scale
                readonly property bool loss: share < 0

                Rectangle {
                    id: bar
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(48, parent.width * 0.5)
                    height: parent.barHeight
                    y: parent.loss ? chart.zeroY : chart.zeroY - height
                    radius: 3
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "barAmount"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: parent.loss ? bar.y + bar.height + 2 : bar.y - chart.amountHeight
                    text: month.amount
                    font.pixelSize: 11
                    color: Theme.textSecondary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: chart.height - chart.labelHeight + 2
                    text: month.label
                    font.pixelSize: 11
                    color: Theme.textSecondary
                }
            }
        }
    }
}
