import QtQuick
import Vorstel.Categories

// The sheets of the money categories, made at each opening and gone when they close: the add or
// rename sheet while the categories model asks for it, the budget sheet while the budget model has
// a category. Its own file: Qt 6.4's Loader cannot make a component of a file that binds its
// components.
Item {
    id: host
    required property MoneyCategoriesModel rules
    required property BudgetSheetModel budget

    Connections {
        target: host.rules
        function onSheetChanged() { if (host.rules.sheetShown) nameSheet.active = true }
    }
    Connections {
        target: host.budget
        function onChanged() { if (host.budget.shown) budgetSheet.active = true }
    }

    Loader {
        id: nameSheet
        active: false
        sourceComponent: CategoryNameSheet {
            rules: host.rules
            onClosed: {
                host.rules.cancelSheet()
                nameSheet.active = false
            }
        }
    }
    Loader {
        id: budgetSheet
        active: false
        sourceComponent: BudgetSheet {
            budget: host.budget
            onClosed: {
                host.budget.close()
                budgetSheet.active = false
            }
        }
    }
}
