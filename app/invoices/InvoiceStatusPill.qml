import QtQuick
import Vorstel.Design
import Vorstel.Controls

// An invoice's status as a badge, and under it, for a part-paid invoice, a 70-wide bar of what was
// paid out of the total. The text, its tone ("green", "muted", "warning", "primary") and the
// share paid (below 0: no bar) come from the invoice rules (InvoiceTexts::pill).
Column {
    id: pill
    required property string text
    required property string tone
    property real progress: -1
    spacing: 4

    Badge {
        objectName: "invoicePillBadge"
        text: pill.text
        color: pill.tone === "green" ? Theme.systemGreen
             : pill.tone === "warning" ? Theme.warning
             : pill.tone === "primary" ? Theme.textPrimary
             : Theme.textSecondary
    }
    Rectangle {
        objectName: "invoicePillBar"
        visible: pill.progress >= 0
        width: 70
        height: 4
        radius: 2
        color: Theme.border
        Rectangle {
            objectName: "invoicePillBarFill"
            width: parent.width * Math.max(0, Math.min(1, pill.progress))
            height: parent.height
            radius: 2
            color: Theme.textPrimary
        }
    }
}
