import QtQuick
import QtQuick.Shapes

// A contact's round picture, `size` points across: the picture filling the square, its corners
// covered in `backdrop` so that it shows as a circle; without a picture (or one that does not
// load), the initial in bold black on "F4F4F6". An optional 1-point ring in "E5E5EA".
Item {
    id: avatar
    property string picture
    property string initial
    property real size: 40
    property bool ringed: false
    property color backdrop: "white"

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "#F4F4F6"
        visible: photo.status !== Image.Ready
        Text {
            anchors.centerIn: parent
            text: avatar.initial
            font.pixelSize: Math.round(avatar.size * 0.42)
            font.weight: Font.Bold
            color: "black"
        }
    }
    Image {
        id: photo
        objectName: "avatarPicture"
        anchors.fill: parent
        source: avatar.picture
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: avatar.size * 2
        sourceSize.height: avatar.size * 2
        asynchronous: false
        visible: status === Image.Ready
    }
    Shape {
        anchors.fill: parent
        visible: photo.visible
        ShapePath {
            fillColor: avatar.backdrop
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: {
                    const s = avatar.size, r = s / 2
                    return "M 0 0 L " + s + " 0 L " + s + " " + s + " L 0 " + s + " Z "
                        + "M " + r + " 0 A " + r + " " + r + " 0 1 0 " + r + " " + s
                        + " A " + r + " " + r + " 0 1 0 " + r + " 0 Z"
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: "#E5E5EA"
        visible: avatar.ringed
    }
}
