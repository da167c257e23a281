import QtQuick
import QtQuick.Window
import Vorstel.Design
import Vorstel.Shell
import Vorstel.Compact

// "Vorstel Compact": the second window over the same books, 390 × 780 (at least 360 × 640, at most
// 600 wide). Closing it leaves the application running. While the app lock is closed it shows a
// cover instead of the books; its sheets open inside it. The host makes it while the root says it
// is open.
Window {
    id: compact
    required property RootModel root
    // The chat should come forward (the main window's, with its drawer open).
    signal chatRequested()
    objectName: "compactWindow"
    title: "Vorstel Compact"
    width: 390
    height: 780
    minimumWidth: 360
    minimumHeight: 640
    maximumWidth: 600
    visible: true
    color: "#FAFAFA"

    onClosing: compact.root.closeCompactView()

    Connections {
        target: compact.root
        function onCompactViewRaised() {
            compact.raise()
            compact.requestActivate()
        }
    }

    Loader {
        objectName: "compactRootLoader"
        anchors.fill: parent
        active: compact.root.route === "shell" && compact.root.services !== null
        sourceComponent: CompactRoot {
            root: compact.root
            services: compact.root.services
            onChatRequested: compact.chatRequested()
        }
    }

    // The app lock covers the books here too; it opens in the main window.
    Column {
        objectName: "compactLockCover"
        visible: compact.root.route === "locked"
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 8
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Vorstel is locked"
            font: Theme.fontTitle
            color: Theme.textPrimary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Unlock it in the main window."
            font: Theme.fontBody
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }
}
