pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Books
import Vorstel.Shell
import Vorstel.Stock

// "New Product": the product's name, SKU, category and unit, its prices and its quantities, over
// the whole window. The keys start in the name; "Save" (or Return in a field) adds the product and
// closes the sheet. Every rule lives in AddStockItemModel.
FormSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    cardName: "addStockItemSheet"
    title: "New Product"
    confirmText: "Save"
    confirmEnabled: rules.canSave
    busy: rules.saving
    problem: rules.error
    firstFocus: nameField.input
    onConfirm: rules.save()

    function submit() {
        if (rules.canSave)
            rules.save()
    }

    AddStockItemModel {
        id: rules
        objectName: "addStockItemRules"
        services: sheet.services
        onSaved: sheet.close()
    }

    FormSection {
        caption: "Product Details"
        StockField {
            id: nameField
            objectName: "stockField_name"
            Layout.fillWidth: true
            placeholder: "Product Name (e.g. 1kg Espresso Beans)"
            text: rules.fields["name"] ?? ""
            problem: rules.problems["name"] ?? ""
            onEdited: text => rules.setField("name", text)
            onSubmitted: sheet.submit()
        }
        StockField {
            objectName: "stockField_sku"
            Layout.fillWidth: true
            placeholder: "SKU / Barcode (Optional)"
            text: rules.fields["sku"] ?? ""
            problem: rules.problems["sku"] ?? ""
            onEdited: text => rules.setField("sku", text)
            onSubmitted: sheet.submit()
        }
        StockField {
            objectName: "stockField_category"
            Layout.fillWidth: true
            placeholder: "Category (e.g. Coffee Beans, Merchandise)"
            text: rules.fields["category"] ?? ""
            problem: rules.problems["category"] ?? ""
            onEdited: text => rules.setField("category", text)
            onSubmitted: sheet.submit()
        }
        StockField {
            objectName: "stockField_unit"
            Layout.fillWidth: true
            placeholder: "Unit of Measure (e.g. Bags, Bottles, Units)"
            text: rules.fields["unit"] ?? ""
            problem: rules.problems["unit"] ?? ""
            onEdited: text => rules.setField("unit", text)
            onSubmitted: sheet.submit()
        }
    }
    FormSection {
        caption: "Pricing & Cost"
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StockField {
                objectName: "stockField_salesPrice"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                caption: "Selling Price (" + rules.sign + ")"
                placeholder: "0.00"
                text: rules.fields["salesPrice"] ?? ""
                problem: rules.problems["salesPrice"] ?? ""
                onEdited: text => rules.setField("salesPrice", text)
                onSubmitted: sheet.submit()
            }
            StockField {
                objectName: "stockField_purchaseCost"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                caption: "Purchase / Cost Price (" + rules.sign + ")"
                placeholder: "0.00"
                text: rules.fields["purchaseCost"] ?? ""
                problem: rules.problems["purchaseCost"] ?? ""
                onEdited: text => rules.setField("purchaseCost", text)
                onSubmitted: sheet.submit()
            }
        }
    }
    FormSection {
        caption: "Stock Quantities"
        divider: false
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StockField {
                objectName: "stockField_quantity"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                caption: "Starting Quantity on Hand"
                placeholder: "0"
                text: rules.fields["quantity"] ?? ""
                problem: rules.problems["quantity"] ?? ""
                onEdited: text => rules.setField("quantity", text)
                onSubmitted: sheet.submit()
            }
            StockField {
                objectName: "stockField_reorderPoint"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                caption: "Reorder Point (Minimum threshold)"
                placeholder: "5"
                text: rules.fields["reorderPoint"] ?? ""
                problem: rules.problems["reorderPoint"] ?? ""
                onEdited: text => rules.setField("reorderPoint", text)
                onSubmitted: sheet.submit()
            }
            StockField {
                objectName: "stockField_targetLevel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                caption: "Target Stock Level"
                placeholder: "20"
                text: rules.fields["targetLevel"] ?? ""
                problem: rules.problems["targetLevel"] ?? ""
                onEdited: text => rules.setField("targetLevel", text)
                onSubmitted: sheet.submit()
            }
        }
    }
}
