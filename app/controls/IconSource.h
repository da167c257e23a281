#pragma once
// The icon table (IconNames) for QML, as the singleton `Icons` of the Vorstel.Controls module:
// `Image { source: Icons.source("chevron.down", "textSecondary") }`.

#include <QObject>
#include <QString>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class IconSource : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON
    // Pixels per typographic point, as Qt Quick converts font point sizes (the primary screen's
    // logical dots per inch over 72). Symbols sized in points use it to match the text beside them.
    Q_PROPERTY(double pixelsPerPoint READ pixelsPerPoint CONSTANT)
public:
    explicit IconSource(QObject* parent = nullptr) : QObject(parent) {}
    // The pre-coloured file of `symbol` in the tint named after a theme colour token.
    Q_INVOKABLE QUrl source(const QString& symbol, const QString& tint) const;
    Q_INVOKABLE bool has(const QString& symbol) const;
    double pixelsPerPoint() const;
    // The symbol of a money row, by the design system's title and category rules.
    Q_INVOKABLE QString rowSymbol(const QString& title, const QString& category, bool income) const;
};

}  // namespace vorstel
