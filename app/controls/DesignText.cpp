/*
 * Turns amounts and names into display text without keeping state. The signed figure is the plain
 * one with a sign put in front, so a negative amount keeps its own minus too: −7 as money out
 * reads "-$-7".
 */
#include "controls/DesignText.h"

#include "kit/LocaleFormat.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <cmath>

namespace vorstel {

QString DesignText::wholeDollars(double amount, const std::string& localeId) {
    std::string number = formatDecimal(amount, localeId, 0, 0);
    // An empty result for a finite amount falls back to plain ungrouped digits; for NaN or
    // infinity it stays empty, leaving "$" alone.
    if (number.empty() && std::isfinite(amount)) number = QString::number(amount, 'f', 0).toStdString();
    return QStringLiteral("$") + QString::fromStdString(number);
}

QString DesignText::signedWholeDollars(double amount, bool income, const std::string& localeId) {
    return (income ? QStringLiteral("+") : QStringLiteral("-")) + wholeDollars(amount, localeId);
}

QString DesignText::initialOf(const QString& name) {
    if (name.isEmpty()) return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    // Without a boundary the whole name is used.
    return name.left(end > 0 ? end : name.size()).toUpper();
}

QString DesignText::trimmed(const QString& text) { return text.trimmed(); }

std::string DesignText::figureLocale() {
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) return "en_US";
    return locale.name().toStdString();
}

}  // namespace vorstel

#include "moc_DesignText.cpp"
