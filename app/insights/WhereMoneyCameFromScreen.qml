import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Insights

// "Where money came from" as a page of a page stack: push it, and pop it on `done`.
InsightsPage {
    id: page
    required property ScreenServices services
    objectName: "whereMoneyCameFromScreen"
    title: "Where money came from"
    background: "white"

    WhereMoneyCameFromView {
        Layout.fillWidth: true
        services: page.services
    }
}
