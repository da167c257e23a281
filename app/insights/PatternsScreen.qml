import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Insights

// "Patterns" as a page of a page stack: push it, and pop it on `done`.
InsightsPage {
    id: page
    required property ScreenServices services
    objectName: "patternsScreen"
    title: "Patterns"
    background: "white"

    PatternsView {
        Layout.fillWidth: true
        services: page.services
    }
}
