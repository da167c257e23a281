import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// The red warning line across the top of the shell: a symbol and the store's sentence, no close
// button. When the banner has more to explain than fits in a sentence (`learnMoreText`), a "Learn
// more" link at its end opens that explanation over the window.
Rectangle {
    id: banner
    property string symbol
    property string text
    property string learnMoreTitle
    property string learnMoreText
    // The sentence asks whether the person recorded some entries: two answers follow it.
    property bool asksConfirmation: false
    // The confirming answer, agreeing with the number of entries asked about.
    property string confirmTitle: "I recorded them"
    signal confirmed()
    signal disowned()
    color: Theme.destructive
    implicitHeight: visible ? line.implicitHeight + 24 : 0

    RowLayout {
        id: line
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8
        Symbol {
            id: mark
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: mark.pixels
            Layout.preferredHeight: mark.pixels
            symbol: banner.symbol
            tint: "textInverted"
            size: 16
        }
        Text {
            objectName: "bannerText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: banner.text
            color: Theme.textInverted
            font.pixelSize: 13
            font.weight: Font.Medium
            wrapMode: Text.WordWrap
        }
        PressButton {
            objectName: "bannerConfirm"
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 4
            visible: banner.asksConfirmation
            padding: 2
            focusRadius: 4
            Accessible.name: banner.confirmTitle
            onClicked: banner.confirmed()
            contentItem: Text {
                text: banner.confirmTitle
                color: Theme.textInverted
                font.pixelSize: 13
                font.weight: Font.DemiBold
                font.underline: true
            }
        }
        PressButton {
            objectName: "bannerDisown"
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 4
            visible: banner.asksConfirmation
            padding: 2
            focusRadius: 4
            Accessible.name: "I did not"
            onClicked: banner.disowned()
            contentItem: Text {
                text: "I did not"
                color: Theme.textInverted
                font.pixelSize: 13
                font.weight: Font.DemiBold
                font.underline: true
            }
        }
        PressButton {
            id: learnMore
            objectName: "bannerLearnMore"
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 4
            visible: banner.learnMoreText !== ""
            padding: 2
            focusRadius: 4
            Accessible.name: "Learn more"
            onClicked: explanation.shown = true
            contentItem: Text {
                text: "Learn more"
                color: Theme.textInverted
                font.pixelSize: 13
                font.weight: Font.DemiBold
                font.underline: true
            }
        }
    }

    Alert {
        id: explanation
        objectName: "bannerExplanation"
        title: banner.learnMoreTitle
        message: banner.learnMoreText
        primaryText: "OK"
        cancelText: ""
        onPrimary: shown = false
        onCancel: shown = false
    }
}
