import QtQuick
import Vorstel.Controls

// A person's or a business's round picture, or, when `pictureData` holds no picture it can read (or none
// at all), the name's initial in bold black at 0.42 of the size on a light grey circle.
Item {
    id: avatar
    // The picture's bytes (an ArrayBuffer or a byte array from C++).
    property var pictureData
    property string fallbackText
    property real size: 40

    // The initial's size: 0.42 of the avatar's, to the fraction of a point.
    readonly property real initialPixels: size * 0.42

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        visible: !picture.hasPicture
        radius: width / 2
        color: "#F4F4F6"
        Text {
            objectName: "avatarInitial"
            anchors.centerIn: parent
            text: DesignText.initial(avatar.fallbackText)
            font.pixelSize: Math.max(1, Math.ceil(avatar.initialPixels))
            scale: avatar.initialPixels / font.pixelSize
            font.weight: Font.Bold
            color: "black"
        }
    }
    AvatarPicture {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        bytes: avatar.pictureData === undefined || avatar.pictureData === null ? new ArrayBuffer(0) : avatar.pictureData
    }
}
