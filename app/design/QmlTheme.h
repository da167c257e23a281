/*
 * Declares the object through which QML bindings reach the tokens. A binding names a property, the
 * property's READ getter runs, and the getter, defined in QmlTheme.cpp, fetches and converts the
 * matching Theme token. The class holds no data of its own, so its instances all report the same
 * values. A new token needs a Q_PROPERTY line, a getter declaration and a getter definition,
 * besides the token itself.
 */
#pragma once
// The design tokens (design/ThemeTokens.h) as QML reads them: the singleton `Theme` of the
// Vorstel.Design module (`color: Theme.textPrimary`, `font: Theme.fontBody`). The numbers live only
// in ThemeTokens; this class converts them: colours to QColor, fonts to a QFont of the token's size
// in pixels and its weight (the family is the application's, see controls/BundledFonts.h), spacings
// and radii as they are.
//
// Thread-safety: GUI thread only (the QML engine makes it).

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>

namespace vorstel {

// QML knows this class as Theme, a name the C++ side already uses for the token class. As a QML
// singleton it is created by the engine on first use, one instance for each engine. The properties
// are CONSTANT and have no change signal, so a binding is not evaluated again on their account: a
// getter must return the same value for the whole life of the object. Tokens that could change at
// run time would need NOTIFY signals instead. The property names are what QML files refer to, so
// renaming one means changing the bindings that use it as well.
class QmlTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surfaceSecondary READ surfaceSecondary CONSTANT)
    Q_PROPERTY(QColor surfaceTertiary READ surfaceTertiary CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary READ textTertiary CONSTANT)
    Q_PROPERTY(QColor textInverted READ textInverted CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor borderSubtle READ borderSubtle CONSTANT)
    Q_PROPERTY(QColor positive READ positive CONSTANT)
    Q_PROPERTY(QColor destructive READ destructive CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor systemGreen READ systemGreen CONSTANT)
    Q_PROPERTY(QColor shadowSubtle READ shadowSubtle CONSTANT)
    Q_PROPERTY(QColor shadowHover READ shadowHover CONSTANT)
    Q_PROPERTY(QColor shadowPopover READ shadowPopover CONSTANT)
    Q_PROPERTY(QColor shadowDrawer READ shadowDrawer CONSTANT)
    Q_PROPERTY(QColor fillDisabled READ fillDisabled CONSTANT)
    Q_PROPERTY(QFont fontTitleLarge READ fontTitleLarge CONSTANT)
    Q_PROPERTY(QFont fontTitle READ fontTitle CONSTANT)
    Q_PROPERTY(QFont fontHeadline READ fontHeadline CONSTANT)
    Q_PROPERTY(QFont fontBody READ fontBody CONSTANT)
    Q_PROPERTY(QFont fontBodyMedium READ fontBodyMedium CONSTANT)
    Q_PROPERTY(QFont fontBodyBold READ fontBodyBold CONSTANT)
    Q_PROPERTY(QFont fontCaption READ fontCaption CONSTANT)
    Q_PROPERTY(QFont fontCaptionMedium READ fontCaptionMedium CONSTANT)
    Q_PROPERTY(QFont fontCaptionBold READ fontCaptionBold CONSTANT)
    Q_PROPERTY(QFont fontOverline READ fontOverline CONSTANT)
    Q_PROPERTY(QFont fontMonospacedNumber READ fontMonospacedNumber CONSTANT)
    Q_PROPERTY(QFont fontMonospacedLarge READ fontMonospacedLarge CONSTANT)
    Q_PROPERTY(double space2 READ space2 CONSTANT)
    Q_PROPERTY(double space4 READ space4 CONSTANT)
    Q_PROPERTY(double space6 READ space6 CONSTANT)
    Q_PROPERTY(double space8 READ space8 CONSTANT)
    Q_PROPERTY(double space10 READ space10 CONSTANT)
    Q_PROPERTY(double space12 READ space12 CONSTANT)
    Q_PROPERTY(double space14 READ space14 CONSTANT)
    Q_PROPERTY(double space16 READ space16 CONSTANT)
    Q_PROPERTY(double space20 READ space20 CONSTANT)
    Q_PROPERTY(double space24 READ space24 CONSTANT)
    Q_PROPERTY(double space32 READ space32 CONSTANT)
    Q_PROPERTY(double space40 READ space40 CONSTANT)
    Q_PROPERTY(double radiusIcon READ radiusIcon CONSTANT)
    Q_PROPERTY(double radiusCardSmall READ radiusCardSmall CONSTANT)
    Q_PROPERTY(double radiusCard READ radiusCard CONSTANT)
    Q_PROPERTY(double radiusCardLarge READ radiusCardLarge CONSTANT)
    Q_PROPERTY(double radiusPill READ radiusPill CONSTANT)
public:
    // The default argument makes the class default-constructible, which the QML engine needs in
    // order to create the singleton itself.
    explicit QmlTheme(QObject* parent = nullptr) : QObject(parent) {}

    // The getters are const and return by value, so QML receives its own copy and cannot alter a
    // token through it. Each must keep the exact name given after READ above, or the generated
    // meta-object code does not compile.
    QColor background() const;
    QColor surface() const;
    QColor surfaceSecondary() const;
    QColor surfaceTertiary() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textTertiary() const;
    QColor textInverted() const;
    QColor border() const;
    QColor borderSubtle() const;
    QColor positive() const;
    QColor destructive() const;
    QColor warning() const;
    QColor systemGreen() const;
    QColor shadowSubtle() const;
    QColor shadowHover() const;
    QColor shadowPopover() const;
    QColor shadowDrawer() const;
    QColor fillDisabled() const;

    // Each returns a complete QFont, so one binding sets size and weight together.
    QFont fontTitleLarge() const;
    QFont fontTitle() const;
    QFont fontHeadline() const;
    QFont fontBody() const;
    QFont fontBodyMedium() const;
    QFont fontBodyBold() const;
    QFont fontCaption() const;
    QFont fontCaptionMedium() const;
    QFont fontCaptionBold() const;
    QFont fontOverline() const;
    QFont fontMonospacedNumber() const;
    QFont fontMonospacedLarge() const;

    // Plain numbers, so QML can calculate with them, as in Theme.space16 * 2. The steps are not
    // even: the names go up by 2 as far as 16, then jump to 20, 24, 32 and 40. A name outside that
    // series, such as space18, reads as undefined in QML.
    double space2() const;
    double space4() const;
    double space6() const;
    double space8() const;
    double space10() const;
    double space12() const;
    double space14() const;
    double space16() const;
    double space20() const;
    double space24() const;
    double space32() const;
    double space40() const;
    // Corner radii, passed on as numbers like the spacings.
    double radiusIcon() const;
    double radiusCardSmall() const;
    double radiusCard() const;
    double radiusCardLarge() const;
    double radiusPill() const;
};

}  // namespace vorstel
