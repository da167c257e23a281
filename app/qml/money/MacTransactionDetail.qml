import QtQuick
import Vorstel.Design

// The right-hand drawer of one transaction; closes by clearing the shell's selection.
Item {
    id: drawer
    property var services
    property var shell
    property string transactionId
}
