import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// The Recurring page: one row per recurring invoice in the order they were made (customer, what
// for, schedule and next day, "Paused" while paused, total and its menu), and "New recurring
// invoice", which opens the sheet. After a save or a resume a notice says how many invoices were
// or will be raised. Every rule lives in RecurringPageModel.
BooksPage {
    id: recurring
    required property ScreenServices services
    property bool adding: false
    title: "Recurring"
    subtitle: "Invoices raised for you on a schedule, each time Vorstel opens."
    button: "New recurring invoice"
    onNewRequested: recurring.adding = true

    RecurringPageModel {
        id: templates
        objectName: "recurringRules"
        services: recurring.services
    }

    TextMetrics {
        id: totalMetrics
        font.family: Theme.fontMonospacedNumber.family
        font.pixelSize: Theme.fontMonospacedNumber.pixelSize
        font.weight: Font.DemiBold
        text: templates.widestTotal
    }

    Repeater {
        objectName: "recurringRows"
        model: templates.rows
        delegate: TableRow {
            id: row
            objectName: "recurringRow"
            required property string templateId
            required property string clientName
            required property string item
            required property string schedule
            required property bool paused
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
                    objectName: "recurringClient"
                    // A long name is cut at 220 points; what it is for takes the rest of the row.
                    Layout.preferredWidth: Math.min(implicitWidth, 220)
                    Layout.minimumWidth: Math.min(implicitWidth, 220)
                    text: row.clientName
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "recurringItem"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: row.item
                    font.pixelSize: 13
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "recurringSchedule"
                    text: row.schedule
                    font.pixelSize: 13
                    color: Theme.textSecondary
                }
                Badge {
                    objectName: "recurringPaused"
                    visible: row.paused
                    text: "Paused"
                    color: Theme.textSecondary
                }
                Text {
                    objectName: "recurringTotal"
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
                    objectName: "recurringMenuButton"
                    name: "recurringMenu"
                    items: row.menu
                    onChosen: item => templates.runMenuItem(row.templateId, item)
                }
            }
        }
    }

    // Made anew at each opening, so every field starts at its default.
    Loader {
        objectName: "recurringSheetLoader"
        active: recurring.adding
        sourceComponent: RecurringSheet {
            services: recurring.services
            onSaved: notice => templates.notice = notice
            onClosed: recurring.adding = false
        }
    }

    Alert {
        objectName: "recurringNotice"
        shown: templates.notice !== ""
        title: "Recurring invoices"
        message: templates.notice
        primaryText: "OK"
        cancelText: ""
        onPrimary: templates.dismissNotice()
        onCancel: templates.dismissNotice()
    }
}
