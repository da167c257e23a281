pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Stock

// "New Purchase Order": a supplier's name, one product of the books, how many and at what cost,
// over the whole window. The keys start in the supplier; "Create PO" (or Return in a field) raises
// the order and closes the sheet. Every rule lives in NewPurchaseOrderModel.
FormSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    cardName: "newPurchaseOrderSheet"
    title: "New Purchase Order"
    confirmText: "Create PO"
    confirmEnabled: rules.canSave
    busy: rules.saving
    problem: rules.error
    firstFocus: supplierField.input
    onConfirm: rules.save()

    function submit() {
        if (rules.canSave)
            rules.save()
    }

    NewPurchaseOrderModel {
        id: rules
        objectName: "newPurchaseOrderRules"
        services: sheet.services
        onSaved: sheet.close()
    }

    FormSection {
        caption: "Supplier"
        StockField {
            id: supplierField
            objectName: "orderSupplierField"
            Layout.fillWidth: true
            placeholder: "Supplier Name (e.g. Harbour Coffee Supply Co.)"
            text: rules.fields["supplier"] ?? ""
            onEdited: text => rules.setField("supplier", text)
            onSubmitted: sheet.submit()
        }
    }
    FormSection {
        caption: "Item to Order"
        divider: false
        Text {
            objectName: "orderNoProducts"
            visible: !rules.hasProducts
            Layout.fillWidth: true
            text: "No stock items available. Add a product first."
            font.pixelSize: 14
            color: "#6E6E73"
            wrapMode: Text.WordWrap
        }
        RowLayout {
            visible: rules.hasProducts
            Layout.fillWidth: true
            spacing: 12
            z: 10
            Text {
                text: "Select Item"
                font.pixelSize: 15
                color: "black"
            }
            Item { Layout.fillWidth: true }
            MenuPicker {
                objectName: "orderProductPicker"
                options: rules.productChoices
                titles: rules.products
                selection: rules.productIndex
                onChosen: option => rules.productIndex = option
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StockField {
                objectName: "orderQuantityField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                caption: "Quantity to Order"
                placeholder: "10"
                text: rules.fields["quantity"] ?? ""
                problem: rules.problems["quantity"] ?? ""
                onEdited: text => rules.setField("quantity", text)
                onSubmitted: sheet.submit()
            }
            StockField {
                objectName: "orderUnitCostField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                caption: "Unit Cost (" + rules.sign + ")"
                placeholder: "0.00"
                text: rules.fields["unitCost"] ?? ""
                problem: rules.problems["unitCost"] ?? ""
                onEdited: text => rules.setField("unitCost", text)
                onSubmitted: sheet.submit()
            }
        }
    }
}
