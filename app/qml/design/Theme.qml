pragma Singleton
import QtQuick

// The design system's visual constants for QML: the same numbers as app/design/ThemeTokens.h, one
// token a line. tests/design reads this file and fails when a value here differs from the C++ header,
// so change both together. Light scheme only: there are no dark variants.
QtObject {
    // Colours.
    readonly property color background: "#FAFAFA"
    readonly property color surface: "#FFFFFF"
    readonly property color surfaceSecondary: "#F4F4F6"
    readonly property color surfaceTertiary: "#EFEFF2"
    readonly property color textPrimary: "#000000"
    readonly property color textSecondary: "#8E8E93"
    readonly property color textTertiary: "#AEAEB2"
    readonly property color textInverted: "#FFFFFF"
    readonly property color border: "#EBEBEF"
    readonly property color borderSubtle: "#F2F2F7"
    readonly property color positive: "#000000"
    readonly property color destructive: "#FF3B30"
    readonly property color warning: "#FF9500"
    // Shadows: colour only; the item casting the shadow sets blur and offset.
    readonly property color shadowSubtle: Qt.rgba(0, 0, 0, 0.02)
    readonly property color shadowHover: Qt.rgba(0, 0, 0, 0.04)
    readonly property color shadowPopover: Qt.rgba(0, 0, 0, 0.12)
    readonly property color shadowDrawer: Qt.rgba(0, 0, 0, 0.1)
    readonly property color fillDisabled: "#C7C7CC"

    // Fonts. The "Bold" body and caption tokens are semibold on purpose. The two monospaced tokens
    // need a family with tabular digits; the window sets it when it bundles its fonts.
    readonly property font fontTitleLarge: Qt.font({ pixelSize: 32, weight: Font.Bold })
    readonly property font fontTitle: Qt.font({ pixelSize: 20, weight: Font.Bold })
    readonly property font fontHeadline: Qt.font({ pixelSize: 17, weight: Font.Bold })
    readonly property font fontBody: Qt.font({ pixelSize: 15, weight: Font.Normal })
    readonly property font fontBodyMedium: Qt.font({ pixelSize: 15, weight: Font.Medium })
    readonly property font fontBodyBold: Qt.font({ pixelSize: 15, weight: Font.DemiBold })
    readonly property font fontCaption: Qt.font({ pixelSize: 13, weight: Font.Normal })
    readonly property font fontCaptionMedium: Qt.font({ pixelSize: 13, weight: Font.Medium })
    readonly property font fontCaptionBold: Qt.font({ pixelSize: 13, weight: Font.DemiBold })
    readonly property font fontOverline: Qt.font({ pixelSize: 11, weight: Font.Bold })
    readonly property font fontMonospacedNumber: Qt.font({ pixelSize: 15, weight: Font.DemiBold })
    readonly property font fontMonospacedLarge: Qt.font({ pixelSize: 28, weight: Font.Bold })

    // Spacings (points).
    readonly property real space2: 2
    readonly property real space4: 4
    readonly property real space6: 6
    readonly property real space8: 8
    readonly property real space10: 10
    readonly property real space12: 12
    readonly property real space14: 14
    readonly property real space16: 16
    readonly property real space20: 20
    readonly property real space24: 24
    readonly property real space32: 32
    readonly property real space40: 40

    // Corner radii (points). radiusPill is a fixed radius, not half the height.
    readonly property real radiusIcon: 12
    readonly property real radiusCardSmall: 14
    readonly property real radiusCard: 18
    readonly property real radiusCardLarge: 20
    readonly property real radiusPill: 24
}
