pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Shell
import Vorstel.Companion

// The companion in following mode: an overlay over the window's content that walks the character
// to the text field with the keyboard focus and stands it above the field's right end. The
// character is the floating form at 0.75 of its size, centred where the walker stands; it shows and
// takes the pointer only at a field. Holding it a second ends following. It takes no keys and is
// never in the Tab chain. Every rule lives in WalkerModel.
Item {
    id: walker
    required property ScreenServices services
    required property ShellModel shell
    readonly property alias model: walk
    readonly property alias character: character

    WalkerModel {
        id: walk
        overlay: walker
        // Starts from the shell's flag and keeps it up to date.
        atField: walker.shell.petAtField
        onAtFieldChanged: walker.shell.petAtField = atField
        // Steps only while the window can be seen: minimised or hidden, it takes none.
        running: walker.visible && walker.Window.window !== null &&
                 walker.Window.visibility !== Window.Minimized && walker.Window.visibility !== Window.Hidden
    }

    CompanionView {
        id: character
        objectName: "walkerCompanion"
        services: walker.services
        floating: true
        walking: walk.walking
        lean: walk.lean
        facing: walk.facing
        speed: walk.speed
        standing: walk.pose
        following: walker.shell.following
        onFollowingToggled: on => walker.shell.following = on
        width: implicitWidth
        height: implicitHeight
        scale: 0.75
        x: walk.pos.x - width / 2
        y: walk.pos.y - height / 2
        opacity: walk.atField ? 1 : 0
        enabled: walk.atField
        // Turning to face the other way takes a moment.
        Behavior on facing { NumberAnimation { duration: 180 * character.model.animationScale; easing.type: Easing.InOutQuad } }
    }
}
