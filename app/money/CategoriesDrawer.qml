pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Money
import Vorstel.Shell

// The body of the "Categories" drawer: every expense category with its entries and total, a name
// field for the ones in use (Return renames; onto an existing name the two merge) and a monthly
// budget field (Return stores it). `commit()` carries out everything still typed, once: the host
// calls it before the drawer closes, and it runs by itself when the drawer goes with its page.
// Every rule lives in CategoriesDrawerModel.
ColumnLayout {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    property bool committed: false
    spacing: 16

    function commit() {
        if (sheet.committed) return
        sheet.committed = true
        rules.commitAll()
    }
    Component.onDestruction: sheet.commit()

    CategoriesDrawerModel {
        id: rules
        objectName: "categoriesRules"
        services: sheet.services
    }

    Text {
        Layout.fillWidth: true
        text: "Renaming to an existing name merges the two. Amounts don't change."
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "categoriesNote"
        Layout.fillWidth: true
        visible: rules.note !== ""
        text: rules.note
        font: Theme.fontCaption
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: "Category"
            font: Theme.fontCaptionBold
            color: Theme.textSecondary
        }
        Text {
            Layout.preferredWidth: 120
            text: "Monthly budget"
            font: Theme.fontCaptionBold
            color: Theme.textSecondary
        }
    }
    Repeater {
        objectName: "categoryRows"
        model: rules.rows
        delegate: ColumnLayout {
            id: row
            objectName: "categoryRow"
            required property string name
            required property bool renamable
            required property string caption
            required property string renameText
            required property string budgetText
            required property string budgetProblem
            Layout.fillWidth: true
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.border
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4
                    Text {
                        objectName: "categoryName"
                        Layout.fillWidth: true
                        visible: !row.renamable
                        text: row.name
                        font: Theme.fontBodyMedium
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                    }
                    Field {
                        objectName: "categoryNameField"
                        Layout.fillWidth: true
                        visible: row.renamable
                        placeholderText: "Name"
                        text: row.renameText
                        onTextEdited: rules.setRenameText(row.name, text)
                        onAccepted: rules.commitRename(row.name)
                    }
                    Text {
                        objectName: "categoryCaption"
                        Layout.fillWidth: true
                        text: row.caption
                        font: Theme.fontCaption
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                    }
                }
                ColumnLayout {
                    Layout.preferredWidth: 120
                    Layout.maximumWidth: 120
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Field {
                        objectName: "categoryBudgetField"
                        Layout.fillWidth: true
                        placeholderText: "None"
                        text: row.budgetText
                        onTextEdited: rules.setBudgetText(row.name, text)
                        onAccepted: rules.commitBudget(row.name)
                        Rectangle {
                            anchors.fill: parent
                            visible: row.budgetProblem !== ""
                            radius: 10
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.destructive
                        }
                    }
                    Text {
                        objectName: "categoryBudgetProblem"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 120
                        visible: row.budgetProblem !== ""
                        text: row.budgetProblem
                        font: Theme.fontCaption
                        color: Theme.destructive
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
