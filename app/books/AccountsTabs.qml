import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Accounts
import Vorstel.Shell

// The Accounts section: the tab switch "Accounts" / "Journals" above the chosen page. The shell
// makes it anew each time the section is chosen, so it always starts on "Accounts".
Rectangle {
    id: tabs
    required property ScreenServices services
    required property ShellModel shell
    property string tab: "Accounts"
    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PillPicker {
            objectName: "accountsTabs"
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.topMargin: 20
            font: Theme.fontCaptionMedium
            pillHeight: 28
            pillPadding: 14
            options: ["Accounts", "Journals"]
            selection: tabs.tab
            onChosen: option => tabs.tab = option
        }
        Loader {
            objectName: "accountsPageLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: tabs.tab === "Accounts"
            visible: active
            sourceComponent: AccountsPage {
                services: tabs.services
            }
        }
        Loader {
            objectName: "journalsPageLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: tabs.tab !== "Accounts"
            visible: active
            sourceComponent: JournalsPage {
                services: tabs.services
            }
        }
    }
}
