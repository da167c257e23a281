import QtQuick
import Vorstel.Design
import Vorstel.Controls

// The round icon at the start of a money row: the symbol that the design system's rules give for
// the row's title, category and direction, at 14 points on a 34-point grey circle.
Rectangle {
    id: rowIcon
    property string title
    property string category
    property bool income: false

    implicitWidth: 34
    implicitHeight: 34
    radius: width / 2
    color: Theme.surfaceSecondary

    Symbol {
        anchors.centerIn: parent
        symbol: Icons.rowSymbol(rowIcon.title, rowIcon.category, rowIcon.income)
        size: 14
    }
}
