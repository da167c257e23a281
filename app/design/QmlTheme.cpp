/*
 * Answers each QML read of a theme property by fetching the token from Theme and converting it to
 * a Qt type. Colours pass through qtColor and fonts through qtFont, while spacings and radii are
 * returned unconverted. Nothing is cached here: a getter converts anew on each call, and the
 * values that last are the ones Theme holds.
 */
#include "QmlTheme.h"

#include "design/ThemeTokens.h"

namespace vorstel {

namespace {

// Components are already fractions between 0 and 1, which is the range fromRgbF expects, so no
// scaling by 255 is needed. Opacity goes last, as alpha: a shadow token of opacity 0.02 becomes
// black at 2 % alpha.
QColor qtColor(const Color& color) {
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.opacity));
}

QFont qtFont(const Font& font) {
    // A default QFont starts from the application font, which supplies the family. That font
    // therefore has to be set before QML first reads a font property, because the copy made here
    // does not follow later changes.
    QFont made;
    // The point size is used as a pixel count, which keeps text independent of the screen's
    // reported DPI. The cast drops a fraction, so 15.5 would become 15; QFont accepts only sizes
    // above zero.
    made.setPixelSize(int(font.pointSize));
    // The cast works because QFont::Weight uses the same scale: semibold becomes 600, which is
    // QFont::DemiBold.
    made.setWeight(QFont::Weight(numericWeight(font.weight)));
    return made;
}

}  // namespace

// For example, surfaceSecondary is written F4F4F6, so its red reaches QML as 244 / 255, about
// 0.957.
QColor QmlTheme::background() const { return qtColor(Theme::background()); }
QColor QmlTheme::surface() const { return qtColor(Theme::surface()); }
QColor QmlTheme::surfaceSecondary() const { return qtColor(Theme::surfaceSecondary()); }
QColor QmlTheme::surfaceTertiary() const { return qtColor(Theme::surfaceTertiary()); }
QColor QmlTheme::textPrimary() const { return qtColor(Theme::textPrimary()); }
QColor QmlTheme::textSecondary() const { return qtColor(Theme::textSecondary()); }
QColor QmlTheme::textTertiary() const { return qtColor(Theme::textTertiary()); }
QColor QmlTheme::textInverted() const { return qtColor(Theme::textInverted()); }
QColor QmlTheme::border() const { return qtColor(Theme::border()); }
QColor QmlTheme::borderSubtle() const { return qtColor(Theme::borderSubtle()); }
QColor QmlTheme::positive() const { return qtColor(Theme::positive()); }
QColor QmlTheme::destructive() const { return qtColor(Theme::destructive()); }
QColor QmlTheme::warning() const { return qtColor(Theme::warning()); }
QColor QmlTheme::systemGreen() const { return qtColor(Theme::systemGreen()); }
QColor QmlTheme::shadowSubtle() const { return qtColor(Theme::shadowSubtle()); }
QColor QmlTheme::shadowHover() const { return qtColor(Theme::shadowHover()); }
QColor QmlTheme::shadowPopover() const { return qtColor(Theme::shadowPopover()); }
QColor QmlTheme::shadowDrawer() const { return qtColor(Theme::shadowDrawer()); }
QColor QmlTheme::fillDisabled() const { return qtColor(Theme::fillDisabled()); }

// Two tokens that differ only in weight, such as fontBody (400) and fontBodyMedium (500), give
// fonts of the same pixel size.
QFont QmlTheme::fontTitleLarge() const { return qtFont(Theme::fontTitleLarge()); }
QFont QmlTheme::fontTitle() const { return qtFont(Theme::fontTitle()); }
QFont QmlTheme::fontHeadline() const { return qtFont(Theme::fontHeadline()); }
QFont QmlTheme::fontBody() const { return qtFont(Theme::fontBody()); }
QFont QmlTheme::fontBodyMedium() const { return qtFont(Theme::fontBodyMedium()); }
QFont QmlTheme::fontBodyBold() const { return qtFont(Theme::fontBodyBold()); }
QFont QmlTheme::fontCaption() const { return qtFont(Theme::fontCaption()); }
QFont QmlTheme::fontCaptionMedium() const { return qtFont(Theme::fontCaptionMedium()); }
QFont QmlTheme::fontCaptionBold() const { return qtFont(Theme::fontCaptionBold()); }
QFont QmlTheme::fontOverline() const { return qtFont(Theme::fontOverline()); }
QFont QmlTheme::fontMonospacedNumber() const { return qtFont(Theme::fontMonospacedNumber()); }
QFont QmlTheme::fontMonospacedLarge() const { return qtFont(Theme::fontMonospacedLarge()); }

double QmlTheme::space2() const { return Theme::space2; }
double QmlTheme::space4() const { return Theme::space4; }
double QmlTheme::space6() const { return Theme::space6; }
double QmlTheme::space8() const { return Theme::space8; }
double QmlTheme::space10() const { return Theme::space10; }
double QmlTheme::space12() const { return Theme::space12; }
double QmlTheme::space14() const { return Theme::space14; }
double QmlTheme::space16() const { return Theme::space16; }
double QmlTheme::space20() const { return Theme::space20; }
double QmlTheme::space24() const { return Theme::space24; }
double QmlTheme::space32() const { return Theme::space32; }
double QmlTheme::space40() const { return Theme::space40; }
double QmlTheme::radiusIcon() const { return Theme::radiusIcon; }
double QmlTheme::radiusCardSmall() const { return Theme::radiusCardSmall; }
double QmlTheme::radiusCard() const { return Theme::radiusCard; }
double QmlTheme::radiusCardLarge() const { return Theme::radiusCardLarge; }
double QmlTheme::radiusPill() const { return Theme::radiusPill; }

}  // namespace vorstel

#include "moc_QmlTheme.cpp"
