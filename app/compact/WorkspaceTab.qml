pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Compact

// The Workspace tab of the compact view: a row per page it opens; a row opens its page over the
// rows, under a title row with "Done", which goes back. The rows and their pages come from
// WorkspaceModel; each page is made with the screen services when it is opened.
Item {
    id: tab
    required property ScreenServices services
    readonly property alias workspace: workspace

    WorkspaceModel {
        id: workspace
        objectName: "workspaceRules"
        onPagesChanged: {
            if (workspace.pages.length === 0)
                pageLoader.source = ""
            else
                pageLoader.setSource(workspace.topPage, { services: tab.services })
            // The tab's title row names the page already.
            const page = pageLoader.item
            if (page && "titled" in page && !workspace.topHasOwnHeader)
                page["titled"] = false
        }
    }

    // The rows scroll in a short window; the row with the keys stays in sight.
    Flickable {
        id: rowsScroller
        objectName: "workspaceRowsScroller"
        anchors.fill: parent
        visible: workspace.pages.length === 0
        clip: true
        contentWidth: width
        contentHeight: rowsColumn.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        FocusInView { flickable: rowsScroller }

        ColumnLayout {
            id: rowsColumn
            objectName: "workspaceRows"
            width: rowsScroller.width
            visible: workspace.pages.length === 0
            spacing: 12

            Text {
                Layout.leftMargin: 20
                Layout.topMargin: 24
                text: "Workspace"
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                implicitHeight: rowColumn.implicitHeight
                radius: 14
                color: Theme.surface
                border.width: 1
                border.color: "#EBEBEF"
                ColumnLayout {
                    id: rowColumn
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: workspace.rows
                        delegate: PressButton {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: "workspaceRow_" + modelData.key
                            Layout.fillWidth: true
                            Layout.preferredHeight: 60
                            focusRadius: 12
                            focusGap: -2
                            onClicked: workspace.open(row.modelData.key)
                            contentItem: Item {
                                Rectangle {
                                    visible: row.index > 0
                                    x: 14
                                    width: parent.width - 14
                                    height: 1
                                    color: "#EBEBEF"
                                }
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: 14
                                    anchors.rightMargin: 14
                                    spacing: 12
                                    Rectangle {
                                        implicitWidth: 34
                                        implicitHeight: 34
                                        radius: 17
                                        color: "#F4F4F6"
                                        Symbol {
                                            anchors.centerIn: parent
                                            symbol: row.modelData.symbol
                                            size: 13
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Text {
                                            Layout.fillWidth: true
                                            text: row.modelData.title
                                            font: Theme.fontBodyBold
                                            color: Theme.textPrimary
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            text: row.modelData.subtitle
                                            font: Theme.fontCaption
                                            color: "#8E8E93"
                                            elide: Text.ElideRight
                                        }
                                    }
                                    Symbol {
                                        symbol: "chevron.right"
                                        tint: "textTertiary"
                                        size: 11
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "workspacePage"
        anchors.fill: parent
        visible: workspace.pages.length > 0
        spacing: 0
        RowLayout {
            visible: !workspace.topHasOwnHeader
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Text {
                objectName: "workspacePageTitle"
                Layout.fillWidth: true
                text: workspace.topTitle
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            PressButton {
                objectName: "workspacePageDone"
                onClicked: workspace.done()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
            }
        }
        Loader {
            id: pageLoader
            objectName: "workspacePageLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        // A page with its own title row says when it is left.
        Connections {
            target: workspace.topHasOwnHeader ? pageLoader.item : null
            ignoreUnknownSignals: true
            function onDone() { workspace.done() }
        }
    }
}
