import QtQuick
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Assistant
import Vorstel.Entry

// The receipt scan button of the keypad entry sheet: a 44 × 44 camera button that opens the
// scanner sheet, whose file is read by ReceiptScanModel; while it reads, a searching orb and
// "Reading…" stand in its place. What was read goes out through `scanned`; the button writes
// nothing. With `opensChooserOnAppear` the scanner opens by itself 0.4 s after the button is shown;
// that wait belongs to the button and ends with it.
Item {
    id: button
    required property ScreenServices services
    property string type: "expense"
    property bool opensChooserOnAppear: false
    readonly property alias scan: scan
    readonly property bool scannerOpen: scannerHost.active
    signal scanned(var result)

    implicitWidth: scan.reading ? reading.implicitWidth : 44
    implicitHeight: 44

    ReceiptScanModel {
        id: scan
        objectName: "receiptScanRules"
        services: button.services
        type: button.type
        onScanned: result => button.scanned(result)
        onPicked: {
            const scanner = scannerHost.item as ScannerSheet
            if (scanner)
                scanner.close()
        }
    }

    PressButton {
        id: camera
        objectName: "scanButton"
        anchors.centerIn: parent
        width: 44
        height: 44
        visible: !scan.reading
        focusRadius: 10
        Accessible.name: scan.accessibleName
        onClicked: {
            scan.pressed()
            scannerHost.active = true
        }
        contentItem: Item {
            Symbol {
                anchors.centerIn: parent
                symbol: "camera.fill"
                size: 16
            }
        }
    }

    Row {
        id: reading
        objectName: "scanReading"
        anchors.centerIn: parent
        visible: scan.reading
        spacing: 6
        ChatOrb {
            objectName: "scanOrb"
            anchors.verticalCenter: parent.verticalCenter
            state: "searching"
            size: 20
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Reading\u2026"
            font.pixelSize: 12
            font.weight: Font.Medium
            color: "#6E6E73"
        }
    }

    Timer {
        objectName: "scanAutoOpen"
        interval: 400
        running: button.opensChooserOnAppear
        onTriggered: scannerHost.active = true
    }

    Loader {
        id: scannerHost
        objectName: "scannerLoader"
        active: false
        sourceComponent: ScannerSheet {
            onChooseRequested: scan.choose()
            onClosed: scannerHost.active = false
        }
    }
}
