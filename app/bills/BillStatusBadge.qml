import QtQuick
import Vorstel.Design
import Vorstel.Controls

// A bill's status as a badge: "Draft" and "Cancelled" in the secondary text colour, "Unpaid" and
// "Part paid" in the primary one, "Paid" green and "Overdue" in the warning colour.
Badge {
    required property string status
    text: status
    color: status === "Paid" ? Theme.systemGreen
         : status === "Overdue" ? Theme.warning
         : status === "Unpaid" || status === "Part paid" ? Theme.textPrimary
         : Theme.textSecondary
}
