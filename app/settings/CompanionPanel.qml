pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The Companion panel: "Show companion" and, while it is on, the six colour swatches (the chosen
// one ringed; "ink" in the text colour) and the two typing switches (CompanionPanelModel).
ColumnLayout {
    id: panel
    required property ScreenServices services
    readonly property alias rules: rules
    spacing: 20

    CompanionPanelModel {
        id: rules
        objectName: "companionRules"
        services: panel.services
    }

    ToggleRow {
        objectName: "showCompanion"
        Layout.fillWidth: true
        title: "Show companion"
        checked: rules.on
        onToggled: on => rules.on = on
    }

    FormField {
        Layout.fillWidth: true
        visible: rules.on
        label: "Colour"
        Row {
            spacing: 12
            Repeater {
                model: rules.swatches
                PressButton {
                    id: swatch
                    required property var modelData
                    objectName: "swatch " + modelData.name
                    width: 34
                    height: 34
                    focusRadius: 17
                    Accessible.name: modelData.label
                    Accessible.checked: modelData.selected
                    Basic.ToolTip.visible: hovered
                    Basic.ToolTip.text: modelData.label
                    Basic.ToolTip.delay: 500
                    onClicked: rules.chooseColour(modelData.name)
                    contentItem: Item {
                        Rectangle {
                            objectName: "swatchFill"
                            anchors.centerIn: parent
                            width: 26
                            height: 26
                            radius: 13
                            color: swatch.modelData.colour === "" ? Theme.textPrimary : swatch.modelData.colour
                        }
                        Rectangle {
                            objectName: "swatchRing"
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: swatch.modelData.selected ? 2 : 0
                            border.color: Theme.textPrimary
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: rules.on
        spacing: 0
        GroupHeading { text: "While you type" }
        ToggleRow {
            objectName: "companionHints"
            Layout.fillWidth: true
            title: "Hints and warnings from my books"
            checked: rules.hints
            onToggled: on => rules.hints = on
        }
        ToggleRow {
            objectName: "companionTypos"
            Layout.fillWidth: true
            title: "Point out typos"
            checked: rules.typos
            onToggled: on => rules.typos = on
        }
    }
}
