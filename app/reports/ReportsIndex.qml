pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Reports
import Vorstel.Shell

// The Reports page: the index of the thirteen reports in their groups with the search, and the
// saved reports with "Remove" on the hovered or focused row; or, once one is opened, the report
// page in its place. Every rule lives in ReportsIndexModel.
Rectangle {
    id: page
    required property ScreenServices services
    required property ShellModel shell
    readonly property alias rules: rules
    // The drill panel of the open report, for the shell's right-hand panel.
    readonly property ReportDrillModel drillModel: rules.page ? rules.page.drillModel : null
    // A sheet of the report page has the keys (Escape closes it, not the drill panel).
    readonly property bool sheetOpen: rules.page !== null && rules.page.showSave
    color: Theme.background

    ReportsIndexModel {
        id: rules
        objectName: "reportsRules"
        shell: page.shell
        services: page.services
    }

    // The report page, made anew for each page model (another request, another saved report),
    // with the model set once: it outlives the view that shows it.
    function showPage() {
        pageLoader.source = ""
        if (rules.page !== null)
            pageLoader.setSource("ReportPage.qml", { rules: rules.page, shell: page.shell })
    }
    Component.onCompleted: showPage()
    Connections {
        target: rules
        function onPageChanged() { page.showPage() }
    }
    Loader {
        id: pageLoader
        objectName: "reportPageLoader"
        anchors.fill: parent
    }
    Connections {
        target: pageLoader.item
        ignoreUnknownSignals: true
        function onBack() { rules.back() }
    }

    Flickable {
        id: scroller
        objectName: "reportsIndex"
        anchors.fill: parent
        visible: rules.page === null
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        ColumnLayout {
            id: column
            x: 32
            y: 32
            width: Math.min(880, scroller.width - 64)
            spacing: 20

            ColumnLayout {
                spacing: 4
                Text {
                    objectName: "reportsTitle"
                    text: "Reports"
                    font: Theme.fontTitleLarge
                    color: Theme.textPrimary
                }
                Text {
                    text: "All financial reports"
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
            }

            SearchField {
                objectName: "reportsSearch"
                Layout.preferredWidth: 240
                Layout.preferredHeight: 40
                prompt: "Search reports"
                text: rules.search
                onEdited: text => rules.search = text
            }

            ColumnLayout {
                objectName: "reportKinds"
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: rules.kinds
                    delegate: ColumnLayout {
                        id: kindRow
                        required property int index
                        required property string kind
                        required property string title
                        required property string blurb
                        required property string group
                        required property bool groupStart
                        Layout.fillWidth: true
                        spacing: 0
                        Text {
                            objectName: "reportGroup_" + kindRow.group
                            visible: kindRow.groupStart
                            Layout.topMargin: kindRow.index > 0 ? 20 : 0
                            Layout.leftMargin: 12
                            Layout.bottomMargin: 8
                            text: kindRow.group
                            font: Theme.fontHeadline
                            color: Theme.textPrimary
                        }
                        TableRow {
                            objectName: "reportKind_" + kindRow.kind
                            Layout.fillWidth: true
                            Accessible.name: kindRow.title
                            onActivated: rules.openKind(kindRow.kind)
                            contentItem: RowLayout {
                                spacing: 8
                                Text {
                                    Layout.preferredWidth: 220
                                    text: kindRow.title
                                    font: Theme.fontBodyMedium
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                }
                                Text {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    text: kindRow.blurb
                                    font: Theme.fontBody
                                    color: Theme.textSecondary
                                    elide: Text.ElideRight
                                }
                                Symbol {
                                    symbol: "chevron.right"
                                    size: 11
                                    tint: "textTertiary"
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "savedReports"
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.leftMargin: 12
                    text: "Saved reports"
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "savedReportsHint"
                    Layout.leftMargin: 12
                    visible: !rules.hasSaved
                    text: "Save a report from its page and it will appear here."
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Repeater {
                        model: rules.saved
                        delegate: TableRow {
                            id: savedRow
                            required property string reportId
                            required property string name
                            required property string detail
                            required property bool opens
                            objectName: "savedReport_" + name
                            Layout.fillWidth: true
                            Accessible.name: name
                            onActivated: rules.openSaved(savedRow.reportId)
                            contentItem: RowLayout {
                                spacing: 8
                                Text {
                                    Layout.preferredWidth: 220
                                    text: savedRow.name
                                    font: Theme.fontBodyMedium
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                }
                                Text {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    text: savedRow.detail
                                    font: Theme.fontBody
                                    color: Theme.textSecondary
                                    elide: Text.ElideRight
                                }
                                RevealOnRow {
                                    contentItem: PressButton {
                                        objectName: "removeSavedReport"
                                        Accessible.name: "Remove " + savedRow.name
                                        onClicked: rules.removeSaved(savedRow.reportId)
                                        contentItem: Text {
                                            text: "Remove"
                                            font: Theme.fontBody
                                            color: Theme.textSecondary
                                        }
                                    }
                                }
                                Symbol {
                                    symbol: "chevron.right"
                                    size: 11
                                    tint: "textTertiary"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
