pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// The start screen while nobody is signed in: the header, three promises, and the way in.
Item {
    id: view
    required property OnboardingModel model

    Banner {
        id: onboardingBanner
        objectName: "onboardingBanner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: view.model.bannerVisible
        symbol: view.model.bannerSymbol
        text: view.model.bannerText
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: onboardingBanner.visible ? onboardingBanner.height : 0
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 40
        spacing: 32

        Item { Layout.preferredHeight: 40; Layout.minimumHeight: 40 }

        ColumnLayout {
            spacing: 10
            Layout.fillWidth: true
            Wordmark {
                height: 40
                Layout.bottomMargin: 8
            }
            Text {
                objectName: "onboardingHeadline"
                Layout.fillWidth: true
                text: view.model.headline
                font: Theme.fontTitleLarge
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
            }
        }

        ColumnLayout {
            spacing: 16
            Layout.fillWidth: true
            Repeater {
                model: view.model.promises
                delegate: RowLayout {
                    id: promise
                    objectName: "promiseRow"
                    required property string symbol
                    required property string text
                    spacing: 14
                    Layout.fillWidth: true
                    Item {
                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 24
                        Symbol {
                            anchors.centerIn: parent
                            symbol: promise.symbol
                            size: 22
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: promise.text
                        font: Theme.fontBody
                        color: Theme.textPrimary
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        ColumnLayout {
            spacing: 12
            Layout.fillWidth: true
            PrimaryButton {
                objectName: "restoreFoundButton"
                visible: view.model.restoreAvailable
                large: true
                Layout.fillWidth: true
                text: view.model.restoreTitle
                enabled: !view.model.busy
                onClicked: view.model.restorePressed()
            }
            PrimaryButton {
                objectName: "startLocallyButton"
                large: true
                Layout.fillWidth: true
                text: "Start locally"
                enabled: !view.model.busy
                onClicked: view.model.startLocallyPressed()
            }
            Text {
                objectName: "onboardingBusy"
                Layout.fillWidth: true
                visible: view.model.busy
                text: "Working on your books…"
                font: Theme.fontCaption
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                Layout.fillWidth: true
                text: view.model.note
                font: Theme.fontCaption
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
        }
    }

    Alert {
        objectName: "existingBooksAlert"
        shown: view.model.existingBooksShown
        title: view.model.existingBooksTitle
        message: view.model.existingBooksMessage
        primaryText: "Open existing books"
        secondaryText: "Create a new workspace"
        onPrimary: view.model.openExistingBooks()
        onSecondary: view.model.createNewWorkspacePressed()
        onCancel: view.model.cancelExistingBooks()
    }

    Alert {
        objectName: "restoreFoundAlert"
        shown: view.model.confirmingFound
        title: view.model.foundTitle
        message: view.model.foundMessage
        primaryText: "Restore"
        onPrimary: view.model.restoreFound()
        onCancel: view.model.cancelFound()
    }

    Alert {
        objectName: "newWorkspaceAlert"
        shown: view.model.confirmingNew
        title: view.model.newTitle
        message: view.model.newMessage
        primaryText: "Save a backup, then start new"
        destructive: true
        onPrimary: view.model.startNew()
        onCancel: view.model.cancelNew()
    }

    Alert {
        objectName: "onboardingFailureAlert"
        shown: view.model.failureShown
        title: view.model.failureTitle
        message: view.model.failure
        primaryText: "OK"
        cancelText: ""
        onPrimary: view.model.dismissFailure()
        onCancel: view.model.dismissFailure()
    }

    Alert {
        objectName: "leftBehindAlert"
        shown: view.model.leftBehindShown
        title: view.model.leftBehindTitle
        message: view.model.leftBehind
        primaryText: "OK"
        cancelText: ""
        onPrimary: view.model.dismissLeftBehind()
        onCancel: view.model.dismissLeftBehind()
    }
}
