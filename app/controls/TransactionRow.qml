import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// One money-in or money-out entry: the symbol the design rules give for its title and category
// (the subtitle stands in for a missing category), title and subtitle, and the signed whole-dollar
// amount ("+$1,250", "-$7"), the same colour both ways. The whole row is one button.
PressButton {
    id: row
    property string title
    property string subtitle
    property real amount
    property bool income: false
    property string category
    readonly property string amountText: DesignText.signedDollars(amount, income)

    text: title
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    focusGap: -2
    Accessible.name: title + ", " + amountText
    contentItem: RowLayout {
        spacing: 12
        RowIcon {
            title: row.title
            category: row.category !== "" ? row.category : row.subtitle
            income: row.income
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.title
                font: Theme.fontBodyBold
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: row.subtitle
                font: Theme.fontCaption
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
        }
        Text {
            objectName: "transactionAmount"
            text: row.amountText
            font: Theme.fontMonospacedNumber
            color: Theme.textPrimary
        }
    }
}
