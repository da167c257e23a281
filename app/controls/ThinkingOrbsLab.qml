pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls

// "Thinking Orbs Lab": one large orb of the chosen state with its size, speed and freeze, and a grid
// of all nine states to choose from. A window-modal sheet over the window; "Done" or Escape closes
// it and the next opening starts again on "working" at 64, speed 1, running. It changes nothing
// outside itself.
Basic.Popup {
    id: lab
    objectName: "thinkingOrbsLab"
    readonly property var states: ["working", "searching", "solving", "listening", "connecting", "weaving",
        "composing", "breathing", "shaping"]
    property string selectedState: "working"
    property real selectedSize: 64
    property real orbSpeed: 1.0
    property bool isPaused: false
    // No control changes it; the preview's background follows it.
    property string orbTheme: "auto"
    signal done()

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 460
    height: Math.min(parent ? parent.height - 48 : 760, 800)
    padding: 0
    onClosed: lab.done()

    background: Rectangle {
        radius: 16
        color: "#FAFAFA"
        border.width: 1
        border.color: Theme.border
    }

    component Heading: Text {
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1
        color: "#8E8E93"
    }
    component RowText: Text {
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Theme.textPrimary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The title bar: the title centred, "Done" at the end.
        Item {
            Layout.fillWidth: true
            implicitHeight: 52
            Text {
                objectName: "labTitle"
                anchors.centerIn: parent
                text: "Thinking Orbs Lab"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            PressButton {
                id: doneButton
                objectName: "labDone"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Done"
                padding: 4
                onClicked: lab.close()
                contentItem: Text {
                    text: doneButton.text
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: "black"
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.border
            }
        }

        Basic.ScrollView {
            id: scroller
            objectName: "labScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 24

                // The preview.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: 16
                    Rectangle {
                        objectName: "labPreview"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 180
                        radius: 24
                        color: lab.orbTheme === "dark" ? "black" : lab.orbTheme === "light" ? "white" : "#F7F7F8"
                        border.width: 1
                        border.color: "#EBEBEF"
                        ThinkingOrbView {
                            id: largeOrb
                            objectName: "labLargeOrb"
                            anchors.centerIn: parent
                            orbState: lab.selectedState
                            size: lab.selectedSize
                            speed: lab.orbSpeed
                            paused: lab.isPaused
                            theme: lab.orbTheme
                        }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 4
                        Text {
                            objectName: "labStateName"
                            Layout.alignment: Qt.AlignHCenter
                            text: lab.selectedState.charAt(0).toUpperCase() + lab.selectedState.slice(1)
                            font.pixelSize: 18
                            font.weight: Font.Bold
                            color: "black"
                        }
                        Text {
                            objectName: "labStateLabel"
                            Layout.alignment: Qt.AlignHCenter
                            text: largeOrb.label
                            font.pixelSize: 13
                            color: "#8E8E93"
                        }
                    }
                }

                // The controls.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: 16
                    Heading { text: "CONTROLS" }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: controlRows.implicitHeight + 32
                        radius: 16
                        color: "white"
                        border.width: 1
                        border.color: "#EBEBEF"
                        ColumnLayout {
                            id: controlRows
                            anchors.fill: parent
                            anchors.margins: 16
                            spacing: 14
                            RowLayout {
                                Layout.fillWidth: true
                                RowText {
                                    Layout.fillWidth: true
                                    text: "Size Preset"
                                    elide: Text.ElideRight
                                }
                                PillPicker {
                                    objectName: "labSizePicker"
                                    options: [20, 64, 96]
                                    titles: ["Inline (20pt)", "Hero (64pt)", "Large (96pt)"]
                                    selection: lab.selectedSize
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    pillHeight: 26
                                    pillPadding: 9
                                    onChosen: option => lab.selectedSize = option
                                }
                            }
                            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                            RowLayout {
                                Layout.fillWidth: true
                                RowText {
                                    objectName: "labSpeedText"
                                    Layout.fillWidth: true
                                    text: "Speed (" + lab.orbSpeed.toFixed(1) + "x)"
                                }
                                Basic.Slider {
                                    id: speedSlider
                                    objectName: "labSpeedSlider"
                                    Layout.preferredWidth: 180
                                    from: 0.2
                                    to: 2.5
                                    stepSize: 0.1
                                    snapMode: Basic.Slider.SnapAlways
                                    focusPolicy: Qt.TabFocus
                                    value: lab.orbSpeed
                                    onMoved: lab.orbSpeed = Math.round(value * 10) / 10
                                    Accessible.name: "Speed"
                                    FocusRing {
                                        shown: speedSlider.visualFocus
                                        radius: 8
                                    }
                                }
                            }
                            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                            RowLayout {
                                Layout.fillWidth: true
                                RowText {
                                    Layout.fillWidth: true
                                    text: "Freeze Animation"
                                }
                                ToggleSwitch {
                                    objectName: "labFreeze"
                                    checked: lab.isPaused
                                    onToggled: lab.isPaused = checked
                                    Accessible.name: "Freeze Animation"
                                }
                            }
                        }
                    }
                }

                // The states.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.bottomMargin: 20
                    spacing: 12
                    Heading { text: "ALL 9 AGENT STATES" }
                    GridLayout {
                        objectName: "labStates"
                        Layout.fillWidth: true
                        columns: 3
                        rowSpacing: 12
                        columnSpacing: 12
                        Repeater {
                            model: lab.states
                            PressButton {
                                id: tile
                                required property string modelData
                                readonly property bool selected: modelData === lab.selectedState
                                objectName: "labTile_" + modelData
                                Layout.fillWidth: true
                                Layout.minimumWidth: 10
                                Layout.preferredWidth: 10
                                focusRadius: 16
                                onClicked: lab.selectedState = modelData
                                Accessible.name: modelData
                                contentItem: ColumnLayout {
                                    spacing: 10
                                    ThinkingOrbView {
                                        objectName: "labTileOrb"
                                        Layout.alignment: Qt.AlignHCenter
                                        Layout.topMargin: 16
                                        orbState: tile.modelData
                                        size: 40
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        Layout.bottomMargin: 16
                                        horizontalAlignment: Text.AlignHCenter
                                        text: tile.modelData
                                        elide: Text.ElideRight
                                        font.pixelSize: 12
                                        font.weight: tile.selected ? Font.Bold : Font.Medium
                                        color: tile.selected ? "black" : "#8E8E93"
                                    }
                                }
                                background: Rectangle {
                                    radius: 14
                                    color: tile.selected ? "#F2F2F7" : "white"
                                    border.width: tile.selected ? 1.5 : 1
                                    border.color: tile.selected ? "black" : "#EBEBEF"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
