import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Assistant
import Vorstel.Settings
import Vorstel.Companion

// The assistant drawer: a 440-wide column at the window's trailing edge, titled "Ask Vorstel",
// holding the "Noticed" panel and the chat below it. It stays built, so the chat keeps its
// conversation, composer and running turn; closed, the shell moves it off to the right and hides
// it, so it takes no clicks and is not drawn. Its close button is the desktop controls' own; the
// shell closes it on Escape too.
Rectangle {
    id: drawer
    property bool open: false
    required property InsightsModel insights
    required property ScreenServices services
    signal closeRequested()
    signal statementImported(string message)
    signal overviewRequested()
    // Escape for the chat's newest waiting card, when it takes it (composer empty, chat idle).
    function takeEscape(): bool {
        return chatView.chat.escapePressed()
    }
    width: 440
    color: Theme.surface
    enabled: open
    // Opened, the question field takes the keys, so the person can type at once; closed, the
    // drawer is disabled and the field gives the focus up.
    onEnabledChanged: if (enabled) chatView.focusComposer()

    Rectangle {
        width: 1
        height: parent.height
        color: Theme.border
    }
    // A soft shadow along the leading edge.
    Rectangle {
        x: -8
        width: 8
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.04) }
        }
    }
    MouseArea { anchors.fill: parent }  // clicks inside the drawer stay in it

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 1
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            Text {
                text: "Ask Vorstel"
                font: Theme.fontHeadline
                color: Theme.textPrimary
            }
            // The companion, at the top of the drawer and awake while it is open; made at each
            // opening and gone at each closing, with its timers.
            Loader {
                id: companionLoader
                objectName: "drawerCompanionLoader"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                active: drawer.open
                sourceComponent: CompanionView {
                    objectName: "drawerCompanion"
                    services: drawer.services
                    awake: drawer.open
                }
            }
            CloseButton {
                objectName: "drawerCloseButton"
                onActivated: drawer.closeRequested()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.border
        }
        // The offer of the on-device model, while it could run here and is not installed.
        ModelBanner {
            objectName: "modelBannerHost"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            services: drawer.services
        }
        Insights {
            Layout.fillWidth: true
            model: drawer.insights
        }
        AskVorstel {
            id: chatView
            objectName: "askVorstel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            services: drawer.services
            onStatementImported: message => drawer.statementImported(message)
            onOverviewRequested: drawer.overviewRequested()
        }
    }

}
