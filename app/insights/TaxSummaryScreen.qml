import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Insights

// "Tax summary" as a page of a page stack: push it, and pop it on `done`.
InsightsPage {
    id: page
    required property ScreenServices services
    objectName: "taxSummaryScreen"
    title: "Tax summary"
    background: "white"

    TaxSummaryView {
        Layout.fillWidth: true
        services: page.services
    }
}
