import QtQuick
import Vorstel.Design

// The red error line under a sheet's fields. It keeps its place while there is no problem, so the
// buttons below do not jump when one appears.
Text {
    property string problem
    text: problem !== "" ? problem : " "
    opacity: problem !== "" ? 1 : 0
    font: Theme.fontCaption
    color: Theme.destructive
    wrapMode: Text.WordWrap
}
