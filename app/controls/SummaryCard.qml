import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// Money in, money out and the net, each as given (the card computes nothing), in whole dollars:
// "$1,234", "$-250". White card of radius 18 with a thin border.
Rectangle {
    id: card
    property real income
    property real expenses
    property real net
    property string labelIn: "In"
    property string labelOut: "Out"
    property string labelNet: "Net"

    implicitWidth: 320
    implicitHeight: rows.implicitHeight + 40
    radius: 18
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    component Figure: RowLayout {
        id: figure
        property string label
        property string amount
        property font labelFont: Theme.fontBodyMedium
        property font amountFont: Theme.fontMonospacedNumber
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: figure.label
            font: figure.labelFont
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Text {
            objectName: "summaryFigure"
            text: figure.amount
            font: figure.amountFont
            color: Theme.textPrimary
        }
    }

    ColumnLayout {
        id: rows
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12
        Figure { label: card.labelIn; amount: DesignText.dollars(card.income) }
        Figure { label: card.labelOut; amount: DesignText.dollars(card.expenses) }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            implicitHeight: 1
            color: Theme.border
        }
        Figure {
            label: card.labelNet
            amount: DesignText.dollars(card.net)
            labelFont: Theme.fontHeadline
            amountFont: Qt.font({ pixelSize: 16, weight: Font.Bold })
        }
    }
}
