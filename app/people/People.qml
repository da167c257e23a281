import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.People
import Vorstel.Shell

// The people list: a search, the role chips, one row per contact (a row opens its detail over the
// list, which keeps its chip and search), and two ways to add a person. Each new list starts on
// "All" with an empty search.
Item {
    id: page
    required property ScreenServices services
    readonly property PeopleModel model: people
    readonly property bool showingPerson: detailView.personId !== ""
    // Off where the page sits under a title row of its own host (the compact view's workspace).
    property bool titled: true

    function openPerson(personId) { detailView.personId = personId }
    // Back to the list as it first shows: "All", no search, no contact open.
    function reset() {
        detailView.personId = ""
        people.chooseChip(0)
        people.clearSearch()
    }
    function addPerson() { addSheet.openOn(people.addRole) }

    PeopleModel {
        id: people
        services: page.services
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !page.showingPerson
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 12
            Text {
                objectName: "peopleTitle"
                visible: page.titled
                text: "People"
                font: Theme.fontTitle
                color: "black"
            }
            Item { Layout.fillWidth: true }
            PressButton {
                objectName: "peopleAdd"
                Accessible.name: "Add person"
                focusRadius: 12
                onClicked: page.addPerson()
                contentItem: Symbol {
                    symbol: "plus"
                    size: 15
                }
            }
        }

        Rectangle {
            objectName: "peopleSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 12
            implicitHeight: searchInput.implicitHeight + 16
            radius: 10
            color: "#F7F7F8"
            RowLayout {
                anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                spacing: 8
                Symbol {
                    symbol: "magnifyingglass"
                    tint: "textSecondary"
                    size: 14
                }
                Basic.TextField {
                    id: searchInput
                    objectName: "peopleSearchInput"
                    Layout.fillWidth: true
                    padding: 0
                    text: people.searchText
                    placeholderText: "Search people, businesses\u2026"
                    placeholderTextColor: Theme.textTertiary
                    font.pixelSize: 15
                    color: "black"
                    selectByMouse: true
                    background: null
                    onTextEdited: people.searchText = text
                }
                PressButton {
                    objectName: "peopleSearchClear"
                    visible: people.showsClear
                    Accessible.name: "Clear search"
                    onClicked: people.clearSearch()
                    contentItem: Symbol {
                        symbol: "xmark.circle.fill"
                        tint: "textSecondary"
                        size: 14
                    }
                }
            }
            FocusRing {
                shown: searchInput.activeFocus
                radius: 13
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            Layout.preferredHeight: chipRow.implicitHeight + 8
            contentWidth: chipRow.implicitWidth + 48
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: chipRow
                x: 24
                y: 4
                spacing: 8
                Repeater {
                    model: people.chips
                    RolePill {
                        objectName: "peopleChip" + modelData
                        required property string modelData
                        required property int index
                        text: modelData
                        chosen: people.chosenChip === index
                        endPadding: 6
                        cornerRadius: 14
                        onClicked: people.chooseChip(index)
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "peopleList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: people.rows
            visible: people.emptyMessage === ""
            keyNavigationEnabled: true
            activeFocusOnTab: false
            bottomMargin: 40
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            delegate: PressButton {
                id: row
                required property int index
                required property string personId
                required property string name
                required property string business
                required property string roleText
                required property string picture
                required property string initial
                required property bool divider
                objectName: "peopleRow" + index
                width: ListView.view.width
                leftPadding: 24
                rightPadding: 24
                focusGap: -2
                Accessible.name: name
                onClicked: page.openPerson(personId)
                contentItem: ColumnLayout {
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        spacing: 12
                        Avatar {
                            size: 40
                            picture: row.picture
                            initial: row.initial
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 3
                            Text {
                                Layout.fillWidth: true
                                text: row.name
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: "black"
                                elide: Text.ElideRight
                            }
                            Text {
                                Layout.fillWidth: true
                                visible: row.business !== ""
                                text: row.business
                                font.pixelSize: 13
                                color: "#6E6E73"
                                elide: Text.ElideRight
                            }
                        }
                        Text {
                            objectName: "peopleRowRole"
                            text: row.roleText
                            font.pixelSize: 13
                            color: "#6E6E73"
                        }
                        Symbol {
                            Layout.leftMargin: 4
                            symbol: "chevron.right"
                            tint: "textSecondary"
                            size: 12
                        }
                    }
                    Rectangle {
                        objectName: "peopleRowDivider"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        visible: row.divider
                        color: "#E5E5EA"
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "peopleEmpty"
            Layout.fillWidth: true
            Layout.topMargin: 40
            visible: people.emptyMessage !== ""
            spacing: 8
            Text {
                objectName: "peopleEmptyMessage"
                Layout.alignment: Qt.AlignHCenter
                text: people.emptyMessage
                font.pixelSize: 15
                color: "#6E6E73"
            }
            PressButton {
                objectName: "peopleEmptyAdd"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                text: "+ Add person"
                onClicked: page.addPerson()
                contentItem: Text {
                    text: "+ Add person"
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: "black"
                }
            }
        }
        Item {
            Layout.fillHeight: true
            visible: people.emptyMessage !== ""
        }
    }

    PersonDetail {
        id: detailView
        objectName: "personDetail"
        anchors.fill: parent
        visible: page.showingPerson
        services: page.services
        onBack: detailView.personId = ""
    }

    AddPersonSheet {
        id: addSheet
        services: page.services
    }
}
