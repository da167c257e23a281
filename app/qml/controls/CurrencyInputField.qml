import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// A large amount entry: a bold "$" (grey while the text is empty, black from the first character,
// a space included) before a 44-point field with `placeholder` ("0.00"). It checks and formats
// nothing: every keystroke emits `edited` with the whole text; the host binds `text` back.
Row {
    id: field
    property string text
    property string placeholder: "0.00"
    signal edited(string text)

    spacing: 4

    Text {
        objectName: "currencySign"
        anchors.baseline: input.baseline
        text: "$"
        font.pixelSize: 36
        font.weight: Font.Bold
        color: field.text.length > 0 ? Theme.textPrimary : Theme.textTertiary
    }
    Basic.TextField {
        id: input
        objectName: "currencyInput"
        width: Math.max(120, implicitWidth)
        padding: 2
        text: field.text
        placeholderText: field.placeholder
        placeholderTextColor: Theme.textTertiary
        font.pixelSize: 44
        font.weight: Font.Bold
        color: Theme.textPrimary
        background: Item {
            FocusRing {
                shown: input.activeFocus
                radius: 10
            }
        }
        onTextEdited: field.edited(text)
    }
}
