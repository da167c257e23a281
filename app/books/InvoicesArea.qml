import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Invoices

// The invoices area of the shell: the pill picker "Invoices", "Quotes", "Recurring" above the page
// of the chosen section. Each page is made anew whenever its section is chosen.
Rectangle {
    id: area
    required property ScreenServices services
    required property ShellModel shell
    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PillPicker {
            objectName: "invoicePills"
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.topMargin: 20
            font: Theme.fontCaptionMedium
            pillHeight: 28
            pillPadding: 14
            options: ["Invoices", "Quotes", "Recurring"]
            selection: area.shell.section
            onChosen: option => area.shell.selectSection(option)
        }
        Loader {
            objectName: "quotesPageLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: area.shell.section === "Quotes"
            visible: active
            sourceComponent: QuotesPage {
                services: area.services
            }
        }
        Loader {
            objectName: "recurringPageLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: area.shell.section === "Recurring"
            visible: active
            sourceComponent: RecurringPage {
                services: area.services
            }
        }
        Loader {
            objectName: "invoicesPageLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: area.shell.section === "Invoices"
            visible: active
            sourceComponent: InvoicesPage {
                services: area.services
                shell: area.shell
            }
        }
    }
}
