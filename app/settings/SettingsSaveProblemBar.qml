import QtQuick
import Vorstel.Design
import Vorstel.Shell

// Across a settings page's foot, over its drawers and sections: why the settings file could not be
// written, until a later write succeeds (the session's SettingsSaveStatus). Hidden while all is well.
Rectangle {
    id: bar
    objectName: "settingsSaveProblemBar"
    required property ScreenServices services
    readonly property string problem: bar.services && bar.services.settingsStatus
                                      ? bar.services.settingsStatus.problem : ""
    visible: problem !== ""
    z: 2
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: problemText.implicitHeight + 2 * Theme.space12
    color: Theme.warning
    Text {
        id: problemText
        objectName: "settingsSaveProblem"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Theme.space16
        anchors.rightMargin: Theme.space16
        text: bar.problem
        font: Theme.fontCaption
        color: Theme.textInverted
        wrapMode: Text.Wrap
    }
}
