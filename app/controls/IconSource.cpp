#include "controls/IconSource.h"

#include <string>

#include <QGuiApplication>
#include <QScreen>

#include "controls/IconNames.h"
#include "design/SmartIconResolver.h"

namespace vorstel {

QUrl IconSource::source(const QString& symbol, const QString& tint) const {
    return IconNames::source(symbol.toStdString(), tint.toStdString());
}

bool IconSource::has(const QString& symbol) const { return IconNames::fileFor(symbol.toStdString()).has_value(); }

double IconSource::pixelsPerPoint() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() / 72.0 : 96.0 / 72.0;
}

QString IconSource::rowSymbol(const QString& title, const QString& category, bool income) const {
    const std::string titleText = title.toStdString();
    const std::string categoryText = category.toStdString();
    return QString::fromStdString(std::string(SmartIconResolver::resolveIconName(titleText, categoryText, income)));
}

}  // namespace vorstel
