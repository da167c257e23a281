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
// most two lines. Floating (the walker): the face with arms and legs in a 34 × 34 box, leaning
// while it walks, turned toward where it faces, and what it says in a bubble to its left while it
// speaks. The whole rectangle takes the pointer: hover, tap, a one-second hold that switches
// following mode (pulled away, it only wobbles back), and the right-click or Menu-key menu of
// colours with "Hide companion". Every rule lives in CompanionModel.
Item {
    id: view
    required property ScreenServices services
    property bool awake: false
    property bool compact: false
    property string title: ""
    // The walker's form and what the walker hands it.
    property bool floating: false
    property bool walking: false
    property real lean: 0
    property real facing: 1
    property real speed: 0
    property string standing: "walk"
    // Where the face's box starts (the sidebar row's symbol column).
    property real faceInset: compact ? 22 : floating ? 0 : 12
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
    implicitWidth: floating ? box.width : 0
    implicitHeight: !companion.on ? 0 : compact ? 36 : floating ? box.height : Math.max(34, speechText.implicitHeight)

    CompanionModel {
        id: companion
        services: view.services
        awake: view.awake
        compact: view.compact
        floating: view.floating
        walking: view.walking
        lean: view.lean
        facing: view.facing
        speed: view.speed
        standing: view.standing
        following: view.following
        window: view.Window.window
        // Ticks only while the window can be seen: minimised or hidden, it stops until shown.
        running: view.visible && view.Window.window !== null && view.Window.visibility !== Window.Minimized &&
                 view.Window.visibility !== Window.Hidden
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
            // Fully transparent (the walker away from any field), it draws nothing, so it stops.
            paused: view.opacity === 0
            mood: companion.mood
            blink: companion.blink
            yawn: companion.yawn
            asleep: companion.asleep
            lookX: companion.lookX
            lookY: companion.lookY
            floating: view.floating
            walking: view.walking
            facing: view.facing
            speed: view.speed
            standing: view.standing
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
                // Leaning while it walks, and turned toward where the walker faces, about the
                // head's centre; squashed about the bottom centre of the head's box; then lifted by
                // the hop and carried by the drag.
                Rotation {
                    origin.x: 34 * view.unit
                    origin.y: 38 * view.unit
                    angle: view.walking && !view.compact ? view.lean : 0
                },
                Rotation {
                    origin.x: 34 * view.unit
                    origin.y: 38 * view.unit
                    axis { x: 0; y: 1; z: 0 }
                    angle: view.floating ? view.facing * 24 : 0
                },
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
        visible: text !== "" && !view.floating && (!view.compact || view.title !== "")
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

    // The walker's speech bubble: to the left of the face, while it says something on purpose.
    Rectangle {
        id: bubble
        objectName: "companionBubble"
        readonly property bool wanted: view.floating && companion.spoken && companion.speech !== ""
        // The last words stay while the bubble fades out.
        readonly property string wantedText: wanted ? companion.speech : ""
        property string said: ""
        onWantedTextChanged: if (wantedText !== "") said = wantedText
        Component.onCompleted: said = wantedText
        x: faceBox.x + faceBox.width - width - 42
        y: faceBox.y + faceBox.height / 2 - height / 2 - 4
        width: bubbleText.implicitWidth + 18
        height: bubbleText.implicitHeight + 10
        radius: 9
        color: Theme.surface
        border.color: Theme.border
        border.width: 1
        opacity: wanted ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 * companion.animationScale } }

        Text {
            id: bubbleText
            objectName: "companionBubbleText"
            anchors.centerIn: parent
            text: bubble.said
            font.family: Theme.fontBody.family
            font.pixelSize: 14
            color: Theme.textPrimary
        }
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
