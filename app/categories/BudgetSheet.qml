import QtQuick
import QtQuick.Layouts
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Categories

// "Monthly budget for …": the amount field (its budget with cents, or empty), what was spent on the
// category this month, and "Cancel" or "Remove" beside "Save" (disabled while the text is not a
// budget). Return saves, Escape closes without a change; the keys go back when it closes. A
// refused change keeps the sheet open and the alert says why. The rules are BudgetSheetModel's.
BookSheet {
    id: sheet
    required property BudgetSheetModel budget
    cardName: "budgetSheet"
    sheetWidth: 420
    firstFocus: field

    function save() {
        if (!sheet.budget.canSave)
            return
        sheet.budget.save()
        if (!sheet.budget.shown)
            sheet.close()
    }

    Text {
        objectName: "budgetSheetTitle"
        Layout.fillWidth: true
        text: sheet.budget.title
        elide: Text.ElideRight
        font.pixelSize: 17
        font.bold: true
        color: "black"
    }
    CurrencyInputField {
        id: field
        objectName: "budgetAmount"
        inputName: "budgetField"
        Layout.fillWidth: true
        text: sheet.budget.text
        onEdited: text => sheet.budget.text = text
        Keys.onReturnPressed: sheet.save()
        Keys.onEnterPressed: sheet.save()
    }
    Text {
        objectName: "budgetSpent"
        text: sheet.budget.spentLine
        font.pixelSize: 13
        color: "#8E8E93"
    }
    SheetPills {
        name: "budgetSheet"
        leftText: sheet.budget.leftText
        rightText: "Save"
        rightEnabled: sheet.budget.canSave
        onLeftClicked: {
            sheet.budget.leave()
            if (!sheet.budget.shown)
                sheet.close()
        }
        onRightClicked: sheet.save()
    }
}
