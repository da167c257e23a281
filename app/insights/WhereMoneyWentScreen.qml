import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Insights

// "Where money went" as a page of a page stack: push it, and pop it on `done`.
InsightsPage {
    id: page
    required property ScreenServices services
    objectName: "whereMoneyWentScreen"
    title: "Where money went"
    background: "white"

    WhereMoneyWentView {
        Layout.fillWidth: true
        services: page.services
    }
}
