import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// The Journals tab: every ledger entry, newest first (the newest 300, with a line saying so when
// there are more), and "New journal", which opens the manual journal sheet. Rows are read-only:
// they highlight under the pointer and take no click.
BooksPage {
    id: journals
    required property ScreenServices services
    property bool adding: false
    title: "Journals"
    subtitle: "Every ledger entry. Adjustments you write by hand go here."
    button: "New journal"
    onNewRequested: journals.adding = true

    JournalsPageModel {
        id: entries
        objectName: "journalsRules"
        services: journals.services
    }
    TextMetrics {
        id: amountMetrics
        font.family: Theme.fontMonospacedNumber.family
        font.pixelSize: Theme.fontMonospacedNumber.pixelSize
        font.weight: Font.DemiBold
        text: entries.widestAmount
    }

    Repeater {
        objectName: "journalRows"
        model: entries.rows
        delegate: TableRow {
            id: row
            objectName: "journalRow"
            required property string date
            required property string memo
            required property bool reversal
            required property string amount
            Layout.fillWidth: true
            actionable: false

            RowLayout {
                x: row.leftPadding
                y: row.topPadding
                width: row.availableWidth
                height: row.availableHeight
                spacing: 8
                Text {
                    objectName: "journalDate"
                    Layout.preferredWidth: 110
                    text: row.date
                    font.pixelSize: 13
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "journalMemo"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: row.memo
                    font.pixelSize: 13
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Badge {
                    objectName: "reversalBadge"
                    visible: row.reversal
                    text: "Reversal"
                    color: Theme.textSecondary
                }
                Text {
                    objectName: "journalAmount"
                    Layout.preferredWidth: Math.ceil(amountMetrics.advanceWidth) + 8
                    horizontalAlignment: Text.AlignRight
                    text: row.amount
                    font.family: Theme.fontMonospacedNumber.family
                    font.pixelSize: Theme.fontMonospacedNumber.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
            }
        }
    }
    Text {
        objectName: "journalsNotice"
        Layout.fillWidth: true
        Layout.topMargin: 12
        visible: entries.notice !== ""
        text: entries.notice
        font: Theme.fontCaption
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }

    // Made anew at each opening, so every field starts empty.
    Loader {
        objectName: "journalSheetLoader"
        active: journals.adding
        sourceComponent: JournalSheet {
            services: journals.services
            onClosed: journals.adding = false
        }
    }
}
