import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// A large amount entry: a bold "$" (grey while the text is empty, black from the first character,
// a space included) before a 44-point field with `placeholder` ("0.00"). It checks and formats
// nothing: every keystroke emits `edited` with the whole text; the host binds `text` back. Focus
// given to the field goes to its input (`inputName` names it), and keys it leaves unused (Return)
// reach the host.
FocusScope {
    id: field
    property string text
    property string placeholder: "0.00"
    property string sign: "$"
    property string inputName: "currencyInput"
    signal edited(string text)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        spacing: 4

        Text {
            objectName: "currencySign"
            anchors.baseline: input.baseline
            text: field.sign
            font.pixelSize: 36
            font.weight: Font.Bold
            color: field.text.length > 0 ? Theme.textPrimary : Theme.textTertiary
        }
        Basic.TextField {
            id: input
            objectName: field.inputName
            focus: true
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
}
