import QtQuick

// The program's one window: the shown tiles in a row, moved by dragging anywhere on it. The right
// button or the Menu key opens the program's menu.
Window {
    id: window

    required property var host
    required property var choices
    required property var menu

    title: "Vorstel widgets"
    flags: Qt.FramelessWindowHint | Qt.Tool | (choices.keepOnTop ? Qt.WindowStaysOnTopHint : 0)
    color: "#F2F2F7"
    width: Math.max(tiles.implicitWidth, 158) + 24
    height: 158 + 24 + (notice.visible ? notice.height + 8 : 0)
    visible: true

    function shown(kind) {
        return window.choices.shownKinds.indexOf(kind) >= 0;
    }
    function info(kind) {
        return window.host.kindInfo(kind);
    }
    function openMenu(x, y) {
        if (window.menu)
            window.menu.popupAt(window.x + x, window.y + y);
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => {
            if (mouse.button === Qt.LeftButton)
                window.startSystemMove();
        }
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                window.openMenu(mouse.x, mouse.y);
        }
    }

    Row {
        id: tiles
        objectName: "tiles"
        x: 12
        y: 12
        spacing: 12

        GlanceTile {
            objectName: "VorstelLockScreenWidget"
            kind: "VorstelLockScreenWidget"
            displayName: window.info(kind).displayName
            link: window.info(kind).link
            visible: window.shown(kind)
            focus: visible
            label: window.host.label
            amount: window.host.amount
            secondary: window.host.hexColor("8E8E93")
            onActivated: link => window.host.openLink(link)
            onMenuRequested: window.openMenu(x + 12, 12)
        }
        QuickTile {
            objectName: "VorstelQuickMoneyInWidget"
            kind: "VorstelQuickMoneyInWidget"
            displayName: window.info(kind).displayName
            link: window.info(kind).link
            symbol: window.info(kind).symbol
            word: window.info(kind).word
            icon: "plus.svg"
            visible: window.shown(kind)
            onActivated: link => window.host.openLink(link)
            onMenuRequested: window.openMenu(x + 12, 12)
        }
        QuickTile {
            objectName: "VorstelQuickMoneyOutWidget"
            kind: "VorstelQuickMoneyOutWidget"
            displayName: window.info(kind).displayName
            link: window.info(kind).link
            symbol: window.info(kind).symbol
            word: window.info(kind).word
            icon: "minus.svg"
            visible: window.shown(kind)
            onActivated: link => window.host.openLink(link)
            onMenuRequested: window.openMenu(x + 12, 12)
        }
        QuickTile {
            objectName: "VorstelScanWidget"
            kind: "VorstelScanWidget"
            displayName: window.info(kind).displayName
            link: window.info(kind).link
            symbol: window.info(kind).symbol
            word: window.info(kind).word
            icon: "camera-viewfinder.svg"
            visible: window.shown(kind)
            onActivated: link => window.host.openLink(link)
            onMenuRequested: window.openMenu(x + 12, 12)
        }
    }

    // Why a tile's link went nowhere (no program to start, no handler on the desktop).
    Text {
        id: notice
        objectName: "widgetNotice"
        visible: text !== ""
        x: 12
        y: tiles.y + 158 + 8
        width: window.width - 24
        text: window.host.notice
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: "#FF3B30"
    }
}
