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
                objectName: "startLocallyButton"
                large: true
                Layout.fillWidth: true
                text: "Start locally"
                onClicked: view.model.startLocallyPressed()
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
        onPrimary: view.model.openExistingBooks()
        onCancel: view.model.cancelExistingBooks()
    }
}
