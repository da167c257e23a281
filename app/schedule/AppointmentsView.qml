pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Schedule

// "Appointments": the summary of what the upcoming appointments should bring, then the
// appointments in their groups (TODAY, TOMORROW, THIS WEEK, LATER, COMPLETED), and "Book
// Appointment" at the foot, which opens the booking sheet over the window. A row opens the
// appointment's detail. "Done" emits `done`: the page's host pops it. Every rule lives in
// AppointmentsModel.
Rectangle {
    id: view
    required property ScreenServices services
    readonly property alias appointments: list
    signal done()
    color: "#FAFAFA"

    AppointmentsModel {
        id: list
        objectName: "appointmentsModel"
        services: view.services
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageBar {
            title: "Appointments"
            doneName: "appointmentsDone"
            onDone: view.done()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "appointmentsEmpty"
                visible: list.none
                anchors.centerIn: parent
                width: parent.width
                spacing: 10
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "No appointments yet"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: "black"
                }
                Text {
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    horizontalAlignment: Text.AlignHCenter
                    text: "Book client sessions, consultations, or services and convert them to invoices when done."
                    font.pixelSize: 14
                    color: "#6E6E73"
                    wrapMode: Text.WordWrap
                }
            }
            Flickable {
                id: scroller
                objectName: "appointmentsList"
                anchors.fill: parent
                visible: !list.none
                clip: true
                contentWidth: width
                contentHeight: rows.implicitHeight + 48
                boundsBehavior: Flickable.StopAtBounds
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
                FocusInView { flickable: scroller }

                ColumnLayout {
                    id: rows
                    x: 20
                    y: 16
                    width: scroller.width - 40
                    spacing: 0

                    Rectangle {
                        objectName: "revenueCard"
                        visible: list.summaryShown
                        Layout.fillWidth: true
                        Layout.bottomMargin: 24
                        implicitHeight: summary.implicitHeight + 32
                        radius: 16
                        color: "white"
                        border.width: 1
                        border.color: "#EBEBEF"
                        RowLayout {
                            id: summary
                            anchors.fill: parent
                            anchors.margins: 16
                            ColumnLayout {
                                spacing: 2
                                Text {
                                    text: "EXPECTED REVENUE"
                                    font.pixelSize: 10
                                    font.weight: Font.Bold
                                    font.letterSpacing: 1
                                    color: "#6E6E73"
                                }
                                Text {
                                    objectName: "expectedRevenue"
                                    text: list.revenueText
                                    font.pixelSize: 22
                                    font.weight: Font.Bold
                                    color: "black"
                                }
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                objectName: "upcomingCount"
                                text: list.upcomingText
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: "#6E6E73"
                            }
                        }
                    }
                    Repeater {
                        model: list.cards
                        delegate: AppointmentRow {
                            Layout.fillWidth: true
                            onOpened: key => detailHost.open(key)
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#EBEBEF"
        }
        AddPill {
            objectName: "bookAppointment"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 16
            text: "Book Appointment"
            onClicked: bookingHost.open("")
        }
    }

    BookingSheetHost {
        id: bookingHost
        objectName: "bookAppointmentLoader"
        services: view.services
    }
    DetailSheetHost {
        id: detailHost
        objectName: "appointmentDetailLoader"
        services: view.services
    }
}
