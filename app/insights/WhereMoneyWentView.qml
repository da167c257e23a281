import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Insights

// "Where money went": this month's spending, by category and by payee, with one remark. The rules
// live in WhereMoneyWentModel.
MonthMoneyBody {
    id: view
    required property ScreenServices services
    objectName: "whereMoneyWentView"
    emptyText: "No expenses recorded this month."
    topCaption: "TOP SPENDING"
    rules: WhereMoneyWentModel {
        objectName: "whereMoneyWentModel"
        services: view.services
    }
}
