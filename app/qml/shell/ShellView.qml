import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import "../overview"

// The desktop shell: the banner across the top, the sidebar, the page of the chosen section, the
// right-hand detail panel, and the assistant drawer over them. Every rule lives in the shell model.
Item {
    id: view
    property var shell
    property var overview
    property var insights

    Shortcut {
        sequence: "Ctrl+Shift+S"
        onActivated: view.shell.toggleCollapsed()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Banner {
            objectName: "shellBanner"
            Layout.fillWidth: true
            visible: view.shell.bannerVisible
            symbol: view.shell.bannerSymbol
            text: view.shell.bannerText
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Sidebar {
                Layout.fillHeight: true
                Layout.preferredWidth: width
                shell: view.shell
            }
            Rectangle {
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                color: Theme.border
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 560

                Loader {
                    objectName: "overviewLoader"
                    anchors.fill: parent
                    active: view.shell.section === "Overview"
                    sourceComponent: OverviewPage {
                        model: view.overview
                        onAddRequested: view.shell.addingTx = true
                    }
                }
                Loader {
                    objectName: "placeholderLoader"
                    anchors.fill: parent
                    active: view.shell.section !== "Overview"
                    sourceComponent: PlaceholderPage {
                        shell: view.shell
                    }
                }
            }
            Rectangle {
                visible: view.shell.hasDetail
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                color: Theme.border
            }
            Rectangle {
                objectName: "detailPanel"
                visible: view.shell.hasDetail
                Layout.fillHeight: true
                Layout.preferredWidth: 360
                color: Theme.surface
            }
        }
    }

    AssistantDrawer {
        objectName: "assistantDrawer"
        y: 0
        height: parent.height
        open: view.shell.showAI
        x: open ? parent.width - width : parent.width + 2000
        insights: view.insights
        onCloseRequested: view.shell.showAI = false
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }
}
