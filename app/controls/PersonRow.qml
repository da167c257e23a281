import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// One contact: the name's initial on a 40-point grey circle, the name and (when not empty) the
// business, the role on the right and a chevron. The whole row is one button.
PressButton {
    id: row
    property string name
    property string businessName
    property string roleDescription

    text: name
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    focusGap: -2
    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Theme.surfaceSecondary
            Text {
                objectName: "personInitial"
                anchors.centerIn: parent
                text: DesignText.initial(row.name)
                font: Theme.fontBodyBold
                color: Theme.textPrimary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.name
                font: Theme.fontBodyBold
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                visible: row.businessName !== ""
                text: row.businessName
                font: Theme.fontCaption
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
        }
        Text {
            Layout.maximumWidth: 160
            text: row.roleDescription
            font: Theme.fontCaption
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        Symbol {
            Layout.leftMargin: 4
            symbol: "chevron.right"
            tint: "textSecondary"
            size: 11
        }
    }
}
