pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Categories

// "Money categories": a page for a page stack. "Done" at the top emits `done` (the host pops the
// page); below, MONEY IN and MONEY OUT, each with its rows and an add button. A money-out row shows
// this month's spending against its budget. The add, rename and budget sheets open over the
// window; a rename that left entries under the old name says so in an alert. The rules live in
// MoneyCategoriesModel and BudgetSheetModel.
FocusScope {
    id: page
    required property ScreenServices services
    readonly property string title: "Money categories"
    readonly property alias categories: rules
    readonly property alias budget: budgetRules
    signal done()

    objectName: "moneyCategoriesPage"
    implicitWidth: 560
    implicitHeight: 640

    MoneyCategoriesModel {
        id: rules
        objectName: "moneyCategoriesRules"
        services: page.services
    }
    BudgetSheetModel {
        id: budgetRules
        objectName: "budgetSheetRules"
        services: page.services
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            implicitHeight: 48
            PressButton {
                objectName: "categoriesDone"
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                Accessible.name: "Done"
                onClicked: page.done()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
            }
            Text {
                objectName: "categoriesTitle"
                anchors.centerIn: parent
                text: page.title
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "black"
            }
        }

        Flickable {
            id: scroller
            objectName: "categoriesScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 16 + 40
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            ColumnLayout {
                id: sections
                x: 24
                y: 16
                width: scroller.width - 48
                spacing: 32

                Section {
                    categories: rules
                    budgetModel: budgetRules
                    income: true
                    header: rules.moneyInHeader
                    rows: rules.moneyIn
                    addText: "Add Money In category"
                }
                Section {
                    categories: rules
                    budgetModel: budgetRules
                    income: false
                    header: rules.moneyOutHeader
                    rows: rules.moneyOut
                    addText: "Add Money Out category"
                }
            }

            FocusInView {
                flickable: scroller
            }
        }
    }

    component Section: ColumnLayout {
        id: section
        required property MoneyCategoriesModel categories
        required property BudgetSheetModel budgetModel
        property bool income
        property string header
        property RowListModel rows
        property string addText
        Layout.fillWidth: true
        spacing: 14

        Text {
            objectName: section.income ? "moneyInHeader" : "moneyOutHeader"
            text: section.header
            font.pixelSize: 11
            font.bold: true
            font.letterSpacing: 1
            color: "#8E8E93"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: section.rows
                delegate: ColumnLayout {
                    id: entry
                    required property int index
                    required property string name
                    required property var menu
                    required property var model
                    Layout.fillWidth: true
                    spacing: 0
                    CategoryRow {
                        Layout.fillWidth: true
                        name: entry.name
                        menu: entry.menu
                        figure: section.income ? "" : entry.model.figure
                        over: section.income ? false : entry.model.over
                        progress: section.income ? 0 : entry.model.progress
                        onChosen: item => {
                            if (item === "Rename")
                                section.categories.openRename(entry.name, section.income)
                            else if (item === "Delete Column")
                                section.categories.remove(entry.name, section.income)
                            else
                                section.budgetModel.open(entry.name)
                        }
                    }
                    Rectangle {
                        visible: entry.index < section.rows.count - 1
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: "#EBEBEF"
                    }
                }
            }
        }
        PressButton {
            objectName: section.income ? "addMoneyIn" : "addMoneyOut"
            Accessible.name: section.addText
            onClicked: section.categories.openAdd(section.income)
            contentItem: Row {
                topPadding: 8
                bottomPadding: 8
                spacing: 6
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "plus"
                    size: 13
                }
                Text {
                    text: section.addText
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
            }
        }
    }

    CategorySheetHost {
        rules: rules
        budget: budgetRules
    }

    Alert {
        objectName: "categoriesAlert"
        shown: rules.alertTitle !== ""
        title: rules.alertTitle
        message: rules.alertMessage
        primaryText: "OK"
        cancelText: ""
        onPrimary: rules.closeAlert()
        onCancel: rules.closeAlert()
    }
    Alert {
        objectName: "budgetAlert"
        shown: budgetRules.alertTitle !== ""
        title: budgetRules.alertTitle
        message: budgetRules.alertMessage
        primaryText: "OK"
        cancelText: ""
        onPrimary: budgetRules.closeAlert()
        onCancel: budgetRules.closeAlert()
    }
}
