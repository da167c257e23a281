import QtQuick
import QtQuick.Layouts
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Categories

// The add and rename sheet of the money categories: the title, one field and "Cancel" beside "Add"
// or "Save" (grey and disabled while the field is blank). The keys start in the field; Return
// confirms, Escape cancels; either way the sheet closes and the keys go back. The texts and the
// change are MoneyCategoriesModel's.
BookSheet {
    id: sheet
    required property MoneyCategoriesModel rules
    cardName: "categoryNameSheet"
    sheetWidth: 420
    firstFocus: field

    function confirm() {
        if (!sheet.rules.sheetCanConfirm)
            return
        sheet.rules.confirmSheet()
        sheet.close()
    }

    Text {
        objectName: "categorySheetTitle"
        Layout.fillWidth: true
        text: sheet.rules.sheetTitle
        font.pixelSize: 17
        font.bold: true
        color: "black"
    }
    Field {
        id: field
        objectName: "categoryNameField"
        Layout.fillWidth: true
        placeholderText: sheet.rules.sheetPlaceholder
        text: sheet.rules.sheetText
        font.pixelSize: 16
        onTextEdited: sheet.rules.sheetText = text
        Keys.onReturnPressed: sheet.confirm()
        Keys.onEnterPressed: sheet.confirm()
    }
    SheetPills {
        name: "categorySheet"
        rightText: sheet.rules.sheetConfirmText
        rightEnabled: sheet.rules.sheetCanConfirm
        onLeftClicked: sheet.close()
        onRightClicked: sheet.confirm()
    }
}
