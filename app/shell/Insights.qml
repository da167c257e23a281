pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Shell

// "Noticed": the first three overdue invoices, one line each, then a divider. Nothing at all
// while no invoice is overdue.
ColumnLayout {
    id: panel
    objectName: "insightsPanel"
    required property InsightsModel model
    spacing: 0
    visible: model !== null && model.visible

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: lines.implicitHeight + 32
        color: Theme.surface
        ColumnLayout {
            id: lines
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            Text {
                text: "Noticed"
                font: Theme.fontCaptionBold
                color: Theme.textSecondary
            }
            Repeater {
                model: panel.model ? panel.model.lines : []
                delegate: Text {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    font: Theme.fontBody
                    color: Theme.textPrimary
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.border
    }
}
