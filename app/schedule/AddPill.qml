import QtQuick
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Design

// The black "+" pill at the foot of the money owed and coming-up lists: full width, 52 high.
PressButton {
    id: pill
    implicitHeight: 52
    focusRadius: 29
    contentItem: Item {
        RowLayout {
            anchors.centerIn: parent
            spacing: 6
            Symbol {
                symbol: "plus"
                tint: "textInverted"
                size: 14
            }
            Text {
                text: pill.text
                font.pixelSize: 16
                font.weight: Font.Bold
                color: "white"
            }
        }
    }
    background: Rectangle {
        radius: 26
        color: "black"
    }
}
