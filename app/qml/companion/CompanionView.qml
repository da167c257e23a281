pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Companion

// One companion character. Compact (the sidebar's "Ask Vorstel" entry): the face in a 24 × 20 box
// at 0.62 of its size, then, when a title is given, the title and what it says on one line.
// Standard (the top of the assistant drawer): the face in a 34 × 34 box, then what it says on at
// most two lines. The whole rectangle takes the pointer: hover, tap, a one-second hold that
// switches following mode (pulled away, it only wobbles back), and the right-click or Menu-key
// menu of colours with "Hide companion". Every rule lives in CompanionModel.
Item {
    id: view
    required property ScreenServices services
    property bool awake: false
    property bool compact: false
    property string title: ""
    // Where the face's box starts (the sidebar row's symbol column).
    property real faceInset: compact ? 22 : 12
    property bool following: false
    readonly property alias model: companion
    readonly property alias menu: menu
    signal tapped()
    signal followingToggled(bool following)

    // A tap from the keyboard: the same hop and the same action as a click.
    function tap() { companion.tap() }
    function openMenu() {
        menuReturn.remember(view.Window.activeFocusItem)
        menu.popup(faceBox.x + faceBox.width / 2, faceBox.y + faceBox.height / 2)
    }

    readonly property real unit: compact ? 0.62 : 1
    readonly property size box: compact ? Qt.size(24, 20) : Qt.size(34, 34)
    visible: companion.on
    implicitHeight: !companion.on ? 0 : compact ? 36 : Math.max(34, speechText.implicitHeight)

    CompanionModel {
        id: companion
        services: view.services
        awake: view.awake
        compact: view.compact
        following: view.following
        window: view.Window.window
        running: view.visible && view.Window.window !== null && view.Window.window.visible
        faceFrame: {
            // Kept up to date while shown: the face's box in window coordinates.
            void (view.width + view.height + view.x + view.y)
            return faceBox.mapToItem(null, 0, 0, faceBox.width, faceBox.height)
        }
        onTapped: view.tapped()
        onFollowingChanged: if (following !== view.following) view.followingToggled(following)
    }

    Item {
        id: faceBox
        objectName: "companionFaceBox"
        x: view.faceInset
        anchors.verticalCenter: parent.verticalCenter
        width: view.box.width
        height: view.box.height

        CompanionFace {
            id: face
            objectName: "companionFace"
            unit: view.unit
            width: implicitWidth
            height: implicitHeight
            x: faceBox.width / 2 - 34 * view.unit
            y: faceBox.height / 2 - 38 * view.unit
            mood: companion.mood
            blink: companion.blink
            yawn: companion.yawn
            asleep: companion.asleep
            lookX: companion.lookX
            lookY: companion.lookY
            colour: companion.colour
            ink: Theme.textPrimary
            surface: Theme.surface
            secondary: Theme.textSecondary
            property real hop: companion.hop
            property real squashX: companion.squashX
            property real squashY: companion.squashY
            property real dragX: companion.dragX
            property real dragY: companion.dragY
            Behavior on hop { NumberAnimation { duration: companion.hopMs * companion.animationScale; easing.type: Easing.OutQuad } }
            Behavior on squashX { NumberAnimation { duration: companion.squashMs * companion.animationScale; easing.type: Easing.OutBack } }
            Behavior on squashY { NumberAnimation { duration: companion.squashMs * companion.animationScale; easing.type: Easing.OutBack } }
            Behavior on dragX { SpringAnimation { spring: 3; damping: 0.3; epsilon: 0.25 } enabled: !companion.held && companion.animationScale > 0 }
            Behavior on dragY { SpringAnimation { spring: 3; damping: 0.3; epsilon: 0.25 } enabled: !companion.held && companion.animationScale > 0 }
            transform: [
                // Squashed about the bottom centre of the head's box, then lifted by the hop.
                Scale {
                    origin.x: 34 * view.unit
                    origin.y: (38 + 17) * view.unit
                    xScale: face.squashX
                    yScale: face.squashY
                },
                Translate {
                    x: face.dragX * view.unit
                    y: (face.hop + face.dragY) * view.unit
                }
            ]
        }
    }

    Text {
        id: titleText
        objectName: "companionTitle"
        visible: view.compact && view.title !== ""
        x: faceBox.x + faceBox.width + 12
        anchors.verticalCenter: parent.verticalCenter
        text: view.title
        font: Theme.fontBody
        color: Theme.textPrimary
    }
    Text {
        id: speechText
        objectName: "companionSpeech"
        visible: text !== "" && (!view.compact || view.title !== "")
        x: view.compact ? titleText.x + titleText.implicitWidth + 12 : faceBox.x + faceBox.width + 8
        width: Math.max(0, view.width - x - 12)
        anchors.verticalCenter: parent.verticalCenter
        text: companion.speech
        font: Theme.fontCaption
        color: Theme.textSecondary
        elide: Text.ElideRight
        maximumLineCount: view.compact ? 1 : 2
        wrapMode: view.compact ? Text.NoWrap : Text.WordWrap
    }

    MouseArea {
        id: area
        objectName: "companionPointer"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onContainsMouseChanged: companion.setHovering(containsMouse)
        onPressed: mouse => {
            if (mouse.button === Qt.LeftButton) companion.press(Qt.point(mouse.x, mouse.y))
        }
        onPositionChanged: mouse => companion.move(Qt.point(mouse.x, mouse.y))
        onReleased: mouse => {
            if (mouse.button === Qt.LeftButton) companion.release()
        }
        onCanceled: companion.cancelPress()
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) menu.popup(mouse.x, mouse.y)
            else companion.tap()
        }
    }

    // The keys go back where they were when the menu closes.
    FocusReturn { id: menuReturn }
    Menu {
        id: menu
        objectName: "companionMenu"
        onClosed: menuReturn.giveBack()
        MenuItem {
            objectName: "companionColourHeader"
            text: "Colour"
            enabled: false
        }
        Repeater {
            model: companion.colourNames
            MenuItem {
                id: colourItem
                required property string modelData
                objectName: "companionColour_" + modelData
                text: modelData.charAt(0).toUpperCase() + modelData.slice(1)
                checkable: true
                checked: companion.colour === modelData
                leftPadding: 28
                indicator: Text {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    visible: colourItem.checked
                    text: "✓"
                    font: Theme.fontBody
                    color: Theme.textPrimary
                }
                onTriggered: companion.colour = modelData
            }
        }
        Basic.MenuSeparator {}
        MenuItem {
            objectName: "companionHide"
            text: "Hide companion"
            onTriggered: companion.hide()
        }
    }
}
