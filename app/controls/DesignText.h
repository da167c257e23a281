#pragma once
// The texts the design components compute rather than show as given: the whole-dollar figures of
// the summary card and the transaction row, a name's initial for the avatars, and the composer's
// trimmed question. QML reads them through the singleton `DesignText` of Vorstel.Controls.

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include <string>

namespace vorstel {

class DesignText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DesignText(QObject* parent = nullptr) : QObject(parent) {}

    // "$" and the amount rounded to whole units, halves to even, grouped by the locale, with the
    // sign after the dollar: 1234.5 → "$1,234", −250 → "$-250".
    static QString wholeDollars(double amount, const std::string& localeId);
    // "+$1,250" for money in, "-$7" for money out: the sign from the direction alone.
    static QString signedWholeDollars(double amount, bool income, const std::string& localeId);
    // The first user-perceived character in upper case by the full mapping ("émile" → "É",
    // "ßen" → "SS"); nothing for an empty name.
    static QString initialOf(const QString& name);
    // Without white space and line breaks at either end.
    static QString trimmed(const QString& text);
    // The person's locale for the figures: the desktop's, or English where it names none.
    static std::string figureLocale();

    Q_INVOKABLE QString dollars(double amount) const { return wholeDollars(amount, figureLocale()); }
    Q_INVOKABLE QString signedDollars(double amount, bool income) const {
        return signedWholeDollars(amount, income, figureLocale());
    }
    Q_INVOKABLE QString initial(const QString& name) const { return initialOf(name); }
    Q_INVOKABLE QString trim(const QString& text) const { return trimmed(text); }
};

}  // namespace vorstel
