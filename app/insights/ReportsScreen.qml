import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Insights

// "Reports" as a page of a page stack: push it, and pop it on `done`.
InsightsPage {
    id: page
    required property ScreenServices services
    objectName: "reportsScreen"
    title: "Reports"

    ReportsView {
        Layout.fillWidth: true
        services: page.services
    }
}
