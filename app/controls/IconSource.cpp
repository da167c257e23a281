#include "controls/IconSource.h"

#include <string>

#include "controls/IconNames.h"
#include "design/SmartIconResolver.h"

namespace vorstel {

QUrl IconSource::source(const QString& symbol, const QString& tint) const {
    return IconNames::source(symbol.toStdString(), tint.toStdString());
}

bool IconSource::has(const QString& symbol) const { return IconNames::fileFor(symbol.toStdString()).has_value(); }

// The design's sizes are points of a screen where one point is one logical pixel; text uses pixel
// sizes for the same reason, so symbols stay as large as the text beside them.
double IconSource::pixelsPerPoint() const { return 1.0; }

QString IconSource::rowSymbol(const QString& title, const QString& category, bool income) const {
    const std::string titleText = title.toStdString();
    const std::string categoryText = category.toStdString();
    return QString::fromStdString(std::string(SmartIconResolver::resolveIconName(titleText, categoryText, income)));
}

}  // namespace vorstel

#include "moc_IconSource.cpp"
