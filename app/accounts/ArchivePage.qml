pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Accounts
import Vorstel.Shell

// The archive page: archived invoices, bills, contacts and accounts, and voided entries, one kind
// at a time, each with "Restore" except the voided entries. Opens on "Invoices". Every rule lives
// in ArchivePageModel.
Rectangle {
    id: page
    required property ScreenServices services
    readonly property alias rules: rules
    color: Theme.background

    ArchivePageModel {
        id: rules
        objectName: "archiveRules"
        services: page.services
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AlwaysOn }

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "archiveTitle"
                    text: "Archive"
                    font: Theme.fontTitleLarge
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "archiveSubtitle"
                    Layout.fillWidth: true
                    text: "Nothing in the books is deleted. Archived and voided items stay here with their ledger entries."
                    font: Theme.fontBody
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                }
            }
            PillPicker {
                objectName: "archiveKinds"
                options: rules.kinds
                selection: rules.kind
                onChosen: option => rules.kind = option
            }
            Card {
                objectName: "archiveCard"
                Layout.fillWidth: true
                implicitHeight: list.implicitHeight

                ColumnLayout {
                    id: list
                    width: parent.width
                    spacing: 0

                    Text {
                        objectName: "archiveEmpty"
                        visible: rules.rows.count === 0
                        Layout.fillWidth: true
                        Layout.margins: 24
                        horizontalAlignment: Text.AlignHCenter
                        text: rules.emptyText
                        font: Theme.fontBody
                        color: Theme.textSecondary
                    }
                    Repeater {
                        objectName: "archiveRows"
                        model: rules.rows
                        delegate: ColumnLayout {
                            id: row
                            objectName: "archiveRow"
                            required property int index
                            required property string recordId
                            required property string title
                            required property string subtitle
                            required property string amount
                            required property string action
                            Layout.fillWidth: true
                            spacing: 0

                            RowLayout {
                                Layout.fillWidth: true
                                Layout.margins: 12
                                spacing: 8
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    spacing: 2
                                    Text {
                                        objectName: "archiveRowTitle"
                                        Layout.fillWidth: true
                                        text: row.title
                                        font.pixelSize: 14
                                        font.weight: Font.Medium
                                        color: Theme.textPrimary
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        objectName: "archiveRowSubtitle"
                                        Layout.fillWidth: true
                                        text: row.subtitle
                                        font: Theme.fontCaption
                                        color: Theme.textSecondary
                                        elide: Text.ElideRight
                                    }
                                }
                                Text {
                                    objectName: "archiveRowAmount"
                                    text: row.amount
                                    font.family: Theme.fontMonospacedNumber.family
                                    font.pixelSize: 13
                                    color: Theme.textPrimary
                                }
                                SecondaryButton {
                                    objectName: "archiveRestore"
                                    visible: row.action !== ""
                                    text: row.action
                                    onClicked: rules.restore(row.recordId)
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 1
                                visible: row.index < rules.rows.count - 1
                                color: Theme.border
                            }
                        }
                    }
                }
            }
        }
    }
}
