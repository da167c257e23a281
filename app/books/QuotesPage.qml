import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// The Quotes page: one row per quote, newest first (number, customer, valid-to day, status badge,
// total and its menu), the line saying why a conversion was refused, and "New quote", which opens
// the quote sheet. Every rule lives in QuotesPageModel.
BooksPage {
    id: quotes
    required property ScreenServices services
    property bool adding: false
    title: "Quotes"
    subtitle: "Estimates for customers. An accepted quote becomes an invoice in one click."
    button: "New quote"
    onNewRequested: quotes.adding = true

    QuotesPageModel {
        id: rules
        objectName: "quotesRules"
        services: quotes.services
    }

    TextMetrics {
        id: totalMetrics
        font.family: Theme.fontMonospacedNumber.family
        font.pixelSize: Theme.fontMonospacedNumber.pixelSize
        font.weight: Font.DemiBold
        text: rules.widestTotal
    }

    Repeater {
        objectName: "quoteRows"
        model: rules.rows
        delegate: TableRow {
            id: row
            objectName: "quoteRow"
            required property string quoteId
            required property string number
            required property string clientName
            required property string validTo
            required property string status
            required property string statusColor
            required property string total
            required property var menu
            Layout.fillWidth: true
            actionable: false

            RowLayout {
                x: row.leftPadding
                y: row.topPadding
                width: row.availableWidth
                height: row.availableHeight
                spacing: 8
                Text {
                    objectName: "quoteNumber"
                    Layout.preferredWidth: 90
                    text: row.number
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "quoteClient"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: row.clientName
                    font.pixelSize: 13
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "quoteValidTo"
                    text: row.validTo
                    font.pixelSize: 13
                    color: Theme.textSecondary
                }
                // A column of its own, so the badges line up whatever their word.
                Item {
                    Layout.preferredWidth: 84
                    Layout.leftMargin: 4
                    implicitHeight: badge.implicitHeight
                    Badge {
                        id: badge
                        objectName: "quoteStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.status
                        color: row.statusColor === "green" ? Theme.systemGreen
                             : row.statusColor === "orange" ? Theme.warning : Theme.textSecondary
                    }
                }
                Text {
                    objectName: "quoteTotal"
                    Layout.preferredWidth: Math.max(100, Math.ceil(totalMetrics.advanceWidth) + 4)
                    horizontalAlignment: Text.AlignRight
                    text: row.total
                    font.family: Theme.fontMonospacedNumber.family
                    font.pixelSize: Theme.fontMonospacedNumber.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    elide: Text.ElideLeft
                }
                RowMenuButton {
                    objectName: "quoteMenuButton"
                    name: "quoteMenu"
                    items: row.menu
                    onChosen: item => rules.runMenuItem(row.quoteId, item)
                }
            }
        }
    }
    ProblemLine {
        objectName: "quotesNote"
        Layout.fillWidth: true
        Layout.topMargin: 12
        problem: rules.note
    }

    // Made anew at each opening, so every field starts empty.
    Loader {
        objectName: "quoteSheetLoader"
        active: quotes.adding
        sourceComponent: QuoteSheet {
            services: quotes.services
            onClosed: quotes.adding = false
        }
    }
}
