import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// A page whose screens come later: its title and one line saying so. The invoices area keeps its
// pill picker (Invoices, Quotes, Recurring) above.
Rectangle {
    id: page
    required property ShellModel shell
    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 20

        PillPicker {
            objectName: "invoicePills"
            font: Theme.fontCaptionMedium
            pillHeight: 28
            pillPadding: 14
            visible: page.shell.invoicesArea
            options: ["Invoices", "Quotes", "Recurring"]
            selection: page.shell.section
            onChosen: option => page.shell.selectSection(option)
        }
        Text {
            objectName: "pageTitle"
            text: page.shell.section
            font: Theme.fontTitleLarge
            color: Theme.textPrimary
        }
        Text {
            text: "This page is not built yet."
            font: Theme.fontBody
            color: Theme.textSecondary
        }
        Item { Layout.fillHeight: true }
    }
}
