import QtQuick
import Vorstel.Controls
import Vorstel.Insights

// The result alert of a report or insight screen: why a save or copy failed, with one "OK".
Alert {
    id: result
    required property InsightsScreenModel rules
    objectName: "insightsAlert"
    shown: rules.alertTitle !== ""
    title: rules.alertTitle
    message: rules.alertMessage
    primaryText: "OK"
    cancelText: ""
    onPrimary: result.rules.closeAlert()
    onCancel: result.rules.closeAlert()
}
