pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Vorstel.Controls

// The on-screen number pad: four rows of three white keys (1 to 9 with their letter groups, then
// the point, 0 and backspace) on a light grey strip. A key emits `keyPressed` with its id ("0" to
// "9", ".", "backspace"); the text it edits and the editing rule belong to the sheet. The keys take
// no keyboard focus: the keyboard's own digits, point and Backspace do the same on the sheet.
Rectangle {
    id: pad
    // Rounds the foot's corners, for a pad at the bottom of a card; the top stays square.
    property real footRadius: 0
    signal keyPressed(string id)

    readonly property var rows: [
        [{ id: "1", digit: "1", letters: "" }, { id: "2", digit: "2", letters: "ABC" }, { id: "3", digit: "3", letters: "DEF" }],
        [{ id: "4", digit: "4", letters: "GHI" }, { id: "5", digit: "5", letters: "JKL" }, { id: "6", digit: "6", letters: "MNO" }],
        [{ id: "7", digit: "7", letters: "PQRS" }, { id: "8", digit: "8", letters: "TUV" }, { id: "9", digit: "9", letters: "WXYZ" }],
        [{ id: ".", digit: ".", letters: "" }, { id: "0", digit: "0", letters: "" }, { id: "backspace", digit: "", letters: "" }]
    ]

    implicitHeight: grid.implicitHeight + 16
    // E4E4E8 at 0.85 over the white sheet, made opaque so the square top below blends the same.
    color: "#E8E8EB"
    radius: footRadius

    Rectangle {
        z: -1
        visible: pad.footRadius > 0
        width: parent.width
        height: pad.footRadius
        color: pad.color
    }

    ColumnLayout {
        id: grid
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 6

        Repeater {
            model: pad.rows
            delegate: RowLayout {
                id: row
                required property var modelData
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: row.modelData
                    delegate: PressButton {
                        id: key
                        required property var modelData
                        objectName: "key " + modelData.id
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 46
                        focusPolicy: Qt.NoFocus
                        Accessible.name: modelData.id === "backspace" ? "Delete" : modelData.digit
                        onClicked: pad.keyPressed(modelData.id)
                        background: Rectangle {
                            radius: 8
                            color: "white"
                            Rectangle {
                                z: -1
                                anchors.fill: parent
                                anchors.topMargin: 1
                                anchors.bottomMargin: -1
                                radius: 8
                                color: Qt.rgba(0, 0, 0, 0.06)
                            }
                        }
                        contentItem: Item {
                            Column {
                                anchors.centerIn: parent
                                visible: key.modelData.id !== "backspace"
                                spacing: 0
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: key.modelData.digit
                                    font.pixelSize: key.modelData.id === "." ? 28 : 24
                                    font.bold: key.modelData.id === "."
                                    color: "black"
                                }
                                Text {
                                    objectName: "letters " + key.modelData.id
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: key.modelData.letters !== ""
                                    text: key.modelData.letters
                                    font.pixelSize: 9
                                    font.bold: true
                                    font.letterSpacing: 1.5
                                    color: Qt.rgba(0, 0, 0, 0.8)
                                }
                            }
                            // The backspace key: a left-pointing label with a cross in it.
                            Shape {
                                anchors.centerIn: parent
                                width: 24
                                height: 16
                                visible: key.modelData.id === "backspace"
                                ShapePath {
                                    strokeColor: "black"
                                    strokeWidth: 1.5
                                    fillColor: "transparent"
                                    joinStyle: ShapePath.RoundJoin
                                    startX: 7; startY: 0.75
                                    PathLine { x: 23.25; y: 0.75 }
                                    PathLine { x: 23.25; y: 15.25 }
                                    PathLine { x: 7; y: 15.25 }
                                    PathLine { x: 0.75; y: 8 }
                                    PathLine { x: 7; y: 0.75 }
                                }
                                ShapePath {
                                    strokeColor: "black"
                                    strokeWidth: 1.5
                                    capStyle: ShapePath.RoundCap
                                    startX: 11; startY: 4.5
                                    PathLine { x: 18; y: 11.5 }
                                    PathMove { x: 18; y: 4.5 }
                                    PathLine { x: 11; y: 11.5 }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
