pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Compact

// The floating tab bar: four 76 × 50 buttons in a white capsule with a thin outline and a soft
// shadow, a black pill under the selected one that slides to the next. A click selects the tab
// (the selected one again changes nothing); a selection made elsewhere moves the pill without
// feedback. Tab reaches each button; Space or Return selects it.
Item {
    id: bar
    required property RootModel root
    property ScreenServices services
    readonly property alias rules: rules
    implicitWidth: capsule.width
    implicitHeight: capsule.height

    FloatingTabBarModel {
        id: rules
        objectName: "tabBarRules"
        root: bar.root
        services: bar.services
    }

    Shadow {
        anchors.fill: capsule
        radius: height / 2
        blur: 18
        offsetY: 7
    }
    Rectangle {
        id: capsule
        objectName: "tabBarCapsule"
        width: buttons.width + 12
        height: buttons.height + 12
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.96)
        border.width: 1
        border.color: "#EBEBEF"

        Rectangle {
            id: pill
            objectName: "tabBarPill"
            x: 6 + rules.selectedTab * (76 + 8)
            y: 6
            width: 76
            height: 50
            radius: 25
            color: "black"
            Behavior on x {
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.OutCubic
                }
            }
        }

        Row {
            id: buttons
            x: 6
            y: 6
            spacing: 8
            Repeater {
                model: rules.tabs
                delegate: PressButton {
                    id: tabButton
                    required property var modelData
                    readonly property bool selected: rules.selectedTab === modelData.tab
                    objectName: "tab_" + modelData.title
                    width: 76
                    height: 50
                    focusRadius: 25
                    onClicked: rules.choose(tabButton.modelData.tab)
                    contentItem: Column {
                        spacing: 2
                        topPadding: 7
                        Symbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            symbol: tabButton.selected ? tabButton.modelData.selectedIcon : tabButton.modelData.icon
                            tint: tabButton.selected ? "textInverted" : "textSecondary"
                            size: 14
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tabButton.modelData.title
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            color: tabButton.selected ? "white" : "#8E8E93"
                            Behavior on color {
                                ColorAnimation {
                                    duration: 220
                                    easing.type: Easing.InOutQuad
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
