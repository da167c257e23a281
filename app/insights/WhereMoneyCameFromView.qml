import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Insights

// "Where money came from": this month's income, by category and by payer. The rules live in
// WhereMoneyCameFromModel.
MonthMoneyBody {
    id: view
    required property ScreenServices services
    objectName: "whereMoneyCameFromView"
    emptyText: "No income recorded this month."
    topCaption: "TOP SOURCES"
    rules: WhereMoneyCameFromModel {
        objectName: "whereMoneyCameFromModel"
        services: view.services
    }
}
