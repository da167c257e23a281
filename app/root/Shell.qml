import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Overview
import Vorstel.Money
import Vorstel.Books
import Vorstel.Bills
import Vorstel.Reports
import Vorstel.Invoices
import Vorstel.Accounts
import Vorstel.People
import Vorstel.Shell
import Vorstel.Settings
import Vorstel.Companion

// The desktop shell: the banner across the top, the sidebar, the page of the chosen section, the
// right-hand detail panel, and the assistant drawer over them. Every rule lives in the shell model.
Item {
    id: view
    required property ShellModel shell
    required property OverviewModel overview
    required property InsightsModel insights
    required property ScreenServices services
    // The overview asked for a page of the compact view's workspace.
    signal compactPageRequested(string key)
    // The Reports page while it shows: its drill panel goes in the right-hand panel.
    readonly property ReportsIndex reportsPage: reportsLoader.item as ReportsIndex

    Shortcut {
        sequence: "Ctrl+Shift+S"
        onActivated: view.shell.toggleCollapsed()
    }
    // The assistant drawer closes on Escape while it is open (the workbench does not), unless the
    // chat's newest waiting card takes the key to dismiss itself.
    Shortcut {
        sequence: "Escape"
        enabled: view.shell.showAI
        onActivated: {
            if (!assistantDrawer.takeEscape())
                view.shell.showAI = false
        }
    }

    // The report drill panel closes on Escape, unless a sheet of the report page has the key.
    Shortcut {
        sequence: "Escape"
        enabled: view.shell.section === "Reports" && view.shell.drill !== "" && view.shell.selectedTx === "" &&
                 !view.shell.showAI && view.reportsPage !== null &&
                 !view.reportsPage.sheetOpen
        onActivated: view.shell.drill = ""
    }

    // Opening the assistant drawer closes its tip and lets the statement-import tip show.
    Connections {
        target: view.shell
        function onOverlaysChanged() {
            if (view.shell.showAI && view.services) view.services.tips.chatOpened()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Banner {
            id: shellBanner
            objectName: "shellBanner"
            Layout.fillWidth: true
            visible: view.shell.bannerVisible
            symbol: view.shell.bannerSymbol
            text: view.shell.bannerText
            learnMoreTitle: view.shell.bannerLearnMoreTitle
            learnMoreText: view.shell.bannerLearnMoreText
            asksConfirmation: view.shell.bannerAsksConfirmation
            confirmTitle: view.shell.bannerConfirmTitle
            onConfirmed: view.shell.confirmWaitingEntries()
            onDisowned: view.shell.disownWaitingEntries()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Sidebar {
                Layout.fillHeight: true
                Layout.preferredWidth: width
                shell: view.shell
                tips: view.services ? view.services.tips : null
                services: view.services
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
                    sourceComponent: Overview {
                        model: view.overview
                        onAddRequested: view.shell.addingTx = true
                        onSectionRequested: section => view.shell.selectSection(section)
                        onPageRequested: key => view.compactPageRequested(key)
                    }
                }
                Loader {
                    objectName: "transactionsLoader"
                    anchors.fill: parent
                    // Made anew each time the section is chosen, so the page starts at its defaults.
                    active: view.shell.section === "Transactions" && view.services !== null
                    sourceComponent: TransactionsPage {
                        services: view.services
                        shell: view.shell
                    }
                }
                Loader {
                    objectName: "accountsLoader"
                    anchors.fill: parent
                    // Made anew each time the section is chosen, so it starts on the Accounts tab.
                    active: view.shell.section === "Accounts" && view.services !== null
                    sourceComponent: AccountsTabs {
                        services: view.services
                        shell: view.shell
                    }
                }
                Loader {
                    objectName: "billsLoader"
                    anchors.fill: parent
                    // Made anew each time the section is chosen, so the page starts at its defaults.
                    active: view.shell.section === "Bills" && view.services !== null
                    sourceComponent: BillsPage {
                        services: view.services
                        shell: view.shell
                    }
                }
                Loader {
                    objectName: "invoicesAreaLoader"
                    anchors.fill: parent
                    // The Invoices, Quotes and Recurring pages below their pill picker.
                    active: view.shell.invoicesArea && view.services !== null
                    sourceComponent: InvoicesArea {
                        services: view.services
                        shell: view.shell
                    }
                }
                Loader {
                    objectName: "customersLoader"
                    anchors.fill: parent
                    // Made anew each time the section is chosen, so the page starts at its defaults.
                    active: view.shell.section === "Customers" && view.services !== null
                    sourceComponent: CustomersPage {
                        services: view.services
                        shell: view.shell
                    }
                }
                Loader {
                    objectName: "settingsLoader"
                    anchors.fill: parent
                    active: view.shell.section === "Settings" && view.services !== null
                    sourceComponent: SettingsPage {
                        services: view.services
                        shell: view.shell
                    }
                }
                Loader {
                    id: reportsLoader
                    objectName: "reportsLoader"
                    anchors.fill: parent
                    // Made anew each time the section is chosen, so it opens on the index unless
                    // a report request waits.
                    active: view.shell.section === "Reports" && view.services !== null
                    sourceComponent: ReportsIndex {
                        services: view.services
                        shell: view.shell
                    }
                }
                Loader {
                    objectName: "gstLoader"
                    anchors.fill: parent
                    active: view.shell.section === "GST & Tax" && view.services !== null
                    sourceComponent: GstPage {
                        services: view.services
                    }
                }
                Loader {
                    objectName: "archiveLoader"
                    anchors.fill: parent
                    // Made anew each time the section is chosen, so it opens on "Invoices".
                    active: view.shell.section === "Archive" && view.services !== null
                    sourceComponent: ArchivePage {
                        services: view.services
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

                Loader {
                    objectName: "transactionDetailLoader"
                    anchors.fill: parent
                    active: view.shell.hasDetail && view.shell.selectedTx !== "" && view.services !== null
                    sourceComponent: TransactionDetail {
                        services: view.services
                        shell: view.shell
                        transactionId: view.shell.selectedTx
                    }
                }
                Loader {
                    objectName: "reportDrillLoader"
                    anchors.fill: parent
                    active: view.shell.hasDetail && view.shell.section === "Reports" && view.shell.selectedTx === "" &&
                            view.reportsPage !== null && view.reportsPage.drillModel !== null
                    sourceComponent: ReportDrill {
                        rules: view.reportsPage ? view.reportsPage.drillModel : null
                    }
                }
                Loader {
                    objectName: "billDetailLoader"
                    anchors.fill: parent
                    active: view.shell.hasDetail && view.shell.section === "Bills" && view.services !== null
                    sourceComponent: BillDetail {
                        services: view.services
                        shell: view.shell
                        billId: view.shell.selectedBill
                    }
                }
                Loader {
                    objectName: "invoiceDetailLoader"
                    anchors.fill: parent
                    active: view.shell.hasDetail && view.shell.section === "Invoices" && view.services !== null
                    sourceComponent: InvoiceDetail {
                        services: view.services
                        shell: view.shell
                        invoiceId: view.shell.selectedInvoice
                    }
                }
            }
        }
    }

    // The new-entry workbench, over the right-hand side below the banner. Made anew at every
    // opening, so it always starts on "Money out" with empty forms.
    Loader {
        id: workbenchLoader
        objectName: "workbenchLoader"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: parent.top
        anchors.topMargin: shellBanner.visible ? shellBanner.height : 0
        width: 440
        active: view.shell.addingTx && view.services !== null
        sourceComponent: Workbench {
            services: view.services
            shell: view.shell
        }
        onLoaded: slideIn.restart()
        NumberAnimation {
            id: slideIn
            target: workbenchLoader.item
            property: "x"
            from: 440
            to: 0
            duration: 200
            easing.type: Easing.OutCubic
        }
    }

    // The statement import sheet, over everything. Made anew at every opening, so it starts empty.
    Loader {
        objectName: "importSheetLoader"
        active: view.shell.importingStatement && view.services !== null
        sourceComponent: ImportStatementSheet {
            services: view.services
            onImported: message => importedNotice.show(message)
            onClosed: view.shell.importingStatement = false
        }
    }

    // The credit-note or write-off sheet and the customer statement, over everything. Made anew at
    // every opening.
    Loader {
        objectName: "creditSheetLoader"
        active: view.shell.creditInvoice !== "" && view.services !== null
        sourceComponent: CreditSheet {
            services: view.services
            invoiceId: view.shell.creditInvoice
            writeOff: view.shell.creditWriteOff
            onClosed: view.shell.closeBookSheet()
        }
    }
    Loader {
        objectName: "statementSheetLoader"
        active: view.shell.statementClient !== "" && view.services !== null
        sourceComponent: StatementSheet {
            services: view.services
            clientName: view.shell.statementClient
            onClosed: view.shell.closeBookSheet()
        }
    }

    AssistantDrawer {
        id: assistantDrawer
        objectName: "assistantDrawer"
        y: 0
        height: parent.height
        open: view.shell.showAI
        x: open ? parent.width - width : parent.width + 2000
        // Closed and slid away, it leaves the scene: its chat stays built but is not drawn.
        visible: open || x < parent.width
        insights: view.insights
        services: view.services
        onCloseRequested: view.shell.showAI = false
        onStatementImported: message => importedNotice.show(message)
        onOverviewRequested: {
            view.shell.showAI = false
            view.shell.selectSection("Overview")
        }
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }

    // The "Send feedback" sheet the sidebar opens, over everything. Made anew at every opening, so
    // it starts empty.
    Loader {
        objectName: "feedbackSheetLoader"
        active: view.shell.showFeedback
        sourceComponent: FeedbackSheet {
            onClosed: view.shell.showFeedback = false
        }
    }

    // While the books' whole check runs after opening; changes made meanwhile are saved as usual.
    Rectangle {
        objectName: "checkingBooks"
        visible: view.shell.checkingBooks
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        width: checkingText.implicitWidth + 32
        height: checkingText.implicitHeight + 16
        radius: height / 2
        color: Theme.surface
        border.color: Theme.border
        Accessible.role: Accessible.StatusBar
        Accessible.name: checkingText.text

        Text {
            id: checkingText
            objectName: "checkingBooksText"
            anchors.centerIn: parent
            text: "Checking your books…"
            font: Theme.fontBody
            color: Theme.textSecondary
        }
    }

    // What the last statement import brought in, for a few seconds after its sheet closed.
    ImportedNotice {
        id: importedNotice
        objectName: "importedNotice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
    }

    // The companion walking to the focused field, over everything but the popups, while following
    // is on and the drawer is closed; made anew each time, so it starts afresh.
    Loader {
        objectName: "walkerLoader"
        anchors.fill: parent
        active: view.shell.following && !view.shell.showAI && view.shell.companionOn && view.services !== null
        sourceComponent: Walker {
            services: view.services
            shell: view.shell
        }
    }
}
