pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Stock

// "Stocktake": every product with the quantity the books expect and a field for the count, over
// the whole window; the list scrolls when it is long. The keys start in the first count; "Save
// Count" (or Return in a count) records the stocktake and closes the sheet. Every rule lives in
// StocktakeModel.
FormSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    cardName: "stocktakeSheet"
    title: "Stocktake"
    confirmText: "Save Count"
    confirmEnabled: rules.canSave
    busy: rules.saving
    problem: rules.error
    firstFocus: counts.count > 0 ? counts.itemAt(0) : null
    onConfirm: rules.save()

    StocktakeModel {
        id: rules
        objectName: "stocktakeRules"
        services: sheet.services
        onSaved: sheet.close()
    }

    FormSection {
        caption: "Physical Count"
        divider: false
        Text {
            objectName: "stocktakeEmpty"
            visible: rules.empty
            Layout.fillWidth: true
            text: "No stock items to count."
            font.pixelSize: 14
            color: "#6E6E73"
        }
        Flickable {
            id: scroller
            objectName: "stocktakeList"
            visible: !rules.empty
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(rows.implicitHeight, 300)
            contentWidth: width
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            FocusInView {
                flickable: scroller
                topMargin: 8
            }

            ColumnLayout {
                id: rows
                width: scroller.width
                spacing: 0
                Repeater {
                    id: counts
                    model: rules.rows
                    // A focus scope: focusing the row puts the keys in its count.
                    delegate: FocusScope {
                        id: row
                        required property int index
                        required property string key
                        required property string name
                        required property string expected
                        required property string count
                        required property string problem
                        objectName: "stocktakeRow"
                        Layout.fillWidth: true
                        implicitHeight: rowColumn.implicitHeight
                        Component.onCompleted: countField.input.focus = true
                        ColumnLayout {
                        id: rowColumn
                        width: row.width
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            Layout.bottomMargin: 8
                            Layout.rightMargin: 4
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 2
                                Text {
                                    objectName: "stocktakeName"
                                    Layout.fillWidth: true
                                    text: row.name
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                    color: "black"
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "stocktakeExpected"
                                    Layout.fillWidth: true
                                    text: row.expected
                                    font.pixelSize: 12
                                    color: "#6E6E73"
                                    elide: Text.ElideRight
                                }
                            }
                            StockField {
                                id: countField
                                objectName: "stocktakeCount"
                                Layout.preferredWidth: row.problem !== "" ? 150 : 80
                                Layout.maximumWidth: Layout.preferredWidth
                                Layout.alignment: Qt.AlignTop
                                placeholder: "Count"
                                alignment: TextInput.AlignRight
                                text: row.count
                                problem: row.problem
                                onEdited: text => rules.setCount(row.key, text)
                                onSubmitted: if (rules.canSave) rules.save()
                            }
                        }
                        Rectangle {
                            visible: row.index < counts.count - 1
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: "#EBEBEF"
                        }
                        }
                    }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Enter the actual physical count of each item. Differences will be recorded as inventory adjustments."
            font.pixelSize: 12
            color: "#6E6E73"
            wrapMode: Text.WordWrap
        }
    }
}
