pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Reports

// The drill panel in the shell's right-hand panel: the figure's title and period, its total, the
// ledger lines behind it newest first (a line from a transaction opens it) and their count. The
// close button and Escape close it. Every rule lives in ReportDrillModel.
FocusScope {
    id: panel
    // Null while the report page changes under the panel.
    required property ReportDrillModel rules

    Keys.onEscapePressed: if (panel.rules) panel.rules.close()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 4
                Text {
                    objectName: "drillTitle"
                    Layout.fillWidth: true
                    text: panel.rules ? panel.rules.title : ""
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "drillSubtitle"
                    Layout.fillWidth: true
                    text: panel.rules ? panel.rules.subtitle : ""
                    font: Theme.fontBody
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                }
            }
            CloseButton {
                objectName: "drillClose"
                Layout.alignment: Qt.AlignTop
                onActivated: if (panel.rules) panel.rules.close()
            }
        }
        Text {
            objectName: "drillTotal"
            text: panel.rules ? panel.rules.total : ""
            font.pixelSize: 28
            font.weight: Font.Bold
            font.family: Theme.fontMonospacedNumber.family
            color: Theme.textPrimary
        }
        ListView {
            id: lines
            objectName: "drillLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: panel.rules ? panel.rules.lines : null
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            delegate: TableRow {
                id: line
                required property int index
                required property string day
                required property string memo
                required property string amount
                required property bool opens
                objectName: "drillLine" + index
                width: ListView.view.width
                actionable: opens
                onActivated: if (panel.rules) panel.rules.open(line.index)
                contentItem: RowLayout {
                    spacing: 8
                    Text {
                        Layout.preferredWidth: 50
                        text: line.day
                        color: Theme.textSecondary
                        font.pixelSize: 13
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: line.memo
                        font.pixelSize: 13
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                    }
                    Text {
                        text: line.amount
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        font.family: Theme.fontMonospacedNumber.family
                        color: Theme.textPrimary
                    }
                }
            }
        }
        Text {
            objectName: "drillCount"
            text: panel.rules ? panel.rules.countText : ""
            font: Theme.fontCaption
            color: Theme.textSecondary
        }
    }
}
