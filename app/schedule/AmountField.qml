import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// The amount of an entry sheet: the book's sign (28, bold; faded grey until anything is typed) and
// the typed amount (32, bold, "0.00" before anything), on one baseline, with the sentence that says
// why the text cannot be saved under them.
ColumnLayout {
    id: amount
    property string sign
    property bool faded: true
    property string text
    property string problem
    property alias input: input
    signal edited(string text)
    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        Text {
            objectName: "amountSign"
            Layout.alignment: Qt.AlignBaseline
            text: amount.sign
            font.pixelSize: 28
            font.weight: Font.Bold
            color: amount.faded ? Qt.rgba(0x6E / 255, 0x6E / 255, 0x73 / 255, 0.5) : "black"
        }
        PlainField {
            id: input
            objectName: "amountInput"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
            placeholderText: "0.00"
            font.pixelSize: 32
            font.weight: Font.Bold
            text: amount.text
            onTextEdited: amount.edited(text)
        }
    }
    Text {
        objectName: "amountProblem"
        Layout.fillWidth: true
        visible: amount.problem !== ""
        text: amount.problem
        font.pixelSize: 12
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
}
